// The composer's rules: length, limit, SMS count and rest, cutting, squeezing, the counters.

#include <gtest/gtest.h>

#include <string>

#include "flow/Composer.h"
#include "gateways/Registry.h"
#include "support/TestSupport.h"

namespace {

const ISMSEngine* Engine(int typeId) { return FindEngine(typeId).get(); }
constexpr int kOrange = 0, kTelekom = 2, kGoSMS = 5, kO2 = 7;

TEST(Composer, LineBreaksCountAsOneCharacter) {
  EXPECT_EQ(MessageLength(""), 0);
  EXPECT_EQ(MessageLength("ab\r\ncd"), 5);
  EXPECT_EQ(MessageLength("\r\n\r\n"), 2);
  EXPECT_EQ(MessageLength("a\nb\rc"), 5) << "a lone LF or CR is one character too";
}

TEST(Composer, LimitRule) {
  const struct {
    const char* what;
    int type;  // -1: no engine
    bool flash, longSms;
    int limit;
  } cases[] = {
      {"no engine", -1, true, true, 160},
      {"GoSMS.sk plain", kGoSMS, false, false, 160},
      {"GoSMS.sk long", kGoSMS, false, true, 1404},
      {"GoSMS.sk cannot flash: the long rule applies", kGoSMS, true, true, 1404},
      {"Orangeportal plain", kOrange, false, false, 145},
      {"Orangeportal flash wins over long", kOrange, true, true, 125},
      {"Telekom flash", kTelekom, true, false, 160},
      {"Telekom long", kTelekom, false, true, 468},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MessageLimit(c.type < 0 ? nullptr : Engine(c.type), c.flash, c.longSms), c.limit)
        << c.what;
}

TEST(Composer, CountAndRest) {
  const struct {
    const char* what;
    int type;
    int length;
    TSmsCount expected;
  } cases[] = {
      {"empty: one SMS, all left", kGoSMS, 0, {1, 160}},
      {"160 fills one SMS exactly", kGoSMS, 160, {1, 0}},
      {"161 takes two parts of 156", kGoSMS, 161, {2, 151}},
      {"312 is two whole parts", kGoSMS, 312, {2, 0}},
      {"1404 is nine parts", kGoSMS, 1404, {9, 0}},
      {"Orangeportal 146 exceeds 145: one part of 154", kOrange, 146, {1, 8}},
      {"Orangeportal 145", kOrange, 145, {1, 0}},
      {"O2 SK 161 in parts of 153", kO2, 161, {2, 145}},
  };
  for (const auto& c : cases) EXPECT_EQ(CountSms(Engine(c.type), c.length), c.expected) << c.what;
  EXPECT_EQ(CountSms(nullptr, 12), (TSmsCount{0, -1}));
}

TEST(Composer, CutToLimitJoinsTheLinesOnlyWhenTheyExceedIt) {
  const struct {
    std::string text;
    int limit;
    bool cut;
    std::string after;
  } cases[] = {
      {"abcdef", 6, false, "abcdef"},
      {"abcdefg", 6, true, "abcdef"},
      {"abc\r\ndef", 5, true, "abcde"},
      // The lines' characters are compared, the break not counted: six fit into six.
      {"abc\r\ndef", 6, false, "abc\r\ndef"},
      {"", 0, false, ""},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(CutToLimit(text, c.limit), c.cut) << c.text;
    EXPECT_EQ(text, c.after) << c.text;
  }
}

TEST(Composer, SqueezeRemovesBlanksAndCapitalisesTheNextWord) {
  const std::pair<std::string, std::string> cases[] = {
      {"ahoj  ako sa mas?", "AhojAkoSaMas?"},
      {"ahoj\r\nako sa", "AhojakoSa"},  // lines are joined first
      {"   x y ", "XY"},
      {"1 a", "1A"},
      {W("čau ďalej"), W("čauďalej")},  // only a to z change case
      {"", ""},
  };
  for (const auto& [text, squeezed] : cases) EXPECT_EQ(Squeeze(text), squeezed) << text;
}

TEST(Composer, Counters) {
  const std::string text161(161, 'x');
  const std::string text160(160, 'x');
  const struct {
    const char* what;
    TComposerInput in;
    const char* sms;
    const char* chars;
    int tzk;
    TOperatorLogo logo;
  } cases[] = {
      {"GoSMS.sk long off, 160",
       {Engine(kGoSMS), text160, 160, false, false, "", "0905"},
       "Počet SMS: 1",
       "Ostáva znakov: 0",
       3,
       TOperatorLogo::Orange},
      {"GoSMS.sk long on, 161",
       {Engine(kGoSMS), text161, 1404, true, false, "", "0901"},
       "Počet SMS: 2",
       "Ostáva znakov: 1243 / 151",
       6,
       TOperatorLogo::Telekom},
      {"bulk, three recipients, two parts",
       {Engine(kTelekom), text161, 468, true, true, "0901111111,0905222222,+420123456789", ""},
       "Počet SMS: 2x3",
       "Ostáva znakov: 307 / 151",
       (15 - 2 - 2) * 2,
       TOperatorLogo::None},
      {"bulk with one number shows no multiplier",
       {Engine(kTelekom), "ab", 160, false, true, "0940123456", ""},
       "Počet SMS: 1",
       "Ostáva znakov: 158",
       3,
       TOperatorLogo::None},
      {"no engine",
       {nullptr, "ab", 160, true, false, "", "0940"},
       "Počet SMS: 0",
       "Ostáva znakov: 158 / -1",
       0,
       TOperatorLogo::O2},
  };
  for (const auto& c : cases) {
    const TComposerCounters k = ComposerCounters(c.in);
    EXPECT_EQ(k.SmsLabel, W(c.sms)) << c.what;
    EXPECT_EQ(k.CharsLabel, W(c.chars)) << c.what;
    EXPECT_EQ(k.Tzk, c.tzk) << c.what;
    EXPECT_EQ(k.TzkLabel, W("Počet TZK: ") + std::to_string(c.tzk)) << c.what;
    EXPECT_EQ(k.Logo, c.logo) << c.what;
  }
}

}  // namespace
