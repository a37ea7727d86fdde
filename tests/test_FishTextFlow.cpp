// FishText.com's status check and send in the flow without widgets: a recording front, the
// real HTTP engine and FishText.com engine, and the fake site on 127.0.0.1.

#include <gtest/gtest.h>

#include <QLocale>
#include <functional>

#include "core/CodePage.h"
#include "core/EngineThread.h"
#include "core/NetEngine.h"
#include "fakes/FakeFishText.h"
#include "flow/SendFlow.h"
#include "support/RecordingFront.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

using fakes::FakeFishText;
using fakes::Reply;
using Page = fakes::FakeFishText::Page;
using S = TLogStyle;

namespace {

// The account header followed by lines.
std::vector<LogPiece> AfterHeader(const Lines& lines) {
  return Pieces(
      Concat({{"FishText.com konto: ", S::Plain}, {"Moja ryba\r\n\r\n", S::BoldNavy}}, lines));
}

const LogPiece kCutOff = {W(kCutOffText), S::BoldRed};

class FishTextFlowTest : public ::testing::Test {
 protected:
  FishTextFlowTest() {
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    front.account = TPKonto{"Moja ryba", "447700900000", "password", gwFishText};
    front.recipients = {false, "0905", "123456", ""};
  }
  ~FishTextFlowTest() override {
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(WaitForWorkers(10000));
  }

  // Starts an operation and runs until its final handler has enabled "OK".
  void Run(bool (TSendFlow::*operation)()) {
    front.okEnabled = false;
    ASSERT_TRUE((flow.*operation)());
    ASSERT_TRUE(WaitFor([this] { return front.okEnabled; }, 10000)) << "no final handler";
  }
  TBaseEngine* Engine() const { return flow.WorkingEngine(gwFishText); }

  ScopedDataDir data;
  ScopedScriptedPlatform platform;
  FakeFishText site;
  TNetEngine net{data.path(), false};
  RecordingFront front{net};
  TSendFlow flow{front};
};

TEST_F(FishTextFlowTest, StatusCheckShowsTheBalanceWithTheLocalesSeparator) {
  site.setBalanceCents(1234);
  Run(&TSendFlow::StatusCheck);
  EXPECT_EQ(front.log,
            AfterHeader({{"Aktuálny stav kreditu: ", S::Plain}, {"12,34", S::BoldNavy}}));
  EXPECT_FALSE(front.cancelEnabled);
  EXPECT_FALSE(front.barShown);
  EXPECT_EQ(front.outcomes, std::vector<TOutcome>{TOutcome::Success});
  EXPECT_EQ(Engine()->State, esLogin) << "no logout after a status check";
  EXPECT_EQ(site.pages(), std::vector<Page>{Page::Login});
}

// A failed login ends both operations; a send then neither goes on nor logs out.
TEST_F(FishTextFlowTest, LoginFailuresEndTheStatusCheckAndTheSend) {
  const struct Case {
    const char* what;
    std::function<void(FakeFishText&)> script;
    const char* reason;  // after the operation's headline; none: a failed request
    TOutcome outcome;
  } cases[] = {
      {"wrong password", [](FakeFishText& s) { s.setAccount("447700900000", "other"); },
       "Nesprávne meno alebo heslo.", TOutcome::Refused},
      {"neither marker", [](FakeFishText& s) { s.replace(Page::Login, Reply::Html("<p>Hi</p>")); },
       "Neznáma chyba.", TOutcome::Refused},
      {"login reply cut off", [](FakeFishText& s) { s.hangUpOn(Page::Login); }, nullptr,
       TOutcome::RequestFailed},
  };
  const std::pair<bool (TSendFlow::*)(), const char*> operations[] = {
      {&TSendFlow::StatusCheck, "Nepodarilo sa zistiť stav!\r\n\r\n"},
      {&TSendFlow::Send, "Správa nebola odoslaná!\r\n\r\n"}};
  for (const auto& [operation, headline] : operations) {
    for (const Case& c : cases) {
      FakeFishText broken;
      c.script(broken);
      Run(operation);
      const std::vector<LogPiece> log =
          c.reason ? AfterHeader({{headline, S::BoldMaroon}, {c.reason, S::Plain}})
                   : std::vector<LogPiece>{kCutOff};
      EXPECT_EQ(front.log, log) << c.what << " / " << headline;
      EXPECT_EQ(front.outcomes.back(), c.outcome) << c.what;
      EXPECT_FALSE(front.barShown) << c.what;
      EXPECT_FALSE(front.cancelEnabled) << c.what;
      EXPECT_EQ(Engine()->State, esLogin) << c.what << ": no logout";
      EXPECT_EQ(broken.pages(), std::vector<Page>{Page::Login}) << c.what;
    }
  }
  EXPECT_TRUE(front.history.empty());
  EXPECT_EQ(front.outcomes.size(), 2 * std::size(cases)) << "one outcome per operation";
}

// Logged in, but the balance is no number: no figure is shown for it.
TEST_F(FishTextFlowTest, AnUnreadableBalanceIsNoFigure) {
  site.replace(Page::Login, Reply::Html(FakeFishText::AccountPage("447700900000", "12,34")));
  Run(&TSendFlow::StatusCheck);
  EXPECT_EQ(front.log, AfterHeader({{"Nepodarilo sa zistiť stav!\r\n\r\n", S::BoldMaroon},
                                    {"Neznáma chyba.", S::Plain}}));
  EXPECT_EQ(front.outcomes, std::vector<TOutcome>{TOutcome::Refused});
}

TEST_F(FishTextFlowTest, ASendIsReportedRecordedAndLoggedOut) {
  site.setBalanceCents(500);
  front.message = W("Ďakujem, že ste prišli.");
  front.settings.SaveAllways = true;
  Run(&TSendFlow::Send);
  EXPECT_EQ(front.log, AfterHeader({{"Správa bola úspešne odoslaná!\r\n", S::BoldGreen},
                                    {"\r\nText:\r\n", S::Plain},
                                    {"Dakujem, ze ste prisli.\r\n\r\n", S::Grey}}));
  EXPECT_EQ(front.outcomes, std::vector<TOutcome>{TOutcome::Success});

  const std::vector<FakeFishText::SentMessage> sent = site.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].recipients, std::vector<std::string>{"421905123456"});
  EXPECT_EQ(sent[0].text, "Dakujem, ze ste prisli.");
  EXPECT_EQ(site.balanceCents(), 498);

  ASSERT_EQ(front.history.size(), 1u);
  EXPECT_EQ(front.history[0].SubItems,
            (std::vector<std::string>{"0905 123 456", "Moja ryba", W("Ďakujem, že ste prišli.")}));
  EXPECT_EQ(front.saves, 1);
  EXPECT_EQ(front.greyed, 1);

  EXPECT_EQ(Engine()->State, esLogout);
  ASSERT_TRUE(WaitForWorkers(5000));
  EXPECT_EQ(site.pages(), (std::vector<Page>{Page::Login, Page::Form, Page::Send}))
      << "the logout sends nothing";
}

TEST_F(FishTextFlowTest, ABulkSendAfterACancelStillGoesToEveryNumber) {
  front.recipients = {true, "0905", "", "0905123456,+447700900123,00420601123456"};
  front.okEnabled = false;
  ASSERT_TRUE(flow.Send());
  flow.CancelAll();
  ASSERT_TRUE(WaitFor([this] { return front.okEnabled; }, 10000));
  const std::vector<FakeFishText::SentMessage> sent = site.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].recipients,
            (std::vector<std::string>{"421905123456", "447700900123", "420601123456"}));
  EXPECT_EQ(front.history.size(), 1u);
  EXPECT_EQ(front.outcomes, std::vector<TOutcome>{TOutcome::Success});
}

TEST_F(FishTextFlowTest, SendOutcomesAfterTheLogin) {
  const std::vector<LogPiece> text =
      Pieces({{"\r\nText:\r\n", S::Plain}, {"Ahoj\r\n\r\n", S::Grey}});
  const auto unsure = [&] {
    std::vector<LogPiece> log =
        AfterHeader({{"SMS správa pravdepodobne nebola odoslaná.\r\n", S::BoldMaroon}});
    log.insert(log.end(), text.begin(), text.end());
    return log;
  }();
  const struct Case {
    const char* what;
    std::function<void(FakeFishText&)> script;
    std::vector<LogPiece> log;
    size_t historyRows;
    TOutcome outcome;
  } cases[] = {
      // The site answered, but not with "Message sent": the message may have gone out.
      {"the site refuses the send", [](FakeFishText& s) { s.setBalanceCents(0); }, unsure, 1,
       TOutcome::Refused},
      // No send request was made: the message is neither recorded nor cleared.
      {"a form without the field",
       [](FakeFishText& s) { s.replace(Page::Form, Reply::Html("<form></form>")); }, unsure, 0,
       TOutcome::Refused},
      {"the form unreachable", [](FakeFishText& s) { s.replace(Page::Form, Reply::Status(503)); },
       Pieces({{"Nastala chyba v spojení so serverom! (ErrorMsg: HTTP/1.1 503 Service "
                "Unavailable)",
                S::BoldRed}}),
       0, TOutcome::RequestFailed},
      {"the send cut off",
       [](FakeFishText& s) { s.hangUpOn(Page::Send); },
       {kCutOff},
       0,
       TOutcome::RequestFailed},
  };
  front.settings.AfterSend_Clear = true;
  for (const Case& c : cases) {
    FakeFishText broken;
    c.script(broken);
    front.message = "Ahoj";
    front.history.clear();
    front.cleared = 0;
    Run(&TSendFlow::Send);
    EXPECT_EQ(front.log, c.log) << c.what;
    EXPECT_EQ(front.history.size(), c.historyRows) << c.what;
    EXPECT_EQ(front.cleared, int(c.historyRows)) << c.what << ": cleared only when recorded";
    EXPECT_EQ(front.outcomes.back(), c.outcome) << c.what;
    EXPECT_EQ(Engine()->State, esLogout) << c.what << ": a logout whatever the outcome";
    EXPECT_TRUE(broken.sent().empty()) << c.what;
  }
}

}  // namespace
