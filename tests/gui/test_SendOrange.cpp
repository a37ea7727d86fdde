// An Orangeportal account in the real main window, offscreen, driven by control name, with the
// real HTTP engine against the fake portal and login site on 127.0.0.1.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTreeWidget>

#include "fakes/FakeOrange.h"
#include "support/MainWindowTest.h"

using fakes::FakeOrange;
using Call = fakes::FakeOrange::Call;

namespace {

class SendOrangeWindow : public MainWindowTest {
 protected:
  void Open(const std::map<std::string, std::string>& setup = {}) {
    MainWindowTest::Open({{W("Môj Orange"), "0905123456", "heslo", gwOrangeportal}}, setup);
  }
  // The logout that a final handler started has ended.
  bool LoggedOut() {
    return WaitFor([this] { return orange.loggedInSessions() == 0; }, 5000) &&
           !orange.requestsOf(Call::Logout).empty();
  }

  FakeOrange orange;
};

TEST_F(SendOrangeWindow, StatusCheckShowsTheFreeMessagesAndLogsOut) {
  Open();
  orange.setFreeMessages(3);
  Click("bStav");
  EXPECT_EQ(Page(), 1);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Log(), U("Orangeportal konto: Môj Orange\n\nMôžete odoslať ešte: 3 správy\n"));
  const QTextCharFormat label = LogFormatOf(U("Môžete"));
  EXPECT_EQ(label.fontWeight(), QFont::Bold);
  EXPECT_EQ(label.foreground().style(), Qt::NoBrush) << "the pane's own colour";
  EXPECT_EQ(LogFormatOf(U("3 ")).foreground().color(), QColor(0, 0, 128));
  EXPECT_EQ(LogFormatOf(U("správy")).fontWeight(), QFont::Bold);
  EXPECT_TRUE(LoggedOut());
}

TEST_F(SendOrangeWindow, AFlashSendGoesOutAndIsRecorded) {
  Open();
  SingleNumber(4, "111222");  // 0905
  Memo()->setPlainText(U("Ahoj Jano"));
  Get<QCheckBox>("cbDlha")->setChecked(false);
  Get<QCheckBox>("cbFlash")->setChecked(true);
  Click("bOdoslat");
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Log(), U("Orangeportal konto: Môj Orange\n\nSpráva bola úspešne odoslaná do SMS "
                     "centra!\n\nText:\nAhoj Jano\n"));
  EXPECT_EQ(LogFormatOf(U("Správa bola")).foreground().color(), QColor(0, 128, 0));
  const QTextCharFormat text = LogFormatOf(U("Ahoj Jano"));
  EXPECT_EQ(text.fontWeight(), QFont::Bold);
  EXPECT_EQ(text.foreground().color(), QColor(128, 128, 128));
  ASSERT_EQ(orange.sent().size(), 1u);
  EXPECT_EQ(orange.sent()[0].recipients, std::vector<std::string>{"0905111222"});
  EXPECT_TRUE(orange.sent()[0].flash);
  ASSERT_EQ(HistoryRows(), 1);
  EXPECT_EQ(HistoryCell(0, 1), U("0905 111 222"));
  EXPECT_TRUE(LoggedOut());
}

TEST_F(SendOrangeWindow, CancelledSendLeavesTheLogPaneAlone) {
  Open();
  orange.delayCall(Call::LoginPost, std::chrono::milliseconds(300));
  SingleNumber(4, "111222");
  Memo()->setPlainText(U("x"));
  Click("bOdoslat");
  ASSERT_EQ(Page(), 1);
  Click("bZrusit");
  EXPECT_EQ(Page(), 0);
  ASSERT_TRUE(WaitForWorkers(10000));
  WaitFor([] { return false; }, 300);
  EXPECT_EQ(Log(), U("Pripájanie na server ...\n")) << "nothing of the login arrived";
  EXPECT_FALSE(Get<QWidget>("bOK")->isEnabled());
  EXPECT_TRUE(orange.requestsOf(Call::Send).empty());
  EXPECT_EQ(orange.requestsOf(Call::LoginPost).size(), 1u) << "the login ran to its end";
}

}  // namespace
