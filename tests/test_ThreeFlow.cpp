// Three.ie in the send and status flow: the three handlers' lines by tables, and the flow
// through the real HTTP engine against the fake sites, with the security code typed into a
// scripted input box.

#include <gtest/gtest.h>

#include <functional>

#include "core/CodePage.h"
#include "core/EngineThread.h"
#include "core/Funkcie.h"
#include "core/NetEngine.h"
#include "fakes/FakeThree.h"
#include "flow/SendFlow.h"
#include "flow/ThreeFlow.h"
#include "support/RecordingFront.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

using fakes::FakeThree;
using Call = fakes::FakeThree::Call;
using S = TLogStyle;

namespace {

// The lines every final handler begins with.
Lines Header() { return {{"Three.ie konto: ", S::Plain}, {"Moje Three\r\n\r\n", S::BoldNavy}}; }

class ThreeFlowTest : public ::testing::Test {
 protected:
  ThreeFlowTest() {
    smsThree::ThreeSID().clear();
    front.account = TPKonto{"Moje Three", "0871234567", "heslo", gwThree};
    three.setAccount("0871234567", "heslo");
    three.setSecurityCode("4711");
    three.setFreeTexts(57);
  }
  ~ThreeFlowTest() override { EXPECT_TRUE(WaitForWorkers(10000)); }

  bool Finished() {
    return WaitFor([this] { return front.okEnabled; }, 10000);
  }
  // A final handler's frame: OK on, "Zrušiť" off, the waiting bar hidden, one outcome.
  void ExpectFinished(TOutcome outcome, const char* what) {
    EXPECT_TRUE(front.okEnabled) << what;
    EXPECT_FALSE(front.cancelEnabled) << what;
    EXPECT_FALSE(front.barShown) << what;
    EXPECT_EQ(front.outcomes, std::vector<TOutcome>{outcome}) << what;
  }
  void Reset() {
    const std::optional<TPKonto> account = front.account;
    front = RecordingFront(net);
    front.account = account;
    front.barShown = front.cancelEnabled = true;
  }

  ScopedDataDir data;
  ScopedScriptedPlatform platform;
  FakeThree three;
  TNetEngine net{data.path(), false};
  RecordingFront front{net};
  TSendFlow flow{front};
  TThreeFlow handlers{flow};
};

// ---- The handlers' lines ---------------------------------------------------------------

TEST_F(ThreeFlowTest, RefusedLoginsInTheStatusCheckAndBeforeASend) {
  const struct {
    int remaining;
    Lines status;  // after "Nepodarilo sa prihlásiť!"
    Lines send;    // after "Správa nebola odoslaná!"
  } cases[] = {
      {-2,
       {{"Služba na serveri O2 je dočasne nedostupná. Skúste neskôr.", S::Plain}},
       {{"Nepodarilo sa prihlásiť! Služba na serveri O2 je dočasne nedostupná. Skúste neskôr.",
         S::Plain}}},
      {-3,
       {{"Zadali ste nesprávne prihlasovacie meno alebo heslo.", S::Plain}},
       {{"Nepodarilo sa prihlásiť! Zadali ste nesprávne prihlasovacie meno alebo heslo.",
         S::Plain}}},
      {-4,
       {{"Prekročili ste maximálny počet možných pokusov prihlásenia sa. Váš účet bol "
         "zablokovaný. Prosím kontaktujte support.",
         S::Plain}},
       {{"Nepodarilo sa prihlásiť! Prekročili ste maximálny počet možných pokusov prihlásenia "
         "sa. Váš účet bol zablokovaný. Prosím kontaktujte support.",
         S::Plain}}},
      {-100,
       {{"Nesprávne zadaný Security Code.", S::Plain}},
       {{"Nesprávne zadaný Security Code.", S::Plain}}},
      {-102,
       {{"Nesprávne zadaný Security Code.", S::Plain},
        {"\r\nPočet zostávajúcich pokusov: 2", S::Plain}},
       {{"Nesprávne zadaný Security Code.", S::Plain},
        {"\r\nPočet zostávajúcich pokusov: 2", S::Plain}}},
      {-1, {{"Neznáma chyba.", S::Plain}}, {{"Neznáma chyba.", S::Plain}}},
      {-99, {{"Neznáma chyba.", S::Plain}}, {{"Neznáma chyba.", S::Plain}}},
      {0, {{"Neznáma chyba.", S::Plain}}, {{"Neznáma chyba.", S::Plain}}},
  };
  using LoginHandler = void (TThreeFlow::*)(TThreeEngine*, bool, int, std::string, bool, int);
  for (const auto& c : cases) {
    const struct {
      LoginHandler handler;
      const char* headline;
      const Lines& lines;
    } paths[] = {{&TThreeFlow::O2LoginResult, "Nepodarilo sa prihlásiť!\r\n\r\n", c.status},
                 {&TThreeFlow::O2LoginResult2, "Správa nebola odoslaná!\r\n\r\n", c.send}};
    for (const auto& p : paths) {
      Reset();
      (handlers.*p.handler)(nullptr, true, 0, "", false, c.remaining);
      EXPECT_EQ(front.log, Pieces(Concat(Concat(Header(), {{p.headline, S::BoldMaroon}}), p.lines)))
          << c.remaining << " " << p.headline;
      ExpectFinished(TOutcome::Refused, p.headline);
    }
  }
}

TEST_F(ThreeFlowTest, SendOutcomes) {
  const struct {
    std::uint8_t status;
    Lines lines;
  } cases[] = {
      {ssNoCredit,
       {{"SMS správa nebola odoslaná.\r\n", S::BoldMaroon},
        {"Pre tento mesiac už nemáte žiadne voľné SMS.\r\n", S::Plain}}},
      {ssFailed, {{"SMS správa pravdepodobne nebola odoslaná.\r\n", S::BoldMaroon}}},
  };
  for (const auto& c : cases) {
    Reset();
    handlers.O2SendResult(nullptr, true, 0, "", c.status, 5);
    EXPECT_EQ(front.log, Pieces(Concat(Header(), c.lines))) << int(c.status);
    EXPECT_TRUE(front.history.empty());
    ExpectFinished(TOutcome::Refused, "not sent");
  }

  // The numbers as typed: the bulk field unchanged, or prefix and number.
  const std::pair<TRecipientFields, const char*> sent[] = {
      {{true, "0901", "", "+421905123456,0871234567"}, "+421905123456,0871234567\r\n\r\n"},
      {{false, "+353", "871234567", ""}, "+353871234567\r\n\r\n"},
  };
  for (const auto& [fields, shown] : sent) {
    Reset();
    front.recipients = fields;
    front.message = W("Ďakujem, že ste prišli.");
    handlers.O2SendResult(nullptr, true, 0, "", ssSent, 5);
    EXPECT_EQ(front.log,
              Pieces(Concat(Header(), {{"Správa bola úspešne odoslaná!\r\n", S::BoldGreen},
                                       {"\r\nTel. číslo: \r\n", S::Plain},
                                       {shown, S::Grey},
                                       {"Text:\r\n", S::Plain},
                                       {"Dakujem, ze ste prisli.\r\n\r\n", S::Grey}})))
        << shown;
    ASSERT_EQ(front.history.size(), 1u);
    EXPECT_EQ(
        front.history[0].SubItems,
        (std::vector<std::string>{
            FormatNumberList(fields.Bulk ? fields.BulkNumbers : fields.Prefix + fields.Number),
            "Moje Three", W("Ďakujem, že ste prišli.")}))
        << "the text as typed goes to the history";
    ExpectFinished(TOutcome::Success, shown);
  }
}

TEST_F(ThreeFlowTest, AFailedRequestGoesToTheErrorReporterInEveryHandler) {
  const Lines failure = {
      {"Nastala chyba v spojení so serverom! (ErrorMsg: HTTP/1.1 500 Internal Server Error)",
       S::BoldRed}};
  const std::string error = "HTTP/1.1 500 Internal Server Error";
  const std::pair<const char*, std::function<void()>> handlerCalls[] = {
      {"status", [&] { handlers.O2LoginResult(nullptr, false, 0, error, false, -1); }},
      {"login before a send",
       [&] { handlers.O2LoginResult2(nullptr, false, 0, error, false, -1); }},
      {"send", [&] { handlers.O2SendResult(nullptr, false, 0, error, ssFailed, -1); }},
  };
  for (const auto& [what, call] : handlerCalls) {
    Reset();
    call();
    EXPECT_EQ(front.log, Pieces(failure)) << what;
    ExpectFinished(TOutcome::RequestFailed, what);
  }
  EXPECT_TRUE(front.history.empty());
}

// ---- The flow against the fake sites -----------------------------------------------------

TEST_F(ThreeFlowTest, StatusCheckWithTheSecurityCode) {
  platform.dialogs().inputs.push_back({true, "4711"});
  ASSERT_TRUE(flow.StatusCheck());
  ASSERT_TRUE(Finished());
  EXPECT_EQ(front.log,
            Pieces(Concat(Header(), {{"Počet zostavajúcich správ pre tento mesiac: ", S::Plain},
                                     {"57", S::BoldNavy}})));
  ExpectFinished(TOutcome::Success, "status");
  ASSERT_EQ(platform.dialogs().calls.size(), 1u);
  EXPECT_EQ(platform.dialogs().calls[0].heading, W("Zadajte overovací SMS kód (Security code)"));
  EXPECT_NE(three.calls().back(), Call::Logout);
}

TEST_F(ThreeFlowTest, ABulkSendGoesOutWithoutDiacriticsAndIsRecorded) {
  three.setAskForCode(false);
  front.recipients = {true, "0901", "", "+421905123456,0905111222"};
  front.message = W("Ahoj čau");
  ASSERT_TRUE(flow.Send());
  ASSERT_TRUE(Finished());
  ASSERT_EQ(three.sentTexts().size(), 1u);
  EXPECT_EQ(three.sentTexts()[0].recipients,
            (std::vector<std::string>{"00421905123456", "00421905111222"}));
  EXPECT_EQ(three.sentTexts()[0].text, "Ahoj cau");
  EXPECT_EQ(three.freeTexts(), 55);
  EXPECT_NE(front.Text().find("+421905123456,0905111222\r\n\r\n"), std::string::npos)
      << Cp1250ToUtf8(front.Text());
  ASSERT_EQ(front.history.size(), 1u);
  EXPECT_EQ(front.history[0].SubItems[2], W("Ahoj čau"));
  ExpectFinished(TOutcome::Success, "send");
  EXPECT_EQ(three.calls().back(), Call::Send) << "no logout after a send";
}

TEST_F(ThreeFlowTest, ARefusedLoginSendsNothing) {
  three.setAskForCode(false);
  front.account = TPKonto{"Moje Three", "0871234567", "zle", gwThree};
  ASSERT_TRUE(flow.Send());
  ASSERT_TRUE(Finished());
  EXPECT_EQ(front.log, Pieces(Concat(Header(), {{"Správa nebola odoslaná!\r\n\r\n", S::BoldMaroon},
                                                {"Nepodarilo sa prihlásiť! Zadali ste nesprávne "
                                                 "prihlasovacie meno alebo heslo.",
                                                 S::Plain}})));
  ExpectFinished(TOutcome::Refused, "refused");
  EXPECT_TRUE(three.sentTexts().empty());
  const std::vector<Call> calls = three.calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), Call::Send), 0);
}

TEST_F(ThreeFlowTest, CancelDuringTheLoginLeavesTheLogAlone) {
  three.delayCall(Call::SsoStart, 300);
  ASSERT_TRUE(flow.Send());
  flow.CancelAll();
  ASSERT_TRUE(three.waitForCall(Call::SendCode, 10000)) << "the login ran on";
  ASSERT_TRUE(WaitForWorkers(10000));
  WaitFor([] { return false; }, 300);
  EXPECT_EQ(front.Text(), W("Pripájanie na server ...\r\n"));
  EXPECT_TRUE(front.outcomes.empty());
  EXPECT_TRUE(platform.dialogs().calls.empty()) << "no security-code question after a cancel";
  EXPECT_TRUE(three.sentTexts().empty());
}

}  // namespace
