// Telekom's status check and send in the flow: a recording front, the real HTTP engine and
// Telekom engine, and the fake portal on 127.0.0.1.

#include <gtest/gtest.h>

#include <optional>

#include "core/CodePage.h"
#include "core/EngineThread.h"
#include "core/NetEngine.h"
#include "fakes/FakeTelekom.h"
#include "flow/SendFlow.h"
#include "support/RecordingFront.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

using fakes::FakeTelekom;
using fakes::Reply;
using Call = fakes::FakeTelekom::Call;
using S = TLogStyle;

namespace {

class TelekomFlowTest : public ::testing::Test {
 protected:
  TelekomFlowTest() {
    portal.setAccount("jan", "heslo");
    portal.setCredits(42);
    front.account = TPKonto{W("Môj Telekom"), "jan", "heslo", gwTelekom};
    front.recipients = {false, "0905", "111222", ""};
    front.message = "Ahoj";
  }
  ~TelekomFlowTest() override { EXPECT_TRUE(WaitForWorkers(10000)); }

  // Runs until a final handler has enabled "OK".
  bool Finished() {
    return WaitFor([this] { return front.okEnabled; }, 10000);
  }
  // Runs until every worker (a logout among them) has ended.
  static std::vector<Call> CallsWhenIdle(const FakeTelekom& fake) {
    EXPECT_TRUE(WaitForWorkers(10000));
    return fake.calls();
  }

  // The account line every outcome of the portal starts with, then lines.
  static std::vector<LogPiece> AfterHeader(const Lines& lines) {
    return Pieces(
        Concat({{"Telekom konto: ", S::Plain}, {"Môj Telekom\r\n\r\n", S::BoldNavy}}, lines));
  }

  ScopedDataDir data;
  ScopedScriptedPlatform platform;
  FakeTelekom portal;
  TNetEngine net{data.path(), false};
  RecordingFront front{net};
  TSendFlow flow{front};
};

const Lines kWrongPassword = {{"Nepodarilo sa prihlásiť!\r\n\r\n", S::BoldMaroon},
                              {"Zadali ste nesprávne prihlasovacie meno alebo heslo.", S::Plain}};
const Lines kConsent = {
    {"Na prístup do portálu Môj Telekom je potrebný súhlas s podmienkami používania.\r\n\r\n",
     S::BoldMaroon},
    {"Musíte sa najprv prihlásiť do portálu Môj Telekom cez webový prehliadač a odsúhlasiť "
     "podmienky používania.",
     S::Plain}};
const Lines kUnknownPage = {
    {"Nepodarilo sa prihlásiť!\r\n\r\n", S::BoldMaroon},
    {"Pravdepodobne ste zadali nesprávne prihlasovacie meno alebo heslo.", S::Plain}};

// ---- Status check --------------------------------------------------------------------------

TEST_F(TelekomFlowTest, StatusCheckShowsTheBalanceThenLogsOut) {
  const struct {
    const char* what;
    bool balanceReadable;
    const char* shown;
    TOutcome outcome;
  } cases[] = {
      {"balance read", true, "42", TOutcome::Success},
      {"balance page failed", false, "-1", TOutcome::Refused},
  };
  for (const auto& c : cases) {
    portal.behaveNormally(Call::Credit);
    if (!c.balanceReadable) portal.answerWith(Call::Credit, Reply::Status(500));
    front.okEnabled = false;
    ASSERT_TRUE(flow.StatusCheck());
    ASSERT_TRUE(Finished()) << c.what;
    EXPECT_FALSE(front.cancelEnabled);
    EXPECT_FALSE(front.barShown);
    EXPECT_EQ(front.log,
              AfterHeader({{"Aktuálny stav TZK kreditov je: ", S::Plain}, {c.shown, S::BoldNavy}}))
        << c.what;
    EXPECT_EQ(front.outcomes.back(), c.outcome) << c.what;
    const std::vector<Call> calls = CallsWhenIdle(portal);
    EXPECT_EQ(std::vector<Call>(calls.end() - 3, calls.end()),
              (std::vector<Call>{Call::Login, Call::Credit, Call::Logout}))
        << c.what;
    EXPECT_EQ(portal.openSessions(), 0u) << c.what;
  }
}

// A login the portal does not let in ends the status check or the send at once: no send, no
// logout.
TEST_F(TelekomFlowTest, RefusedLoginsEndWithoutSendOrLogout) {
  const struct {
    const char* what;
    std::string password;
    bool consent;
    std::optional<Reply> loginPage;
    Lines lines;
  } cases[] = {
      {"wrong password", "zle", false, std::nullopt, kWrongPassword},
      {"terms not accepted", "heslo", true, std::nullopt, kConsent},
      {"a page without the markers", "heslo", false,
       Reply::Html(W("<html>Údržba portálu</html>"), "windows-1250"), kUnknownPage},
  };
  for (const bool sending : {false, true}) {
    for (const auto& c : cases) {
      FakeTelekom fresh;
      fresh.setAccount("jan", "heslo");
      fresh.setConsentRequired(c.consent);
      if (c.loginPage) fresh.answerWith(Call::Login, *c.loginPage);
      front.account->Password = c.password;
      front.okEnabled = false;
      ASSERT_TRUE(sending ? flow.Send() : flow.StatusCheck());
      ASSERT_TRUE(Finished()) << c.what;
      EXPECT_EQ(front.log, AfterHeader(c.lines)) << c.what << ", sending " << sending;
      EXPECT_FALSE(front.cancelEnabled);
      EXPECT_FALSE(front.barShown);
      EXPECT_EQ(front.outcomes.back(), TOutcome::Refused) << c.what;
      EXPECT_EQ(CallsWhenIdle(fresh), std::vector<Call>{Call::Login}) << c.what;
    }
  }
  EXPECT_TRUE(front.history.empty());
}

TEST_F(TelekomFlowTest, AFailedLoginEndsInTheErrorReporter) {
  for (const bool sending : {false, true}) {
    FakeTelekom fresh;
    fresh.hangUpOn(Call::Login);
    front.okEnabled = false;
    ASSERT_TRUE(sending ? flow.Send() : flow.StatusCheck());
    ASSERT_TRUE(Finished()) << sending;
    EXPECT_EQ(front.log, Pieces({{kCutOffText, S::BoldRed}})) << sending;
    EXPECT_FALSE(front.cancelEnabled);
    EXPECT_FALSE(front.barShown);
    EXPECT_EQ(front.outcomes.back(), TOutcome::RequestFailed);
    EXPECT_EQ(CallsWhenIdle(fresh), std::vector<Call>{Call::Login}) << "no send, no logout";
  }
}

// ---- Send ----------------------------------------------------------------------------------

TEST_F(TelekomFlowTest, ASendIsReportedRecordedAndLoggedOut) {
  front.message = W("Ahoj čau");
  front.options = {true, false, true};  // flash, no archive, a delivery report
  front.settings.SaveAllways = true;
  ASSERT_TRUE(flow.Send());

  // Between the login and the send's result the operation goes on.
  ASSERT_TRUE(WaitFor([&] { return front.Text() == W("Odosielanie správy ..."); }, 10000))
      << Cp1250ToUtf8(front.Text());
  EXPECT_TRUE(front.barShown);
  EXPECT_FALSE(front.okEnabled);
  EXPECT_TRUE(front.cancelEnabled);

  ASSERT_TRUE(Finished());
  EXPECT_EQ(front.log, AfterHeader({{"Správa bola úspešne odoslaná\r\n\r\n", S::BoldGreen},
                                    {"Tel. číslo(čísla):\r\n", S::Plain},
                                    {"0905111222\r\n\r\n", S::Grey},
                                    {"Text:\r\n", S::Plain},
                                    {"Ahoj cau\r\n", S::Grey},
                                    {"\r\nZostavajúci počet kreditov: ", S::Plain},
                                    {"39", S::BoldNavy}}));
  EXPECT_EQ(front.outcomes, std::vector<TOutcome>{TOutcome::Success});

  ASSERT_EQ(portal.sent().size(), 1u);
  const FakeTelekom::Message m = portal.sent()[0];
  EXPECT_EQ(m.text, "Ahoj cau") << "the text goes without diacritics";
  EXPECT_EQ(m.numbers, std::vector<std::string>{"0905111222"});
  EXPECT_TRUE(m.flash);
  EXPECT_FALSE(m.archived);
  EXPECT_TRUE(m.deliveryReport);

  ASSERT_EQ(front.history.size(), 1u);
  EXPECT_EQ(front.history[0].SubItems,
            (std::vector<std::string>{"0905 111 222", W("Môj Telekom"), W("Ahoj čau")}));
  EXPECT_EQ(front.saves, 1);
  EXPECT_EQ(CallsWhenIdle(portal),
            (std::vector<Call>{Call::Login, Call::Credit, Call::Send, Call::Logout}));
  EXPECT_EQ(portal.openSessions(), 0u);
}

TEST_F(TelekomFlowTest, ABulkSendGoesToEveryNumberInOneForm) {
  front.recipients = {true, "0905", "", "0905111222,+420601111111"};
  ASSERT_TRUE(flow.Send());
  ASSERT_TRUE(Finished());
  ASSERT_EQ(portal.sent().size(), 1u);
  EXPECT_EQ(portal.sent()[0].numbers, (std::vector<std::string>{"0905111222", "+420601111111"}));
  EXPECT_FALSE(portal.sent()[0].flash) << "no options chosen";
  EXPECT_NE(front.Text().find("0905111222 , +420601111111\r\n\r\n"), std::string::npos);
  EXPECT_EQ(portal.credits(), 42 - 3 - 5);
  ASSERT_EQ(front.history.size(), 1u);
  EXPECT_EQ(front.history[0].SubItems[0], "0905 111 222,+ 420 601 111 111 ");
}

TEST_F(TelekomFlowTest, AMessageThePortalDidNotSendStillLogsOut) {
  const struct {
    const char* what;
    int credits;
    bool answerEmpty;
    const char* left;
  } cases[] = {
      {"too few credits", 1, false, "1"},
      {"a reply without the confirmation or the count", 42, true, "-1"},
  };
  for (const auto& c : cases) {
    FakeTelekom fresh;
    fresh.setAccount("jan", "heslo");
    fresh.setCredits(c.credits);
    if (c.answerEmpty) fresh.answerWith(Call::Send, Reply::Html(""));
    front.okEnabled = false;
    ASSERT_TRUE(flow.Send());
    ASSERT_TRUE(Finished()) << c.what;
    EXPECT_EQ(front.log, AfterHeader({{"Správa nebola odoslaná\r\n\r\n", S::BoldMaroon},
                                      {"Možná príčina: nedostatok TZK kreditov.", S::Plain},
                                      {"\r\nZostavajúci počet kreditov: ", S::Plain},
                                      {c.left, S::BoldNavy}}))
        << c.what;
    EXPECT_EQ(front.outcomes.back(), TOutcome::Refused);
    EXPECT_TRUE(front.history.empty()) << c.what;
    EXPECT_EQ(CallsWhenIdle(fresh),
              (std::vector<Call>{Call::Login, Call::Credit, Call::Send, Call::Logout}))
        << c.what;
  }
}

TEST_F(TelekomFlowTest, AFailedSendStillLogsOut) {
  const struct {
    const char* what;
    bool hangUp;
    const char* line;
  } cases[] = {
      {"connection broken off", true, kCutOffText},
      {"server error", false,
       "Nastala chyba v spojení so serverom! (ErrorMsg: HTTP/1.1 502 Bad Gateway)"},
  };
  for (const auto& c : cases) {
    FakeTelekom fresh;
    fresh.setAccount("jan", "heslo");
    if (c.hangUp)
      fresh.hangUpOn(Call::Send);
    else
      fresh.answerWith(Call::Send, Reply::Status(502));
    front.okEnabled = false;
    ASSERT_TRUE(flow.Send());
    ASSERT_TRUE(Finished()) << c.what;
    EXPECT_EQ(front.log, Pieces({{c.line, S::BoldRed}})) << c.what;
    EXPECT_EQ(front.outcomes.back(), TOutcome::RequestFailed) << c.what;
    EXPECT_TRUE(front.history.empty()) << c.what;
    EXPECT_EQ(CallsWhenIdle(fresh),
              (std::vector<Call>{Call::Login, Call::Credit, Call::Send, Call::Logout}))
        << c.what;
    EXPECT_EQ(fresh.openSessions(), 0u) << c.what;
  }
}

TEST_F(TelekomFlowTest, CancelDuringTheLoginOfASendStillSends) {
  portal.delay(Call::Login, 400);
  ASSERT_TRUE(flow.Send());
  flow.CancelAll();
  ASSERT_TRUE(Finished());
  ASSERT_EQ(portal.sent().size(), 1u);
  EXPECT_EQ(portal.sent()[0].numbers, std::vector<std::string>{"0905111222"});
  EXPECT_EQ(front.outcomes, std::vector<TOutcome>{TOutcome::Success});
  EXPECT_EQ(front.history.size(), 1u);
  EXPECT_EQ(CallsWhenIdle(portal),
            (std::vector<Call>{Call::Login, Call::Credit, Call::Send, Call::Logout}));
}

}  // namespace
