#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include "core/CodePage.h"
#include "core/Funkcie.h"
#include "gateways/Registry.h"
#include "store/Ciphers.h"
#include "store/Profile.h"
#include "support/GuiSupport.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"
#include "windows/LayoutScale.h"
#include "windows/MainHost.h"
#include "windows/SMSAccountDetail.h"
#include "windows/SMSAccounts.h"
#include "windows/SortArrow.h"
#include "windows/WinColors.h"

namespace {

// The main window as the accounts manager sees it: a real account combo, calls recorded.
class FakeHost : public IMainHost {
 public:
  std::string profile = "Test";
  QComboBox cbList;
  std::vector<bool> accountsChanged;
  const std::string& ProfileName() const override { return profile; }
  void SetAccounts(const std::vector<TPKonto>& accounts, const std::string& selected) override {
    FillAccountCombo(cbList, accounts, selected);
    accountsChanged.push_back(!accounts.empty());
  }
  std::string SelectedAccountName() const override { return ToCp1250(cbList.currentText()); }
  void ApplySettings(const TSetupValues&) override {}
  void StartUpdateCheck() override {}
};

void PressKey(QWidget* widget, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
}

class KontaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frKonta = std::make_unique<TfrKonta>(host);
    frKonta->Init();
  }

  template <class T>
  T* Child(const char* name) {
    T* child = frKonta->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QTreeWidget* List() { return Child<QTreeWidget>("lvKonta"); }
  QComboBox* Types() { return Child<QComboBox>("cbTyp"); }

  void Type(const char* name, const char* login, const char* password, int typeId) {
    Child<QLineEdit>("leVMeno")->setText(QString::fromUtf8(name));
    Child<QLineEdit>("lePMeno")->setText(QString::fromUtf8(login));
    Child<QLineEdit>("lePHeslo")->setText(QString::fromUtf8(password));
    Types()->setCurrentIndex(Types()->findData(typeId));
  }
  void Add(const char* name, const char* login = "login", const char* password = "heslo",
           int typeId = 0) {
    Type(name, login, password, typeId);
    Child<QPushButton>("bPridat")->click();
  }
  void SelectRow(int index) { List()->setCurrentItem(List()->topLevelItem(index)); }

  std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    for (int i = 0; i < List()->topLevelItemCount(); ++i)
      names.push_back(List()->topLevelItem(i)->text(0).toStdString());
    return names;
  }
  std::vector<std::string> StoredNames() {
    auto doc = LoadProfile(host.profile);
    std::vector<std::string> names;
    const int count = doc->ReadInteger("Konta", "Pocet", 0);
    for (int i = 0; i < count; ++i)
      names.push_back(Cp1250ToUtf8(doc->ReadString("Konta", "ItemN" + std::to_string(i), "")));
    return names;
  }
  std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const DialogCall& c : platform.dialogs().messages()) texts.push_back(Cp1250ToUtf8(c.text));
    return texts;
  }
  // Writes a "Konta" section straight into the profile file.
  void StoreProfile(const std::function<void(TMemStreamIniFile&)>& fill) {
    auto doc = LoadProfile(host.profile);
    fill(*doc);
    ASSERT_TRUE(SaveProfile(host.profile, *doc));
  }

  ScopedDataDir data;
  ScopedScriptedPlatform platform;
  FakeHost host;
  std::unique_ptr<TfrKonta> frKonta;
};

TEST_F(KontaTest, WindowListsTheRegistryTypesAndTheThreeColumns) {
  EXPECT_EQ(frKonta->windowTitle(), QStringLiteral("Prihlasovacie kontá"));
  const TEngineList& registry = EngineRegistry();
  ASSERT_EQ(Types()->count(), static_cast<int>(registry.size()));
  for (int i = 0; i < Types()->count(); ++i) {
    EXPECT_EQ(Types()->itemText(i), FromCp1250(registry[static_cast<size_t>(i)]->GetName()));
    EXPECT_EQ(Types()->itemData(i).toInt(), registry[static_cast<size_t>(i)]->GetTypeID());
  }
  EXPECT_EQ(Types()->itemText(4), QStringLiteral("SMS-Brána.sk"));
  EXPECT_FALSE(Types()->isEditable());
  EXPECT_EQ(Types()->toolTip(), QStringLiteral("Nezabudnite zvoliť správny typ konta"));

  const QTreeWidgetItem* header = List()->headerItem();
  ASSERT_EQ(List()->columnCount(), 3);
  const QString captions[] = {QStringLiteral("Názov konta"), QStringLiteral("Prihlasovacie meno"),
                              QStringLiteral("Typ")};
  const int widths[] = {140, 140, 190};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(header->text(c), captions[c]);
    EXPECT_EQ(List()->columnWidth(c), Scaled(widths[c])) << "the design width at this font";
  }
  EXPECT_EQ(List()->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(Child<QLineEdit>("lePHeslo")->echoMode(), QLineEdit::Password);
  for (const auto& [name, text] : {std::pair{"bPridat", "Pridať"},
                                   {"bZmenit", "Zmeniť"},
                                   {"bZmazat", "Zmazať"},
                                   {"bOK", "OK"}})
    EXPECT_EQ(Child<QPushButton>(name)->text(), QString::fromUtf8(text));
}

TEST_F(KontaTest, AddingStoresTheAccountAndFillsTheMainCombo) {
  Add("Môj Telekom", "0902123456", "tajné", 2);
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  const QTreeWidgetItem* row = List()->topLevelItem(0);
  EXPECT_EQ(row->text(0), QStringLiteral("Môj Telekom"));
  EXPECT_EQ(row->text(1), QStringLiteral("0902123456"));
  EXPECT_EQ(row->text(2), QStringLiteral("Telekom"));
  for (int c = 0; c < 3; ++c) EXPECT_NE(row->text(c), QStringLiteral("tajné"));

  EXPECT_TRUE(Child<QLineEdit>("leVMeno")->text().isEmpty());
  EXPECT_TRUE(Child<QLineEdit>("lePMeno")->text().isEmpty());
  EXPECT_TRUE(Child<QLineEdit>("lePHeslo")->text().isEmpty());
  EXPECT_EQ(Types()->currentIndex(), 0);

  ASSERT_EQ(host.cbList.count(), 1);
  EXPECT_EQ(host.cbList.itemText(0), QStringLiteral("Môj Telekom"));
  const TPKonto record = host.cbList.itemData(0).value<TPKonto>();
  EXPECT_EQ(record.Login, "0902123456");
  EXPECT_EQ(record.Password, W("tajné"));
  EXPECT_EQ(record.TypeID, 2);
  ASSERT_FALSE(host.accountsChanged.empty());
  EXPECT_TRUE(host.accountsChanged.back());

  auto doc = LoadProfile(host.profile);
  EXPECT_EQ(doc->ReadInteger("Konta", "Pocet", 0), 1);
  EXPECT_EQ(doc->ReadString("Konta", "ItemN0", ""), W("Môj Telekom"));
  EXPECT_EQ(doc->ReadString("Konta", "Item0", ""), "0902123456");
  EXPECT_EQ(doc->ReadInteger("Konta", "ItemT0", -1), 2);
  const std::string stored = doc->ReadString("Konta", "ItemP0", "");
  EXPECT_NE(stored, W("tajné"));
  EXPECT_EQ(stored, EncryptPassword(W("tajné")));
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(KontaTest, NamesAreUniqueWithExactLetterCase) {
  Add("Jano");
  Add("Jano", "iny");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Konto s takýmto názvom už existuje!"});
  EXPECT_EQ(platform.dialogs().messages()[0].kind, platform::MsgKind::Plain);
  EXPECT_EQ(RowNames(), std::vector<std::string>{"Jano"});
  EXPECT_EQ(Child<QLineEdit>("lePMeno")->text(), QStringLiteral("iny")) << "edits kept";

  Add("jano", "iny");
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"Jano", "jano"}));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Jano", "jano"}));
  EXPECT_EQ(MessageTexts().size(), 1u);
}

TEST_F(KontaTest, EmptyFieldsAreRefusedWithTheirMessageAndFocus) {
  struct Case {
    const char *name, *login, *password, *message, *focus;
  };
  const Case cases[] = {
      {"", "l", "p", "Musíte zadať názov konta!", "leVMeno"},
      {"", "", "", "Musíte zadať názov konta!", "leVMeno"},
      {"N", "", "p", "Musíte zadať prihlasovacie meno!", "lePMeno"},
      {"N", "l", "", "Musíte zadať prihlasovacie heslo!", "lePHeslo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    platform.dialogs().calls.clear();
    Add(c.name, c.login, c.password);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(frKonta->focusWidget(), Child<QWidget>(c.focus));
    EXPECT_EQ(List()->topLevelItemCount(), 0);
  }
  // The name and login are stored as the profile reads them back: without blanks at their
  // ends. The password is taken as typed.
  platform.dialogs().calls.clear();
  Add(" ", "l", "p");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Musíte zadať názov konta!"});
  platform.dialogs().calls.clear();
  Add("Zuza\nPocet=0", "l", "p");
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{"Názov konta nesmie obsahovať zlom riadka ani znak NUL!"});
  EXPECT_EQ(frKonta->focusWidget(), Child<QWidget>("leVMeno"));
  platform.dialogs().calls.clear();
  Add("  Zuza ", " zuza ", " ");
  EXPECT_TRUE(MessageTexts().empty());
  EXPECT_EQ(RowNames(), std::vector<std::string>{"Zuza"});
  const std::vector<TPKonto> stored = ReadAccounts(*LoadProfile(host.profile));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].Login, "zuza");
  EXPECT_EQ(stored[0].Password, " ");
}

TEST_F(KontaTest, ChangingKeepsItsOwnNameButNotAnothersOne) {
  Add("A", "a", "1", 0);
  Add("B", "b", "2", 0);
  SelectRow(0);
  EXPECT_EQ(Child<QLineEdit>("leVMeno")->text(), QStringLiteral("A"));
  EXPECT_EQ(Child<QLineEdit>("lePHeslo")->text(), QStringLiteral("1"));
  Child<QLineEdit>("lePMeno")->setText(QStringLiteral("a-new"));
  Types()->setCurrentIndex(Types()->findData(5));
  Child<QPushButton>("bZmenit")->click();
  EXPECT_TRUE(MessageTexts().empty());
  EXPECT_EQ(List()->topLevelItem(0)->text(1), QStringLiteral("a-new"));
  EXPECT_EQ(List()->topLevelItem(0)->text(2), QStringLiteral("GoSMS.sk"));
  auto doc = LoadProfile(host.profile);
  EXPECT_EQ(doc->ReadString("Konta", "Item0", ""), "a-new");
  EXPECT_EQ(doc->ReadInteger("Konta", "ItemT0", -1), 5);

  SelectRow(0);
  Child<QLineEdit>("leVMeno")->setText(QStringLiteral("B"));
  Child<QPushButton>("bZmenit")->click();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Konto s takýmto názvom už existuje!"});
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"A", "B"}));

  SelectRow(1);
  Child<QLineEdit>("leVMeno")->setText(QStringLiteral("b"));
  Child<QPushButton>("bZmenit")->click();
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"A", "b"}));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"A", "b"}));
}

TEST_F(KontaTest, ChangingOrDeletingWithoutASelectedRowDoesNothing) {
  Add("A");
  List()->clearSelection();
  Type("X", "x", "x", 2);
  const size_t calls = host.accountsChanged.size();
  Child<QPushButton>("bZmenit")->click();
  Child<QPushButton>("bZmazat")->click();
  EXPECT_EQ(RowNames(), std::vector<std::string>{"A"});
  EXPECT_EQ(host.accountsChanged.size(), calls);
  EXPECT_EQ(Child<QLineEdit>("leVMeno")->text(), QStringLiteral("X"));
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(KontaTest, DeletingTheSelectedAccountSelectsTheFirstAndTheLastDisablesSending) {
  Add("A");
  Add("B");
  Add("C");
  host.cbList.setCurrentIndex(1);  // "B" chosen in the main window
  SelectRow(1);
  Child<QPushButton>("bZmazat")->click();
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(host.cbList.currentText(), QStringLiteral("A"));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"A", "C"}));
  EXPECT_TRUE(Child<QLineEdit>("leVMeno")->text().isEmpty());
  EXPECT_TRUE(MessageTexts().empty()) << "deleting asks nothing";

  host.cbList.setCurrentIndex(1);  // "C"
  SelectRow(0);
  PressKey(List(), Qt::Key_Delete);
  EXPECT_EQ(RowNames(), std::vector<std::string>{"C"});
  EXPECT_EQ(host.cbList.currentText(), QStringLiteral("C")) << "the chosen account stays chosen";
  EXPECT_TRUE(host.accountsChanged.back());

  SelectRow(0);
  Child<QPushButton>("bZmazat")->click();
  EXPECT_EQ(host.cbList.count(), 0);
  EXPECT_FALSE(host.accountsChanged.back());
  EXPECT_TRUE(StoredNames().empty());
}

// After a delete nothing is selected, so a second Delete or "Zmazať" deletes nothing until
// the user picks a row.
TEST_F(KontaTest, ASecondDeleteWithoutANewSelectionDeletesNothing) {
  Add("A");
  Add("B");
  Add("C");
  SelectRow(1);
  PressKey(List(), Qt::Key_Delete);
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"A", "C"}));
  EXPECT_TRUE(List()->selectedItems().isEmpty());
  EXPECT_TRUE(Child<QLineEdit>("leVMeno")->text().isEmpty());
  PressKey(List(), Qt::Key_Delete);
  Child<QPushButton>("bZmazat")->click();
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"A", "C"}));
}

TEST_F(KontaTest, TheMainComboKeepsItsChoiceWithoutRegardToLetterCase) {
  Add("Alfa");
  Add("Beta");
  host.cbList.setCurrentIndex(1);
  SelectRow(1);
  Child<QLineEdit>("leVMeno")->setText(QStringLiteral("BETA"));
  Child<QPushButton>("bZmenit")->click();
  EXPECT_EQ(host.cbList.currentText(), QStringLiteral("BETA"));
}

TEST_F(KontaTest, LoadingFillsDefaultsDropsUnknownTypesAndPreselectsTheStoredAccount) {
  StoreProfile([](TMemStreamIniFile& doc) {
    doc.WriteString("Setup", "Konto", "druhe");
    doc.WriteInteger("Konta", "Pocet", 3);
    doc.WriteString("Konta", "Item0", "0905000111");
    doc.WriteString("Konta", "ItemP0", EncryptPassword("p0"));
    doc.WriteString("Konta", "Item1", "stare");
    doc.WriteInteger("Konta", "ItemT1", 3);
    doc.WriteString("Konta", "Item2", "login2");
    doc.WriteString("Konta", "ItemN2", "Druhe");
    doc.WriteInteger("Konta", "ItemT2", 7);
  });
  host.accountsChanged.clear();
  frKonta->Init();

  EXPECT_EQ(RowNames(), (std::vector<std::string>{"0905000111", "Druhe"}));
  EXPECT_EQ(List()->topLevelItem(0)->text(2), QStringLiteral("Orangeportal"));
  EXPECT_EQ(List()->topLevelItem(1)->text(2), QStringLiteral("O2 SK"));
  EXPECT_TRUE(List()->topLevelItem(0)->isSelected());
  EXPECT_EQ(Child<QLineEdit>("leVMeno")->text(), QStringLiteral("0905000111"));
  EXPECT_EQ(Child<QLineEdit>("lePHeslo")->text(), QStringLiteral("p0"));
  ASSERT_EQ(host.cbList.count(), 2);
  EXPECT_EQ(host.cbList.currentText(), QStringLiteral("Druhe"));
  EXPECT_EQ(host.accountsChanged, std::vector<bool>{true});

  // Closing without a change writes nothing; the next save that stores a change drops the
  // account of the unknown type.
  frKonta->SaveList();
  EXPECT_EQ(LoadProfile(host.profile)->ReadInteger("Konta", "Pocet", 0), 3);
  Add("Tretie");
  auto doc = LoadProfile(host.profile);
  EXPECT_EQ(doc->ReadInteger("Konta", "Pocet", 0), 3);
  EXPECT_EQ(doc->ReadString("Konta", "Item1", ""), "login2");
  EXPECT_EQ(doc->ReadInteger("Konta", "ItemT1", -1), 7);
  EXPECT_EQ(doc->ReadString("Konta", "ItemN2", ""), "Tretie");
  EXPECT_EQ(doc->ReadString("Konta", "Item3", "gone"), "gone") << "the unknown type is gone";
  EXPECT_EQ(doc->ReadString("Konta", "ItemN0", ""), "0905000111");
}

TEST_F(KontaTest, LoadingWithoutAStoredChoiceSelectsTheFirstAndAnEmptyProfileNothing) {
  StoreProfile([](TMemStreamIniFile& doc) {
    doc.WriteString("Setup", "Konto", "nikto");
    doc.WriteInteger("Konta", "Pocet", 2);
    doc.WriteString("Konta", "Item0", "a");
    doc.WriteString("Konta", "Item1", "b");
  });
  frKonta->Init();
  EXPECT_EQ(host.cbList.currentIndex(), 0);

  host.profile = "Empty";
  frKonta->Init();
  EXPECT_EQ(List()->topLevelItemCount(), 0);
  EXPECT_EQ(host.cbList.count(), 0);
  EXPECT_FALSE(host.accountsChanged.back());
}

TEST_F(KontaTest, HeaderClicksSortWithArrowsByTheLocaleWithLetterCase) {
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
  frKonta = std::make_unique<TfrKonta>(host);  // the collator takes the locale at creation
  frKonta->Init();
  Add("Dano", "3", "p", 5);
  Add("Čaba", "1", "p", 2);
  Add("Anna", "4", "p", 0);
  Add("anna", "2", "p", 8);
  Add("Cyril", "5", "p", 7);
  frKonta->show();

  QHeaderView* header = List()->header();
  const auto clickHeader = [&](int column) {
    Click(header->viewport(), QPoint(header->sectionViewportPosition(column) + 5, 5));
  };
  clickHeader(0);
  EXPECT_EQ(frKonta->SortColumn(), 0);
  EXPECT_TRUE(frKonta->SortAscending());
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"anna", "Anna", "Cyril", "Čaba", "Dano"}));
  EXPECT_EQ(SortArrowOf(List(), 0), saAscending);
  EXPECT_EQ(SortArrowOf(List(), 1), saNone);

  clickHeader(0);
  EXPECT_FALSE(frKonta->SortAscending());
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"Dano", "Čaba", "Cyril", "Anna", "anna"}));
  EXPECT_EQ(SortArrowOf(List(), 0), saDescending);

  clickHeader(2);  // type names
  EXPECT_EQ(frKonta->SortColumn(), 2);
  EXPECT_TRUE(frKonta->SortAscending());
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"anna", "Dano", "Cyril", "Anna", "Čaba"}));
  EXPECT_EQ(SortArrowOf(List(), 0), saNone);
  EXPECT_EQ(SortArrowOf(List(), 2), saAscending);

  frKonta->lvKontaColumnClick(1);  // logins
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"Čaba", "anna", "Dano", "Anna", "Cyril"}));
  QLocale::setDefault(previous);
}

TEST_F(KontaTest, RowsArePaintedInTheirTypeColourDarkerInTheSortedColumn) {
  Add("T", "t", "p", 2);
  Add("G", "g", "p", 5);
  const auto shade = [](int typeId, bool sorted) {
    const TColor back = FindEngine(typeId)->GetBackColor();
    return WinColor(sorted ? DarkenColor(back, 3) : LightenColor(back, 10));
  };
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(List()->topLevelItem(0)->background(c).color(), shade(2, false)) << c;
    EXPECT_EQ(List()->topLevelItem(1)->background(c).color(), shade(5, false)) << c;
  }
  frKonta->lvKontaColumnClick(1);  // g before t
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"G", "T"}));
  EXPECT_EQ(List()->topLevelItem(0)->background(1).color(), shade(5, true));
  EXPECT_EQ(List()->topLevelItem(0)->background(0).color(), shade(5, false));
  EXPECT_EQ(List()->topLevelItem(1)->background(1).color(), shade(2, true));
  EXPECT_EQ(List()->topLevelItem(1)->background(2).color(), shade(2, false));
  EXPECT_NE(shade(2, true), shade(2, false));
}

// A drag carries which rows move, never an account's record with its password (the record
// cannot even be written into a drag: Qt warned "unable to save type 'TPKonto'").
TEST_F(KontaTest, ADragCarriesTheRowsNotThePassword) {
  Add("A", "login", "tajneHeslo7");
  Add("B", "login", "ineHeslo9");
  const QModelIndexList rows = {List()->model()->index(1, 0), List()->model()->index(0, 0)};
  std::unique_ptr<QMimeData> drag(List()->model()->mimeData(rows));
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->formats(), QStringList{QStringLiteral("application/x-poslik-rows")});
  EXPECT_EQ(drag->data(QStringLiteral("application/x-poslik-rows")), QByteArray("0 1"));
  for (const QString& format : drag->formats())
    for (const char* password : {"tajneHeslo7", "ineHeslo9"})
      EXPECT_FALSE(drag->data(format).contains(password)) << format.toStdString();
}

TEST_F(KontaTest, DroppingMovesTheDraggedRowAfterOrBeforeTheTarget) {
  struct Case {
    int dragged;
    int target;  // -1: below the last row
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {0, 2, {"B", "C", "A"}}, {2, 0, {"C", "A", "B"}},  {0, 1, {"B", "A", "C"}},
      {1, 0, {"B", "A", "C"}}, {0, -1, {"B", "C", "A"}}, {1, 1, {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dragged << " onto " << c.target);
    host.profile = "Drop" + std::to_string(&c - cases);
    frKonta->Init();
    Add("A");
    Add("B");
    Add("C");
    frKonta->lvKontaColumnClick(0);
    SelectRow(c.dragged);
    QTreeWidgetItem* moved = List()->topLevelItem(c.dragged);
    frKonta->lvKontaDragDrop(c.target < 0 ? nullptr : List()->topLevelItem(c.target));
    EXPECT_EQ(RowNames(), c.order);
    EXPECT_EQ(List()->selectedItems(), QList<QTreeWidgetItem*>{moved});
    EXPECT_EQ(frKonta->SortColumn(), -1);
    for (int col = 0; col < 3; ++col) EXPECT_EQ(SortArrowOf(List(), col), saNone);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"A", "B", "C"}))
        << "a drop alone stores nothing";
  }
}

TEST_F(KontaTest, OnlyTheListItselfMayDropOnTheList) {
  EXPECT_TRUE(frKonta->lvKontaDragOver(List()));
  EXPECT_FALSE(frKonta->lvKontaDragOver(nullptr));
  EXPECT_FALSE(frKonta->lvKontaDragOver(Types()));

  Add("A");
  Add("B");
  frKonta->show();
  SelectRow(0);
  // A drop that comes from outside the program (no source) changes nothing.
  QMimeData mime;
  mime.setText(QStringLiteral("B"));
  const QPointF at = List()->visualItemRect(List()->topLevelItem(1)).center();
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(List()->viewport(), &drop);
  EXPECT_FALSE(drop.isAccepted());
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(List()->topLevelItemCount(), 2);
}

TEST_F(KontaTest, EveryWayOfClosingStoresTheOrder) {
  const std::vector<std::pair<const char*, std::function<void(TfrKonta&)>>> ways = {
      {"system close button", [](TfrKonta& w) { w.close(); }},
      {"OK", [](TfrKonta& w) { w.findChild<QPushButton*>(QStringLiteral("bOK"))->click(); }},
      {"Escape", [](TfrKonta& w) { PressKey(&w, Qt::Key_Escape); }},
  };
  for (const auto& [way, close] : ways) {
    SCOPED_TRACE(way);
    host.profile = way;
    frKonta->Init();
    Add("A");
    Add("B");
    Add("C");
    SelectRow(2);
    frKonta->lvKontaDragDrop(List()->topLevelItem(0));
    ASSERT_EQ(StoredNames(), (std::vector<std::string>{"A", "B", "C"}));
    frKonta->show();
    close(*frKonta);
    EXPECT_FALSE(frKonta->isVisible());
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(host.cbList.itemText(0), QStringLiteral("C"));
  }
}

TEST_F(KontaTest, TheDetailFrameDescribesTheChosenTypeAndOpensItsSite) {
  const auto telekom = FindEngine(2);
  Types()->setCurrentIndex(Types()->findData(2));
  EXPECT_EQ(Child<QLabel>("lTitle")->text(), FromCp1250(telekom->GetName()));
  EXPECT_EQ(Child<QLabel>("lDescription")->text(), FromCp1250(telekom->GetDescription()));
  EXPECT_EQ(Child<QLabel>("lInfo")->text(), FromCp1250(telekom->GetInfo()));
  EXPECT_TRUE(Child<QLabel>("lInfo")->wordWrap());
  QLabel* url = Child<QLabel>("lUrl");
  EXPECT_EQ(url->text(), FromCp1250(telekom->GetWebSite()));
  const QColor accent = WinColor(telekom->GetColor());
  EXPECT_EQ(Child<QLabel>("lTitle")->palette().color(QPalette::WindowText), accent);
  EXPECT_EQ(url->palette().color(QPalette::WindowText), accent);
  EXPECT_EQ(Child<QWidget>("fDetail")->palette().color(QPalette::Window), accent);
  EXPECT_EQ(Child<QWidget>("pBack")->palette().color(QPalette::Window),
            WinColor(telekom->GetBackColor()));
  EXPECT_EQ(url->cursor().shape(), Qt::PointingHandCursor);

  frKonta->show();
  Click(url);
  EXPECT_EQ(platform.dialogs().openedUrls,
            std::vector<std::string>{"http://" + telekom->GetWebSite() + "/"});

  Add("X", "x", "x", 7);  // adding goes back to the first type
  EXPECT_EQ(Child<QLabel>("lTitle")->text(), FromCp1250(EngineRegistry()[0]->GetName()));
  SelectRow(0);  // selecting a row shows its type
  EXPECT_EQ(Types()->currentData().toInt(), 7);
  EXPECT_EQ(Child<QLabel>("lTitle")->text(), QStringLiteral("O2 SK"));
}

TEST_F(KontaTest, WindowColoursAreReadAsBlueGreenRed) {
  EXPECT_EQ(WinColor(8388608), QColor(0, 0, 128)) << "800000 is navy";
  EXPECT_EQ(WinColor(26367), QColor(0xFF, 0x66, 0x00));
}

TEST_F(KontaTest, TheDetailsButtonHidesAndShowsTheFrame) {
  frKonta->show();
  QPushButton* button = Child<QPushButton>("bPodrobnosti");
  QWidget* frame = Child<QWidget>("fDetail");
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(button->text(), QStringLiteral("Skryť podrobnosti"));
  const int tall = frKonta->height();
  button->click();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(button->text(), QStringLiteral("Zobraziť podrobnosti"));
  EXPECT_LT(frKonta->height(), tall) << "the window sizes itself to its content";
  button->click();
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(button->text(), QStringLiteral("Skryť podrobnosti"));
}

TEST(SortArrow, ShowsOneArrowAndKeepsCaptionAlignmentAndIcon) {
  QTreeWidget list;
  list.setColumnCount(2);
  QTreeWidgetItem* header = list.headerItem();
  header->setText(1, QStringLiteral("Počet"));
  header->setTextAlignment(1, Qt::AlignRight);
  QPixmap pixel(8, 8);
  pixel.fill(Qt::red);
  header->setIcon(1, QIcon(pixel));

  SetSortArrow(&list, 1, saDescending);
  EXPECT_EQ(SortArrowOf(&list, 1), saDescending);
  EXPECT_EQ(SortArrowOf(&list, 0), saNone);
  SetSortArrow(&list, 1, saAscending);
  EXPECT_EQ(SortArrowOf(&list, 1), saAscending);
  SetSortArrow(&list, 0, 7);  // no arrow on column 0 leaves column 1's
  EXPECT_EQ(SortArrowOf(&list, 1), saAscending);
  SetSortArrow(&list, 1, 0);
  EXPECT_EQ(SortArrowOf(&list, 1), saNone);
  EXPECT_EQ(header->text(1), QStringLiteral("Počet"));
  EXPECT_EQ(header->textAlignment(1), Qt::AlignRight);
  EXPECT_FALSE(header->icon(1).isNull());
}

}  // namespace
