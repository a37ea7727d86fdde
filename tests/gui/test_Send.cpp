// The composer, the recipient fields and the send and status flow of the real main window,
// offscreen, driven by control name, with the real HTTP engine against the fake GoSMS.sk API
// on 127.0.0.1; message boxes are answered by the scripted dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "core/CodePage.h"
#include "core/EngineThread.h"
#include "fakes/FakeGoSMS.h"
#include "mainwindow/AppStart.h"
#include "mainwindow/ListEntries.h"
#include "mainwindow/Main.h"
#include "mainwindow/MainWidgets.h"
#include "store/Accounts.h"
#include "store/Profile.h"
#include "support/GuiSupport.h"
#include "support/MainWindowTest.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

using fakes::FakeGoSMS;
using Call = fakes::FakeGoSMS::Call;

namespace {

const char kContacts[] =
    "[Kontakty]\r\nCount=2\r\nItems0_Text=Bez cisla\r\nItems0_Count=1\r\nItems0_Dlha=0\r\n"
    "Items0_Sub0_Text=\r\nItems1_Text=Jano\r\nItems1_Count=2\r\nItems1_Dlha=0\r\n"
    "Items1_Sub0_Text=0901 234 567\r\nItems1_Sub1_Text=\r\n";

class SendWindow : public MainWindowTest {
 protected:
  void Open(const std::vector<TPKonto>& accounts = {{"Moje GoSMS", "user", "password", 5}},
            const std::map<std::string, std::string>& setup = {},
            const std::string& sections = kContacts) {
    MainWindowTest::Open(accounts, setup, sections);
  }

  FakeGoSMS api;
};

// ---- Status check and send -------------------------------------------------------------------

TEST_F(SendWindow, StatusCheckShowsTheCreditWithTheSlovakDecimalComma) {
  Open();
  api.setCreditReply("CREDIT=12.5\n");
  auto* pbStav = Get<TWaitingBar>("pbStav");
  Click("bStav");
  EXPECT_EQ(Page(), 1);
  EXPECT_FALSE(Get<QWidget>("bOK")->isEnabled());
  EXPECT_TRUE(Get<QWidget>("bZrusit")->isEnabled());
  EXPECT_TRUE(pbStav->IsAnimating());
  const int start = pbStav->Position();
  EXPECT_TRUE(WaitFor([&] { return pbStav->Position() != start; }, 2000)) << "the bar moves";
  EXPECT_EQ(Log(), U("Pripájanie na server ...\n"));

  ASSERT_TRUE(Finished());
  EXPECT_EQ(Log(), U("GoSMS.sk konto: Moje GoSMS\n\nAktuálny stav kreditu: 12,5"));
  const QTextCharFormat credit = LogFormatOf(U("12,5"));
  EXPECT_EQ(credit.fontWeight(), QFont::Bold);
  EXPECT_EQ(credit.foreground().color(), QColor(0, 0, 128));
  EXPECT_NE(LogFormatOf(U("Aktuálny")).fontWeight(), QFont::Bold);
  EXPECT_FALSE(Get<QWidget>("bZrusit")->isEnabled());
  EXPECT_TRUE(pbStav->isHidden());
  EXPECT_FALSE(pbStav->IsAnimating());
  Click("bOK");
  EXPECT_EQ(Page(), 0);
}

TEST_F(SendWindow, ASingleSendAddsAHistoryRowAndGreysTheMessage) {
  Open({{"Moje GoSMS", "user", "password", 5}}, {{"SaveAllways", "1"}});
  api.setSendReply("OK\nCREDIT_AFTER=12.5\nPRICE=0.058\n");
  SingleNumber(0, "234567");
  Memo()->setPlainText(U("Ahoj Jano"));
  Click("bOdoslat");
  ASSERT_TRUE(Finished());
  EXPECT_EQ(api.requests().back().queryParam("number"), "0901234567");
  EXPECT_TRUE(
      Log().contains(U("Správa bola úspešne odoslaná!\n\nTel. číslo: \n0901234567\n\n"
                       "Text:\nAhoj Jano\n\nCena SMS správy:\n0,058\n\n"
                       "Zostavajúci kredit: 12,5")))
      << Log().toStdString();
  EXPECT_EQ(LogFormatOf(U("Správa bola")).foreground().color(), QColor(0, 128, 0));

  auto* lvHistory = Get<QTreeWidget>("lvHistory");
  ASSERT_EQ(lvHistory->topLevelItemCount(), 1);
  const QTreeWidgetItem* row = lvHistory->topLevelItem(0);
  EXPECT_TRUE(QDateTime::fromString(row->text(0), QStringLiteral("dd.MM.yyyy hh:mm:ss")).isValid())
      << row->text(0).toStdString();
  EXPECT_EQ(row->text(1), U("0901 234 567"));
  EXPECT_EQ(row->text(2), U("Moje GoSMS"));
  EXPECT_EQ(row->text(3), U("Ahoj Jano"));
  const auto stored = ReadListEntries(*LoadProfile("Domov"), "History");
  ASSERT_EQ(stored.size(), 1u) << "SaveAllways saves at once";
  EXPECT_EQ(stored[0].SubItems[2], "Ahoj Jano");

  EXPECT_EQ(Memo()->palette().color(QPalette::Text), QColor(128, 128, 128));
  EXPECT_EQ(Memo()->toPlainText(), U("Ahoj Jano"));
  TypeIntoMemo(U("!"));
  EXPECT_NE(Memo()->palette().color(QPalette::Text), QColor(128, 128, 128))
      << "the next change brings the normal colour back";
}

// A slow service: the window keeps turning (the waiting bar moves, clicks are taken at once),
// and "Zrušiť" during a send that cannot be cancelled brings the status page back with the
// report when the message has gone out all the same.
TEST_F(SendWindow, ASlowSendKeepsTheWindowTurningAndACancelStillShowsItsReport) {
  Open();
  api.setSendReply("OK\nCREDIT_AFTER=12.5\nPRICE=0.058\n");
  api.setSendDelayMs(1500);
  SingleNumber(0, "234567");
  Memo()->setPlainText(U("Ahoj"));
  int ticks = 0;
  QTimer ticking;
  QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
  ticking.start(20);
  Click("bOdoslat");
  ASSERT_TRUE(WaitFor([&] {
    return !api.requests().empty() && FakeGoSMS::CallOf(api.requests().back()) == Call::Send;
  }));
  const int ticksAtSend = ticks;
  WaitFor([] { return false; }, 300);
  EXPECT_GT(ticks, ticksAtSend + 5) << "the event loop turned while the service was silent";
  Click("bZrusit");
  EXPECT_EQ(Page(), 0) << "the composing page at once";
  ASSERT_TRUE(WaitFor([&] { return Page() == 1; }, 10000)) << "the report came back";
  ASSERT_TRUE(Finished());
  EXPECT_TRUE(Log().contains(U("Správa bola úspešne odoslaná!"))) << Log().toStdString();
  EXPECT_EQ(HistoryRows(), 1);
}

// Enter on a focused button presses it; a result puts the focus on "OK", and Enter or Escape
// there returns to the composer.
TEST_F(SendWindow, EnterPressesTheFocusedButtonAndTheResultFocusesOK) {
  Open();
  api.setCreditReply("CREDIT=3\n");
  Type(Get("bStav"), QString(), Qt::Key_Return);
  EXPECT_EQ(Page(), 1) << "Enter on Zistiť stav";
  ASSERT_TRUE(Finished());
  EXPECT_EQ(frMain->focusWidget(), Get("bOK"));
  Type(Get("bOK"), QString(), Qt::Key_Return);
  EXPECT_EQ(Page(), 0) << "Enter on OK";

  Click("bStav");
  ASSERT_TRUE(Finished());
  auto* shortcut = Get<QShortcut>("scEscape");
  ASSERT_NE(shortcut, nullptr);
  EXPECT_EQ(shortcut->key(), QKeySequence(Qt::Key_Escape));
  Q_EMIT shortcut->activated();
  EXPECT_EQ(Page(), 0) << "Escape on a result";
}

// The report keeps its styles on the screen and copies as plain text from the keyboard.
TEST_F(SendWindow, TheLogPaneCopiesAsPlainTextWithCtrlAAndCtrlC) {
  Open();
  api.setCreditReply("CREDIT=12.5\n");
  Click("bStav");
  ASSERT_TRUE(Finished());
  QGuiApplication::clipboard()->clear();
  Type(Get("reLog"), QString(), Qt::Key_A, Qt::ControlModifier);
  Type(Get("reLog"), QString(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Log());
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(U("Aktuálny stav kreditu: 12,5")));
}

TEST_F(SendWindow, HistoryOffAddsNoRowButTheMessageIsStillClearedOrGreyed) {
  for (const bool clear : {true, false}) {
    Open({{"Moje GoSMS", "user", "password", 5}},
         {{"History", "0"}, {"AfterSend_Clear", clear ? "1" : "0"}});
    SingleNumber(4, "123456");
    Memo()->setPlainText(U("Text"));
    Click("bOdoslat");
    ASSERT_TRUE(Finished());
    EXPECT_TRUE(Log().contains(U("Správa bola úspešne odoslaná!")));
    EXPECT_EQ(HistoryRows(), 0);
    if (clear) {
      EXPECT_TRUE(Memo()->toPlainText().isEmpty());
      EXPECT_EQ(Text("lZnaky"), U("Ostáva znakov: 1404 / 160")) << "the counters follow";
      EXPECT_NE(Memo()->palette().color(QPalette::Text), QColor(128, 128, 128));
    } else {
      EXPECT_EQ(Memo()->toPlainText(), U("Text"));
      EXPECT_EQ(Memo()->palette().color(QPalette::Text), QColor(128, 128, 128));
    }
    frMain.reset();
  }
}

TEST_F(SendWindow, InputChecksStopBeforeTheConfirmation) {
  Open({{"Moje GoSMS", "user", "password", 5}}, {{"ConfirmSend", "1"}});
  Click("bOdoslat");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Nezadali ste text správy!"})
      << "even without a number";
  const struct {
    QString text;
    const char* numbers;
    const char* message;
  } cases[] = {
      {U("x"), "0901111111,0901111111", "Duplicitne zadané telefónne čísla!"},
      // A NUL (pasted) can be neither sent nor recorded; the line breaks are fine.
      {QStringLiteral("a\nb") + QChar(0) + QStringLiteral("c"), "0901111111",
       "Text správy nesmie obsahovať znak NUL!"},
  };
  for (const auto& c : cases) {
    Memo()->setPlainText(c.text);
    BulkNumbers(c.numbers);
    platform.dialogs().calls.clear();
    Click("bOdoslat");
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(Page(), 0);
  }
  EXPECT_TRUE(api.requests().empty());
  EXPECT_TRUE(ReadListEntries(*LoadProfile("Domov"), "History").empty());
}

TEST_F(SendWindow, NoToTheConfirmationLeavesTheComposingPage) {
  Open({{"Moje GoSMS", "user", "password", 5}}, {{"ConfirmSend", "1"}});
  SingleNumber(0, "234567");
  Memo()->setPlainText(U("x"));
  platform.dialogs().answers = {platform::Answer::No};
  Click("bOdoslat");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Prajete si odoslať správu ?"});
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(Memo()->toPlainText(), U("x"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(api.requests().empty());
}

TEST_F(SendWindow, AFailingRequestShowsTheReportersLine) {
  Open();
  api.hangUpOn(Call::Token);
  SingleNumber(0, "234567");
  Memo()->setPlainText(U("x"));
  Click("bOdoslat");
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Log(),
            U("Nastala chyba v spojení so serverom! (Server neočakávane prerušil spojenie)"));
  EXPECT_EQ(LogFormatOf(U("Nastala")).foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(LogFormatOf(U("Nastala")).fontWeight(), QFont::Bold);
  EXPECT_EQ(HistoryRows(), 0);
}

TEST_F(SendWindow, CancelReturnsToTheComposingPageAtOnce) {
  Open();
  Click("bStav");
  ASSERT_EQ(Page(), 1);
  Click("bZrusit");
  EXPECT_EQ(Page(), 0);
  // GoSMS.sk keeps its handler: the result still lands in the hidden log pane.
  ASSERT_TRUE(Finished());
  EXPECT_TRUE(Log().contains(U("Aktuálny stav kreditu: 10")));
  EXPECT_EQ(Page(), 0);
}

TEST_F(SendWindow, ANewHistoryRowIsSortedIntoASortedHistory) {
  const std::string history =
      std::string(kContacts) +
      "[History]\r\nCount=2\r\nItems0_Text=01.01.2010 10:00:00\r\nItems0_Count=3\r\n"
      "Items0_Dlha=0\r\nItems0_Sub0_Text=0905 123 456\r\nItems0_Sub1_Text=A ucet\r\n"
      "Items0_Sub2_Text=x\r\nItems1_Text=02.01.2010 10:00:00\r\nItems1_Count=3\r\n"
      "Items1_Dlha=0\r\nItems1_Sub0_Text=0905 123 456\r\nItems1_Sub1_Text=Z ucet\r\n"
      "Items1_Sub2_Text=y\r\n";
  Open({{"Moje GoSMS", "user", "password", 5}}, {}, history);
  frMain->Sort[1] = {2, true};  // by account, A to Z
  SingleNumber(0, "234567");
  Memo()->setPlainText(U("x"));
  Click("bOdoslat");
  ASSERT_TRUE(Finished());
  ASSERT_EQ(HistoryRows(), 3);
  EXPECT_EQ(HistoryCell(0, 2), U("A ucet"));
  EXPECT_EQ(HistoryCell(1, 2), U("Moje GoSMS"));
  EXPECT_EQ(HistoryCell(2, 2), U("Z ucet"));
  EXPECT_EQ(Text("lCount"), U("[2]")) << "the address book is shown: its count stays";
}

// ---- The composer ----------------------------------------------------------------------------

TEST_F(SendWindow, LongMessagesOffHoldTheMessageTo160) {
  Open();
  Get<QCheckBox>("cbDlha")->setChecked(false);
  Memo()->setPlainText(QString(159, QLatin1Char('x')));
  Memo()->moveCursor(QTextCursor::End);
  TypeIntoMemo(U("y"));
  EXPECT_EQ(Text("lSMS"), U("Počet SMS: 1"));
  EXPECT_EQ(Text("lZnaky"), U("Ostáva znakov: 0"));
  TypeIntoMemo(U("z"));
  EXPECT_EQ(Memo()->toPlainText().size(), 160) << "the 161st character is refused";
  EXPECT_TRUE(Memo()->toPlainText().endsWith(U("y")));
  // A paste keeps only what fits, and the caret after it.
  Memo()->setPlainText(QString(150, QLatin1Char('x')));
  QTextCursor c = Memo()->textCursor();
  c.setPosition(10);
  Memo()->setTextCursor(c);
  Memo()->insertPlainText(QString(20, QLatin1Char('p')));
  EXPECT_EQ(Memo()->toPlainText(), QString(10, QLatin1Char('x')) + QString(10, QLatin1Char('p')) +
                                       QString(140, QLatin1Char('x')));
  EXPECT_EQ(Memo()->textCursor().position(), 20);
}

TEST_F(SendWindow, LongMessagesOnCountPartsAndTheRest) {
  Open();
  Get<QCheckBox>("cbDlha")->setChecked(true);
  EXPECT_EQ(frMain->MessageMaxLength(), 1404);
  Memo()->setPlainText(QString(160, QLatin1Char('x')) + U("\n"));  // the break is one character
  EXPECT_EQ(Text("lSMS"), U("Počet SMS: 2"));
  EXPECT_EQ(Text("lZnaky"), U("Ostáva znakov: 1243 / 151"));
  // Turning long messages off compares the lines' characters only: 160 fit.
  Get<QCheckBox>("cbDlha")->setChecked(false);
  EXPECT_EQ(Memo()->toPlainText(), QString(160, QLatin1Char('x')) + U("\n"));
  EXPECT_EQ(Text("lZnaky"), U("Ostáva znakov: -1"));
  // More is cut to one line of 160.
  Get<QCheckBox>("cbDlha")->setChecked(true);
  Memo()->setPlainText(QString(100, QLatin1Char('x')) + U("\n") + QString(100, QLatin1Char('y')));
  Get<QCheckBox>("cbDlha")->setChecked(false);
  EXPECT_EQ(Memo()->toPlainText(), QString(100, QLatin1Char('x')) + QString(60, QLatin1Char('y')));
  EXPECT_EQ(Text("lZnaky"), U("Ostáva znakov: 0"));
}

TEST_F(SendWindow, OrangeportalAndTelekomLimits) {
  Open({{"Oranz", "l", "p", 0}, {"Telekom", "l", "p", 2}});
  Get<QComboBox>("cbList")->setCurrentIndex(0);
  Get<QCheckBox>("cbDlha")->setChecked(true);
  Memo()->setPlainText(QString(146, QLatin1Char('x')));
  EXPECT_EQ(Text("lSMS"), U("Počet SMS: 1"));
  EXPECT_EQ(Text("lZnaky"), U("Ostáva znakov: 351 / 8"));

  Get<QComboBox>("cbList")->setCurrentIndex(1);
  Memo()->setPlainText(QString(300, QLatin1Char('x')));
  auto* cbFlash = Get<QCheckBox>("cbFlash");
  auto* cbDlha = Get<QCheckBox>("cbDlha");
  EXPECT_FALSE(cbFlash->isEnabled()) << "no flash with long messages on";
  cbDlha->setChecked(false);
  ASSERT_TRUE(cbFlash->isEnabled());
  cbFlash->setChecked(true);
  EXPECT_FALSE(cbDlha->isChecked());
  EXPECT_FALSE(cbDlha->isEnabled());
  EXPECT_EQ(frMain->MessageMaxLength(), 160);
  EXPECT_EQ(Memo()->toPlainText().size(), 160);
  EXPECT_EQ(Text("lEZK"), U("Počet TZK: 3"));
}

TEST_F(SendWindow, DiacriticsGoAsTheUserTypesAndTheCaretStays) {
  Open();
  TypeIntoMemo(U("ab"));
  QTextCursor c = Memo()->textCursor();
  c.setPosition(1);
  Memo()->setTextCursor(c);
  TypeIntoMemo(U("č"));
  EXPECT_EQ(Memo()->toPlainText(), U("acb"));
  EXPECT_EQ(Memo()->textCursor().position(), 2);
  // A selection survives a change elsewhere.
  c.setPosition(0);
  c.setPosition(2, QTextCursor::KeepAnchor);
  Memo()->setTextCursor(c);
  Memo()->document()->setPlainText(U("ačb"));  // a change that is no typing at the selection
  EXPECT_EQ(Memo()->toPlainText(), U("acb"));
  Type(Memo(), U("\r"), Qt::Key_Return);
  EXPECT_EQ(Memo()->toPlainText(), U("acb")) << "Enter types no line break";
}

TEST_F(SendWindow, ButtonsFollowTheTextAndTheClearButtonEmptiesIt) {
  Open();
  for (const char* b : {"bHust", "bSablona", "sbVymazat"}) EXPECT_FALSE(Get(b)->isEnabled()) << b;
  Memo()->setPlainText(U("x"));
  for (const char* b : {"bHust", "bSablona", "sbVymazat"}) EXPECT_TRUE(Get(b)->isEnabled()) << b;
  frMain->GreyMessage();
  Click("sbVymazat");
  EXPECT_TRUE(Memo()->toPlainText().isEmpty());
  EXPECT_NE(Memo()->palette().color(QPalette::Text), QColor(128, 128, 128));
  EXPECT_FALSE(Get("bHust")->isEnabled());
}

TEST_F(SendWindow, SqueezeAndUndo) {
  Open();
  Memo()->setPlainText(U("ahoj  ako\nsa mas?"));
  Click("bHust");
  EXPECT_EQ(Memo()->toPlainText(), U("AhojAkosaMas?"));
  EXPECT_EQ(Get<QPushButton>("bHust")->text(), U("Vrátiť späť"));
  Click("bHust");
  EXPECT_EQ(Memo()->toPlainText(), U("ahoj  akosa mas?")) << "back as one line";
  EXPECT_EQ(Get<QPushButton>("bHust")->text(), U("Zhustiť text"));
  Click("bHust");
  TypeIntoMemo(U("x"));
  EXPECT_EQ(Get<QPushButton>("bHust")->text(), U("Zhustiť text")) << "typing ends the undo";
}

TEST_F(SendWindow, BulkCountsTimesTheRecipients) {
  Open();
  Get<QCheckBox>("cbDlha")->setChecked(true);
  Memo()->setPlainText(QString(200, QLatin1Char('x')));
  BulkNumbers("0901111111,0902222222,0903333333");
  EXPECT_EQ(Text("lSMS"), U("Počet SMS: 2x3"));
}

TEST_F(SendWindow, WithoutAnAccountTheCountIsZeroAndTheRestMinusOne) {
  Open({});
  Get<QCheckBox>("cbDlha")->setChecked(true);
  Memo()->setPlainText(U("ab"));
  EXPECT_EQ(Text("lSMS"), U("Počet SMS: 0"));
  EXPECT_EQ(Text("lZnaky"), U("Ostáva znakov: 158 / -1"));
}

TEST_F(SendWindow, OnlyHistoryAndTemplateRowsDropOntoTheMessage) {
  const std::string sections =
      std::string(kContacts) +
      "[History]\r\nCount=1\r\nItems0_Text=01.01.2010 10:00:00\r\nItems0_Count=3\r\n"
      "Items0_Dlha=0\r\nItems0_Sub0_Text=0905 123 456\r\nItems0_Sub1_Text=druhe konto\r\n"
      "Items0_Sub2_Text=Z historie\r\n"
      "[Sablony]\r\nCount=1\r\nItems0_Text=0901111111,0902222222\r\nItems0_Count=1\r\n"
      "Items0_Dlha=0\r\nItems0_Sub0_Text=Sablona|||dva riadky\r\n";
  Open({{"Moje GoSMS", "u", "p", 5}, {"Druhe konto", "u", "p", 2}}, {{"LongSMS", "0"}}, sections);
  auto* lvHistory = Get<QTreeWidget>("lvHistory");
  auto* lvSablony = Get<QTreeWidget>("lvSablony");
  auto* lvAdresar = Get<QTreeWidget>("lvAdresar");
  EXPECT_TRUE(frMain->mSpravaDragOver(lvHistory));
  EXPECT_TRUE(frMain->mSpravaDragOver(lvSablony));
  EXPECT_FALSE(frMain->mSpravaDragOver(lvAdresar));
  EXPECT_FALSE(frMain->mSpravaDragOver(nullptr));
  // A drag from outside the window (text from another program) is refused.
  QMimeData mime;
  mime.setText(U("zvonku"));
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Memo()->viewport(), &enter);
  EXPECT_FALSE(enter.isAccepted());

  lvHistory->topLevelItem(0)->setSelected(true);
  frMain->mSpravaDragDrop(lvHistory);
  EXPECT_EQ(Memo()->toPlainText(), U("Z historie"));
  EXPECT_TRUE(Get<QCheckBox>("cbDlha")->isChecked());
  EXPECT_EQ(Get<QComboBox>("cbList")->currentText(), U("Druhe konto")) << "case ignored";
  EXPECT_EQ(Get<QComboBox>("cbPredvolba")->currentText(), U("0905"));
  EXPECT_EQ(Get<QLineEdit>("eCislo")->text(), U("123456"));
  EXPECT_EQ(Get<QStackedWidget>("nCislo")->currentIndex(), 0);

  lvSablony->topLevelItem(0)->setSelected(true);
  frMain->mSpravaDragDrop(lvSablony);
  EXPECT_EQ(Memo()->toPlainText(), U("Sablona\ndva riadky"));
  EXPECT_EQ(Get<QLineEdit>("eMCislo")->text(), U("0901111111,0902222222"));
  EXPECT_EQ(Get<QStackedWidget>("nCislo")->currentIndex(), 1);
  EXPECT_TRUE(Get<QToolButton>("tbEx")->isChecked());
}

// ---- The recipients ----------------------------------------------------------------------------

TEST_F(SendWindow, NumberFieldsKeepOnlyTheirCharacters) {
  Open();
  auto* eCislo = Get<QLineEdit>("eCislo");
  eCislo->insert(U("12-34"));
  EXPECT_EQ(eCislo->text(), U("1234"));
  Type(eCislo, U("a"), Qt::Key_A);
  Type(eCislo, U("5"), Qt::Key_5);
  EXPECT_EQ(eCislo->text(), U("12345"));
  EXPECT_TRUE(Get("sbVymazatc")->isEnabled());

  auto* eMCislo = Get<QLineEdit>("eMCislo");
  const struct {
    const char* key;
    Qt::Key code;
    const char* after;
  } keys[] = {{",", Qt::Key_Comma, ""},    {"+", Qt::Key_Plus, "+"},    {"4", Qt::Key_4, "+4"},
              {",", Qt::Key_Comma, "+4,"}, {",", Qt::Key_Comma, "+4,"}, {"x", Qt::Key_X, "+4,"},
              {"1", Qt::Key_1, "+4,1"}};
  for (const auto& k : keys) {
    Type(eMCislo, U(k.key), k.code);
    EXPECT_EQ(eMCislo->text(), U(k.after)) << k.key;
  }
  eMCislo->insert(U(" 2;3"));
  EXPECT_EQ(eMCislo->text(), U("+4,123"));
}

TEST_F(SendWindow, TheRecipientLabelNamesTheContact) {
  Open();
  SingleNumber(0, "234567");
  EXPECT_EQ(Text("lAdresat"), U("Jano"));
  Get<QComboBox>("cbPredvolba")->setCurrentIndex(1);
  EXPECT_EQ(Text("lAdresat"), U(""));
  Get<QComboBox>("cbPredvolba")->setCurrentIndex(0);
  EXPECT_EQ(Text("lAdresat"), U("Jano")) << "the prefix rule finds the display form";
  BulkNumbers("0901234567");
  EXPECT_EQ(Text("lAdresat"), U("Jano"));
  Get<QLineEdit>("eMCislo")->setText(U("0901234567,0902222222"));
  EXPECT_EQ(Text("lAdresat"), U(""));
  Get<QLineEdit>("eMCislo")->clear();
  EXPECT_EQ(Text("lAdresat"), U("")) << "a contact without a number matches nothing";
}

TEST_F(SendWindow, TheLogoFollowsThePrefixAndAClickTakesTheNext) {
  Open();
  auto* cbPredvolba = Get<QComboBox>("cbPredvolba");
  auto* iOperator = Get<TClickLabel>("iOperator");
  const std::pair<const char*, TOperatorLogo> cases[] = {{"0901", TOperatorLogo::Telekom},
                                                         {"0905", TOperatorLogo::Orange},
                                                         {"0940", TOperatorLogo::O2}};
  for (const auto& [prefix, logo] : cases) {
    cbPredvolba->setCurrentText(U(prefix));
    EXPECT_EQ(iOperator->property("logo").toInt(), static_cast<int>(logo)) << prefix;
    EXPECT_FALSE(iOperator->pixmap().isNull()) << prefix;
  }
  cbPredvolba->setCurrentText(U("0949"));
  Q_EMIT iOperator->clicked();
  EXPECT_EQ(cbPredvolba->currentText(), U("0901"));
  Q_EMIT iOperator->clicked();
  EXPECT_EQ(cbPredvolba->currentText(), U("0902"));
}

TEST_F(SendWindow, SwitchingModeClearsTheNumbers) {
  Open();
  SingleNumber(4, "123456");
  Click("tbEx");
  EXPECT_EQ(Get<QStackedWidget>("nCislo")->currentIndex(), 1);
  EXPECT_TRUE(Get<QToolButton>("tbEx")->isChecked());
  EXPECT_TRUE(Get<QLineEdit>("eCislo")->text().isEmpty());
  EXPECT_EQ(Get<QComboBox>("cbPredvolba")->currentText(), U("0901"));
  Get<QLineEdit>("eMCislo")->setText(U("0905111111"));
  Click("tbEx");
  EXPECT_EQ(Get<QStackedWidget>("nCislo")->currentIndex(), 0);
  EXPECT_FALSE(Get<QToolButton>("tbEx")->isChecked());
  EXPECT_TRUE(Get<QLineEdit>("eMCislo")->text().isEmpty());
  EXPECT_FALSE(Get("sbVymazatc")->isEnabled());
}

TEST_F(SendWindow, OnlyAddressBookRowsDropOntoTheNumberFields) {
  Open();
  auto* lvAdresar = Get<QTreeWidget>("lvAdresar");
  EXPECT_TRUE(frMain->eCisloDragOver(lvAdresar));
  EXPECT_FALSE(frMain->eCisloDragOver(Get<QTreeWidget>("lvSablony")));
  EXPECT_FALSE(frMain->eCisloDragOver(Get<QTreeWidget>("lvHistory")));
  lvAdresar->topLevelItem(1)->setSelected(true);
  frMain->eCisloDragDrop(lvAdresar);
  EXPECT_EQ(Get<QComboBox>("cbPredvolba")->currentText(), U("0901"));
  EXPECT_EQ(Get<QLineEdit>("eCislo")->text(), U("234567"));
  EXPECT_EQ(Text("lAdresat"), U("Jano"));
}

}  // namespace
