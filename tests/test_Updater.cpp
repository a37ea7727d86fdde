// The update check: reading the description (tables), and the check itself through the real
// HTTP engine against the fake update server on 127.0.0.1.

#include <gtest/gtest.h>

#include <QPointer>
#include <QStringEncoder>
#include <QThread>
#include <optional>

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/NetEngine.h"
#include "fakes/FakeUpdateServer.h"
#include "flow/Updater.h"
#include "support/TestSupport.h"

using fakes::FakeUpdateServer;
using fakes::Reply;
using Description = fakes::FakeUpdateServer::Description;

namespace {

const TNewRelease kRelease{"Poslik", "1.6.15", "https://www.poslik.sk/download/poslik-1.6.15.zip"};

std::string Xml(const char* root) { return std::string("<?xml version=\"1.0\"?>") + root; }

// ---- reading the description ----------------------------------------------------------------

struct DescriptionCase {
  const char* what;
  std::string reply;
  std::optional<TNewRelease> release;
};

TEST(UpdateDescription, NamesANewerReleaseOnlyWhenEveryRuleHolds) {
  const DescriptionCase cases[] = {
      {"a newer release", Description{}.text(), kRelease},
      {"elements in any order, no white space",
       Xml("<x name=\"Poslik\"><url>https://h/p.zip</url><id>42</id><version>2</version></x>"),
       TNewRelease{"Poslik", "2", "https://h/p.zip"}},
      {"a plain http address", Description{.url = "http://h/p.zip"}.text(),
       TNewRelease{"Poslik", "1.6.15", "http://h/p.zip"}},
      {"white space around the texts is dropped",
       Description{.id = " 42\n", .version = "\n  1.6.15 ", .url = "\n  https://h/p.zip\n"}.text(),
       TNewRelease{"Poslik", "1.6.15", "https://h/p.zip"}},
      {"an id beyond every integer type", Description{.id = "123456789012345678901234"}.text(),
       TNewRelease{"Poslik", "1.6.15", kRelease.URL}},
      {"entities are decoded", Description{.url = "https://h/get?a=1&amp;b=2"}.text(),
       TNewRelease{"Poslik", "1.6.15", "https://h/get?a=1&b=2"}},
      {"a comment outside the root counts nothing",
       Xml("<!-- build 42 --><x name=\"Poslik\"><id>42</id><version>2</version>"
           "<url>https://h/p.zip</url></x><!-- end -->"),
       TNewRelease{"Poslik", "2", "https://h/p.zip"}},

      {"this release's own id", Description{.id = "41"}.text(), std::nullopt},
      {"an older id", Description{.id = "7"}.text(), std::nullopt},
      {"an id that is not a number", Description{.id = "4x"}.text(), std::nullopt},
      {"a negative id", Description{.id = "-42"}.text(), std::nullopt},
      {"a fractional id", Description{.id = "42.0"}.text(), std::nullopt},
      {"an empty id", Description{.id = ""}.text(), std::nullopt},
      {"a fourth child element", Description{.more = "<extra/>"}.text(), std::nullopt},
      {"a comment as fourth child", Description{.more = "<!-- note -->"}.text(), std::nullopt},
      {"an instruction as fourth child", Description{.more = "<?note x?>"}.text(), std::nullopt},
      {"text as fourth child", Description{.more = "stray"}.text(), std::nullopt},
      {"a CDATA section as fourth child", Description{.more = "<![CDATA[ ]]>"}.text(),
       std::nullopt},
      {"three children without url",
       Xml("<x name=\"Poslik\"><id>42</id><version>2</version><link>https://h/</link></x>"),
       std::nullopt},
      {"two ids and a version",
       Xml("<x name=\"Poslik\"><id>42</id><id>43</id><version>2</version></x>"), std::nullopt},
      {"no name attribute", Description{.name = std::nullopt}.text(), std::nullopt},
      {"an empty name", Description{.name = ""}.text(), std::nullopt},
      {"an empty version", Description{.version = ""}.text(), std::nullopt},
      {"an empty url", Description{.url = ""}.text(), std::nullopt},
      {"a url of blanks", Description{.url = "   "}.text(), std::nullopt},
      {"a javascript: address", Description{.url = "javascript:alert(1)"}.text(), std::nullopt},
      {"a file: address", Description{.url = "file:///etc/passwd"}.text(), std::nullopt},
      {"an ftp address", Description{.url = "ftp://h/p.zip"}.text(), std::nullopt},
      {"an address with a blank inside", Description{.url = "https://h/a b.zip"}.text(),
       std::nullopt},
      {"an unclosed root", Xml("<x name=\"Poslik\"><id>42</id><version>2</version><url>u</url>"),
       std::nullopt},
      {"content after the root", Description{}.text() + "<again/>", std::nullopt},
      {"an HTML page", "<html><body>Not found</body></html>", std::nullopt},
      {"an empty reply", "", std::nullopt},
  };
  for (const DescriptionCase& c : cases) {
    const std::optional<TNewRelease> got = ReadUpdateDescription(c.reply);
    ASSERT_EQ(got.has_value(), c.release.has_value()) << c.what << "\n" << c.reply;
    if (got) {
      EXPECT_EQ(*got, *c.release) << c.what;
    }
  }
}

TEST(UpdateDescription, TextsComeBackInTheProgramsCodePage) {
  // The reply is program text: a windows-1250 description is taken byte for byte.
  const std::string reply =
      Description{
          .name = W("Šťastný Poslík"), .version = W("1.7 ľahký"), .encoding = "windows-1250"}
          .text();
  const std::optional<TNewRelease> release = ReadUpdateDescription(reply);
  ASSERT_TRUE(release);
  EXPECT_EQ(release->Name, W("Šťastný Poslík"));
  EXPECT_EQ(release->Version, W("1.7 ľahký"));
}

// ---- the check --------------------------------------------------------------------------------

// What one check's completion received.
struct Completion {
  bool called = false;
  bool onCreatorsThread = false;
  bool updaterWaiting = false;  // its thread was still running during the completion
  bool success = false;
  std::string reply;
  std::string errorText;
};

class UpdateCheck : public ::testing::Test {
 protected:
  ~UpdateCheck() override { EXPECT_TRUE(WaitForUpdaters(10000)) << "an updater did not end"; }

  // Runs one check to its completion.
  Completion Check() {
    Completion c;
    auto* updater = new TUpdater(net);
    updater->OnDone = [&c](TUpdater* sender, bool success, const std::string& reply) {
      c.called = true;
      c.onCreatorsThread = QThread::currentThread() == sender->thread();
      c.updaterWaiting = sender->isRunning();
      c.success = success;
      c.reply = reply;
      c.errorText = sender->ErrorText();
    };
    updater->Start();
    EXPECT_TRUE(WaitFor([&c] { return c.called; }, 10000)) << "no completion";
    return c;
  }

  ScopedDataDir data;
  TNetEngine net{data.path(), false};
};

TEST_F(UpdateCheck, FetchesTheDescriptionAndCompletesOnTheCreatorsThreadWhileItWaits) {
  FakeUpdateServer server;
  server.setReply(
      Reply::Text(Description{}.text(), "application/xml").withCookie("seen=1; Path=/"));
  const Completion c = Check();
  EXPECT_TRUE(c.onCreatorsThread);
  EXPECT_TRUE(c.updaterWaiting);
  EXPECT_TRUE(c.success);
  EXPECT_EQ(c.errorText, "");
  EXPECT_EQ(ReadUpdateDescription(c.reply), kRelease);

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/update/poslik.xml");
  EXPECT_FALSE(requests[0].hasHeader("Referer"));
  EXPECT_EQ(net.CookieJar("TUpdater").Cookies().size(), 1u) << "the request is named TUpdater";
  EXPECT_EQ(net.LiveRequestCount(), 0u) << "the request record is released";
}

TEST_F(UpdateCheck, EveryCheckIsItsOwnAndFreesItself) {
  FakeUpdateServer server;
  QPointer<TUpdater> first = new TUpdater(net), second = new TUpdater(net);
  int completions = 0;
  for (TUpdater* updater : {first.data(), second.data()}) {
    updater->OnDone = [&completions](TUpdater*, bool, const std::string&) { ++completions; };
    updater->Start();
  }
  EXPECT_TRUE(WaitForUpdaters(10000));
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(server.requestCount(), 2u);
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(LiveUpdaterCount(), 0);
}

TEST_F(UpdateCheck, ACheckWhoseCompletionWasClearedEndsQuietly) {
  FakeUpdateServer server;
  bool called = false;
  auto* updater = new TUpdater(net);
  updater->OnDone = [&called](TUpdater*, bool, const std::string&) { called = true; };
  updater->Start();
  updater->OnDone = nullptr;  // its creator went away
  EXPECT_TRUE(WaitForUpdaters(10000));
  EXPECT_FALSE(called);
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(UpdateCheck, AFailedRequestCompletesWithTheEnginesText) {
  FakeUpdateServer server;
  server.setReply(Reply::Status(500, "<html>oops</html>"));
  Completion c = Check();
  EXPECT_FALSE(c.success);
  EXPECT_EQ(c.reply, "");
  EXPECT_EQ(c.errorText, "HTTP/1.1 500 Internal Server Error");

  Config::instance().set("UpdateBaseURL", FakeUpdateServer::ClosedBaseUrl());
  c = Check();
  EXPECT_FALSE(c.success);
  EXPECT_EQ(c.errorText.rfind("Socket Error # 111", 0), 0u) << c.errorText;
}

// The reply reaches the reader as program text, decoded by the character set the server
// declares: in the Content-Type, else in the XML declaration.
TEST_F(UpdateCheck, NonAsciiNamesReadCorrectlyInTheDeclaredCharacterSet) {
  const QString name = QString::fromUtf8("Šťastný Poslík");
  auto encoded = [&](const char* charset) {
    QStringEncoder encoder(charset);
    EXPECT_TRUE(encoder.isValid()) << charset;
    return QByteArray(encoder(name)).toStdString();
  };
  const struct {
    const char* declared;
    const char* contentType;
    std::string name;  // the bytes sent
  } cases[] = {
      {"windows-1250", "application/xml", encoded("windows-1250")},
      {"windows-1250", "text/xml; charset=windows-1250", encoded("windows-1250")},
      {"UTF-8", "application/xml", encoded("UTF-8")},
      {"ISO-8859-2", "application/xml", encoded("ISO-8859-2")},
      {"UTF-8", "text/xml; charset=ISO-8859-2", encoded("ISO-8859-2")},
  };
  FakeUpdateServer server;
  for (const auto& c : cases) {
    server.setDescription(Description{.name = c.name, .encoding = c.declared}.text(),
                          c.contentType);
    const Completion done = Check();
    ASSERT_TRUE(done.success) << c.declared << " " << done.errorText;
    const std::optional<TNewRelease> release = ReadUpdateDescription(done.reply);
    ASSERT_TRUE(release) << c.declared << " served as " << c.contentType;
    EXPECT_EQ(FromCp1250(release->Name), name) << c.declared << " served as " << c.contentType;
  }
}

}  // namespace
