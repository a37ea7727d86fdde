// The main window with a Three.ie account, offscreen, against the fake sites on 127.0.0.1:
// the security code is typed into the scripted input box.

#include <gtest/gtest.h>

#include <QTreeWidget>

#include "core/CodePage.h"
#include "core/Funkcie.h"
#include "fakes/FakeThree.h"
#include "gateways/smsThree.h"
#include "support/MainWindowTest.h"

using fakes::FakeThree;
using Call = fakes::FakeThree::Call;

namespace {

class SendThreeWindow : public MainWindowTest {
 protected:
  SendThreeWindow() {
    smsThree::ThreeSID().clear();
    three.setAccount("0871234567", "heslo");
    three.setSecurityCode("4711");
    three.setFreeTexts(57);
  }
  void Open() { MainWindowTest::Open({{"Moje Three", "0871234567", "heslo", 4}}); }
  void TypeCode(const std::string& code) { platform.dialogs().inputs.push_back({true, code}); }

  FakeThree three;
};

TEST_F(SendThreeWindow, StatusCheckAsksForTheCodeAndShowsTheFreeTexts) {
  Open();
  TypeCode("4711");
  Click("bStav");
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Log(),
            U("Three.ie konto: Moje Three\n\nPočet zostavajúcich správ pre tento mesiac: 57"));
  EXPECT_EQ(LogFormatOf(U("57")).foreground().color(), QColor(0, 0, 128));
  EXPECT_EQ(LogFormatOf(U("57")).fontWeight(), QFont::Bold);
  const std::vector<DialogCall> boxes = platform.dialogs().calls;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].what, "input");
  EXPECT_EQ(boxes[0].heading, W("Zadajte overovací SMS kód (Security code)"));
  EXPECT_EQ(boxes[0].text, W("SMS kód:"));
  EXPECT_FALSE(Get<QWidget>("bZrusit")->isEnabled());
}

TEST_F(SendThreeWindow, AWrongCodeShowsTheAttemptsLeft) {
  Open();
  TypeCode("1111");
  Click("bStav");
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Log(), U("Three.ie konto: Moje Three\n\nNepodarilo sa prihlásiť!\n\n"
                     "Nesprávne zadaný Security Code.\nPočet zostávajúcich pokusov: 2"));
  EXPECT_EQ(LogFormatOf(U("Nepodarilo")).foreground().color(), QColor(128, 0, 0));
}

TEST_F(SendThreeWindow, ABulkSendIsReportedAsTypedAndRecorded) {
  Open();
  BulkNumbers("+421905123456,0871234567");
  Memo()->setPlainText(U("Ahoj\nčau"));
  TypeCode("4711");
  Click("bOdoslat");
  ASSERT_TRUE(Finished());
  EXPECT_TRUE(
      Log().endsWith(U("Správa bola úspešne odoslaná!\n\nTel. číslo: \n"
                       "+421905123456,0871234567\n\nText:\nAhoj\ncau\n\n")))
      << Log().toStdString();
  EXPECT_EQ(LogFormatOf(U("Správa bola")).foreground().color(), QColor(0, 128, 0));
  ASSERT_EQ(three.sentTexts().size(), 1u);
  EXPECT_EQ(three.sentTexts()[0].text, "Ahoj\r\ncau");
  EXPECT_EQ(three.requests().back().formField("SMSTo"), "00421905123456,0871234567");

  ASSERT_EQ(HistoryRows(), 1);
  EXPECT_EQ(HistoryCell(0, 1), FromCp1250(FormatNumberList("+421905123456,0871234567")));
  EXPECT_EQ(HistoryCell(0, 2), U("Moje Three"));
}

TEST_F(SendThreeWindow, CancelDuringTheLoginAsksNothingAndShowsNothing) {
  Open();
  three.delayCall(Call::SsoStart, 300);
  Click("bStav");
  Click("bZrusit");
  EXPECT_EQ(Page(), 0);
  ASSERT_TRUE(three.waitForCall(Call::SendCode, 10000)) << "the login ran on";
  ASSERT_TRUE(WaitForWorkers(10000));
  WaitFor([] { return false; }, 300);
  EXPECT_TRUE(platform.dialogs().calls.empty());
  EXPECT_EQ(Log(), U("Pripájanie na server ...\n"));
  EXPECT_EQ(Page(), 0);
}

}  // namespace
