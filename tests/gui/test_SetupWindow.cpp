#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "core/CodePage.h"
#include "core/NetEngine.h"
#include "flow/Connection.h"
#include "store/Ciphers.h"
#include "store/Profile.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"
#include "windows/MainHost.h"
#include "windows/Setup.h"

namespace {

// The main window as the settings window sees it: the settings go to a real HTTP engine.
class FakeHost : public IMainHost {
 public:
  explicit FakeHost(const QString& dataDir) : net(dataDir, false) {}
  std::string profile = "Test";
  QComboBox cbList;
  TNetEngine net;
  std::vector<TSetupValues> applied;
  int updateChecks = 0;
  std::function<void()> onApply;
  const std::string& ProfileName() const override { return profile; }
  void SetAccounts(const std::vector<TPKonto>& accounts, const std::string& selected) override {
    FillAccountCombo(cbList, accounts, selected);
  }
  std::string SelectedAccountName() const override { return ToCp1250(cbList.currentText()); }
  void ApplySettings(const TSetupValues& values) override {
    applied.push_back(values);
    ApplyConnection(net, values);
    if (onApply) onApply();
  }
  void StartUpdateCheck() override { ++updateChecks; }
};

void SendKey(QWidget* widget, Qt::Key key, const QString& text,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(widget, &press);
  QCoreApplication::sendEvent(widget, &release);
}

class SetupWindowTest : public ::testing::Test {
 protected:
  SetupWindowTest() : host(data.path()) {}
  void SetUp() override { frSetup = std::make_unique<TfrSetup>(host); }

  template <class T>
  T* Child(const char* name) {
    T* child = frSetup->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  bool Checked(const char* name) { return Child<QAbstractButton>(name)->isChecked(); }
  std::string Stored(const char* key, const char* def = "<none>") {
    return LoadProfile(host.profile)->ReadString("Setup", key, def);
  }
  void Store(const std::vector<std::pair<const char*, std::string>>& entries) {
    auto doc = LoadProfile(host.profile);
    for (const auto& [key, value] : entries) doc->WriteString("Setup", key, value);
    ASSERT_TRUE(SaveProfile(host.profile, *doc));
  }

  ScopedDataDir data;
  ScopedScriptedPlatform platform;
  FakeHost host;
  std::unique_ptr<TfrSetup> frSetup;
};

TEST_F(SetupWindowTest, ControlsCarryTheirCaptions) {
  EXPECT_EQ(frSetup->windowTitle(), QStringLiteral("Nastavenia"));
  const std::pair<const char*, const char*> buttons[] = {
      {"cbUpdate", "Automaticky zisťovať novšiu verziu"},
      {"cbPass", "Chrániť štart programu heslom"},
      {"cbTray", "Zobrazovať v tray ikone"},
      {"cbMin", "Minimalizovať do tray ikony"},
      {"cbExit", "Potvrdzovať ukončenie programu"},
      {"rbAlways", "Vždy"},
      {"rbOnly", "Len, ak je rozpísaná správa"},
      {"cbSend", "Potvrdzovať odoslanie správy"},
      {"cbMemory", "Zapamätať si rozpísanú správu pri ukončení"},
      {"cbMemory2", "Zapamätať si číslo pri ukončení"},
      {"cbProxy", "Použiť proxy server"},
      {"cbHistory", "Uložiť správu do histórie"},
      {"cbClear", "Vymazať text správy"},
      {"cbColor", "Zmeniť farbu textu správy"},
      {"rbSaveAllways", "Pri každej zmene"},
      {"rbSaveOnly", "Len pri ukončení programu"},
      {"bOK", "Uložiť"},
      {"bCancel", "Zrušiť"},
  };
  for (const auto& [name, text] : buttons)
    EXPECT_EQ(Child<QAbstractButton>(name)->text(), QString::fromUtf8(text)) << name;
  const std::pair<const char*, const char*> labels[] = {
      {"lBrowser", "Program sa indentifikuje ako: (UserAgent)"},
      {"lProxy", "Proxy sever:"},
      {"lPort", "Port:"},
      {"lUser", "Meno:"},
      {"lHeslo", "Heslo:"},
      {"lPomalsi", "(môže spôsobiť pomalší chod programu)"},
  };
  for (const auto& [name, text] : labels)
    EXPECT_EQ(Child<QLabel>(name)->text(), QString::fromUtf8(text)) << name;
  const std::pair<const char*, const char*> groups[] = {
      {"gbNastavenia", "Nastavenia"},
      {"gbPripojenie", "Pripojenie do internetu"},
      {"gbPoOdoslani", "Po úspešnom odoslaní správy"},
      {"gbUkladat", "Ukladať nastavenia programu"},
  };
  for (const auto& [name, text] : groups)
    EXPECT_EQ(Child<QGroupBox>(name)->title(), QString::fromUtf8(text)) << name;
  EXPECT_TRUE(Child<QGroupBox>("gbPripojenie")->isAncestorOf(Child<QWidget>("ePort")));
  EXPECT_TRUE(Child<QGroupBox>("gbPoOdoslani")->isAncestorOf(Child<QWidget>("cbColor")));
  EXPECT_TRUE(Child<QGroupBox>("gbUkladat")->isAncestorOf(Child<QWidget>("rbSaveOnly")));
  EXPECT_TRUE(Child<QGroupBox>("gbNastavenia")->isAncestorOf(Child<QWidget>("cbSend")));
  EXPECT_TRUE(Child<QPushButton>("bOK")->isDefault());
  EXPECT_EQ(Child<QLineEdit>("eHeslo")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Child<QLineEdit>("lePHeslo")->echoMode(), QLineEdit::Password);

  QComboBox* browser = Child<QComboBox>("cbBrowser");
  ASSERT_EQ(browser->count(), static_cast<int>(UserAgents.size()));
  EXPECT_EQ(browser->itemText(0), QStringLiteral("Mozilla Firefox 3.6.x"));
  EXPECT_EQ(browser->itemText(6), QStringLiteral("MS Internet Explorer 6.0"));
}

TEST_F(SetupWindowTest, ANewProfileShowsTheDefaults) {
  frSetup->Init();
  EXPECT_TRUE(Checked("cbUpdate"));
  EXPECT_FALSE(Checked("cbPass"));
  EXPECT_FALSE(Checked("cbTray"));
  EXPECT_FALSE(Checked("cbMin"));
  EXPECT_FALSE(Checked("cbExit"));
  EXPECT_FALSE(Checked("rbAlways"));
  EXPECT_TRUE(Checked("rbOnly"));
  EXPECT_FALSE(Checked("cbSend"));
  EXPECT_TRUE(Checked("cbMemory"));
  EXPECT_TRUE(Checked("cbMemory2"));
  EXPECT_EQ(Child<QComboBox>("cbBrowser")->currentText(), QStringLiteral("Mozilla Firefox 3.6.x"));
  EXPECT_FALSE(Checked("cbProxy"));
  EXPECT_EQ(Child<QLineEdit>("ePort")->text(), QStringLiteral("80"));
  EXPECT_TRUE(Checked("cbHistory"));
  EXPECT_FALSE(Checked("cbClear"));
  EXPECT_TRUE(Checked("cbColor"));
  EXPECT_FALSE(Checked("rbSaveAllways"));
  EXPECT_TRUE(Checked("rbSaveOnly"));

  for (const char* off :
       {"eHeslo", "cbMin", "rbAlways", "rbOnly", "leProxy", "ePort", "lPort", "leUser", "lePHeslo"})
    EXPECT_FALSE(Child<QWidget>(off)->isEnabled()) << off;
  EXPECT_TRUE(Child<QWidget>("cbColor")->isEnabled());

  ASSERT_EQ(host.applied.size(), 1u) << "loading applies the settings";
  EXPECT_TRUE(host.applied[0].Update) << "the start-up check follows cbUpdate";
  EXPECT_FALSE(host.net.ProxyInUse());
  EXPECT_EQ(host.net.UserAgent(), UserAgents[0].text);
  EXPECT_EQ(host.updateChecks, 0);
}

TEST_F(SetupWindowTest, SavingStoresEveryControlAndApplies) {
  frSetup->Init();
  frSetup->show();  // showing loads the stored state, so the changes come after it
  Child<QCheckBox>("cbUpdate")->setChecked(false);
  Child<QCheckBox>("cbPass")->setChecked(true);
  Child<QLineEdit>("eHeslo")->setText(QStringLiteral("štart"));
  Child<QCheckBox>("cbTray")->setChecked(true);
  Child<QCheckBox>("cbMin")->setChecked(true);
  Child<QCheckBox>("cbExit")->setChecked(true);
  Child<QRadioButton>("rbAlways")->setChecked(true);
  Child<QCheckBox>("cbSend")->setChecked(true);
  Child<QCheckBox>("cbMemory")->setChecked(false);
  Child<QComboBox>("cbBrowser")->setCurrentIndex(2);
  Child<QCheckBox>("cbProxy")->setChecked(true);
  Child<QLineEdit>("leProxy")->setText(QStringLiteral(" proxy.local "));
  Child<QLineEdit>("ePort")->setText(QStringLiteral("3128"));
  Child<QLineEdit>("leUser")->setText(QStringLiteral("joe"));
  Child<QLineEdit>("lePHeslo")->setText(QStringLiteral("proxyheslo"));
  Child<QCheckBox>("cbClear")->setChecked(true);
  Child<QRadioButton>("rbSaveAllways")->setChecked(true);
  Child<QPushButton>("bOK")->click();

  EXPECT_FALSE(frSetup->isVisible());
  EXPECT_EQ(Stored("Update"), "0");
  EXPECT_EQ(Stored("Security"), "1");
  EXPECT_EQ(Stored("Tray"), "1");
  EXPECT_EQ(Stored("MinToTray"), "1");
  EXPECT_EQ(Stored("ConfirmExit"), "1");
  EXPECT_EQ(Stored("ConfirmExitAlways"), "1");
  EXPECT_EQ(Stored("ConfirmSend"), "1");
  EXPECT_EQ(Stored("SMSTextMemory"), "0");
  EXPECT_EQ(Stored("SMSNumMemory"), "1");
  EXPECT_EQ(Stored("UserAgent"), UserAgents[2].text);
  EXPECT_EQ(Stored("Proxy"), "1");
  EXPECT_EQ(Stored("ProxyServer"), "proxy.local") << "the document trims what it reads";
  EXPECT_EQ(Stored("ProxyPort"), "3128");
  EXPECT_EQ(Stored("ProxyUser"), "joe");
  EXPECT_EQ(Stored("AfterSend_Clear"), "1");
  EXPECT_EQ(Stored("SaveAllways"), "1");
  const std::string pass = Stored("Pass"), proxyPass = Stored("ProxyPass");
  EXPECT_EQ(pass, EncryptPassword(W("štart")));
  EXPECT_EQ(proxyPass, EncryptPassword("proxyheslo"));
  EXPECT_EQ(pass.find(W("štart")), std::string::npos);
  EXPECT_EQ(proxyPass.find("proxyheslo"), std::string::npos);

  ASSERT_FALSE(host.applied.empty());
  const TSetupValues& applied = host.applied.back();
  EXPECT_EQ(applied.ProxyServer, " proxy.local ") << "proxy values are passed as typed";
  EXPECT_TRUE(applied.Tray);
  EXPECT_TRUE(applied.MinToTray);
  EXPECT_TRUE(host.net.ProxyInUse());
  EXPECT_EQ(host.net.UserAgent(), UserAgents[2].text);
}

TEST_F(SetupWindowTest, Firefox30KeepsItsBlankAndComesBackAfterARestart) {
  frSetup->Init();
  Child<QComboBox>("cbBrowser")->setCurrentIndex(1);
  frSetup->Save();
  EXPECT_EQ(host.net.UserAgent(), UserAgents[1].text);
  EXPECT_EQ(host.net.UserAgent().back(), ' ');
  QFile file(GetProfileFileName(host.profile));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  std::string text = file.readAll().toStdString();
  ASSERT_TRUE(ApplyProfileCipher(text, MakeProfileKey()));
  EXPECT_NE(text.find(std::string("UserAgent=") + UserAgents[1].text + "\r\n"), std::string::npos)
      << "the file holds the text with its blank";

  TfrSetup restarted(host);
  restarted.Init();
  EXPECT_EQ(restarted.findChild<QComboBox*>(QStringLiteral("cbBrowser"))->currentText(),
            QStringLiteral("Mozilla Firefox 3.0.x"));
  EXPECT_EQ(host.net.UserAgent(), UserAgents[1].text);
}

TEST_F(SetupWindowTest, AnUnknownUserAgentShowsTheFirstAndIsReplacedAtTheNextSave) {
  Store({{"UserAgent", "Mozilla/5.0 (X11; Linux x86_64)"}});
  frSetup->Init();
  EXPECT_EQ(Child<QComboBox>("cbBrowser")->currentIndex(), 0);
  EXPECT_EQ(host.net.UserAgent(), UserAgents[0].text);
  frSetup->Save();
  EXPECT_EQ(Stored("UserAgent"), UserAgents[0].text);
}

TEST_F(SetupWindowTest, ThePortFieldTakesOnlyDigits) {
  Child<QCheckBox>("cbProxy")->setChecked(true);  // the field takes keys only while enabled
  QLineEdit* port = Child<QLineEdit>("ePort");
  port->clear();
  SendKey(port, Qt::Key_8, QStringLiteral("8"));
  SendKey(port, Qt::Key_A, QStringLiteral("a"));
  SendKey(port, Qt::Key_0, QStringLiteral("0"));
  EXPECT_EQ(port->text(), QStringLiteral("80"));
  SendKey(port, Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(port->text(), QStringLiteral("8"));

  port->setText(QStringLiteral("8a0"));  // pasted
  EXPECT_EQ(port->text(), QStringLiteral("80"));
  port->setText(QStringLiteral(" 3-1 28x"));
  EXPECT_EQ(port->text(), QStringLiteral("3128"));

  struct KeyCase {
    Qt::Key key;
    const char* text;
    Qt::KeyboardModifiers modifiers;
    bool taken;
  };
  const KeyCase keys[] = {
      {Qt::Key_5, "5", Qt::NoModifier, true},
      {Qt::Key_A, "a", Qt::NoModifier, false},
      {Qt::Key_Space, " ", Qt::NoModifier, false},
      {Qt::Key_Minus, "-", Qt::NoModifier, false},
      {Qt::Key_Backspace, "\b", Qt::NoModifier, true},
      {Qt::Key_C, "\x03", Qt::ControlModifier, true},
      {Qt::Key_V, "\x16", Qt::ControlModifier, true},
      {Qt::Key_X, "\x18", Qt::ControlModifier, true},
      {Qt::Key_A, "\x01", Qt::ControlModifier, false},
      {Qt::Key_Left, "", Qt::NoModifier, true},
      {Qt::Key_Tab, "\t", Qt::NoModifier, true},
  };
  for (const KeyCase& k : keys) {
    const QKeyEvent event(QEvent::KeyPress, k.key, k.modifiers, QString::fromLatin1(k.text));
    EXPECT_EQ(TfrSetup::ePortKeyPress(event), k.taken) << k.key << " " << k.modifiers;
  }
}

TEST_F(SetupWindowTest, GetPortFallsBackTo80WithoutARangeCheck) {
  const std::pair<const char*, int> cases[] = {
      {"", 80},
      {"8080", 8080},
      {"0", 0},
      {"99999", 99999},
      {"2147483647", 2147483647},
      {"2147483648", 80},
      {"99999999999", 80},
      {"007", 7},
  };
  for (const auto& [text, port] : cases) {
    Child<QLineEdit>("ePort")->setText(QString::fromLatin1(text));
    EXPECT_EQ(frSetup->GetPort(), port) << text;
  }
  Child<QLineEdit>("ePort")->clear();
  frSetup->Save();
  EXPECT_EQ(Stored("ProxyPort"), "80");
}

TEST_F(SetupWindowTest, SwitchingTheProxyOffKeepsItsStoredValues) {
  Store({{"Proxy", "1"},
         {"ProxyServer", "proxy.local"},
         {"ProxyPort", "8080"},
         {"ProxyUser", "joe"},
         {"ProxyPass", EncryptPassword("pp")}});
  frSetup->Init();
  EXPECT_TRUE(host.net.ProxyInUse());
  EXPECT_EQ(Child<QLineEdit>("lePHeslo")->text(), QStringLiteral("pp"));
  EXPECT_TRUE(Child<QWidget>("leProxy")->isEnabled());

  Child<QCheckBox>("cbProxy")->click();
  EXPECT_FALSE(Child<QWidget>("leProxy")->isEnabled());
  frSetup->Save();
  EXPECT_FALSE(host.net.ProxyInUse()) << "the next request goes without the proxy";
  EXPECT_EQ(Stored("Proxy"), "0");
  EXPECT_EQ(Stored("ProxyServer"), "proxy.local");
  EXPECT_EQ(Stored("ProxyPort"), "8080");
  EXPECT_EQ(Stored("ProxyUser"), "joe");
  EXPECT_EQ(DecryptPassword(Stored("ProxyPass")), "pp");
}

TEST_F(SetupWindowTest, EnabledStatesFollowTheirBoxesAtOnce) {
  frSetup->Init();
  struct Case {
    const char* box;
    std::vector<const char*> dependents;
    bool enabledWhenTicked;
  };
  const Case cases[] = {
      {"cbClear", {"cbColor"}, false},
      {"cbPass", {"eHeslo"}, true},
      {"cbTray", {"cbMin"}, true},
      {"cbExit", {"rbAlways", "rbOnly"}, true},
      {"cbProxy", {"leProxy", "ePort", "lPort", "leUser", "lePHeslo"}, true},
  };
  for (const Case& c : cases) {
    QCheckBox* box = Child<QCheckBox>(c.box);
    for (bool ticked : {true, false}) {
      if (box->isChecked() != ticked) box->click();
      for (const char* dependent : c.dependents)
        EXPECT_EQ(Child<QWidget>(dependent)->isEnabled(), ticked == c.enabledWhenTicked)
            << c.box << " " << ticked << " " << dependent;
    }
  }
}

TEST_F(SetupWindowTest, TickingTheUpdateBoxChecksAtOnceButLoadingItDoesNot) {
  Store({{"Update", "1"}});
  frSetup->Init();
  frSetup->show();  // showing loads again
  EXPECT_EQ(host.updateChecks, 0);
  QCheckBox* update = Child<QCheckBox>("cbUpdate");
  ASSERT_TRUE(update->isChecked());
  update->click();  // off
  EXPECT_EQ(host.updateChecks, 0);
  update->click();  // on
  EXPECT_EQ(host.updateChecks, 1);

  Store({{"Update", "0"}});
  frSetup->Load();
  Store({{"Update", "1"}});
  frSetup->Load();  // the box turns on while loading
  EXPECT_TRUE(update->isChecked());
  EXPECT_EQ(host.updateChecks, 1);
}

TEST_F(SetupWindowTest, CancelledChangesNeverTakeEffect) {
  Store({{"ConfirmSend", "0"}, {"Proxy", "0"}});
  frSetup->Init();
  frSetup->show();
  const size_t appliedBefore = host.applied.size();
  Child<QCheckBox>("cbSend")->setChecked(true);
  Child<QCheckBox>("cbProxy")->setChecked(true);
  Child<QLineEdit>("leProxy")->setText(QStringLiteral("127.0.0.1"));
  Child<QPushButton>("bCancel")->click();

  EXPECT_FALSE(frSetup->isVisible());
  EXPECT_EQ(Stored("ConfirmSend"), "0");
  EXPECT_FALSE(host.net.ProxyInUse());
  for (size_t i = appliedBefore; i < host.applied.size(); ++i) {
    EXPECT_FALSE(host.applied[i].ConfirmSend);
    EXPECT_FALSE(host.applied[i].Proxy);
  }
  EXPECT_FALSE(frSetup->Values().ConfirmSend) << "the controls show the stored state again";
  EXPECT_FALSE(Checked("cbSend"));

  Child<QCheckBox>("cbSend")->setChecked(true);
  frSetup->show();
  EXPECT_FALSE(Checked("cbSend")) << "showing the window restores the stored state";
}

TEST_F(SetupWindowTest, LoadAndSaveNeverRunInsideEachOther) {
  frSetup->Init();
  Child<QCheckBox>("cbSend")->setChecked(true);
  frSetup->Save();
  ASSERT_EQ(Stored("ConfirmSend"), "1");

  // The host applies the settings at the end of Load and of Save; a nested call is ignored.
  Store({{"ConfirmSend", "0"}});
  host.onApply = [this] {
    Child<QCheckBox>("cbSend")->setChecked(true);
    frSetup->Save();
  };
  frSetup->Load();
  host.onApply = nullptr;
  EXPECT_EQ(Stored("ConfirmSend"), "0") << "Save inside Load wrote the profile";
}

// A text the profile keeps as it is cannot hold a line break or a NUL: "Uložiť" refuses it,
// stores nothing and leaves the window open.
TEST_F(SetupWindowTest, ALineBreakOrNulInAProxyTextIsRefusedAndNothingStored) {
  frSetup->Init();
  frSetup->show();
  const struct {
    const char* field;
    QString text;
    const char* message;
  } cases[] = {
      {"leProxy", QStringLiteral("proxy\nProxyPass=x"),
       "Proxy server nesmie obsahovať zlom riadka ani znak NUL!"},
      {"leUser", QStringLiteral("ja") + QChar(0) + QStringLiteral("no"),
       "Meno pre proxy server nesmie obsahovať zlom riadka ani znak NUL!"},
  };
  for (const auto& c : cases) {
    platform.dialogs().calls.clear();
    Child<QCheckBox>("cbSend")->setChecked(true);
    Child<QLineEdit>(c.field)->setText(c.text);
    Child<QPushButton>("bOK")->click();
    const auto shown = platform.dialogs().messages();
    ASSERT_EQ(shown.size(), 1u) << c.field;
    EXPECT_EQ(Cp1250ToUtf8(shown[0].text), c.message);
    EXPECT_EQ(Stored("ConfirmSend"), "<none>") << "nothing was stored";
    EXPECT_TRUE(frSetup->isVisible()) << "the window stays open";
    Child<QLineEdit>(c.field)->clear();
  }
  Child<QPushButton>("bOK")->click();
  EXPECT_EQ(Stored("ConfirmSend"), "1");
  EXPECT_FALSE(frSetup->isVisible());
}

}  // namespace

namespace {

// The password box converts the profile's file at the one save of "Uložiť": ticked with a
// password it is sealed with it, a new password seals it anew, unticked it takes the older
// form again.
TEST_F(SetupWindowTest, ThePasswordConvertsTheFileAtItsSave) {
  auto file = [this] {
    QFile f(GetProfileFileName(host.profile));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<none>");
  };
  auto saveWith = [this](bool protect, const QString& password) {
    frSetup->show();
    Child<QCheckBox>("cbPass")->setChecked(protect);
    Child<QLineEdit>("eHeslo")->setText(password);
    Child<QPushButton>("bOK")->click();
  };
  frSetup->Init();
  saveWith(true, QStringLiteral("prvé"));
  const std::string first = file();
  ASSERT_TRUE(IsSealedFile(first));
  EXPECT_EQ(first.find(EncryptPassword(W("prvé"))), std::string::npos);
  frSetup->show();
  EXPECT_EQ(Child<QLineEdit>("eHeslo")->text(), QStringLiteral("prvé")) << "shown as before";
  frSetup->hide();

  saveWith(true, QStringLiteral("druhé"));
  TSealParams before, after;
  ASSERT_TRUE(ReadSealParams(first, before));
  ASSERT_TRUE(ReadSealParams(file(), after));
  EXPECT_NE(after.Salt, before.Salt);
  ForgetProfileKeys();  // a later run
  EXPECT_EQ(UnlockProfile(host.profile, W("prvé")), TUnlock::WrongPassword);
  ASSERT_EQ(UnlockProfile(host.profile, W("druhé")), TUnlock::Opened);

  saveWith(false, QStringLiteral("druhé"));
  std::string older = file();
  EXPECT_FALSE(IsSealedFile(older));
  ASSERT_TRUE(ApplyProfileCipher(older, MakeProfileKey()));
  EXPECT_NE(older.find("Security=0\r\n"), std::string::npos);
  ForgetProfileKeys();
  EXPECT_FALSE(IsProfileProtected(host.profile));
  EXPECT_FALSE(LoadProfile(host.profile)->LoadFailed());
  EXPECT_TRUE(platform.dialogs().messages().empty());
}

}  // namespace
