// The open window and poslik-cli on one profile: what the command line changes shows in the
// window without a restart, and the window's saves keep it. The window runs offscreen in this
// process; poslik-cli is the built program, started beside it on the same data folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QTreeWidget>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fakes/FakeGoSMS.h"
#include "mainwindow/ListEntries.h"
#include "store/Accounts.h"
#include "store/ListStore.h"
#include "store/Profile.h"
#include "support/CliTest.h"
#include "support/MainWindowTest.h"
#include "windows/SMSAccounts.h"

namespace {

const char kOldEntry[] =
    "[History]\r\nCount=1\r\nItems0_Text=01.01.2026 10:00:00\r\nItems0_Count=3\r\n"
    "Items0_Dlha=0\r\nItems0_Sub0_Text=0901 111 111\r\nItems0_Sub1_Text=Go\r\n"
    "Items0_Sub2_Text=stara\r\n";

class SharedProfile : public MainWindowTest {
 protected:
  void SetUp() override {
    api.setAccount("jano", "tajne");
    WriteCliConfig(data.path(), GoSMSConfigLines(api.baseUrl()));
  }
  void OpenJano(const std::map<std::string, std::string>& setup = {}) {
    std::map<std::string, std::string> values = {{"Version", "41"}};
    values.insert(setup.begin(), setup.end());
    Open({{"Go", "jano", "tajne", 5}}, values, kOldEntry);
  }
  Outcome Cli(const QStringList& args, const QByteArray& input = {}) {
    return FinishCli(*StartCli(data.path(), args, input));
  }
  QStringList CliSend(const char* text) {
    return {QStringLiteral("send"), QStringLiteral("Go"), QStringLiteral("--to"),
            QStringLiteral("0901234567"), U(text)};
  }
  std::set<std::string> StoredTexts() {
    std::set<std::string> texts;
    for (const ListEntry& e : ReadListEntries(*LoadProfile("Domov"), "History"))
      texts.insert(e.SubItems.at(2));
    return texts;
  }
  QTreeWidget* List(const char* name) { return Get<QTreeWidget>(name); }

  fakes::FakeGoSMS api;  // the window's requests come here directly, poslik-cli's by its conf
};

}  // namespace

// The window keeps its own send until it closes (lists are saved at exit); poslik-cli's send
// meanwhile shows in the window at once, and closing keeps both.
TEST_F(SharedProfile, ASendOfPoslikCliShowsInTheWindowAndSurvivesItsClose) {
  OpenJano();
  SingleNumber(0, "234567");
  Memo()->setPlainText(U("z okna"));
  Click("bOdoslat");
  ASSERT_TRUE(Finished());
  Click("bOK");
  ASSERT_EQ(List("lvHistory")->topLevelItemCount(), 2);
  EXPECT_EQ(StoredTexts(), (std::set<std::string>{"stara"})) << "saved only at exit";

  const Outcome o = Cli(CliSend("z riadku"));
  ASSERT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(WaitFor([&] { return List("lvHistory")->topLevelItemCount() == 3; }))
      << "the window shows poslik-cli's entry without a restart";

  frMain->close();
  EXPECT_EQ(StoredTexts(), (std::set<std::string>{"stara", "z okna", "z riadku"}));
}

// Even before the window has seen poslik-cli's change, its save merges into what is on disk.
TEST_F(SharedProfile, TheWindowsSaveKeepsAChangeItHasNotSeenYet) {
  OpenJano();
  SingleNumber(0, "234567");
  Memo()->setPlainText(U("z okna"));
  Click("bOdoslat");
  ASSERT_TRUE(Finished());
  ASSERT_EQ(Cli(CliSend("z riadku")).exitCode, 0);
  // No event has run since: the window does not know of the entry when it saves its own.
  ASSERT_EQ(List("lvHistory")->topLevelItemCount(), 2);
  frMain->SaveAllPlus();
  EXPECT_EQ(StoredTexts(), (std::set<std::string>{"stara", "z okna", "z riadku"}));
  EXPECT_EQ(List("lvHistory")->topLevelItemCount(), 3) << "and shows what it merged";
}

TEST_F(SharedProfile, AnAccountAddedByPoslikCliSurvivesOpeningAndEscapingTheAccountsManager) {
  OpenJano();
  const Outcome o = Cli({QStringLiteral("accounts"), QStringLiteral("add"), QStringLiteral("Nove"),
                         QStringLiteral("5"), QStringLiteral("nove")},
                        "heslo\n");
  ASSERT_EQ(o.exitCode, 0) << o;
  // Escape at once, before the window has looked at the file again.
  frMain->SetModalRunner([](QDialog& dialog) {
    dialog.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &escape);
    return dialog.result();
  });
  Click("bUpravit");
  const std::vector<TPKonto> stored = ReadAccounts(*LoadProfile("Domov"));
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].Name, "Nove");
  EXPECT_EQ(stored[1].Password, "heslo");
  EXPECT_EQ(Get<QComboBox>("cbList")->count(), 2) << "the window lists it";
  EXPECT_EQ(frMain->findChild<TfrKonta*>()->Accounts().size(), 2u);
}

TEST_F(SharedProfile, AccountsAndContactsThatPoslikCliChangesShowWithoutARestart) {
  OpenJano();
  ASSERT_EQ(Cli({QStringLiteral("accounts"), QStringLiteral("add"), QStringLiteral("Nove"),
                 QStringLiteral("5"), QStringLiteral("nove")},
                "heslo\n")
                .exitCode,
            0);
  EXPECT_TRUE(WaitFor([&] { return Get<QComboBox>("cbList")->count() == 2; }));
  ASSERT_EQ(Cli({QStringLiteral("contacts"), QStringLiteral("add"), QStringLiteral("Jano"),
                 QStringLiteral("0901234567")})
                .exitCode,
            0);
  EXPECT_TRUE(WaitFor([&] { return List("lvAdresar")->topLevelItemCount() == 1; }));
  ASSERT_EQ(
      Cli({QStringLiteral("accounts"), QStringLiteral("remove"), QStringLiteral("Go")}).exitCode,
      0);
  EXPECT_TRUE(WaitFor([&] { return Get<QComboBox>("cbList")->count() == 1; }));
  EXPECT_EQ(Get<QComboBox>("cbList")->itemText(0), U("Nove"));

  frMain->close();
  const auto doc = LoadProfile("Domov");
  EXPECT_EQ(ReadAccounts(*doc).size(), 1u);
  EXPECT_EQ(ReadListEntries(*doc, "Kontakty").size(), 1u);
}

// The window writes its state when it closes; opening and closing it again with nothing
// changed leaves the file as it was.
TEST_F(SharedProfile, OpeningAndClosingWithoutAChangeWritesNothing) {
  OpenJano();
  frMain->close();
  frMain.reset();
  const QString file = GetProfileFileName("Domov");
  const QByteArray before = [&] {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
  const timespec written = st.st_mtim;

  frMain = StartPoslik({U("poslik")}, [](TfrProfile&) { return false; });
  ASSERT_NE(frMain, nullptr);
  frMain->close();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
  EXPECT_TRUE(st.st_mtim.tv_sec == written.tv_sec && st.st_mtim.tv_nsec == written.tv_nsec);
}

// A save merges only the lists the window changed. Every kind of change of the rows counts as
// one and reaches the file; a list the window did not change keeps, and shows, what is on disk.
TEST_F(SharedProfile, EveryChangeOfTheRowsReachesTheFileAndAnUnchangedListKeepsTheDisks) {
  const std::string three = "[History]\r\nCount=3\r\n" + [] {
    std::string items;
    for (int i = 0; i < 3; ++i) {
      const std::string n = "Items" + std::to_string(i);
      items += n + "_Text=0" + std::to_string(i + 1) + ".01.2026 10:00:00\r\n" + n +
               "_Count=3\r\n" + n + "_Sub0_Text=0901 111 11" + std::to_string(i) + "\r\n" + n +
               "_Sub1_Text=Go\r\n" + n + "_Sub2_Text=text " + std::to_string(i) + "\r\n";
    }
    return items;
  }();
  struct Case {
    const char* what;
    std::function<void(QTreeWidget&)> change;
  };
  const std::vector<Case> cases = {
      {"a row removed", [](QTreeWidget& l) { delete l.takeTopLevelItem(1); }},
      {"a row added",
       [](QTreeWidget& l) {
         l.insertTopLevelItem(0, NewListItem({"nova", {}}));
       }},
      {"rows moved",
       [](QTreeWidget& l) {
         ReorderRows(&l, {2, 0, 1});
       }},
      {"an entry set",
       [](QTreeWidget& l) {
         ListEntry e = ListItemEntry(l.topLevelItem(2));
         e.SubItems.at(2) = "iny text";
         SetListItem(l.topLevelItem(2), e);
       }},
      {"a hidden field set",
       [](QTreeWidget& l) {
         ListEntry e = ListItemEntry(l.topLevelItem(0));
         e.Long = !e.Long;
         SetListItem(l.topLevelItem(0), e);
       }},
      {"the list cleared", [](QTreeWidget& l) { l.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open({{"Go", "jano", "tajne", 5}}, {{"Version", "41"}}, three);
    QTreeWidget& history = *List("lvHistory");
    ASSERT_EQ(history.topLevelItemCount(), 3);
    frMain->SaveAllPlus();  // unchanged: nothing to merge, nothing written
    c.change(history);
    frMain->SaveAllPlus();
    EXPECT_EQ(ReadListEntries(*LoadProfile("Domov"), "History"), ListEntries(&history));
    frMain->close();
    frMain.reset();
  }

  // Unchanged lists, and a contact that poslik-cli adds before the window has looked again.
  Open({{"Go", "jano", "tajne", 5}}, {{"Version", "41"}}, three);
  ASSERT_EQ(Cli({QStringLiteral("contacts"), QStringLiteral("add"), QStringLiteral("Jano"),
                 QStringLiteral("0901234567")})
                .exitCode,
            0);
  ASSERT_EQ(List("lvAdresar")->topLevelItemCount(), 0) << "no event has run since";
  frMain->SaveAllPlus();
  const auto doc = LoadProfile("Domov");
  EXPECT_EQ(ReadListEntries(*doc, "Kontakty").size(), 1u);
  EXPECT_EQ(ReadListEntries(*doc, "History").size(), 3u);
  EXPECT_EQ(List("lvAdresar")->topLevelItemCount(), 1) << "and shows it";
}
