#pragma once
// The real main window offscreen for the window tests: opened on a profile made in the store,
// driven by control name; message boxes are answered by the scripted dialogs. A test's fixture
// derives from MainWindowTest and adds its fakes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "core/EngineThread.h"
#include "mainwindow/AppStart.h"
#include "mainwindow/Main.h"
#include "store/Accounts.h"
#include "store/Profile.h"
#include "support/GuiSupport.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : previousRuntime_(qgetenv("XDG_RUNTIME_DIR")) {
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
  }
  // The workers end, and the window goes, before a derived fixture's fakes do.
  // A logout still running uses the window's HTTP engine: the workers end first.
  void TearDown() override {
    EXPECT_TRUE(WaitForWorkers(10000));
    frMain.reset();
  }
  ~MainWindowTest() override {
    QLocale::setDefault(QLocale::c());
    qputenv("XDG_RUNTIME_DIR", previousRuntime_);
  }

  // Opens the main window on the profile "Domov" with these accounts, "Setup" values and
  // further sections (profile text).
  void Open(const std::vector<TPKonto>& accounts,
            const std::map<std::string, std::string>& setup = {},
            const std::string& sections = {}) {
    auto doc = LoadProfile("Domov");
    doc->LoadFromStream(sections);
    WriteAccounts(*doc, accounts);
    for (const auto& [key, value] : setup) doc->WriteString("Setup", key, value);
    ASSERT_TRUE(SaveProfile("Domov", *doc));
    frMain = StartPoslik({U("poslik")}, [](TfrProfile&) { return false; });
    ASSERT_NE(frMain, nullptr);
  }

  template <class T = QWidget>
  T* Get(const char* name) {
    T* c = frMain->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Click(const char* name) { Get<QAbstractButton>(name)->click(); }
  QString Text(const char* label) { return Get<QLabel>(label)->text(); }
  QPlainTextEdit* Memo() { return Get<QPlainTextEdit>("mSprava"); }
  QString Log() { return Get<QTextEdit>("reLog")->toPlainText(); }
  int Page() { return Get<QStackedWidget>("Notebook")->currentIndex(); }
  bool Finished() {
    return WaitFor([this] { return Get<QWidget>("bOK")->isEnabled(); }, 10000);
  }

  // Types one character (or presses a key) into a widget as the keyboard would.
  static void Type(QWidget* w, const QString& text, Qt::Key key = Qt::Key_unknown,
                   Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
  }
  void TypeIntoMemo(const QString& text) {
    for (QChar c : text) Type(Memo(), QString(c));
  }

  // The style of the first occurrence of text in the log pane.
  QTextCharFormat LogFormatOf(const QString& text) {
    QTextDocument* doc = Get<QTextEdit>("reLog")->document();
    const QTextCursor found = doc->find(text);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor at(doc);
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
  }

  void SingleNumber(int prefix, const char* number) {
    Get<QComboBox>("cbPredvolba")->setCurrentIndex(prefix);
    Get<QLineEdit>("eCislo")->setText(U(number));
  }
  // Chooses the prefix box's entry of that text ("0905").
  void ChoosePrefix(const char* prefix) {
    auto* box = Get<QComboBox>("cbPredvolba");
    const int index = box->findText(U(prefix));
    ASSERT_GE(index, 0) << prefix;
    box->setCurrentIndex(index);
  }
  void SingleNumber(const char* prefix, const char* number) {
    ChoosePrefix(prefix);
    Get<QLineEdit>("eCislo")->setText(U(number));
  }
  // The history list: its rows, and a row's text in a column (1 numbers, 2 account, 3 text).
  int HistoryRows() { return Get<QTreeWidget>("lvHistory")->topLevelItemCount(); }
  QString HistoryCell(int row, int column) {
    const QTreeWidgetItem* item = Get<QTreeWidget>("lvHistory")->topLevelItem(row);
    EXPECT_NE(item, nullptr) << "no history row " << row;
    return item ? item->text(column) : QString();
  }
  void BulkNumbers(const char* numbers) {
    if (!Get<QToolButton>("tbEx")->isChecked()) Click("tbEx");
    Get<QLineEdit>("eMCislo")->setText(U(numbers));
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const auto& m : platform.dialogs().messages()) out.push_back(Cp1250ToUtf8(m.text));
    return out;
  }

  QTemporaryDir runtime_;
  QByteArray previousRuntime_;
  ScopedDataDir data;
  ScopedScriptedPlatform platform;
  std::unique_ptr<TfrMain> frMain;
};
