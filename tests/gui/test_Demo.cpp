// The main window in the demo, offscreen: the profile "Demo" that the demo makes, its caption,
// and a status check and a send through the demo's own services in this process.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QTreeWidget>
#include <map>
#include <set>

#include "core/Version.h"
#include "demo/Demo.h"
#include "gateways/smsThree.h"
#include "support/MainWindowTest.h"

namespace {

class DemoWindow : public MainWindowTest {
 protected:
  DemoWindow() { smsThree::ThreeSID().clear(); }
  void SetUp() override {
    ASSERT_TRUE(demo.Started()) << demo.Error();
    frMain = StartPoslik({U("poslik")}, [](TfrProfile&) { return false; });
    ASSERT_NE(frMain, nullptr) << "the only profile opens without a question";
  }
  void SelectAccount(const char* name) {
    auto* box = Get<QComboBox>("cbList");
    const int index = box->findText(U(name));
    ASSERT_GE(index, 0) << name;
    box->setCurrentIndex(index);
  }
  void Compose(int prefix, const char* number, const char* text) {
    SingleNumber(prefix, number);
    Memo()->setPlainText(U(text));
  }
  static std::vector<std::string> Column(QTreeWidget* list, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      texts.push_back(list->topLevelItem(i)->text(column).toStdString());
    return texts;
  }

  // After the fixture's data folder: the demo's folder is its "demo" folder.
  TDemo demo;
};

TEST_F(DemoWindow, OpensTheDemoProfileWithEveryGatewayContactsAndTemplates) {
  EXPECT_EQ(frMain->windowTitle(), QString::fromUtf8(kVersionText) + U(" – demo [profil: Demo]"));
  auto* accounts = Get<QComboBox>("cbList");
  QStringList names;
  for (int i = 0; i < accounts->count(); ++i) names << accounts->itemText(i);
  EXPECT_EQ(names, (QStringList{U("Telekom"), U("Orangeportal"), U("O2 SK"), U("Three.ie"),
                                U("GoSMS.sk"), U("SMS-Brana.sk"), U("FishText.com")}));
  auto* contacts = Get<QTreeWidget>("lvAdresar");
  EXPECT_EQ(contacts->topLevelItemCount(), 6);
  const std::vector<std::string> groups = Column(contacts, 2);
  EXPECT_EQ(std::set<std::string>(groups.begin(), groups.end()),
            (std::set<std::string>{"Rodina", "Priatelia", "Práca"}));
  EXPECT_EQ(Get<QTreeWidget>("lvSablony")->topLevelItemCount(), 3);
  EXPECT_TRUE(QFile::exists(data.path() + QStringLiteral("demo/profiles/Demo.dat")));
}

TEST_F(DemoWindow, ThreeTakesTheDemoCodeAndTelekomSends) {
  SelectAccount("Three.ie");
  platform.dialogs().inputs.push_back({true, TDemo::kThreeSecurityCode});
  Click("bStav");
  ASSERT_TRUE(Finished());
  EXPECT_EQ(Log(),
            U("Three.ie konto: Three.ie\n\nPočet zostavajúcich správ pre tento mesiac: 300"));
  Click("bOK");

  SelectAccount("Telekom");
  Compose(2, "234567", "Ahoj z ukážky!");  // 0903
  Click("bOdoslat");
  ASSERT_TRUE(Finished());
  EXPECT_TRUE(Log().contains(U("Správa bola úspešne odoslaná"))) << Log().toStdString();
  EXPECT_TRUE(Log().contains(U("Zostavajúci počet kreditov: 57"))) << Log().toStdString();
  EXPECT_EQ(Column(Get<QTreeWidget>("lvHistory"), 2), (std::vector<std::string>{"Telekom"}));
}

// Not a check of behaviour: renders the demo's windows to PNG files for the README's tour,
// when POSLIK_SCREENSHOT_DIR names a folder (scripts/screenshots.sh sets it).
class DemoScreenshots : public DemoWindow {};

TEST_F(DemoScreenshots, TheTourOfTheDemo) {
  const QString out = qEnvironmentVariable("POSLIK_SCREENSHOT_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "POSLIK_SCREENSHOT_DIR is not set";
  ASSERT_TRUE(QDir().mkpath(out));
  auto save = [&](QWidget& w, const char* file) {
    QApplication::processEvents();
    const QString path = QDir(out).filePath(QString::fromLatin1(file));
    EXPECT_TRUE(w.grab().save(path)) << path.toStdString();
  };

  frMain->resize(780, 540);
  SelectAccount("Telekom");
  Compose(1, "234567", "Ahoj, prídeš dnes večer na večeru?");  // 0902
  save(*frMain, "demo-main-wide.png");
  save(*Get<QWidget>("pExt"), "demo-address-book.png");

  Click("tbExtra");
  save(*frMain, "demo-main-narrow.png");
  Click("tbExtra");

  Click("bOdoslat");
  ASSERT_TRUE(Finished());
  save(*frMain, "demo-send.png");
  Click("bOK");
  frMain->WideWindow(Get<QWidget>("lHistoria"));  // the new row of the history
  save(*frMain, "demo-history.png");

  const std::map<std::string, const char*> files = {{"TfrKonta", "demo-accounts.png"},
                                                    {"TfrSetup", "demo-settings.png"},
                                                    {"TfrKontakt", "demo-contact.png"}};
  frMain->SetModalRunner([&](QDialog& dialog) {
    dialog.show();
    save(dialog, files.at(dialog.metaObject()->className()));
    dialog.hide();
    return int(QDialog::Rejected);
  });
  Click("bUpravit");
  Click("tbSetup");
  frMain->WideWindow(Get<QWidget>("lAdresar"));
  auto* contacts = Get<QTreeWidget>("lvAdresar");
  contacts->setCurrentItem(contacts->topLevelItem(2));
  frMain->findChild<QAction*>(QStringLiteral("miaUpravit"))->trigger();
}

}  // namespace
