#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "core/Config.h"
#include "store/Ciphers.h"
#include "store/Profile.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

namespace {

std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

QByteArray ReadRaw(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void WriteRaw(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

// Plain RC4 of text under the SHA-1 digest of keyText, from the first keystream byte on.
std::string PlainRc4(std::string text, std::string_view keyText) {
  std::string key;
  EXPECT_TRUE(Sha1Digest(keyText, key));
  TRC4(key).Apply(text.data(), text.size());
  return text;
}

// A document of many entries, larger than one cipher block, in Windows-1250.
TMemStreamIniFile LargeDocument() {
  TMemStreamIniFile doc;
  doc.WriteInteger("History", "Count", 400);
  for (int i = 0; i < 400; ++i) {
    const std::string n = std::to_string(i);
    doc.WriteString("History", "Items" + n + "_Text", "24.12.2008 12:34:" + n);
    doc.WriteString("History", "Items" + n + "_Sub0_Text", W("Ahoj, ako sa máš? Žltý kôň ") + n);
  }
  return doc;
}

const std::string kLoadHeading = W("Načítavanie profilu");
const std::string kLoadText = W("Nepodarilo sa načítať súbor profilu s nastaveniami!");
const std::string kSaveHeading = W("Ukladanie profilu");
const std::string kSaveText = W("Nepodarilo sa uložiť súbor profilu s nastaveniami!");

}  // namespace

// --- Ciphers -----------------------------------------------------------------------------

TEST(ProfileCiphers, Rc4MatchesPublishedVectors) {
  struct Case {
    std::string key, plain, expectedHex;
  };
  const Case cases[] = {
      {std::string("\x01\x02\x03\x04\x05"), std::string(16, '\0'),
       "b2396305f03dc027ccc3524a0a1118a8"},  // RFC 6229, 40-bit key, offset 0
      {"Key", "Plaintext", "bbf316e8d940af0ad3"},
      {"Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5"},
  };
  for (const Case& c : cases) {
    std::string data = c.plain;
    TRC4(c.key).Apply(data.data(), data.size());
    EXPECT_EQ(Hex(data), c.expectedHex) << c.key;
  }
}

TEST(ProfileCiphers, ProfileKeyIsTheRecurrenceAndFollowsTheConfiguration) {
  EXPECT_EQ(DefaultProfileKey(), "MTiMW5TnmE");
  EXPECT_EQ(DefaultProfileKey(), Config::defaults().at("ProfileKeyText"));
  EXPECT_EQ(MakeProfileKey(), DefaultProfileKey());
  ASSERT_TRUE(Config::instance().set("ProfileKeyText", "0123456789"));
  EXPECT_EQ(MakeProfileKey(), "0123456789");
  Config::instance().set("ProfileKeyText", DefaultProfileKey());
}

TEST(ProfileCiphers, FileCipherRestartsTheOutputIndicesEveryBlock) {
  // Reference bytes from an independent implementation: 20000 zero bytes under the default key.
  std::string data(20000, '\0');
  ASSERT_TRUE(ApplyProfileCipher(data, "MTiMW5TnmE"));
  EXPECT_EQ(Hex(data.substr(0, 8)), "27db38de7302a40c");
  EXPECT_EQ(Hex(data.substr(8184, 8)), "94779192af8d393f");
  EXPECT_EQ(Hex(data.substr(8192, 8)), "9d7686d4f1b8a5a1");
  EXPECT_EQ(Hex(data.substr(16384, 8)), "5bdb245ac8fc8b64");
  EXPECT_EQ(Hex(data.substr(19992, 8)), "cde4799cf4802581");

  const std::string plain = PlainRc4(std::string(20000, '\0'), "MTiMW5TnmE");
  EXPECT_EQ(data.substr(0, 8192), plain.substr(0, 8192)) << "the first block is plain RC4";
  EXPECT_NE(data.substr(8192, 8), plain.substr(8192, 8));

  ASSERT_TRUE(ApplyProfileCipher(data, "MTiMW5TnmE"));
  EXPECT_EQ(data, std::string(20000, '\0')) << "deciphering is the same operation";
}

TEST(ProfileCiphers, PasswordCipher) {
  EXPECT_EQ(EncryptPassword(""), "");
  EXPECT_EQ(DecryptPassword(""), "");
  // Reference values from an independent implementation under the default key.
  EXPECT_EQ(EncryptPassword("heslo"), "/o9ycGM=");
  EXPECT_EQ(EncryptPassword(W("tajné")), "4otrcuU=");
  EXPECT_EQ(EncryptPassword("heslo"), EncryptPassword("heslo")) << "the same text every time";

  std::string allBytes;
  for (int c = 0; c < 256; ++c) allBytes += static_cast<char>(c);
  for (const std::string& plain : {std::string("a"), std::string("heslo"), W("Žltý kôň 123"),
                                   std::string(100, 'x'), allBytes}) {
    const std::string stored = EncryptPassword(plain);
    EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos) << "no line breaks";
    EXPECT_EQ(DecryptPassword(stored), plain);
  }

  for (const char* malformed : {"abc", "ab!d", "QQ=A", "====", "Q===", "/o9y cGM=", "/o9ycGM=\r\n"})
    EXPECT_EQ(DecryptPassword(malformed), "") << malformed;

  ASSERT_TRUE(Config::instance().set("PasswordCipherKey", "inykluc"));
  EXPECT_EQ(EncryptPassword("heslo"), "Y9zNAOk=");
  EXPECT_NE(DecryptPassword("/o9ycGM="), "heslo") << "another key text cannot read it";
  Config::instance().set("PasswordCipherKey", Config::defaults().at("PasswordCipherKey"));
}

TEST(ProfileCiphers, LineBreakEscaping) {
  struct Case {
    const char* plain;
    const char* escaped;
  };
  const Case cases[] = {{"", ""},
                        {"a\r\nb", "a|||b"},
                        {"\r\n\r\n", "||||||"},
                        {"lone\rcr\nlf", "lone\rcr\nlf"},
                        {"\n\r", "\n\r"},
                        {"\r\r\n", "\r|||"}};
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeLineBreaks(c.plain), c.escaped) << c.plain;
    EXPECT_EQ(UnescapeLineBreaks(c.escaped), c.plain) << c.escaped;
  }
  EXPECT_EQ(UnescapeLineBreaks("||||"), "\r\n|") << "left to right";
  EXPECT_EQ(UnescapeLineBreaks("a||b|||"), "a||b\r\n");
}

// --- Profile files -----------------------------------------------------------------------

class ProfileTest : public ::testing::Test {
 protected:
  QString profilesDir() const { return data_.path() + QStringLiteral("profiles/"); }
  QString fileOf(const char* utf8Name) const {
    return profilesDir() + QString::fromUtf8(utf8Name) + QStringLiteral(".dat");
  }
  std::vector<DialogCall> messages() { return platform_.dialogs().messages(); }
  // A profile file whose document says whether it is protected.
  void makeProfile(const std::string& name, bool protectedProfile) {
    TMemStreamIniFile doc;
    doc.WriteBool("Setup", "Security", protectedProfile);
    ASSERT_TRUE(SaveProfile(name, doc));
  }

  ScopedDataDir data_;
  ScopedScriptedPlatform platform_;
};

TEST_F(ProfileTest, MissingProfileIsCreatedEmptyWithoutAMessage) {
  EXPECT_FALSE(QFileInfo::exists(profilesDir()));
  EXPECT_EQ(GetProfilesDir(), profilesDir()) << "made when missing";
  EXPECT_TRUE(QFileInfo(profilesDir()).isDir());
  EXPECT_EQ(GetProfileFileName("Jano"), fileOf("Jano"));

  const auto doc = LoadProfile("Jano");
  ASSERT_TRUE(doc);
  EXPECT_FALSE(doc->LoadFailed());
  EXPECT_EQ(doc->SaveToStream(), "");
  EXPECT_TRUE(QFileInfo(fileOf("Jano")).isFile());
  EXPECT_EQ(QFileInfo(fileOf("Jano")).size(), 0);
  EXPECT_TRUE(messages().empty());
}

TEST_F(ProfileTest, LargeDocumentRoundTripsThroughTheFileCipher) {
  TMemStreamIniFile doc = LargeDocument();
  doc.WriteString("Setup", "Padded", "   spaced out\t ");
  doc.WriteString("Setup", "SMSText", EscapeLineBreaks("Ahoj\r\nsvet"));
  const std::string text = doc.SaveToStream();
  ASSERT_GT(text.size(), 2 * kProfileCipherBlock);
  ASSERT_TRUE(SaveProfile("Velky", doc));

  const QByteArray raw = ReadRaw(fileOf("Velky"));
  ASSERT_EQ(size_t(raw.size()), text.size()) << "no header, no length, no checksum";
  const std::string file(raw.constData(), size_t(raw.size()));
  const std::string plain = PlainRc4(text, DefaultProfileKey());
  EXPECT_EQ(file.substr(0, kProfileCipherBlock), plain.substr(0, kProfileCipherBlock));
  size_t differing = 0;
  for (size_t i = kProfileCipherBlock; i < file.size(); ++i) differing += file[i] != plain[i];
  EXPECT_GT(differing, (file.size() - kProfileCipherBlock) * 9 / 10)
      << "from byte 8192 on the file is not plain RC4";

  const auto loaded = LoadProfile("Velky");
  EXPECT_FALSE(loaded->LoadFailed());
  EXPECT_EQ(loaded->ReadString("History", "Items399_Sub0_Text", ""),
            W("Ahoj, ako sa máš? Žltý kôň 399"));
  EXPECT_EQ(loaded->ReadString("Setup", "Padded", ""), "spaced out");
  EXPECT_EQ(UnescapeLineBreaks(loaded->ReadString("Setup", "SMSText", "")), "Ahoj\r\nsvet");
  doc.WriteString("Setup", "Padded", "spaced out");
  EXPECT_EQ(loaded->SaveToStream(), doc.SaveToStream());
  EXPECT_TRUE(messages().empty());
}

// A file that does not decipher to profile text is a failed load: it is reported, and no save
// of the empty document that results can replace it.
TEST_F(ProfileTest, AFileThatIsNoProfileTextFailsToLoadAndStaysAsItIs) {
  TMemStreamIniFile doc;
  doc.WriteString("Setup", "Version", "41");
  doc.WriteInteger("Konta", "Pocet", 0);
  ASSERT_TRUE(SaveProfile("Jano", doc));

  std::string noise(5000, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::function<void()> undo;
  };
  const QByteArray stored = ReadRaw(fileOf("Jano"));
  const Case cases[] = {
      {"another key text", [] { Config::instance().set("ProfileKeyText", "0123456789"); },
       [] { Config::instance().set("ProfileKeyText", DefaultProfileKey()); }},
      {"bytes of no profile", [&] { WriteRaw(fileOf("Jano"), QByteArray(noise.data(), 5000)); },
       [&] { WriteRaw(fileOf("Jano"), stored); }},
      {"text without a section line",
       [&] {
         std::string text = "Version=41\r\n";
         ApplyProfileCipher(text, DefaultProfileKey());
         WriteRaw(fileOf("Jano"), QByteArray(text.data(), qsizetype(text.size())));
       },
       [&] { WriteRaw(fileOf("Jano"), stored); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    const QByteArray before = ReadRaw(fileOf("Jano"));
    platform_.dialogs().calls.clear();
    const auto loaded = LoadProfile("Jano");
    EXPECT_TRUE(loaded->LoadFailed());
    EXPECT_FALSE(loaded->SectionExists("Setup"));
    EXPECT_FALSE(SaveProfile("Jano", *loaded));
    bool ran = false;
    EXPECT_EQ(ChangeProfile("Jano",
                            [&ran](TMemStreamIniFile& d) {
                              ran = true;
                              d.WriteString("Setup", "Konto", "x");
                              return true;
                            }),
              TChangeOutcome::Failed);
    EXPECT_FALSE(ran) << "no change is applied to a profile that did not load";
    EXPECT_EQ(ReadRaw(fileOf("Jano")), before) << "byte for byte";
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].heading, kLoadHeading);
    EXPECT_EQ(shown[0].text, kLoadText);
    EXPECT_EQ(shown[1].heading, kSaveHeading);
    EXPECT_EQ(shown[2].heading, kLoadHeading);
    c.undo();
  }
  EXPECT_EQ(LoadProfile("Jano")->ReadString("Setup", "Version", ""), "41");
}

TEST_F(ProfileTest, ProfilesAreListedByTheirFileNames) {
  makeProfile("a.b", false);
  makeProfile(W("Žofia"), false);
  ASSERT_TRUE(QDir().mkpath(profilesDir()));
  for (const char* raw : {"X.DAT", ".dat", ".skryty.dat", "y.data", "z.dat.bak", "noext",
                          "\xe6\x97\xa5\xe6\x9c\xac.dat"})  // a name Windows-1250 cannot hold
    WriteRaw(profilesDir() + QString::fromUtf8(raw), "");
  ASSERT_TRUE(QDir().mkdir(profilesDir() + QStringLiteral("folder.dat")));

  EXPECT_TRUE(QFileInfo::exists(fileOf("a.b")));
  EXPECT_TRUE(QFileInfo::exists(fileOf("Žofia"))) << "the name's UTF-8 form on disk";

  std::vector<std::string> names = ListProfiles(profilesDir(), QStringLiteral("*.dat"));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".skryty", "X", "a.b", W("Žofia")}));
}

TEST_F(ProfileTest, NamesThatWouldLeaveTheFolderAreRefused) {
  const std::string refused[] = {"",
                                 ".",
                                 "..",
                                 "../outside",
                                 "a/b",
                                 "/etc/passwd",
                                 "a\\b",
                                 "tab\there",
                                 "line\nbreak",
                                 "del\x7f",
                                 std::string("nul\0x", 5),
                                 "\x81undefined",
                                 std::string(MaxProfileNameBytes() + 1, 'a')};
  TMemStreamIniFile doc;
  doc.WriteString("Setup", "Version", "41");
  WriteRaw(data_.path() + QStringLiteral("outside.dat"), "untouched");
  for (const std::string& name : refused) {
    SCOPED_TRACE(Hex(name));
    EXPECT_FALSE(IsValidProfileName(name));
    EXPECT_TRUE(GetProfileFileName(name).isEmpty());
    platform_.dialogs().calls.clear();
    const auto loaded = LoadProfile(name);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->LoadFailed());
    EXPECT_FALSE(SaveProfile(name, doc));
    EXPECT_FALSE(IsProfileProtected(name));
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].heading, kLoadHeading);
    EXPECT_EQ(shown[1].heading, kSaveHeading);
  }
  EXPECT_EQ(ReadRaw(data_.path() + QStringLiteral("outside.dat")), "untouched");
  EXPECT_EQ(QDir(data_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("outside.dat")})
      << "nothing was created, in the profiles folder or elsewhere";

  for (const std::string& name :
       {std::string("Jano"), std::string("a.b"), W("Žofia Ľubá"), std::string("..."),
        std::string(".skryty"), std::string(MaxProfileNameBytes(), 'a')})
    EXPECT_TRUE(IsValidProfileName(name)) << name;
}

TEST_F(ProfileTest, ProtectionFlagDecidesTheAutomaticProfile) {
  EXPECT_EQ(FindAutoProfile(), "") << "no profile";
  makeProfile("Jano", false);
  EXPECT_EQ(FindAutoProfile(), "Jano");
  makeProfile("Fero", false);
  EXPECT_EQ(FindAutoProfile(), "") << "two profiles";
  ASSERT_TRUE(QFile::remove(fileOf("Fero")));
  makeProfile("Jano", true);
  EXPECT_TRUE(IsProfileProtected("Jano"));
  EXPECT_EQ(FindAutoProfile(), "") << "one protected profile";

  // The flag is found whatever the spelling of the section and key in the file.
  TMemStreamIniFile doc;
  doc.LoadFromStream("[setup]\r\nsecurity=1\r\n");
  ASSERT_TRUE(SaveProfile("Jano", doc));
  EXPECT_TRUE(IsProfileProtected("Jano"));
  EXPECT_TRUE(messages().empty());
}

// Whether a profile of today's form is protected is read from as little of its start as holds
// its first "Setup" section; the answer is the one the whole document gives.
TEST_F(ProfileTest, TheProtectionFlagIsReadFromTheStartAsTheWholeProfileReadsIt) {
  const std::string filler = [] {
    std::string lines;
    for (int i = 0; lines.size() < 20000; ++i) lines += "K" + std::to_string(i) + "=x\r\n";
    return lines;
  }();
  const std::string far(2 << 20, 'a');
  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"Setup first", "[Setup]\r\nSecurity=1\r\n[History]\r\nCount=0\r\n"},
      {"off", "[Setup]\r\nSecurity=0\r\n[History]\r\n"},
      {"no flag", "[Setup]\r\nVersion=41\r\n[History]\r\n"},
      {"the first Setup counts", "[Setup]\r\nSecurity=0\r\n[Setup]\r\nSecurity=1\r\n"},
      {"the second key is never found", "[Setup]\r\nSecurity=0\r\nSecurity=1\r\n[X]\r\n"},
      {"no section line", "[Setup]\r\n[History]abc\r\nSecurity=1\r\n[X]\r\n"},
      {"CR line breaks", "[Setup]\rSecurity=1\r[X]\r"},
      {"LF line breaks, blanks", "  [setup]  \n Security = 1 \n  [X]\n"},
      {"after another section", "[Konta]\r\nA=1\r\n[SETUP]\r\n;c\r\nsecurity=1\r\n[X]\r\n"},
      {"over several blocks", "[Setup]\r\n" + filler + "Security=1\r\n[X]\r\n"},
      {"Setup last", "[X]\r\nA=1\r\n[Setup]\r\nSecurity=1"},
      {"Setup far in", "[X]\r\nA=" + far + "\r\n[Setup]\r\nSecurity=1\r\n[Y]\r\n"},
      {"no Setup", "[X]\r\nSecurity=1\r\n"},
  };
  ASSERT_EQ(GetProfilesDir(), profilesDir());  // made when missing
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = c.text;
    ASSERT_TRUE(ApplyProfileCipher(bytes, MakeProfileKey()));
    ASSERT_TRUE(WriteFileBytes(fileOf("Jano"), bytes));
    const bool whole = LoadProfile("Jano")->ReadBool("Setup", "Security", false);
    EXPECT_EQ(IsProfileProtected("Jano"), whole);
  }
  EXPECT_TRUE(messages().empty());

  // What lies past the Setup section is not read: a damaged end does not hide the flag (the
  // whole load then tells of the damage).
  std::string damaged = "[Setup]\r\nSecurity=1\r\n[X]\r\n" + filler + std::string(1, '\0') + "z";
  ASSERT_TRUE(ApplyProfileCipher(damaged, MakeProfileKey()));
  ASSERT_TRUE(WriteFileBytes(fileOf("Jano"), damaged));
  EXPECT_TRUE(IsProfileProtected("Jano"));
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(LoadProfile("Jano")->LoadFailed());
}

TEST_F(ProfileTest, SaveAfterAFailedLoadKeepsTheStoredProfile) {
  // A folder in the file's place cannot be read as a profile.
  ASSERT_TRUE(QDir().mkpath(fileOf("Jano")));
  const auto doc = LoadProfile("Jano");
  ASSERT_TRUE(doc);
  EXPECT_TRUE(doc->LoadFailed());
  EXPECT_EQ(doc->SaveToStream(), "");
  auto shown = messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].heading, kLoadHeading);
  EXPECT_EQ(shown[0].text, kLoadText);
  EXPECT_EQ(shown[0].kind, platform::MsgKind::Error);
  EXPECT_EQ(shown[0].buttons, platform::Buttons::Ok);

  // The stored profile is back (say the disk recovered); the empty document must not win.
  ASSERT_TRUE(QDir().rmdir(fileOf("Jano")));
  WriteRaw(fileOf("Jano"), "stored profile bytes");
  doc->WriteString("Setup", "Konto", "changed after the failure");
  EXPECT_FALSE(SaveProfile("Jano", *doc));
  EXPECT_EQ(ReadRaw(fileOf("Jano")), "stored profile bytes");
  shown = messages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].heading, kSaveHeading);
  EXPECT_EQ(shown[1].text, kSaveText);
  EXPECT_EQ(shown[1].kind, platform::MsgKind::Error);
  EXPECT_EQ(shown[1].buttons, platform::Buttons::Ok);
}

TEST_F(ProfileTest, SaveThatFailsHalfWayLeavesTheOldFileWhole) {
  TMemStreamIniFile small;
  small.WriteString("Setup", "Konto", "old");
  ASSERT_TRUE(SaveProfile("Jano", small));
  const QByteArray before = ReadRaw(fileOf("Jano"));
  const TMemStreamIniFile large = LargeDocument();
  ASSERT_GT(large.SaveToStream().size(), 3 * kProfileCipherBlock);

  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A disk that fills up after 8 KiB: writes beyond it fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kProfileCipherBlock, kProfileCipherBlock};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    const bool saved = SaveProfile("Jano", large);
    const auto shown = messages();
    const bool told = shown.size() == 1 && shown[0].heading == kSaveHeading;
    _exit(saved ? 1 : told ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save claimed success, 2: no save message";
  EXPECT_EQ(ReadRaw(fileOf("Jano")), before);
  EXPECT_EQ(QDir(profilesDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Jano.dat")})
      << "no temporary file is left behind";
  EXPECT_EQ(LoadProfile("Jano")->ReadString("Setup", "Konto", ""), "old");
}

TEST_F(ProfileTest, ProfilesFolderThatCannotExistIsFatal) {
  WriteRaw(data_.path() + QStringLiteral("profiles"), "a file in the folder's place");
  int exits = 0;
  const FatalExitHandler previous = SetFatalExitHandler([&exits] { ++exits; });

  EXPECT_EQ(GetProfilesDir(), profilesDir());
  EXPECT_EQ(exits, 1);
  auto shown = messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, platform::MsgKind::Plain);
  EXPECT_EQ(shown[0].buttons, platform::Buttons::Ok);
  EXPECT_EQ(shown[0].text, W("Chyba pri vytváraní adresára určeného pre profily programu!\r\n(") +
                               ToCp1250(profilesDir()) + W(")\r\nAplikácia bude ukončená."));

  // Should the program go on regardless, no profile operation succeeds.
  EXPECT_TRUE(LoadProfile("Jano")->LoadFailed());
  EXPECT_FALSE(SaveProfile("Jano", TMemStreamIniFile()));
  EXPECT_EQ(FindAutoProfile(), "");
  EXPECT_GE(exits, 3);
  EXPECT_TRUE(QFileInfo(data_.path() + QStringLiteral("profiles")).isFile());
  SetFatalExitHandler(previous);
}

// --- settings.xml ------------------------------------------------------------------------

TEST_F(ProfileTest, LastProfileRoundTripsThroughUtf8Xml) {
  EXPECT_EQ(ReadLastProfile(), "") << "no file";
  WriteLastProfile(W("Ľubo Šťastný"));
  EXPECT_EQ(ReadLastProfile(), W("Ľubo Šťastný"));
  const QByteArray xml = ReadRaw(data_.path() + QStringLiteral("settings.xml"));
  EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << xml.constData();
  EXPECT_TRUE(xml.contains("<Settings>"));
  EXPECT_TRUE(
      xml.contains("<LastProfile>\xc4\xbd"
                   "ubo \xc5\xa0\xc5\xa5"
                   "astn\xc3\xbd</LastProfile>"))
      << xml.constData();

  WriteLastProfile("Fero");
  EXPECT_EQ(ReadLastProfile(), "Fero") << "replaced whole";
  WriteLastProfile("../elsewhere");
  EXPECT_EQ(ReadLastProfile(), "Fero") << "a refused name is not written";
}

TEST_F(ProfileTest, DamagedSettingsReadAsNoLastProfile) {
  struct Case {
    const char* xml;
    const char* expected;
  };
  const Case cases[] = {
      {"<Settings><Other>x</Other><LastProfile>Jano</LastProfile></Settings>", "Jano"},
      {"<?xml version=\"1.0\"?><Root><LastProfile>Jano</LastProfile></Root>", "Jano"},
      {"<Settings><LastProfile>Jano</LastProfile>", ""},  // unfinished document
      {"<Settings><LastProfile>Jano</Settings>", ""},
      {"not xml at all", ""},
      {"", ""},
      {"<Settings><Other><LastProfile>Jano</LastProfile></Other></Settings>", ""},
      {"<Settings><LastProfile>../../etc/x</LastProfile></Settings>", ""},
      {"<Settings><LastProfile>a&#x1;b</LastProfile></Settings>", ""},
  };
  for (const Case& c : cases) {
    WriteRaw(data_.path() + QStringLiteral("settings.xml"), c.xml);
    EXPECT_EQ(ReadLastProfile(), c.expected) << c.xml;
  }
  EXPECT_TRUE(messages().empty()) << "never reported";
}

// --- Conversion of the older layout ------------------------------------------------------

TEST(ConvertSetup, OldAddressBookBecomesTheContactList) {
  TMemStreamIniFile doc;
  doc.LoadFromStream(
      "[Adresar]\r\nPocet=3\r\nItem0=Jano\r\nItemC0=0905123456\r\n"
      "Item1=Kratky\r\nItemC1=09051\r\nItem2=Dlhy\r\nItemC2=+421905123456\r\n");
  ConvertSetup(doc);
  EXPECT_FALSE(doc.SectionExists("Adresar"));
  EXPECT_EQ(doc.ReadInteger("Setup", "Version", 0), 41);
  EXPECT_EQ(doc.ReadInteger("Kontakty", "Count", -1), 3);
  EXPECT_EQ(doc.ReadString("Kontakty", "Items0_Text", ""), "Jano");
  EXPECT_EQ(doc.ReadInteger("Kontakty", "Items0_Count", 0), 2);
  EXPECT_EQ(doc.ReadString("Kontakty", "Items0_Sub0_Text", ""), "0905 123 456");
  EXPECT_EQ(doc.ReadString("Kontakty", "Items0_Sub1_Text", "-"), "") << "no group";
  EXPECT_EQ(doc.ReadString("Kontakty", "Items1_Sub0_Text", ""), "0905 1 ");
  EXPECT_EQ(doc.ReadString("Kontakty", "Items2_Sub0_Text", ""), "+421 905 123");
}

TEST(ConvertSetup, OldHistoryDatesPutTheDateFirst) {
  struct Case {
    const char* stored;
    const char* converted;
  };
  const Case cases[] = {{"12:34:56 24.12.2008", "24.12.2008 12:34:56"},
                        {"24.12.2008 12:34:56", "24.12.2008 12:34:56"},
                        {"12:34:56 24.12.2008 extra", "24.12.2008 12:34:56"},
                        {"ab:", " ab:"},
                        {"1:", "1:"},
                        {"", ""}};
  TMemStreamIniFile doc;
  const int count = int(std::size(cases));
  doc.WriteInteger("History", "Count", count);
  for (int i = 0; i < count; ++i)
    doc.WriteString("History", "Items" + std::to_string(i) + "_Text", cases[i].stored);
  doc.WriteString("History", "Items" + std::to_string(count) + "_Text", "12:34:56 beyond count");
  ConvertSetup(doc);
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(doc.ReadString("History", "Items" + std::to_string(i) + "_Text", "?"),
              cases[i].converted)
        << cases[i].stored;
  EXPECT_EQ(doc.ReadString("History", "Items" + std::to_string(count) + "_Text", ""),
            "12:34:56 beyond count");
}

TEST(ConvertSetup, ConvertedProfilesAreLeftAlone) {
  TMemStreamIniFile doc;
  doc.LoadFromStream(
      "[Setup]\r\nVersion=40\r\n[Adresar]\r\nPocet=1\r\nItem0=Jano\r\n"
      "[History]\r\nCount=1\r\nItems0_Text=12:34:56 24.12.2008\r\n");
  ConvertSetup(doc);
  EXPECT_EQ(doc.ReadInteger("Setup", "Version", 0), 41) << "always written";
  EXPECT_TRUE(doc.SectionExists("Adresar"));
  EXPECT_FALSE(doc.SectionExists("Kontakty"));
  EXPECT_EQ(doc.ReadString("History", "Items0_Text", ""), "12:34:56 24.12.2008");

  TMemStreamIniFile empty;
  ConvertSetup(empty);
  EXPECT_EQ(empty.SaveToStream(), "[Setup]\r\nVersion=41\r\n\r\n");
}

TEST(ConvertSetup, DamagedCountsAreBoundedByTheSection) {
  TMemStreamIniFile doc;
  doc.LoadFromStream(
      "[Adresar]\r\nPocet=2000000000\r\nItem0=Jano\r\nItemC0=0905123456\r\n"
      "[History]\r\nCount=2147483647\r\nItems0_Text=12:34:56 24.12.2008\r\n");
  ConvertSetup(doc);  // finishes at once instead of writing two billion contacts
  EXPECT_LE(doc.ReadInteger("Kontakty", "Count", -1), 3);
  EXPECT_EQ(doc.ReadString("Kontakty", "Items0_Sub0_Text", ""), "0905 123 456");
  EXPECT_EQ(doc.ReadString("History", "Items0_Text", ""), "24.12.2008 12:34:56");

  TMemStreamIniFile negative;
  negative.LoadFromStream("[Adresar]\r\nPocet=-4\r\n");
  ConvertSetup(negative);
  EXPECT_EQ(negative.ReadInteger("Kontakty", "Count", -1), 0);
  EXPECT_FALSE(negative.SectionExists("Adresar"));
}
