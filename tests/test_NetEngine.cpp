// The HTTP engine, driven against fake services on 127.0.0.1.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "core/CodePage.h"
#include "core/Funkcie.h"
#include "core/NetEngine.h"
#include "core/NetLog.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/RawSocketServer.h"
#include "fakes/ScopedConfig.h"
#include "fakes/TestPki.h"
#include "fakes/TinyProxy.h"
#include "support/TestSupport.h"

using fakes::FakeHttpServer;
using fakes::RawSocketServer;
using fakes::RecordedRequest;
using fakes::Reply;

namespace {

const char kFirefox2[] =
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; sk; rv:1.8.1.1) Gecko/20061204 Firefox/2.0.0.1";
const char kAccept[] =
    "text/xml,application/xml,application/xhtml+xml,text/html;q=0.9,text/plain;q=0.8,"
    "image/png,*/*;q=0.5";

// What one request brought back.
struct Outcome {
  bool ok = false;
  std::string reply;
  std::string url;
  std::string error;
  int code = -1;
};

class NetEngineTest : public ::testing::Test {
 protected:
  NetEngineTest() : config_("CAFile", fakes::TestPki::instance().caFile) {}

  // Performs one request through engine and releases its record.
  static Outcome Run(TNetEngine& engine, const std::string& name, const std::string& url,
                     bool post = false, const std::string& body = {},
                     const std::vector<std::string>& secrets = {}) {
    TNetAction* a = post ? engine.NewPost(name, url) : engine.NewGet(name, url);
    a->PostData = body;
    for (const auto& s : secrets) a->AddSecret(s);
    Outcome o;
    o.reply = "untouched";
    o.ok = engine.Perform(a, o.reply);
    EXPECT_EQ(o.ok, a->Success);
    o.url = a->URL;
    o.error = a->ErrorText;
    o.code = a->ErrorCode;
    engine.ReleaseRequest(a);
    EXPECT_EQ(a, nullptr);
    return o;
  }
  Outcome Get(const std::string& url, const std::string& name = "test") {
    return Run(engine_, name, url);
  }
  Outcome Post(const std::string& url, const std::string& body, const std::string& name = "test") {
    return Run(engine_, name, url, true, body);
  }

  ScopedDataDir data_;
  fakes::ScopedConfig config_;
  TNetEngine engine_{data_.path(), false};
  FakeHttpServer http_;
};

// ---- Requests as they go out -----------------------------------------------------------

TEST_F(NetEngineTest, GetCarriesTheBrowserHeadersAndNoForm) {
  http_.onGet("/page", [](const RecordedRequest&) { return Reply::Html("hello"); });
  TNetAction* a = engine_.NewRequest("test", "http://referrer.example/from");
  a->URL = http_.baseUrl() + "/page?x=%E1&y=1";
  std::string reply;
  ASSERT_TRUE(engine_.Perform(a, reply)) << a->ErrorText;
  EXPECT_EQ(reply, "hello");
  EXPECT_EQ(a->ErrorCode, 0);
  EXPECT_EQ(a->URL, http_.baseUrl() + "/page?x=%E1&y=1");
  engine_.ReleaseRequest(a);

  const RecordedRequest r = http_.lastRequest();
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.version, "HTTP/1.1");
  EXPECT_EQ(r.target, "/page?x=%E1&y=1") << "the address goes out as given";
  EXPECT_EQ(r.header("User-Agent"), kFirefox2);
  EXPECT_EQ(r.header("Referer"), "http://referrer.example/from");
  EXPECT_EQ(r.header("Accept"), kAccept);
  EXPECT_EQ(r.header("Accept-Language"), "sk,cs;q=0.8,en-us;q=0.5,en;q=0.3");
  EXPECT_EQ(r.header("Connection"), "keep-alive");
  EXPECT_FALSE(r.hasHeader("Proxy-Connection"));
  EXPECT_FALSE(r.hasHeader("Content-Type"));
  EXPECT_FALSE(r.hasHeader("Accept-Encoding"));
  EXPECT_TRUE(r.body.empty());
}

TEST_F(NetEngineTest, PostSendsTheFormByteForByte) {
  const std::string form = "user=jan&msg=" + W("á") + "%20b+c&empty=";
  engine_.SetUserAgent("Opera/9.80");
  const Outcome o = Post(http_.baseUrl() + "/login", form);
  EXPECT_FALSE(o.ok) << "nothing scripted: 404";
  const RecordedRequest r = http_.lastRequest();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.body, form);
  EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(r.header("Content-Length"), std::to_string(form.size()));
  EXPECT_EQ(r.header("User-Agent"), "Opera/9.80");
  EXPECT_FALSE(r.hasHeader("Referer"));
  EXPECT_FALSE(r.hasHeader("Expect"));
  EXPECT_EQ(engine_.UserAgent(), "Opera/9.80");
}

TEST_F(NetEngineTest, EmptyPostStillGoesOutAsAForm) {
  http_.onPost("/token", [](const RecordedRequest&) { return Reply::Text("T1", "text/plain"); });
  const Outcome o = Post(http_.baseUrl() + "/token", "");
  ASSERT_TRUE(o.ok) << o.error;
  EXPECT_EQ(o.reply, "T1");
  EXPECT_EQ(http_.lastRequest().header("Content-Length"), "0");
  EXPECT_EQ(http_.lastRequest().header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(NetEngineTest, RequestRecordsAndTheirLiveList) {
  EXPECT_EQ(TNetEngine::kDefaultUserAgent, std::string(kFirefox2));
  EXPECT_EQ(engine_.UserAgent(), kFirefox2);
  http_.onGet("/a", [&](const RecordedRequest&) { return Reply::Redirect(302, "/b"); });
  http_.onGet("/b", [](const RecordedRequest&) { return Reply::Html("b"); });
  http_.onPost("/c", [](const RecordedRequest&) { return Reply::Html("c"); });

  TNetAction* first = engine_.NewGet("n", http_.baseUrl() + "/a");
  EXPECT_FALSE(first->IsPost);
  EXPECT_FALSE(first->Success);
  EXPECT_TRUE(first->Referer.empty() && first->PostData.empty() && first->ErrorText.empty());
  EXPECT_EQ(engine_.LiveRequestCount(), 1u);
  std::string reply;
  ASSERT_TRUE(engine_.Perform(first, reply)) << first->ErrorText;
  const std::string reached = http_.baseUrl() + "/b";
  EXPECT_EQ(first->URL, reached);

  TNetAction* second = engine_.NewPostAfter("n", http_.baseUrl() + "/c", first);
  EXPECT_EQ(first, nullptr) << "the previous record is released";
  EXPECT_TRUE(second->IsPost);
  EXPECT_EQ(second->Referer, reached);
  EXPECT_EQ(engine_.LiveRequestCount(), 1u);
  ASSERT_TRUE(engine_.Perform(second, reply)) << second->ErrorText;
  EXPECT_EQ(http_.lastRequest().header("Referer"), reached);

  TNetAction* none = nullptr;
  TNetAction* third = engine_.NewGetAfter("n", http_.baseUrl() + "/b", none);
  EXPECT_TRUE(third->Referer.empty());
  EXPECT_EQ(engine_.LiveRequestCount(), 2u);
  engine_.ReleaseRequest(second);
  engine_.ReleaseRequest(third);
  EXPECT_EQ(engine_.LiveRequestCount(), 0u);
  EXPECT_FALSE(engine_.Perform(nullptr, reply));
}

// ---- Redirects -------------------------------------------------------------------------

TEST(NetEngineRedirect, LocationsResolveAgainstTheAddressLeft) {
  struct Case {
    const char* from;
    const char* location;
    const char* expected;
  } cases[] = {
      {"https://portal.example/login", "/home", "https://portal.example:443/home"},
      {"http://portal.example/a/b?q=1", "/c?d=2", "http://portal.example:80/c?d=2"},
      {"https://portal.example:8443/x", "/y", "https://portal.example:8443/y"},
      {"http://portal.example:8080/a/b", "c", "http://portal.example:8080/a/c"},
      {"http://portal.example/a/b/", "../up", "http://portal.example/a/up"},
      {"http://portal.example/a/b", "?page=2", "http://portal.example/a/b?page=2"},
      {"http://portal.example/a", "https://other.example/z", "https://other.example/z"},
      {"not an address", "/x", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TNetEngine::ResolveRedirect(c.from, c.location), c.expected)
        << c.from << " + " << c.location;
}

TEST_F(NetEngineTest, PostRedirectedBecomesGetUnless307Or308) {
  struct Case {
    int status;
    bool staysPost;
  } cases[] = {{301, false}, {302, false}, {303, false}, {307, true}, {308, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    http_.clearRequests();
    http_.onPost("/form",
                 [&](const RecordedRequest&) { return Reply::Redirect(c.status, "/done"); });
    http_.on(c.staysPost ? "POST" : "GET", "/done",
             [](const RecordedRequest&) { return Reply::Html("done"); });
    const Outcome o = Post(http_.baseUrl() + "/form", "a=1&b=2");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.reply, "done");
    EXPECT_EQ(o.url, http_.baseUrl() + "/done");
    ASSERT_EQ(http_.requestCount(), 2u);
    const RecordedRequest r = http_.lastRequest();
    EXPECT_EQ(r.method, c.staysPost ? "POST" : "GET");
    EXPECT_EQ(r.body, c.staysPost ? "a=1&b=2" : "");
    EXPECT_EQ(r.hasHeader("Content-Type"), c.staysPost);
    EXPECT_EQ(r.hasHeader("Content-Length") && r.header("Content-Length") != "0", c.staysPost);
  }
}

TEST_F(NetEngineTest, BarePathRedirectFromHttpsKeepsHostAndWritesThePort) {
  FakeHttpServer tls(FakeHttpServer::Scheme::Https);
  tls.onGet("/start", [](const RecordedRequest&) {
    return Reply::Redirect(302, "/next?x=1").withCookie("sid=42; Path=/");
  });
  tls.onGet("/next",
            [](const RecordedRequest& r) { return Reply::Html("sid=" + r.cookies.at("sid")); });
  const Outcome o = Get(tls.localhostUrl() + "/start");
  ASSERT_TRUE(o.ok) << o.error;
  EXPECT_EQ(o.reply, "sid=42") << "a cookie set by a redirect goes along";
  EXPECT_EQ(o.url, "https://localhost:" + std::to_string(tls.port()) + "/next?x=1");
  ASSERT_EQ(tls.requestCount(), 2u);
  EXPECT_EQ(tls.lastRequest().header("Host"), "localhost:" + std::to_string(tls.port()));
}

TEST_F(NetEngineTest, AtMostFifteenRedirectsAreFollowed) {
  for (int i = 1; i <= 16; ++i)
    http_.onGet("/hop" + std::to_string(i), [i](const RecordedRequest&) {
      return Reply::Redirect(302, "/hop" + std::to_string(i - 1));
    });
  http_.onGet("/hop0", [](const RecordedRequest&) { return Reply::Html("arrived"); });

  const Outcome fifteen = Get(http_.baseUrl() + "/hop15");
  ASSERT_TRUE(fifteen.ok) << fifteen.error;
  EXPECT_EQ(fifteen.reply, "arrived");
  EXPECT_EQ(http_.requestCount(), 16u);

  http_.clearRequests();
  const Outcome sixteen = Get(http_.baseUrl() + "/hop16");
  EXPECT_FALSE(sixteen.ok);
  EXPECT_EQ(sixteen.error, "Too many redirects: more than 15.");
  EXPECT_EQ(sixteen.reply, "untouched");
  EXPECT_EQ(http_.requestCount(), 16u) << "the sixteenth redirect is not followed";
}

TEST_F(NetEngineTest, RedirectLoopFails) {
  http_.onGet("/loop", [](const RecordedRequest&) { return Reply::Redirect(302, "/loop"); });
  const Outcome o = Get(http_.baseUrl() + "/loop");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.error, "Too many redirects: more than 15.");
  EXPECT_EQ(o.url, http_.baseUrl() + "/loop") << "a failed record keeps its address";
}

TEST_F(NetEngineTest, RedirectToAnotherSchemeFails) {
  http_.onGet("/away",
              [](const RecordedRequest&) { return Reply::Redirect(302, "ftp://127.0.0.1/f"); });
  const Outcome o = Get(http_.baseUrl() + "/away");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.error, "Unknown protocol: ftp");
}

// ---- Cookies ---------------------------------------------------------------------------

TEST_F(NetEngineTest, JarsAreSharedByNameAndSeparateByName) {
  http_.onGet("/set", [](const RecordedRequest&) {
    return Reply::Html("set").withCookie("session=abc; Path=/").withCookie("lang=sk; Path=/");
  });
  http_.onGet("/echo", [](const RecordedRequest& r) { return Reply::Html(r.header("Cookie")); });

  ASSERT_TRUE(Get(http_.baseUrl() + "/set", "GoSMS").ok);
  const Outcome same = Get(http_.baseUrl() + "/echo", "GoSMS");
  ASSERT_TRUE(same.ok) << same.error;
  EXPECT_NE(same.reply.find("session=abc"), std::string::npos) << same.reply;
  EXPECT_NE(same.reply.find("lang=sk"), std::string::npos) << same.reply;
  EXPECT_EQ(engine_.CookieJar("GoSMS").Cookies().size(), 2u);

  const Outcome other = Get(http_.baseUrl() + "/echo", "telekom");
  ASSERT_TRUE(other.ok) << other.error;
  EXPECT_EQ(other.reply, "");
  EXPECT_TRUE(engine_.CookieJar("telekom").Cookies().empty());
  EXPECT_TRUE(engine_.CookieJar("gosms").Cookies().empty()) << "names compare exactly";

  engine_.ClearCookies("GoSMS");
  engine_.ClearCookies("never-used");
  EXPECT_TRUE(engine_.CookieJar("GoSMS").Cookies().empty());
  EXPECT_EQ(Get(http_.baseUrl() + "/echo", "GoSMS").reply, "");
}

TEST_F(NetEngineTest, TwoThreadsShareOneJarAtOnce) {
  http_.onGet("/set", [](const RecordedRequest& r) {
    const std::string n = r.queryParam("n");
    return Reply::Html(n).withCookie("c" + n + "=" + n + "; Path=/");
  });
  constexpr int kThreads = 2, kEach = 25;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        const std::string n = std::to_string(t * kEach + i);
        TNetAction* a = engine_.NewGet("shared", http_.baseUrl() + "/set?n=" + n);
        std::string reply;
        if (!engine_.Perform(a, reply) || reply != n) ++failures;
        engine_.ReleaseRequest(a);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(engine_.CookieJar("shared").Cookies().size(), size_t(kThreads * kEach));
  EXPECT_EQ(engine_.LiveRequestCount(), 0u);
  const RecordedRequest last = http_.lastRequest();
  EXPECT_GE(last.cookies.size(), size_t(kThreads * kEach - kThreads))
      << "each request sends what the others stored before it";
}

// ---- Replies ---------------------------------------------------------------------------

TEST_F(NetEngineTest, ReplyIsConvertedFromItsDeclaredCharset) {
  const std::string aUtf8 = "\xC3\xA1";  // á
  struct Case {
    const char* what;
    std::string contentType;
    std::string body;
    std::string expected;
  } cases[] = {
      {"UTF-8 header", "text/html; charset=UTF-8", "x" + aUtf8 + "y", "x\xE1y"},
      {"quoted charset", "text/html; charset=\"utf-8\"", aUtf8, "\xE1"},
      {"euro sign", "text/plain; charset=utf-8", "\xE2\x82\xAC", "\x80"},
      {"outside the code page", "text/plain; charset=utf-8", "\xD0\xB6", "?"},
      {"ISO-8859-2", "text/html; charset=ISO-8859-2", "\xE1\xB9", W("áš")},
      {"Windows-1250 as it is", "text/html; charset=windows-1250", "\xE1\x9A", "\xE1\x9A"},
      {"undeclared: bytes kept", "text/html", aUtf8, aUtf8},
      {"unknown charset: bytes kept", "text/html; charset=x-no-such-set", aUtf8, aUtf8},
      {"HTML meta", "text/html",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">" +
           aUtf8,
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\xE1"},
      {"XML declaration", "text/xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>" + aUtf8 + "</a>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xE1</a>"},
      {"header wins over meta", "text/html; charset=iso-8859-2", "<meta charset=\"utf-8\">\xE1",
       "<meta charset=\"utf-8\">\xE1"},
      {"broken UTF-8", "text/plain; charset=utf-8",
       "a\xFF"
       "b",
       "a?b"},
  };
  for (const Case& c : cases) {
    http_.onGet("/page",
                [&](const RecordedRequest&) { return Reply::Text(c.body, c.contentType); });
    const Outcome o = Get(http_.baseUrl() + "/page");
    ASSERT_TRUE(o.ok) << c.what << ": " << o.error;
    EXPECT_EQ(o.reply, c.expected) << c.what;
  }
}

TEST_F(NetEngineTest, ErrorStatusFailsWithItsStatusLine) {
  struct Case {
    int status;
    const char* text;
  } cases[] = {{404, "HTTP/1.1 404 Not Found"},
               {500, "HTTP/1.1 500 Internal Server Error"},
               {403, "HTTP/1.1 403 Forbidden"}};
  for (const Case& c : cases) {
    http_.onGet("/e", [&](const RecordedRequest&) { return Reply::Status(c.status, "page body"); });
    const Outcome o = Get(http_.baseUrl() + "/e");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, c.text);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.reply, "untouched");
  }
}

TEST_F(NetEngineTest, FinalAddressDropsUserInformationAndFragment) {
  http_.onGet("/p", [](const RecordedRequest&) { return Reply::Html("p"); });
  const Outcome o =
      Get("http://jan:heslo@127.0.0.1:" + std::to_string(http_.port()) + "/p?q=1#part");
  ASSERT_TRUE(o.ok) << o.error;
  EXPECT_EQ(o.url, http_.baseUrl() + "/p?q=1");
}

TEST_F(NetEngineTest, HugeRepliesAreKeptUpToTheCap) {
  std::string big(50u << 20, 'a');
  big += "\xC3\xA1";  // á at the very end, declared UTF-8
  http_.onGet("/big", [&](const RecordedRequest&) {
    return Reply::Text(big, "text/plain; charset=utf-8");
  });
  const Outcome fifty = Get(http_.baseUrl() + "/big");
  ASSERT_TRUE(fifty.ok) << fifty.error;
  ASSERT_EQ(fifty.reply.size(), (50u << 20) + 1);
  EXPECT_EQ(fifty.reply.back(), '\xE1');

  std::string tooBig(TNetEngine::kMaxReplyBytes + 1, 'b');
  http_.onGet("/huge", [&](const RecordedRequest&) { return Reply::Text(tooBig, "text/plain"); });
  const Outcome huge = Get(http_.baseUrl() + "/huge");
  EXPECT_FALSE(huge.ok);
  EXPECT_EQ(huge.error, "Reply too large: more than 64 MB.");
  EXPECT_EQ(huge.reply, "untouched");
}

TEST_F(NetEngineTest, AHundredKilobyteHeaderLineFailsCleanly) {
  http_.onGet("/h", [](const RecordedRequest&) {
    return Reply::Html("body").withHeader("X-Padding", std::string(100 * 1024, 'p'));
  });
  const Outcome o = Get(http_.baseUrl() + "/h");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.error, "Reply cannot be read: a header line too long, or out of memory.");
  EXPECT_EQ(o.reply, "untouched");
  http_.onGet("/ok", [](const RecordedRequest&) { return Reply::Html("fine"); });
  EXPECT_EQ(Get(http_.baseUrl() + "/ok").reply, "fine") << "the engine works on afterwards";
}

TEST_F(NetEngineTest, BadAddressesFailWithAClearText) {
  struct Case {
    std::string url;
    const char* text;
  } cases[] = {
      {"", "Malformed address."},
      {"not an address", "Malformed address."},
      {"http://", "Malformed address."},
      {"http://127.0.0.1:99999/", "Malformed address."},
      {"ftp://127.0.0.1/file", "Unknown protocol: ftp"},
      {"file:///etc/passwd", "Unknown protocol: file"},
  };
  for (const Case& c : cases) {
    const Outcome o = Get(c.url);
    EXPECT_FALSE(o.ok) << c.url;
    EXPECT_EQ(o.error, c.text) << c.url;
    EXPECT_EQ(o.reply, "untouched");
  }
}

// ---- Broken peers ----------------------------------------------------------------------

// A server that never answers ends at the read time-out. One whose reply trickles in (a byte
// every 100 ms) keeps the read time-out from ever running out: the whole request's time ends
// it, with the read time-out's text, however long the reply would go on.
TEST_F(NetEngineTest, SilenceEndsAtTheReadTimeOutAndATrickleAtTheRequestTimeOut) {
  fakes::ScopedConfig limits("ReadTimeout", "300");
  limits.set("RequestTimeout", "1200");
  const struct {
    const char* what;
    RawSocketServer::Mode mode;
    qint64 endsAt;
  } cases[] = {
      {"silent", RawSocketServer::Mode::Silent, 300},
      {"trickling", RawSocketServer::Mode::Trickle, 1200},
  };
  for (const auto& c : cases) {
    RawSocketServer peer(c.mode, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
    QElapsedTimer clock;
    clock.start();
    const Outcome o = Get(peer.baseUrl() + "/");
    const qint64 took = clock.elapsed();
    EXPECT_FALSE(o.ok) << c.what;
    EXPECT_EQ(o.error, "Read timed out.") << c.what;
    EXPECT_EQ(o.code, 10060) << c.what;
    EXPECT_EQ(o.reply, "untouched") << c.what;
    EXPECT_GE(took, c.endsAt) << c.what;
    EXPECT_LT(took, c.endsAt + 2700) << c.what << ": the time-outs are honoured in milliseconds";
  }
}

TEST_F(NetEngineTest, HostThatDoesNotAnswerFailsAfterTheConnectTimeOut) {
  fakes::ScopedConfig shortConnect("ConnectTimeout", "300");
  fakes::BlackHolePort nowhere;
  QElapsedTimer clock;
  clock.start();
  const Outcome o = Get(nowhere.baseUrl() + "/");
  const qint64 took = clock.elapsed();
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.error, "Connect timed out.");
  EXPECT_EQ(o.code, 10060);
  EXPECT_GE(took, 250) << "libcurl counts the time-out in its own milliseconds";
  EXPECT_LT(took, 3000);
}

TEST_F(NetEngineTest, PeersThatHangUpGiveTheirTexts) {
  struct Case {
    const char* what;
    RawSocketServer::Mode mode;
    std::string reply;
    std::string textStart;
    int code;
  } cases[] = {
      {"closed at once", RawSocketServer::Mode::CloseAtOnce, "", "Connection Closed Gracefully.",
       0},
      {"closed mid-reply", RawSocketServer::Mode::ReplyThenClose,
       "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", "Connection Closed Gracefully.", 0},
      {"reset", RawSocketServer::Mode::ResetAfterRequest, "",
       "Socket Error # 104\r\nConnection reset by peer", 10054},
  };
  for (const Case& c : cases) {
    RawSocketServer peer(c.mode, c.reply);
    const Outcome o = Get(peer.baseUrl() + "/");
    EXPECT_FALSE(o.ok) << c.what;
    EXPECT_EQ(o.error, c.textStart) << c.what;
    EXPECT_EQ(o.code, c.code) << c.what;
    EXPECT_EQ(o.reply, "untouched") << c.what;
  }
}

TEST_F(NetEngineTest, RefusedConnectionGivesCode10061) {
  const Outcome o = Get("http://127.0.0.1:" + std::to_string(fakes::UnusedLoopbackPort()) + "/");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.error, "Socket Error # 111\r\nConnection refused");
  EXPECT_EQ(o.code, 10061);
  // The system's text in the user's language, as the program's Windows-1250 text.
  ScopedCommaLocale slovak;
  ASSERT_EQ(slovak.name(), std::optional<std::string>("sk_SK.UTF-8"));
  const Outcome sk = Get("http://127.0.0.1:" + std::to_string(fakes::UnusedLoopbackPort()) + "/");
  EXPECT_EQ(sk.error, "Socket Error # 111\r\n" + W("Spojenie odmietnuté"));
}

TEST_F(NetEngineTest, UntrustedCertificateFails) {
  FakeHttpServer tls(FakeHttpServer::Scheme::Https);
  tls.onGet("/", [](const RecordedRequest&) { return Reply::Html("secret page"); });
  EXPECT_EQ(Get(tls.baseUrl() + "/").reply, "secret page") << "trusted by the test CA";

  fakes::ScopedConfig otherRoots("CAFile", fakes::TestPki::instance().otherCaFile);
  const Outcome o = Get(tls.baseUrl() + "/");
  EXPECT_FALSE(o.ok);
  EXPECT_NE(o.error.find("certificate"), std::string::npos) << o.error;
  EXPECT_EQ(o.reply, "untouched");
}

// ---- Proxy -----------------------------------------------------------------------------

// The fake server stands in as the proxy here: it records the request exactly as the
// engine sends it to a proxy.
TEST_F(NetEngineTest, ProxySettingsChangeTheConnectionHeader) {
  EXPECT_FALSE(engine_.ProxyInUse());
  engine_.SetProxy("127.0.0.1", http_.port(), "", "");
  EXPECT_TRUE(engine_.ProxyInUse());
  http_.enqueue(Reply::Html("via proxy"));
  const std::string target =
      "http://127.0.0.1:" + std::to_string(fakes::UnusedLoopbackPort()) + "/x";
  const Outcome o = Get(target);
  ASSERT_TRUE(o.ok) << o.error;
  EXPECT_EQ(o.reply, "via proxy");
  RecordedRequest r = http_.lastRequest();
  EXPECT_EQ(r.target, target);
  EXPECT_EQ(r.headers.count("Proxy-Connection"), 1u);
  EXPECT_EQ(r.header("Proxy-Connection"), "keep-alive");
  EXPECT_FALSE(r.hasHeader("Connection"));
  EXPECT_FALSE(r.hasHeader("Proxy-Authorization"));

  engine_.ClearProxy();
  EXPECT_FALSE(engine_.ProxyInUse());
  http_.enqueue(Reply::Html("direct"));
  EXPECT_EQ(Get(http_.baseUrl() + "/x").reply, "direct");
  r = http_.lastRequest();
  EXPECT_EQ(r.target, "/x");
  EXPECT_EQ(r.header("Connection"), "keep-alive");
  EXPECT_FALSE(r.hasHeader("Proxy-Connection"));
}

TEST_F(NetEngineTest, RefusingProxyGivesCode10061) {
  engine_.SetProxy("127.0.0.1", fakes::UnusedLoopbackPort(), "u", "p");
  const Outcome o = Get(http_.baseUrl() + "/");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.code, 10061);
  EXPECT_TRUE(engine_.ProxyInUse());
}

class NetEngineProxyTest : public NetEngineTest {
 protected:
  void SetUp() override {
    if (!fakes::TinyProxy::Available()) GTEST_SKIP() << "tinyproxy is not installed";
    ASSERT_TRUE(proxy_.Started()) << proxy_.Problem();
    http_.onGet("/page", [](const RecordedRequest&) { return Reply::Html("through"); });
    tls_.onGet("/page", [](const RecordedRequest&) { return Reply::Html("tunnelled"); });
  }
  fakes::TinyProxy proxy_{"puser", "ppass"};
  FakeHttpServer tls_{FakeHttpServer::Scheme::Https};
};

TEST_F(NetEngineProxyTest, RequestsGoThroughTheProxyWithBasicAuthentication) {
  engine_.SetProxy("127.0.0.1", proxy_.port(), "puser", "ppass");
  const Outcome plain = Get(http_.baseUrl() + "/page");
  ASSERT_TRUE(plain.ok) << plain.error;
  EXPECT_EQ(plain.reply, "through");
  EXPECT_FALSE(http_.lastRequest().hasHeader("Proxy-Authorization")) << "the proxy keeps it";

  const Outcome tunnel = Get(tls_.baseUrl() + "/page");
  ASSERT_TRUE(tunnel.ok) << tunnel.error;
  EXPECT_EQ(tunnel.reply, "tunnelled");
}

TEST_F(NetEngineProxyTest, ProxyRefusingTheLoginFailsWithItsStatus) {
  // Without credentials tinyproxy asks for them (407); wrong ones it refuses with 401.
  struct Case {
    const char* user;
    const char* password;
    const char* status;
  } cases[] = {{"", "", "HTTP/1.1 407 "}, {"puser", "wrong", "HTTP/1.1 401 "}};
  for (const Case& c : cases) {
    engine_.SetProxy("127.0.0.1", proxy_.port(), c.user, c.password);
    for (const std::string& url : {http_.baseUrl() + "/page", tls_.baseUrl() + "/page"}) {
      const Outcome o = Get(url);
      EXPECT_FALSE(o.ok) << url;
      EXPECT_EQ(o.error.rfind(c.status, 0), 0u) << url << ": " << o.error;
      EXPECT_EQ(o.reply, "untouched");
    }
  }
  EXPECT_EQ(http_.requestCount(), 0u);
  EXPECT_EQ(tls_.requestCount(), 0u);
}

// A proxy that answers wrong credentials with 407, as most do (the fake plays it).
TEST_F(NetEngineTest, WrongProxyCredentialsGive407) {
  const std::string good = "Basic " + QByteArray("puser:ppass").toBase64().toStdString();
  http_.on("GET", "/page", [&](const RecordedRequest& r) {
    return r.header("Proxy-Authorization") == good ? Reply::Html("through")
                                                   : Reply::Status(407, "denied");
  });
  const std::string target =
      "http://127.0.0.1:" + std::to_string(fakes::UnusedLoopbackPort()) + "/page";
  engine_.SetProxy("127.0.0.1", http_.port(), "puser", "wrong");
  const Outcome refused = Get(target);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, "HTTP/1.1 407 Proxy Authentication Required");
  engine_.SetProxy("127.0.0.1", http_.port(), "puser", "ppass");
  EXPECT_EQ(Get(target).reply, "through");
}

// ---- Request log -----------------------------------------------------------------------

class NetEngineLogTest : public NetEngineTest {
 protected:
  QString LogFolder() const { return data_.path() + QStringLiteral("logs"); }
  QStringList LogFiles() const { return QDir(LogFolder()).entryList(QDir::Files, QDir::Name); }
  std::string ReadAll(const QString& name) const {
    QFile f(LogFolder() + QLatin1Char('/') + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
  }
};

TEST_F(NetEngineLogTest, WithoutLoggingNoFolderIsMade) {
  http_.enqueue(Reply::Html("x"));
  ASSERT_TRUE(Get(http_.baseUrl() + "/").ok);
  EXPECT_FALSE(QDir(LogFolder()).exists());
  EXPECT_FALSE(engine_.Logging());
}

TEST_F(NetEngineLogTest, EachRequestAppendsToTheFileOfItsNameAndSecond) {
  TNetEngine logged(data_.path(), true);
  EXPECT_TRUE(logged.Logging());
  EXPECT_EQ(logged.BaseDir(), data_.path());
  // Files for the coming seconds exist already: the request must append to its own.
  QDir().mkpath(LogFolder());
  const QDateTime start = QDateTime::currentDateTime();
  QStringList prepared;
  for (int s = 0; s < 5; ++s) {
    const QString name = QStringLiteral("GoSMS_") +
                         start.addSecs(s).toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")) +
                         QStringLiteral(".txt");
    QFile f(LogFolder() + QLatin1Char('/') + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("EARLIER\r\n");
    prepared << name;
  }
  http_.onPost("/api", [](const RecordedRequest&) { return Reply::Html("reply-body"); });
  ASSERT_TRUE(Run(logged, "GoSMS", http_.baseUrl() + "/api", true, "a=1").ok);

  const QStringList files = LogFiles();
  EXPECT_EQ(files, prepared) << "no file beside those of the request's name and second";
  int written = 0;
  for (const QString& name : files) {
    const std::string text = ReadAll(name);
    ASSERT_EQ(text.rfind("EARLIER\r\n", 0), 0u) << "appended, not replaced";
    if (text.size() == 9) continue;
    ++written;
    EXPECT_NE(text.find("\r\nStat "), std::string::npos);
    EXPECT_NE(text.find("\r\nSent "), std::string::npos);
    EXPECT_NE(text.find("POST /api HTTP/1.1\r\n"), std::string::npos) << "data as sent";
    EXPECT_NE(text.find("\r\nRecv "), std::string::npos);
    EXPECT_NE(text.find("reply-body\r\n"), std::string::npos);
    EXPECT_NE(text.find(": a=1\r\n"), std::string::npos) << "the body as a block of its own";
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  }
  EXPECT_EQ(written, 1);
}

TEST_F(NetEngineLogTest, UnwritableLogFolderLeavesTheRequestUnlogged) {
  QFile blocker(data_.path() + QStringLiteral("logs"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder would be
  blocker.close();
  TNetEngine logged(data_.path(), true);
  http_.enqueue(Reply::Html("still works"));
  const Outcome o = Run(logged, "x", http_.baseUrl() + "/");
  ASSERT_TRUE(o.ok) << o.error;
  EXPECT_EQ(o.reply, "still works");
}

TEST_F(NetEngineLogTest, NoSecretAppearsInAnyForm) {
  TNetEngine logged(data_.path(), true);
  // A password with a blank, a plus, a slash and a Slovak letter; a digest; proxy credentials.
  const std::string password = W("tajné heslo+1/x");
  const std::string digest = "5f4dcc3b5aa765d61d8327deb882cf99";
  logged.SetProxy("127.0.0.1", http_.port(), "proxyuser7", "proxy:pass word");
  http_.enqueue(Reply::Html("welcome <a href=\"/next?auth=" + digest + "&amp;go=1\">"));

  // URL-encoded our way in the query, libcurl's way and as is in the body.
  const std::string url = "http://127.0.0.1:" + std::to_string(fakes::UnusedLoopbackPort()) +
                          "/login?pass=tajn%E9%20heslo%2B1%2Fx&auth=" + digest;
  const std::string body = "p1=tajn%E9%20heslo%2B1%2Fx&p2=tajn%E9+heslo%2B1%2Fx&p3=" + password +
                           "&p4=tajn%C3%A9%20heslo+1/x&p5=" + Cp1250ToUtf8(password) +
                           "&d=" + digest;
  const Outcome o = Run(logged, "secrets", url, true, body, {password, digest});
  ASSERT_TRUE(o.ok) << o.error;
  const RecordedRequest sent = http_.lastRequest();
  const std::string basic = QByteArray("proxyuser7:proxy:pass word").toBase64().toStdString();
  EXPECT_EQ(sent.header("Proxy-Authorization"), "Basic " + basic);

  const QStringList files = LogFiles();
  ASSERT_EQ(files.size(), 1);
  const std::string log = ReadAll(files.front());
  const std::string sentForms[] = {
      password,
      "tajn%E9%20heslo%2B1%2Fx",  // our URL encoder (and libcurl's, for this text)
      "tajn%E9+heslo%2B1%2Fx",    // the same with "+" for the blank
      "tajn%C3%A9%20heslo+1/x",   // the query encoder (UTF-8)
      Cp1250ToUtf8(password),     // as UTF-8
      digest,
      basic,
  };
  const std::string traffic = sent.target + sent.body + sent.header("Proxy-Authorization");
  for (const std::string& s : sentForms) {
    EXPECT_NE(traffic.find(s), std::string::npos) << "really sent: " << s;
    EXPECT_EQ(log.find(s), std::string::npos) << "logged: " << s;
  }
  EXPECT_EQ(log.find("proxyuser7"), std::string::npos);
  EXPECT_NE(log.find("*****"), std::string::npos);
  EXPECT_NE(log.find("Proxy-Authorization: Basic *****"), std::string::npos);
  EXPECT_NE(log.find("welcome <a href=\"/next?auth=*****&amp;go=1\">"), std::string::npos)
      << "a secret in a field of the reply too";
}

// The log masks a secret where it stands, not wherever its text occurs: a common word as
// the password leaves the headers and the other fields readable, and the mask is the same
// whatever the secret is.
TEST_F(NetEngineLogTest, ACommonWordAsThePasswordHidesOnlyItsField) {
  TNetEngine logged(data_.path(), true);
  http_.enqueue(Reply::Html("text of the page"));
  const Outcome o = Run(logged, "common", http_.baseUrl() + "/login?lang=text/plain&pw=text", true,
                        "login=jan&password=text&note=some+text", {"text"});
  ASSERT_TRUE(o.ok) << o.error;
  const QStringList files = LogFiles();
  ASSERT_EQ(files.size(), 1);
  const std::string log = ReadAll(files.front());
  const std::string shown[] = {
      "POST /login?lang=text/plain&pw=***** HTTP/1.1\r\n",
      std::string("Accept: ") + kAccept,
      "Content-Type: application/x-www-form-urlencoded",
      ": login=jan&password=*****&note=some+text\r\n",
      ": text of the page\r\n",
  };
  for (const std::string& readable : shown)
    EXPECT_NE(log.find(readable), std::string::npos) << readable << "\n" << log;
  EXPECT_EQ(log.find("*****/"), std::string::npos) << log;
}

// Where a secret is masked and where its text stays, case by case.
TEST(RequestLogMasking, SecretsAreMaskedByPlace) {
  using T = TRequestLog::TText;
  const std::string basic = NetBase64("jan:1");
  struct Case {
    const char* what;
    std::string secret;
    T kind;
    std::string data;
    std::string shown;
  };
  const Case cases[] = {
      {"one character, in a query field", "1", T::Traffic, "GET /s?count=12&pin=1&n=21 HTTP/1.1",
       "GET /s?count=12&pin=*****&n=21 HTTP/1.1"},
      {"two characters, in a form", "ab", T::Form, "ab=ab&x=abc&y=ab", "ab=*****&x=abc&y=*****"},
      {"a form's first field", "pw", T::Form, "p=pw&q=1", "p=*****&q=1"},
      {"a blank in a raw form value", W("tajné heslo"), T::Form, "p=" + W("tajné heslo") + "&q=1",
       "p=*****&q=1"},
      {"lower-case percent digits", W("á"), T::Traffic, "GET /?p=%e1 HTTP/1.1",
       "GET /?p=***** HTTP/1.1"},
      {"Base64 in a field", "secret", T::Traffic, "GET /?t=" + NetBase64("secret") + " HTTP/1.1",
       "GET /?t=***** HTTP/1.1"},
      {"a redirect's address", "text", T::Traffic, "Location: /next?auth=text#top\r\n",
       "Location: /next?auth=*****#top\r\n"},
      {"part of a field's value", "text", T::Traffic, "GET /?q=plaintext&r=text2 HTTP/1.1",
       "GET /?q=plaintext&r=text2 HTTP/1.1"},
      {"outside any field", "text", T::Traffic, "Accept: text/xml,text/plain\r\n",
       "Accept: text/xml,text/plain\r\n"},
      {"prose of a reply", "heslo", T::Traffic, "Zadajte heslo: heslo\r\n",
       "Zadajte heslo: heslo\r\n"},
      {"a field's name", "pin", T::Traffic, "GET /?pin=4 HTTP/1.1", "GET /?pin=4 HTTP/1.1"},
      {"an authorization header, whatever it holds", "", T::Traffic,
       "Host: x\r\nAuthorization: Basic " + basic + "\r\nAccept: */*\r\n",
       "Host: x\r\nAuthorization: Basic *****\r\nAccept: */*\r\n"},
      {"a proxy's authorization header", "", T::Traffic, "proxy-authorization: Basic " + basic,
       "proxy-authorization: Basic *****"},
      {"libcurl naming the proxy's user", "", T::Traffic,
       "Proxy auth using Basic with user 'o'neil'\n", "Proxy auth using Basic with user '*****'\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TRequestLog::Masked(c.data, TRequestLog::MaskedForms(c.secret), c.kind), c.shown)
        << c.what;
}

// The log masks a secret in the forms the gateways' own encoders give it, whatever they are:
// the forms here come from the encoders themselves, not from literals.
TEST_F(NetEngineLogTest, SecretsAreMaskedInTheFormsTheRequestEncodersGive) {
  TNetEngine logged(data_.path(), true);
  int n = 0;
  for (const std::string& password :
       {W("á b+c/d%e"), std::string("*<>#\"{}|^[]`"), W("ľščťž ĽŠČŤŽ"), std::string("a&b=c")}) {
    const std::string name = "enc" + std::to_string(n++);
    const std::string body = "u=" + URLEncode(password) + "&q=" + QueryParamEncode(password);
    http_.enqueue(Reply::Html("ok"));
    const Outcome o = Run(logged, name, http_.baseUrl() + "/?q=" + QueryParamEncode(password), true,
                          body, {password});
    ASSERT_TRUE(o.ok) << o.error;
    const RecordedRequest sent = http_.lastRequest();
    ASSERT_NE(sent.body.find(URLEncode(password)), std::string::npos);
    int logs = 0;
    for (const QString& file : LogFiles()) {
      if (!file.startsWith(QString::fromStdString(name + "_"))) continue;
      ++logs;
      const std::string log = ReadAll(file);
      EXPECT_EQ(log.find(URLEncode(password)), std::string::npos) << file.toStdString();
      EXPECT_EQ(log.find(QueryParamEncode(password)), std::string::npos) << file.toStdString();
      EXPECT_NE(log.find("u=*****&q=*****"), std::string::npos) << log;
    }
    EXPECT_EQ(logs, 1) << name;
  }
}

}  // namespace
