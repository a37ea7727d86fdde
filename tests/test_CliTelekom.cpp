// poslik-cli with a Telekom account: the built program in its own process, with a poslik.conf
// that points the gateway at the fake portal on 127.0.0.1.

#include <gtest/gtest.h>

#include "core/CodePage.h"
#include "core/IsmsGate.h"
#include "fakes/FakeTelekom.h"
#include "support/CliTest.h"

using fakes::FakeTelekom;
using fakes::Reply;
using Call = fakes::FakeTelekom::Call;

namespace {

class CliTelekom : public CliTest {
 protected:
  void SetUp() override {
    portal.setAccount("jan", "heslo");
    portal.setCredits(42);
    WriteConfig("TelekomBaseURL=" + portal.baseUrl());
    commandAccount = "Môj Telekom";
    Account("heslo");
  }
  // The profile "Jano" with one Telekom account of that password.
  void Account(const char* password) {
    MakeProfile("Jano", {{W("Môj Telekom"), "jan", password, gwTelekom}});
  }
  Outcome Send(const QStringList& options, const char* numbers = "0905111222",
               const char* text = "Ahoj") {
    return RunSend(numbers, text, options);
  }

  FakeTelekom portal;
};

TEST_F(CliTelekom, StatusShowsTheBalanceAndLogsOut) {
  const Outcome o = RunStatus();
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out, "Telekom konto: Môj Telekom\n\nAktuálny stav TZK kreditov je: 42\n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(portal.calls(), (std::vector<Call>{Call::Login, Call::Credit, Call::Logout}));
  EXPECT_EQ(portal.openSessions(), 0u);
}

TEST_F(CliTelekom, StatusOutcomesGiveTheirExitStatus) {
  const struct {
    const char* what;
    const char* password;
    bool consent;
    std::optional<Reply> loginReply, balanceReply;
    int exitCode;
    const char* text;
  } cases[] = {
      {"wrong password", "zle", false, std::nullopt, std::nullopt, 1,
       "Nepodarilo sa prihlásiť!\n\nZadali ste nesprávne prihlasovacie meno alebo heslo.\n"},
      {"terms not accepted", "heslo", true, std::nullopt, std::nullopt, 1,
       "Na prístup do portálu Môj Telekom je potrebný súhlas s podmienkami používania.\n\n"},
      {"balance unreadable", "heslo", false, std::nullopt, Reply::Status(500), 1,
       "Aktuálny stav TZK kreditov je: -1\n"},
      {"login failed", "heslo", false, Reply::Status(500), std::nullopt, 3,
       "Nastala chyba v spojení so serverom! (ErrorMsg: HTTP/1.1 500 Internal Server Error)\n"},
  };
  for (const auto& c : cases) {
    Account(c.password);
    portal.setConsentRequired(c.consent);
    portal.behaveNormally(Call::Login);
    portal.behaveNormally(Call::Credit);
    if (c.loginReply) portal.answerWith(Call::Login, *c.loginReply);
    if (c.balanceReply) portal.answerWith(Call::Credit, *c.balanceReply);
    const Outcome o = RunStatus();
    EXPECT_EQ(o.exitCode, c.exitCode) << c.what << "\n" << o;
    EXPECT_TRUE(Contains(o.out, c.text)) << c.what << "\n" << o;
  }
}

TEST_F(CliTelekom, TheThreeOptionsReachTheForm) {
  const struct {
    QStringList options;
    bool flash, archive, report;
  } cases[] = {
      {{}, false, false, false},
      {{QStringLiteral("--flash")}, true, false, false},
      {{QStringLiteral("--archive")}, false, true, false},
      {{QStringLiteral("--delivery-report")}, false, false, true},
      {{QStringLiteral("--flash"), QStringLiteral("--archive"),
        QStringLiteral("--delivery-report")},
       true,
       true,
       true},
  };
  size_t sent = 0;
  for (const auto& c : cases) {
    const Outcome o = Send(c.options);
    const std::string shown = c.options.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(o.exitCode, 0) << shown << "\n" << o;
    ASSERT_EQ(portal.sent().size(), ++sent) << shown << "\n" << o;
    const FakeTelekom::Message m = portal.sent().back();
    EXPECT_EQ(m.flash, c.flash) << shown;
    EXPECT_EQ(m.archived, c.archive) << shown;
    EXPECT_EQ(m.deliveryReport, c.report) << shown;
  }
}

TEST_F(CliTelekom, ABulkSendIsReportedRecordedAndLoggedOut) {
  const Outcome o = Send({}, "0905111222, +420601111111", "Ahoj, čo robíš?");
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out,
            "Telekom konto: Môj Telekom\n\n"
            "Správa bola úspešne odoslaná\n\n"
            "Tel. číslo(čísla):\n"
            "0905111222 , +420601111111\n\n"
            "Text:\n"
            "Ahoj, co robis?\n"
            "\nZostavajúci počet kreditov: 34\n");
  ASSERT_EQ(portal.sent().size(), 1u);
  EXPECT_EQ(portal.sent()[0].numbers, (std::vector<std::string>{"0905111222", "+420601111111"}));
  EXPECT_EQ(portal.sent()[0].text, "Ahoj, co robis?");
  const std::vector<ListEntry> history = History("Jano");
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].SubItems.at(1), W("Môj Telekom"));
  EXPECT_EQ(history[0].SubItems.at(2), "Ahoj, co robis?");
  EXPECT_EQ(portal.calls(),
            (std::vector<Call>{Call::Login, Call::Credit, Call::Send, Call::Logout}));
}

TEST_F(CliTelekom, AMessageNotSentOrAFailedSendStillLogsOut) {
  const struct {
    const char* what;
    int credits;
    bool hangUp;
    int exitCode;
    const char* text;
  } cases[] = {
      {"too few credits", 2, false, 1,
       "Správa nebola odoslaná\n\nMožná príčina: nedostatok TZK kreditov.\n"
       "Zostavajúci počet kreditov: 2\n"},
      {"connection broken off", 42, true, 3,
       "Nastala chyba v spojení so serverom! (Server neočakávane prerušil spojenie)\n"},
  };
  for (const auto& c : cases) {
    FakeTelekom fresh;
    fresh.setAccount("jan", "heslo");
    fresh.setCredits(c.credits);
    if (c.hangUp) fresh.hangUpOn(Call::Send);
    WriteConfig("TelekomBaseURL=" + fresh.baseUrl());
    const Outcome o = Send({});
    EXPECT_EQ(o.exitCode, c.exitCode) << c.what << "\n" << o;
    EXPECT_TRUE(Contains(o.out, c.text)) << c.what << "\n" << o;
    EXPECT_EQ(fresh.calls(),
              (std::vector<Call>{Call::Login, Call::Credit, Call::Send, Call::Logout}))
        << c.what;
    EXPECT_EQ(fresh.openSessions(), 0u) << c.what;
  }
  EXPECT_TRUE(History("Jano").empty());
}

}  // namespace
