#include <gtest/gtest.h>

#include <cmath>

#include "core/Funkcie.h"
#include "core/Regex.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

namespace {

using Items = std::vector<std::string>;

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

}  // namespace

TEST(ExtractBetween, CutsTheTextBetweenPrefixAndTheNextSuffix) {
  struct Case {
    std::string prefix, suffix, text;
    bool trim;
    std::string expected;
  };
  const Case cases[] = {
      {"CREDIT=", "\n", "OK\nCREDIT= 12.50\n", true, "12.50"},
      {"CREDIT=", "\n", "OK\nCREDIT= 12.50", true, ""},  // no line feed after it
      {"CREDIT=", "\n", "OK\nCREDIT= 12.50\n", false, " 12.50"},
      {"CREDIT=", "\n", "\nCREDIT=5", true, ""},        // suffix only before prefix
      {"CREDIT=", "\n", "credit=5\n", true, ""},        // case counts
      {"<b>", "</b>", "<b>1</b><b>2</b>", false, "1"},  // first occurrences
      {"[", "]", "[ \t\r\n7 \x01]", true, "7"},         // control characters trimmed
      {"[", "]", "[\xa0x\xa0]", true, "\xa0x\xa0"},     // high bytes are not blanks
      {"[", "]", "[]", true, ""},
      {"", "]", "a]", false, ""},  // empty prefix never found
      {"[", "", "[a", false, ""},
      {"x", "y", "", false, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExtractBetween(c.prefix, c.suffix, c.text, c.trim), c.expected) << c.text;
}

TEST(URLEncode, KeepsUnreservedCharactersAndEncodesEveryOtherByte) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"Az09-_.!~*'()", "Az09-_.!~*'()"},
      {"a b+c", "a%20b%2Bc"},
      {"&=/?@,;:#%\"", "%26%3D%2F%3F%40%2C%3B%3A%23%25%22"},
      {W("á"), "%E1"},  // the code-page byte, not UTF-8
      {"\r\n\x7f\xff", "%0D%0A%7F%FF"},
      {std::string("\0x", 2), "%00x"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(URLEncode(text), expected) << text;
}

TEST(QueryParamEncode, EncodesTheUnsafeCharactersAsUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"*<>#%\"{}|\\^[]`", "%2A%3C%3E%23%25%22%7B%7D%7C%5C%5E%5B%5D%60"},
      {"&=+/?@,;:!$'()~-_.", "&=+/?@,;:!$'()~-_."},
      {"Az09", "Az09"},
      {"a b\t\r\n", "a%20b%09%0D%0A"},
      {W("á"), "%C3%A1"},
      {W("Š€"), "%C5%A0%E2%82%AC"},
      {"\x7f", "\x7f"},    // only what lies above 0x7F is encoded
      {"\x81", "%C2%81"},  // a byte the code page leaves undefined
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(QueryParamEncode(text), expected) << text;
}

TEST(RemoveDiacritics, ReplacesTheTableLettersAndKeepsEverythingElse) {
  EXPECT_EQ(RemoveDiacritics(W("Ďakujem, že ste prišli.")), "Dakujem, ze ste prisli.");
  EXPECT_EQ(RemoveDiacritics(W("áčďĎéěíňóřšťúůýžÁČÉĚÍŇÓŘŠŤÚŮÝŽĺľĹĽäÄüÜŕŔôÔöÖ")),
            "acdDeeinorstuuyzACEEINORSTUUYZllLLaAuUrRoOoO");
  EXPECT_EQ(RemoveDiacritics("0123456789\r\n\t!?"), "0123456789\r\n\t!?");
  // Letters outside the table stay as they are.
  const std::string others = W("łąęőűßçŁ€„“");
  EXPECT_EQ(RemoveDiacritics(others), others);
}

TEST(SplitList, SplitsAtDelimiterBlanksAndControlCharacters) {
  struct Case {
    char delimiter;
    std::string text;
    Items expected;
  };
  const Case cases[] = {
      {',', "", {}},
      {',', " \t\r\n", {}},
      {',', "a", {"a"}},
      {',', "a,b", {"a", "b"}},
      {',', "a,b,", {"a", "b", ""}},  // a delimiter at the very end adds an item
      {',', "a,b, ", {"a", "b"}},     // ... but not when blanks follow it
      {',', ",a", {"", "a"}},
      {',', "a,,b", {"a", "", "b"}},
      {',', "a, ,b", {"a", "", "b"}},
      {',', "  a , b  ", {"a", "b"}},
      {',', "a b\tc\r\nd", {"a", "b", "c", "d"}},
      {';', "a;b,c", {"a", "b,c"}},
      {',', W("čísla,ďalej"), {W("čísla"), W("ďalej")}},
  };
  for (const auto& c : cases) {
    Items list;
    SplitList(c.delimiter, c.text, list);
    EXPECT_EQ(list, c.expected) << c.text;
  }
}

TEST(SplitList, DoubleQuotesHoldBlanksAndDelimiters) {
  const std::pair<std::string, Items> cases[] = {
      {"\"a b\",c", {"a b", "c"}},
      {"\"a,b\"", {"a,b"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},  // a doubled quote stands for one
      {"\"\"", {""}},
      {"\"\",\"\"", {"", ""}},
      {"\"a\",", {"a", ""}},
      {"\"ab\"cd,e", {"ab", "cd", "e"}},  // text after the closing quote is a new item
      {"ab\"c d\"", {"ab\"c", "d\""}},    // a quote inside an item is plain text
      {"x,\"open, to the end", {"x", "open, to the end"}},
  };
  for (const auto& [text, expected] : cases) {
    Items list;
    SplitList(',', text, list);
    EXPECT_EQ(list, expected) << text;
  }
}

TEST(SplitList, EmptiesTheListFirst) {
  Items list = {"old", "items"};
  SplitList(',', "new", list);
  EXPECT_EQ(list, Items{"new"});
  SplitList(',', "", list);
  EXPECT_TRUE(list.empty());
}

TEST(JoinList, PutsTheSeparatorOnlyBetweenItems) {
  EXPECT_EQ(JoinList({}, ","), "");
  EXPECT_EQ(JoinList({"0901111111"}, ","), "0901111111");
  EXPECT_EQ(JoinList({"a", "", "b"}, ","), "a,,b") << "an empty item keeps its place";
  EXPECT_EQ(JoinList({"a", "b"}, " , "), "a , b");
}

TEST(Contains, FindsAPartAnywhere) {
  EXPECT_TRUE(Contains("Message sent", "sent"));
  EXPECT_TRUE(Contains("Message sent", "Message sent"));
  EXPECT_TRUE(Contains("any", ""));
  EXPECT_FALSE(Contains("Message sent", "message"));
  EXPECT_FALSE(Contains("sent", "Message sent"));
  EXPECT_TRUE(Contains(std::string_view("a\0b", 3), std::string_view("\0b", 2)))
      << "bytes after a NUL count";
}

TEST(PhoneNumbers, OperatorsAreRecognisedByTheirPrefixes) {
  const struct {
    const char* prefixes[7];
    bool (*test)(std::string_view);
  } operators[] = {
      {{"0901", "0902", "0903", "0904", "0910", "0911", "0914"}, IsTelekomNumber},
      {{"0905", "0907", "0908", "0915", "0917", "0918", "0919"}, IsOrangeNumber},
      {{"0940", "0944", "0948", "0949"}, IsO2Number},
  };
  for (const auto& op : operators) {
    for (const char* prefix : op.prefixes) {
      if (!prefix) continue;
      const std::string national = std::string(prefix) + "123456";
      const std::string international = "+421" + national.substr(1);
      EXPECT_TRUE(op.test(national)) << national;
      EXPECT_TRUE(op.test(international)) << international;
      EXPECT_EQ(IsTelekomNumber(national) + IsOrangeNumber(national) + IsO2Number(national), 1)
          << national << " belongs to exactly one operator";
    }
  }
  for (const char* other : {"0906123456", "0912123456", "0941123456", "+421906123456", "901123456",
                            "421901123456", "+420901123456", "090", "+42190", ""}) {
    EXPECT_FALSE(IsTelekomNumber(other) || IsOrangeNumber(other) || IsO2Number(other)) << other;
  }
}

TEST(PhoneNumbers, SlovakMobileNeedsAPrefixAndTenOrThirteenCharacters) {
  const std::pair<const char*, bool> cases[] = {
      {"0905123456", true},
      {"+421905123456", true},
      {"0940123456", true},
      {"090512345", false},
      {"0906123456", false},
      {"09051234567", false},
      {"+42190512345", false},
      {"+4219051234567", false},
      {"0901abcdef", true},     // only prefix and length count
      {"0901234567890", true},  // a national prefix with thirteen characters
      {"", false},
  };
  for (const auto& [number, expected] : cases)
    EXPECT_EQ(IsSlovakMobile(number), expected) << number;
}

TEST(PhoneNumbers, ValidMeansSlovakMobileOrInternational) {
  const struct {
    const char* number;
    bool international, valid;
  } cases[] = {
      {"+", false, false},
      {"+44", true, true},
      {"", false, false},
      {"0905123456", false, true},
      {"00421905123456", false, false},
      {"123", false, false},
      {"+x", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsInternational(c.number), c.international) << c.number;
    EXPECT_EQ(IsValidNumber(c.number), c.valid) << c.number;
  }
}

TEST(PhoneNumbers, CountryPrefixIsTheKnownPrefixTheNumberStartsWith) {
  const struct {
    const char* number;
    const char* prefix;
    const char* stripped;
  } cases[] = {
      {"+420123456789", "+420", "123456789"},
      {"+421901234567", "+421", "901234567"},
      {"+353871234567", "+353", "871234567"},
      {"+39061234", "+39", "061234"},
      {"+262123", "+262", "123"},
      {"+421", "+421", ""},
      {"0901234567", "", ""},  // national
      {"421901234567", "", ""},
      {"+15551234", "", ""},  // no such prefix in the table
      {"+", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountryPrefix(c.number), c.prefix) << c.number;
    EXPECT_EQ(StripCountryPrefix(c.number), c.stripped) << c.number;
  }
}

TEST(PhoneNumbers, FormatNumberGroupsForDisplay) {
  const std::pair<const char*, const char*> cases[] = {
      {"0901234567", "0901 234 567"},
      {"0901abcdef", "0901 abc def"},
      {"", ""},
      {"123456789", "123 456 789 "},
      {"+421901234567", "+ 421 901 234 567 "},
      {"0906123456", "0 906 123 456 "},  // ten characters, but no Slovak mobile
      {"12", "12 "},
      {"123", "123 "},
      {"1234", "1 234 "},
      {"+44123", "+44 123 "},
  };
  for (const auto& [number, expected] : cases) EXPECT_EQ(FormatNumber(number), expected) << number;
}

TEST(PhoneNumbers, FormatNumberListFormatsEveryItem) {
  const std::pair<const char*, const char*> cases[] = {
      {"0901234567", "0901 234 567"},
      {"0901234567,+44123", "0901 234 567,+44 123 "},
      {"0901234567,", "0901 234 567"},
      {",0901234567", "0901 234 567"},
      {"0901234567,,0905123456", "0901 234 567,,0905 123 456"},
      {"", ""},
  };
  for (const auto& [list, expected] : cases) EXPECT_EQ(FormatNumberList(list), expected) << list;
  EXPECT_EQ(RemoveSpaces(FormatNumberList("0901234567,+421905123456")), "0901234567,+421905123456");
  EXPECT_EQ(RemoveSpaces(" a b\tc "), "ab\tc");
}

TEST(NumberLists, CountNumbersIgnoresOnlyAFinalComma) {
  const std::pair<const char*, int> cases[] = {
      {"", 0},     {"0901234567", 1}, {"a,b", 2}, {"a,", 1},   {",a", 2},
      {"a,b,", 2}, {",", 1},          {",,", 2},  {"a,,b", 3},
  };
  for (const auto& [list, expected] : cases) EXPECT_EQ(CountNumbers(list), expected) << list;
}

TEST(NumberLists, CountsPerOperator) {
  const char* list = "0901234567,0905123456,0940123456,+421910000000,123,,+421944000000,";
  EXPECT_EQ(CountTelekomNumbers(list), 2);
  EXPECT_EQ(CountOrangeNumbers(list), 1);
  EXPECT_EQ(CountO2Numbers(list), 2);
  EXPECT_EQ(CountTelekomNumbers(""), 0);
}

TEST(NumberLists, InvalidNumbersListsTheFailuresLineByLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"0905123456,123,+", "123\r\n+"},
      {"0905123456,+44", ""},
      {"0905123456,", ""},
      {"123", "123"},
      {"1,0905123456,2,3", "1\r\n2\r\n3"},
      {"", ""},
  };
  for (const auto& [list, expected] : cases) EXPECT_EQ(InvalidNumbers(list), expected) << list;
}

TEST(NumberLists, NoDuplicateNumbersComparesItemsIgnoringCase) {
  const std::pair<std::string, bool> cases[] = {
      {"0901234567,0905123456,0901234567", false},
      {"0901234567,0905123456,0940123456", true},
      {"", true},
      {"0901234567", true},
      {"+44a,+44A", false},
      {W("č1,Č1"), false},
      {"0901234567, 0901234567", false},  // blanks separate, so they do not count
      {"0901234567,09012345678", true},
  };
  for (const auto& [list, expected] : cases) EXPECT_EQ(NoDuplicateNumbers(list), expected) << list;
}

TEST(ParseDecimal, ReadsDecimalPointNumbers) {
  const std::pair<const char*, long double> good[] = {
      {"12.50", 12.5L}, {"-3", -3.0L}, {"+2.5", 2.5L}, {"0", 0.0L},
      {"1e3", 1000.0L}, {".5", 0.5L},  {"007", 7.0L},
  };
  for (const auto& [text, expected] : good) {
    long double value = -99;
    EXPECT_TRUE(ParseDecimal(text, value)) << text;
    EXPECT_EQ(value, expected) << text;
  }
  for (const char* text : {"", "12,50", "12.50 ", " 12", "abc", "12.5x", "inf", "nan", "-inf",
                           "1e99999", "+-1", "--1", "+", ".", "1e", "0x10"}) {
    long double value = -99;
    EXPECT_FALSE(ParseDecimal(text, value)) << text;
    EXPECT_EQ(value, -99) << text << " leaves the value unchanged";
  }
}

TEST(ParseDecimal, DecimalOrTrimsTheBlanksAndFallsBack) {
  const struct {
    const char* text;
    long double expected;
  } cases[] = {
      {"12.5", 12.5L}, {"  7 \r\n", 7.0L}, {"\t-0.058", -0.058L}, {"", -1.0L},
      {"   ", -1.0L},  {"12,5", -1.0L},    {"1 2", -1.0L},        {"nan", -1.0L},
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalOr(c.text, -1.0L), c.expected) << c.text;
}

TEST(WholeNumberOr, TakesOnlyAWholeDecimalNumberThatFitsAnInt) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"42", 42},  {"007", 7},  {"-5", -5},         {"2147483647", 2147483647},
      {"", -1},    {" 42", -1}, {"42 ", -1},        {"+5", -1},
      {"4.5", -1}, {"12a", -1}, {"2147483648", -1}, {"99999999999999999999", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(WholeNumberOr(c.text, -1), c.expected) << c.text;
}

TEST(Colors, DarkenAndLightenRoundHalvesUpward) {
  // 50 * 3 % = 1.5 and 230 + 25 * 10 % = 232.5 and 25.5 all round upward.
  EXPECT_EQ(DarkenColor(rgb(50, 100, 200), 3), rgb(48, 97, 194));
  EXPECT_EQ(DarkenColor(rgb(250, 0, 255), 1), rgb(247, 0, 252));  // 2.5 -> 3, 2.55 -> 3
  EXPECT_EQ(LightenColor(rgb(230, 0, 255), 10), rgb(233, 26, 255));
  EXPECT_EQ(LightenColor(rgb(128, 255, 1), 10), rgb(141, 255, 26));  // 12.7 -> 13, 25.4 -> 25
  EXPECT_EQ(DarkenColor(0x00FFFFFF, 0), 0x00FFFFFFu);
  EXPECT_EQ(DarkenColor(0x00123456, 100), 0u);
  EXPECT_EQ(LightenColor(0x00123456, 100), 0x00FFFFFFu);
}

TEST(Colors, HighByteAndPercentOutOfRangeAreHeldToTheirBounds) {
  EXPECT_EQ(DarkenColor(0x80000005, 10), DarkenColor(0x00000005, 10));
  EXPECT_EQ(LightenColor(0xFF102030, 10), LightenColor(0x00102030, 10));
  EXPECT_EQ(DarkenColor(0x00123456, 150), 0u);
  EXPECT_EQ(LightenColor(0x00123456, 250), 0x00FFFFFFu);
  EXPECT_EQ(DarkenColor(0x00123456, -20), 0x00123456u);
  EXPECT_EQ(LightenColor(0x00123456, -20), 0x00123456u);
}

TEST(Regex, CompilesAndReturnsTheCaptureGroupsOfTheFirstMatch) {
  const std::string page =
      "<form><INPUT type=hidden NAME=\"token\" VALUE=\"ab12\">"
      "<input name=\"token\" value=\"second\"></form>";
  const RegexHandle caseless = CompileRegex("name=\"token\" value=\"([^\"]*)\"", true);
  ASSERT_TRUE(caseless);
  EXPECT_EQ(MatchRegex(caseless, page), Items({"NAME=\"token\" VALUE=\"ab12\"", "ab12"}));

  const RegexHandle exact = CompileRegex("name=\"token\" value=\"([^\"]*)\"", false);
  ASSERT_TRUE(exact);
  EXPECT_EQ(MatchRegex(exact, page), Items({"name=\"token\" value=\"second\"", "second"}));
  EXPECT_TRUE(MatchRegex(exact, "nothing here").empty());

  const RegexHandle alternatives = CompileRegex("(a)|(b)", false);
  EXPECT_EQ(MatchRegex(alternatives, "xb"), Items({"b", "", "b"}));  // group 1 took no part
}

TEST(Regex, MatchGroup1IsTheFirstGroupOfTheFirstMatch) {
  const RegexHandle token = CompileRegex("value=\"([^\"]*)\"", true);
  EXPECT_EQ(MatchGroup1(token, "<a VALUE=\"ab12\"><b value=\"cd\">"), "ab12");
  EXPECT_EQ(MatchGroup1(token, "no value here"), "");
  EXPECT_EQ(MatchGroup1(CompileRegex("(a)|(b)", false), "xb"), "") << "group 1 took no part";
  EXPECT_EQ(MatchGroup1(CompileRegex("value", false), "value"), "") << "no group at all";
  EXPECT_EQ(MatchGroup1(CompileRegex("(", false), "("), "") << "a pattern that did not compile";
}

TEST(Regex, WorksOnCodePageBytesWithoutUtf8) {
  // 0xE1 (á) followed by ASCII is not valid UTF-8; without UTF mode it is a plain byte.
  const RegexHandle re = CompileRegex(W("Zostáva: (\\d+)"), true);
  ASSERT_TRUE(re);
  EXPECT_EQ(MatchRegex(re, W("ZOSTáVA: 17 SMS")), Items({W("ZOSTáVA: 17"), "17"}));
  EXPECT_FALSE(CompileRegex("(*UTF)x", false)) << "UTF mode stays off";
}

TEST(Regex, ABadPatternGivesAnEmptyHandle) {
  for (const char* pattern : {"(", "a[", "*x", "(?<n", "\\"}) {
    const RegexHandle re = CompileRegex(pattern, true);
    EXPECT_FALSE(re) << pattern;
    EXPECT_TRUE(MatchRegex(re, "any text").empty()) << pattern;
  }
}

TEST(Connection, IsOnlineAsksTheSystem) {
  ScopedScriptedPlatform platform;
  platform.facts().online = false;
  EXPECT_FALSE(IsOnline());
  platform.facts().online = true;
  EXPECT_TRUE(IsOnline());
}
