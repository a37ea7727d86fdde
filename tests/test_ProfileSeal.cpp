// Protected profiles on disk: the sealed file, and the store's way of opening, writing and
// converting it.

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <csignal>
#include <cstdio>

#include "core/CodePage.h"
#include "store/Accounts.h"
#include "store/Ciphers.h"
#include "store/Profile.h"
#include "store/ProfileSeal.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

namespace {

bool Has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// ---- the sealed file ----------------------------------------------------------------------

class SealedFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    params_ = NewSealParams();
    ASSERT_TRUE(key_.Derive(W("kľúč"), params_));
  }
  static inline TSealParams params_;
  static inline TSealKey key_;
  const std::string text_ = "[Setup]\r\nSecurity=1\r\n\r\n[Konta]\r\nPocet=0\r\n\r\n";
};

TEST_F(SealedFile, OpensWithItsKeyOnlyAndEverySealIsNew) {
  std::string first, second, text;
  ASSERT_TRUE(SealProfile(text_, key_, first));
  ASSERT_TRUE(SealProfile(text_, key_, second));
  EXPECT_TRUE(IsSealedFile(first));
  EXPECT_NE(first, second) << "a fresh nonce each time";
  EXPECT_FALSE(Has(first, "Security"));
  for (const std::string& file : {first, second}) {
    ASSERT_EQ(UnsealProfile(file, key_, text), TUnseal::Opened);
    EXPECT_EQ(text, text_);
  }
  TSealParams read;
  ASSERT_TRUE(ReadSealParams(first, read));
  EXPECT_EQ(read, params_);
  EXPECT_EQ(read.Passes, 3u);
  EXPECT_EQ(read.MemoryKiB, 64u * 1024);

  TSealKey other;
  ASSERT_TRUE(other.Derive(W("kľúc"), params_));
  EXPECT_EQ(UnsealProfile(first, other, text), TUnseal::WrongKey);
  TSealParams salted = NewSealParams();
  EXPECT_NE(salted.Salt, params_.Salt);
  ASSERT_TRUE(other.Derive(W("kľúč"), salted));
  EXPECT_EQ(UnsealProfile(first, other, text), TUnseal::WrongKey)
      << "the same password, salted anew";
}

TEST_F(SealedFile, EveryChangedByteIsToldAsDamage) {
  std::string file, text;
  ASSERT_TRUE(SealProfile(text_, key_, file));
  for (size_t i = 0; i < file.size(); ++i) {
    std::string changed = file;
    changed[i] = static_cast<char>(changed[i] ^ 0x01);
    if (i < 8) {
      EXPECT_FALSE(IsSealedFile(changed)) << "magic byte " << i;
      continue;
    }
    EXPECT_EQ(UnsealProfile(changed, key_, text), TUnseal::Damaged) << "byte " << i;
  }
  EXPECT_EQ(UnsealProfile(file.substr(0, file.size() - 1), key_, text), TUnseal::Damaged);
  EXPECT_EQ(UnsealProfile(file + "x", key_, text), TUnseal::Damaged);
  EXPECT_EQ(UnsealProfile(file.substr(0, kSealHeaderSize + 15), key_, text), TUnseal::Damaged);
}

// A header that names what this program does not write, or a cost that would hold the
// machine, is refused before any key is derived, even with a digest that fits.
TEST_F(SealedFile, AHeaderOutsideWhatIsWrittenIsRefused) {
  std::string file;
  ASSERT_TRUE(SealProfile(text_, key_, file));
  const auto with = [&file](size_t at, std::initializer_list<unsigned char> bytes) {
    std::string changed = file;
    for (unsigned char b : bytes) changed[at++] = static_cast<char>(b);
    auto* h = reinterpret_cast<unsigned char*>(changed.data());
    crypto_generichash(h + 76, 16, h, 76, nullptr, 0);
    return changed;
  };
  TSealParams params;
  ASSERT_TRUE(ReadSealParams(with(12, {3, 0, 0, 0}), params)) << "the digest is made right";
  const struct {
    const char* what;
    size_t at;
    std::initializer_list<unsigned char> bytes;
  } cases[] = {
      {"format version 2", 8, {2}},          {"another derivation", 9, {2}},
      {"another cipher", 10, {2}},           {"the reserved byte", 11, {1}},
      {"no pass", 12, {0, 0, 0, 0}},         {"65 passes", 12, {65, 0, 0, 0}},
      {"4 KiB of memory", 16, {4, 0, 0, 0}}, {"4 TiB of memory", 16, {0, 0, 0, 0x40}},
  };
  for (const auto& c : cases) EXPECT_FALSE(ReadSealParams(with(c.at, c.bytes), params)) << c.what;
}

// ---- protected profiles in the store -----------------------------------------------------------

const std::string kLoadText = W("Nepodarilo sa načítať súbor profilu s nastaveniami!");

class ProtectedProfile : public ::testing::Test {
 protected:
  ~ProtectedProfile() override { ForgetProfileKeys(); }

  QString FileOf(const std::string& name) { return GetProfileFileName(name); }
  std::string Raw(const std::string& name) {
    QFile f(FileOf(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<unreadable>";
  }
  void WriteRaw(const std::string& name, const std::string& bytes) {
    QFile f(FileOf(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), qint64(bytes.size()));
  }
  // The bytes deciphered as a file of the older form is.
  static std::string AsOlderForm(std::string bytes) {
    EXPECT_TRUE(ApplyProfileCipher(bytes, MakeProfileKey()));
    return bytes;
  }
  // A document with an account and, when password is given, protected by it.
  static TMemStreamIniFile Document(const std::string& password) {
    TMemStreamIniFile doc;
    doc.WriteBool("Setup", "Security", !password.empty());
    doc.WriteString("Setup", "Pass", EncryptPassword(password));
    doc.WriteString("Setup", "ProxyServer", "proxy.local");
    WriteAccounts(doc, {{W("Môj GoSMS"), "jano", W("tajné heslo"), 5}});
    return doc;
  }
  std::vector<DialogCall> Messages() { return platform_.dialogs().messages(); }
  // A new run of the program: nothing is held.
  static void Restart() { ForgetProfileKeys(); }

  ScopedDataDir data_;
  ScopedScriptedPlatform platform_;
  const std::string password_ = W("Heslo profilu");
};

TEST_F(ProtectedProfile, ItsFileTellsNothingAndOpensOnlyWithItsPassword) {
  const TMemStreamIniFile doc = Document(password_);
  ASSERT_TRUE(SaveProfile("Jano", doc));
  const std::string raw = Raw("Jano");
  ASSERT_TRUE(IsSealedFile(raw));
  const std::string older = AsOlderForm(raw);
  for (const std::string& secret :
       {W("tajné heslo"), EncryptPassword(W("tajné heslo")), password_, EncryptPassword(password_),
        std::string("jano"), std::string("proxy.local")}) {
    EXPECT_FALSE(Has(raw, secret)) << secret;
    EXPECT_FALSE(Has(older, secret)) << secret;
  }
  for (const char* text : {"[Setup]", "[Konta]", "Security", "Pass"})
    EXPECT_FALSE(Has(older, text)) << "the public key text reads no profile: " << text;
  // This run wrote it and holds its key.
  EXPECT_EQ(LoadProfile("Jano")->SaveToStream(), doc.SaveToStream());

  Restart();
  EXPECT_TRUE(IsProfileProtected("Jano"));
  EXPECT_TRUE(Messages().empty()) << "protection is told without the password";
  const auto locked = LoadProfile("Jano");
  EXPECT_TRUE(locked->LoadFailed());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, kLoadText);
  EXPECT_FALSE(SaveProfile("Jano", *locked));
  EXPECT_EQ(Raw("Jano"), raw) << "nothing written over it";

  EXPECT_EQ(UnlockProfile("Jano", W("heslo profilu")), TUnlock::WrongPassword);
  EXPECT_TRUE(LoadProfile("Jano")->LoadFailed()) << "a wrong password holds nothing";
  const size_t told = Messages().size();
  EXPECT_EQ(UnlockProfile("Jano", password_), TUnlock::Opened);
  EXPECT_EQ(Messages().size(), told);
  const auto opened = LoadProfile("Jano");
  ASSERT_FALSE(opened->LoadFailed());
  EXPECT_EQ(opened->ReadString("Setup", "Pass", ""), EncryptPassword(password_))
      << "in memory the password is where the settings read it";
  EXPECT_EQ(opened->SaveToStream(), doc.SaveToStream());
  EXPECT_EQ(Raw("Jano"), raw) << "opening writes nothing";
}

TEST_F(ProtectedProfile, OneOfTheOlderFormIsSealedOnceOpened) {
  std::string older = Document(password_).SaveToStream();
  const std::string text = older;
  ASSERT_TRUE(ApplyProfileCipher(older, MakeProfileKey()));
  WriteRaw("Jano", older);
  EXPECT_TRUE(IsProfileProtected("Jano"));
  EXPECT_FALSE(CheckProfilePassword("Jano", "zle"));
  EXPECT_TRUE(CheckProfilePassword("Jano", password_));
  EXPECT_EQ(UnlockProfile("Jano", "zle"), TUnlock::WrongPassword);
  EXPECT_EQ(Raw("Jano"), older) << "a wrong password changes nothing";
  EXPECT_EQ(UnlockProfile("Jano", password_), TUnlock::Opened);
  ASSERT_TRUE(IsSealedFile(Raw("Jano")));
  EXPECT_FALSE(Has(Raw("Jano"), EncryptPassword(password_)));

  Restart();
  ASSERT_EQ(UnlockProfile("Jano", password_), TUnlock::Opened);
  EXPECT_EQ(LoadProfile("Jano")->SaveToStream(), text);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ProtectedProfile, SettingChangingAndRemovingThePasswordConvertTheFileAtTheSave) {
  ASSERT_TRUE(SaveProfile("Jano", Document("")));
  EXPECT_TRUE(Has(AsOlderForm(Raw("Jano")), "[Konta]")) << "unprotected: the older form";
  EXPECT_FALSE(IsProfileProtected("Jano"));

  auto doc = LoadProfile("Jano");
  doc->WriteBool("Setup", "Security", true);
  doc->WriteString("Setup", "Pass", EncryptPassword(password_));
  ASSERT_TRUE(SaveProfile("Jano", *doc));
  const std::string sealed = Raw("Jano");
  TSealParams first, again, changed;
  ASSERT_TRUE(ReadSealParams(sealed, first));
  doc->WriteString("Setup", "ProxyServer", "other.local");
  ASSERT_TRUE(SaveProfile("Jano", *doc));
  ASSERT_TRUE(ReadSealParams(Raw("Jano"), again));
  EXPECT_EQ(again, first) << "the same password keeps its key";
  EXPECT_NE(Raw("Jano").substr(36, 24), sealed.substr(36, 24)) << "but never a nonce";

  doc->WriteString("Setup", "Pass", EncryptPassword("nove"));
  ASSERT_TRUE(SaveProfile("Jano", *doc));
  ASSERT_TRUE(ReadSealParams(Raw("Jano"), changed));
  EXPECT_NE(changed.Salt, first.Salt) << "a new password, a new salt";
  Restart();
  EXPECT_EQ(UnlockProfile("Jano", password_), TUnlock::WrongPassword);
  ASSERT_EQ(UnlockProfile("Jano", "nove"), TUnlock::Opened);
  doc = LoadProfile("Jano");
  EXPECT_EQ(doc->ReadString("Setup", "ProxyServer", ""), "other.local");

  // Unticked, the password stays remembered as before, and the file takes the older form.
  doc->WriteBool("Setup", "Security", false);
  ASSERT_TRUE(SaveProfile("Jano", *doc));
  const std::string unprotected = AsOlderForm(Raw("Jano"));
  EXPECT_TRUE(Has(unprotected, "Security=0\r\n"));
  EXPECT_TRUE(Has(unprotected, "Pass=" + EncryptPassword("nove") + "\r\n"));
  Restart();
  EXPECT_FALSE(IsProfileProtected("Jano"));
  EXPECT_FALSE(LoadProfile("Jano")->LoadFailed());

  // Protection without a password asks for the empty one, as before: nothing to seal with.
  doc->WriteBool("Setup", "Security", true);
  doc->WriteString("Setup", "Pass", "");
  ASSERT_TRUE(SaveProfile("Jano", *doc));
  EXPECT_TRUE(Has(AsOlderForm(Raw("Jano")), "Security=1\r\n"));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ProtectedProfile, AChangedFileIsToldAndNotWrittenOver) {
  ASSERT_TRUE(SaveProfile("Jano", Document(password_)));
  const std::string raw = Raw("Jano");
  const struct {
    const char* what;
    size_t at;
  } places[] = {{"the salt", 25}, {"the password check", 65}, {"the text", raw.size() - 30}};
  for (const auto& place : places) {
    std::string changed = raw;
    changed[place.at] = static_cast<char>(changed[place.at] ^ 0x20);
    WriteRaw("Jano", changed);
    Restart();
    const size_t told = Messages().size();
    EXPECT_EQ(UnlockProfile("Jano", password_), TUnlock::Damaged) << place.what;
    ASSERT_EQ(Messages().size(), told + 1) << place.what;
    EXPECT_EQ(Messages().back().text, kLoadText);
    const auto doc = LoadProfile("Jano");
    EXPECT_TRUE(doc->LoadFailed()) << place.what;
    EXPECT_FALSE(SaveProfile("Jano", *doc));
    EXPECT_EQ(Raw("Jano"), changed) << place.what;
  }
}

// However the profile spells and orders its settings, the sealed text holds no password and
// the profile reads back as it was saved.
TEST_F(ProtectedProfile, TheSealedTextHoldsThePasswordInNoFormWhateverTheLayout) {
  const std::string stored = EncryptPassword(password_);
  const struct {
    std::string layout;
    std::string readsBack;  // empty: as saved
  } cases[] = {
      {"[Setup]\r\nSecurity=1\r\nPass=" + stored + "\r\n", ""},
      {"[Konta]\r\nPocet=0\r\n[setup]\r\npass=" + stored + "\r\nsecurity=1\r\nX=1\r\n", ""},
      {"[ SETUP ]\r\n  Pass  =  " + stored + "  \r\n;Pass=komentar\r\nSecurity=7\r\n", ""},
      // Entries no lookup reaches keep no password either: they come back empty.
      {"[Setup]\r\nSecurity=1\r\nPass=" + stored + "\r\nPass=" + stored +
           "\r\n[Setup]\r\nPass=" + stored + "\r\n",
       "[Setup]\r\nSecurity=1\r\nPass=" + stored + "\r\nPass=\r\n\r\n[Setup]\r\nPass=\r\n\r\n"},
  };
  for (const auto& [layout, readsBack] : cases) {
    SCOPED_TRACE(layout);
    TMemStreamIniFile doc;
    doc.LoadFromStream(layout);
    ASSERT_TRUE(SaveProfile("Jano", doc));
    const std::string raw = Raw("Jano");
    ASSERT_TRUE(IsSealedFile(raw));
    TSealParams params;
    TSealKey key;
    std::string text;
    ASSERT_TRUE(ReadSealParams(raw, params));
    ASSERT_TRUE(key.Derive(password_, params));
    ASSERT_EQ(UnsealProfile(raw, key, text), TUnseal::Opened);
    EXPECT_FALSE(Has(text, stored)) << text;
    Restart();
    ASSERT_EQ(UnlockProfile("Jano", password_), TUnlock::Opened);
    EXPECT_EQ(LoadProfile("Jano")->SaveToStream(),
              readsBack.empty() ? doc.SaveToStream() : readsBack);
  }
}

// A save of a new password that fails leaves the file sealed with the old one, and this run
// still reads it.
TEST_F(ProtectedProfile, AFailedSaveOfANewPasswordKeepsTheFilesKey) {
  ASSERT_TRUE(SaveProfile("Jano", Document(password_)));
  const std::string before = Raw("Jano");
  TMemStreamIniFile changed = Document("nove");
  changed.WriteString("Setup", "Padding", std::string(size_t(64) * 1024, 'x'));
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A disk that fills up after 16 KiB: the larger file cannot be written.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16384, 16384};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    if (SaveProfile("Jano", changed)) _exit(1);
    const auto doc = LoadProfile("Jano");
    _exit(!doc->LoadFailed() && doc->ReadString("Setup", "Pass", "") == EncryptPassword(password_)
              ? 0
              : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save claimed success, 2: the file no longer read";
  EXPECT_EQ(Raw("Jano"), before);
}

// The checks before renaming and deleting hold no key.
TEST_F(ProtectedProfile, ThePasswordCheckHoldsNothing) {
  ASSERT_TRUE(SaveProfile("Jano", Document(password_)));
  Restart();
  EXPECT_FALSE(CheckProfilePassword("Jano", "zle"));
  EXPECT_TRUE(CheckProfilePassword("Jano", password_));
  EXPECT_TRUE(LoadProfile("Jano")->LoadFailed());
}

}  // namespace
