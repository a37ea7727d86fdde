// poslik-cli's export and import: the built program in its own process on a fresh data
// folder, writing and reading the files the import and export window writes and reads.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/CodePage.h"
#include "store/Ciphers.h"
#include "store/ListStore.h"
#include "store/MemStreamIniFile.h"
#include "store/Profile.h"
#include "support/CliTest.h"
#include "support/ExchangeFiles.h"

namespace {

QStringList Args(std::initializer_list<const char*> args) {
  QStringList list;
  for (const char* a : args) list.append(QString::fromUtf8(a));
  return list;
}

const std::vector<ListEntry> kContacts = TwoContacts();
const std::vector<ListEntry> kHistory = {
    {"01.02.2010 10:00:00", {"0905 123 456", "Go", "Ahoj\r\nJano"}}};
const std::vector<ListEntry> kTemplates = {{"", {W("Bez čísla")}}, {"0905 123 456", {"Text"}}};

const char kImported[] = "\nPočet importovaných položiek: ";

class CliExchange : public CliTest {
 protected:
  void SetUp() override {
    WriteConfig("");
    MakeProfile("Jano", {{"Go", "jano", "tajne", 5}}, [](TMemStreamIniFile& doc) {
      WriteListEntries(doc, "Kontakty", kContacts);
      WriteListEntries(doc, "History", kHistory);
      WriteListEntries(doc, "Sablony", kTemplates);
    });
  }
  Outcome Jano(std::initializer_list<const char*> args, const QByteArray& input = {}) {
    return Run(Args({"--profile", "Jano"}) + Args(args), input);
  }
  std::string Path(const char* name) const {
    return files_.filePath(QString::fromUtf8(name)).toStdString();
  }
  QString ProfileFile(const char* name) const {
    return data.path() + QStringLiteral("profiles/") + QString::fromUtf8(name) +
           QStringLiteral(".dat");
  }
  std::vector<ListEntry> List(const char* profile, const char* section) {
    return ReadListEntries(*LoadProfile(profile), section);
  }

  QTemporaryDir files_;
};

}  // namespace

TEST_F(CliExchange, TheAddressBookGoesOutInTheFormOfTheNameAsTheWindowWritesIt) {
  const std::string vcard21 = TwoContactsVCard21();
  const std::string csv = TwoContactsCsv();
  const struct {
    const char* name;
    bool vcard21;
    std::string expected;
  } cases[] = {
      {"a.vcf", false, TwoContactsVCard30()},
      {"b.VCF", true, vcard21},
      {"c.csv", true, csv},
      {"d.txt", false, csv},
  };
  for (const auto& c : cases) {
    const std::string path = Path(c.name);
    const Outcome o = c.vcard21 ? Jano({"export", "contacts", path.c_str(), "--vcard21"})
                                : Jano({"export", "contacts", path.c_str()});
    EXPECT_EQ(o.exitCode, 0) << o;
    EXPECT_EQ(o.out, "Export adresára prebehol úspešne.\n") << c.name;
    EXPECT_EQ(FileBytes(QString::fromStdString(path)).substr(0, c.expected.size()), c.expected)
        << c.name;
  }
}

TEST_F(CliExchange, AnExistingFileIsReplacedOnlyWithForceAndAFailedWriteExitsThree) {
  const std::string path = Path("historia.csv");
  ASSERT_TRUE(WriteFileBytes(QString::fromStdString(path), "predtym\r\n"));
  Outcome o = Jano({"export", "history", path.c_str()});
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_TRUE(Contains(o.err, "--force")) << o;
  EXPECT_EQ(FileBytes(QString::fromStdString(path)), "predtym\r\n");

  o = Jano({"export", "history", path.c_str(), "--force"});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out, "Export histórie prebehol úspešne.\n");
  EXPECT_EQ(FileBytes(QString::fromStdString(path)),
            "01.02.2010 10:00:00;0905 123 456;Go;Ahoj|||Jano\r\n");

  const std::string nowhere = Path("nie/je/sablony.csv");
  o = Jano({"export", "templates", nowhere.c_str()});
  EXPECT_EQ(o.exitCode, 3) << o;
  EXPECT_EQ(o.err, "Chyba pri exporte šablón!\n");
  EXPECT_EQ(o.out, "");
  const std::string backup = Path("nie/je/jano.zal");
  o = Jano({"export", "profile", backup.c_str()});
  EXPECT_EQ(o.exitCode, 3) << o;
  EXPECT_EQ(o.err, "Chyba pri exporte nastavení!\n");
}

TEST_F(CliExchange, ListsExportedFromOneProfileImportIntoAnotherOnceAndCountWhatTheyAdd) {
  MakeProfile("Fero", {}, [](TMemStreamIniFile& doc) {
    WriteListEntries(doc, "Kontakty", {{"Peter", {"0911 222 333", ""}}});
  });
  const struct {
    const char* list;
    const char* file;
    const char* section;
    const char* exported;
    const char* imported;
    int added;
  } cases[] = {
      {"contacts", "k.vcf", "Kontakty", "Export adresára prebehol úspešne.",
       "Import adresára prebehol úspešne.", 1},
      {"history", "h.csv", "History", "Export histórie prebehol úspešne.",
       "Import histórie prebehol úspešne.", 1},
      {"templates", "s.csv", "Sablony", "Export šablón prebehol úspešne.",
       "Import šablón prebehol úspešne.", 2},
  };
  for (const auto& c : cases) {
    const std::string path = Path(c.file);
    Outcome o = Jano({"export", c.list, path.c_str()});
    ASSERT_EQ(o.exitCode, 0) << o;
    EXPECT_EQ(o.out, std::string(c.exported) + "\n");
    o = Run(Args({"--profile", "Fero", "import", c.list, path.c_str()}));
    EXPECT_EQ(o.exitCode, 0) << o;
    EXPECT_EQ(o.out, c.imported + std::string(kImported) + std::to_string(c.added) + "\n");
    o = Run(Args({"--profile", "Fero", "import", c.list, path.c_str()}));
    EXPECT_EQ(o.out, c.imported + std::string(kImported) + "0\n") << "nothing new the second time";
  }
  EXPECT_EQ(List("Fero", "Kontakty"),
            (std::vector<ListEntry>{{"Peter", {"0911 222 333", ""}},
                                    {W("Jana Nová"), {"0905 123 456", "Rodina"}}}));
  EXPECT_EQ(List("Fero", "History"), kHistory);
  EXPECT_EQ(List("Fero", "Sablony"), kTemplates);
}

TEST_F(CliExchange, AnAddressBookIsReadByTheExtensionAndAnUnreadableFileChangesNothing) {
  const std::string txt = Path("kontakty.txt");
  ASSERT_TRUE(WriteFileBytes(QString::fromStdString(txt), "Ivan;0905 000 000;\r\n"));
  Outcome o = Jano({"import", "contacts", txt.c_str()});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out, std::string("Import adresára prebehol úspešne.") + kImported + "0\n");

  const std::string missing = Path("nie.csv");
  o = Jano({"import", "contacts", missing.c_str()});
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_TRUE(Contains(o.err, missing)) << o;
  EXPECT_EQ(List("Jano", "Kontakty"), kContacts);
}

TEST_F(CliExchange, ABackupReplacesTheProfileWithYesOrOnATerminalAndLeavesTheBak) {
  const std::string backup = Path("jano.zal");
  ASSERT_EQ(Jano({"export", "profile", backup.c_str()}).exitCode, 0);
  EXPECT_EQ(FileBytes(QString::fromStdString(backup)), FileBytes(ProfileFile("Jano")));
  MakeProfile("Jano", {{"Iné", "x", "y", 5}});
  const std::string changed = FileBytes(ProfileFile("Jano"));

  // Without a terminal and without --yes nothing happens.
  Outcome o = Jano({"import", "profile", backup.c_str()});
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_TRUE(Contains(o.err, "--yes")) << o;
  EXPECT_EQ(FileBytes(ProfileFile("Jano")), changed);
  EXPECT_FALSE(QFileInfo::exists(ProfileFile("Jano") + QStringLiteral(".bak")));

  const QStringList import = Args({"--profile", "Jano", "import", "profile", backup.c_str()});
  const std::string question = "Potvrdenie: Určite chcete prepisať existujúce nastavenia ? [a/n] ";
  o = RunOnTerminal(import, {{question, "n\n"}});
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_EQ(FileBytes(ProfileFile("Jano")), changed);

  o = RunOnTerminal(import, {{question, "a\n"}});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(Contains(o.out, "Import nastavení prebehol úspešne.")) << o;
  EXPECT_EQ(FileBytes(ProfileFile("Jano")), FileBytes(QString::fromStdString(backup)));
  EXPECT_EQ(FileBytes(ProfileFile("Jano") + QStringLiteral(".bak")), changed);

  // --yes asks nothing; the earlier .bak stays.
  MakeProfile("Jano", {{"Tretie", "x", "y", 5}});
  o = Jano({"import", "profile", backup.c_str(), "--yes"});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out, "Import nastavení prebehol úspešne.\n");
  EXPECT_EQ(FileBytes(ProfileFile("Jano") + QStringLiteral(".bak")), changed);
  EXPECT_EQ(ReadAccounts(*LoadProfile("Jano")).front().Name, "Go");
}

TEST_F(CliExchange, AFileThatIsNoBackupIsRefusedWithTwoAndTheProfileStays) {
  ASSERT_EQ(Jano({"contacts"}).exitCode, 0);  // opened once, in the layout of today
  const std::string before = FileBytes(ProfileFile("Jano"));
  std::string otherKey = "[Setup]\r\nKonto=Go\r\n\r\n";
  ASSERT_TRUE(ApplyProfileCipher(otherKey, "InyKluc123"));
  for (const std::string& bytes : {std::string("\x01\x02 random"), std::string(), otherKey}) {
    const std::string path = Path("zla.zal");
    ASSERT_TRUE(WriteFileBytes(QString::fromStdString(path), bytes));
    const Outcome o = Jano({"import", "profile", path.c_str(), "--yes"});
    EXPECT_EQ(o.exitCode, 2) << o;
    EXPECT_TRUE(Contains(o.err, "nie je zálohou profilu")) << o;
    EXPECT_TRUE(Contains(o.err, "Pôvodné nastavenia zostali nezmenené.")) << o;
    EXPECT_TRUE(FileBytes(ProfileFile("Jano")) == before) << "the profile stays byte for byte";
  }
  EXPECT_EQ(QDir(data.path() + QStringLiteral("profiles")).entryList(QDir::Files),
            QStringList{QStringLiteral("Jano.dat")});
}

TEST_F(CliExchange, ABackupBringsBackANamedProfileThatIsGone) {
  const std::string backup = Path("jano.zal");
  ASSERT_EQ(Jano({"export", "profile", backup.c_str()}).exitCode, 0);
  const Outcome o = Run(Args({"--profile", "Obnovený", "import", "profile", backup.c_str()}));
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(FileBytes(ProfileFile("Obnovený")), FileBytes(QString::fromStdString(backup)));
  EXPECT_FALSE(QFileInfo::exists(ProfileFile("Obnovený") + QStringLiteral(".bak")));
}

TEST_F(CliExchange, TheCommandLineNamesTheItemAndItsFile) {
  const struct {
    QStringList args;
    const char* error;
  } cases[] = {
      {Args({"export"}), "export profile|contacts|history|templates SÚBOR"},
      {Args({"import", "contacts"}), "import contacts SÚBOR"},
      {Args({"export", "history", "h.csv", "--vcard21"}), "Neznáma voľba: --vcard21"},
      {Args({"import", "profile", "a.zal", "--force"}), "Neznáma voľba: --force"},
      {Args({"import", "history", "h.csv", "--yes"}), "Neznáma voľba: --yes"},
  };
  for (const auto& c : cases) {
    const Outcome o = Run(Args({"--profile", "Jano"}) + c.args);
    EXPECT_EQ(o.exitCode, 2) << o;
    EXPECT_TRUE(Contains(o.err, c.error)) << o;
  }
}

TEST_F(CliExchange, AProtectedProfilesBackupTakesItsPasswordFromTheEnvironmentOrTheTerminal) {
  MakeProfile("Chranene", {{"Tajne", "t", "p", 5}}, [](TMemStreamIniFile& doc) {
    doc.WriteBool("Setup", "Security", true);
    doc.WriteString("Setup", "Pass", EncryptPassword(W("heslo zálohy")));
  });
  const std::string backup = Path("chranene.zal");
  ASSERT_TRUE(QFile::rename(ProfileFile("Chranene"), QString::fromStdString(backup)));
  ASSERT_EQ(Jano({"contacts"}).exitCode, 0);  // opened once, in the layout of today
  const std::string before = FileBytes(ProfileFile("Jano"));

  Outcome o = Jano({"import", "profile", backup.c_str(), "--yes"});
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_TRUE(Contains(o.err, "POSLIK_PROFILE_PASSWORD")) << o;
  o = Run(Args({"--profile", "Jano", "import", "profile", backup.c_str(), "--yes"}), {},
          QStringLiteral("zlé"));
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_TRUE(Contains(o.err, "Neplatné heslo!")) << o;
  EXPECT_TRUE(FileBytes(ProfileFile("Jano")) == before) << "the profile stays byte for byte";

  const QStringList import = Args({"--profile", "Jano", "import", "profile", backup.c_str()});
  o = RunOnTerminal(import,
                    {{"Záloha je chránená heslom profilu. Heslo: ", "heslo zálohy\n"},
                     {"Potvrdenie: Určite chcete prepisať existujúce nastavenia ? [a/n] ", "a\n"}});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_FALSE(Contains(o.out, "heslo zálohy")) << "typed without echo";
  EXPECT_TRUE(FileBytes(ProfileFile("Jano")) == FileBytes(QString::fromStdString(backup)));
  o = Run(Args({"--profile", "Jano", "accounts"}), {}, QStringLiteral("heslo zálohy"));
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out, "Tajne\tGoSMS.sk\tt\n");
}
