// The rules of the three lists in the store: the history's time, the order by a column, the
// colours of the rows, the numbers as the lists keep them and the contact editor's checks.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include "core/CodePage.h"
#include "store/ListRules.h"
#include "store/MemStreamIniFile.h"
#include "store/Profile.h"
#include "support/TestSupport.h"

namespace {

class ListRules : public ::testing::Test {
 protected:
  ListRules() { QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia)); }
  ~ListRules() override { QLocale::setDefault(QLocale::c()); }
};

std::vector<std::string> Captions(const std::vector<ListEntry>& entries) {
  std::vector<std::string> out;
  for (const ListEntry& e : entries) out.push_back(Cp1250ToUtf8(e.Caption));
  return out;
}

std::vector<ListEntry> WithCaptions(std::initializer_list<const char*> captions) {
  std::vector<ListEntry> entries;
  for (const char* c : captions) entries.push_back({W(c), {}});
  return entries;
}

// ---- The history's time ------------------------------------------------------------------

TEST_F(ListRules, AHistoryCaptionIsWrittenAndReadInOneLayout) {
  const QDateTime when(QDate(2010, 1, 2), QTime(3, 4, 5));
  EXPECT_EQ(HistoryCaption(when), "02.01.2010 03:04:05");
  EXPECT_EQ(HistoryMoment(HistoryCaption(when)), 20100102030405);
  EXPECT_EQ(HistoryMoment("29.02.2012 23:59:59"), 20120229235959) << "a leap day";
  const QDateTime now = QDateTime::currentDateTime();
  EXPECT_TRUE(HistoryMoment(HistoryCaption(now)).has_value()) << HistoryCaption(now);
}

TEST_F(ListRules, ACaptionThatIsNoValidTimeHasNoMoment) {
  for (const char* caption :
       {"", "2.01.2010 03:04:05", "02.1.2010 03:04:05", "31.02.2010 10:00:00",
        "29.02.2010 10:00:00", "01.13.2010 10:00:00", "00.01.2010 10:00:00", "01.01.2010 24:00:00",
        "01.01.2010 10:60:00", "01.01.2010 10:00:60", "01.01.2010 10:00:00 ",
        " 01.01.2010 10:00:00", "01-01-2010 10:00:00", "01.01.2010T10:00:00", "ab.01.2010 10:00:00",
        "10:00:00 01.01.2010", "01.01.2010"})
    EXPECT_FALSE(HistoryMoment(caption).has_value()) << caption;
}

// ---- Order ---------------------------------------------------------------------------------

TEST_F(ListRules, TheHistorysDateColumnOrdersByTimeAndKeepsUndatedEntriesTogether) {
  const std::vector<ListEntry> history =
      WithCaptions({"10.12.2009 08:00:00", "nečitateľný", "02.01.2010 07:00:00",
                    "10.12.2009 07:59:59", "", "01.01.2010 23:59:59"});
  struct Case {
    bool ascending;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {true,
       {"nečitateľný", "", "10.12.2009 07:59:59", "10.12.2009 08:00:00", "01.01.2010 23:59:59",
        "02.01.2010 07:00:00"}},
      {false,
       {"02.01.2010 07:00:00", "01.01.2010 23:59:59", "10.12.2009 08:00:00", "10.12.2009 07:59:59",
        "nečitateľný", ""}},
  };
  for (const Case& c : cases) {
    std::vector<ListEntry> sorted = history;
    SortListEntries(sorted, TListKind::History, 0, c.ascending);
    EXPECT_EQ(Captions(sorted), c.order) << c.ascending;
  }
  const auto at = [&](size_t i) { return history[i]; };
  EXPECT_EQ(CompareListEntries(TListKind::History, 0, at(2), at(0)), 1) << "02.01.2010 is later";
  EXPECT_EQ(CompareListEntries(TListKind::History, 0, at(1), at(0)), -1);
  EXPECT_EQ(CompareListEntries(TListKind::History, 0, at(1), at(4)), 0);
  // The same captions in the templates are texts: "02..." before "10...".
  EXPECT_EQ(CompareListEntries(TListKind::Templates, 0, at(2), at(0)), -1);
}

// The command line's newest entries are the first of the whole list sorted by its date,
// newest first, however the history was stored.
TEST_F(ListRules, TheNewestHistoryIsTheStartOfTheListSortedNewestFirst) {
  const std::vector<ListEntry> stored = {
      {"02.01.2026 10:00:00", {"0901 111 111", "Go", "b"}},
      {"bez casu", {"", "", "undated 1"}},
      {"03.01.2026 09:00:00", {"0901 111 111", "Go", "c"}, true},
      {"02.01.2026 10:00:00", {"0901 222 222", "Go", "b twin"}},
      {"31.12.2025 23:59:59", {}},
      {"", {"", "", "undated 2"}},
      {"32.01.2026 10:00:00", {"", "", "no such day"}},
      {"01.01.2026 00:00:00\r\nx", {"", "", "a line break"}},
  };
  TMemStreamIniFile written;
  WriteListEntries(written, "History", stored);
  // The same entries in another layout: keys out of order, in other letters, with extras.
  TMemStreamIniFile shuffled;
  std::string text = "[History]\r\nITEMS7_TEXT=01.01.2026 00:00:00|||x\r\n";
  for (size_t i = 0; i < stored.size(); ++i) {
    const std::string n = std::to_string(i);
    if (i != 7) text += "Items" + n + "_Text=" + EscapeLineBreaks(stored[i].Caption) + "\r\n";
    text += "Items" + n + "_Count=" + std::to_string(stored[i].SubItems.size()) + "\r\n";
    text += "items" + n + "_dlha=" + (stored[i].Long ? "1" : "0") + "\r\n";
    for (size_t j = 0; j < stored[i].SubItems.size(); ++j)
      text += "Items" + n + "_Sub" + std::to_string(j) + "_Text=" + stored[i].SubItems[j] + "\r\n";
  }
  text += "Count=8\r\nItems8_Text=beyond the count\r\n";
  shuffled.LoadFromStream(text);

  for (const TMemStreamIniFile* doc : {&written, &shuffled}) {
    std::vector<ListEntry> sorted = ReadListEntries(*doc, "History");
    ASSERT_EQ(sorted, stored);
    SortListEntries(sorted, TListKind::History, 0, false);
    for (size_t limit : {size_t(0), size_t(1), size_t(3), size_t(5), stored.size(), size_t(100)}) {
      const std::vector<ListEntry> newest = NewestHistory(*doc, limit);
      EXPECT_EQ(newest, std::vector<ListEntry>(sorted.begin(),
                                               sorted.begin() + std::min(limit, sorted.size())))
          << "limit " << limit;
    }
  }
  EXPECT_TRUE(NewestHistory(TMemStreamIniFile(), 10).empty());
}

TEST_F(ListRules, TextsOrderInTheLocalesCaseSensitiveOrder) {
  std::vector<ListEntry> names =
      WithCaptions({"Dano", "Chrenko", "Čaba", "Hana", "Anna", "Cyril", "anna", "Ábel"});
  SortListEntries(names, TListKind::Contacts, 0, true);
  // Slovak: á is an a with an accent, č comes after c, ch after h; a small letter comes
  // before its capital.
  EXPECT_EQ(Captions(names), (std::vector<std::string>{"Ábel", "anna", "Anna", "Cyril", "Čaba",
                                                       "Dano", "Hana", "Chrenko"}));
  EXPECT_NE(CompareListEntries(TListKind::Contacts, 0, {"jano", {}}, {"Jano", {}}), 0);
}

TEST_F(ListRules, AColumnPastTheCaptionIsItsSubTextAndAMissingOneIsEmpty) {
  const std::vector<ListEntry> history = {
      {"1", {"0905 111 111", "Telekom", "b"}},
      {"2", {"0905 111 111"}},
      {"3", {"0901 111 111", "GoSMS", "a"}},
      {"4", {"0902 111 111", "GoSMS", "c"}},
  };
  const struct {
    int column;
    bool ascending;
    std::vector<std::string> order;
  } cases[] = {
      {1, true, {"3", "4", "1", "2"}},
      {2, true, {"2", "3", "4", "1"}},
      {2, false, {"1", "3", "4", "2"}},  // equal accounts keep their order either way
      {3, true, {"2", "3", "1", "4"}},
  };
  for (const auto& c : cases) {
    std::vector<ListEntry> sorted = history;
    SortListEntries(sorted, TListKind::History, c.column, c.ascending);
    EXPECT_EQ(Captions(sorted), c.order) << c.column << " " << c.ascending;
  }
  EXPECT_EQ(SortedOrder(history, TListKind::History, 2, true), (std::vector<size_t>{1, 2, 3, 0}));
}

// ---- Colours -------------------------------------------------------------------------------

TEST_F(ListRules, ARowTakesTheColourOfItsNumbersOperator) {
  constexpr std::uint32_t telekom = 0xF2E6FF, orange = 0xEAF2FF, o2 = 0xFFEAEA, other = 0xE6FFE6;
  const struct {
    TListKind kind;
    ListEntry entry;
    std::uint32_t color;
  } cases[] = {
      {TListKind::Contacts, {"Jano", {"0901 234 567", "0905 111 111"}}, telekom},
      {TListKind::Contacts, {"0940 000 000", {"0905 123 456"}}, orange},
      {TListKind::History, {"01.01.2010 10:00:00", {"0948 123 456", "Go", "x"}}, o2},
      {TListKind::History, {"01.01.2010 10:00:00", {"+421901234567"}}, telekom},
      {TListKind::History, {"01.01.2010 10:00:00", {"+ 421 901 234 567"}}, other},
      {TListKind::Templates, {"0940 111 111", {"0901 234 567"}}, o2},
      {TListKind::Templates, {"", {"Ahoj"}}, other},
      {TListKind::Contacts, {"Bez cisla", {}}, other},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListRowColor(c.kind, c.entry), c.color)
        << static_cast<int>(c.kind) << " " << c.entry.Caption;
  // Telekom's 255, 230, 242: 3 % darker in the sort column, 10 % lighter elsewhere.
  EXPECT_EQ(ListCellColor(telekom, true), 0xEBDFF7u);
  EXPECT_EQ(ListCellColor(telekom, false), 0xF3E9FFu);
}

// ---- Numbers and contacts ------------------------------------------------------------------

TEST_F(ListRules, DisplayNumbersAreWhatTheProfileGivesBack) {
  const std::pair<const char*, const char*> cases[] = {
      {"0905123456", "0905 123 456"},
      {"+421905123456", "+ 421 905 123 456"},
      {"0901111111,+421902222222", "0901 111 111,+ 421 902 222 222"},
      {"0901123", "0 901 123"},
      {"", ""},
  };
  for (const auto& [entered, shown] : cases) EXPECT_EQ(DisplayNumbers(entered), shown) << entered;
}

TEST_F(ListRules, TheContactChecksRunInTheEditorsOrder) {
  const std::vector<ListEntry> contacts = {
      {"Jano", {"0905 123 456", "Rodina"}},
      {"Bez cisla", {""}},
      {"Fero", {"+ 421 905 000 000"}},
  };
  const std::string name = "Kontakt s týmto menom už existuje!";
  const std::string number = "Kontakt s týmto číslom už existuje!";
  const std::string six = "Musíte zadať meno a číslo(6 čísel)!";
  const std::string both = "Musíte zadať meno a číslo!";
  const std::string wrong = "Nesprávne zadané číslo!";
  auto single = [](const char* n, const char* prefix, const char* digits) {
    return TContactInput{n, false, prefix, digits, ""};
  };
  auto foreign = [](const char* n, const char* whole) {
    return TContactInput{n, true, "", whole, ""};
  };
  const struct {
    TContactInput input;
    int except;
    std::string refusal;  // UTF-8; empty: accepted
  } cases[] = {
      {foreign("jano", "0911111111"), -1, ""},
      {foreign("Jano", "0911111111"), -1, name},
      {foreign("Jano", "0905123456"), -1, name},  // the name is told first
      {foreign("Jano", "0905123456"), 0, ""},     // a contact keeps its own name and number
      {foreign("Jano", "0911111111"), 2, name},
      {single("Iny", "0905", "123456"), -1, number},
      {foreign("Iny", "0905123456"), -1, number},
      {foreign("Iny", "+421905000000"), -1, number},
      {foreign("", "0911111111"), -1, both},
      {foreign("Iny", ""), -1, both},  // a contact without a number is no duplicate
      {single("", "0911", "111111"), -1, six},
      {single("Iny", "0911", "11111"), -1, six},
      {single("Iny", "0911", "111111"), -1, ""},
      {foreign("Iny", "12345"), -1, wrong},
      {foreign("Iny", "09111111111"), -1, wrong},
      {foreign("Iny", "+"), -1, wrong},
      {foreign("Iny", "0911-11111"), -1, wrong},
      {foreign("Iny", "0911abcdef"), -1, wrong},
      {foreign("Iny", "0911111111,0911222222"), -1, wrong},
      {foreign("Iny", "+4"), -1, ""},
      {foreign("Iny", "0911111111222"), -1, ""},
      // Checked as stored: blanks at the ends go first; a break or NUL cannot be stored.
      {foreign("  Jano\t", "0911111111"), -1, name},
      {foreign(" ", "0911111111"), -1, both},
      {foreign("Zuza\nCount=0", "0911111111"), -1,
       "Meno kontaktu nesmie obsahovať zlom riadka ani znak NUL!"},
      {TContactInput{"Iny", true, "", "0911111111", std::string("Ro\0dina", 7)}, -1,
       "Skupina kontaktu nesmie obsahovať zlom riadka ani znak NUL!"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Cp1250ToUtf8(CheckContact(contacts, c.input, c.except)), c.refusal)
        << c.input.Name << " " << c.input.EnteredNumber() << " except " << c.except;
}

TEST_F(ListRules, AStoredContactHasItsNumberInDisplayFormAndItsGroup) {
  ListEntry added;
  StoreContact(added, {"Mara", true, "", "+421905000000", "Praca"});
  EXPECT_EQ(added, (ListEntry{"Mara", {"+ 421 905 000 000", "Praca"}}));

  ListEntry withoutGroup{"Jano", {"0905 123 456"}, true};
  StoreContact(withoutGroup, {"Jan", false, "0911", "111111", ""});
  EXPECT_EQ(withoutGroup, (ListEntry{"Jan", {"0911 111 111", ""}, true})) << "the group is added";

  ListEntry longer{"Jano", {"0905 123 456", "Rodina", "navyse"}};
  StoreContact(longer, {"Jano", true, "", "0905123456", "Rodina"});
  EXPECT_EQ(longer, (ListEntry{"Jano", {"0905 123 456", "Rodina", "navyse"}}));

  ListEntry padded;
  StoreContact(padded, {" Zuza\t", true, "", "0911111111", "  Praca "});
  EXPECT_EQ(padded, (ListEntry{"Zuza", {"0911 111 111", "Praca"}})) << "stored as it reads back";

  const std::vector<ListEntry> contacts = {longer, added, {"Mara", {}}};
  EXPECT_EQ(FindContactNamed(contacts, "Mara"), 1);
  EXPECT_EQ(FindContactNamed(contacts, "mara"), -1);
}

}  // namespace
