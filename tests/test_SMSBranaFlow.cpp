// SMS-Brana.sk's status check and send in the flow: a recording front, the real HTTP engine
// and engine, and the fake API's two hosts on 127.0.0.1.

#include <gtest/gtest.h>

#include <QLocale>

#include "core/CodePage.h"
#include "core/EngineThread.h"
#include "core/NetEngine.h"
#include "fakes/FakeSMSBrana.h"
#include "flow/SendFlow.h"
#include "support/RecordingFront.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

using fakes::FakeSMSBrana;
using fakes::Reply;
using Call = fakes::FakeSMSBrana::Call;
using S = TLogStyle;

namespace {

// The window's start delays and result timer belong to the frame; the service's pause stays.
class SMSBranaFlowTest : public ::testing::Test {
 protected:
  SMSBranaFlowTest() {
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    SetPacing(false);
    api.setAccount("brana", "heslo");
    api.setCredit("12.5");
    front.account = TPKonto{W("Moja brána"), "brana", "heslo", gwSMSBrana};
  }
  ~SMSBranaFlowTest() override {
    EXPECT_TRUE(WaitForWorkers(10000));
    SetPacing(true);
    QLocale::setDefault(QLocale::c());
  }

  bool Finished() {
    return WaitFor([this] { return front.okEnabled; }, 20000);
  }

  ScopedDataDir data;
  ScopedScriptedPlatform platform;
  FakeSMSBrana api;
  TNetEngine net{data.path(), false};
  RecordingFront front{net};
  TSendFlow flow{front};
};

const Lines kHeader = {{"SMS-Brana.sk konto: ", S::Plain}, {"Moja brána\r\n\r\n", S::BoldNavy}};

// The report of a send that one recipient took at the fake's price, from its credit of 12.5:
// the text and the number lines as the report writes them.
Lines SingleSendReport(const char* textLine, const char* numberLine) {
  return Concat(kHeader, {{"Text:\r\n", S::Plain},
                          {textLine, S::Grey},
                          {"Tel. číslo: ", S::BoldBlack},
                          {numberLine, S::Grey},
                          {"Správa bola úspešne odoslaná!\r\n", S::BoldGreen},
                          {"\r\nCena SMS správy [v kreditoch]:", S::Plain},
                          {"0,0358\r\n", S::Grey},
                          {"Zostavajúci kredit: ", S::Plain},
                          {"12,4642\r\n\r\n", S::BoldNavy}});
}

TEST_F(SMSBranaFlowTest, StatusCheckShowsTheCreditWithTheLocaleSeparator) {
  ASSERT_TRUE(flow.StatusCheck());
  EXPECT_TRUE(front.statusPage);
  EXPECT_TRUE(front.cancelEnabled);
  ASSERT_TRUE(Finished());
  EXPECT_FALSE(front.cancelEnabled);
  EXPECT_FALSE(front.barShown);
  Lines expected = kHeader;
  expected.insert(expected.end(), {{"Aktuálny stav kreditu: ", S::Plain}, {"12,5", S::BoldNavy}});
  EXPECT_EQ(front.log, Pieces(expected));
  EXPECT_EQ(front.outcomes, std::vector<TOutcome>{TOutcome::Success});
  EXPECT_EQ(api.creditRequests().size(), 1u);
  EXPECT_TRUE(api.sendRequests().empty());
  EXPECT_TRUE(platform.dialogs().messages().empty()) << "the type is served here";
}

TEST_F(SMSBranaFlowTest, StatusCheckFailures) {
  const struct Case {
    const char* what;
    std::optional<Reply> reply;  // none: the service as it is, with a wrong password
    Lines after;
    TOutcome outcome;
  } cases[] = {
      {"wrong password",
       std::nullopt,
       {{"Nepodarilo sa zistiť stav!\r\n\r\n", S::BoldMaroon},
        {"Nesprávne prihlasovacie meno alebo heslo", S::Plain}},
       TOutcome::Refused},
      {"four fields",
       FakeSMSBrana::Plain("OK:1:2:3"),
       {{"Nepodarilo sa zistiť stav!\r\n\r\n", S::BoldMaroon}, {"1", S::Plain}},
       TOutcome::Refused},
      {"one field",
       FakeSMSBrana::Plain("ERROR"),
       {{"Nepodarilo sa zistiť stav!\r\n\r\n", S::BoldMaroon}, {"Neznáma chyba.", S::Plain}},
       TOutcome::Refused},
      {"empty",
       FakeSMSBrana::Plain(""),
       {{"Nepodarilo sa zistiť stav!\r\n\r\n", S::BoldMaroon}, {"Neznáma chyba.", S::Plain}},
       TOutcome::Refused},
      {"amount no number",
       FakeSMSBrana::Plain("OKAY:a:b:c:d"),
       {{"Nepodarilo sa zistiť stav!\r\n\r\n", S::BoldMaroon}, {"Neznáma chyba.", S::Plain}},
       TOutcome::Refused},
      {"a 5 MB page",
       Reply::Html("<html>" + std::string(5 * 1024 * 1024, 'x') + "</html>"),
       {{"Nepodarilo sa zistiť stav!\r\n\r\n", S::BoldMaroon}, {"Neznáma chyba.", S::Plain}},
       TOutcome::Refused},
      {"HTTP 500",
       Reply::Status(500),
       {{"Nastala chyba v spojení so serverom! (ErrorMsg: HTTP/1.1 500 Internal Server Error)",
         S::BoldRed}},
       TOutcome::RequestFailed},
  };
  for (const Case& c : cases) {
    api.clearAnswers();
    if (c.reply)
      api.answer(Call::Credit, *c.reply);
    else
      front.account->Password = "zle";
    front.okEnabled = false;
    ASSERT_TRUE(flow.StatusCheck());
    ASSERT_TRUE(Finished()) << c.what;
    front.account->Password = "heslo";
    Lines expected = c.outcome == TOutcome::RequestFailed ? Lines{} : kHeader;
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(front.log, Pieces(expected)) << c.what;
    EXPECT_EQ(front.outcomes.back(), c.outcome) << c.what;
  }
  EXPECT_EQ(front.outcomes.size(), std::size(cases)) << "one outcome per operation";
}

TEST_F(SMSBranaFlowTest, ASingleSendShowsThePriceAndTheCreditLeft) {
  front.message = W("Ahoj, ďakujem!");
  front.recipients = {false, "+421", "905123456", ""};
  front.settings.SaveAllways = true;
  ASSERT_TRUE(flow.Send());
  EXPECT_EQ(front.log, Pieces({{"Pripájanie na server ...\r\n", S::Plain},
                               {"Odosielanie správy ...", S::Plain}}));
  ASSERT_TRUE(Finished());

  ASSERT_EQ(api.sendRequests().size(), 1u);
  EXPECT_EQ(api.sendRequests()[0].query,
            "login=brana&password=heslo&to=%2B421905123456&sms_text=Ahoj%2C%20dakujem!");
  EXPECT_TRUE(api.creditRequests().empty()) << "no login before a send";
  EXPECT_EQ(front.log, Pieces(SingleSendReport("Ahoj, dakujem!\r\n\r\n", "+421905123456\r\n")));
  ASSERT_EQ(front.history.size(), 1u);
  EXPECT_EQ(front.history[0].SubItems,
            (std::vector<std::string>{"+ 421 905 123 456 ", W("Moja brána"), W("Ahoj, ďakujem!")}));
  EXPECT_EQ(front.saves, 1);
  EXPECT_EQ(front.outcomes, std::vector<TOutcome>{TOutcome::Success});

  // The logout that follows asks the service nothing.
  EXPECT_TRUE(WaitForWorkers(5000));
  EXPECT_EQ(api.sendRequests().size(), 1u);
  EXPECT_TRUE(api.creditRequests().empty());
}

TEST_F(SMSBranaFlowTest, ARefusedSendIsStillRecorded) {
  const struct Case {
    const char* what;
    Reply reply;
    Lines headline;
  } cases[] = {
      {"with a reason",
       FakeSMSBrana::Plain("ERROR:Nedostatok kreditu"),
       {{"SMS správa nebola odoslaná.\r\n", S::BoldMaroon}, {"Nedostatok kreditu\r\n", S::Plain}}},
      {"without a reason",
       FakeSMSBrana::Plain("ERROR"),
       {{"SMS správa nebola odoslaná. (Neznáma chyba)\r\n", S::BoldMaroon}}},
  };
  for (const Case& c : cases) {
    api.answer(Call::Send, c.reply);
    front = RecordingFront(net);
    front.account = TPKonto{W("Moja brána"), "brana", "heslo", gwSMSBrana};
    ASSERT_TRUE(flow.Send());
    ASSERT_TRUE(Finished()) << c.what;
    Lines expected = kHeader;
    expected.insert(expected.end(), {{"Text:\r\n", S::Plain},
                                     {"Ahoj\r\n\r\n", S::Grey},
                                     {"Tel. číslo: ", S::BoldBlack},
                                     {"0901234567\r\n", S::Grey}});
    expected.insert(expected.end(), c.headline.begin(), c.headline.end());
    expected.insert(expected.end(), {{"\r\nCena SMS správy [v kreditoch]:", S::Plain},
                                     {"0\r\n", S::Grey},
                                     {"Zostavajúci kredit: ", S::Plain},
                                     {"0\r\n\r\n", S::BoldNavy}});
    EXPECT_EQ(front.log, Pieces(expected)) << c.what;
    EXPECT_EQ(front.history.size(), 1u) << c.what << ": the request completed";
    EXPECT_EQ(front.outcomes, std::vector<TOutcome>{TOutcome::Refused}) << c.what;
  }
}

TEST_F(SMSBranaFlowTest, EachRecipientIsReportedInTurnAndRecordedWhenItsRequestCompleted) {
  api.hangUpOnSendTo("0905222222");
  front.recipients = {true, "", "", "0905111111,0905222222,0905333333,123"};
  front.message = W("Dobrý deň");
  front.settings.AfterSend_Clear = true;
  ASSERT_TRUE(flow.Send());
  ASSERT_TRUE(Finished());

  ASSERT_EQ(api.sendRequests().size(), 4u) << "the recipient after the failed one is tried";
  Lines expected = kHeader;
  expected.insert(expected.end(), {{"Text:\r\n", S::Plain},
                                   {"Dobry den\r\n\r\n", S::Grey},
                                   {"Tel. číslo: ", S::BoldBlack},
                                   {"0905111111\r\n", S::Grey},
                                   {"Správa bola úspešne odoslaná!\r\n", S::BoldGreen},
                                   {"\r\nCena SMS správy [v kreditoch]:", S::Plain},
                                   {"0,0358\r\n\r\n", S::Grey},
                                   {"Tel. číslo: ", S::BoldBlack},
                                   {"0905222222\r\n", S::Grey},
                                   {kCutOffText, S::BoldRed},
                                   {"\r\n\r\n", S::Plain},
                                   {"Tel. číslo: ", S::BoldBlack},
                                   {"0905333333\r\n", S::Grey},
                                   {"Správa bola úspešne odoslaná!\r\n", S::BoldGreen},
                                   {"\r\nCena SMS správy [v kreditoch]:", S::Plain},
                                   {"0,0358\r\n\r\n", S::Grey},
                                   {"Tel. číslo: ", S::BoldBlack},
                                   {"123\r\n", S::Grey},
                                   {"SMS správa nebola odoslaná.\r\n", S::BoldMaroon},
                                   {"Neplatné telefónne číslo\r\n", S::Plain},
                                   {"\r\nCena SMS správy [v kreditoch]:", S::Plain},
                                   {"0\r\n\r\n", S::Grey}});
  EXPECT_EQ(front.log, Pieces(expected));

  // The composer was emptied after the first entry; every entry still holds the text.
  ASSERT_EQ(front.history.size(), 3u);
  const char* recorded[] = {"123 ", "0905 333 333", "0905 111 111"};  // newest first
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(front.history[i].SubItems,
              (std::vector<std::string>{recorded[i], W("Moja brána"), W("Dobrý deň")}))
        << i;
  EXPECT_GE(front.cleared, 1);
  EXPECT_EQ(front.outcomes, std::vector<TOutcome>{TOutcome::RequestFailed});
}

// "Zrušiť" during a send to several recipients: the request running then completes and is
// reported and recorded; the recipients not yet tried get no message.
TEST_F(SMSBranaFlowTest, ZrusitStopsTheSendBeforeTheNextRecipient) {
  front.recipients = {true, "", "", "0905111111,0905222222,0905333333"};
  front.message = W("Ahoj");
  ASSERT_TRUE(flow.Send());
  ASSERT_TRUE(api.waitForSendRequests(1));
  flow.CancelAll();
  ASSERT_TRUE(Finished());

  EXPECT_EQ(api.sendRequests().size(), 1u);
  ASSERT_EQ(front.history.size(), 1u);
  EXPECT_EQ(front.history[0].SubItems.at(0), "0905 111 111");
  EXPECT_EQ(front.log, Pieces(SingleSendReport("Ahoj\r\n\r\n", "0905111111\r\n")));
}

}  // namespace
