// poslik-cli's update check and version, run as a user runs them, against the fake update
// server on 127.0.0.1.

#include <gtest/gtest.h>

#include "core/CodePage.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/FakeUpdateServer.h"
#include "store/MemStreamIniFile.h"
#include "support/CliTest.h"
#include "support/TestSupport.h"

using fakes::Reply;
using Description = fakes::FakeUpdateServer::Description;

namespace {

class CliUpdate : public CliTest {
 protected:
  void SetUp() override { WriteConfig("UpdateBaseURL=" + server.baseUrl()); }

  fakes::FakeUpdateServer server;
};

TEST_F(CliUpdate, VersionPrintsTheProgramsVersion) {
  const Outcome o = Run({QStringLiteral("--version")});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out, "poslik-cli 1.6.14\n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(CliUpdate, HelpNamesTheUpdateCheckAndTheVersion) {
  const Outcome o = Run({QStringLiteral("--help")});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(Contains(o.out, "  update-check ")) << o;
  EXPECT_TRUE(Contains(o.out, "  --version ")) << o;
}

TEST_F(CliUpdate, TellsANewerReleaseOrThatThereIsNone) {
  const std::string latest = "Používate najnovšiu verziu.\n";
  const struct {
    const char* what;
    std::string description;
    std::string out;
  } cases[] = {
      {"id 42", Description{}.text(),
       "Bola najdená novšia verzia aplikácie: Poslik 1.6.15\n"
       "Aktuálna verzia: Poslik 1.6.14 (Portable)\n"
       "https://www.poslik.sk/download/poslik-1.6.15.zip\n"},
      {"a windows-1250 name",
       Description{.name = W("Šťastný Poslík"), .encoding = "windows-1250"}.text(),
       "Bola najdená novšia verzia aplikácie: Šťastný Poslík 1.6.15\n"
       "Aktuálna verzia: Poslik 1.6.14 (Portable)\n"
       "https://www.poslik.sk/download/poslik-1.6.15.zip\n"},
      {"id 41", Description{.id = "41"}.text(), latest},
      {"id 4x", Description{.id = "4x"}.text(), latest},
      {"a fourth child", Description{.more = "<x/>"}.text(), latest},
      {"a file: address", Description{.url = "file:///tmp/x"}.text(), latest},
      {"not XML", "Poslik 1.6.15", latest},
  };
  for (const auto& c : cases) {
    server.setDescription(c.description);
    const Outcome o = Run({QStringLiteral("update-check")});
    EXPECT_EQ(o.exitCode, 0) << c.what << "\n" << o;
    EXPECT_EQ(o.out, c.out) << c.what;
    EXPECT_EQ(o.err, "") << c.what;
  }
  EXPECT_EQ(server.requestCount(), std::size(cases)) << "one request each, with no profile at all";
}

TEST_F(CliUpdate, AFailedRequestPrintsTheEnginesMessageWithStatusThree) {
  server.setReply(Reply::Status(404));
  Outcome o = Run({QStringLiteral("update-check")});
  EXPECT_EQ(o.exitCode, 3) << o;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "HTTP/1.1 404 Not Found\n");

  WriteConfig("UpdateBaseURL=" + fakes::FakeUpdateServer::ClosedBaseUrl());
  o = Run({QStringLiteral("update-check")});
  EXPECT_EQ(o.exitCode, 3) << o;
  EXPECT_EQ(o.err.rfind("Socket Error # 111\n", 0), 0u) << o;
}

TEST_F(CliUpdate, ANamedProfileLendsItsProxyAndUserAgent) {
  fakes::FakeHttpServer proxy;
  proxy.enqueue(Reply::Text(Description{.id = "41"}.text(), "application/xml"));
  MakeProfile("Jano", {}, [&](TMemStreamIniFile& doc) {
    doc.WriteString("Setup", "UserAgent", "Opera/9.10 (Windows NT 5.1; U; en)");
    doc.WriteBool("Setup", "Proxy", true);
    doc.WriteString("Setup", "ProxyServer", "127.0.0.1");
    doc.WriteInteger("Setup", "ProxyPort", proxy.port());
  });
  const Outcome o =
      Run({QStringLiteral("--profile"), QStringLiteral("Jano"), QStringLiteral("update-check")});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out, "Používate najnovšiu verziu.\n");
  EXPECT_EQ(server.requestCount(), 0u) << "the request went through the proxy";
  const auto through = proxy.requests();
  ASSERT_EQ(through.size(), 1u) << o;
  EXPECT_EQ(through[0].target, server.baseUrl() + "/update/poslik.xml");
  EXPECT_EQ(through[0].header("User-Agent"), "Opera/9.10 (Windows NT 5.1; U; en)");
}

TEST_F(CliUpdate, UpdateCheckTakesNoOperands) {
  const Outcome o = Run({QStringLiteral("update-check"), QStringLiteral("now")});
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_TRUE(Contains(o.err, "update-check")) << o;
  EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
