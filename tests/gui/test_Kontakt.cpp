// The address book and the contact editor offscreen: the editor is opened from the address
// book's keys, driven by control name by a script in place of its modal loop; message boxes
// are scripted.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "mainwindow/ListEntries.h"
#include "store/MemStreamIniFile.h"
#include "support/MainWindowTest.h"
#include "windows/Kontakt.h"

namespace {

std::string ContactSection(const std::vector<ListEntry>& contacts) {
  TMemStreamIniFile doc;
  WriteListEntries(doc, "Kontakty", contacts);
  return doc.SaveToStream();
}

class Kontakt : public MainWindowTest {
 protected:
  void OpenWith(const std::vector<ListEntry>& contacts,
                const std::map<std::string, std::string>& setup = {{"SaveAllways", "1"}}) {
    Open({}, setup, ContactSection(contacts));
  }

  QTreeWidget* Book() { return Get<QTreeWidget>("lvAdresar"); }
  void Select(std::initializer_list<int> rows) {
    Book()->clearSelection();
    for (int row : rows) Book()->topLevelItem(row)->setSelected(true);
  }
  // A key on the address book, as its menu's shortcuts take it.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    Type(Book(), text, key, mods);
  }

  // What the user does in the editor the next key opens; it runs instead of the modal loop
  // and must close the editor.
  void WhenTheEditorOpens(std::function<void(TfrKontakt&)> script) {
    editorRuns = 0;
    frMain->SetModalRunner([this, script](QDialog& dialog) {
      ++editorRuns;
      auto* editor = qobject_cast<TfrKontakt*>(&dialog);
      EXPECT_NE(editor, nullptr);
      if (!editor) return int(QDialog::Rejected);
      dialog.show();
      script(*editor);
      EXPECT_FALSE(dialog.isVisible()) << "the script left the editor open";
      if (dialog.isVisible()) dialog.reject();
      return dialog.result();
    });
  }

  template <class T>
  static T* In(QDialog& editor, const char* name) {
    T* c = editor.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void Set(QDialog& e, const char* field, const char* text) {
    In<QLineEdit>(e, field)->setText(U(text));
  }
  static void Prefix(QDialog& e, const char* prefix) {
    In<QComboBox>(e, "cbPredvolba")->setCurrentText(U(prefix));
  }
  static void Group(QDialog& e, const char* group) {
    In<QComboBox>(e, "cbSkupina")->setEditText(U(group));
  }
  static void Press(QDialog& e, const char* button) { In<QAbstractButton>(e, button)->click(); }
  static QStringList Groups(QDialog& e) {
    QStringList out;
    auto* combo = In<QComboBox>(e, "cbSkupina");
    for (int i = 0; i < combo->count(); ++i) out.append(combo->itemText(i));
    return out;
  }

  std::vector<ListEntry> Stored() { return ReadListEntries(*LoadProfile("Domov"), "Kontakty"); }

  int editorRuns = 0;
};

TEST_F(Kontakt, AddingComparesNamesExactlyAndNumbersWithoutBlanksOnEitherPage) {
  OpenWith({{"jano", {"0905 123 456", "Rodina"}}, {"Bez cisla", {}}});
  WhenTheEditorOpens([](TfrKontakt& e) {
    EXPECT_EQ(e.windowTitle(), U("Pridať kontakt"));
    EXPECT_EQ(In<QPushButton>(e, "bPridat")->text(), U("Pridať"));
    EXPECT_EQ(In<QStackedWidget>(e, "nCislo")->currentIndex(), 0);
    EXPECT_EQ(In<QComboBox>(e, "cbPredvolba")->currentText(), U("0901"));
    EXPECT_EQ(In<QComboBox>(e, "cbPredvolba")->count(), 18);
    EXPECT_EQ(Groups(e), QStringList{U("Rodina")});
    Set(e, "leMeno", "Jano");
    Prefix(e, "0905");
    Set(e, "eCislo", "123456");
    Press(e, "bPridat");
    ASSERT_TRUE(e.isVisible()) << "a refusal keeps the editor open";
    Press(e, "sbEx");
    EXPECT_EQ(In<QStackedWidget>(e, "nCislo")->currentIndex(), 1);
    Set(e, "eMCislo", "0905123456");
    Press(e, "bPridat");
    Set(e, "eMCislo", "12345");
    Press(e, "bPridat");
    Press(e, "sbEx");
    Set(e, "eCislo", "12345");
    Press(e, "bPridat");
    EXPECT_EQ(In<QLineEdit>(e, "leMeno")->text(), U("Jano")) << "the input stays as it was";
    Prefix(e, "0911");
    Set(e, "eCislo", "111111");
    Press(e, "bPridat");
  });
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(editorRuns, 1);
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{
                "Kontakt s týmto číslom už existuje!", "Kontakt s týmto číslom už existuje!",
                "Nesprávne zadané číslo!", "Musíte zadať meno a číslo(6 čísel)!"}));
  const std::vector<ListEntry> expected = {
      {"jano", {"0905 123 456", "Rodina"}}, {"Bez cisla", {}}, {"Jano", {"0911 111 111", ""}}};
  EXPECT_EQ(ListEntries(Book()), expected);
  EXPECT_EQ(Stored(), expected) << "SaveAllways saves after the editor";
  EXPECT_EQ(Text("lCount"), U("[3]"));

  platform.dialogs().calls.clear();
  WhenTheEditorOpens([](TfrKontakt& e) {
    Set(e, "leMeno", "Jano");
    Press(e, "sbEx");
    Set(e, "eMCislo", "+420111222");
    Press(e, "bPridat");
    Press(e, "bZmazat");  // "Zrušiť"
  });
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Kontakt s týmto menom už existuje!"});
  EXPECT_EQ(ListEntries(Book()), expected);
}

TEST_F(Kontakt, AContactOpensOnThePageOfItsNumberAndAnUnchangedEditKeepsIt) {
  const struct {
    ListEntry contact;
    int page;
    const char* prefix;
    const char* digits;
    const char* foreign;
  } cases[] = {
      {{"Jano", {"0905 123 456", "Rodina"}}, 0, "0905", "123456", ""},
      {{"Fero", {"0901 234 567", ""}}, 0, "0901", "234567", ""},
      {{"Mara", {"+ 421 905 123 456", "Praca"}}, 1, "0901", "", "+421905123456"},
      // A Slovak number of 13 digits does not fit the first page; it stays whole.
      {{"Dlhe", {"0 901 234 567 890", ""}}, 1, "0901", "", "0901234567890"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contact.Caption);
    OpenWith({{"Iny", {"0911 111 111", "Praca"}}, c.contact});
    Select({1});
    WhenTheEditorOpens([&](TfrKontakt& e) {
      EXPECT_EQ(e.windowTitle(), U("Upraviť kontakt"));
      EXPECT_EQ(In<QPushButton>(e, "bPridat")->text(), U("Upraviť"));
      EXPECT_EQ(In<QLineEdit>(e, "leMeno")->text(), FromCp1250(c.contact.Caption));
      EXPECT_EQ(In<QStackedWidget>(e, "nCislo")->currentIndex(), c.page);
      EXPECT_EQ(In<QToolButton>(e, "sbEx")->isChecked(), c.page == 1);
      EXPECT_EQ(In<QComboBox>(e, "cbPredvolba")->currentText(), U(c.prefix));
      EXPECT_EQ(In<QLineEdit>(e, "eCislo")->text(), U(c.digits));
      EXPECT_EQ(In<QLineEdit>(e, "eMCislo")->text(), U(c.foreign));
      EXPECT_EQ(In<QComboBox>(e, "cbSkupina")->currentText(), FromCp1250(c.contact.SubItems[1]));
      Press(e, "bPridat");
    });
    Key(Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ListItemEntry(Book()->topLevelItem(1)), c.contact);
    EXPECT_EQ(Stored()[1], c.contact);
    frMain.reset();
  }
}

TEST_F(Kontakt, ChangingAContactWithoutAGroupGivesItOneAndKeepsItsOtherTexts) {
  OpenWith({{"Jano", {"0905 123 456"}}, {"Fero", {"0911 111 111", "", "navyse"}}});
  for (int row : {0, 1}) {
    Select({row});
    WhenTheEditorOpens([](TfrKontakt& e) {
      Group(e, "Nova");
      Press(e, "bPridat");
    });
    Key(Qt::Key_U, Qt::ControlModifier);
  }
  EXPECT_EQ(ListEntries(Book()),
            (std::vector<ListEntry>{{"Jano", {"0905 123 456", "Nova"}},
                                    {"Fero", {"0911 111 111", "Nova", "navyse"}}}));
}

TEST_F(Kontakt, AddSeveralKeepsTheGroupThePageAndTheModeForTheNextContact) {
  OpenWith({{"Jano", {"0905 123 456", "Rodina"}}, {"Fero", {"0911 111 111", "Praca"}}});
  WhenTheEditorOpens([](TfrKontakt& e) {
    EXPECT_EQ(Groups(e), (QStringList{U("Praca"), U("Rodina")}));
    Set(e, "leMeno", "Prvy");
    Prefix(e, "0944");
    Set(e, "eCislo", "111111");
    Group(e, "Kamaráti");
    Press(e, "bPridat");
    ASSERT_TRUE(e.isVisible());
    EXPECT_TRUE(In<QLineEdit>(e, "leMeno")->text().isEmpty());
    EXPECT_TRUE(In<QLineEdit>(e, "eCislo")->text().isEmpty());
    EXPECT_EQ(In<QComboBox>(e, "cbPredvolba")->currentText(), U("0901"));
    EXPECT_EQ(Groups(e), (QStringList{U("Kamaráti"), U("Praca"), U("Rodina")}));
    EXPECT_EQ(In<QComboBox>(e, "cbSkupina")->currentText(), U("Kamaráti"));

    Set(e, "leMeno", "Druhy");
    Set(e, "eCislo", "222222");
    Press(e, "bPridat");
    Press(e, "sbEx");
    Set(e, "leMeno", "Treti");
    Set(e, "eMCislo", "+420123");
    Press(e, "bPridat");
    ASSERT_TRUE(e.isVisible());
    EXPECT_EQ(In<QStackedWidget>(e, "nCislo")->currentIndex(), 1) << "the page stays";
    EXPECT_TRUE(In<QToolButton>(e, "sbEx")->isChecked());
    EXPECT_TRUE(In<QLineEdit>(e, "eMCislo")->text().isEmpty());
    Press(e, "bZmazat");
  });
  Key(Qt::Key_A, Qt::ShiftModifier, U("A"));
  EXPECT_EQ(editorRuns, 1);
  EXPECT_TRUE(Messages().empty());
  const std::vector<ListEntry> all = ListEntries(Book());
  const std::vector<ListEntry> added(all.begin() + 2, all.end());
  EXPECT_EQ(added, (std::vector<ListEntry>{{"Prvy", {"0944 111 111", W("Kamaráti")}},
                                           {"Druhy", {"0901 222 222", W("Kamaráti")}},
                                           {"Treti", {"+ 420 123", W("Kamaráti")}}}));
  EXPECT_EQ(Stored().size(), 5u);
}

TEST_F(Kontakt, TheEditorsNumberFieldsKeepOnlyTheirCharacters) {
  OpenWith({});
  WhenTheEditorOpens([](TfrKontakt& e) {
    auto* eCislo = In<QLineEdit>(e, "eCislo");
    auto* eMCislo = In<QLineEdit>(e, "eMCislo");
    EXPECT_EQ(eCislo->maxLength(), 6);
    EXPECT_EQ(eMCislo->toolTip(), U("Číslo do zahraničia musí začínať znakom '+'"));
    EXPECT_EQ(In<QToolButton>(e, "sbEx")->toolTip(), U("Číslo SK operátora / Číslo do zahraničia"));
    Type(eCislo, U("a"), Qt::Key_A);
    Type(eCislo, U("+"), Qt::Key_Plus);
    Type(eCislo, U("5"), Qt::Key_5);
    EXPECT_EQ(eCislo->text(), U("5"));
    eCislo->insert(U("1-2"));
    EXPECT_EQ(eCislo->text(), U("512"));
    for (const char* key : {"+", "4", ",", "x", "2"}) Type(eMCislo, U(key), Qt::Key_unknown);
    EXPECT_EQ(eMCislo->text(), U("+42"));
    eMCislo->insert(U(",1 2"));
    EXPECT_EQ(eMCislo->text(), U("+4212")) << "a contact holds one number";
    Press(e, "bZmazat");
  });
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(editorRuns, 1);
  EXPECT_EQ(Book()->topLevelItemCount(), 0);
}

TEST_F(Kontakt, ChangingNeedsASelectionAndTheBookIsSortedAgainAfterwards) {
  OpenWith({{"Zuzana", {"0905 123 456"}}, {"Fero", {"0911 111 111"}}});
  WhenTheEditorOpens([](TfrKontakt& e) { Press(e, "bZmazat"); });
  Book()->clearSelection();
  Key(Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(editorRuns, 0) << "nothing selected: no editor";

  frMain->lvColumnClick(0, 0);  // by name
  WhenTheEditorOpens([](TfrKontakt& e) {
    Set(e, "leMeno", "Adam");
    Press(e, "sbEx");
    Set(e, "eMCislo", "+421905000000");
    Press(e, "bPridat");
  });
  Key(Qt::Key_A, Qt::ControlModifier);
  const std::vector<ListEntry> sorted = {{"Adam", {"+ 421 905 000 000", ""}},
                                         {"Fero", {"0911 111 111"}},
                                         {"Zuzana", {"0905 123 456"}}};
  EXPECT_EQ(ListEntries(Book()), sorted);
  EXPECT_EQ(Stored(), sorted);
}

TEST_F(Kontakt, UsingContactsFillsTheRecipientFields) {
  OpenWith({{"Jano", {"0905 123 456"}},
            {"Mara", {"+ 421 905 000 000"}},
            {"Fero", {"0940 111 111", "Praca"}},
            {"Bez cisla", {}}});
  auto* eCislo = Get<QLineEdit>("eCislo");
  auto* eMCislo = Get<QLineEdit>("eMCislo");
  auto* nCislo = Get<QStackedWidget>("nCislo");
  auto* tbEx = Get<QToolButton>("tbEx");

  Select({1});
  Key(Qt::Key_Return, Qt::NoModifier, U("\r"));
  EXPECT_EQ(eMCislo->text(), U("+421905000000"));
  EXPECT_EQ(nCislo->currentIndex(), 1);
  EXPECT_TRUE(tbEx->isChecked());

  Select({0});
  Key(Qt::Key_Return, Qt::NoModifier, U("\r"));
  EXPECT_EQ(nCislo->currentIndex(), 0);
  EXPECT_FALSE(tbEx->isChecked());
  EXPECT_EQ(Get<QComboBox>("cbPredvolba")->currentText(), U("0905"));
  EXPECT_EQ(eCislo->text(), U("123456"));
  EXPECT_EQ(Text("lAdresat"), U("Jano"));

  const struct {
    const char* before;
    Qt::KeyboardModifiers mods;
    const char* after;
  } cases[] = {
      {"0901111111", Qt::ControlModifier, "0901111111,0905123456,+421905000000,0940111111"},
      {"0901111111,", Qt::ControlModifier, "0901111111,0905123456,+421905000000,0940111111"},
      {"", Qt::ControlModifier, "0905123456,+421905000000,0940111111"},
      {"", Qt::NoModifier, "0905123456,+421905000000,0940111111"},  // Enter on several
  };
  for (const auto& c : cases) {
    eMCislo->setText(U(c.before));
    eCislo->setText(U("123"));
    Select({2, 0, 1});
    Key(Qt::Key_Return, c.mods, U("\r"));
    EXPECT_EQ(eMCislo->text(), U(c.after)) << c.before;
    EXPECT_EQ(eMCislo->cursorPosition(), eMCislo->text().size());
    EXPECT_TRUE(eCislo->text().isEmpty());
    EXPECT_EQ(nCislo->currentIndex(), 1);
    EXPECT_TRUE(tbEx->isChecked());
  }
  Book()->clearSelection();
  eMCislo->setText(U("0901111111"));
  Key(Qt::Key_Return, Qt::ControlModifier, U("\r"));
  EXPECT_EQ(eMCislo->text(), U("0901111111")) << "nothing selected: nothing happens";

  // A double click on a contact uses it too.
  QWidget* rows = Book()->viewport();
  const QPoint at = Book()->visualItemRect(Book()->topLevelItem(1)).center();
  ::Click(rows, at);
  QMouseEvent twice(QEvent::MouseButtonDblClick, at, rows->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(rows, &twice);
  EXPECT_EQ(eMCislo->text(), U("+421905000000"));
  EXPECT_EQ(Book()->topLevelItem(1)->textAlignment(1), int(Qt::AlignRight | Qt::AlignVCenter));
}

TEST_F(Kontakt, DeletingContactsAsksAndTheCounterFollows) {
  OpenWith({{"A", {"0905 123 456"}}, {"B", {"0905 123 457"}}, {"C", {}}});
  Select({0, 2});
  platform.dialogs().answers = {platform::Answer::Yes};
  frMain->miaZmazatClick();
  EXPECT_EQ(ListEntries(Book()), (std::vector<ListEntry>{{"B", {"0905 123 457"}}}));
  EXPECT_EQ(Text("lCount"), U("[1]"));
  platform.dialogs().answers = {platform::Answer::Yes};
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Book()->topLevelItemCount(), 0);
  EXPECT_EQ(Text("lCount"), U("[0]"));
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Naozaj chcete odstrániť označené kontakty ?",
                                                  "Naozaj chcete odstrániť všetky kontakty ?"}));
}

}  // namespace
