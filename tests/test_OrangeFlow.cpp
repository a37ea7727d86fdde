// Orangeportal's handlers in the send and status flow without widgets: a recording front, the
// real HTTP engine and Orangeportal engine, the fake portal and login site on 127.0.0.1.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "core/CodePage.h"
#include "core/EngineThread.h"
#include "core/NetEngine.h"
#include "fakes/FakeOrange.h"
#include "flow/SendFlow.h"
#include "support/RecordingFront.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

using fakes::FakeOrange;
using fakes::Reply;
using Call = fakes::FakeOrange::Call;
using S = TLogStyle;

namespace {

// The header every final handler that got a reply writes first.
Lines Header(const Lines& rest) {
  return Concat({{"Orangeportal konto: ", S::Plain}, {"Môj Orange\r\n\r\n", S::BoldNavy}}, rest);
}

class OrangeFlowTest : public ::testing::Test {
 protected:
  OrangeFlowTest() {
    SetPacing(false);
    ResetFront();
  }
  ~OrangeFlowTest() override {
    EXPECT_TRUE(WaitForWorkers(10000));
    SetPacing(true);
  }

  // Runs until a final handler has enabled "OK", then lets a logout it started finish.
  bool Finished() {
    const bool done = WaitFor([this] { return front.okEnabled; }, 10000);
    EXPECT_TRUE(WaitForWorkers(10000));
    return done;
  }
  bool LoggedOut() const {
    const std::vector<Call> calls = orange.calls();
    return calls.size() >= 2 && calls[calls.size() - 2] == Call::Logout &&
           orange.loggedInSessions() == 0;
  }
  // A fresh front on the Orangeportal account, one number and a message with diacritics.
  void ResetFront() {
    front = RecordingFront(net);
    front.account = TPKonto{W("Môj Orange"), "0905123456", "heslo", gwOrangeportal};
    front.recipients = {false, "0905", "111222", ""};
    front.message = W("Ahoj Jáno, čau");
  }
  void Restart() {
    front.okEnabled = false;
    orange.clearRequests();
  }

  ScopedDataDir data;
  ScopedScriptedPlatform platform;
  FakeOrange orange;
  TNetEngine net{data.path(), false};
  RecordingFront front{net};
  TSendFlow flow{front};
};

TEST_F(OrangeFlowTest, StatusCheckShowsTheMessagesLeftWithTheirEnding) {
  const struct Case {
    int remaining;
    const char* shown;
    const char* ending;
  } cases[] = {{7, "7", " správ\r\n"},  {1, "1", " správu\r\n"}, {3, "3", " správy\r\n"},
               {5, "5", " správ\r\n"},  {0, "0", " správ\r\n"},  {2, "2", " správy\r\n"},
               {4, "4", " správy\r\n"}, {21, "21", " správ\r\n"}};
  for (const Case& c : cases) {
    Restart();
    orange.setFreeMessages(c.remaining);
    ASSERT_TRUE(flow.StatusCheck());
    EXPECT_EQ(front.Text(), W("Pripájanie na server ...\r\n"));
    ASSERT_TRUE(Finished()) << c.remaining;
    EXPECT_EQ(front.log, Pieces(Header({{"Môžete odoslať ešte: ", S::Bold},
                                        {c.shown, S::BoldNavy},
                                        {c.ending, S::Bold}})))
        << c.remaining;
    EXPECT_FALSE(front.cancelEnabled);
    EXPECT_FALSE(front.barShown);
    EXPECT_EQ(front.outcomes.back(), TOutcome::Success);
    EXPECT_TRUE(LoggedOut()) << "a status check that logged in logs out";
  }
  EXPECT_EQ(front.outcomes.size(), std::size(cases)) << "one outcome per operation";
}

TEST_F(OrangeFlowTest, StatusCheckOfAPrepaidAccountAddsTheUsageSentence) {
  orange.setPrepaid(42, 8, 3, 1);
  ASSERT_TRUE(flow.StatusCheck());
  ASSERT_TRUE(Finished());
  EXPECT_EQ(front.log,
            Pieces(Header({{"Môžete odoslať ešte: ", S::Bold},
                           {"42", S::BoldNavy},
                           {" správ\r\n", S::Bold},
                           {"V tomto fakturačnom období ste odoslali 12 SMS správ, z toho 8 správ "
                            "do siete Orange Slovensko, 3 správ do ostatných slovenských sietí a 1 "
                            "správ do zahraničia.",
                            S::Plain}})));
  EXPECT_TRUE(LoggedOut());
}

TEST_F(OrangeFlowTest, StatusCheckWithoutACountOrLogin) {
  const struct Case {
    const char* what;
    std::string password;
    std::optional<Reply> afterLogin;  // the page the login ends on
    Lines lines;
    bool logout;
  } cases[] = {
      {"logged in, no count sentence", "heslo",
       Reply::Html("<a href=\"/do-logout?returnTo=Lw==\">odhlásiť</a>", "UTF-8"),
       Header(
           {{"Nepodarilo sa zistiť počet zostavajúcich SMS správ.", S::Plain}, {"\r\n", S::Bold}}),
       true},
      {"wrong password", "zle", std::nullopt,
       Header({{"Nepodarilo sa prihlásiť!\r\n\r\n", S::BoldMaroon},
               {"Pravdepodobne ste zadali nesprávne prihlasovacie meno alebo heslo.", S::Plain}}),
       false},
      {"a page in a character set it does not declare", "heslo",
       Reply::Html("<a href=\"/do-logout?returnTo=Lw==\">odhlásiť</a>", "koi8-r"),
       Header({{"Nepodarilo sa prihlásiť!\r\n\r\n", S::BoldMaroon},
               {"Pravdepodobne ste zadali nesprávne prihlasovacie meno alebo heslo.", S::Plain}}),
       false},
  };
  for (const Case& c : cases) {
    FakeOrange fake;
    if (c.afterLogin) fake.failCall(Call::Return, *c.afterLogin);
    front.account->Password = c.password;
    front.okEnabled = false;
    ASSERT_TRUE(flow.StatusCheck());
    ASSERT_TRUE(Finished()) << c.what;
    EXPECT_EQ(front.log, Pieces(c.lines)) << c.what;
    EXPECT_EQ(front.outcomes.back(), TOutcome::Refused) << c.what;
    const std::vector<Call> calls = fake.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Call::Logout), c.logout ? 1 : 0) << c.what;
  }
}

TEST_F(OrangeFlowTest, FailedLoginRequestsEndInTheErrorReporter) {
  for (const bool sending : {false, true}) {
    FakeOrange broken;
    broken.hangUpOn(Call::LoginPost);
    front.okEnabled = false;
    ASSERT_TRUE(sending ? flow.Send() : flow.StatusCheck());
    ASSERT_TRUE(Finished());
    EXPECT_EQ(front.log, Pieces({{kCutOffText, S::BoldRed}}));
    EXPECT_FALSE(front.cancelEnabled);
    EXPECT_FALSE(front.barShown);
    EXPECT_EQ(front.outcomes.back(), TOutcome::RequestFailed);
    EXPECT_EQ(broken.calls().back(), Call::LoginPost) << "no send and no logout follow";
  }
  EXPECT_TRUE(front.history.empty());
}

TEST_F(OrangeFlowTest, ASendIsReportedRecordedAndLoggedOut) {
  orange.setFreeMessages(7);
  front.settings.History = true;
  ASSERT_TRUE(flow.Send());
  ASSERT_TRUE(Finished());
  EXPECT_EQ(front.log,
            Pieces(Header({{"Správa bola úspešne odoslaná do SMS centra!\r\n", S::BoldGreen},
                           {"\r\nText:\r\n", S::Plain},
                           {"Ahoj Jano, cau\r\n", S::BoldGrey}})));
  EXPECT_EQ(front.outcomes, std::vector<TOutcome>{TOutcome::Success});
  ASSERT_EQ(orange.sent().size(), 1u);
  EXPECT_EQ(orange.sent()[0].recipients, std::vector<std::string>{"0905111222"});
  EXPECT_EQ(orange.sent()[0].text, "Ahoj Jano, cau") << "sent without diacritics";
  EXPECT_FALSE(orange.sent()[0].flash);
  EXPECT_EQ(orange.remaining(), 6);
  ASSERT_EQ(front.history.size(), 1u);
  EXPECT_EQ(front.history[0].SubItems,
            (std::vector<std::string>{"0905 111 222", W("Môj Orange"), W("Ahoj Jáno, čau")}));
  EXPECT_TRUE(LoggedOut());
}

TEST_F(OrangeFlowTest, ABulkFlashSendOfAPrepaidAccountPostsTheLongerForm) {
  orange.setPrepaid(5);
  front.recipients = {true, "", "", "0905111222,0901333444"};
  front.options.Flash = true;
  ASSERT_TRUE(flow.Send());
  ASSERT_TRUE(Finished());
  EXPECT_EQ(front.outcomes, std::vector<TOutcome>{TOutcome::Success}) << front.Text();
  ASSERT_EQ(orange.sent().size(), 1u) << "the fake takes only the longer form from this account";
  EXPECT_EQ(orange.sent()[0].recipients, (std::vector<std::string>{"0905111222", "0901333444"}));
  EXPECT_TRUE(orange.sent()[0].flash);
  EXPECT_NE(orange.requestsOf(Call::Send).at(0).body.find("&recipients=0905111222%2C0901333444&"),
            std::string::npos);
}

TEST_F(OrangeFlowTest, SendOutcomesOfThePortal) {
  const struct Case {
    const char* what;
    int freeMessages;
    const char* number;
    bool captcha;
    Lines headline;
    TOutcome outcome;
    bool recorded;
  } cases[] = {
      {"monthly limit",
       0,
       "111222",
       false,
       {{"SMS správa nebola odoslaná.\r\n", S::BoldMaroon},
        {"SMS správa obsahuje počet adresátov presahujúci limit možného počtu odosielaných správ "
         "za mesiac.\r\n",
         S::Plain}},
       TOutcome::Refused,
       false},
      {"outside the network",
       5,
       "999888",
       false,
       {{"SMS správa nebola odoslaná.\r\n", S::BoldMaroon},
        {"Minimálne jedno zadané číslo nie je platným číslom v sieti Orange Slovensko\r\n",
         S::Plain}},
       TOutcome::Refused,
       false},
      {"captcha",
       5,
       "111222",
       true,
       {{"Nepodarilo sa zistiť či bola správa odoslaná!\r\n", S::Bold}},
       TOutcome::Refused,
       true},
  };
  front.settings.History = true;
  front.settings.AfterSend_Clear = true;
  for (const Case& c : cases) {
    Restart();
    front.message = W("Ahoj Jáno, čau");
    front.history.clear();
    front.cleared = 0;
    orange.setFreeMessages(c.freeMessages);
    orange.setCaptcha(c.captcha);
    front.recipients = {false, c.number[0] == '9' ? "0901" : "0905", c.number, ""};
    ASSERT_TRUE(flow.Send());
    ASSERT_TRUE(Finished()) << c.what;
    Lines lines = Header(c.headline);
    lines.push_back({"\r\nText:\r\n", S::Plain});
    lines.push_back({"Ahoj Jano, cau\r\n", S::BoldGrey});
    EXPECT_EQ(front.log, Pieces(lines)) << c.what;
    EXPECT_EQ(front.outcomes.back(), c.outcome) << c.what;
    EXPECT_EQ(front.history.size(), c.recorded ? 1u : 0u) << c.what;
    EXPECT_EQ(front.cleared, c.recorded ? 1 : 0) << c.what << ": a refused message stays";
    EXPECT_TRUE(orange.sent().empty()) << c.what;
    EXPECT_TRUE(LoggedOut()) << c.what << ": a send logs out whatever its outcome";
  }
}

TEST_F(OrangeFlowTest, RefusedLoginOfASendStopsWithoutSendOrLogout) {
  front.account->Password = "zle";
  ASSERT_TRUE(flow.Send());
  ASSERT_TRUE(Finished());
  EXPECT_EQ(front.log,
            Pieces(Header({{"Správa nebola odoslaná\r\n\r\n", S::BoldMaroon},
                           {"Nepodarilo sa prihlásiť! Pravdepodobne ste zadali nesprávne "
                            "prihlasovacie meno alebo heslo.",
                            S::Plain}})));
  EXPECT_FALSE(front.barShown);
  EXPECT_FALSE(front.cancelEnabled);
  EXPECT_EQ(front.outcomes, std::vector<TOutcome>{TOutcome::Refused});
  EXPECT_EQ(orange.calls(),
            (std::vector<Call>{Call::PortalPage, Call::LoginForm, Call::LoginPost}));
}

TEST_F(OrangeFlowTest, AFailedSendRequestIsReportedAndStillLogsOut) {
  orange.failCall(Call::Send, Reply::Status(500));
  ASSERT_TRUE(flow.Send());
  ASSERT_TRUE(Finished());
  EXPECT_EQ(front.log, Pieces({{"Nastala chyba v spojení so serverom! (ErrorMsg: HTTP/1.1 500 "
                                "Internal Server Error)",
                                S::BoldRed}}));
  EXPECT_EQ(front.outcomes, std::vector<TOutcome>{TOutcome::RequestFailed});
  EXPECT_TRUE(front.history.empty());
  EXPECT_TRUE(LoggedOut());
}

TEST_F(OrangeFlowTest, CancelLetsNothingReachTheFront) {
  for (const Call slow : {Call::LoginPost, Call::Send}) {
    FakeOrange fake;
    fake.delayCall(slow, std::chrono::milliseconds(300));
    ResetFront();
    ASSERT_TRUE(flow.Send());
    ASSERT_TRUE(WaitFor([&] { return !fake.requestsOf(slow).empty(); }, 10000));
    flow.CancelAll();
    ASSERT_TRUE(WaitForWorkers(10000));
    WaitFor([] { return false; }, 100);
    EXPECT_TRUE(front.outcomes.empty());
    EXPECT_FALSE(front.okEnabled);
    EXPECT_EQ(front.Text(),
              W(slow == Call::Send ? "Odosielanie správy ..." : "Pripájanie na server ...\r\n"));
    EXPECT_EQ(fake.sent().size(), slow == Call::Send ? 1u : 0u) << "the request ran to its end";
  }
}

}  // namespace
