#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "core/CodePage.h"
#include "core/Config.h"
#include "mainwindow/MainWidgets.h"
#include "support/GuiSupport.h"
#include "support/ScriptedPlatform.h"
#include "windows/About.h"
#include "windows/uVistaFuncs.h"

namespace {

template <class T>
T* Child(QWidget& w, const char* name) {
  T* child = w.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

class AboutTest : public ::testing::Test {
 protected:
  void SetUp() override { savedHome_ = Cfg("HomePageURL"); }
  void TearDown() override { Config::instance().set("HomePageURL", savedHome_); }
  ScopedScriptedPlatform platform_;
  std::string savedHome_;
};

TEST_F(AboutTest, ShowsTitleVersionAndTheConfiguredHomePage) {
  Config::instance().set("HomePageURL", "http://home.example.test/");
  TfrAbout about;
  EXPECT_EQ(about.windowTitle(), QStringLiteral("O programe"));
  EXPECT_EQ(Child<QLabel>(about, "lAppTitle")->text(), QStringLiteral("Poslik"));
  EXPECT_EQ(Child<QLabel>(about, "lAppVersion")->text(),
            QStringLiteral("Verzia 1.6.14 (Portable)"));
  EXPECT_EQ(Child<QLabel>(about, "lKontakt")->text(), QStringLiteral("Web"));
  QLabel* home = Child<QLabel>(about, "lHomePage");
  EXPECT_EQ(home->text(), QStringLiteral("http://home.example.test/"));
  EXPECT_EQ(home->property("tag").toInt(), 1);
  EXPECT_EQ(home->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(Child<QPushButton>(about, "bOK")->text(), QStringLiteral("OK"));
}

TEST_F(AboutTest, OnlyTheAddressWithTagOneOpensTheBrowser) {
  Config::instance().set("HomePageURL", "http://home.example.test/");
  TfrAbout about;
  about.show();
  Click(Child<QLabel>(about, "lKontakt"));
  Click(Child<QLabel>(about, "lAppTitle"));
  EXPECT_TRUE(platform_.dialogs().calls.empty());
  Click(Child<QLabel>(about, "lHomePage"));
  ASSERT_EQ(platform_.dialogs().openedUrls.size(), 1u);
  EXPECT_EQ(platform_.dialogs().openedUrls[0], "http://home.example.test/");

  QLabel other;
  other.setProperty("tag", 2);
  about.URLOpen(&other);
  EXPECT_EQ(platform_.dialogs().openedUrls.size(), 1u);
}

TEST_F(AboutTest, WithoutABrowserTheUserIsToldTheAddress) {
  Config::instance().set("HomePageURL", "http://home.example.test/");
  platform_.dialogs().noBrowser = true;
  TfrAbout about;
  about.show();
  Click(Child<QLabel>(about, "lHomePage"));
  const auto messages = platform_.dialogs().messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(
      messages[0].text,
      Utf8ToCp1250("Adresu sa nepodarilo otvoriť v prehliadači:\r\nhttp://home.example.test/"));
}

TEST_F(AboutTest, TheLogoIsTheProgramsOwn) {
  const QIcon saved = QApplication::windowIcon();
  QApplication::setWindowIcon(AppIcon());
  TfrAbout about;
  const QImage shown = Child<QLabel>(about, "iLogo")->pixmap().toImage();
  EXPECT_EQ(shown, AppIcon().pixmap(32, 32).toImage());
  QApplication::setWindowIcon(saved);
}

TEST_F(AboutTest, OkClosesTheWindow) {
  TfrAbout about;
  about.show();
  Child<QPushButton>(about, "bOK")->click();
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.result(), QDialog::Accepted);
}

struct FontCase {
  const char* what;
  int osMajor;
  std::vector<std::string> fonts;
  bool switches;
};

TEST_F(AboutTest, FontSwitchFollowsTheSystemVersionAndTheInstalledFonts) {
  const FontCase cases[] = {
      {"major version 5 keeps Tahoma", 5, {"Segoe UI", "Tahoma"}, false},
      {"no Segoe UI installed", 6, {"Tahoma", "Arial"}, false},
      {"Segoe UI installed", 6, {"Tahoma", "Segoe UI"}, true},
      {"installed under another letter case", 10, {"segoe ui"}, true},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.what);
    platform_.facts().osMajor = c.osMajor;
    platform_.facts().fonts = c.fonts;
    TfrAbout about;
    const QString family = c.switches ? QStringLiteral("Segoe UI") : QStringLiteral("Tahoma");
    const double size = c.switches ? 9 : 8;
    EXPECT_EQ(about.font().family(), family);
    EXPECT_EQ(about.font().pointSizeF(), size);
    for (const char* name : {"lAppVersion", "lKontakt", "lHomePage"}) {
      const QFont f = Child<QLabel>(about, name)->font();
      EXPECT_EQ(f.family(), family) << name;
      EXPECT_EQ(f.pointSizeF(), size) << name;
    }
    const QFont title = Child<QLabel>(about, "lAppTitle")->font();
    EXPECT_EQ(title.family(), family);
    EXPECT_TRUE(title.bold());
    EXPECT_EQ(title.pixelSize(), c.switches ? 19 : 17)
        << "17 px is 13 pt at 96 dpi, 14 pt is 19 px";
  }
}

TEST_F(AboutTest, AFontAlreadyNamedSegoeUiKeepsItsSize) {
  platform_.facts().osMajor = 6;
  platform_.facts().fonts = {"Segoe UI"};
  for (const char* name : {"segoe ui", "SEGOE UI", "Segoe UI"}) {
    QLabel label;
    QFont f(QString::fromLatin1(name));
    f.setPointSize(8);
    label.setFont(f);
    ApplyModernLabelFont(&label);
    EXPECT_EQ(label.font().pointSizeF(), 8) << name;
    EXPECT_EQ(label.font().family(), QString::fromLatin1(name));
  }
}

TEST_F(AboutTest, ModernWindowsMeansAMajorVersionAboveFive) {
  for (const auto& [major, modern] : {std::pair{4, false}, {5, false}, {6, true}, {10, true}}) {
    platform_.facts().osMajor = major;
    EXPECT_EQ(IsModernWindows(), modern) << major;
  }
}

}  // namespace
