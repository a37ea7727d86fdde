#include <gtest/gtest.h>

#include "store/ListStore.h"
#include "store/MemStreamIniFile.h"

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
