#include <gtest/gtest.h>

#include "store/ListStore.h"
#include "store/MemStreamIniFile.h"
#include "store/Profile.h"

TEST(ListStore, EntriesRoundTripWithLineBreaksAndTheLongFlag) {
  const std::vector<ListEntry> written = {
      {"01.02.2026 10:00:00", {"0901 234 567", "Jano", "riadok\r\nriadok"}, true},
      {"", {}, false},
  };
  TMemStreamIniFile doc;
  doc.WriteString("Setup", "Version", "41");
  WriteListEntries(doc, "History", written);
  TMemStreamIniFile reread;
  reread.LoadFromStream(doc.SaveToStream());
  const std::vector<ListEntry> read = ReadListEntries(reread, "History");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].Caption, written[0].Caption);
  EXPECT_EQ(read[0].SubItems, written[0].SubItems);
  EXPECT_TRUE(read[0].Long);
  EXPECT_TRUE(read[1].SubItems.empty());
  EXPECT_EQ(reread.ReadString("Setup", "Version", ""), "41") << "other sections stay";
}

TEST(ListStore, DamagedCountsReadOnlyWhatTheSectionHolds) {
  TMemStreamIniFile doc;
  doc.LoadFromStream(
      "[Sablony]\r\nCount=2000000000\r\nItems0_Text=Ahoj\r\nItems0_Count=2000000000\r\n"
      "Items0_Sub0_Text=x\r\n");
  const std::vector<ListEntry> read = ReadListEntries(doc, "Sablony");
  // Four entries bound both counts at four; what is missing reads as empty.
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[0].Caption, "Ahoj");
  ASSERT_EQ(read[0].SubItems.size(), 4u);
  EXPECT_EQ(read[0].SubItems[0], "x");
}

// The list is read in one pass over its section; it must find what a lookup of each key finds
// (the first entry of the key, in any letter case), however the section was put together.
TEST(ListStore, OnePassFindsWhatTheLookupsOfEachKeyFind) {
  auto byLookups = [](const TMemStreamIniFile& doc, const std::string& section) {
    std::vector<ListEntry> entries;
    const int count = doc.ReadCount(section, "Count");
    for (int i = 0; i < count; ++i) {
      const std::string item = "Items" + std::to_string(i);
      ListEntry e;
      e.Caption = UnescapeLineBreaks(doc.ReadString(section, item + "_Text", ""));
      e.Long = doc.ReadBool(section, item + "_Dlha", false);
      const int subs = doc.ReadCount(section, item + "_Count");
      for (int j = 0; j < subs; ++j)
        e.SubItems.push_back(UnescapeLineBreaks(
            doc.ReadString(section, item + "_Sub" + std::to_string(j) + "_Text", "")));
      entries.push_back(std::move(e));
    }
    return entries;
  };
  const char* const sections[] = {
      "[L]\r\nCount=2\r\nItems0_Text=a|||b\r\nItems0_Count=1\r\nItems0_Sub0_Text=s\r\n"
      "Items1_Text=c\r\nItems1_Dlha=1\r\n",
      // Keys in other letters, repeated keys, keys out of order, a count after its items.
      "[L]\r\nITEMS1_TEXT=second\r\nitems0_text=first\r\nItems0_Text=shadowed\r\n"
      "Items0_Sub1_Text=late\r\nItems0_COUNT=2\r\ncount=2\r\nCount=9\r\nItems0_dlha=+3\r\n",
      // Indexes as no writer spells them, beyond the count, and malformed ones.
      "[L]\r\nCount=1\r\nItems00_Text=zero\r\nItems+0_Text=plus\r\nItems0_Text=right\r\n"
      "Items1_Text=beyond\r\nItems0_Sub_Text=x\r\nItems0_Sub01_Text=y\r\nItems0_Count=x\r\n"
      "Items0_Dlha=yes\r\nItems=1\r\nItemsX_Text=no\r\nItems0_Text_=no\r\n",
      // A second section of the name is never reached; lines without "=" are skipped.
      "[L]\r\nCount=1\r\nItems0_Text\r\nItems0_Count=1\r\n[l]\r\nItems0_Text=hidden\r\n",
      "[L]\r\nCount=-3\r\nItems0_Text=x\r\n",
      "[Other]\r\nCount=1\r\n",
      // The writer's own layout, read straight; what follows it is never found.
      "[L]\r\nCount=2\r\nItems0_Text=a\r\nItems0_Count=2\r\nItems0_Dlha=1\r\n"
      "Items0_Sub0_Text=x|||y\r\nItems0_Sub1_Text=\r\nItems1_Text=b\r\nItems1_Count=0\r\n"
      "Items1_Dlha=ja\r\nITEMS0_TEXT=late\r\nCount=9\r\nItems1_Sub0_Text=beyond\r\n",
      "[L]\r\nCount=4\r\nItems0_Text=a\r\nItems0_Count=1\r\nItems0_Dlha=0\r\n"
      "Items0_Sub0_Text=a0\r\nItems1_Text=b\r\nItems1_Count=2\r\nItems1_Dlha=1\r\n"
      "Items1_Sub0_Text=b0\r\nItems1_Sub1_Text=b|||1\r\nItems2_Text=c\r\nItems2_Count=0\r\n"
      "Items2_Dlha=0\r\nItems3_Text=d\r\nItems3_Count=1\r\nItems3_Dlha=0\r\n"
      "Items3_Sub0_Text=d0\r\n",
      // Almost the writer's layout: a count beyond the section, a key out of its place.
      "[L]\r\nCount=5\r\nItems0_Text=a\r\nItems0_Count=0\r\nItems0_Dlha=0\r\n",
      "[L]\r\nCount=1\r\nItems0_Text=a\r\nItems0_Dlha=1\r\nItems0_Count=1\r\n"
      "Items0_Sub0_Text=s\r\n",
  };
  for (const char* text : sections) {
    TMemStreamIniFile doc;
    doc.LoadFromStream(text);
    EXPECT_EQ(ReadListEntries(doc, "L"), byLookups(doc, "L")) << text;
    // Entries chosen by their captions: backwards, twice, beyond the list.
    const std::vector<size_t> positions = {3, 1, 0, 1, 9};
    std::vector<std::string_view> seen;
    const std::vector<ListEntry> chosen =
        ReadChosenListEntries(doc, "L", [&](const std::vector<std::string_view>& captions) {
          seen = captions;
          return positions;
        });
    EXPECT_EQ(seen, ReadListCaptions(doc, "L")) << text;
    EXPECT_EQ(chosen, ReadListEntries(doc, "L", positions)) << text;
  }
}

TEST(ListStore, ATwoLineTemplateIsStoredInTheListLayout) {
  TMemStreamIniFile doc;
  doc.WriteString("Setup", "Version", "41");
  WriteListEntries(doc, "Sablony", {{"0905 123 456", {"Ahoj\r\nJano"}}});
  EXPECT_EQ(doc.SaveToStream(),
            "[Setup]\r\nVersion=41\r\n\r\n"
            "[Sablony]\r\nCount=1\r\nItems0_Text=0905 123 456\r\nItems0_Count=1\r\n"
            "Items0_Dlha=0\r\nItems0_Sub0_Text=Ahoj|||Jano\r\n\r\n");
  TMemStreamIniFile reread;
  reread.LoadFromStream(doc.SaveToStream());
  EXPECT_EQ(ReadListEntries(reread, "Sablony"),
            (std::vector<ListEntry>{{"0905 123 456", {"Ahoj\r\nJano"}}}));
}

TEST(ListStore, ACountOfZeroOrAMissingSectionIsAnEmptyList) {
  TMemStreamIniFile doc;
  doc.LoadFromStream("[History]\r\nCount=0\r\nItems0_Text=zvysok\r\n");
  EXPECT_TRUE(ReadListEntries(doc, "History").empty());
  EXPECT_TRUE(ReadListEntries(doc, "Kontakty").empty());
}
