// An O2 SK account in the real main window, offscreen, driven by control name, with the real
// HTTP engine against the fake portal and authentication service on 127.0.0.1.

#include <gtest/gtest.h>

#include <QTreeWidget>

#include "core/EngineThread.h"
#include "fakes/FakeO2SK.h"
#include "support/MainWindowTest.h"

using fakes::FakeO2SK;
using Call = fakes::FakeO2SK::Call;

namespace {

class SendO2SKWindow : public MainWindowTest {
 protected:
  SendO2SKWindow() { o2.setAccount("jan", "heslo"); }
  void Open() { MainWindowTest::Open({{"Moje O2", "jan", "heslo", 7}}); }

  FakeO2SK o2;
};

TEST_F(SendO2SKWindow, StatusCheckShowsTheServiceAndASecondOneAsksOnlyForTheSmsPage) {
  Open();
  Click("bStav");
  EXPECT_EQ(Page(), 1);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Log(), U("O2 SK konto: Moje O2\n\nNa Vašom konte je služba eSMS neobmedzene "
                     "aktivovaná, SMS možete odosielať."));
  const QTextCharFormat line = LogFormatOf(U("Na Vašom konte"));
  EXPECT_EQ(line.fontWeight(), QFont::Bold);
  EXPECT_EQ(line.foreground().color(), QColor(0, 128, 0));
  EXPECT_FALSE(Get<QWidget>("bZrusit")->isEnabled());
  EXPECT_TRUE(Messages().empty());

  Click("bOK");
  o2.clearRequests();
  Click("bStav");
  ASSERT_TRUE(Finished());
  EXPECT_EQ(o2.calls(), std::vector<Call>{Call::SmsPage});
}

TEST_F(SendO2SKWindow, ABulkSendReportsEveryNumberAndRecordsEachInTheHistory) {
  Open();
  BulkNumbers("0905123456,+4219");
  Memo()->setPlainText(U("Ahoj, čo robíš?"));
  ASSERT_EQ(Memo()->toPlainText(), U("Ahoj, co robis?")) << "the memo strips as it is typed";
  Click("bOdoslat");
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Log(), U("O2 SK konto: Moje O2\n\nText:\nAhoj, co robis?\n\n"
                     "Tel. číslo: +421905123456\nSMS správa nebola odosielaná.\n\n"
                     "Tel. číslo: +4219\nZadané telefónne číslo je neplatné!\n\n"));
  const QTextCharFormat invalid = LogFormatOf(U("Zadané telefónne"));
  EXPECT_EQ(invalid.fontWeight(), QFont::Bold);
  EXPECT_EQ(invalid.foreground().color(), QColor(128, 0, 0));
  EXPECT_EQ(LogFormatOf(U("SMS správa nebola")).foreground().color(), QColor(128, 128, 128));

  ASSERT_EQ(HistoryRows(), 2);
  EXPECT_EQ(HistoryCell(0, 1), U("+4 219 "));
  EXPECT_EQ(HistoryCell(1, 1), U("+ 421 905 123 456 "));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(HistoryCell(i, 2), U("Moje O2"));
    EXPECT_EQ(HistoryCell(i, 3), U("Ahoj, co robis?")) << "the memo's text";
  }
  EXPECT_TRUE(o2.outbox().empty());
}

TEST_F(SendO2SKWindow, ASingleSendGoesToThePrefixAndNumber) {
  Open();
  SingleNumber(4, "123456");  // 0905
  Memo()->setPlainText(U("Ďakujem"));
  Click("bOdoslat");
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Log(), U("O2 SK konto: Moje O2\n\nText:\nDakujem\n\nTel. číslo: +421905123456\n"
                     "Správa bola úspešne odoslaná!\n\n"));
  ASSERT_EQ(o2.outbox().size(), 1u);
  EXPECT_EQ(o2.outbox()[0].text, "Dakujem");
  EXPECT_EQ(HistoryCell(0, 1), U("+ 421 905 123 456 "));
}

TEST_F(SendO2SKWindow, CancelDuringTheSendLeavesEverythingAsItWas) {
  Open();
  o2.delay(Call::SendSms, 300);
  SingleNumber(4, "123456");
  Memo()->setPlainText(U("Text"));
  Click("bOdoslat");
  ASSERT_TRUE(WaitFor(
      [this] { return !o2.arrivals().empty() && o2.calls().back() == Call::SendSms; }, 10000));
  Click("bZrusit");
  EXPECT_EQ(Page(), 0);
  ASSERT_TRUE(WaitForWorkers(10000));
  WaitFor([] { return false; }, 300);  // longer than the result timer
  EXPECT_EQ(Log(), U("Odosielanie správy ...")) << "no result reaches the window";
  EXPECT_EQ(HistoryRows(), 0);
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(o2.outbox().size(), 1u) << "the portal still got it";
}

}  // namespace
