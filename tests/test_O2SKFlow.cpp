// The O2 SK handlers in the send and status flow, headless: a recording front, the real HTTP
// engine and O2 SK engine, and the fake portal and authentication service on 127.0.0.1.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/CodePage.h"
#include "core/EngineThread.h"
#include "core/Funkcie.h"
#include "core/NetEngine.h"
#include "fakes/FakeO2SK.h"
#include "flow/O2SKFlow.h"
#include "flow/SendFlow.h"
#include "support/RecordingFront.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

using fakes::FakeO2SK;
using fakes::RecordedRequest;
using fakes::Reply;
using Call = fakes::FakeO2SK::Call;
using S = TLogStyle;

namespace {

const char kLoginRefused[] =
    "Nepodarilo sa prihlásiť! Zadali ste nesprávne prihlasovacie meno alebo heslo.";

// One run of the program: its HTTP engine (and so its cookie jars), a front and the flow.
struct ProgramRun {
  explicit ProgramRun(const QString& dataDir) : net(dataDir, false) {
    front.account = TPKonto{W("Moje O2"), "jan", "heslo", gwO2SK};
    front.message = W("Ahoj, čo robíš?");
    front.recipients = {false, "0905", "123456", ""};
  }
  bool Finished() {
    return WaitFor([this] { return front.okEnabled; }, 10000);
  }

  TNetEngine net;
  RecordingFront front{net};
  TSendFlow flow{front};
};

class O2SKFlowTest : public ::testing::Test {
 protected:
  O2SKFlowTest() { o2.setAccount("jan", "heslo"); }
  ~O2SKFlowTest() override { EXPECT_TRUE(WaitForWorkers(10000)); }

  static std::vector<LogPiece> Header(const Lines& after) {
    return Pieces(Concat({{"O2 SK konto: ", S::Plain}, {"Moje O2\r\n\r\n", S::BoldNavy}}, after));
  }

  ScopedDataDir data;
  ScopedScriptedPlatform platform;
  FakeO2SK o2;
  ProgramRun run{data.path()};
};

// ---- Status check -------------------------------------------------------------------------

TEST_F(O2SKFlowTest, StatusCheckSaysWhetherTheServiceIsActive) {
  ASSERT_TRUE(run.flow.StatusCheck());
  EXPECT_TRUE(run.front.statusPage);
  EXPECT_TRUE(run.front.cancelEnabled);
  ASSERT_TRUE(run.Finished());
  EXPECT_FALSE(run.front.cancelEnabled);
  EXPECT_FALSE(run.front.barShown);
  EXPECT_EQ(run.front.log, Header({{"Na Vašom konte je služba eSMS neobmedzene aktivovaná, SMS "
                                    "možete odosielať.",
                                    S::BoldGreen}}));
  EXPECT_EQ(run.front.outcomes, std::vector<TOutcome>{TOutcome::Success});
  EXPECT_TRUE(platform.dialogs().messages().empty()) << "the type is supported";
  EXPECT_EQ(o2.calls().back(), Call::SmsPage) << "no logout follows";
}

TEST_F(O2SKFlowTest, EveryLoginCodeHasItsLineInBothLoginHandlers) {
  const struct {
    const char* what;
    std::function<void(FakeO2SK&)> setUp;
    const char* password;
    const char* line;
  } cases[] = {
      {"wrong password", {}, "zle", kLoginRefused},
      {"last attempt", [](FakeO2SK& f) { f.setAttemptsLeft(2); }, "zle",
       "Nepodarilo sa prihlásiť! Zadali ste nesprávne prihlasovacie meno alebo heslo. Zostáva Vám "
       "posledný pokus pre zadanie správneho mena a hesla."},
      {"locked", [](FakeO2SK& f) { f.setAttemptsLeft(0); }, "heslo",
       "Vaše konto bolo zablokované – kontaktujte zákaznícku linku 949."},
      {"eSMS not active", [](FakeO2SK& f) { f.setEsmsActive(false); }, "heslo",
       "Na Vašom konte nie je aktivovaná služba eSMS neobmedzene."},
      {"a page without the logout link",
       [](FakeO2SK& f) { f.override(Call::SmsPage, Reply::Html("<html>Moje O2</html>")); }, "heslo",
       "Neznáma chyba."},
  };
  for (const auto& c : cases) {
    for (const bool sending : {false, true}) {
      FakeO2SK service;
      service.setAccount("jan", "heslo");
      if (c.setUp) c.setUp(service);
      ProgramRun fresh(data.path());
      fresh.front.account->Password = c.password;
      ASSERT_TRUE(sending ? fresh.flow.Send() : fresh.flow.StatusCheck()) << c.what;
      ASSERT_TRUE(fresh.Finished()) << c.what;
      const Lines after = sending ? Lines{{"Správa nebola odoslaná!\r\n\r\n", S::BoldMaroon},
                                          {c.line, S::BoldMaroon}}
                                  : Lines{{c.line, S::BoldMaroon}};
      EXPECT_EQ(fresh.front.log, Header(after)) << c.what << (sending ? " (send)" : "");
      EXPECT_FALSE(fresh.front.barShown) << c.what;
      EXPECT_FALSE(fresh.front.cancelEnabled) << c.what;
      EXPECT_EQ(fresh.front.outcomes, std::vector<TOutcome>{TOutcome::Refused}) << c.what;
      for (const Call call : service.calls()) EXPECT_NE(call, Call::SendSms) << c.what;
      EXPECT_TRUE(fresh.front.history.empty()) << c.what;
    }
  }
}

TEST_F(O2SKFlowTest, AFailedLoginRequestEndsInTheErrorReporter) {
  o2.override(Call::CommonAuth, Reply::Status(500));
  for (const bool sending : {false, true}) {
    ProgramRun fresh(data.path());
    ASSERT_TRUE(sending ? fresh.flow.Send() : fresh.flow.StatusCheck());
    ASSERT_TRUE(fresh.Finished());
    EXPECT_EQ(fresh.front.log,
              Pieces({{"Nastala chyba v spojení so serverom! (ErrorMsg: HTTP/1.1 500 Internal "
                       "Server Error)",
                       S::BoldRed}}));
    EXPECT_FALSE(fresh.front.barShown);
    EXPECT_FALSE(fresh.front.cancelEnabled);
    EXPECT_EQ(fresh.front.outcomes, std::vector<TOutcome>{TOutcome::RequestFailed});
  }
}

// ---- Send ---------------------------------------------------------------------------------

TEST_F(O2SKFlowTest, ASingleSendIsReportedAndRecorded) {
  run.front.settings.SaveAllways = true;
  ASSERT_TRUE(run.flow.Send());
  ASSERT_TRUE(run.Finished());
  EXPECT_EQ(run.front.log, Header({{"Text:\r\n", S::Plain},
                                   {"Ahoj, co robis?\r\n\r\n", S::Grey},
                                   {"Tel. číslo: ", S::BoldBlack},
                                   {"+421905123456\r\n", S::Grey},
                                   {"Správa bola úspešne odoslaná!\r\n\r\n", S::BoldGreen}}));
  const std::vector<FakeO2SK::Message> outbox = o2.outbox();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].text, "Ahoj, co robis?") << "sent without diacritics";
  EXPECT_EQ(outbox[0].numbers, std::vector<std::string>{"+421905123456"});
  ASSERT_EQ(run.front.history.size(), 1u);
  EXPECT_EQ(run.front.history[0].SubItems,
            (std::vector<std::string>{"+ 421 905 123 456 ", W("Moje O2"), W("Ahoj, čo robíš?")}));
  EXPECT_EQ(run.front.saves, 1);
  EXPECT_EQ(run.front.outcomes, std::vector<TOutcome>{TOutcome::Success});
  EXPECT_EQ(o2.calls().back(), Call::SendSms) << "no logout follows";
}

TEST_F(O2SKFlowTest, EveryRecipientGetsItsLinesAndItsHistoryEntryWhateverItsStatus) {
  run.front.recipients = {true, "", "", "0905123456,+4219"};
  ASSERT_TRUE(run.flow.Send());
  ASSERT_TRUE(run.Finished());
  EXPECT_EQ(run.front.log,
            Header({{"Text:\r\n", S::Plain},
                    {"Ahoj, co robis?\r\n\r\n", S::Grey},
                    {"Tel. číslo: ", S::BoldBlack},
                    {"+421905123456\r\n", S::Grey},
                    {"SMS správa nebola odosielaná.\r\n\r\n", S::BoldGrey},
                    {"Tel. číslo: ", S::BoldBlack},
                    {"+4219\r\n", S::Grey},
                    {"Zadané telefónne číslo je neplatné!\r\n\r\n", S::BoldMaroon}}));
  ASSERT_EQ(run.front.history.size(), 2u);
  EXPECT_EQ(run.front.history[0].SubItems[0], "+4 219 ") << "the newest on top";
  EXPECT_EQ(run.front.history[1].SubItems[0], "+ 421 905 123 456 ");
  EXPECT_TRUE(o2.outbox().empty());
  EXPECT_EQ(run.front.outcomes, std::vector<TOutcome>{TOutcome::Refused});
}

TEST_F(O2SKFlowTest, EachRefusalOfThePortalIsShownForEveryNumber) {
  const struct {
    const char* what;
    std::function<void(FakeO2SK&)> setUp;
    const char* line;
  } cases[] = {
      {"fair use", [](FakeO2SK& f) { f.setFairUseLeft(1); },
       "Ľutujeme, SMS správu nie je možné odoslať. Bola prekročená hranica férového využívania "
       "služby.\r\n\r\n"},
      {"not entitled",
       [](FakeO2SK& f) {
         f.override(Call::SendSms,
                    Reply::Html("Ľutujeme, SMS brána na neobmedzené odosielanie eSMS v SR, do ČR a "
                                "ďalších obľúbených krajín je dostupná len pre O2 Fér zákazníkov "
                                "s aktivovaným balíčkom eSMS + 50 min.",
                                "UTF-8"));
       },
       "Ľutujeme, SMS brána na neobmedzené odosielanie eSMS v SR, do ČR a ďalších obľúbených "
       "krajín je dostupná len pre O2 Fér zákazníkov s aktivovaným balíčkom eSMS + 50 "
       "min.\r\n\r\n"},
      {"submitted twice",
       [](FakeO2SK& f) {
         f.override(Call::SendSms,
                    Reply::Html("<p>Formulár je možné odoslať iba raz.</p>", "UTF-8"));
       },
       "Formulár je možné odoslať iba raz!\r\n\r\n"},
      {"not recognised", [](FakeO2SK& f) { f.override(Call::SendSms, Reply::Html("")); },
       "SMS správa pravdepodobne nebola odoslaná.\r\n\r\n"},
  };
  for (const auto& c : cases) {
    FakeO2SK service;
    service.setAccount("jan", "heslo");
    c.setUp(service);
    ProgramRun fresh(data.path());
    fresh.front.recipients = {true, "", "", "0905123456,+420601234567"};
    ASSERT_TRUE(fresh.flow.Send());
    ASSERT_TRUE(fresh.Finished()) << c.what;
    EXPECT_EQ(fresh.front.log, Header({{"Text:\r\n", S::Plain},
                                       {"Ahoj, co robis?\r\n\r\n", S::Grey},
                                       {"Tel. číslo: ", S::BoldBlack},
                                       {"+421905123456\r\n", S::Grey},
                                       {c.line, S::BoldMaroon},
                                       {"Tel. číslo: ", S::BoldBlack},
                                       {"+420601234567\r\n", S::Grey},
                                       {c.line, S::BoldMaroon}}))
        << c.what;
    EXPECT_EQ(fresh.front.history.size(), 2u) << c.what;
    EXPECT_EQ(fresh.front.outcomes, std::vector<TOutcome>{TOutcome::Refused}) << c.what;
  }
}

TEST_F(O2SKFlowTest, AFailedSendRequestIsReportedOncePerRecipientAndNotRecorded) {
  o2.hangUpOn(Call::SendSms);
  run.front.recipients = {true, "", "", "0905123456,+420601234567"};
  ASSERT_TRUE(run.flow.Send());
  ASSERT_TRUE(run.Finished());
  const std::pair<const char*, TLogStyle> failure = {kCutOffText, S::BoldRed};
  EXPECT_EQ(run.front.log, Header({{"Text:\r\n", S::Plain},
                                   {"Ahoj, co robis?\r\n\r\n", S::Grey},
                                   {"Tel. číslo: ", S::BoldBlack},
                                   {"+421905123456\r\n", S::Grey},
                                   failure,
                                   {"Tel. číslo: ", S::BoldBlack},
                                   {"+420601234567\r\n", S::Grey},
                                   failure}));
  EXPECT_TRUE(run.front.history.empty());
  EXPECT_EQ(run.front.outcomes, std::vector<TOutcome>{TOutcome::RequestFailed});
}

TEST_F(O2SKFlowTest, ClearingTheMessageAfterTheFirstEntryKeepsTheTextForTheOthers) {
  run.front.settings.AfterSend_Clear = true;
  run.front.recipients = {true, "", "", "0905123456,+420601234567"};
  ASSERT_TRUE(run.flow.Send());
  ASSERT_TRUE(run.Finished());
  ASSERT_EQ(run.front.history.size(), 2u);
  for (const ListEntry& entry : run.front.history)
    EXPECT_EQ(entry.SubItems[2], W("Ahoj, čo robíš?"));
  EXPECT_EQ(run.front.message, "");
  EXPECT_EQ(run.front.cleared, 2) << "each entry applies the after-send settings";
  EXPECT_EQ(run.front.outcomes, std::vector<TOutcome>{TOutcome::Success});
}

TEST_F(O2SKFlowTest, ASecondStatusCheckInOneRunAsksOnlyForTheSmsPage) {
  ASSERT_TRUE(run.flow.StatusCheck());
  ASSERT_TRUE(run.Finished());
  o2.clearRequests();
  run.front.okEnabled = false;
  ASSERT_TRUE(run.flow.StatusCheck());
  ASSERT_TRUE(run.Finished());
  EXPECT_EQ(o2.calls(), std::vector<Call>{Call::SmsPage});
  EXPECT_EQ(run.front.outcomes, (std::vector<TOutcome>{TOutcome::Success, TOutcome::Success}));
}

TEST_F(O2SKFlowTest, CancelDeliversNothingMore) {
  // Cancelled during the login of a send: no send follows.
  o2.delay(Call::SmsPage, 300);
  ASSERT_TRUE(run.flow.Send());
  run.flow.CancelAll();
  ASSERT_TRUE(WaitForWorkers(10000));
  WaitFor([] { return false; }, 300);  // longer than the result timer
  EXPECT_EQ(run.front.Text(), W("Pripájanie na server ...\r\n"));
  EXPECT_TRUE(run.front.outcomes.empty());
  o2.delay(Call::SmsPage, 0);
  for (const Call call : o2.calls()) EXPECT_NE(call, Call::SendSms);

  // Cancelled during the send: the portal gets it, the window hears nothing.
  o2.delay(Call::SendSms, 300);
  ASSERT_TRUE(run.flow.Send());
  ASSERT_TRUE(WaitFor(
      [this] { return !o2.arrivals().empty() && o2.calls().back() == Call::SendSms; }, 10000));
  run.flow.CancelAll();
  ASSERT_TRUE(WaitForWorkers(10000));
  WaitFor([] { return false; }, 300);
  EXPECT_EQ(run.front.Text(), W("Odosielanie správy ..."));
  EXPECT_TRUE(run.front.history.empty());
  EXPECT_TRUE(run.front.outcomes.empty());
  EXPECT_EQ(o2.outbox().size(), 1u);
}

}  // namespace
