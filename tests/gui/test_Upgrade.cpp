// The new-version window on its own, and the update check of the main window against the
// fake update server on 127.0.0.1; the window's modal showing is replaced by a recorder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/CodePage.h"
#include "fakes/FakeUpdateServer.h"
#include "flow/Updater.h"
#include "support/GuiSupport.h"
#include "support/MainWindowTest.h"
#include "support/ScriptedPlatform.h"
#include "windows/Upgrade.h"

using Description = fakes::FakeUpdateServer::Description;

namespace {

template <class T = QWidget>
T* Child(QWidget& w, const char* name) {
  T* child = w.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

const TNewRelease kRelease{"Poslik", "1.6.15", "https://www.poslik.sk/download/poslik-1.6.15.zip"};

// ---- the window -------------------------------------------------------------------------------

class UpgradeWindow : public ::testing::Test {
 protected:
  ScopedScriptedPlatform platform;
};

TEST_F(UpgradeWindow, ShowsBothVersionsAndTheAddressTopToBottom) {
  TfrUpgrade w;
  w.ShowRelease(kRelease);
  EXPECT_EQ(w.windowTitle(), U("Nová verzia"));
  EXPECT_EQ(w.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_EQ(Child<QLabel>(w, "lNewVersion")->text(), U("Bola najdená novšia verzia aplikácie:"));
  EXPECT_EQ(Child<QLabel>(w, "lNewVersionText")->text(), U("Poslik 1.6.15"));
  EXPECT_EQ(Child<QLabel>(w, "lOldVersion")->text(), U("Aktuálna verzia:"));
  EXPECT_EQ(Child<QLabel>(w, "lOldVersionText")->text(), U("Poslik 1.6.14 (Portable)"));
  EXPECT_TRUE(Child<QLabel>(w, "lNewVersion")->font().bold());
  EXPECT_TRUE(Child<QLabel>(w, "lOldVersion")->font().bold());
  EXPECT_FALSE(Child<QLabel>(w, "lNewVersionText")->font().bold());

  auto* link = Child<QLineEdit>(w, "eLink");
  EXPECT_EQ(link->text(), U(kRelease.URL.c_str()));
  EXPECT_TRUE(link->isReadOnly());
  EXPECT_FALSE(link->hasFrame());
  EXPECT_EQ(link->palette().color(QPalette::Base), w.palette().color(QPalette::Window));
  auto* download = Child<QPushButton>(w, "bDownload");
  EXPECT_EQ(download->text(), U("Prevziať súbor"));
  EXPECT_EQ(download->toolTip(), U(kRelease.URL.c_str()));
  EXPECT_EQ(w.DownloadURL(), kRelease.URL);
  auto* ok = Child<QPushButton>(w, "bOK");
  EXPECT_EQ(ok->text(), U("OK"));
  EXPECT_TRUE(ok->isDefault());

  w.show();
  int above = -1;
  for (const char* name :
       {"lNewVersion", "lNewVersionText", "eLink", "lOldVersion", "lOldVersionText", "bDownload"}) {
    const int top = Child(w, name)->geometry().top();
    EXPECT_GT(top, above) << name;
    above = top;
  }
  EXPECT_GE(link->width(), link->fontMetrics().horizontalAdvance(link->text()))
      << "the whole address is visible";
  EXPECT_EQ(w.size(), w.sizeHint()) << "the window fits its contents";
}

TEST_F(UpgradeWindow, TextsAreShownExactlyNotAsMarkup) {
  TfrUpgrade w;
  w.ShowRelease({"<b>Poslik</b>", "1.6.15 &amp;", "https://h/?a=<i>&b"});
  auto* name = Child<QLabel>(w, "lNewVersionText");
  EXPECT_EQ(name->text(), U("<b>Poslik</b> 1.6.15 &amp;"));
  EXPECT_EQ(name->textFormat(), Qt::PlainText);
  EXPECT_EQ(Child<QLabel>(w, "lOldVersionText")->textFormat(), Qt::PlainText);
  EXPECT_EQ(Child<QLineEdit>(w, "eLink")->text(), U("https://h/?a=<i>&b"));
}

TEST_F(UpgradeWindow, TheAddressOpensOnlyOnTheUsersClick) {
  TfrUpgrade w;
  w.ShowRelease(kRelease);
  w.show();
  EXPECT_TRUE(platform.dialogs().openedUrls.empty());
  Child<QPushButton>(w, "bDownload")->click();
  EXPECT_EQ(platform.dialogs().openedUrls, std::vector<std::string>{kRelease.URL});
  EXPECT_TRUE(w.isVisible()) << "downloading leaves the window open";
  Child<QPushButton>(w, "bOK")->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(platform.dialogs().openedUrls.size(), 1u);
}

TEST_F(UpgradeWindow, FontSwitchFollowsTheSystemVersionAndTheInstalledFonts) {
  const struct {
    const char* what;
    int osMajor;
    std::vector<std::string> fonts;
    const char* family;
    int points;
  } cases[] = {
      {"major version 5", 5, {"Segoe UI"}, "Tahoma", 8},
      {"no Segoe UI installed", 6, {"Tahoma", "Arial"}, "Tahoma", 8},
      {"newer system with Segoe UI", 6, {"Tahoma", "segoe ui"}, "Segoe UI", 9},
  };
  for (const auto& c : cases) {
    platform.facts().osMajor = c.osMajor;
    platform.facts().fonts = c.fonts;
    TfrUpgrade w;
    for (QWidget* widget : {static_cast<QWidget*>(&w), Child(w, "lNewVersion"),
                            Child(w, "lNewVersionText"), Child(w, "bOK")}) {
      EXPECT_EQ(widget->font().family(), QString::fromLatin1(c.family))
          << c.what << " " << widget->objectName().toStdString();
      EXPECT_EQ(widget->font().pointSize(), c.points) << c.what;
    }
    EXPECT_TRUE(Child<QLabel>(w, "lNewVersion")->font().bold()) << c.what;
  }
}

// ---- the main window's check ------------------------------------------------------------------

// What a shown new-version window held.
struct Shown {
  std::string newVersion;  // UTF-8
  std::string oldVersion;
  std::string link;
};

class UpdateInMainWindow : public MainWindowTest {
 protected:
  // Opens the window; every new-version window it shows is recorded instead of shown.
  void OpenWith(const std::map<std::string, std::string>& setup = {}) {
    Open({}, setup);
    ASSERT_NE(frMain, nullptr);
    frMain->SetModalRunner([this](QDialog& dialog) {
      if (dialog.metaObject()->className() == std::string("TfrUpgrade"))
        shown.push_back({Child<QLabel>(dialog, "lNewVersionText")->text().toStdString(),
                         Child<QLabel>(dialog, "lOldVersionText")->text().toStdString(),
                         Child<QLineEdit>(dialog, "eLink")->text().toStdString()});
      return int(QDialog::Accepted);
    });
  }
  // Lets every running check end: its completion has run when it is gone.
  void Settle() { ASSERT_TRUE(WaitForUpdaters(10000)); }

  fakes::FakeUpdateServer server;
  std::vector<Shown> shown;
};

TEST_F(UpdateInMainWindow, OpeningAProfileShowsANewerReleaseWithBothVersions) {
  OpenWith();
  ASSERT_TRUE(server.waitForRequests(1));
  Settle();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].newVersion, "Poslik 1.6.15");
  EXPECT_EQ(shown[0].oldVersion, "Poslik 1.6.14 (Portable)");
  EXPECT_EQ(shown[0].link, "https://www.poslik.sk/download/poslik-1.6.15.zip");
  EXPECT_TRUE(platform.dialogs().openedUrls.empty()) << "nothing opens without a click";
  EXPECT_TRUE(platform.dialogs().calls.empty());
}

TEST_F(UpdateInMainWindow, AnUnusableOrOlderDescriptionShowsNothing) {
  OpenWith();
  Settle();
  shown.clear();
  const struct {
    const char* what;
    fakes::Reply reply;
  } cases[] = {
      {"id 41", fakes::Reply::Text(Description{.id = "41"}.text(), "application/xml")},
      {"id 4x", fakes::Reply::Text(Description{.id = "4x"}.text(), "application/xml")},
      {"a fourth child",
       fakes::Reply::Text(Description{.more = "<notes>x</notes>"}.text(), "application/xml")},
      {"an empty url", fakes::Reply::Text(Description{.url = ""}.text(), "application/xml")},
      {"a javascript: address",
       fakes::Reply::Text(Description{.url = "javascript:alert(1)"}.text(), "application/xml")},
      {"a file: address",
       fakes::Reply::Text(Description{.url = "file:///tmp/setup.sh"}.text(), "application/xml")},
      {"not XML", fakes::Reply::Html("<html><body>Poslik</body>")},
      {"a failed request", fakes::Reply::Status(503, Description{}.text())},
  };
  for (const auto& c : cases) {
    server.setReply(c.reply);
    const size_t before = server.requestCount();
    frMain->DownLoadNewVersion();
    ASSERT_TRUE(server.waitForRequests(before + 1)) << c.what;
    Settle();
    EXPECT_TRUE(shown.empty()) << c.what;
    EXPECT_TRUE(platform.dialogs().calls.empty()) << c.what << ": no message either";
  }
}

TEST_F(UpdateInMainWindow, WithUpdateOffOpeningAsksNothingAndTickingTheBoxAsksAtOnce) {
  OpenWith({{"Update", "0"}});
  EXPECT_EQ(LiveUpdaterCount(), 0);
  Settle();
  EXPECT_EQ(server.requestCount(), 0u);

  QCheckBox* box = Get<QCheckBox>("cbUpdate");
  ASSERT_FALSE(box->isChecked());
  box->click();
  ASSERT_TRUE(server.waitForRequests(1));
  Settle();
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(UpdateInMainWindow, WithoutAConnectionNoRequestIsMade) {
  platform.facts().online = false;
  OpenWith();
  Get<QCheckBox>("cbUpdate")->click();  // off
  Get<QCheckBox>("cbUpdate")->click();  // on: would check at once
  frMain->DownLoadNewVersion();
  EXPECT_EQ(LiveUpdaterCount(), 0);
  Settle();
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(shown.empty());

  platform.facts().online = true;
  frMain->DownLoadNewVersion();
  ASSERT_TRUE(server.waitForRequests(1));
  Settle();
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(UpdateInMainWindow, AWindowClosedDuringACheckIsNotCalledBack) {
  server.setReply(fakes::Reply::Text(Description{}.text(), "application/xml"));
  OpenWith();
  ASSERT_EQ(LiveUpdaterCount(), 1);
  frMain.reset();  // before the check's completion could run
  EXPECT_EQ(LiveUpdaterCount(), 0) << "the window waits for its checks";
  EXPECT_TRUE(shown.empty());
}

}  // namespace
