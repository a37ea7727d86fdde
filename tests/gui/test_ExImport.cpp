// The import and export window on the real main window: the list to choose, the file dialogs
// as asked for, the files written, the lists after an import and the profile after a backup.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <functional>

#include "store/ImportExport.h"
#include "store/ListStore.h"
#include "store/MemStreamIniFile.h"
#include "store/ProfileSeal.h"
#include "support/ExchangeFiles.h"
#include "support/MainWindowTest.h"
#include "windows/ExImport.h"

namespace {

using platform::Answer;

ListEntry Contact(const char* name, const char* number, const char* group) {
  return {W(name), {W(number), W(group)}, false};
}

// The profile text of the three lists.
std::string ListSections(const std::vector<ListEntry>& contacts,
                         const std::vector<ListEntry>& history = {},
                         const std::vector<ListEntry>& templates = {}) {
  TMemStreamIniFile doc;
  WriteListEntries(doc, "Sablony", templates);
  WriteListEntries(doc, "History", history);
  WriteListEntries(doc, "Kontakty", contacts);
  return doc.SaveToStream();
}

const char kCount[] = "\r\nPočet importovaných položiek: ";

class ExImportTest : public MainWindowTest {
 protected:
  void OpenWith(const std::string& sections, const std::vector<TPKonto>& accounts = {}) {
    Open(accounts, {{"Update", "0"}}, sections);
  }
  // Opens the window with Ctrl+E, shows it and lets drive work it, as the user would.
  void WithWindow(const std::function<void(TfrExport&)>& drive) {
    int opened = 0;
    frMain->SetModalRunner([&](QDialog& dialog) {
      ++opened;
      auto* fr = dynamic_cast<TfrExport*>(&dialog);
      EXPECT_NE(fr, nullptr) << dialog.metaObject()->className();
      if (!fr) return int(QDialog::Rejected);
      fr->show();
      drive(*fr);
      fr->hide();
      return int(QDialog::Rejected);
    });
    for (QShortcut* s : frMain->findChildren<QShortcut*>())
      if (s->key() == QKeySequence(Qt::CTRL | Qt::Key_E)) Q_EMIT s->activated();
    EXPECT_EQ(opened, 1) << "Ctrl+E opens the window";
  }
  // Chooses the item and clicks a button of the window.
  static void Press(TfrExport& fr, int item, const char* button) {
    fr.findChild<QComboBox*>(QStringLiteral("cbTyp"))->setCurrentIndex(item);
    fr.findChild<QPushButton*>(QString::fromLatin1(button))->click();
  }
  // Answers the next file dialog with the type and the name typed.
  void Choose(const QString& path, int type = 0) {
    platform.dialogs().fileNames.push_back(path);
    platform.dialogs().fileTypes.push_back(type);
  }
  void Cancel() { platform.dialogs().fileNames.push_back(QString()); }
  QString File(const char* name) const { return files_.filePath(QString::fromUtf8(name)); }
  QString ProfileFile() const { return data.path() + QStringLiteral("profiles/Domov.dat"); }
  std::vector<ListEntry> List(const char* name) {
    return frMain->ExportEntries(std::string_view(name) == "lvAdresar"   ? TExportItem::Contacts
                                 : std::string_view(name) == "lvHistory" ? TExportItem::History
                                                                         : TExportItem::Templates);
  }
  const platform::FileDialogRequest& LastFileDialog() {
    EXPECT_FALSE(platform.dialogs().fileDialogs.empty());
    return platform.dialogs().fileDialogs.back();
  }

  QTemporaryDir files_;
};

}  // namespace

TEST_F(ExImportTest, TheWindowOffersTheFourItemsWithTheWholeProfileSelected) {
  OpenWith({});
  WithWindow([](TfrExport& fr) {
    EXPECT_EQ(fr.windowTitle(), U("Export a Import"));
    auto* cbTyp = fr.findChild<QComboBox*>(QStringLiteral("cbTyp"));
    ASSERT_NE(cbTyp, nullptr);
    ASSERT_EQ(cbTyp->count(), 4);
    const char* items[] = {"Celý profil", "Len adresár", "Len história", "Len šablóny"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cbTyp->itemText(i), U(items[i]));
    EXPECT_EQ(cbTyp->currentIndex(), 0);
    EXPECT_EQ(fr.focusWidget(), cbTyp);
    const std::pair<const char*, const char*> buttons[] = {
        {"bExport", "Export"}, {"bImport", "Import"}, {"bZrusit", "Zatvoriť"}};
    for (const auto& [name, text] : buttons)
      EXPECT_EQ(fr.findChild<QPushButton*>(QString::fromLatin1(name))->text(), U(text));
    // Shown again, it starts from the whole profile again.
    cbTyp->setCurrentIndex(2);
    fr.hide();
    fr.show();
    EXPECT_EQ(cbTyp->currentIndex(), 0);
    fr.findChild<QPushButton*>(QStringLiteral("bZrusit"))->click();
    EXPECT_FALSE(fr.isVisible());
  });
  EXPECT_TRUE(platform.dialogs().calls.empty());
}

TEST_F(ExImportTest, TheAddressBookIsWrittenInTheFormOfTheTypedNameAndTheChosenType) {
  OpenWith(ListSections(TwoContacts()));
  const std::string vcard30 = TwoContactsVCard30();
  const std::string vcard21 = TwoContactsVCard21();
  const std::string csv = TwoContactsCsv();
  const struct {
    const char* typed;
    int type;
    const char* written;
    const std::string& content;
  } cases[] = {
      {"a", 1, "a.vcf", vcard30},      // the default suffix
      {"b", 2, "b.vcf", vcard21},      //
      {"c.vcf", 2, "c.vcf", vcard21},  //
      {"d.csv", 2, "d.csv", csv},      // a vCard type, but the name says CSV
      {"e.vcf", 3, "e.vcf", vcard30},  // CSV chosen, but the name says vCard
      {"f", 3, "f.csv", csv},          // the type changed the default suffix
      {"g.txt", 1, "g.txt", csv},      // any other name: CSV
      {"H.VCF", 1, "H.VCF", vcard30},  //
  };
  WithWindow([&](TfrExport& fr) {
    for (const auto& c : cases) {
      Choose(File(c.typed), c.type);
      Press(fr, 1, "bExport");
      EXPECT_EQ(FileBytes(File(c.written)), c.content) << c.typed;
      EXPECT_EQ(Messages().back(), "Export adresára prebehol úspešne.") << c.typed;
    }
  });
  const platform::FileDialogRequest& asked = platform.dialogs().fileDialogs.front();
  EXPECT_EQ(asked.caption, W("Exportovať do"));
  EXPECT_EQ(asked.filters, (QStringList{U("vCard 3.0 súbor (*.vcf)"), U("vCard 2.1 súbor (*.vcf)"),
                                        U("CSV súbor (*.csv)")}));
  EXPECT_EQ(asked.filterIndex, 1);
  EXPECT_EQ(asked.defaultSuffix, QStringLiteral("vcf"));
  EXPECT_EQ(platform.dialogs().calls.front().what, "save");
  EXPECT_EQ(Messages().size(), std::size(cases));
}

TEST_F(ExImportTest, TheSaveDialogsTypeChangeProposesTheSuffixOfTheType) {
  OpenWith({});
  WithWindow([](TfrExport& fr) {
    auto* cbTyp = fr.findChild<QComboBox*>(QStringLiteral("cbTyp"));
    const struct {
      int item;
      int type;
      const char* suffix;
    } cases[] = {{1, 1, "vcf"}, {1, 2, "vcf"}, {1, 3, "csv"}, {1, 4, ""},   {1, 0, ""},
                 {2, 1, "csv"}, {2, 3, "csv"}, {3, 1, "csv"}, {0, 1, "csv"}};
    for (const auto& c : cases) {
      cbTyp->setCurrentIndex(c.item);
      platform::FileDialogRequest dialog;
      dialog.defaultSuffix = QStringLiteral("zal");
      dialog.filterIndex = c.type;
      fr.SaveDialogTypeChange(dialog);
      EXPECT_EQ(dialog.defaultSuffix, QString::fromLatin1(c.suffix)) << c.item << " " << c.type;
    }
  });
}

TEST_F(ExImportTest, HistoryAndTemplatesGoOutAsCsvAndACancelledDialogShowsNothing) {
  OpenWith(ListSections({}, {{"01.02.2010 10:00:00", {W("0905 123 456"), "Konto", "Ahoj\r\nJano"}}},
                        {{"", {"Ahoj\r\nJano"}}, {W("0905 123 456"), {"Text"}}}));
  WithWindow([&](TfrExport& fr) {
    Cancel();
    Press(fr, 2, "bExport");
    Cancel();
    Press(fr, 3, "bExport");
    EXPECT_TRUE(Messages().empty());

    Choose(File("historia"));
    Press(fr, 2, "bExport");
    EXPECT_EQ(FileBytes(File("historia.csv")),
              W("01.02.2010 10:00:00;0905 123 456;Konto;Ahoj|||Jano\r\n"));
    EXPECT_EQ(Messages().back(), "Export histórie prebehol úspešne.");
    Choose(File("sablony.csv"));
    Press(fr, 3, "bExport");
    EXPECT_EQ(FileBytes(File("sablony.csv")), W(";Ahoj|||Jano\r\n0905 123 456;Text\r\n"));
    EXPECT_EQ(Messages().back(), "Export šablón prebehol úspešne.");

    Choose(File("nie/je/sablony.csv"));
    Press(fr, 3, "bExport");
    EXPECT_EQ(Messages().back(), "Chyba pri exporte šablón!");
  });
  for (const platform::FileDialogRequest& asked : platform.dialogs().fileDialogs) {
    EXPECT_EQ(asked.caption, W("Exportovať do"));
    EXPECT_EQ(asked.filters, QStringList{U("CSV súbor (*.csv)")});
    EXPECT_EQ(asked.defaultSuffix, QStringLiteral("csv"));
  }
}

TEST_F(ExImportTest, ImportsAddWhatIsNewToTheListsAndCountIt) {
  OpenWith(ListSections({Contact("Jana", "0905 123 456", "")},
                        {{"01.02.2010 10:00:00", {"0905 123 456", "Konto", "Ahoj"}}}));
  ASSERT_TRUE(WriteFileBytes(File("kontakty.csv"),
                             W("Jana;0905 123 456;\r\nPeter;0911 222 333;Práca\r\n")));
  ASSERT_TRUE(WriteFileBytes(File("karty.VCF"),
                             W("BEGIN:VCARD\r\nN:Nová;Eva\r\nTEL;CELL:+421 (905) 123-456\r\n"
                               "TEL;HOME:0944 555 666\r\nEND:VCARD\r\n")));
  ASSERT_TRUE(WriteFileBytes(File("kontakty.txt"), W("Ivan;0905 000 000;\r\n")));
  ASSERT_TRUE(WriteFileBytes(File("historia.csv"),
                             "01.02.2010 10:00:00;0905 123 456;Konto;Ahoj\r\n"
                             "02.02.2010 11:00:00;0905 123 456;Konto;Dva|||riadky\r\n"
                             "zajtra;0905 123 456;Konto;Bez casu\r\n"));
  ASSERT_TRUE(WriteFileBytes(File("sablony.csv"), ";Bez cisla\r\n0905 1;\r\n"));
  WithWindow([&](TfrExport& fr) {
    Choose(File("kontakty.csv"));
    Press(fr, 1, "bImport");
    EXPECT_EQ(Messages().back(), std::string("Import adresára prebehol úspešne.") + kCount + "1");
    Choose(File("karty.VCF"));
    Press(fr, 1, "bImport");
    EXPECT_EQ(Messages().back(), std::string("Import adresára prebehol úspešne.") + kCount + "2");
    Choose(File("kontakty.txt"));
    Press(fr, 1, "bImport");
    EXPECT_EQ(Messages().back(), std::string("Import adresára prebehol úspešne.") + kCount + "0");
    EXPECT_EQ(Text("lCount"), U("[4]")) << "the counter of the address book's page";
    Choose(File("historia.csv"));
    Press(fr, 2, "bImport");
    EXPECT_EQ(Messages().back(), std::string("Import histórie prebehol úspešne.") + kCount + "1");
    Choose(File("sablony.csv"));
    Press(fr, 3, "bImport");
    EXPECT_EQ(Messages().back(), std::string("Import šablón prebehol úspešne.") + kCount + "1");
    // Importing what was just imported adds nothing.
    Choose(File("karty.VCF"));
    Press(fr, 1, "bImport");
    EXPECT_EQ(Messages().back(), std::string("Import adresára prebehol úspešne.") + kCount + "0");
  });
  const std::vector<ListEntry> contacts = {
      Contact("Jana", "0905 123 456", ""), Contact("Peter", "0911 222 333", "Práca"),
      Contact("Nová Eva", "+421 905 123456", ""), Contact("Nová Eva (2)", "0944 555 666", "")};
  EXPECT_EQ(List("lvAdresar"), contacts);
  ASSERT_EQ(List("lvHistory").size(), 2u);
  EXPECT_EQ(List("lvHistory")[1].SubItems[2], "Dva\r\nriadky");
  EXPECT_EQ(List("lvSablony"), (std::vector<ListEntry>{{"", {"Bez cisla"}, false}}));
  EXPECT_EQ(ReadListEntries(*LoadProfile("Domov"), "Kontakty").size(), 1u)
      << "the profile gets the entries with the next save of the lists";

  const auto& dialogs = platform.dialogs().fileDialogs;
  EXPECT_EQ(dialogs.front().caption, W("Importovať z"));
  EXPECT_EQ(dialogs.front().filters,
            (QStringList{U("vCard súbor (*.vcf)"), U("CSV súbor (*.csv)")}));
  EXPECT_EQ(dialogs[3].filters, QStringList{U("CSV súbor (*.csv)")});
  EXPECT_EQ(platform.dialogs().calls.front().what, "open");
}

TEST_F(ExImportTest, AnUnreadableFileTellsWhyAndChangesNoList) {
  OpenWith(ListSections({Contact("Jana", "0905 123 456", "")}));
  WithWindow([&](TfrExport& fr) {
    Choose(File("nie.csv"));
    Press(fr, 1, "bImport");
    Cancel();
    Press(fr, 2, "bImport");
  });
  const auto shown = platform.dialogs().messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, platform::MsgKind::Error);
  EXPECT_NE(shown[0].text.find(ToCp1250(File("nie.csv"))), std::string::npos);
  EXPECT_EQ(List("lvAdresar").size(), 1u);
}

TEST_F(ExImportTest, TheBackupIsACopyOfTheProfilesFile) {
  OpenWith(ListSections({Contact("Jana", "0905 123 456", "")}));
  WithWindow([&](TfrExport& fr) {
    Choose(File("zaloha"));
    Press(fr, 0, "bExport");
  });
  EXPECT_EQ(FileBytes(File("zaloha.zal")), FileBytes(ProfileFile()));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Export nastavení prebehol úspešne."});
  const platform::FileDialogRequest& asked = LastFileDialog();
  EXPECT_EQ(asked.caption, W("Vytvoriť zálohu do"));
  EXPECT_EQ(asked.filters, QStringList{U("Záložný súbor (*.zal)")});
  EXPECT_EQ(asked.defaultSuffix, QStringLiteral("zal"));
}

TEST_F(ExImportTest, ABackupTakesTheProfilesPlaceAndTheWindowsReadItAgain) {
  // The backup: another profile with its own account, setting and contact.
  {
    auto doc = LoadProfile("Zaloha");
    WriteAccounts(*doc, {{W("Zálohované"), "jano", "heslo", 5}});
    doc->WriteString("Setup", "ConfirmSend", "1");
    doc->WriteString("Setup", "Update", "0");
    WriteListEntries(*doc, "Kontakty", {Contact("Zo zálohy", "0911 222 333", "")});
    ASSERT_TRUE(SaveProfile("Zaloha", *doc));
  }
  const QString backup = data.path() + QStringLiteral("profiles/Zaloha.dat");
  ASSERT_TRUE(QFile::copy(backup, File("zaloha.zal")));
  ASSERT_TRUE(QFile::remove(backup));  // the window opens the only profile there is
  OpenWith(ListSections({Contact("Jana", "0905 123 456", "")}), {{"Moje", "m", "p", 5}});
  const std::string before = FileBytes(ProfileFile());
  ASSERT_FALSE(frMain->Settings().ConfirmSend);

  WithWindow([&](TfrExport& fr) {
    Cancel();
    Press(fr, 0, "bImport");
    EXPECT_TRUE(platform.dialogs().messages().empty()) << "a cancelled dialog asks nothing";

    Choose(File("zaloha.zal"));
    platform.dialogs().answers.push_back(Answer::No);
    Press(fr, 0, "bImport");
    EXPECT_EQ(FileBytes(ProfileFile()), before);
    EXPECT_EQ(Messages().size(), 1u) << "only the question";

    Choose(File("zaloha.zal"));
    platform.dialogs().answers.push_back(Answer::Yes);
    Press(fr, 0, "bImport");
  });
  const auto shown = platform.dialogs().messages();
  ASSERT_EQ(shown.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_EQ(shown[i].heading, W("Potvrdenie"));
    EXPECT_EQ(shown[i].text, W("Určite chcete prepisať existujúce nastavenia ?"));
    EXPECT_EQ(shown[i].buttons, platform::Buttons::YesNo);
  }
  EXPECT_EQ(shown[2].text, W("Import nastavení prebehol úspešne."));
  EXPECT_EQ(LastFileDialog().caption, W("Načítať zalohu z"));
  EXPECT_EQ(LastFileDialog().filters, QStringList{U("Záložný súbor (*.zal)")});

  EXPECT_EQ(FileBytes(ProfileFile() + QStringLiteral(".bak")), before);
  EXPECT_EQ(Get<QComboBox>("cbList")->currentText(), U("Zálohované"));
  EXPECT_TRUE(frMain->Settings().ConfirmSend) << "the settings window read the profile again";
  EXPECT_EQ(List("lvAdresar"), std::vector<ListEntry>{Contact("Zo zálohy", "0911 222 333", "")});
  EXPECT_EQ(ReadAccounts(*LoadProfile("Domov")).front().Name, W("Zálohované"));
}

TEST_F(ExImportTest, ABackupThatIsNoProfileIsRefusedAndTheProfileStaysAsItIs) {
  OpenWith(ListSections({Contact("Jana", "0905 123 456", "")}), {{"Moje", "m", "p", 5}});
  const std::string before = FileBytes(ProfileFile());
  ASSERT_TRUE(WriteFileBytes(File("nahodne.zal"),
                             "\x13\x97\xfe random bytes, not enciphered by this program"));
  ASSERT_TRUE(WriteFileBytes(File("prazdne.zal"), ""));
  WithWindow([&](TfrExport& fr) {
    for (const char* name : {"nahodne.zal", "prazdne.zal"}) {
      Choose(File(name));
      Press(fr, 0, "bImport");
    }
  });
  const auto shown = platform.dialogs().messages();
  ASSERT_EQ(shown.size(), 2u) << "no question about a file that is no backup";
  for (const auto& m : shown) {
    EXPECT_EQ(m.kind, platform::MsgKind::Warning);
    EXPECT_EQ(m.text, W("Zvolený súbor nie je zálohou profilu: je prázdny, poškodený alebo "
                        "zašifrovaný iným kľúčom.\r\nPôvodné nastavenia zostali nezmenené."));
  }
  EXPECT_EQ(FileBytes(ProfileFile()), before);
  EXPECT_FALSE(QFileInfo::exists(ProfileFile() + QStringLiteral(".bak")));
  EXPECT_EQ(List("lvAdresar").size(), 1u);
  EXPECT_EQ(Get<QComboBox>("cbList")->currentText(), U("Moje"));
}

TEST_F(ExImportTest, AProtectedProfilesBackupAsksItsPasswordAndOpensWithIt) {
  const std::string password = W("Heslo zálohy");
  {
    auto doc = LoadProfile("Zaloha");
    doc->WriteBool("Setup", "Security", true);
    doc->WriteString("Setup", "Pass", EncryptPassword(password));
    doc->WriteString("Setup", "Update", "0");
    WriteAccounts(*doc, {{W("Chránené"), "jano", "heslo", 5}});
    ASSERT_TRUE(SaveProfile("Zaloha", *doc));
  }
  const QString backup = data.path() + QStringLiteral("profiles/Zaloha.dat");
  ASSERT_TRUE(QFile::copy(backup, File("chranene.zal")));
  ASSERT_TRUE(QFile::remove(backup));
  ForgetProfileKeys();  // made in another run
  OpenWith({}, {{"Moje", "m", "p", 5}});
  const std::string before = FileBytes(ProfileFile());

  WithWindow([&](TfrExport& fr) {
    Choose(File("chranene.zal"));
    platform.dialogs().inputs.push_back({true, W("zlé heslo")});
    Press(fr, 0, "bImport");
    EXPECT_EQ(FileBytes(ProfileFile()), before);
    Choose(File("chranene.zal"));
    platform.dialogs().inputs.push_back({true, password});
    platform.dialogs().answers.push_back(Answer::Yes);
    Press(fr, 0, "bImport");
  });
  std::vector<std::string> asked;
  for (const DialogCall& c : platform.dialogs().calls)
    if (c.what == "password" || c.what == "message") asked.push_back(Cp1250ToUtf8(c.heading));
  EXPECT_EQ(asked,
            (std::vector<std::string>{"Heslo zálohy", "", "Heslo zálohy", "Potvrdenie", ""}));
  EXPECT_EQ(Messages().front(), "Neplatné heslo!\r\nPôvodné nastavenia zostali nezmenené.");
  EXPECT_EQ(Messages().back(), "Import nastavení prebehol úspešne.");
  EXPECT_EQ(Get<QComboBox>("cbList")->currentText(), U("Chránené"));
  EXPECT_TRUE(frMain->Settings().Security);
}
