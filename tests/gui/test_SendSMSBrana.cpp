// SMS-Brana.sk through the real main window, offscreen, driven by control name, with the real
// HTTP engine against the fake API's two hosts on 127.0.0.1.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeWidget>
#include <chrono>

#include "core/CodePage.h"
#include "fakes/FakeSMSBrana.h"
#include "gateways/smsSMSBrana.h"
#include "support/MainWindowTest.h"

using fakes::FakeSMSBrana;
using fakes::Reply;
using Call = fakes::FakeSMSBrana::Call;

namespace {

class SendSMSBranaWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    api.setAccount("brana", "heslo");
    api.setCredit("12.5");
  }
  void Open(const std::map<std::string, std::string>& setup = {}) {
    MainWindowTest::Open({{W("Moja brána"), "brana", "heslo", gwSMSBrana}}, setup);
  }

  FakeSMSBrana api;
};

TEST_F(SendSMSBranaWindow, StatusCheckShowsTheCredit) {
  Open();
  Click("bStav");
  EXPECT_EQ(Page(), 1);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Log(), U("SMS-Brana.sk konto: Moja brána\n\nAktuálny stav kreditu: 12,5"));
  const QTextCharFormat credit = LogFormatOf(U("12,5"));
  EXPECT_EQ(credit.fontWeight(), QFont::Bold);
  EXPECT_EQ(credit.foreground().color(), QColor(0, 0, 128));
  EXPECT_TRUE(Messages().empty()) << "the type is served";
  EXPECT_EQ(api.creditRequests().size(), 1u);
}

TEST_F(SendSMSBranaWindow, AMegabytePageAsAReasonEndsInTheRefusalLines) {
  Open();
  api.answer(Call::Credit, Reply::Html("<p>Error: " + std::string(5 * 1024 * 1024, 'x') + "</p>"));
  Click("bStav");
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Log(), U("SMS-Brana.sk konto: Moja brána\n\nNepodarilo sa zistiť stav!\n\n ") +
                       QString(int(smsSMSBrana::kMaxReasonLength) - 1, QLatin1Char('x')));
}

TEST_F(SendSMSBranaWindow, ABulkSendReportsEachRecipientAndClearingKeepsEveryHistoryRow) {
  Open({{"AfterSend_Clear", "1"}});
  BulkNumbers("0905111111,+421905222222");
  Memo()->setPlainText(U("Dakujem"));
  Click("bOdoslat");
  ASSERT_TRUE(Finished());

  ASSERT_EQ(api.sendRequests().size(), 2u);
  EXPECT_EQ(api.sendRequests()[1].queryParam("to"), "+421905222222");
  EXPECT_EQ(api.sendRequests()[1].queryParam("sms_text"), "Dakujem");
  EXPECT_EQ(Log(), U("SMS-Brana.sk konto: Moja brána\n\nText:\nDakujem\n\n"
                     "Tel. číslo: 0905111111\nSpráva bola úspešne odoslaná!\n\n"
                     "Cena SMS správy [v kreditoch]:0,0358\n\n"
                     "Tel. číslo: +421905222222\nSpráva bola úspešne odoslaná!\n\n"
                     "Cena SMS správy [v kreditoch]:0,0358\n\n"));
  const QTextCharFormat label = LogFormatOf(U("Tel. číslo"));
  EXPECT_EQ(label.fontWeight(), QFont::Bold);
  EXPECT_EQ(label.foreground().color(), QColor(0, 0, 0));
  EXPECT_EQ(LogFormatOf(U("0905111111")).foreground().color(), QColor(128, 128, 128));

  EXPECT_TRUE(Memo()->toPlainText().isEmpty()) << "the setting cleared the composer";
  ASSERT_EQ(HistoryRows(), 2);
  EXPECT_EQ(HistoryCell(0, 1), U("+ 421 905 222 222 "));
  EXPECT_EQ(HistoryCell(1, 1), U("0905 111 111"));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(HistoryCell(i, 2), U("Moja brána"));
    EXPECT_EQ(HistoryCell(i, 3), U("Dakujem")) << "for every row";
  }
}

}  // namespace
