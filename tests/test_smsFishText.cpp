// The FishText.com gateway: its reply readers and request bodies by tables, and the engine
// through the real HTTP engine against the fake site on 127.0.0.1.

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <optional>

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/EngineThread.h"
#include "core/NetEngine.h"
#include "fakes/FakeFishText.h"
#include "fakes/RawSocketServer.h"
#include "fakes/ScopedConfig.h"
#include "fakes/TestPki.h"
#include "gateways/smsFishText.h"
#include "support/EngineRun.h"
#include "support/TestSupport.h"

using fakes::FakeFishText;
using fakes::RecordedRequest;
using fakes::Reply;
using Page = fakes::FakeFishText::Page;
using Clock = std::chrono::steady_clock;

namespace {

// The site's own account page with that balance text, as the engine reads it (Windows-1250).
std::string AccountPage(const std::string& balance) {
  return Utf8ToCp1250(FakeFishText::AccountPage("447700900000", balance));
}

// ---- Reply readers ---------------------------------------------------------------------

TEST(FishTextReaders, LoginReplies) {
  const std::string block = "<p><strong>Current balance:</strong></p>\n    <p>&euro;";
  const std::string megabytes(5 * 1024 * 1024, 'x');
  const struct Case {
    const char* what;
    std::string reply;
    bool loggedIn;
    long double credit;
  } cases[] = {
      {"the site's account page", AccountPage("12.34"), true, 12.34L},
      {"blanks around the figure", AccountPage("  7.5 \t"), true, 7.5L},
      {"a whole number", AccountPage("3"), true, 3.0L},
      {"both markers: logged in", "Username or password invalid. <a>Logout</a>" + block + "1.5</p>",
       true, 1.5L},
      {"the refusal", Utf8ToCp1250(FakeFishText::LoginPage(true)), false, CREDIT_AUTH_FAILED},
      {"the login page without a refusal", Utf8ToCp1250(FakeFishText::LoginPage(false)), false,
       CREDIT_UNKNOWN},
      {"markers are case-sensitive", "<a>logout</a> username or password invalid.", false,
       CREDIT_UNKNOWN},
      {"CR LF in the balance block",
       "<a>Logout</a><p><strong>Current balance:</strong></p>\r\n    <p>&euro;12.34</p>", true,
       CREDIT_UNKNOWN},
      {"three blanks in the balance block",
       "<a>Logout</a><p><strong>Current balance:</strong></p>\n   <p>&euro;12.34</p>", true,
       CREDIT_UNKNOWN},
      {"a comma figure", AccountPage("12,34"), true, CREDIT_UNKNOWN},
      {"a figure with a currency sign", AccountPage("12.34 EUR"), true, CREDIT_UNKNOWN},
      {"no figure", AccountPage(""), true, CREDIT_UNKNOWN},
      {"text for a figure", AccountPage("n/a"), true, CREDIT_UNKNOWN},
      {"cut off inside the figure", "<a>Logout</a>" + block + "12.3", true, CREDIT_UNKNOWN},
      {"no balance block", "<a href=\"/x\">Logout</a>", true, CREDIT_UNKNOWN},
      {"empty", "", false, CREDIT_UNKNOWN},
      {"megabytes before the page", megabytes + AccountPage("0.02"), true, 0.02L},
      {"a figure of megabytes", "<a>Logout</a>" + block + std::string(5 << 20, '9') + "</p>", true,
       CREDIT_UNKNOWN},
      {"NULs around the markers", std::string("\0<a>Logout</a>\0", 15) + block + "4.25</p>", true,
       4.25L},
  };
  for (const Case& c : cases) {
    const smsFishText::TLoginReply r = smsFishText::ReadLoginReply(c.reply);
    EXPECT_EQ(r.LoggedIn, c.loggedIn) << c.what;
    EXPECT_EQ(r.Credit, c.credit) << c.what;
  }
}

TEST(FishTextReaders, TheBalanceIgnoresACommaLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "sk_SK.UTF-8")) GTEST_SKIP() << "sk_SK.UTF-8 is not installed";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  const long double credit = smsFishText::ReadLoginReply(AccountPage("12.34")).Credit;
  const long double comma = smsFishText::ReadLoginReply(AccountPage("12,34")).Credit;
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(credit, 12.34L);
  EXPECT_EQ(comma, CREDIT_UNKNOWN);
}

TEST(FishTextReaders, MessageFieldNearTheMarker) {
  const std::string marker = "<textarea class=\"messagelargeinput\"";
  // A page whose field name closes with the character at index last of the window.
  const auto nameEndingAt = [](size_t last) {
    const std::string head = "messagelargeinput\"", field = " name=\"msgText\"";
    return "<textarea class=\"" + head + std::string(last + 1 - head.size() - field.size(), ' ') +
           field;
  };
  for (size_t last : {199u, 200u}) {
    const std::string page = nameEndingAt(last);
    ASSERT_EQ(page.size() - 1 - page.find("messagelargeinput"), last);
  }
  const struct Case {
    const char* what;
    std::string page;
    std::string field;
  } cases[] = {
      {"the site's form", Utf8ToCp1250(FakeFishText::FormPage("msg3c6ef372")), "msg3c6ef372"},
      {"right after the marker", marker + " name=\"msgText\">", "msgText"},
      {"the window's last character", nameEndingAt(199), "msgText"},
      {"one character beyond the window", nameEndingAt(200), ""},
      {"far beyond the window", marker + std::string(300, ' ') + "name=\"msgText\"", ""},
      {"a name only before the marker", "<input name=\"RN\">" + marker + ">", ""},
      {"the first name after the marker", marker + " name=\"a\" name=\"b\"", "a"},
      {"the first marker counts",
       marker + std::string(250, ' ') + "<b class=\"messagelargeinput\" name=\"late\">", ""},
      {"blanks inside the quotes", marker + " name=\" msgText \"", "msgText"},
      {"an empty name", marker + " name=\"\" id=\"x\"", ""},
      {"no closing quote", marker + " name=\"msgText", ""},
      {"no marker", "<textarea name=\"msgText\"></textarea>", ""},
      {"the marker is case-sensitive", "<textarea class=\"MessageLargeInput\" name=\"m\">", ""},
      {"the login page", Utf8ToCp1250(FakeFishText::LoginPage(false)), ""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(smsFishText::MessageFieldName(c.page), c.field) << c.what;
}

TEST(FishTextReaders, RecipientNumbers) {
  const std::pair<const char*, const char*> cases[] = {
      {"0905123456", "421905123456"},
      {"+421905123456", "421905123456"},
      {"00421905123456", "421905123456"},
      {"+447700900123", "447700900123"},
      {"00447700900123", "447700900123"},
      {"0", "0"},
      {"", ""},
      {"00", ""},
      {"+", ""},
      {"090512345", "090512345"},             // nine characters: not a Slovak mobile
      {"0906123456", "0906123456"},           // no operator has 0906
      {"00+421905123456", "421905123456"},    // "00" first, then "+"
      {"+00421905123456", "00421905123456"},  // a "00" after the "+" stays
      {"+0905123456", "421905123456"},
  };
  for (const auto& [number, sent] : cases)
    EXPECT_EQ(smsFishText::RecipientNumber(number), sent) << number;
  EXPECT_EQ(smsFishText::RecipientField({"0905123456", "+447700900123"}),
            "421905123456,447700900123");
  EXPECT_EQ(smsFishText::RecipientField({"0"}), "0");
  EXPECT_EQ(smsFishText::RecipientField({}), "");
}

TEST(FishTextReaders, FormBodies) {
  EXPECT_EQ(
      smsFishText::SendBody({"0905123456", "+447700900123"}, "msgText", W("Ahoj á 1+1&")),
      "action=Send&SA=0&DR=1&ST=1&RN=421905123456%2C447700900123&msgText=Ahoj%20%E1%201%2B1%26");
  EXPECT_EQ(smsFishText::SendBody({"0"}, "a b", "x"), "action=Send&SA=0&DR=1&ST=1&RN=0&a%20b=x");
  EXPECT_EQ(smsFishText::LoginBody("447700900123", W("tajné&heslo=")),
            "action=login&mobile=447700900123&password=tajn%E9%26heslo%3D&rememberSession=yes");
}

TEST(FishTextReaders, SendReplies) {
  const std::pair<std::string, std::uint8_t> cases[] = {
      {"<p class=\"success\">Message sent to 2 recipients.</p>", ssSent},
      {"Message sent", ssSent},
      {"message sent", ssFailed},
      {"Message not sent", ssFailed},
      {"Insufficient balance. Please top up your account.", ssFailed},
      {"", ssFailed},
      {std::string(5 << 20, 'M') + "Message sent", ssSent},
  };
  for (const auto& [reply, status] : cases)
    EXPECT_EQ(int(smsFishText::ReadSendReply(reply)), int(status)) << reply.substr(0, 60);
}

// ---- The engine against the fake site ----------------------------------------------------

struct LoginOutcome : RequestOutcome {
  bool loggedIn = false;
  long double credit = 0;
  auto Handled() { return std::tie(success, code, error, loggedIn, credit); }
};

struct SendOutcome : RequestOutcome {
  std::uint8_t status = 255;
  long double credit = 0;
  std::string field;  // the engine's MessageField when the handler ran
  bool handlerRanBeforeSendReturned = false;
  auto Handled() { return std::tie(success, code, error, status, credit); }
};

class FishTextTest : public ::testing::Test {
 protected:
  ~FishTextTest() override { EXPECT_TRUE(WaitForWorkers(10000)); }

  LoginOutcome StatusCheck(const std::string& login, const std::string& password,
                           TNetEngine* net = nullptr) {
    TFishTextEngine engine(net ? net : &net_);
    return StatusCheckOn<LoginOutcome>(engine, login, password);
  }

  // The login and, from its handler as the send button does, the send; none after a
  // refused or failed login.
  std::pair<LoginOutcome, SendOutcome> LoginAndSend(const std::string& login,
                                                    const std::string& password,
                                                    const std::string& text,
                                                    const std::vector<std::string>& numbers,
                                                    TNetEngine* net = nullptr) {
    TFishTextEngine engine(net ? net : &net_);
    bool sendReturned = false;
    return LoginAndSendOn<LoginOutcome, SendOutcome>(
        engine,
        [&](TFishTextEngine& e, SendOutcome&) {
          e.Send(text, numbers);
          sendReturned = true;
        },
        [&](SendOutcome& s, TFishTextEngine& sender) {
          s.field = sender.MessageField;
          s.handlerRanBeforeSendReturned = !sendReturned;
        },
        login, password);
  }

  ScopedDataDir data_;
  FakeFishText site_;
  TNetEngine net_{data_.path(), false};
};

TEST_F(FishTextTest, StatusCheckPostsTheAccountFormAndReadsTheBalance) {
  site_.setAccount("447700900123", W("tajné"));
  site_.setBalanceCents(1234);

  const LoginOutcome r = StatusCheck("447700900123", W("tajné"));
  EXPECT_TRUE(Completed(r));
  EXPECT_TRUE(r.loggedIn);
  EXPECT_EQ(r.credit, 12.34L);

  const std::vector<RecordedRequest> sent = site_.requests();
  ASSERT_EQ(sent.size(), 1u) << "one login request, no logout";
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].target, "/cgi-bin/account");
  EXPECT_EQ(sent[0].body, "action=login&mobile=447700900123&password=tajn%E9&rememberSession=yes");
  EXPECT_EQ(sent[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_FALSE(sent[0].hasHeader("Referer"));
  EXPECT_EQ(site_.sessionCount(), 1u);
  const std::vector<std::string> cookies = net_.CookieJar("FishText").Cookies();
  ASSERT_EQ(cookies.size(), 1u) << "the session lands in the FishText jar";
  EXPECT_NE(cookies[0].find(FakeFishText::kSessionCookie), std::string::npos);

  WaitFor([] { return false; }, 150);
  EXPECT_EQ(r.calls, 1) << "one delivery";
}

TEST_F(FishTextTest, WrongLoginIsRefusedByTheSite) {
  site_.setAccount("447700900123", "heslo");
  for (const auto& [login, password] :
       {std::pair{"447700900123", "zle"}, std::pair{"447700900124", "heslo"}}) {
    const LoginOutcome r = StatusCheck(login, password);
    EXPECT_TRUE(r.success) << "the request itself completed";
    EXPECT_FALSE(r.loggedIn);
    EXPECT_EQ(r.credit, CREDIT_AUTH_FAILED);
  }
  EXPECT_EQ(site_.sessionCount(), 0u);
}

// Replies the readers' table cannot show: what the HTTP engine makes of them on the way.
TEST_F(FishTextTest, LoginRepliesAsTheyArriveOverHttp) {
  const std::string page = FakeFishText::AccountPage("447700900000", "8.5");
  const struct Case {
    const char* what;
    Reply reply;
    bool loggedIn;
    long double credit;
  } cases[] = {
      {"declared as UTF-16", Reply::Html(Encoded(page, "UTF-16LE"), "UTF-16LE"), true, 8.5L},
      {"declared as ISO-8859-2", Reply::Html(Utf8ToCp1250(page), "ISO-8859-2"), true, 8.5L},
      {"declared only in the page's meta tag", Reply::Text(page, ""), true, 8.5L},
      {"an empty page", Reply::Html(""), false, CREDIT_UNKNOWN},
      {"a page without the markers", Reply::Html("<html><body>Welcome</body></html>"), false,
       CREDIT_UNKNOWN},
      {"five megabytes", Reply::Html(std::string(5 << 20, ' ') + page), true, 8.5L},
  };
  for (const Case& c : cases) {
    site_.replace(Page::Login, c.reply);
    const LoginOutcome r = StatusCheck("user", "password");
    EXPECT_TRUE(r.success) << c.what << ": " << r.error;
    EXPECT_EQ(r.loggedIn, c.loggedIn) << c.what;
    EXPECT_EQ(r.credit, c.credit) << c.what;
  }
}

TEST_F(FishTextTest, FailedLoginRequestsReportTheEngineErrorText) {
  const struct Case {
    const char* what;
    std::optional<Reply> reply;  // none: the connection breaks off inside the reply
    std::string error;
  } cases[] = {
      {"HTTP 500", Reply::Status(500), "HTTP/1.1 500 Internal Server Error"},
      {"HTTP 404", Reply::Status(404), "HTTP/1.1 404 Not Found"},
      {"a reply cut off", std::nullopt, "Connection Closed Gracefully."},
  };
  for (const Case& c : cases) {
    if (c.reply)
      site_.replace(Page::Login, *c.reply);
    else
      site_.hangUpOn(Page::Login);
    const LoginOutcome r = StatusCheck("user", "password");
    EXPECT_FALSE(r.success) << c.what;
    EXPECT_EQ(r.error, c.error) << c.what;
    EXPECT_FALSE(r.loggedIn) << c.what;
    EXPECT_EQ(r.credit, CREDIT_UNKNOWN) << c.what;
  }

  fakes::ScopedConfig nowhere("FishTextBaseURL",
                              "http://127.0.0.1:" + std::to_string(fakes::UnusedLoopbackPort()));
  const LoginOutcome refused = StatusCheck("user", "password");
  EXPECT_FALSE(refused.success);
  EXPECT_EQ(refused.code, kErrConnRefused);
  EXPECT_NE(refused.error, "");
}

TEST_F(FishTextTest, TheServiceSpeaksHttps) {
  fakes::ScopedConfig roots("CAFile", fakes::TestPki::instance().caFile);
  FakeFishText site(fakes::FakeHttpServer::Scheme::Https);
  ASSERT_EQ(Cfg("FishTextBaseURL").rfind("https://127.0.0.1:", 0), 0u);
  site.setBalanceCents(250);
  EXPECT_EQ(StatusCheck("447700900000", "password").credit, 2.5L);
  const auto [l, s] = LoginAndSend("447700900000", "password", "x", {"+447700900123"});
  EXPECT_EQ(s.status, ssSent) << s.error;
  EXPECT_EQ(site.sent().size(), 1u);
}

TEST_F(FishTextTest, SendLoadsTheFormThenPostsTheMessageUnderTheFormsFieldName) {
  site_.setAccount("447700900123", "heslo");
  site_.setBalanceCents(100);
  const auto [l, s] =
      LoginAndSend("447700900123", "heslo", W("Ahoj á 1+1"), {"0905123456", "+447700900123"});
  EXPECT_TRUE(l.loggedIn);
  EXPECT_TRUE(s.success) << s.error;
  EXPECT_EQ(s.code, 0);
  EXPECT_EQ(s.status, ssSent);
  EXPECT_EQ(s.credit, CREDIT_UNKNOWN) << "the send reads no balance";
  EXPECT_FALSE(s.handlerRanBeforeSendReturned) << "the handler comes from the result timer";

  EXPECT_EQ(site_.pages(), (std::vector<Page>{Page::Login, Page::Form, Page::Send}));
  const std::vector<RecordedRequest> sent = site_.requests();
  const std::string session = sent[1].cookies.at(FakeFishText::kSessionCookie);
  EXPECT_FALSE(session.empty());
  EXPECT_EQ(sent[1].method, "GET");
  EXPECT_EQ(sent[1].target, "/cgi-bin/ajax/sendMessage.cgi");
  EXPECT_EQ(sent[1].header("Referer"), Cfg("FishTextBaseURL") + "/cgi-bin/account");
  EXPECT_EQ(sent[2].cookies.at(FakeFishText::kSessionCookie), session);
  EXPECT_FALSE(sent[2].hasHeader("Referer"));
  EXPECT_EQ(sent[2].header("Content-Type"), "application/x-www-form-urlencoded");

  // The site names the field afresh on every load; the engine used the name it was given.
  const std::vector<FakeFishText::SentMessage> messages = site_.sent();
  ASSERT_EQ(messages.size(), 1u);
  const FakeFishText::SentMessage& m = messages[0];
  EXPECT_EQ(s.field, m.field);
  EXPECT_EQ(sent[2].body, "action=Send&SA=0&DR=1&ST=1&RN=421905123456%2C447700900123&" + m.field +
                              "=Ahoj%20%E1%201%2B1");
  EXPECT_EQ(m.recipients, (std::vector<std::string>{"421905123456", "447700900123"}));
  EXPECT_EQ(m.text, W("Ahoj á 1+1"));
  EXPECT_EQ(site_.balanceCents(), 96) << "one part to each of two numbers at 2 cents";
}

TEST_F(FishTextTest, AFormWithoutItsFieldEndsTheSendBeforeTheMessageGoesOut) {
  const std::string marker = "<textarea class=\"messagelargeinput\"";
  const struct Case {
    const char* what;
    Reply form;
  } cases[] = {
      {"a page without the marker", Reply::Html("<p>Please log in.</p>")},
      {"the name beyond the window",
       Reply::Html(marker + std::string(200, ' ') + "name=\"msgText\"></textarea>")},
      {"an empty name", Reply::Html(marker + " name=\"\"></textarea>")},
      {"an empty page", Reply::Html("")},
  };
  for (const Case& c : cases) {
    FakeFishText site;
    site.replace(Page::Form, c.form);
    const auto [l, s] = LoginAndSend("447700900000", "password", "x", {"0905123456"});
    EXPECT_TRUE(s.success) << c.what << ": the form request completed";
    EXPECT_EQ(s.status, ssFailed) << c.what;
    EXPECT_EQ(s.field, "") << c.what;
    EXPECT_EQ(site.pages(), (std::vector<Page>{Page::Login, Page::Form})) << c.what;
    EXPECT_TRUE(site.sent().empty()) << c.what;
  }
}

TEST_F(FishTextTest, ASendTheSiteDoesNotConfirmIsNotSent) {
  const struct Case {
    const char* what;
    int64_t balance;
    std::vector<std::string> numbers;
    std::string text;
  } cases[] = {
      {"too little balance", 1, {"0905123456"}, "x"},
      {"three parts cost more than the balance", 5, {"0905123456"}, std::string(307, 'x')},
      {"a number the site rejects", 100, {"0"}, "x"},
  };
  for (const Case& c : cases) {
    FakeFishText site;
    site.setBalanceCents(c.balance);
    const auto [l, s] = LoginAndSend("447700900000", "password", c.text, c.numbers);
    EXPECT_TRUE(s.success) << c.what;
    EXPECT_EQ(s.status, ssFailed) << c.what;
    EXPECT_NE(s.field, "") << c.what << ": the message went out";
    EXPECT_EQ(site.pages().back(), Page::Send) << c.what;
    EXPECT_TRUE(site.sent().empty()) << c.what;
    EXPECT_EQ(site.balanceCents(), c.balance) << c.what;
  }
}

TEST_F(FishTextTest, FailedSendRequestsReachTheSendHandler) {
  const struct Case {
    const char* what;
    Page page;
    std::optional<Reply> reply;  // none: the reply breaks off
    std::string error;
    size_t requests;
  } cases[] = {
      {"the form: HTTP 503", Page::Form, Reply::Status(503), "HTTP/1.1 503 Service Unavailable", 2},
      {"the form: cut off", Page::Form, std::nullopt, "Connection Closed Gracefully.", 2},
      {"the send: HTTP 500", Page::Send, Reply::Status(500), "HTTP/1.1 500 Internal Server Error",
       3},
      {"the send: cut off", Page::Send, std::nullopt, "Connection Closed Gracefully.", 3},
  };
  for (const Case& c : cases) {
    FakeFishText site;
    if (c.reply)
      site.replace(c.page, *c.reply);
    else
      site.hangUpOn(c.page);
    const auto [l, s] = LoginAndSend("447700900000", "password", "x", {"0905123456"});
    EXPECT_TRUE(l.success) << c.what;
    EXPECT_FALSE(s.success) << c.what;
    EXPECT_EQ(s.error, c.error) << c.what;
    EXPECT_EQ(s.status, ssFailed) << c.what;
    EXPECT_EQ(site.requests().size(), c.requests) << c.what;
    EXPECT_TRUE(site.sent().empty()) << c.what;
  }
}

TEST_F(FishTextTest, LogoutSendsNothingAndCancelKeepsTheHandlers) {
  TFishTextEngine engine(&net_);
  LoginOutcome r;
  engine.OnLoginResult = Recorder(engine, r);
  engine.Login("447700900000", "password");
  engine.Cancel();
  ASSERT_TRUE(WaitFor([&] { return r.calls > 0; }, 10000));
  EXPECT_TRUE(r.loggedIn) << "a cancelled login is still delivered";
  EXPECT_TRUE(engine.LoggedIn);

  engine.Logout();
  EXPECT_EQ(engine.State, esLogout);
  ASSERT_TRUE(WaitFor([&] { return !engine.LoggedIn; }, 5000)) << "the logout ends the login";
  ASSERT_TRUE(WaitForWorkers(5000));
  WaitFor([] { return false; }, 150);
  EXPECT_EQ(site_.requests().size(), 1u) << "no logout request";
  EXPECT_EQ(site_.sessionCount(), 1u);
  EXPECT_EQ(r.calls, 1) << "no handler after a logout";
}

TEST_F(FishTextTest, RequestLogHoldsNoPassword) {
  const std::string password = W("tajné heslo+1");
  site_.setAccount("447700900000", password);
  TNetEngine logged(data_.path(), true);
  EXPECT_EQ(LoginAndSend("447700900000", password, "text", {"0905123456"}, &logged).second.status,
            ssSent);

  const std::string log = ReadRequestLogs(data_.path(), QStringLiteral("FishText_"));
  EXPECT_NE(log.find("action=login&mobile=447700900000"), std::string::npos);
  EXPECT_NE(log.find("RN=421905123456"), std::string::npos);
  for (const std::string& secret : {password, std::string("tajn%E9%20heslo%2B1")})
    EXPECT_EQ(log.find(secret), std::string::npos) << "logged: " << secret;
}

}  // namespace
