// An Orangeportal account through poslik-cli: the built program in its own process, with a
// poslik.conf that points the portal and the login site at the fake on 127.0.0.1.

#include <gtest/gtest.h>

#include <csignal>

#include "core/CodePage.h"
#include "core/IsmsGate.h"
#include "fakes/FakeOrange.h"
#include "fakes/TestPki.h"
#include "support/CliTest.h"

using fakes::FakeOrange;
using Call = fakes::FakeOrange::Call;

namespace {

class CliOrange : public CliTest {
 protected:
  void SetUp() override {
    WriteConfig("OrangePortalBaseURL=" + orange.portalUrl() + "\nOrangeLoginBaseURL=" +
                orange.loginUrl() + "\nCAFile=" + fakes::TestPki::instance().caFile);
    MakeProfile("Jano", {{W("Môj Orange"), "0905123456", "heslo", gwOrangeportal}});
    commandAccount = "Môj Orange";
  }
  // The program logged out before it ended.
  bool LoggedOut() const {
    return orange.loggedInSessions() == 0 && !orange.requestsOf(Call::Logout).empty();
  }

  FakeOrange orange;
};

TEST_F(CliOrange, StatusShowsTheMessagesLeftAndLogsOut) {
  orange.setFreeMessages(1);
  Outcome o = RunStatus();
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out, "Orangeportal konto: Môj Orange\n\nMôžete odoslať ešte: 1 správu\n");
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(LoggedOut());

  orange.setPrepaid(42, 8, 3, 1);
  o = RunStatus();
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out,
            "Orangeportal konto: Môj Orange\n\nMôžete odoslať ešte: 42 správ\n"
            "V tomto fakturačnom období ste odoslali 12 SMS správ, z toho 8 správ do siete Orange "
            "Slovensko, 3 správ do ostatných slovenských sietí a 1 správ do zahraničia.\n");
}

TEST_F(CliOrange, StatusOutcomesGiveTheirExitStatus) {
  {
    MakeProfile("Jano", {{W("Môj Orange"), "0905123456", "zle", gwOrangeportal}});
    const Outcome o = RunStatus();
    EXPECT_EQ(o.exitCode, 1) << o;
    EXPECT_EQ(o.out,
              "Orangeportal konto: Môj Orange\n\nNepodarilo sa prihlásiť!\n\nPravdepodobne ste "
              "zadali nesprávne prihlasovacie meno alebo heslo.\n");
    EXPECT_TRUE(orange.requestsOf(Call::Logout).empty()) << "a refused login has nothing to end";
  }
  {
    orange.hangUpOn(Call::PortalPage);
    const Outcome o = RunStatus();
    EXPECT_EQ(o.exitCode, 3) << o;
    EXPECT_EQ(o.out,
              "Nastala chyba v spojení so serverom! (Server neočakávane prerušil spojenie)\n");
  }
}

TEST_F(CliOrange, AFlashSendToTwoNumbersIsReportedRecordedAndLoggedOut) {
  orange.setFreeMessages(5);
  const Outcome o =
      RunSend("0905111222, 0905333444", "Ahoj, čo robíš?", {QStringLiteral("--flash")});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out,
            "Orangeportal konto: Môj Orange\n\nSpráva bola úspešne odoslaná do SMS centra!\n"
            "\nText:\nAhoj, co robis?\n");
  ASSERT_EQ(orange.sent().size(), 1u);
  EXPECT_EQ(orange.sent()[0].recipients, (std::vector<std::string>{"0905111222", "0905333444"}));
  EXPECT_EQ(orange.sent()[0].text, "Ahoj, co robis?");
  EXPECT_TRUE(orange.sent()[0].flash);
  EXPECT_EQ(orange.remaining(), 3);
  const std::vector<ListEntry> history = History("Jano");
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].SubItems.at(0), "0905 111 222,0905 333 444");
  EXPECT_EQ(history[0].SubItems.at(2), "Ahoj, co robis?");
  EXPECT_TRUE(LoggedOut());
}

TEST_F(CliOrange, RefusalsAndUndeterminedSendsGiveStatusOne) {
  const struct Case {
    const char* what;
    int freeMessages;
    bool captcha;
    const char* numbers;
    const char* lines;
    size_t historyRows;
  } cases[] = {
      {"monthly limit", 1, false, "0905111222,0905333444",
       "SMS správa nebola odoslaná.\nSMS správa obsahuje počet adresátov presahujúci limit "
       "možného počtu odosielaných správ za mesiac.\n",
       0},
      {"outside the network", 5, false, "0901111222",
       "SMS správa nebola odoslaná.\nMinimálne jedno zadané číslo nie je platným číslom v sieti "
       "Orange Slovensko\n",
       0},
      {"captcha", 5, true, "0905111222", "Nepodarilo sa zistiť či bola správa odoslaná!\n", 1},
  };
  for (const Case& c : cases) {
    orange.setFreeMessages(c.freeMessages);
    orange.setCaptcha(c.captcha);
    const Outcome o = RunSend(c.numbers, "Ahoj");
    EXPECT_EQ(o.exitCode, 1) << c.what << "\n" << o;
    EXPECT_EQ(o.out,
              std::string("Orangeportal konto: Môj Orange\n\n") + c.lines + "\nText:\nAhoj\n")
        << c.what;
    EXPECT_EQ(History("Jano").size(), c.historyRows) << c.what;
    EXPECT_TRUE(orange.sent().empty()) << c.what;
  }
}

TEST_F(CliOrange, AFailedSendRequestGivesStatusThreeAndStillLogsOut) {
  orange.hangUpOn(Call::Send);
  const Outcome o = RunSend("0905111222", "Ahoj");
  EXPECT_EQ(o.exitCode, 3) << o;
  EXPECT_EQ(o.out, "Nastala chyba v spojení so serverom! (Server neočakávane prerušil spojenie)\n");
  EXPECT_TRUE(History("Jano").empty());
  EXPECT_TRUE(LoggedOut());
}

TEST_F(CliOrange, OnATerminalTheBoldLinesKeepTheirStyles) {
  orange.setFreeMessages(2);
  Outcome o = RunOnTerminal(StatusArgs());
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(Contains(o.out,
                       "\x1b[1mMôžete odoslať ešte: \x1b[0m\x1b[1;34m2\x1b[0m"
                       "\x1b[1m správy\r\n\x1b[0m"))
      << o;
  o = RunOnTerminal(SendArgs("0905111222", "Ahoj"));
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(Contains(o.out, "\x1b[1;90mAhoj\r\n\x1b[0m")) << o;
}

// Ctrl+C while the portal answers the send: Orangeportal reports nothing after "Zrušiť", so
// the program ends once the request under way has, without a report or a history entry.
TEST_F(CliOrange, CtrlCDuringASendEndsWithoutAReport) {
  orange.delayCall(Call::Send, std::chrono::milliseconds(1500));
  std::unique_ptr<QProcess> cli = Start(SendArgs("0905111111", "Ahoj"));
  ASSERT_TRUE(WaitFor([&] { return !orange.requestsOf(Call::Send).empty(); }, 10000));
  ASSERT_EQ(::kill(pid_t(cli->processId()), SIGINT), 0);
  const Outcome o = Finish(*cli);
  EXPECT_EQ(o.exitCode, 128 + SIGINT) << o;
  EXPECT_TRUE(Contains(o.err, "Zrušené")) << o;
  EXPECT_EQ(o.out, "") << o;
  EXPECT_TRUE(History("Jano").empty());
}

}  // namespace
