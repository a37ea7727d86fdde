// The program's start and the main window's life cycle, offscreen, driven by control name;
// message boxes are answered by the scripted dialogs and the profile dialog by the test.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <cstring>
#include <map>

#include "core/CodePage.h"
#include "core/NetEngine.h"
#include "gateways/Registry.h"
#include "mainwindow/AppStart.h"
#include "mainwindow/ListEntries.h"
#include "mainwindow/Main.h"
#include "mainwindow/MainWidgets.h"
#include "mainwindow/SingleInstance.h"
#include "store/Accounts.h"
#include "store/Profile.h"
#include "support/GuiSupport.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"
#include "windows/LayoutScale.h"

using platform::Answer;
using platform::MsgKind;

namespace {

using Keys = std::map<std::string, std::string>;

// Each test gets its own data folder and runtime folder (instance lock and socket).
class MainWindow : public ::testing::Test {
 protected:
  // Sizes are checked in the design's units here (the font's own scale: FontScale below).
  MainWindow() : previousRuntime_(qgetenv("XDG_RUNTIME_DIR")) {
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    SetLayoutScale(1);
  }
  ~MainWindow() override {
    SetLayoutScale(0);
    qputenv("XDG_RUNTIME_DIR", previousRuntime_);
  }

  QTemporaryDir runtime_;
  QByteArray previousRuntime_;
  ScopedDataDir data;
  ScopedScriptedPlatform platform;

  // A profile with these "Setup" values and raw sections (lines after "[Name]").
  void MakeProfile(const char* name, const Keys& setup = {}, const char* password = nullptr,
                   const std::string& sections = {}) {
    const std::string n = W(name);
    auto doc = LoadProfile(n);
    if (!sections.empty()) doc->LoadFromStream(sections);
    for (const auto& [key, value] : setup) doc->WriteString("Setup", key, value);
    if (password) {
      doc->WriteString("Setup", "Pass", EncryptPassword(password));
      doc->WriteBool("Setup", "Security", true);
    }
    ASSERT_TRUE(SaveProfile(n, *doc));
  }

  // The main window opened on one profile, without the profile dialog.
  std::unique_ptr<TfrMain> Open(const char* name, const Keys& setup = {},
                                const std::string& sections = {}) {
    MakeProfile(name, setup, nullptr, sections);
    auto frMain = StartPoslik({U("poslik")}, [](TfrProfile&) {
      ADD_FAILURE() << "the only unprotected profile opens without the dialog";
      return false;
    });
    EXPECT_NE(frMain, nullptr);
    return frMain;
  }

  template <class T>
  static T* Get(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void Click(QWidget& w, const char* name) { Get<QAbstractButton>(w, name)->click(); }
  static bool Shown(QWidget& w, const char* name) { return !Get<QWidget>(w, name)->isHidden(); }
};

// Drives the profile dialog as a user would and reports whether it ended with OK.
struct DialogScript {
  std::function<void(TfrProfile&)> act;
  int runs = 0;
  bool operator()(TfrProfile& d) {
    ++runs;
    d.show();
    act(d);
    return d.result() == QDialog::Accepted;
  }
};

ProfileDialogRunner Script(std::shared_ptr<DialogScript> s) {
  return [s](TfrProfile& d) { return (*s)(d); };
}

TEST_F(MainWindow, WithoutProfilesTheDialogCreatesDomovWhichThenOpens) {
  auto script = std::make_shared<DialogScript>();
  script->act = [](TfrProfile& d) {
    EXPECT_EQ(Get<QComboBox>(d, "cbActions")->currentIndex(), TfrProfile::acCreate);
    EXPECT_FALSE(Get<QComboBox>(d, "cbProfiles")->isEnabled());
    EXPECT_FALSE(Get<QComboBox>(d, "cbActions")->isEnabled());
    Get<QLineEdit>(d, "leNewProfile")->setText(U("Domov"));
    Click(d, "bNovyOK");
    Click(d, "bOK");
  };
  auto frMain = StartPoslik({U("poslik")}, Script(script));
  ASSERT_NE(frMain, nullptr);
  EXPECT_EQ(script->runs, 1);
  EXPECT_EQ(frMain->ProfileName(), "Domov");
  EXPECT_EQ(frMain->windowTitle(), U("Poslik 1.6.14 (Portable) [profil: Domov]"));
  EXPECT_TRUE(frMain->isVisible());
  EXPECT_FALSE(EngineRegistry().empty());
  EXPECT_EQ(LoadProfile("Domov")->ReadInteger("Setup", "Version", 0), 41)
      << "the start writes the converted profile back";
}

TEST_F(MainWindow, CancellingTheDialogEndsBeforeAnyWindow) {
  MakeProfile("Prvy");
  MakeProfile("Druhy");
  auto script = std::make_shared<DialogScript>();
  script->act = [](TfrProfile& d) { d.reject(); };
  EXPECT_EQ(StartPoslik({U("poslik")}, Script(script)), nullptr);
  EXPECT_EQ(script->runs, 1);
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_EQ(qobject_cast<TfrMain*>(w), nullptr) << "no main window was created";
}

TEST_F(MainWindow, OneUnprotectedProfileOpensWithoutTheDialog) {
  auto frMain = Open("Jediny");
  ASSERT_NE(frMain, nullptr);
  EXPECT_EQ(frMain->ProfileName(), "Jediny");
  EXPECT_TRUE(ReadLastProfile().empty()) << "settings.xml is written by the dialog only";
}

TEST_F(MainWindow, AProtectedProfileOrTwoProfilesAskTheDialog) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* password;
    const char* opened;
  };
  const Case cases[] = {
      {"one protected", [this] { MakeProfile("Tajny", {}, "heslo"); }, "heslo", "Tajny"},
      {"two",
       [this] {
         MakeProfile("A");
         MakeProfile("B");
       },
       "", "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& p : ListProfiles(GetProfilesDir(), QStringLiteral("*.dat")))
      QFile::remove(GetProfileFileName(p));
    c.make();
    auto script = std::make_shared<DialogScript>();
    script->act = [&](TfrProfile& d) {
      Get<QLineEdit>(d, "lePassword")->setText(U(c.password));
      Click(d, "bOK");
    };
    auto frMain = StartPoslik({U("poslik")}, Script(script));
    ASSERT_NE(frMain, nullptr);
    EXPECT_EQ(script->runs, 1);
    EXPECT_EQ(frMain->ProfileName(), c.opened);
    EXPECT_EQ(ReadLastProfile(), c.opened);
  }
}

TEST_F(MainWindow, TheHttpEngineWorksInTheDataFolderAndLogsOnRequest) {
  MakeProfile("Domov");
  auto frMain = StartPoslik({U("poslik"), U("-log")}, [](TfrProfile&) { return false; });
  ASSERT_NE(frMain, nullptr);
  EXPECT_TRUE(frMain->Net().Logging());
  EXPECT_EQ(frMain->Net().BaseDir(), data.path());
  frMain.reset();
  frMain = StartPoslik({U("poslik")}, [](TfrProfile&) { return false; });
  ASSERT_NE(frMain, nullptr);
  EXPECT_FALSE(frMain->Net().Logging());
}

TEST_F(MainWindow, SettingsReachTheHttpEngine) {
  auto frMain = Open("Domov");
  ASSERT_NE(frMain, nullptr);
  EXPECT_EQ(frMain->Net().UserAgent(), UserAgents[0].text) << "the defaults apply at the start";
  EXPECT_FALSE(frMain->Net().ProxyInUse());
  TSetupValues s;
  s.UserAgentIndex = 2;
  s.Proxy = true;
  s.ProxyServer = "127.0.0.1";
  s.ProxyPort = 3128;
  frMain->ApplySettings(s);
  EXPECT_EQ(frMain->Net().UserAgent(), UserAgents[2].text);
  EXPECT_TRUE(frMain->Net().ProxyInUse());
  EXPECT_EQ(frMain->Settings().ProxyPort, 3128);
  s.Proxy = false;
  frMain->ApplySettings(s);
  EXPECT_FALSE(frMain->Net().ProxyInUse());
}

TEST_F(MainWindow, LogOnlyAsTheFirstArgument) {
  EXPECT_TRUE(LoggingRequested({U("poslik"), U("-log")}));
  EXPECT_FALSE(LoggingRequested({U("poslik")}));
  EXPECT_FALSE(LoggingRequested({U("poslik"), U("-LOG")}));
  EXPECT_FALSE(LoggingRequested({U("poslik"), U("x"), U("-log")}));
}

TEST_F(MainWindow, EveryControlIsThereWithItsTextsAndHints) {
  auto frMain = Open("Domov");
  ASSERT_NE(frMain, nullptr);
  const char* controls[] = {
      "Notebook",    "Notebook2",  "pExt",     "lvAdresar",  "lvHistory", "mHistory", "lvSablony",
      "mSablony",    "lCount",     "cbList",   "lTypKonta",  "bStav",     "bUpravit", "nCislo",
      "cbPredvolba", "eCislo",     "eMCislo",  "sbVymazatc", "tbEx",      "lAdresat", "mSprava",
      "sbVymazat",   "lSMS",       "lZnaky",   "lEZK",       "iOperator", "cbDlha",   "cbFlash",
      "cbDorucenka", "cbArchived", "bOdoslat", "bHust",      "bSablona",  "reLog",    "pbStav",
      "bOK",         "bZrusit",    "tbSwitch", "tbExport",   "tbSetup",   "tbAbout",  "tbExtra",
      "lAdresar",    "lHistoria",  "lSablony"};
  for (const char* name : controls) Get<QWidget>(*frMain, name);

  const std::pair<const char*, const char*> hints[] = {
      {"tbSwitch", "Prepnúť profil (Ctrl+Tab)"},
      {"tbExport", "Export a Import (Ctrl+E)"},
      {"tbSetup", "Nastavenia programu (Ctrl+N)"},
      {"tbAbout", "O programe (F1)"},
      {"sbVymazatc", "Vymazať číslo"},
      {"sbVymazat", "Vymazať text správy"},
      {"cbDorucenka", "Potvrdenie o doručení v archíve správ na serveri "},
      {"cbArchived",
       "Správa bude uložená v archíve odoslaných správ na t-mobile serveri vo vašom konte"}};
  for (const auto& [name, hint] : hints) EXPECT_EQ(Get<QWidget>(*frMain, name)->toolTip(), U(hint));

  const std::pair<const char*, const char*> texts[] = {
      {"bStav", "Zistiť stav"},
      {"bUpravit", "Upraviť"},
      {"bOdoslat", "Odoslať"},
      {"bHust", "Zhustiť text"},
      {"bSablona", "Uložiť šablonu"},
      {"bOK", "OK"},
      {"bZrusit", "Zrušiť"},
      {"cbDlha", "Dlhá správa"},
      {"cbFlash", "Flash SMS"},
      {"cbDorucenka", "Potvrdenie o doručení"},
      {"cbArchived", "Archivovať správu na serveri"}};
  for (const auto& [name, text] : texts)
    EXPECT_EQ(Get<QAbstractButton>(*frMain, name)->text(), U(text)) << name;
  EXPECT_EQ(Get<QLabel>(*frMain, "lCount")->text(), U("[0]"));
  EXPECT_EQ(Get<QComboBox>(*frMain, "cbPredvolba")->count(), 18);
  EXPECT_EQ(Get<QComboBox>(*frMain, "cbPredvolba")->itemText(17), U("0949"));
  EXPECT_EQ(Get<QLineEdit>(*frMain, "eCislo")->maxLength(), 6);
  EXPECT_EQ(Get<QTreeWidget>(*frMain, "lvHistory")->columnCount(), 4);
  EXPECT_FALSE(Get<QWidget>(*frMain, "bStav")->isEnabled()) << "no account yet";
  EXPECT_FALSE(Get<QWidget>(*frMain, "bOdoslat")->isEnabled());
  EXPECT_EQ(Get<QStackedWidget>(*frMain, "Notebook")->currentIndex(), 0);
  EXPECT_EQ(Get<QStackedWidget>(*frMain, "Notebook2")->currentIndex(), 0);
  EXPECT_EQ(frMain->Sort[0].SortColumn, -1);

  frMain->SetProfileDialogRunner([](TfrProfile&) { return false; });  // Ctrl+Tab asks
  std::vector<std::string> shown;
  frMain->SetModalRunner([&shown](QDialog& dialog) {
    shown.push_back(dialog.metaObject()->className());
    return int(QDialog::Rejected);
  });
  const std::pair<QKeySequence, const char*> keys[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_Tab), "tbSwitch"},
      {QKeySequence(Qt::CTRL | Qt::Key_N), "tbSetup"},
      {QKeySequence(Qt::CTRL | Qt::Key_E), "tbExport"},
      {QKeySequence(Qt::Key_F1), "tbAbout"}};
  for (const auto& [key, button] : keys) {
    int clicks = 0;
    auto c = QObject::connect(Get<QAbstractButton>(*frMain, button), &QAbstractButton::clicked,
                              [&] { ++clicks; });
    QShortcut* found = nullptr;
    for (QShortcut* s : frMain->findChildren<QShortcut*>())
      if (s->key() == key) found = s;
    ASSERT_NE(found, nullptr) << button;
    Q_EMIT found->activated();
    QObject::disconnect(c);
    EXPECT_EQ(clicks, 1) << button;
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"TfrSetup", "TfrExport", "TfrAbout"}));
  Get<QAbstractButton>(*frMain, "bUpravit")->click();
  EXPECT_EQ(shown.back(), "TfrKonta");
}

TEST_F(MainWindow, ANarrowFormWidthOpensAtTheMinimumWideWidth) {
  auto frMain = Open("Domov", {{"FormWidth", "500"}});
  ASSERT_NE(frMain, nullptr);
  EXPECT_EQ(frMain->width(), 665);
  EXPECT_EQ(frMain->WideWidth(), 665);
  EXPECT_EQ(frMain->minimumWidth(), frMain->ComposerWidth() + 385);
  EXPECT_FALSE(frMain->IsNarrow());
  EXPECT_TRUE(Shown(*frMain, "pExt"));
  EXPECT_TRUE(Get<QToolButton>(*frMain, "tbExtra")->isChecked());
  EXPECT_EQ(Get<QToolButton>(*frMain, "tbExtra")->toolTip(), U("Skryť rozšírené okno"));
}

TEST_F(MainWindow, WindowHeightFollowsTheProfileAboveTheMinimum) {
  auto tall = Open("Domov", {{"FormHeight", "550"}});
  ASSERT_NE(tall, nullptr);
  EXPECT_EQ(tall->height(), 550);
  const int minimum = tall->minimumHeight();
  tall.reset();
  auto low = Open("Domov", {{"FormHeight", "200"}});
  ASSERT_NE(low, nullptr);
  EXPECT_GT(minimum, 200);
  EXPECT_EQ(low->height(), minimum);
}

TEST_F(MainWindow, ANarrowWindowHasAFixedWidthAndTheToolbarButtonWidensIt) {
  auto frMain = Open("Domov", {{"Adresar", "0"}, {"FormWidth", "800"}});
  ASSERT_NE(frMain, nullptr);
  EXPECT_TRUE(frMain->IsNarrow());
  EXPECT_EQ(frMain->width(), frMain->ComposerWidth());
  EXPECT_EQ(frMain->minimumWidth(), frMain->maximumWidth()) << "the width is fixed";
  EXPECT_FALSE(Shown(*frMain, "pExt"));
  auto* tbExtra = Get<QToolButton>(*frMain, "tbExtra");
  EXPECT_FALSE(tbExtra->isChecked());
  EXPECT_EQ(tbExtra->toolTip(), U("Zobraziť rozšírené okno"));

  tbExtra->click();
  EXPECT_EQ(frMain->width(), 800);
  EXPECT_TRUE(tbExtra->isChecked());
  EXPECT_TRUE(Shown(*frMain, "pExt"));
  EXPECT_EQ(frMain->minimumWidth(), frMain->ComposerWidth() + 385);
  EXPECT_GT(frMain->maximumWidth(), 5000);

  frMain->resize(900, frMain->height());
  tbExtra->click();
  EXPECT_TRUE(frMain->IsNarrow());
  EXPECT_EQ(frMain->WideWidth(), 900) << "narrowing remembers the wide width";
  EXPECT_FALSE(tbExtra->isChecked());
  tbExtra->click();
  EXPECT_EQ(frMain->width(), 900);
}

TEST_F(MainWindow, AHeaderLabelShowsItsListAndWidensANarrowWindow) {
  const std::string sections =
      "[History]\r\nCount=2\r\nItems0_Text=01.01.2010 10:00:00\r\nItems0_Count=3\r\n"
      "Items0_Dlha=0\r\nItems0_Sub0_Text=0905 123 456\r\nItems0_Sub1_Text=Konto\r\n"
      "Items0_Sub2_Text=Ahoj\r\nItems1_Text=02.01.2010 10:00:00\r\nItems1_Count=0\r\n"
      "Items1_Dlha=0\r\n";
  auto frMain = Open("Domov", {{"Adresar", "0"}}, sections);
  ASSERT_NE(frMain, nullptr);
  ASSERT_TRUE(frMain->IsNarrow());
  auto* history = Get<TClickLabel>(*frMain, "lHistoria");
  Q_EMIT history->clicked();
  EXPECT_FALSE(frMain->IsNarrow());
  EXPECT_EQ(frMain->width(), 665);
  EXPECT_EQ(Get<QStackedWidget>(*frMain, "Notebook2")->currentIndex(), 1);
  EXPECT_TRUE(Get<QToolButton>(*frMain, "tbExtra")->isChecked());
  EXPECT_EQ(Get<QLabel>(*frMain, "lCount")->text(), U("[2]"));
  EXPECT_EQ(history->font().pointSize(), 9);
  EXPECT_EQ(Get<QLabel>(*frMain, "lAdresar")->font().pointSize(), 7);
  EXPECT_EQ(Get<QLabel>(*frMain, "lSablony")->font().pointSize(), 7);

  Q_EMIT Get<TClickLabel>(*frMain, "lSablony")->clicked();
  EXPECT_EQ(Get<QStackedWidget>(*frMain, "Notebook2")->currentIndex(), 2);
  EXPECT_EQ(Get<QLabel>(*frMain, "lCount")->text(), U("[0]"));
  EXPECT_EQ(frMain->width(), 665) << "a wide window keeps its width";
}

// The system font, larger than the design's 8-point Tahoma: fixed sizes grow with it, stored
// sizes keep the design's units, and a window stored larger than the screen opens inside it.
class FontScale : public MainWindow {
 protected:
  FontScale() {
    SetLayoutScale(0);
    QFont font = QApplication::font();
    font.setPointSize(10);  // larger than 8-point Tahoma, as desktops use
    QApplication::setFont(font);
  }
  ~FontScale() override { QApplication::setFont(saved_); }
  const QFont saved_ = QApplication::font();
};

TEST_F(FontScale, TheHistoryShowsItsTimeAndNumberUnclippedAtTheSystemFont) {
  ASSERT_GT(LayoutScale(), 1.1);
  auto frMain = Open("Domov");
  ASSERT_NE(frMain, nullptr);
  auto* history = Get<QTreeWidget>(*frMain, "lvHistory");
  const QFontMetrics fm(history->font());
  const int margins =
      2 * history->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, history) + 4;
  EXPECT_GE(history->columnWidth(0), fm.horizontalAdvance(U("24.12.2026 10:31:05")) + margins);
  EXPECT_GE(history->columnWidth(1), fm.horizontalAdvance(U("0901 234 567")) + margins);
  EXPECT_GE(Get<QWidget>(*frMain, "mSprava")->minimumHeight(), 3 * fm.height())
      << "the message box holds three lines";
}

TEST_F(FontScale, AStoredWindowLargerThanTheScreenOpensInsideItAndKeepsItsPlace) {
  auto frMain = Open("Domov", {{"FormWidth", "3000"}, {"FormHeight", "2000"}});
  ASSERT_NE(frMain, nullptr);
  const QRect room = frMain->screen()->availableGeometry();
  EXPECT_TRUE(room.contains(frMain->frameGeometry()))
      << frMain->width() << "x" << frMain->height() << " in " << room.width() << "x"
      << room.height();

  frMain->resize(Scaled(665), Scaled(400));
  frMain->move(room.left() + 10, room.top() + 20);
  ASSERT_TRUE(frMain->close());
  const auto doc = LoadProfile("Domov");
  EXPECT_EQ(doc->ReadInteger("Setup", "FormWidth", 0), 665) << "in the design's units";
  EXPECT_EQ(doc->ReadInteger("Setup", "FormHeight", 0), 400);
  frMain.reset();
  auto again = Open("Domov");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->pos(), QPoint(room.left() + 10, room.top() + 20));
}

TEST_F(MainWindow, StartRestoresTheRememberedNumberMessagePrefixAndLongBox) {
  const std::string contacts =
      "[Kontakty]\r\nCount=2\r\nItems0_Text=Bez cisla\r\nItems0_Count=0\r\nItems0_Dlha=0\r\n"
      "Items1_Text=Jano\r\nItems1_Count=2\r\nItems1_Dlha=0\r\nItems1_Sub0_Text=0903 234 567\r\n"
      "Items1_Sub1_Text=\r\n";
  auto frMain =
      Open("Domov",
           {{"SMSNum", "234567"}, {"SMSText", "Ahoj|||Jano"}, {"Operator", "2"}, {"LongSMS", "1"}},
           contacts);
  ASSERT_NE(frMain, nullptr);
  EXPECT_EQ(Get<QLineEdit>(*frMain, "eCislo")->text(), U("234567"));
  EXPECT_EQ(Get<QPlainTextEdit>(*frMain, "mSprava")->toPlainText(), U("Ahoj\nJano"));
  EXPECT_EQ(Get<QComboBox>(*frMain, "cbPredvolba")->currentText(), U("0903"));
  EXPECT_TRUE(Get<QCheckBox>(*frMain, "cbDlha")->isChecked());
  EXPECT_EQ(Get<QLabel>(*frMain, "lAdresat")->text(), U("Jano"));
  EXPECT_EQ(Get<QStackedWidget>(*frMain, "nCislo")->currentIndex(), 0);
  EXPECT_FALSE(Get<QToolButton>(*frMain, "tbEx")->isChecked());
  EXPECT_EQ(Get<QLabel>(*frMain, "lCount")->text(), U("[2]"));
}

TEST_F(MainWindow, StartLeavesForgottenNumberAndMessageEmpty) {
  auto frMain = Open("Domov", {{"SMSNum", "234567"},
                               {"SMSText", "Ahoj"},
                               {"SMSNumMemory", "0"},
                               {"SMSTextMemory", "0"},
                               {"LongSMS", "0"},
                               {"Operator", "99"}});
  ASSERT_NE(frMain, nullptr);
  EXPECT_TRUE(Get<QLineEdit>(*frMain, "eCislo")->text().isEmpty());
  EXPECT_TRUE(Get<QPlainTextEdit>(*frMain, "mSprava")->toPlainText().isEmpty());
  EXPECT_FALSE(Get<QCheckBox>(*frMain, "cbDlha")->isChecked());
  EXPECT_EQ(Get<QComboBox>(*frMain, "cbPredvolba")->currentIndex(), 0)
      << "an index out of the list selects the first prefix";
}

TEST_F(MainWindow, TheListsSurviveAStartAndACloseUnchanged) {
  // More sub-texts than columns, fewer, none, line breaks, the long flag and a count that
  // runs past the stored entries.
  const std::string sections =
      "[Kontakty]\r\nCount=1\r\nItems0_Text=Jano\r\nItems0_Count=4\r\nItems0_Dlha=1\r\n"
      "Items0_Sub0_Text=0905 123 456\r\nItems0_Sub1_Text=Praca\r\nItems0_Sub2_Text=navyse\r\n"
      "Items0_Sub3_Text=a este\r\n"
      "[Sablony]\r\nCount=2\r\nItems0_Text=0905 123 456\r\nItems0_Count=1\r\nItems0_Dlha=0\r\n"
      "Items0_Sub0_Text=Ahoj|||Jano\r\nItems1_Text=\r\nItems1_Count=0\r\nItems1_Dlha=0\r\n"
      "[History]\r\nCount=2\r\nItems0_Text=01.01.2010 10:00:00\r\nItems0_Count=3\r\n"
      "Items0_Dlha=0\r\nItems0_Sub0_Text=0905 123 456\r\nItems0_Sub1_Text=Moje\r\n"
      "Items0_Sub2_Text=Text\r\n";
  MakeProfile("Domov", {}, nullptr, sections);
  const auto before = LoadProfile("Domov");
  const std::string lists[] = {"Kontakty", "Sablony", "History"};
  std::map<std::string, std::vector<ListEntry>> stored;
  for (const auto& s : lists) stored[s] = ReadListEntries(*before, s);
  ASSERT_EQ(stored["Kontakty"][0].SubItems.size(), 4u);
  ASSERT_EQ(stored["Sablony"][0].SubItems[0], "Ahoj\r\nJano");
  ASSERT_EQ(stored["History"].size(), 2u) << "the missing entry reads as empty";

  auto frMain = StartPoslik({U("poslik")}, [](TfrProfile&) { return false; });
  ASSERT_NE(frMain, nullptr);
  auto* lvAdresar = Get<QTreeWidget>(*frMain, "lvAdresar");
  ASSERT_EQ(lvAdresar->topLevelItemCount(), 1);
  EXPECT_EQ(lvAdresar->topLevelItem(0)->text(1), U("0905 123 456"));
  EXPECT_EQ(lvAdresar->topLevelItem(0)->text(2), U("Praca"));
  EXPECT_EQ(Get<QTreeWidget>(*frMain, "lvSablony")->topLevelItem(0)->text(1), U("Ahoj Jano"));
  ASSERT_TRUE(frMain->close());

  const auto after = LoadProfile("Domov");
  for (const auto& s : lists) EXPECT_EQ(ReadListEntries(*after, s), stored[s]) << s;
  const std::string text = after->SaveToStream();
  EXPECT_NE(text.find("Items0_Sub0_Text=Ahoj|||Jano\r\n"), std::string::npos);
  EXPECT_NE(text.find("Items0_Dlha=1\r\nItems0_Sub0_Text=0905 123 456\r\n"), std::string::npos);
}

TEST_F(MainWindow, StartConvertsAnOlderProfile) {
  auto frMain = Open("Stary", {}, "[Adresar]\r\nPocet=1\r\nItem0=Jano\r\nItemC0=0905123456\r\n");
  ASSERT_NE(frMain, nullptr);
  auto* lvAdresar = Get<QTreeWidget>(*frMain, "lvAdresar");
  ASSERT_EQ(lvAdresar->topLevelItemCount(), 1);
  EXPECT_EQ(lvAdresar->topLevelItem(0)->text(0), U("Jano"));
  EXPECT_EQ(lvAdresar->topLevelItem(0)->text(1), U("0905 123 456"));
  const auto doc = LoadProfile("Stary");
  EXPECT_FALSE(doc->SectionExists("Adresar"));
  EXPECT_EQ(doc->ReadInteger("Setup", "Version", 0), 41);
  EXPECT_EQ(doc->ReadString("Kontakty", "Items0_Text", ""), "Jano");
}

class Closing : public MainWindow {
 protected:
  void SetUp() override {
    frMain = Open("Domov");
    ASSERT_NE(frMain, nullptr);
  }
  void Confirm(bool always) {
    TSetupValues s;
    s.ConfirmExit = true;
    s.ConfirmExitAlways = always;
    frMain->ApplySettings(s);
  }
  std::unique_ptr<TfrMain> frMain;
};

TEST_F(Closing, OnlyWithAMessageAsksNothingForAnEmptyMessage) {
  Confirm(/*always=*/false);
  EXPECT_TRUE(frMain->close());
  EXPECT_TRUE(platform.dialogs().messages().empty());
}

TEST_F(Closing, AnsweringNoKeepsTheWindowOpenWithTheProfileSaved) {
  Confirm(/*always=*/false);
  Get<QPlainTextEdit>(*frMain, "mSprava")->setPlainText(U("Ahoj\nsvet"));
  Get<QLineEdit>(*frMain, "eCislo")->setText(U("123456"));
  Get<QComboBox>(*frMain, "cbPredvolba")->setCurrentIndex(4);
  Get<QCheckBox>(*frMain, "cbDlha")->setChecked(false);
  frMain->resize(700, 650);
  platform.dialogs().answers = {Answer::No};

  EXPECT_FALSE(frMain->close());
  EXPECT_TRUE(frMain->isVisible());
  const auto asked = platform.dialogs().messages();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].heading, W("Ukončenie programu"));
  EXPECT_EQ(asked[0].text, W("Určite chcete ukončiť program"));
  EXPECT_EQ(asked[0].kind, MsgKind::Question);
  EXPECT_EQ(asked[0].buttons, platform::Buttons::YesNo);

  const auto doc = LoadProfile("Domov");
  EXPECT_EQ(doc->ReadString("Setup", "SMSText", ""), "Ahoj|||svet");
  EXPECT_EQ(doc->ReadString("Setup", "SMSNum", ""), "123456");
  EXPECT_EQ(doc->ReadInteger("Setup", "Operator", -1), 4);
  EXPECT_EQ(doc->ReadInteger("Setup", "FormWidth", 0), 700);
  EXPECT_EQ(doc->ReadInteger("Setup", "FormHeight", 0), 650);
  EXPECT_TRUE(doc->ReadBool("Setup", "Adresar", false));
  EXPECT_FALSE(doc->ReadBool("Setup", "LongSMS", true));
  // The lists were empty and stayed so: nothing of them needed writing.
  EXPECT_TRUE(ReadListEntries(*doc, "Kontakty").empty());
  EXPECT_FALSE(doc->SectionExists("Kontakty"));
}

TEST_F(Closing, AlwaysAsksAndYesCloses) {
  Confirm(/*always=*/true);
  platform.dialogs().answers = {Answer::Yes};
  EXPECT_TRUE(frMain->close());
  EXPECT_EQ(platform.dialogs().messages().size(), 1u);
}

TEST_F(Closing, WithoutConfirmationClosesAtOnceAndForgetsWhatIsNotToBeRemembered) {
  TSetupValues s;
  s.SMSNumMemory = false;
  s.SMSTextMemory = false;
  frMain->ApplySettings(s);
  Get<QPlainTextEdit>(*frMain, "mSprava")->setPlainText(U("Ahoj"));
  Get<QLineEdit>(*frMain, "eCislo")->setText(U("123456"));
  Get<QToolButton>(*frMain, "tbExtra")->click();  // narrow
  EXPECT_TRUE(frMain->close());
  EXPECT_TRUE(platform.dialogs().messages().empty());
  const auto doc = LoadProfile("Domov");
  EXPECT_EQ(doc->ReadString("Setup", "SMSText", "none"), "none");
  EXPECT_EQ(doc->ReadString("Setup", "SMSNum", "none"), "none");
  EXPECT_FALSE(doc->ReadBool("Setup", "Adresar", true));
  EXPECT_EQ(doc->ReadInteger("Setup", "FormWidth", 0), 665) << "the wide width, not the narrow";
}

TEST_F(MainWindow, SwitchingAndCancellingKeepsTheProfileWithItsStateSaved) {
  MakeProfile("Druhy", {{"SMSText", "z druheho"}}, nullptr,
              "[Sablony]\r\nCount=1\r\nItems0_Text=\r\nItems0_Count=1\r\nItems0_Dlha=0\r\n"
              "Items0_Sub0_Text=sablona\r\n");
  MakeProfile("Prvy", {{"LongSMS", "1"}});
  auto first = std::make_shared<DialogScript>();
  first->act = [](TfrProfile& d) {
    Get<QComboBox>(d, "cbProfiles")->setCurrentText(U("Prvy"));
    Click(d, "bOK");
  };
  auto frMain = StartPoslik({U("poslik")}, Script(first));
  ASSERT_NE(frMain, nullptr);
  ASSERT_EQ(frMain->ProfileName(), "Prvy");

  auto cancel = std::make_shared<DialogScript>();
  cancel->act = [](TfrProfile& d) { d.reject(); };
  frMain->SetProfileDialogRunner(Script(cancel));
  Get<QPlainTextEdit>(*frMain, "mSprava")->setPlainText(U("rozpisane"));
  Get<QCheckBox>(*frMain, "cbDlha")->setChecked(false);
  Click(*frMain, "tbSwitch");
  EXPECT_EQ(cancel->runs, 1);
  EXPECT_EQ(frMain->ProfileName(), "Prvy");
  EXPECT_EQ(Get<QPlainTextEdit>(*frMain, "mSprava")->toPlainText(), U("rozpisane"));
  const auto saved = LoadProfile("Prvy");
  EXPECT_EQ(saved->ReadString("Setup", "SMSText", ""), "rozpisane");
  EXPECT_TRUE(saved->ReadBool("Setup", "LongSMS", false)) << "a switch does not store LongSMS";

  auto other = std::make_shared<DialogScript>();
  other->act = [](TfrProfile& d) {
    Get<QComboBox>(d, "cbProfiles")->setCurrentText(U("Druhy"));
    Click(d, "bOK");
  };
  frMain->SetProfileDialogRunner(Script(other));
  Click(*frMain, "tbSwitch");
  EXPECT_EQ(frMain->ProfileName(), "Druhy");
  EXPECT_EQ(frMain->windowTitle(), U("Poslik 1.6.14 (Portable) [profil: Druhy]"));
  EXPECT_EQ(Get<QPlainTextEdit>(*frMain, "mSprava")->toPlainText(), U("z druheho"));
  EXPECT_EQ(Get<QTreeWidget>(*frMain, "lvSablony")->topLevelItemCount(), 1);
}

TEST_F(MainWindow, TheAccountFollowsTheSelectedEntry) {
  auto frMain = Open("Domov");
  ASSERT_NE(frMain, nullptr);
  QComboBox* cbList = frMain->AccountCombo();
  auto* cbFlash = Get<QCheckBox>(*frMain, "cbFlash");
  auto* cbDlha = Get<QCheckBox>(*frMain, "cbDlha");
  cbList->addItem(U("Moje O2"), QVariant::fromValue(TPKonto{"Moje O2", "l", "p", 7}));
  cbList->addItem(U("Moj Telekom"), QVariant::fromValue(TPKonto{"Moj Telekom", "l", "p", 2}));
  cbList->setCurrentIndex(1);
  frMain->AccountsChanged(true);
  EXPECT_TRUE(Get<QWidget>(*frMain, "bStav")->isEnabled());
  EXPECT_TRUE(Get<QWidget>(*frMain, "bOdoslat")->isEnabled());
  EXPECT_EQ(frMain->CurrentTypeID(), 2);
  EXPECT_EQ(Get<QLabel>(*frMain, "lTypKonta")->text(), U("[Telekom]"));
  for (const char* telekomOnly : {"cbDorucenka", "cbArchived", "lEZK", "cbFlash"})
    EXPECT_TRUE(Shown(*frMain, telekomOnly)) << telekomOnly;

  cbFlash->setChecked(true);
  cbDlha->setChecked(true);
  cbList->setCurrentIndex(0);
  EXPECT_EQ(frMain->CurrentTypeID(), 7);
  EXPECT_EQ(frMain->CurrentEngine(), FindEngine(7));
  EXPECT_EQ(Get<QLabel>(*frMain, "lTypKonta")->text(), U("[O2 SK]"));
  EXPECT_FALSE(Shown(*frMain, "cbFlash"));
  EXPECT_FALSE(cbFlash->isChecked()) << "O2 SK sends no flash SMS";
  for (const char* telekomOnly : {"cbDorucenka", "cbArchived", "lEZK"})
    EXPECT_FALSE(Shown(*frMain, telekomOnly)) << telekomOnly;
  EXPECT_TRUE(Shown(*frMain, "cbDlha"));
  EXPECT_TRUE(cbDlha->isChecked());

  ASSERT_TRUE(frMain->close());
  EXPECT_EQ(LoadProfile("Domov")->ReadString("Setup", "Konto", ""), "Moje O2");
}

// A profile without accounts shows nothing of the last account's type.
TEST_F(MainWindow, WithoutAccountsNothingOfTheLastTypeStays) {
  auto frMain = Open("Domov");
  ASSERT_NE(frMain, nullptr);
  frMain->SetAccounts({{"Moj Telekom", "l", "p", gwTelekom}}, "");
  EXPECT_EQ(Get<QLabel>(*frMain, "lTypKonta")->text(), U("[Telekom]"));
  Get<QPlainTextEdit>(*frMain, "mSprava")->setPlainText(U("Ahoj"));
  const QString telekomCounter = Get<QLabel>(*frMain, "lZnaky")->text();

  frMain->SetAccounts({}, "");
  EXPECT_EQ(frMain->CurrentEngine(), nullptr);
  EXPECT_EQ(Get<QLabel>(*frMain, "lTypKonta")->text(), QString());
  for (const char* telekomOnly : {"cbDorucenka", "cbArchived", "lEZK", "cbFlash"})
    EXPECT_FALSE(Shown(*frMain, telekomOnly)) << telekomOnly;
  EXPECT_NE(Get<QLabel>(*frMain, "lZnaky")->text(), telekomCounter) << "the counters of no gateway";
  EXPECT_FALSE(Get<QWidget>(*frMain, "bOdoslat")->isEnabled());
}

TEST_F(MainWindow, AccountEntriesArePaintedInTheirTypesBackColour) {
  auto frMain = Open("Domov");
  ASSERT_NE(frMain, nullptr);
  QComboBox* cbList = frMain->AccountCombo();
  cbList->addItem(U("GoSMS"), QVariant::fromValue(TPKonto{"GoSMS", "l", "p", 5}));
  const QModelIndex index = cbList->model()->index(0, 0);
  auto paint = [&](QStyle::State state) {
    QImage image(120, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state = state;
    option.palette = cbList->palette();
    option.font = cbList->font();
    cbList->itemDelegate()->paint(&p, option, index);
    return image.pixelColor(110, 2);
  };
  EXPECT_EQ(paint(QStyle::State_Enabled), WinColor(FindEngine(5)->GetBackColor()));
  EXPECT_EQ(paint(QStyle::State_Enabled | QStyle::State_Selected),
            cbList->palette().color(QPalette::Highlight));
}

TEST_F(MainWindow, FramePanelsTakeTheirTintsFromThePalette) {
  auto frMain = Open("Domov");
  ASSERT_NE(frMain, nullptr);
  auto* header = Get<TShapePanel>(*frMain, "pKontoHeader");
  auto* toolbar = Get<TShapePanel>(*frMain, "pToolbar");
  EXPECT_EQ(header->tag(), 1);
  EXPECT_EQ(toolbar->tag(), 0);
  // Inside the frame, away from its labels and buttons.
  auto fillOf = [](QWidget* w, int x) { return w->grab().toImage().pixelColor(x, 1); };
  auto borderOf = [](QWidget* w) { return w->grab().toImage().pixelColor(0, w->height() / 2); };

  QPalette palette = frMain->palette();
  palette.setColor(QPalette::Highlight, QColor(200, 0, 0));
  palette.setColor(QPalette::Button, QColor(100, 150, 200));
  frMain->setPalette(palette);
  const QColor tint = fillOf(header, header->width() - 3);
  EXPECT_EQ(tint, TShapePanel::FillColor(header->palette(), 1));
  EXPECT_GT(tint.red(), 240) << "a light tint of the red highlight";
  EXPECT_GT(tint.green(), 200);
  EXPECT_EQ(borderOf(header), TShapePanel::BorderColor(header->palette(), 1));
  EXPECT_EQ(fillOf(toolbar, toolbar->width() / 2), QColor(100, 150, 200));
  EXPECT_EQ(borderOf(toolbar), QColor(100, 150, 200).darker(125));
}

TEST_F(MainWindow, TraySettingsAndTheTrayClick) {
  auto frMain = Open("Domov");
  ASSERT_NE(frMain, nullptr);
  auto* tray = frMain->findChild<QSystemTrayIcon*>(QStringLiteral("TrayIcon"));
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(tray->toolTip(), frMain->windowTitle());
  EXPECT_FALSE(tray->isVisible());

  TSetupValues s;
  s.Tray = true;
  s.MinToTray = true;
  frMain->ApplySettings(s);
  EXPECT_TRUE(tray->isVisible());
  EXPECT_TRUE(frMain->MinimizeToTray());
  s.Tray = false;
  frMain->ApplySettings(s);
  EXPECT_FALSE(tray->isVisible());
  EXPECT_FALSE(frMain->MinimizeToTray()) << "minimising to the tray needs the tray icon";

  frMain->TrayIconClick();
  EXPECT_TRUE(WaitFor([&] { return frMain->isMinimized(); }));
  frMain->TrayIconClick();
  EXPECT_TRUE(WaitFor([&] { return !frMain->isMinimized() && frMain->isVisible(); }));
}

TEST_F(MainWindow, TheWindowHoldsTheInstanceLockWhileItExists) {
  const QString lockPath = QDir(runtime_.path()).filePath(QStringLiteral("Poslik.lock"));
  {
    auto frMain = Open("Domov");
    ASSERT_NE(frMain, nullptr);
    EXPECT_TRUE(frMain->HoldsInstanceLock());
    EXPECT_TRUE(QFile::exists(lockPath));
  }
  EXPECT_FALSE(QFile::exists(lockPath));
}

class SingleInstance : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString Name() const { return dir.filePath(QStringLiteral("instance")); }
};

TEST_F(SingleInstance, ALaterStartHandsOverItsCommandLineAndEnds) {
  TSingleInstance first(Name());
  QStringList received;
  int starts = 0;
  QObject::connect(&first, &TSingleInstance::AnotherStarted, [&](const QStringList& args) {
    received = args;
    ++starts;
  });
  ASSERT_TRUE(first.Start({U("poslik")}));
  EXPECT_TRUE(first.IsListening());

  TSingleInstance second(Name());
  EXPECT_FALSE(second.Start({U("poslik"), U("-log"), U("\u010d\u00ed\u0161lo")}));
  EXPECT_FALSE(second.IsListening());
  ASSERT_TRUE(WaitFor([&] { return starts == 1; }));
  EXPECT_EQ(received, (QStringList{U("poslik"), U("-log"), U("\u010d\u00ed\u0161lo")}));
}

TEST_F(SingleInstance, ALeftOverSocketOfACrashedInstanceDoesNotStopTheStart) {
  // A bound socket that nobody listens on, left behind as a crash leaves it.
  const QByteArray path = Name().toLocal8Bit();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(static_cast<size_t>(path.size()), sizeof(addr.sun_path));
  std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ::close(fd);
  ASSERT_TRUE(QFile::exists(Name()));

  TSingleInstance instance(Name());
  EXPECT_TRUE(instance.Start({U("poslik")}, 200));
  EXPECT_TRUE(instance.IsListening());
}

TEST_F(MainWindow, ASecondStartBringsTheRunningWindowToTheFront) {
  auto frMain = Open("Domov");
  ASSERT_NE(frMain, nullptr);
  const QString name = QDir(runtime_.path()).filePath(QStringLiteral("instance"));
  TSingleInstance running(name);
  ASSERT_TRUE(running.Start({U("poslik")}));
  QObject::connect(&running, &TSingleInstance::AnotherStarted, frMain.get(),
                   [&] { frMain->BringToFront(); });
  frMain->showMinimized();
  ASSERT_TRUE(WaitFor([&] { return frMain->isMinimized(); }));

  TSingleInstance later(name);
  EXPECT_FALSE(later.Start({U("poslik")}));
  EXPECT_TRUE(WaitFor([&] { return !frMain->isMinimized() && frMain->isVisible(); }));
}

}  // namespace

// Not a check of behaviour: renders the windows to PNG files for people to look at, when
// POSLIK_SCREENSHOT_DIR names a folder (scripts/screenshots.sh sets it).
class Screenshots : public MainWindow {};

TEST_F(Screenshots, MainWindowInBothFormsAndTheProfileDialog) {
  const QString out = qEnvironmentVariable("POSLIK_SCREENSHOT_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "POSLIK_SCREENSHOT_DIR is not set";
  ASSERT_TRUE(QDir().mkpath(out));
  auto save = [&](QWidget& w, const char* file) {
    const QString path = QDir(out).filePath(QString::fromLatin1(file));
    EXPECT_TRUE(w.grab().save(path)) << path.toStdString();
  };

  const std::string sections =
      W("[Kontakty]\r\nCount=3\r\n"
        "Items0_Text=Ján Novák\r\nItems0_Count=2\r\nItems0_Dlha=0\r\n"
        "Items0_Sub0_Text=0905 123 456\r\nItems0_Sub1_Text=Rodina\r\n"
        "Items1_Text=Mária Kováčová\r\nItems1_Count=2\r\nItems1_Dlha=0\r\n"
        "Items1_Sub0_Text=0911 222 333\r\nItems1_Sub1_Text=Práca\r\n"
        "Items2_Text=Peter\r\nItems2_Count=2\r\nItems2_Dlha=0\r\n"
        "Items2_Sub0_Text=0949 876 543\r\nItems2_Sub1_Text=\r\n"
        "[History]\r\nCount=1\r\nItems0_Text=24.12.2010 18:30:00\r\nItems0_Count=3\r\n"
        "Items0_Dlha=0\r\nItems0_Sub0_Text=0905 123 456\r\nItems0_Sub1_Text=Môj Telekom\r\n"
        "Items0_Sub2_Text=Vesele Vianoce!\r\n");
  MakeProfile("Práca");
  MakeProfile(
      "Domov",
      {{"SMSNum", "123456"}, {"Operator", "4"}, {"SMSText", "Ahoj, prides dnes vecer na veceru?"}},
      nullptr, sections);

  auto pick = std::make_shared<DialogScript>();
  pick->act = [&](TfrProfile& d) {
    Get<QComboBox>(d, "cbProfiles")->setCurrentText(U("Domov"));
    save(d, "profile-open.png");
    Get<QComboBox>(d, "cbActions")->setCurrentIndex(TfrProfile::acCreate);
    save(d, "profile-create.png");
    Get<QComboBox>(d, "cbActions")->setCurrentIndex(TfrProfile::acOpen);
    Click(d, "bOK");
  };
  auto frMain = StartPoslik({U("poslik")}, Script(pick));
  ASSERT_NE(frMain, nullptr);
  frMain->AccountCombo()->addItem(U("Môj Telekom"),
                                  QVariant::fromValue(TPKonto{W("Môj Telekom"), "l", "p", 2}));
  frMain->AccountCombo()->addItem(U("GoSMS"), QVariant::fromValue(TPKonto{"GoSMS", "l", "p", 5}));
  frMain->AccountsChanged(true);
  frMain->resize(760, 520);
  QApplication::processEvents();
  save(*frMain, "main-wide.png");
  Click(*frMain, "tbExtra");
  QApplication::processEvents();
  save(*frMain, "main-narrow.png");
  Get<QTextEdit>(*frMain, "reLog")->setPlainText(U("Pripájanie na server ..."));
  Get<QStackedWidget>(*frMain, "Notebook")->setCurrentIndex(1);
  save(*frMain, "main-status.png");
}
