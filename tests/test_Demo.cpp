// The demo in this process: where its services listen while it runs, and that it gives the
// configuration, the data folder and the certificates of the fakes back when it ends.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <map>
#include <string>

#include "core/Config.h"
#include "core/Funkcie.h"
#include "core/NetEngine.h"
#include "demo/Demo.h"
#include "fakes/TestPki.h"
#include "flow/Connection.h"
#include "store/Setup.h"
#include "support/TestSupport.h"

namespace {

std::map<std::string, std::string> Configuration() {
  std::map<std::string, std::string> values;
  for (const auto& [key, value] : Config::defaults()) values[key] = Cfg(key);
  return values;
}

TEST(Demo, WhileItRunsEveryServiceAddressIsOnThisMachine) {
  ScopedDataDir data;
  TDemo demo;
  ASSERT_TRUE(demo.Started()) << demo.Error();
  EXPECT_TRUE(TDemo::Running());
  EXPECT_EQ(DataDir(), data.path() + QStringLiteral("demo/"));
  for (const auto& [key, value] : Config::defaults()) {
    if (!key.ends_with("BaseURL")) continue;
    const bool loopback =
        Cfg(key).starts_with("https://127.0.0.1:") || Cfg(key).starts_with("http://127.0.0.1:");
    EXPECT_TRUE(loopback) << key << " = " << Cfg(key);
  }
  EXPECT_TRUE(Cfg("SMSBranaSendBaseURL").starts_with("https://")) << "as the service has it";
  EXPECT_TRUE(Cfg("GoSMSBaseURL").starts_with("http://")) << "as the service has it";
  EXPECT_EQ(Cfg("CAFile"), fakes::TestPki::instance().caFile);
  EXPECT_TRUE(QFileInfo(QString::fromStdString(Cfg("CAFile")))
                  .absoluteFilePath()
                  .startsWith(data.path() + QStringLiteral("demo/")));

  TNetEngine net(DataDir(), false);
  TSetupValues proxied;
  proxied.Proxy = true;
  proxied.ProxyServer = "proxy.example";
  ApplyConnection(net, proxied);
  EXPECT_FALSE(net.ProxyInUse());
}

TEST(Demo, WhenItEndsTheConfigurationDataFolderAndCertificatesAreAsBefore) {
  ScopedDataDir data;
  const std::map<std::string, std::string> before = Configuration();
  const std::string testCa = fakes::TestPki::instance().caFile;
  QString demoCa;
  {
    TDemo demo;
    ASSERT_TRUE(demo.Started()) << demo.Error();
    demoCa = QString::fromStdString(Cfg("CAFile"));
    EXPECT_TRUE(QFileInfo::exists(demoCa));
  }
  EXPECT_FALSE(TDemo::Running());
  EXPECT_EQ(Configuration(), before);
  EXPECT_EQ(DataDir(), data.path());
  EXPECT_EQ(fakes::TestPki::instance().caFile, testCa);
  EXPECT_FALSE(QFileInfo::exists(demoCa));
  EXPECT_EQ(
      QDir(data.path() + QStringLiteral("demo")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
      QStringList{QStringLiteral("profiles")});

  TNetEngine net(DataDir(), false);
  TSetupValues proxied;
  proxied.Proxy = true;
  proxied.ProxyServer = "proxy.example";
  ApplyConnection(net, proxied);
  EXPECT_TRUE(net.ProxyInUse()) << "a profile's proxy counts again";
}

TEST(Demo, WithoutADataFolderItTellsWhyAndChangesNothing) {
  ScopedDataDir data;
  // A file where the demo's folder would be.
  QFile blocker(data.path() + QStringLiteral("demo"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const std::map<std::string, std::string> before = Configuration();
  TDemo demo;
  EXPECT_FALSE(demo.Started());
  EXPECT_NE(demo.Error().find("demo"), std::string::npos) << demo.Error();
  EXPECT_FALSE(TDemo::Running());
  EXPECT_EQ(Configuration(), before);
  EXPECT_EQ(DataDir(), data.path());
}

}  // namespace
