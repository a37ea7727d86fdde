// The main window's three lists offscreen, driven by control name: loading and saving, the
// counter, sorting by the header, dragging, the menus with their keys, deleting, the previews
// and saving and using templates and history entries. Message boxes are scripted.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QTreeWidget>

#include "fakes/FakeGoSMS.h"
#include "mainwindow/ListEntries.h"
#include "store/MemStreamIniFile.h"
#include "support/MainWindowTest.h"
#include "windows/SortArrow.h"
#include "windows/WinColors.h"

using platform::Answer;

namespace {

// The lists' sections as the profile holds them.
std::string Sections(const std::vector<ListEntry>& contacts, const std::vector<ListEntry>& history,
                     const std::vector<ListEntry>& templates) {
  TMemStreamIniFile doc;
  WriteListEntries(doc, "Kontakty", contacts);
  WriteListEntries(doc, "History", history);
  WriteListEntries(doc, "Sablony", templates);
  return doc.SaveToStream();
}

ListEntry Sent(const char* when, const char* numbers, const char* account, const char* text) {
  return {W(when), {W(numbers), W(account), W(text)}};
}

class Lists : public MainWindowTest {
 protected:
  TListView* List(const char* name) { return Get<TListView>(name); }

  // The texts of a column, top to bottom.
  static std::vector<std::string> Column(const QTreeWidget* list, int column) {
    std::vector<std::string> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      out.push_back(list->topLevelItem(i)->text(column).toStdString());
    return out;
  }
  static void Select(QTreeWidget* list, std::initializer_list<int> rows) {
    list->clearSelection();
    for (int row : rows) list->topLevelItem(row)->setSelected(true);
  }
  // Shows a list's page as its header label does.
  void ShowList(const TListView* list) {
    const char* labels[] = {"lAdresar", "lHistoria", "lSablony"};
    ::Click(Get<QWidget>(labels[static_cast<int>(list->Kind())]));
    QCoreApplication::processEvents();
  }
  // A click on a column's header of the shown list, as the mouse gives it.
  void ClickHeader(TListView* list, int column) {
    ShowList(list);
    QHeaderView* header = list->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    ::Click(header->viewport(), at);
  }
  static std::vector<int> Arrows(const QTreeWidget* list) {
    std::vector<int> out;
    for (int column = 0; column < list->columnCount(); ++column)
      out.push_back(SortArrowOf(list, column));
    return out;
  }
  std::vector<ListEntry> Stored(const char* section) {
    return ReadListEntries(*LoadProfile("Domov"), section);
  }
  QAction* Item(const char* name) { return Get<QAction>(name); }
};

const std::vector<ListEntry> kHistory = {
    Sent("10.12.2009 08:00:00", "0905 111 111", "Telekom", "prvá"),
    Sent("02.01.2010 07:00:00", "0901 222 222", "GoSMS", "druhá"),
    Sent("bez času", "0940 333 333", "Orange", "tretia"),
    Sent("01.01.2010 23:59:59", "+ 421 904 444 444", "Bratia", "štvrtá"),
};

// ---- Stored form and counter ----------------------------------------------------------------

TEST_F(Lists, ACountOfZeroOrAMissingSectionGivesAnEmptyList) {
  Open({}, {}, "[History]\r\nCount=0\r\nItems0_Text=zvysok\r\nItems0_Count=0\r\n");
  for (const char* name : {"lvAdresar", "lvHistory", "lvSablony"})
    EXPECT_EQ(List(name)->topLevelItemCount(), 0) << name;
  for (const char* label : {"lHistoria", "lSablony", "lAdresar"}) {
    ::Click(Get<QWidget>(label));
    EXPECT_EQ(Text("lCount"), U("[0]")) << label;
  }
}

TEST_F(Lists, SavingATemplateRefusesAnEmptyTextAndTheSameTemplateTwice) {
  Open({}, {{"SaveAllways", "1"}}, Sections({}, kHistory, {}));
  frMain->bSablonaClick();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Je potrebné zadať minimálne text správy!"});
  EXPECT_EQ(List("lvSablony")->topLevelItemCount(), 0);

  Memo()->setPlainText(U("Ahoj\nJano"));
  SingleNumber(4, "123456");
  Click("bSablona");
  EXPECT_EQ(Get<QStackedWidget>("Notebook2")->currentIndex(), 2) << "the templates are shown";
  EXPECT_EQ(Text("lCount"), U("[1]"));
  const std::string stored = LoadProfile("Domov")->SaveToStream();
  EXPECT_NE(stored.find("[Sablony]\r\nCount=1\r\nItems0_Text=0905 123 456\r\nItems0_Count=1\r\n"
                        "Items0_Dlha=0\r\nItems0_Sub0_Text=Ahoj|||Jano\r\n"),
            std::string::npos)
      << stored;

  platform.dialogs().calls.clear();
  Click("bSablona");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Takáto šablóna už existuje!"});
  EXPECT_EQ(List("lvSablony")->topLevelItemCount(), 1);

  BulkNumbers("0901111111,+421902222222");
  Memo()->setPlainText(U("Ahoj\nJano"));
  Click("bSablona");
  Click("tbEx");  // back to one recipient, with no number
  Memo()->setPlainText(U("Ahoj\nJano"));
  Click("bSablona");
  EXPECT_EQ(Column(List("lvSablony"), 0),
            (std::vector<std::string>{"", "0901 111 111,+ 421 902 222 222", "0905 123 456"}));
  EXPECT_EQ(Text("lCount"), U("[3]"));
  EXPECT_EQ(Stored("Sablony"), ListEntries(List("lvSablony")));

  // The stored template comes back with its line break.
  frMain->MainAppStart();
  Select(List("lvSablony"), {2});
  Type(List("lvSablony"), U("\r"), Qt::Key_Return);
  EXPECT_EQ(Memo()->toPlainText(), U("Ahoj\nJano"));
}

TEST_F(Lists, ANewTemplateIsSortedIntoSortedTemplates) {
  Open({}, {}, Sections({}, {}, {{"0901 111 111", {"b"}}, {"0903 333 333", {"d"}}}));
  ClickHeader(List("lvSablony"), 1);
  Memo()->setPlainText(U("c"));
  Click("bSablona");
  EXPECT_EQ(Column(List("lvSablony"), 1), (std::vector<std::string>{"b", "c", "d"}));
  EXPECT_TRUE(Stored("Sablony").size() == 2) << "SaveAllways is off";
}

// ---- Sorting --------------------------------------------------------------------------------

TEST_F(Lists, TheDateColumnStartsNewestFirstAndOtherColumnsAscending) {
  Open({}, {}, Sections({{"Zuzana", {"0905 123 456"}}, {"Adam", {"0901 234 567"}}}, kHistory, {}));
  TListView* lvHistory = List("lvHistory");
  ClickHeader(lvHistory, 0);
  EXPECT_EQ(Column(lvHistory, 0),
            (std::vector<std::string>{"02.01.2010 07:00:00", "01.01.2010 23:59:59",
                                      "10.12.2009 08:00:00", "bez času"}));
  EXPECT_EQ(Arrows(lvHistory), (std::vector<int>{saDescending, saNone, saNone, saNone}));
  ClickHeader(lvHistory, 0);
  EXPECT_EQ(Column(lvHistory, 0),
            (std::vector<std::string>{"bez času", "10.12.2009 08:00:00", "01.01.2010 23:59:59",
                                      "02.01.2010 07:00:00"}));
  EXPECT_EQ(Arrows(lvHistory), (std::vector<int>{saAscending, saNone, saNone, saNone}));
  ClickHeader(lvHistory, 2);
  EXPECT_EQ(Column(lvHistory, 2),
            (std::vector<std::string>{"Bratia", "GoSMS", "Orange", "Telekom"}));
  EXPECT_EQ(Arrows(lvHistory), (std::vector<int>{saNone, saNone, saAscending, saNone}));

  // Every other list starts ascending on any column, the date's too.
  TListView* lvAdresar = List("lvAdresar");
  ClickHeader(lvAdresar, 0);
  EXPECT_EQ(Column(lvAdresar, 0), (std::vector<std::string>{"Adam", "Zuzana"}));
  EXPECT_EQ(Arrows(lvAdresar), (std::vector<int>{saAscending, saNone, saNone}));
  EXPECT_EQ(Arrows(lvHistory), (std::vector<int>{saNone, saNone, saAscending, saNone}));
  // Nothing of this is stored.
  EXPECT_EQ(Stored("History"), kHistory);
}

TEST_F(Lists, RowsArePaintedByTheirOperatorDarkerInTheSortColumn) {
  Open({}, {}, Sections({}, kHistory, {{"0940 111 111", {"x"}}}));
  const auto shade = [](int r, int g, int b, bool sorted) {
    return WinColor(ListCellColor(static_cast<std::uint32_t>(r | g << 8 | b << 16), sorted));
  };
  TListView* lvHistory = List("lvHistory");
  ClickHeader(lvHistory, 2);  // Bratia (other), GoSMS (Telekom), Orange (O2), Telekom (Orange)
  const struct {
    int row;
    QColor sorted, other;
  } rows[] = {
      {0, shade(230, 255, 230, true), shade(230, 255, 230, false)},
      {1, shade(255, 230, 242, true), shade(255, 230, 242, false)},
      {2, shade(234, 234, 255, true), shade(234, 234, 255, false)},
      {3, shade(255, 242, 234, true), shade(255, 242, 234, false)},
  };
  for (const auto& r : rows) {
    const QTreeWidgetItem* item = lvHistory->topLevelItem(r.row);
    for (int column = 0; column < 4; ++column)
      EXPECT_EQ(item->background(column).color(), column == 2 ? r.sorted : r.other)
          << r.row << " " << column;
  }
  EXPECT_NE(rows[0].sorted, rows[0].other);
  // The templates take the colour from their numbers (the caption), unsorted: lighter.
  EXPECT_EQ(List("lvSablony")->topLevelItem(0)->background(1).color(), shade(234, 234, 255, false));
  // The painted list shows it too.
  lvHistory->resize(400, 200);
  const QImage shot = lvHistory->viewport()->grab().toImage();
  const QRect cell = lvHistory->visualItemRect(lvHistory->topLevelItem(1));
  // Right of the cell's short text.
  const int x = lvHistory->header()->sectionViewportPosition(2) + lvHistory->columnWidth(2) - 4;
  EXPECT_EQ(shot.pixelColor(x, cell.center().y()), rows[1].sorted);
}

// ---- Dragging -------------------------------------------------------------------------------

TEST_F(Lists, DroppingMovesTheSelectedRowsBeforeTheRowAtTheDropPlace) {
  const std::vector<ListEntry> five = {{"A", {}}, {"B", {}}, {"C", {}}, {"D", {}}, {"E", {}}};
  const struct {
    int target;  // -1: below the last row
    std::vector<std::string> order;
  } cases[] = {
      {0, {"B", "D", "A", "C", "E"}},  {2, {"A", "C", "B", "D", "E"}},
      {1, {"A", "B", "D", "C", "E"}},  {4, {"A", "C", "E", "B", "D"}},
      {-1, {"A", "C", "E", "B", "D"}},
  };
  Open({}, {}, Sections({}, {}, five));
  TListView* lvSablony = List("lvSablony");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    SetListEntries(lvSablony, five);
    Select(lvSablony, {1, 3});
    lvSablony->setCurrentItem(lvSablony->topLevelItem(3), 0, QItemSelectionModel::NoUpdate);
    QTreeWidgetItem* focused = lvSablony->topLevelItem(3);
    frMain->lvDragDrop(2, c.target < 0 ? nullptr : lvSablony->topLevelItem(c.target));
    EXPECT_EQ(Column(lvSablony, 0), c.order);
    std::vector<std::string> selected;
    for (int row : SelectedRows(lvSablony))
      selected.push_back(lvSablony->topLevelItem(row)->text(0).toStdString());
    EXPECT_EQ(selected, (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(lvSablony->currentItem(), focused);
  }
  EXPECT_EQ(Stored("Sablony"), five) << "a drop reaches the file only with the next save";
}

// The texts of the rows stay inside the program: a drag says which rows, and only the
// lists and fields of the window take it.
TEST_F(Lists, ADragCarriesTheRowsNotTheirTexts) {
  Open({}, {}, Sections({}, kHistory, {}));
  TListView* lvHistory = List("lvHistory");
  const QModelIndexList rows = {lvHistory->model()->index(2, 0), lvHistory->model()->index(0, 0)};
  std::unique_ptr<QMimeData> drag(lvHistory->model()->mimeData(rows));
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->formats(), QStringList{QString::fromLatin1(TRowDragList::kRowsFormat)});
  EXPECT_EQ(drag->data(QString::fromLatin1(TRowDragList::kRowsFormat)), QByteArray("0 2"));
}

TEST_F(Lists, DraggingHistoryRowsToTheTopDropsOnlyTheHistorysArrow) {
  Open({}, {},
       Sections({{"A", {"0901 111 111"}}, {"B", {"0902 222 222"}}}, kHistory,
                {{"0901 111 111", {"x"}}, {"", {"y"}}}));
  TListView *lvAdresar = List("lvAdresar"), *lvHistory = List("lvHistory"),
            *lvSablony = List("lvSablony");
  ClickHeader(lvAdresar, 1);
  ClickHeader(lvHistory, 0);
  ClickHeader(lvSablony, 1);
  EXPECT_TRUE(frMain->lvDragOver(1, lvHistory));
  EXPECT_FALSE(frMain->lvDragOver(1, lvSablony));
  EXPECT_FALSE(frMain->lvDragOver(1, nullptr));

  Select(lvHistory, {2, 3});
  frMain->lvDragDrop(1, lvHistory->topLevelItem(0));
  EXPECT_EQ(Column(lvHistory, 3), (std::vector<std::string>{"prvá", "tretia", "druhá", "štvrtá"}));
  EXPECT_EQ(frMain->Sort[1].SortColumn, -1);
  EXPECT_EQ(Arrows(lvHistory), (std::vector<int>(4, saNone)));
  EXPECT_EQ(Arrows(lvAdresar), (std::vector<int>{saNone, saAscending, saNone}));
  EXPECT_EQ(Arrows(lvSablony), (std::vector<int>{saNone, saAscending}));
  // Unsorted, every cell has the lighter shade.
  EXPECT_EQ(lvHistory->topLevelItem(0)->background(0).color(),
            WinColor(ListCellColor(ListRowColor(TListKind::History, kHistory[0]), false)));
}

// ---- Menus and keys -------------------------------------------------------------------------

TEST_F(Lists, TheMenusHaveTheirItemsCaptionsAndKeys) {
  Open({});
  const struct {
    const char* name;
    const char* caption;
    QList<QKeySequence> keys;
  } items[] = {
      {"miaPouzit", "Použiť kontakt(y)", {Qt::Key_Return, Qt::Key_Enter}},
      {"miaPouzitMas",
       "Pridať kontakt(y) pre hromadnú správu",
       {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter}},
      {"miaPridat", "Pridať", {Qt::CTRL | Qt::Key_A}},
      {"miaPridatViac", "Pridať viac", {Qt::SHIFT | Qt::Key_A}},
      {"miaUpravit", "Upraviť", {Qt::CTRL | Qt::Key_U}},
      {"miaZmazat", "Odstrániť", {Qt::Key_Delete}},
      {"miaVymazat", "Odstrániť všetky kontakty", {Qt::CTRL | Qt::Key_Delete}},
      {"mihPouzit", "Použiť správu", {Qt::Key_Return, Qt::Key_Enter}},
      {"mihZmazat", "Zmazať", {Qt::Key_Delete}},
      {"mihVymazat", "Vymazať celú históriu", {Qt::CTRL | Qt::Key_Delete}},
      {"misPouzit", "Použiť šablonu", {Qt::Key_Return, Qt::Key_Enter}},
      {"misZmazat", "Zmazať", {Qt::Key_Delete}},
      {"misVymazat", "Vymazať všetky šablóny", {Qt::CTRL | Qt::Key_Delete}},
  };
  for (const auto& item : items) {
    EXPECT_EQ(Item(item.name)->text(), U(item.caption)) << item.name;
    EXPECT_EQ(Item(item.name)->shortcuts(), item.keys) << item.name;
  }
  // The separators stand after the first items of the history and the templates and before
  // the address book's deleting.
  const auto separatorAt = [&](const char* menu) {
    const QList<QAction*> actions = Get<QMenu>(menu)->actions();
    for (qsizetype i = 0; i < actions.size(); ++i)
      if (actions[i]->isSeparator()) return i;
    return qsizetype(-1);
  };
  EXPECT_EQ(separatorAt("pmAdresar"), 5);
  EXPECT_EQ(separatorAt("pmHistory"), 1);
  EXPECT_EQ(separatorAt("pmSablony"), 1);
}

TEST_F(Lists, AMenuEnablesItsItemsByTheListAndOpensInEveryCase) {
  Open({});
  struct Case {
    int list;
    const char* menu;
    int rows;  // -1: an empty list; else one row, selected when 1
    std::map<std::string, bool> enabled;
  };
  const Case cases[] = {
      {0,
       "pmAdresar",
       -1,
       {{"miaPouzit", false},
        {"miaPouzitMas", false},
        {"miaPridat", true},
        {"miaPridatViac", true},
        {"miaUpravit", false},
        {"miaZmazat", false},
        {"miaVymazat", false}}},
      {0,
       "pmAdresar",
       0,
       {{"miaPouzit", false}, {"miaUpravit", false}, {"miaZmazat", false}, {"miaVymazat", true}}},
      {0,
       "pmAdresar",
       1,
       {{"miaPouzit", true},
        {"miaPouzitMas", true},
        {"miaPridat", true},
        {"miaUpravit", true},
        {"miaZmazat", true},
        {"miaVymazat", true}}},
      {1, "pmHistory", -1, {{"mihPouzit", false}, {"mihZmazat", false}, {"mihVymazat", false}}},
      {2, "pmSablony", 0, {{"misPouzit", false}, {"misZmazat", false}, {"misVymazat", true}}},
      {2, "pmSablony", 1, {{"misPouzit", true}, {"misZmazat", true}, {"misVymazat", true}}},
  };
  const char* names[] = {"lvAdresar", "lvHistory", "lvSablony"};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.menu << " " << c.rows);
    TListView* list = List(names[c.list]);
    SetListEntries(list, c.rows < 0 ? std::vector<ListEntry>{} : std::vector<ListEntry>{{"A", {}}});
    list->clearSelection();
    if (c.rows > 0) Select(list, {0});
    frMain->lvContextPopup(c.list, QPoint(5, 5));
    QMenu* menu = Get<QMenu>(c.menu);
    EXPECT_TRUE(menu->isVisible());
    for (const auto& [item, enabled] : c.enabled)
      EXPECT_EQ(Item(item.c_str())->isEnabled(), enabled) << item;
    menu->hide();
  }
}

TEST_F(Lists, DeletingAsksFirstAndThenDeletesTheSelectedRowsOrAll) {
  struct Case {
    const char* list;
    Qt::KeyboardModifiers mods;  // with Delete
    const char* heading;
    const char* question;
    std::vector<std::string> afterYes;  // captions
  };
  const Case cases[] = {
      {"lvAdresar",
       Qt::NoModifier,
       "Odstránenie kontaktov",
       "Naozaj chcete odstrániť označené kontakty ?",
       {"A", "C"}},
      {"lvAdresar",
       Qt::ControlModifier,
       "Odstránenie kontaktov",
       "Naozaj chcete odstrániť všetky kontakty ?",
       {}},
      {"lvHistory",
       Qt::NoModifier,
       "Odstránenie položiek histórie",
       "Naozaj chcete odstrániť označené položky histórie ?",
       {"A", "C"}},
      {"lvHistory",
       Qt::ControlModifier,
       "Odstránenie histórie",
       "Naozaj chcete odstrániť celú históriu ?",
       {}},
      {"lvSablony",
       Qt::NoModifier,
       "Odstránenie šablón",
       "Naozaj chcete odstrániť vyznačené šablony ?",
       {"A", "C"}},
      {"lvSablony",
       Qt::ControlModifier,
       "Odstránenie šablón",
       "Naozaj chcete odstrániť všetky šablóny ?",
       {}},
  };
  const std::vector<ListEntry> abc = {{"A", {"1", "2", "3"}}, {"B", {"1"}}, {"C", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.list << " " << c.mods);
    Open({}, {{"SaveAllways", "1"}}, Sections(abc, abc, abc));
    TListView* list = List(c.list);
    const char* section = ListSection(list->Kind());
    Select(list, {1});
    platform.dialogs().answers = {Answer::No};
    Type(list, QString(), Qt::Key_Delete, c.mods);
    ASSERT_EQ(platform.dialogs().calls.size(), 1u);
    EXPECT_EQ(Cp1250ToUtf8(platform.dialogs().calls[0].heading), c.heading);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.question});
    EXPECT_EQ(platform.dialogs().calls[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(ListEntries(list), abc) << "No keeps the list";

    platform.dialogs().answers = {Answer::Yes};
    Type(list, QString(), Qt::Key_Delete, c.mods);
    EXPECT_EQ(Column(list, 0), c.afterYes);
    EXPECT_EQ(Stored(section), ListEntries(list)) << "SaveAllways saves at once";
    ShowList(list);
    EXPECT_EQ(Text("lCount"), QStringLiteral("[%1]").arg(c.afterYes.size()));
    frMain.reset();
    platform.dialogs().calls.clear();
  }
}

TEST_F(Lists, KeysReachTheirItemsWhateverTheMenuShowedLast) {
  Open({}, {}, Sections({}, kHistory, {}));
  TListView* lvHistory = List("lvHistory");
  lvHistory->clearSelection();
  frMain->lvContextPopup(1, QPoint(5, 5));  // nothing selected: "Zmazať" is disabled
  Get<QMenu>("pmHistory")->hide();
  EXPECT_FALSE(Item("mihZmazat")->isEnabled());
  platform.dialogs().answers = {Answer::Yes};
  Type(lvHistory, QString(), Qt::Key_Delete);
  EXPECT_EQ(Messages().size(), 1u) << "with nothing selected it asks, then does nothing";
  EXPECT_EQ(lvHistory->topLevelItemCount(), 4);
  Select(lvHistory, {0});
  platform.dialogs().answers = {Answer::Yes};
  Type(lvHistory, QString(), Qt::Key_Delete);
  EXPECT_EQ(lvHistory->topLevelItemCount(), 3);
  // A list's keys are its own menu's: Delete on the templates asks about templates.
  platform.dialogs().answers = {Answer::Yes};
  Type(List("lvSablony"), QString(), Qt::Key_Delete);
  EXPECT_EQ(Cp1250ToUtf8(platform.dialogs().calls.back().heading), "Odstránenie šablón");
  EXPECT_EQ(lvHistory->topLevelItemCount(), 3);
}

// ---- Previews -------------------------------------------------------------------------------

TEST_F(Lists, ThePreviewShowsTheTextOfTheFirstSelectedEntry) {
  Open({}, {},
       Sections({},
                {Sent("01.01.2010 10:00:00", "0901 111 111", "Go", "jeden\r\ndva"),
                 {"02.01.2010 10:00:00", {"0901 111 111"}},
                 Sent("03.01.2010 10:00:00", "0901 111 111", "Go", "tri")},
                {{"", {W("šablóna")}}, {"0901 111 111", {}}}));
  auto* mHistory = Get<QPlainTextEdit>("mHistory");
  auto* mSablony = Get<QPlainTextEdit>("mSablony");
  const struct {
    const char* list;
    QPlainTextEdit* memo;
    std::vector<int> rows;
    const char* shown;
  } cases[] = {
      {"lvHistory", mHistory, {0}, "jeden\ndva"},    {"lvHistory", mHistory, {1}, ""},
      {"lvHistory", mHistory, {2, 0}, "jeden\ndva"}, {"lvHistory", mHistory, {}, ""},
      {"lvSablony", mSablony, {0}, "šablóna"},       {"lvSablony", mSablony, {1}, ""},
  };
  for (const auto& c : cases) {
    TListView* list = List(c.list);
    list->clearSelection();
    Select(list, {0});  // something to replace
    list->clearSelection();
    for (int row : c.rows) list->topLevelItem(row)->setSelected(true);
    EXPECT_EQ(c.memo->toPlainText(), U(c.shown)) << c.list << " " << c.rows.size();
  }
  // Opening the profile again leaves no entry selected, and no preview.
  Select(List("lvHistory"), {0});
  frMain->MainAppStart();
  EXPECT_TRUE(mHistory->toPlainText().isEmpty());
  EXPECT_TRUE(mSablony->toPlainText().isEmpty());
}

// ---- Using a template or a history entry ------------------------------------------------

TEST_F(Lists, UsingATemplateOrHistoryEntryFillsTheComposer) {
  Open({{"Moje GoSMS", "u", "p", 5}, {"Druhe", "u", "p", 2}}, {{"LongSMS", "0"}},
       Sections({},
                {Sent("01.01.2010 10:00:00", "0905 123 456", "Zmazane konto", "z histórie"),
                 {"02.01.2010 10:00:00", {"0901 111 111", "Druhe"}}},
                {{"", {W("bez čísel")}}, {"0905 123 456", {"jedno"}}, {"0901 111 111", {}}}));
  auto* cbList = Get<QComboBox>("cbList");
  cbList->setCurrentIndex(1);
  auto* nCislo = Get<QStackedWidget>("nCislo");
  auto* lvSablony = List("lvSablony");

  SingleNumber(3, "999999");
  Select(lvSablony, {0});
  Type(lvSablony, U("\r"), Qt::Key_Return);
  EXPECT_EQ(Memo()->toPlainText(), U("bez cisel")) << "the composer drops the diacritics";
  EXPECT_TRUE(Get<QCheckBox>("cbDlha")->isChecked());
  EXPECT_TRUE(Get<QLineEdit>("eCislo")->text().isEmpty());
  EXPECT_TRUE(Get<QLineEdit>("eMCislo")->text().isEmpty());
  EXPECT_EQ(nCislo->currentIndex(), 1) << "no numbers: the several-recipients page";
  EXPECT_TRUE(Get<QToolButton>("tbEx")->isChecked());

  Select(lvSablony, {1});
  Type(lvSablony, U("\r"), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Memo()->toPlainText(), U("jedno"));
  EXPECT_EQ(nCislo->currentIndex(), 0);
  EXPECT_EQ(Get<QComboBox>("cbPredvolba")->currentText(), U("0905"));
  EXPECT_EQ(Get<QLineEdit>("eCislo")->text(), U("123456"));

  Select(lvSablony, {2});  // no text: nothing happens
  frMain->lvSablonyDblClick();
  EXPECT_EQ(Memo()->toPlainText(), U("jedno"));

  auto* lvHistory = List("lvHistory");
  Get<QCheckBox>("cbDlha")->setChecked(false);
  Select(lvHistory, {0});
  Type(lvHistory, U("\r"), Qt::Key_Return);
  EXPECT_EQ(Memo()->toPlainText(), U("z historie"));
  EXPECT_EQ(cbList->currentText(), U("Druhe")) << "a deleted account keeps the selection";
  EXPECT_EQ(Get<QLineEdit>("eCislo")->text(), U("123456"));
  EXPECT_TRUE(Get<QCheckBox>("cbDlha")->isChecked());

  cbList->setCurrentIndex(0);
  Select(lvHistory, {1});  // fewer than three texts: nothing happens
  Type(lvHistory, U("\r"), Qt::Key_Return);
  EXPECT_EQ(Memo()->toPlainText(), U("z historie"));
  EXPECT_EQ(cbList->currentText(), U("Moje GoSMS"));
}

class ListsAndSend : public Lists {
 protected:
  fakes::FakeGoSMS api;
};

TEST_F(ListsAndSend, AfterASendTheCounterStillShowsTheTemplates) {
  Open({{"Moje GoSMS", "user", "password", 5}}, {},
       Sections({}, kHistory, {{"", {"a"}}, {"", {"b"}}}));
  ::Click(Get<QWidget>("lSablony"));
  ASSERT_EQ(Text("lCount"), U("[2]"));
  SingleNumber(0, "234567");
  Memo()->setPlainText(U("Ahoj"));
  Click("bOdoslat");
  ASSERT_TRUE(Finished());
  EXPECT_EQ(List("lvHistory")->topLevelItemCount(), 5);
  EXPECT_EQ(Text("lCount"), U("[2]"));
  ::Click(Get<QWidget>("lHistoria"));
  EXPECT_EQ(Text("lCount"), U("[5]"));
}

}  // namespace
