// A FishText.com account through poslik-cli as a user runs it: the built program in its own
// process, with a poslik.conf that points FishText.com at the fake site on 127.0.0.1.

#include <gtest/gtest.h>

#include <functional>

#include "core/CodePage.h"
#include "core/IsmsGate.h"
#include "fakes/FakeFishText.h"
#include "support/CliTest.h"
#include "support/TestSupport.h"

using fakes::FakeFishText;
using fakes::Reply;
using Page = fakes::FakeFishText::Page;

namespace {

class CliFishText : public CliTest {
 protected:
  void SetUp() override {
    site.setAccount("447700900123", "tajne");
    WriteConfig("FishTextBaseURL=" + site.baseUrl());
    MakeProfile("Jano", {{W("Moja ryba"), "447700900123", "tajne", gwFishText}});
    commandAccount = "Moja ryba";
  }

  FakeFishText site;
};

TEST_F(CliFishText, StatusShowsTheBalanceAsTheLogPaneDoes) {
  site.setBalanceCents(1234);
  const Outcome o = RunStatus();
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out, "FishText.com konto: Moja ryba\n\nAktuálny stav kreditu: 12,34\n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(site.pages(), std::vector<Page>{Page::Login});
}

TEST_F(CliFishText, SendToTwoNumbersReportsAndRecords) {
  site.setBalanceCents(100);
  const Outcome o = RunSend("0905123456, +447700900123", "Ahoj, čo robíš?");
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out,
            "FishText.com konto: Moja ryba\n\n"
            "Správa bola úspešne odoslaná!\n"
            "\nText:\n"
            "Ahoj, co robis?\n\n");
  const std::vector<FakeFishText::SentMessage> sent = site.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].recipients, (std::vector<std::string>{"421905123456", "447700900123"}));
  EXPECT_EQ(sent[0].text, "Ahoj, co robis?");
  EXPECT_EQ(site.balanceCents(), 96);
  EXPECT_EQ(site.pages(), (std::vector<Page>{Page::Login, Page::Form, Page::Send}));

  const std::vector<ListEntry> history = History("Jano");
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].SubItems.at(0), "0905 123 456,+ 447 700 900 123");
  EXPECT_EQ(history[0].SubItems.at(2), "Ahoj, co robis?");
}

TEST_F(CliFishText, RefusalsAndFailuresGiveTheirExitStatus) {
  const struct Case {
    const char* what;
    std::function<void(FakeFishText&)> script;
    int exitCode;
    const char* line;
    size_t historyRows;
  } cases[] = {
      {"wrong password", [](FakeFishText& s) { s.setAccount("447700900123", "ine"); }, 1,
       "Správa nebola odoslaná!\n\nNesprávne meno alebo heslo.", 0},
      {"no balance left", [](FakeFishText& s) { s.setBalanceCents(0); }, 1,
       "SMS správa pravdepodobne nebola odoslaná.\n", 1},
      {"a form without the field",
       [](FakeFishText& s) { s.replace(Page::Form, Reply::Html("<p>Maintenance</p>")); }, 1,
       "SMS správa pravdepodobne nebola odoslaná.\n", 0},
      {"the send cut off", [](FakeFishText& s) { s.hangUpOn(Page::Send); }, 3,
       "Nastala chyba v spojení so serverom! (Server neočakávane prerušil spojenie)", 0},
  };
  for (const Case& c : cases) {
    const size_t before = History("Jano").size();
    site.setAccount("447700900123", "tajne");
    site.setBalanceCents(100);
    site.replace(Page::Form, std::nullopt);
    site.replace(Page::Send, std::nullopt);
    c.script(site);
    const Outcome o = RunSend("0905123456", "Ahoj");
    EXPECT_EQ(o.exitCode, c.exitCode) << c.what << "\n" << o;
    EXPECT_TRUE(Contains(o.out, c.line)) << c.what << "\n" << o;
    EXPECT_EQ(History("Jano").size() - before, c.historyRows) << c.what;
  }
}

}  // namespace
