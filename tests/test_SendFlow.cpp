// The send and status flow without widgets: a recording front, the real HTTP engine and
// GoSMS.sk engine, the fake GoSMS.sk API on 127.0.0.1 and scripted message boxes.

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>
#include <optional>

#include "core/CodePage.h"
#include "core/EngineThread.h"
#include "core/NetEngine.h"
#include "fakes/FakeGoSMS.h"
#include "fakes/RawSocketServer.h"
#include "fakes/ScopedConfig.h"
#include "flow/SendFlow.h"
#include "store/Profile.h"
#include "support/RecordingFront.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

using fakes::FakeGoSMS;
using Call = fakes::FakeGoSMS::Call;

namespace {

class SendFlowTest : public ::testing::Test {
 protected:
  SendFlowTest() { QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia)); }
  ~SendFlowTest() override {
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(WaitForWorkers(10000));
  }

  // Runs until a final handler has enabled "OK".
  bool Finished() {
    return WaitFor([this] { return front.okEnabled; }, 10000);
  }

  ScopedDataDir data;
  ScopedScriptedPlatform platform;
  FakeGoSMS api;
  TNetEngine net{data.path(), false};
  RecordingFront front{net};
  TSendFlow flow{front};
};

using S = TLogStyle;

TEST_F(SendFlowTest, TheErrorReporterTable) {
  const struct {
    const char* text;
    int code;
    bool proxy;
    std::vector<std::pair<const char*, TLogStyle>> lines;
  } cases[] = {
      {"whatever",
       10060,
       false,
       {{"Nepodarilo sa spojiť so serverom! (Čas pripojenia vypršal, server má príliš dlhú "
         "odozvu, skúste zopakovať akciu)",
         S::BoldRed}}},
      {"",
       10054,
       true,
       {{"Spojenie bolo prerušené serverom! (Skúste zopakovať akciu)", S::BoldRed}}},
      {"Connection refused",
       10061,
       true,
       {{"Proxy server odmieta pripojenia!\r\n\r\n", S::BoldRed},
        {"Je nakonfigurované používanie proxy servera, ktorý odmieta pripojenia", S::Red}}},
      {"Connection refused",
       10061,
       false,
       {{"Nastala chyba v spojení so serverom! (ErrorMsg: Connection refused)", S::BoldRed}}},
      {"", 10061, false, {{"Nastala chyba v spojení so serverom!", S::BoldRed}}},
      {"Connection Closed Gracefully.",
       0,
       false,
       {{"Nastala chyba v spojení so serverom! (Server neočakávane prerušil spojenie)",
         S::BoldRed}}},
      {"x CONNECTION CLOSED GRACEFULLY",
       0,
       false,
       {{"Nastala chyba v spojení so serverom! (Server neočakávane prerušil spojenie)",
         S::BoldRed}}},
      {"HTTP/1.1 407 Proxy Authentication Required",
       0,
       true,
       {{"Autentifikácia na proxy serveri nebola úspešná!", S::BoldRed}}},
      {"http/1.1 407",
       0,
       false,
       {{"Nastala chyba v spojení so serverom! (ErrorMsg: http/1.1 407)", S::BoldRed}}},
      {"HTTP/1.1 500 Internal Server Error",
       0,
       false,
       {{"Nastala chyba v spojení so serverom! (ErrorMsg: HTTP/1.1 500 Internal Server Error)",
         S::BoldRed}}},
      {"", 0, false, {{"Nastala chyba v spojení so serverom!", S::BoldRed}}},
  };
  for (const auto& c : cases) {
    if (c.proxy)
      net.SetProxy("127.0.0.1", 3128, "", "");
    else
      net.ClearProxy();
    front.log.clear();
    flow.HandleErrorMsg(c.text, c.code);
    std::vector<LogPiece> expected;
    for (const auto& [t, style] : c.lines) expected.push_back({W(t), style});
    EXPECT_EQ(front.log, expected) << c.text << " / " << c.code;
  }
}

TEST_F(SendFlowTest, FiguresUseTheLocaleSeparatorInTheirShortestForm) {
  const std::pair<long double, const char*> cases[] = {{12.5L, "12,5"},
                                                       {0.058L, "0,058"},
                                                       {1234.5L, "1234,5"},
                                                       {100, "100"},
                                                       {-1, "-1"},
                                                       {0.1L, "0,1"},
                                                       {2.0L / 3, "0,666666666666667"}};
  for (const auto& [value, shown] : cases) EXPECT_EQ(FormatFigure(value), shown);
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(FormatFigure(12.5L), "12.5");
}

TEST_F(SendFlowTest, StatusCheckShowsTheCredit) {
  api.setAccount("user", "password");
  api.setCreditReply("CREDIT=12.5\n");
  ASSERT_TRUE(flow.StatusCheck());
  EXPECT_TRUE(front.statusPage);
  EXPECT_TRUE(front.cancelEnabled);
  EXPECT_EQ(front.Text(), W("Pripájanie na server ...\r\n"));
  ASSERT_TRUE(Finished());
  EXPECT_FALSE(front.cancelEnabled);
  EXPECT_FALSE(front.barShown);
  EXPECT_EQ(front.log, Pieces({{"GoSMS.sk konto: ", S::Plain},
                               {"Moje GoSMS\r\n\r\n", S::BoldNavy},
                               {"Aktuálny stav kreditu: ", S::Plain},
                               {"12,5", S::BoldNavy}}));
  EXPECT_EQ(api.calls(), (std::vector<Call>{Call::Token, Call::Credit}));
  EXPECT_EQ(front.outcomes, std::vector<TOutcome>{TOutcome::Success});
}

TEST_F(SendFlowTest, StatusCheckOutcomes) {
  const struct {
    const char* what;
    std::string reply;
    std::vector<std::pair<const char*, TLogStyle>> after;
  } cases[] = {
      {"wrong login",
       "ERR_AUTH something",
       {{"Nepodarilo sa prihlásiť!\r\n", S::BoldMaroon},
        {"Zadali ste nesprávne prihlasovacie meno alebo heslo.", S::Plain}}},
      {"service error", "ERR_SOMETHING", {{"Neznáma chyba!\r\n\r\n", S::BoldMaroon}}},
      {"unreadable credit",
       "CREDIT=abc\n",
       {{"Nepodarilo sa zistiť stav kreditu!\r\n\r\n", S::BoldMaroon}}},
  };
  for (const auto& c : cases) {
    api.setCreditReply(c.reply);
    front.okEnabled = false;
    ASSERT_TRUE(flow.StatusCheck());
    ASSERT_TRUE(Finished()) << c.what;
    auto expected = Pieces({{"GoSMS.sk konto: ", S::Plain}, {"Moje GoSMS\r\n\r\n", S::BoldNavy}});
    for (const auto& [t, style] : c.after) expected.push_back({W(t), style});
    EXPECT_EQ(front.log, expected) << c.what;
    EXPECT_EQ(front.outcomes.back(), TOutcome::Refused) << c.what;
  }
  EXPECT_EQ(front.outcomes.size(), std::size(cases)) << "one outcome per operation";
}

TEST_F(SendFlowTest, ASingleSendIsReportedAndRecorded) {
  api.setSendReply("OK\nCREDIT_AFTER=12.5\nPRICE=0.058\n");
  front.message = W("Ahoj Jano");
  front.settings.SaveAllways = true;
  ASSERT_TRUE(flow.Send());
  ASSERT_TRUE(Finished());
  ASSERT_EQ(api.calls(), (std::vector<Call>{Call::Token, Call::Send}));
  EXPECT_EQ(api.requests()[1].queryParam("number"), "0901234567");
  EXPECT_EQ(api.requests()[1].queryParam("message"), "Ahoj Jano");
  EXPECT_EQ(front.log, Pieces({{"GoSMS.sk konto: ", S::Plain},
                               {"Moje GoSMS\r\n\r\n", S::BoldNavy},
                               {"Správa bola úspešne odoslaná!\r\n", S::BoldGreen},
                               {"\r\nTel. číslo: \r\n", S::Plain},
                               {"0901234567\r\n\r\n", S::Grey},
                               {"Text:\r\n", S::Plain},
                               {"Ahoj Jano\r\n\r\n", S::Grey},
                               {"Cena SMS správy:\r\n", S::Plain},
                               {"0,058\r\n\r\n", S::Grey},
                               {"Zostavajúci kredit: ", S::Plain},
                               {"12,5", S::BoldNavy}}));
  ASSERT_EQ(front.history.size(), 1u);
  const ListEntry& row = front.history[0];
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                  .match(FromCp1250(row.Caption))
                  .hasMatch())
      << row.Caption;
  EXPECT_EQ(row.SubItems, (std::vector<std::string>{"0901 234 567", "Moje GoSMS", W("Ahoj Jano")}));
  EXPECT_EQ(front.saves, 1);
  EXPECT_EQ(front.greyed, 1) << "the colour option is on by default";
  EXPECT_EQ(front.cleared, 0);
  EXPECT_EQ(front.outcomes, std::vector<TOutcome>{TOutcome::Success});
}

TEST_F(SendFlowTest, ABulkSendGoesToEveryNumber) {
  front.recipients = {true, "0901", "", "0901111111,+421902222222"};
  ASSERT_TRUE(flow.Send());
  ASSERT_TRUE(Finished());
  ASSERT_EQ(api.calls().size(), 2u);
  EXPECT_EQ(api.requests()[1].queryParam("number"), "0901111111,00421902222222");
  EXPECT_NE(front.Text().find("0901111111 , +421902222222\r\n\r\n"), std::string::npos);
  ASSERT_EQ(front.history.size(), 1u);
  EXPECT_EQ(front.history[0].SubItems[0], "0901 111 111,+ 421 902 222 222 ");
}

TEST_F(SendFlowTest, AfterSendSettings) {
  const struct {
    bool history, clear, color;
    size_t rows;
    int greyed, cleared;
  } cases[] = {
      {true, false, true, 1, 1, 0},  {false, false, true, 0, 1, 0}, {false, true, false, 0, 0, 1},
      {true, true, true, 1, 0, 1},  // clearing makes the colour option void
      {true, false, false, 1, 0, 0},
  };
  for (const auto& c : cases) {
    front = RecordingFront(net);
    front.settings.History = c.history;
    front.settings.AfterSend_Clear = c.clear;
    front.settings.AfterSend_Color = c.color;
    flow.SendedOK("Text", "");
    EXPECT_EQ(front.history.size(), c.rows);
    EXPECT_EQ(front.greyed, c.greyed);
    EXPECT_EQ(front.cleared, c.cleared);
    EXPECT_EQ(front.saves, 0) << "SaveAllways is off";
  }
  front.settings.SaveAllways = true;
  front.recipients = {true, "", "", "0905123456,0905123457"};
  flow.SendedOK("Text", "");
  EXPECT_EQ(front.history[0].SubItems[0], "0905 123 456,0905 123 457") << "the bulk field";
  flow.SendedOK("Text", "+421905123456");
  EXPECT_EQ(front.history[0].SubItems[0], "+ 421 905 123 456 ") << "numbers given win";
  EXPECT_EQ(front.saves, 2);
}

TEST_F(SendFlowTest, RefusalsOfTheServiceAfterASend) {
  const struct {
    const char* what;
    std::string reply;
    std::vector<std::pair<const char*, TLogStyle>> after;
  } cases[] = {
      {"no credit",
       "ERR_CREDIT",
       {{"SMS správa nebola odoslaná.\r\n", S::BoldMaroon},
        {"Nemáte dostatok kreditu pre odoslanie správy.", S::Plain}}},
      {"wrong number",
       "ERR_WRONG_NUMBER",
       {{"SMS správa nebola odoslaná.\r\n", S::BoldMaroon},
        {"Zadali ste nespávne číslo.", S::Plain}}},
      {"neither marker",
       "???",
       {{"SMS správa nebola odoslaná.\r\n", S::BoldMaroon}, {"Neznáma chyba.", S::Plain}}},
      {"wrong password",
       "ERR_AUTH",
       {{"Správa nebola odoslaná!\r\n", S::BoldMaroon},
        {"Nepodarilo sa prihlásiť! Zadali ste nesprávne prihlasovacie meno alebo heslo.",
         S::Plain}}},
  };
  for (const auto& c : cases) {
    api.setSendReply(c.reply);
    front.okEnabled = false;
    ASSERT_TRUE(flow.Send());
    ASSERT_TRUE(Finished()) << c.what;
    auto expected = Pieces({{"GoSMS.sk konto: ", S::Plain}, {"Moje GoSMS\r\n\r\n", S::BoldNavy}});
    for (const auto& [t, style] : c.after) expected.push_back({W(t), style});
    EXPECT_EQ(front.log, expected) << c.what;
    EXPECT_TRUE(front.history.empty()) << c.what;
    EXPECT_EQ(front.outcomes.back(), TOutcome::Refused) << c.what;
  }
}

TEST_F(SendFlowTest, FailedRequestsEndInTheErrorReporter) {
  for (Call call : {Call::Token, Call::Send}) {
    FakeGoSMS broken;
    broken.hangUpOn(call);
    front.okEnabled = false;
    ASSERT_TRUE(flow.Send());
    ASSERT_TRUE(Finished());
    EXPECT_EQ(front.log, Pieces({{kCutOffText, S::BoldRed}}));
    EXPECT_FALSE(front.cancelEnabled);
    EXPECT_FALSE(front.barShown);
    EXPECT_EQ(broken.calls().size(), call == Call::Token ? 1u : 2u);
    EXPECT_EQ(front.outcomes.back(), TOutcome::RequestFailed);
  }
  EXPECT_TRUE(front.history.empty());
}

// The system's text of a refused connection comes in the locale's encoding (UTF-8 here); the
// log pane gets it as the program's Windows-1250 text, byte for byte.
TEST_F(SendFlowTest, ARefusedConnectionIsReportedInSlovakWithoutGarbling) {
  ScopedCommaLocale slovak;
  ASSERT_EQ(slovak.name(), std::optional<std::string>("sk_SK.UTF-8"));
  fakes::ScopedConfig closed("GoSMSBaseURL",
                             "http://127.0.0.1:" + std::to_string(fakes::UnusedLoopbackPort()));
  ASSERT_TRUE(flow.StatusCheck());
  ASSERT_TRUE(Finished());
  ASSERT_EQ(front.log.size(), 1u);
  EXPECT_EQ(front.log[0].text, W("Nastala chyba v spojení so serverom! (ErrorMsg: Socket Error # "
                                 "111\r\nSpojenie odmietnuté)"));
  EXPECT_EQ(front.log[0].style, S::BoldRed);
}

TEST_F(SendFlowTest, InputChecksInOrderBeforeTheConfirmation) {
  front.settings.ConfirmSend = true;
  const struct {
    const char* what;
    std::string message;
    TRecipientFields recipients;
    const char* refusal;
  } cases[] = {
      {"no text, no number", "", {false, "0901", "", ""}, "Nezadali ste text správy!"},
      {"no number",
       "x",
       {false, "0901", "", ""},
       "Nezadali ste číslo, na ktoré chcete odoslať správu!"},
      {"empty bulk field",
       "x",
       {true, "0901", "234567", ""},
       "Nezadali ste číslo, na ktoré chcete odoslať správu!"},
      {"duplicates",
       "x",
       {true, "0901", "", "0901111111,0902222222,0901111111"},
       "Duplicitne zadané telefónne čísla!"},
  };
  for (const auto& c : cases) {
    platform.dialogs().calls.clear();
    front.message = c.message;
    front.recipients = c.recipients;
    EXPECT_FALSE(flow.Send()) << c.what;
    const auto shown = platform.dialogs().messages();
    ASSERT_EQ(shown.size(), 1u) << c.what << ": no confirmation after a refusal";
    EXPECT_EQ(shown[0].text, W(c.refusal)) << c.what;
    EXPECT_FALSE(front.statusPage) << c.what;
  }
  EXPECT_TRUE(api.requests().empty());
}

TEST_F(SendFlowTest, NoToTheConfirmationSendsNothingAndYesSends) {
  front.settings.ConfirmSend = true;
  platform.dialogs().answers = {platform::Answer::No};
  EXPECT_FALSE(flow.Send());
  auto shown = platform.dialogs().messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].heading, W("Odoslanie správy"));
  EXPECT_EQ(shown[0].text, W("Prajete si odoslať správu ?"));
  EXPECT_EQ(shown[0].buttons, platform::Buttons::YesNo);
  EXPECT_FALSE(front.statusPage);
  EXPECT_EQ(flow.WorkingEngine(5), nullptr);

  platform.dialogs().answers = {platform::Answer::Yes};
  ASSERT_TRUE(flow.Send());
  ASSERT_TRUE(Finished());
  EXPECT_EQ(front.history.size(), 1u);
}

TEST_F(SendFlowTest, EveryPressMakesAFreshEngine) {
  ASSERT_TRUE(flow.StatusCheck());
  TBaseEngine* first = flow.WorkingEngine(5);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(Finished());
  front.okEnabled = false;
  ASSERT_TRUE(flow.Send());
  EXPECT_NE(flow.WorkingEngine(5), nullptr);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(api.calls(), (std::vector<Call>{Call::Token, Call::Credit, Call::Token, Call::Send}));
}

TEST_F(SendFlowTest, AGatewayWithoutHandlersHereStartsNothing) {
  // A type id that names no gateway stays without handlers whichever gateways are built.
  front.account = TPKonto{"Stare konto", "l", "p", 3};
  EXPECT_FALSE(flow.StatusCheck());
  EXPECT_EQ(flow.WorkingEngine(3), nullptr);
  EXPECT_FALSE(front.statusPage) << "the user is not left on a page no answer reaches";
  ASSERT_EQ(platform.dialogs().messages().size(), 1u);
  EXPECT_EQ(platform.dialogs().messages()[0].text, W("Konto typu 3 zatiaľ nie je podporované."));
  front.account.reset();
  front.statusPage = false;
  EXPECT_FALSE(flow.StatusCheck());
  EXPECT_FALSE(flow.Send());
  EXPECT_FALSE(front.statusPage) << "nothing happens without an account";
}

TEST_F(SendFlowTest, AProgramWithoutListsRecordsTheSendInTheProfile) {
  ASSERT_TRUE(AddHistoryToProfile("Domov", {"01.01.2010 10:00:00", {"0905 123 456", "A", "x"}}));
  ASSERT_TRUE(
      AddHistoryToProfile("Domov", {"02.01.2010 10:00:00", {"0905 123 457", "B", "y\r\nz"}}));
  const auto doc = LoadProfile("Domov");
  const std::vector<ListEntry> history = ReadListEntries(*doc, "History");
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].Caption, "02.01.2010 10:00:00") << "the newest on top";
  EXPECT_EQ(history[0].SubItems[2], "y\r\nz");
  EXPECT_EQ(history[1].SubItems[1], "A");
  EXPECT_EQ(doc->ReadString("History", "Items0_Sub2_Text", ""), "y|||z");
}

}  // namespace
