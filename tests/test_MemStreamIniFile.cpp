#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "store/MemStreamIniFile.h"
#include "support/TestSupport.h"

namespace {

TMemStreamIniFile Parsed(std::string_view text) {
  TMemStreamIniFile doc;
  doc.LoadFromStream(text);
  return doc;
}

}  // namespace

TEST(MemStreamIniFile, LookupsIgnoreCaseAndFindTheFirstMatch) {
  const TMemStreamIniFile doc = Parsed(
      "[Setup]\r\nSecurity=1\r\nsecurity=2\r\n\r\n"
      "[SETUP]\r\nSecurity=3\r\nOther=4\r\n\r\n" +
      W("[Šablóny]\r\nKľúč=v\r\n"));
  EXPECT_EQ(doc.ReadString("setup", "SECURITY", "-"), "1");
  EXPECT_EQ(doc.ReadString("Setup", "Other", "-"), "-") << "the repeated section is never reached";
  EXPECT_EQ(doc.ReadString(W("ŠABLÓNY"), W("KĽÚČ"), "-"), "v") << "Windows-1250 capitals";
  EXPECT_TRUE(doc.SectionExists("sETUP"));
  EXPECT_FALSE(doc.SectionExists("Setu"));
}

TEST(MemStreamIniFile, ReadsFallBackToTheirDefaults) {
  const TMemStreamIniFile doc = Parsed("[S]\r\nText=abc\r\nEmpty=\r\n");
  EXPECT_EQ(doc.ReadString("S", "Missing", "def"), "def");
  EXPECT_EQ(doc.ReadString("Missing", "Text", "def"), "def");
  EXPECT_EQ(doc.ReadString("S", "Empty", "def"), "") << "present but empty is not missing";

  struct Case {
    const char* text;
    int expected;
  };
  const Case cases[] = {{"12", 12},         {"-5", -5},
                        {"+7", 7},          {"0", 0},
                        {"abc", -1},        {"12a", -1},
                        {"", -1},           {"1.5", -1},
                        {"+-3", -1},        {"2147483647", 2147483647},
                        {"2147483648", -1}, {"-2147483648", -2147483647 - 1}};
  for (const Case& c : cases) {
    TMemStreamIniFile d;
    d.WriteString("S", "N", c.text);
    EXPECT_EQ(d.ReadInteger("S", "N", -1), c.expected) << '"' << c.text << '"';
  }

  const TMemStreamIniFile b = Parsed("[B]\r\nZero=0\r\nTwo=2\r\nJunk=x\r\n");
  EXPECT_FALSE(b.ReadBool("B", "Zero", true));
  EXPECT_TRUE(b.ReadBool("B", "Two", false));
  EXPECT_TRUE(b.ReadBool("B", "Junk", true)) << "not an integer: the default";
  EXPECT_FALSE(b.ReadBool("B", "Junk", false));
  EXPECT_TRUE(b.ReadBool("B", "Missing", true));
}

TEST(MemStreamIniFile, WritesReplaceInPlaceAndAppendAtTheEnd) {
  TMemStreamIniFile doc;
  EXPECT_EQ(doc.SaveToStream(), "") << "an empty document is zero bytes";
  doc.WriteString("A", "One", "1");
  doc.WriteInteger("A", "Two", -2);
  doc.WriteString("B", "Flag", "x");
  doc.WriteString("a", "ONE", "uno");  // replaces in place, with the caller's spelling
  doc.WriteBool("A", "Three", true);   // appended at the end of A, not of the document
  doc.WriteBool("B", "flag", false);
  doc.WriteString("C", "Blank", "  padded  ");
  EXPECT_EQ(doc.SaveToStream(),
            "[A]\r\nONE=uno\r\nTwo=-2\r\nThree=1\r\n\r\n"
            "[B]\r\nflag=0\r\n\r\n"
            "[C]\r\nBlank=  padded  \r\n\r\n");
  EXPECT_EQ(doc.ReadString("C", "Blank", ""), "  padded  ") << "kept as written in memory";
  EXPECT_EQ(Parsed(doc.SaveToStream()).ReadString("C", "Blank", ""), "padded")
      << "trimmed once it has gone through the text form";
}

TEST(MemStreamIniFile, EraseRemovesTheFirstSectionWithItsEntries) {
  TMemStreamIniFile doc = Parsed("[A]\r\nk=1\r\n[B]\r\nk=2\r\n[a]\r\nk=3\r\n");
  EXPECT_EQ(doc.EntryCount("A"), 1u);
  doc.EraseSection("a");
  EXPECT_EQ(doc.SaveToStream(), "[B]\r\nk=2\r\n\r\n[a]\r\nk=3\r\n\r\n");
  EXPECT_EQ(doc.ReadString("A", "k", "-"), "3") << "the second section of the name comes forward";
  doc.EraseSection("A");
  doc.EraseSection("Missing");
  EXPECT_FALSE(doc.SectionExists("A"));
  EXPECT_EQ(doc.EntryCount("A"), 0u);
  doc.WriteString("B", "k", "two");
  doc.WriteString("A", "new", "x");
  EXPECT_EQ(doc.SaveToStream(), "[B]\r\nk=two\r\n\r\n[A]\r\nnew=x\r\n\r\n");
}

TEST(MemStreamIniFile, LoadingFollowsTheTextFormRules) {
  const std::string text = std::string(
      "before=ignored\r\n"
      "; a comment\n"
      "  [  Main  ]  \r"
      "\tkey one = value one \t\r\n"
      "; also a comment\n"
      "\r\n\n"
      "eq=a=b\n"
      "=empty key\n"
      "no equals sign\n"
      "  ;indented=a comment too\n"
      "[bad\n"
      "[]\n"
      "k=in the empty-named section\n"
      "[Main]\r\n"
      "key one=shadowed\r\n"
      "[After]\r\n"
      "last=no line end");
  const TMemStreamIniFile doc = Parsed(text);
  EXPECT_EQ(doc.SaveToStream(),
            "[Main]\r\nkey one=value one\r\neq=a=b\r\n=empty key\r\nno equals sign\r\n"
            "[bad\r\n\r\n"
            "[]\r\nk=in the empty-named section\r\n\r\n"
            "[Main]\r\nkey one=shadowed\r\n\r\n"
            "[After]\r\nlast=no line end\r\n\r\n");
  EXPECT_EQ(doc.ReadString("main", "KEY ONE", "-"), "value one");
  EXPECT_EQ(doc.ReadString("Main", "eq", "-"), "a=b") << "split at the first \"=\"";
  EXPECT_EQ(doc.ReadString("Main", "", "-"), "empty key");
  EXPECT_EQ(doc.ReadString("Main", "no equals sign", "-"), "-") << "kept, never found";
  EXPECT_EQ(doc.ReadString("Main", "[bad", "-"), "-");
  EXPECT_EQ(doc.ReadString("", "k", "-"), "in the empty-named section");
  EXPECT_FALSE(doc.SectionExists("before"));
}

TEST(MemStreamIniFile, TextEndsAtTheFirstNulAndLoadingReplacesTheContent) {
  TMemStreamIniFile doc = Parsed("[Old]\r\nx=1\r\n");
  doc.LoadFromStream(std::string("[S]\r\na=1\r\nb=2\0\r\nc=3\r\n", 20));
  EXPECT_FALSE(doc.SectionExists("Old"));
  EXPECT_EQ(doc.SaveToStream(), "[S]\r\na=1\r\nb=2\r\n\r\n");
  doc.LoadFromStream("");
  EXPECT_EQ(doc.SaveToStream(), "");
}

TEST(MemStreamIniFile, LinesRoundTripAndRewriteAListInBulk) {
  TMemStreamIniFile doc;
  doc.WriteString("Setup", "Version", "41");
  doc.WriteString("History", "Count", "1");
  doc.WriteString("History", "Items0_Text", "old");
  doc.WriteString("Tail", "k", "v");

  // The list writer's pattern: drop the section, take the lines, append it anew, replace all.
  doc.EraseSection("History");
  std::vector<std::string> lines = doc.GetStrings();
  EXPECT_EQ(lines, (std::vector<std::string>{"[Setup]", "Version=41", "", "[Tail]", "k=v", ""}));
  lines.push_back("[History]");
  lines.push_back("Count=3000");
  for (int i = 0; i < 3000; ++i)
    lines.push_back("Items" + std::to_string(i) + "_Text=t" + std::to_string(i));
  doc.SetStrings(lines);

  EXPECT_EQ(doc.ReadInteger("History", "Count", 0), 3000);
  EXPECT_EQ(doc.ReadString("History", "Items2999_Text", ""), "t2999");
  EXPECT_EQ(doc.ReadString("Tail", "k", ""), "v");
  EXPECT_EQ(doc.GetStrings().size(), lines.size() + 1) << "plus the closing empty line";

  // Lines are parsed as the text form is: breaks inside an element split it, a NUL ends all.
  doc.SetStrings({"[S]", "a=1\r\nb=2", std::string("c=3\0d=4", 7), "e=5"});
  EXPECT_EQ(doc.SaveToStream(), "[S]\r\na=1\r\nb=2\r\nc=3\r\n\r\n");
}

TEST(MemStreamIniFile, LoadFailedSurvivesReplacingTheContent) {
  TMemStreamIniFile doc;
  EXPECT_FALSE(doc.LoadFailed());
  doc.MarkLoadFailed();
  doc.LoadFromStream("[S]\r\na=1\r\n");
  doc.SetStrings({"[S]"});
  EXPECT_TRUE(doc.LoadFailed());
}

TEST(MemStreamIniFile, ManyKeysStayFindableThroughGrowthAndRewrites) {
  // Enough keys to grow the index many times; keys that differ only in case share an entry.
  TMemStreamIniFile doc;
  constexpr int kCount = 20000;
  for (int i = 0; i < kCount; ++i)
    doc.WriteString("History", "Items" + std::to_string(i) + "_Text", std::to_string(i));
  for (int i = 0; i < kCount; i += 7)
    doc.WriteString("HISTORY", "ITEMS" + std::to_string(i) + "_TEXT", "x");
  for (int i = 0; i < 50; ++i)
    doc.WriteString("Section" + std::to_string(i), "k", std::to_string(i));
  EXPECT_EQ(doc.EntryCount("History"), size_t(kCount));
  for (int i = 0; i < kCount; ++i)
    ASSERT_EQ(doc.ReadString("history", "items" + std::to_string(i) + "_text", ""),
              i % 7 == 0 ? "x" : std::to_string(i))
        << i;
  EXPECT_EQ(doc.ReadString("history", "Items20000_Text", "-"), "-");
  for (int i = 0; i < 50; ++i)
    ASSERT_EQ(doc.ReadInteger("section" + std::to_string(i), "K", -1), i);

  const TMemStreamIniFile copy = Parsed(doc.SaveToStream());
  EXPECT_EQ(copy.SaveToStream(), doc.SaveToStream());
  EXPECT_EQ(copy.ReadString("History", "Items19998_Text", ""), "19998");
}

// The bulk rewrite of a list section is the same as dropping it, appending its lines to the
// text form and reading that back, whatever the document looks like.
TEST(MemStreamIniFile, ReplacingASectionEqualsRewritingItThroughTheLines) {
  const char* const documents[] = {
      "",
      "[Setup]\r\nVersion=41\r\n",
      "[History]\r\nCount=1\r\nItems0_Text=old\r\n[Setup]\r\nk=v\r\n",
      "[Setup]\r\nk=v\r\n[History]\r\nCount=1\r\n",
      "[history]\r\nx=1\r\n[Tail]\r\nno equals sign\r\n[HISTORY]\r\ny=2\r\n",
  };
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"Count", "2"}, {"Items0_Text", "  padded\t"}, {"Items1_Text", ""}, {"Items1_Dlha", "1"}};
  for (const char* text : documents) {
    SCOPED_TRACE(text);
    TMemStreamIniFile bulk = Parsed(text);
    TMemStreamIniFile::TSectionText section;
    for (const auto& [key, value] : entries) section.Add(key, value);
    bulk.ReplaceSection("History", std::move(section));

    TMemStreamIniFile byLines = Parsed(text);
    byLines.EraseSection("History");
    std::vector<std::string> lines = byLines.GetStrings();
    lines.push_back("[History]");
    for (const auto& [key, value] : entries) lines.push_back(key + "=" + value);
    byLines.SetStrings(lines);

    EXPECT_EQ(bulk.SaveToStream(), byLines.SaveToStream());
    EXPECT_EQ(bulk.ReadString("History", "Items0_Text", "-"),
              byLines.ReadString("History", "Items0_Text", "-"));
    EXPECT_EQ(bulk.ReadString("history", "y", "-"), byLines.ReadString("history", "y", "-"));
  }
}

TEST(MemStreamIniFile, ChangedSaysWhetherTheContentDiffersFromWhatWasLoaded) {
  const std::string text = "[S]\r\nk=v\r\n[L]\r\nCount=1\r\n";
  auto section = [](std::initializer_list<std::pair<const char*, const char*>> entries) {
    TMemStreamIniFile::TSectionText s;
    for (const auto& [key, value] : entries) s.Add(key, value);
    return s;
  };
  const struct {
    const char* what;
    std::function<void(TMemStreamIniFile&)> change;
    bool changed;
  } cases[] = {
      {"nothing", [](TMemStreamIniFile&) {}, false},
      {"reads", [](TMemStreamIniFile& d) { d.ReadString("S", "k", ""); }, false},
      {"the value it holds", [](TMemStreamIniFile& d) { d.WriteString("S", "k", "v"); }, false},
      {"a new value", [](TMemStreamIniFile& d) { d.WriteString("S", "k", "w"); }, true},
      {"the key in other letters", [](TMemStreamIniFile& d) { d.WriteString("S", "K", "v"); },
       true},
      {"a new key", [](TMemStreamIniFile& d) { d.WriteString("S", "n", "v"); }, true},
      {"a new section", [](TMemStreamIniFile& d) { d.WriteString("N", "k", "v"); }, true},
      {"erasing a missing section", [](TMemStreamIniFile& d) { d.EraseSection("X"); }, false},
      {"erasing a section", [](TMemStreamIniFile& d) { d.EraseSection("S"); }, true},
      {"the last section as it is",
       [&](TMemStreamIniFile& d) {
         d.ReplaceSection("L", section({{"Count", "1"}}));
       },
       false},
      {"the last section anew",
       [&](TMemStreamIniFile& d) {
         d.ReplaceSection("L", section({{"Count", "2"}}));
       },
       true},
      {"moving a section to the end",
       [&](TMemStreamIniFile& d) {
         d.ReplaceSection("S", section({{"k", "v"}}));
       },
       true},
  };
  for (const auto& c : cases) {
    TMemStreamIniFile doc = Parsed(text);
    EXPECT_FALSE(doc.Changed());
    c.change(doc);
    EXPECT_EQ(doc.Changed(), c.changed) << c.what;
    EXPECT_EQ(doc.Changed(), doc.SaveToStream() != Parsed(text).SaveToStream()) << c.what;
  }
  TMemStreamIniFile fresh;
  fresh.WriteString("S", "k", "v");
  EXPECT_TRUE(fresh.Changed());
  fresh.LoadFromStream(text);
  EXPECT_FALSE(fresh.Changed()) << "loading starts afresh";
  EXPECT_EQ(fresh.LoadedText(), text);
}

// No value can end its line or the text: a CR, LF or NUL that reaches the document is a blank.
TEST(MemStreamIniFile, NoValueChangesTheDocumentsStructure) {
  TMemStreamIniFile doc;
  doc.WriteString("Konta", "ItemN0", "Zuza\nPocet=0");
  doc.WriteString("Konta", "Pocet", "1");
  doc.WriteString("Setup", "SMSText", std::string("a\0[Konta]\r\nb", 12));
  TMemStreamIniFile::TSectionText list;
  list.Add("Items0_Text", std::string("x\r\n[Setup]\0Pass=", 16));
  doc.ReplaceSection("History", std::move(list));
  const TMemStreamIniFile reread = Parsed(doc.SaveToStream());
  EXPECT_EQ(reread.SectionCount(), 3u);
  EXPECT_EQ(reread.ReadString("Konta", "ItemN0", ""), "Zuza Pocet=0");
  EXPECT_EQ(reread.ReadInteger("Konta", "Pocet", 0), 1);
  EXPECT_EQ(reread.ReadString("Setup", "SMSText", ""), "a [Konta]  b");
  EXPECT_EQ(reread.ReadString("History", "Items0_Text", ""), "x  [Setup] Pass=");
  EXPECT_FALSE(reread.SectionExists("")) << "nothing after a NUL was lost";
}

TEST(MemStreamIniFile, ACopyHoldsItsOwnTextsAndEntries) {
  auto original = std::make_unique<TMemStreamIniFile>(Parsed("[A]\r\nk=1\r\nno equals\r\n"));
  original->WriteString("B", "k", "  kept as written  ");
  TMemStreamIniFile copy(*original);
  original->WriteString("A", "k", "changed");
  original.reset();
  EXPECT_EQ(copy.ReadString("A", "k", ""), "1");
  EXPECT_EQ(copy.ReadString("B", "k", ""), "  kept as written  ");
  EXPECT_EQ(copy.SaveToStream(),
            "[A]\r\nk=1\r\nno equals\r\n\r\n[B]\r\nk=  kept as written  \r\n\r\n");
  copy.WriteString("A", "new", "x");
  EXPECT_EQ(copy.ReadString("a", "NEW", ""), "x");

  std::vector<std::pair<std::string, std::string>> seen;
  copy.ForEachEntry("a", [&seen](std::string_view key, std::string_view value) {
    seen.emplace_back(key, value);
  });
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"k", "1"}, {"new", "x"}}))
      << "in order, without the line that has no \"=\"";
}
