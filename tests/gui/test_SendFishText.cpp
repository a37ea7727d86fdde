// A FishText.com account in the real main window, offscreen, driven by control name, with the
// real HTTP engine against the fake FishText.com site on 127.0.0.1.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTreeWidget>

#include "fakes/FakeFishText.h"
#include "support/MainWindowTest.h"

using fakes::FakeFishText;
using SitePage = fakes::FakeFishText::Page;

namespace {

class SendFishText : public MainWindowTest {
 protected:
  void Open() { MainWindowTest::Open({{"Moja ryba", "447700900000", "password", gwFishText}}); }

  FakeFishText site;
};

TEST_F(SendFishText, StatusCheckShowsTheBalance) {
  Open();
  site.setBalanceCents(1234);
  Click("bStav");
  EXPECT_EQ(Page(), 1);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Log(), U("FishText.com konto: Moja ryba\n\nAktuálny stav kreditu: 12,34"));
  const QTextCharFormat balance = LogFormatOf(U("12,34"));
  EXPECT_EQ(balance.fontWeight(), QFont::Bold);
  EXPECT_EQ(balance.foreground().color(), QColor(0, 0, 128));
  EXPECT_FALSE(Get<QWidget>("bZrusit")->isEnabled());
  EXPECT_EQ(site.pages(), std::vector<SitePage>{SitePage::Login});
}

TEST_F(SendFishText, ASendGoesOutUnderTheFormsFieldAndIsRecorded) {
  Open();
  SingleNumber("0905", "123456");
  Memo()->setPlainText(U("Ahoj ryba"));
  Click("bOdoslat");
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Log(), U("FishText.com konto: Moja ryba\n\nSpráva bola úspešne odoslaná!\n"
                     "\nText:\nAhoj ryba\n\n"));
  EXPECT_EQ(LogFormatOf(U("Správa bola")).foreground().color(), QColor(0, 128, 0));
  EXPECT_EQ(LogFormatOf(U("Ahoj ryba")).foreground().color(), QColor(128, 128, 128));

  const std::vector<FakeFishText::SentMessage> sent = site.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].recipients, std::vector<std::string>{"421905123456"});
  EXPECT_EQ(sent[0].text, "Ahoj ryba");
  ASSERT_EQ(HistoryRows(), 1);
  EXPECT_EQ(HistoryCell(0, 1), U("0905 123 456"));
  EXPECT_EQ(Memo()->palette().color(QPalette::Text), QColor(128, 128, 128));

  ASSERT_TRUE(WaitForWorkers(5000));
  EXPECT_EQ(site.pages(), (std::vector<SitePage>{SitePage::Login, SitePage::Form, SitePage::Send}))
      << "the logout sends nothing";
}

TEST_F(SendFishText, AFormWithoutItsFieldLeavesTheMessageAsItWas) {
  Open();
  site.replace(SitePage::Form, fakes::Reply::Html("<p>Please try again later.</p>"));
  BulkNumbers("0905123456,+447700900123");
  Memo()->setPlainText(U("Ahoj ryba"));
  Click("bOdoslat");
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Log(), U("FishText.com konto: Moja ryba\n\nSMS správa pravdepodobne nebola "
                     "odoslaná.\n\nText:\nAhoj ryba\n\n"));
  EXPECT_EQ(LogFormatOf(U("SMS správa")).foreground().color(), QColor(128, 0, 0));
  EXPECT_EQ(HistoryRows(), 0);
  EXPECT_EQ(Memo()->toPlainText(), U("Ahoj ryba"));
  EXPECT_NE(Memo()->palette().color(QPalette::Text), QColor(128, 128, 128));
  EXPECT_EQ(site.pages(), (std::vector<SitePage>{SitePage::Login, SitePage::Form}));
}

}  // namespace
