#include <gtest/gtest.h>

#include "core/NetEngine.h"
#include "fakes/FakeHttpServer.h"
#include "flow/Connection.h"
#include "store/Ciphers.h"
#include "store/MemStreamIniFile.h"
#include "store/Profile.h"
#include "store/Setup.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string> SetupLines(const TMemStreamIniFile& doc) {
  std::vector<std::string> lines;
  bool inside = false;
  for (const std::string& line : doc.GetStrings()) {
    if (!line.empty() && line.front() == '[') {
      inside = line == "[Setup]";
      continue;
    }
    if (inside && !line.empty()) lines.push_back(line);
  }
  return lines;
}

TSetupValues Unusual() {
  TSetupValues v;
  v.Update = false;
  v.Security = true;
  v.Pass = W("profilové heslo");
  v.Tray = true;
  v.MinToTray = true;
  v.ConfirmExit = true;
  v.ConfirmExitAlways = true;
  v.ConfirmSend = true;
  v.SMSTextMemory = false;
  v.SMSNumMemory = false;
  v.UserAgentIndex = 4;
  v.Proxy = true;
  v.ProxyServer = "proxy.local";
  v.ProxyPort = 3128;
  v.ProxyUser = "joe";
  v.ProxyPass = "proxy-secret";
  v.History = false;
  v.AfterSend_Clear = true;
  v.AfterSend_Color = false;
  v.SaveAllways = true;
  return v;
}

void ExpectSame(const TSetupValues& a, const TSetupValues& b) {
  EXPECT_EQ(a.Update, b.Update);
  EXPECT_EQ(a.Security, b.Security);
  EXPECT_EQ(a.Pass, b.Pass);
  EXPECT_EQ(a.Tray, b.Tray);
  EXPECT_EQ(a.MinToTray, b.MinToTray);
  EXPECT_EQ(a.ConfirmExit, b.ConfirmExit);
  EXPECT_EQ(a.ConfirmExitAlways, b.ConfirmExitAlways);
  EXPECT_EQ(a.ConfirmSend, b.ConfirmSend);
  EXPECT_EQ(a.SMSTextMemory, b.SMSTextMemory);
  EXPECT_EQ(a.SMSNumMemory, b.SMSNumMemory);
  EXPECT_EQ(a.UserAgentIndex, b.UserAgentIndex);
  EXPECT_EQ(a.Proxy, b.Proxy);
  EXPECT_EQ(a.ProxyServer, b.ProxyServer);
  EXPECT_EQ(a.ProxyPort, b.ProxyPort);
  EXPECT_EQ(a.ProxyUser, b.ProxyUser);
  EXPECT_EQ(a.ProxyPass, b.ProxyPass);
  EXPECT_EQ(a.History, b.History);
  EXPECT_EQ(a.AfterSend_Clear, b.AfterSend_Clear);
  EXPECT_EQ(a.AfterSend_Color, b.AfterSend_Color);
  EXPECT_EQ(a.SaveAllways, b.SaveAllways);
}

TEST(Setup, AnEmptyProfileReadsTheDefaults) {
  const TSetupValues v = ReadSetup(TMemStreamIniFile{});
  EXPECT_TRUE(v.Update);
  EXPECT_FALSE(v.Security);
  EXPECT_EQ(v.Pass, "");
  EXPECT_FALSE(v.Tray);
  EXPECT_FALSE(v.MinToTray);
  EXPECT_FALSE(v.ConfirmExit);
  EXPECT_FALSE(v.ConfirmExitAlways);
  EXPECT_FALSE(v.ConfirmSend);
  EXPECT_TRUE(v.SMSTextMemory);
  EXPECT_TRUE(v.SMSNumMemory);
  EXPECT_EQ(v.UserAgentIndex, 0);
  EXPECT_STREQ(UserAgents[0].name, "Mozilla Firefox 3.6.x");
  EXPECT_FALSE(v.Proxy);
  EXPECT_EQ(v.ProxyServer, "");
  EXPECT_EQ(v.ProxyPort, 80);
  EXPECT_EQ(v.ProxyUser, "");
  EXPECT_EQ(v.ProxyPass, "");
  EXPECT_TRUE(v.History);
  EXPECT_FALSE(v.AfterSend_Clear);
  EXPECT_TRUE(v.AfterSend_Color);
  EXPECT_FALSE(v.SaveAllways);
}

TEST(Setup, WritesEveryKeyInItsOrderWithPasswordsEnciphered) {
  TMemStreamIniFile doc;
  WriteSetup(doc, Unusual());
  EXPECT_EQ(SetupLines(doc), (std::vector<std::string>{
                                 "Update=0",
                                 "Tray=1",
                                 "MinToTray=1",
                                 "UserAgent=Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1)",
                                 "ConfirmExit=1",
                                 "ConfirmExitAlways=1",
                                 "ConfirmSend=1",
                                 "History=0",
                                 "AfterSend_Clear=1",
                                 "AfterSend_Color=0",
                                 "Security=1",
                                 "SMSTextMemory=0",
                                 "SMSNumMemory=0",
                                 "SaveAllways=1",
                                 "Proxy=1",
                                 "ProxyServer=proxy.local",
                                 "ProxyPort=3128",
                                 "ProxyUser=joe",
                                 "ProxyPass=" + EncryptPassword("proxy-secret"),
                                 "Pass=" + EncryptPassword(W("profilové heslo"))}));
  for (const char* key : {"ProxyPass", "Pass"}) {
    const std::string stored = doc.ReadString("Setup", key, "");
    EXPECT_FALSE(stored.empty()) << key;
    EXPECT_EQ(stored.find("secret"), std::string::npos) << key;
    EXPECT_EQ(stored.find("heslo"), std::string::npos) << key;
  }
}

TEST(Setup, EmptyPasswordsAreStoredEmpty) {
  TMemStreamIniFile doc;
  WriteSetup(doc, TSetupValues{});
  EXPECT_EQ(doc.ReadString("Setup", "Pass", "missing"), "");
  EXPECT_EQ(doc.ReadString("Setup", "ProxyPass", "missing"), "");
}

TEST(Setup, EveryValueSurvivesAProfileSaveAndLoad) {
  ScopedDataDir data;
  ScopedScriptedPlatform platform;
  {
    auto doc = LoadProfile("p");
    WriteSetup(*doc, Unusual());
    ASSERT_TRUE(SaveProfile("p", *doc));
  }
  ExpectSame(ReadSetup(*LoadProfile("p")), Unusual());
  EXPECT_TRUE(platform.dialogs().messages().empty());
}

TEST(Setup, TheFinalBlankOfFirefox30IsStoredAndTheChoiceComesBack) {
  ScopedDataDir data;
  ScopedScriptedPlatform platform;
  const std::string text = UserAgents[1].text;
  ASSERT_EQ(text.back(), ' ');
  TSetupValues v;
  v.UserAgentIndex = 1;
  {
    auto doc = LoadProfile("p");
    WriteSetup(*doc, v);
    EXPECT_EQ(doc->ReadString("Setup", "UserAgent", ""), text);
    EXPECT_NE(doc->SaveToStream().find("UserAgent=" + text + "\r\n"), std::string::npos);
    ASSERT_TRUE(SaveProfile("p", *doc));
  }
  EXPECT_EQ(ReadSetup(*LoadProfile("p")).UserAgentIndex, 1);
  EXPECT_STREQ(UserAgentText(1), text.c_str()) << "the text sent keeps its blank";
}

TEST(Setup, UserAgentLookUp) {
  struct Case {
    std::string stored;
    int index;
  };
  const Case cases[] = {
      {UserAgents[3].text, 3},
      {UserAgents[6].text, 6},
      {"Mozilla/5.0 (X11; Linux)", 0},
      {"", 0},
      {"opera/9.10 (windows nt 5.1; u; en)", 0},  // exact letter case only
  };
  for (const Case& c : cases) {
    TMemStreamIniFile doc;
    doc.WriteString("Setup", "UserAgent", c.stored);
    EXPECT_EQ(ReadSetup(doc).UserAgentIndex, c.index) << c.stored;
  }
  TMemStreamIniFile doc;
  TSetupValues v;
  v.UserAgentIndex = 42;
  WriteSetup(doc, v);
  EXPECT_EQ(doc.ReadString("Setup", "UserAgent", ""), UserAgents[0].text)
      << "an index outside the table is stored as the default";
}

TEST(Setup, APortThatIsNotANumberReadsAs80) {
  for (const char* stored : {"abc", "", "12x"}) {
    TMemStreamIniFile doc;
    doc.WriteString("Setup", "ProxyPort", stored);
    EXPECT_EQ(ReadSetup(doc).ProxyPort, 80) << stored;
  }
  TMemStreamIniFile doc;
  doc.WriteString("Setup", "ProxyPort", "99999");
  EXPECT_EQ(ReadSetup(doc).ProxyPort, 99999) << "no range check";
}

// The settings reach the engine: the next request goes through the proxy with its
// credentials and the chosen User-Agent, and after the proxy is switched off it goes direct.
TEST(Setup, ApplyConnectionSetsUserAgentAndProxyOrNone) {
  ScopedDataDir data;
  TNetEngine net(data.path(), false);
  fakes::FakeHttpServer target, proxy;
  target.enqueue(fakes::Reply::Html("direct"));
  proxy.enqueue(fakes::Reply::Html("proxied"));
  const auto get = [&net](const std::string& url) {
    TNetAction* a = net.NewGet("setup", url);
    std::string reply;
    EXPECT_TRUE(net.Perform(a, reply)) << a->ErrorText;
    net.ReleaseRequest(a);
    return reply;
  };

  TSetupValues v;
  v.UserAgentIndex = 4;
  v.Proxy = true;
  v.ProxyServer = "127.0.0.1";
  v.ProxyPort = proxy.port();
  v.ProxyUser = "puser";
  v.ProxyPass = "ppass";
  ApplyConnection(net, v);
  EXPECT_TRUE(net.ProxyInUse());
  EXPECT_EQ(get(target.baseUrl() + "/a"), "proxied");
  const fakes::RecordedRequest viaProxy = proxy.lastRequest();
  EXPECT_EQ(viaProxy.target, target.baseUrl() + "/a");
  EXPECT_EQ(viaProxy.header("Proxy-Authorization"), "Basic cHVzZXI6cHBhc3M=");
  EXPECT_EQ(viaProxy.header("User-Agent"), UserAgents[4].text);

  v.Proxy = false;  // the proxy values stay filled in
  ApplyConnection(net, v);
  EXPECT_FALSE(net.ProxyInUse());
  EXPECT_EQ(get(target.baseUrl() + "/b"), "direct");
  EXPECT_EQ(target.lastRequest().target, "/b");
  EXPECT_EQ(proxy.requestCount(), 1u);

  v.UserAgentIndex = 1;
  ApplyConnection(net, v);
  EXPECT_EQ(net.UserAgent(), UserAgents[1].text) << "with its final blank";
}

}  // namespace
