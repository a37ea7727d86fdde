// A Telekom account in the real main window, offscreen: the Telekom-only controls, and the
// status check and send through the real HTTP engine against the fake portal on 127.0.0.1.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>

#include "core/EngineThread.h"
#include "fakes/FakeTelekom.h"
#include "support/MainWindowTest.h"

using fakes::FakeTelekom;
using Call = fakes::FakeTelekom::Call;

namespace {

class TelekomWindow : public MainWindowTest {
 protected:
  TelekomWindow() {
    portal.setAccount("jan", "heslo");
    portal.setCredits(42);
  }
  // A GoSMS.sk account first, the Telekom account second.
  void Open() {
    MainWindowTest::Open({{"Moje GoSMS", "user", "password", gwGoSMS},
                          {W("Môj Telekom"), "jan", "heslo", gwTelekom}});
  }
  void SelectAccount(int index) { Get<QComboBox>("cbList")->setCurrentIndex(index); }
  bool Shown(const char* name) { return !Get(name)->isHidden(); }
  // The cost the composer's counter shows.
  int CounterCost() {
    const QString text = Text("lEZK");
    const QString prefix = U("Počet TZK: ");
    EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
    return text.mid(prefix.size()).toInt();
  }

  FakeTelekom portal;
};

TEST_F(TelekomWindow, TheTelekomControlsFollowTheSelectedAccount) {
  Open();
  for (const int index : {1, 0, 1, 0}) {
    SelectAccount(index);
    const bool telekom = index == 1;
    for (const char* name : {"cbArchived", "cbDorucenka", "lEZK", "cbFlash"})
      EXPECT_EQ(Shown(name), telekom) << name << " with account " << index;
  }
  // Options of a hidden box do not reach a send.
  SelectAccount(1);
  Get<QCheckBox>("cbArchived")->setChecked(true);
  Get<QCheckBox>("cbDorucenka")->setChecked(true);
  EXPECT_TRUE(frMain->SendOptions().Archive);
  EXPECT_TRUE(frMain->SendOptions().DeliveryReport);
  SelectAccount(0);
  EXPECT_FALSE(frMain->SendOptions().Archive);
  EXPECT_FALSE(frMain->SendOptions().DeliveryReport);
}

TEST_F(TelekomWindow, TheCounterFollowsTextRecipientsAndAccount) {
  Open();
  SelectAccount(1);
  Get<QCheckBox>("cbDlha")->setChecked(true);
  Memo()->setPlainText(QString(10, QLatin1Char('x')));
  EXPECT_EQ(Text("lEZK"), U("Počet TZK: 3"));
  Memo()->setPlainText(QString(200, QLatin1Char('x')));
  EXPECT_EQ(Text("lEZK"), U("Počet TZK: 6")) << "two SMS";
  BulkNumbers("0905111222,+420601111111,0903333444");
  EXPECT_EQ(Text("lEZK"), U("Počet TZK: 22")) << "(3 + 5 + 3) for each of two SMS";
  SelectAccount(0);
  EXPECT_FALSE(Shown("lEZK"));
  SelectAccount(1);
  EXPECT_TRUE(Shown("lEZK"));
  EXPECT_EQ(Text("lEZK"), U("Počet TZK: 22"));
}

TEST_F(TelekomWindow, StatusCheckShowsTheBalanceAndLogsOut) {
  Open();
  SelectAccount(1);
  Click("bStav");
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Log(), U("Telekom konto: Môj Telekom\n\nAktuálny stav TZK kreditov je: 42"));
  EXPECT_EQ(LogFormatOf(U("42")).foreground().color(), QColor(0, 0, 128));
  EXPECT_EQ(LogFormatOf(U("42")).fontWeight(), QFont::Bold);
  ASSERT_TRUE(WaitForWorkers(10000));
  EXPECT_EQ(portal.calls(), (std::vector<Call>{Call::Login, Call::Credit, Call::Logout}));
}

TEST_F(TelekomWindow, ASendCarriesTheCheckedOptionsAndCostsWhatTheCounterSaid) {
  Open();
  SelectAccount(1);
  ChoosePrefix("0905");
  Get<QLineEdit>("eCislo")->setText(U("111222"));
  Get<QCheckBox>("cbFlash")->setChecked(true);
  Get<QCheckBox>("cbDorucenka")->setChecked(true);
  TypeIntoMemo(U("Ahoj, čo robíš?"));
  const int cost = CounterCost();
  Click("bOdoslat");
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Log(), U("Telekom konto: Môj Telekom\n\n"
                     "Správa bola úspešne odoslaná\n\n"
                     "Tel. číslo(čísla):\n0905111222\n\n"
                     "Text:\nAhoj, co robis?\n\n"
                     "Zostavajúci počet kreditov: 39"));
  ASSERT_EQ(portal.sent().size(), 1u);
  const FakeTelekom::Message m = portal.sent()[0];
  EXPECT_EQ(m.text, "Ahoj, co robis?");
  EXPECT_TRUE(m.flash);
  EXPECT_FALSE(m.archived);
  EXPECT_TRUE(m.deliveryReport);
  EXPECT_EQ(42 - portal.credits(), cost);

  ASSERT_EQ(HistoryRows(), 1);
  EXPECT_EQ(HistoryCell(0, 1), U("0905 111 222"));
  EXPECT_EQ(HistoryCell(0, 2), U("Môj Telekom"));
  ASSERT_TRUE(WaitForWorkers(10000));
  EXPECT_EQ(portal.calls().back(), Call::Logout);
  EXPECT_EQ(portal.openSessions(), 0u);
}

TEST_F(TelekomWindow, CancelDuringTheLoginOfASendStillSends) {
  Open();
  SelectAccount(1);
  ChoosePrefix("0905");
  Get<QLineEdit>("eCislo")->setText(U("111222"));
  Memo()->setPlainText(U("Ahoj"));
  portal.delay(Call::Login, 500);
  Click("bOdoslat");
  ASSERT_EQ(Page(), 1);
  Click("bZrusit");
  EXPECT_EQ(Page(), 0);
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Page(), 1) << "the report of the message that went out all the same comes back";
  EXPECT_EQ(portal.sent().size(), 1u);
  EXPECT_TRUE(Log().contains(U("Správa bola úspešne odoslaná"))) << Log().toStdString();
  EXPECT_EQ(HistoryRows(), 1);
}

}  // namespace
