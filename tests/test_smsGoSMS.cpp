// The GoSMS.sk gateway, driven through the real HTTP engine against the fake API on 127.0.0.1.

#include <gtest/gtest.h>

#include <QLocale>
#include <chrono>
#include <clocale>
#include <optional>
#include <utility>

#include "core/CodePage.h"
#include "core/EngineThread.h"
#include "core/Funkcie.h"
#include "core/NetEngine.h"
#include "fakes/FakeGoSMS.h"
#include "fakes/RawSocketServer.h"
#include "fakes/ScopedConfig.h"
#include "gateways/smsGoSMS.h"
#include "support/EngineRun.h"
#include "support/TestSupport.h"

using fakes::FakeGoSMS;
using fakes::RecordedRequest;
using fakes::Reply;
using Call = fakes::FakeGoSMS::Call;
using Clock = std::chrono::steady_clock;

namespace {

// The bytes of a literal that holds NULs.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// What a login handler received.
struct LoginOutcome : RequestOutcome {
  bool loggedIn = false;
  long double credit = 0;
  auto Handled() { return std::tie(success, code, error, loggedIn, credit); }
};

// What a send handler received, and what held when Send returned.
struct SendOutcome : RequestOutcome {
  std::uint8_t status = 255;
  long double credit = 0;
  long double price = 0;
  bool sendReturned = false;
  bool handlerRanBeforeSendReturned = false;
  bool timerActiveWhenSendReturned = false;
  Clock::time_point returnedAt;
  Clock::time_point handledAt;
  auto Handled() { return std::tie(success, code, error, status, credit, price); }
};

class GoSMSTest : public ::testing::Test {
 protected:
  ~GoSMSTest() override { EXPECT_TRUE(WaitForWorkers(10000)); }

  // A status check to its handler.
  LoginOutcome StatusCheck(const std::string& login, const std::string& password,
                           TNetEngine* net = nullptr) {
    TGoSMSEngine engine(net ? net : &net_);
    return StatusCheckOn<LoginOutcome>(engine, login, password, false);
  }

  // A login that prepares a send and, from its handler as the send button does, the send.
  // No send follows a failed login.
  std::pair<LoginOutcome, SendOutcome> LoginAndSend(const std::string& login,
                                                    const std::string& password,
                                                    const std::string& text,
                                                    const std::vector<std::string>& numbers,
                                                    TNetEngine* net = nullptr) {
    TGoSMSEngine engine(net ? net : &net_);
    return LoginAndSendOn<LoginOutcome, SendOutcome>(
        engine,
        [&](TGoSMSEngine& e, SendOutcome& s) {
          e.Send(text, numbers);
          s.sendReturned = true;
          s.returnedAt = Clock::now();
          s.timerActiveWhenSendReturned = e.ResultTimer() && e.ResultTimer()->isActive();
        },
        [](SendOutcome& s, TGoSMSEngine&) {
          s.handlerRanBeforeSendReturned = !s.sendReturned;
          s.handledAt = Clock::now();
        },
        login, password, true);
  }

  ScopedDataDir data_;
  FakeGoSMS api_;
  TNetEngine net_{data_.path(), false};
};

// ---- Status check ----------------------------------------------------------------------

TEST_F(GoSMSTest, StatusCheckAsksForATokenThenTheCreditAndReadsIt) {
  api_.setAccount("jan", "heslo");
  api_.setToken("a1b2c3");
  api_.setCreditReply("STATUS\nCREDIT=12.5\nEND\n");

  const LoginOutcome r = StatusCheck("jan", "heslo");
  EXPECT_TRUE(Completed(r));
  EXPECT_TRUE(r.loggedIn);
  EXPECT_EQ(r.credit, 12.5L);

  const std::vector<RecordedRequest> sent = api_.requests();
  ASSERT_EQ(sent.size(), 2u) << "a token request and a credit request, no logout";
  EXPECT_EQ(api_.calls(), (std::vector<Call>{Call::Token, Call::Credit}));
  const RecordedRequest& token = sent[0];
  EXPECT_EQ(token.method, "POST");
  EXPECT_EQ(token.target, "/sms/sendsms/?login=jan");
  EXPECT_EQ(token.body, "");
  EXPECT_EQ(token.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(token.header("Referer"), api_.apiUrl());

  const RecordedRequest& credit = sent[1];
  EXPECT_EQ(credit.method, "GET");
  EXPECT_EQ(credit.target, "/sms/sendsms/?login=jan&auth=" + FakeGoSMS::Digest("a1b2c3", "heslo") +
                               "&command=credit");
  EXPECT_EQ(credit.header("Cookie"), "") << "the fake sets no cookie";
  WaitFor([] { return false; }, 150);
  EXPECT_EQ(r.calls, 1);
}

TEST(GoSMSReplies, CreditRepliesAreReadByTheirMarkersInOrder) {
  const std::string megabytes(5 * 1024 * 1024, 'x');
  const struct Case {
    const char* what;
    std::string reply;
    bool loggedIn;
    long double credit;
  } cases[] = {
      {"plain", "CREDIT=12.5\n", true, 12.5L},
      {"blanks and CR around the figure", "CREDIT=  7 \r\n", true, 7.0L},
      {"wrong login amid other text", "<p>Error: ERR_AUTH (login)</p>CREDIT=5\n", false, -2.0L},
      {"auth error beats other errors", "ERR_SYSTEM ERR_AUTH", false, -2.0L},
      {"another error", "ERR_SYSTEM\nCREDIT=5\n", false, -3.0L},
      {"markers are case-sensitive", "err_auth\nCREDIT=4\n", true, 4.0L},
      {"comma decimal is no number", "CREDIT=12,5\n", true, -1.0L},
      {"figure without a line feed", "CREDIT=12.5", true, -1.0L},
      {"no figure at all", "CREDIT=\n", true, -1.0L},
      {"empty reply", "", true, -1.0L},
      {"binary with NULs",
       Bytes("\0\xff\xfe\x01"
             "CREDIT=1.5\n\0\0"),
       true, 1.5L},
      {"binary error after a NUL",
       Bytes("\0\x80"
             "ERR_AUTH"),
       false, -2.0L},
      {"megabytes before the figure", megabytes + "\nCREDIT=3.25\n", true, 3.25L},
      {"a figure of megabytes", "CREDIT=" + std::string(5 * 1024 * 1024, '7') + "\n", true, -1.0L},
      {"megabytes without a line feed", "CREDIT=" + megabytes, true, -1.0L},
  };
  for (const Case& c : cases) {
    const smsGoSMS::TCreditReply r = smsGoSMS::ReadCreditReply(c.reply);
    EXPECT_EQ(r.LoggedIn, c.loggedIn) << c.what;
    EXPECT_EQ(r.Credit, c.credit) << c.what;
  }
}

// The engine reads the credit reply with the reader above.
TEST_F(GoSMSTest, StatusCheckReadsTheCreditReplyWithItsReader) {
  for (const std::string reply : {"ERR_SYSTEM\nCREDIT=5\n", "CREDIT=  7 \r\n"}) {
    api_.setCreditReply(reply);
    const LoginOutcome r = StatusCheck("user", "password");
    const smsGoSMS::TCreditReply expected = smsGoSMS::ReadCreditReply(reply);
    EXPECT_TRUE(r.success) << r.error;
    EXPECT_EQ(r.loggedIn, expected.LoggedIn) << reply;
    EXPECT_EQ(r.credit, expected.Credit) << reply;
  }
}

TEST_F(GoSMSTest, FiguresUseTheDecimalPointUnderACommaLocale) {
  ScopedCommaLocale comma;
  if (!comma.name()) GTEST_SKIP() << "neither sk_SK.UTF-8 nor de_DE.UTF-8 is installed";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",") << *comma.name();
  ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));

  api_.setCreditReply("CREDIT=12.5\n");
  EXPECT_EQ(StatusCheck("user", "password").credit, 12.5L);

  api_.setSendReply("OK\nCREDIT_AFTER=12.442\nPRICE=0.058\n");
  const SendOutcome s = LoginAndSend("user", "password", "text", {"+421901111111"}).second;
  EXPECT_EQ(s.credit, 12.442L);
  EXPECT_EQ(s.price, 0.058L);
  EXPECT_STREQ(std::localeconv()->decimal_point, ",") << "the engine leaves the locale alone";
}

TEST_F(GoSMSTest, DigestIsCheckedByTheServiceSoAWrongPasswordIsRefused) {
  // A Slovak password: the digest is made of its Windows-1250 bytes.
  api_.setAccount("jan", W("tajné"));
  api_.setToken("t0k3n");
  api_.setCreditReply("CREDIT=2\n");

  EXPECT_EQ(StatusCheck("jan", W("tajné")).credit, 2.0L);
  const std::string auth = api_.requests().back().queryParam("auth");
  EXPECT_EQ(auth.size(), 32u);
  EXPECT_EQ(auth.find_first_not_of("0123456789abcdef"), std::string::npos) << auth;
  // The engine's own digest routine against a published MD5 value.
  EXPECT_EQ(smsGoSMS::AuthDigest("abc"), "900150983cd24fb0d6963f7d28e17f72");

  const LoginOutcome wrong = StatusCheck("jan", W("tajne"));
  EXPECT_TRUE(wrong.success) << "the request itself completed";
  EXPECT_FALSE(wrong.loggedIn);
  EXPECT_EQ(wrong.credit, CREDIT_AUTH_FAILED);

  const LoginOutcome unknown = StatusCheck("jana", W("tajné"));
  EXPECT_EQ(unknown.credit, CREDIT_AUTH_FAILED);
}

TEST_F(GoSMSTest, FailedRequestsReportTheEngineErrorText) {
  const struct Case {
    const char* what;
    Call call;
    std::optional<Reply> reply;  // none: the connection is closed
    std::string error;
    size_t requests;
  } cases[] = {
      {"token: HTTP 500", Call::Token, Reply::Status(500), "HTTP/1.1 500 Internal Server Error", 1},
      {"token: connection closed", Call::Token, std::nullopt, "Connection Closed Gracefully.", 1},
      {"credit: HTTP 503", Call::Credit, Reply::Status(503), "HTTP/1.1 503 Service Unavailable", 2},
      {"credit: connection closed", Call::Credit, std::nullopt, "Connection Closed Gracefully.", 2},
  };
  for (const Case& c : cases) {
    FakeGoSMS api;
    if (c.reply)
      api.failCall(c.call, *c.reply);
    else
      api.hangUpOn(c.call);
    const LoginOutcome r = StatusCheck("user", "password");
    EXPECT_FALSE(r.success) << c.what;
    EXPECT_EQ(r.error, c.error) << c.what;
    EXPECT_EQ(r.code, 0) << c.what;
    EXPECT_FALSE(r.loggedIn) << c.what;
    EXPECT_EQ(r.credit, CREDIT_UNKNOWN) << c.what;
    EXPECT_EQ(api.requests().size(), c.requests) << c.what << ": no request after a failure";
  }
}

TEST_F(GoSMSTest, UnreachableServiceFailsWithARefusal) {
  fakes::ScopedConfig nowhere("GoSMSBaseURL",
                              "http://127.0.0.1:" + std::to_string(fakes::UnusedLoopbackPort()));
  const LoginOutcome r = StatusCheck("user", "password");
  EXPECT_FALSE(r.success);
  EXPECT_EQ(r.code, 10061);
  EXPECT_NE(r.error, "");
  EXPECT_EQ(r.credit, CREDIT_UNKNOWN);
}

TEST_F(GoSMSTest, TokenWithALineBreakAndANonAsciiLoginStillWork) {
  const std::string login = W("jánoš");
  api_.setAccount(login, "heslo");
  api_.setToken("line one\r\nline two\n");
  api_.setCreditReply("CREDIT=9.5\n");

  const LoginOutcome r = StatusCheck(login, "heslo");
  EXPECT_TRUE(r.success) << r.error;
  EXPECT_EQ(r.credit, 9.5L) << "the whole token, line breaks included, goes into the digest";
  const std::vector<RecordedRequest> sent = api_.requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].target, "/sms/sendsms/?login=j%C3%A1no%C5%A1") << "UTF-8 %XX";
  EXPECT_EQ(sent[1].query.rfind("login=j%C3%A1no%C5%A1&auth=", 0), 0u) << sent[1].query;

  api_.setSendReply("OK\nCREDIT_AFTER=9.442\nPRICE=0.058\n");
  const SendOutcome s = LoginAndSend(login, "heslo", "text", {"0901111111"}).second;
  EXPECT_EQ(s.status, ssSent);
  EXPECT_EQ(api_.requests().back().query.rfind("login=j%E1no%9A&auth=", 0), 0u)
      << "the send call encodes the Windows-1250 bytes";
}

// ---- Send ------------------------------------------------------------------------------

TEST_F(GoSMSTest, SendTakesATokenThenSendsAndReportsFromTheTimer) {
  api_.setAccount("jan", "heslo");
  api_.setToken("tok");
  api_.setSendReply("OK\nCREDIT_AFTER=10.25\nPRICE=0.058\n");

  const auto [l, s] =
      LoginAndSend("jan", "heslo", "Ahoj svet! 1+1", {"+421901111111", "+421902222222"});
  EXPECT_TRUE(l.success) << l.error;
  EXPECT_TRUE(l.loggedIn) << "a login before a send is taken on trust";
  EXPECT_EQ(l.credit, CREDIT_UNKNOWN);

  EXPECT_TRUE(s.success) << s.error;
  EXPECT_EQ(s.code, 0);
  EXPECT_EQ(s.status, ssSent);
  EXPECT_EQ(s.credit, 10.25L);
  EXPECT_EQ(s.price, 0.058L);
  EXPECT_FALSE(s.handlerRanBeforeSendReturned);
  EXPECT_FALSE(s.timerActiveWhenSendReturned) << "Send returns before the request is made";
  EXPECT_GE(s.handledAt - s.returnedAt, std::chrono::milliseconds(600))
      << "the start delay, the request and the result timer";

  const std::vector<RecordedRequest> sent = api_.requests();
  ASSERT_EQ(sent.size(), 2u) << "a token request and a send request, no logout";
  EXPECT_EQ(api_.calls(), (std::vector<Call>{Call::Token, Call::Send}));
  EXPECT_EQ(sent[1].method, "GET");
  EXPECT_EQ(sent[1].target, "/sms/sendsms/?login=jan&auth=" + FakeGoSMS::Digest("tok", "heslo") +
                                "&command=send&number=00421901111111%2C%2B421902222222"
                                "&message=Ahoj%20svet!%201%2B1");
  WaitFor([] { return false; }, 150);
  EXPECT_EQ(s.calls, 1);
}

TEST_F(GoSMSTest, OnlyTheFirstPlusOfTheJoinedNumbersBecomes00) {
  const struct Case {
    std::vector<std::string> numbers;
    std::string parameter;
  } cases[] = {
      {{"0901111111"}, "0901111111"},
      {{"0901111111", "+421902222222"}, "0901111111%2C00421902222222"},
      {{"+420601111111", "+421902222222", "+353871234567"},
       "00420601111111%2C%2B421902222222%2C%2B353871234567"},
      {{}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(URLEncode(smsGoSMS::NumberList(c.numbers)), c.parameter) << c.parameter;
  // As the send request carries it.
  LoginAndSend("user", "password", "x", cases[2].numbers);
  const std::string query = api_.requests().back().query;
  const size_t from = query.find("&number=");
  ASSERT_NE(from, std::string::npos) << query;
  EXPECT_EQ(query.substr(from + 8, query.find("&message=") - from - 8), cases[2].parameter);
}

TEST(GoSMSReplies, SendRepliesAreReadByTheirMarkersInOrder) {
  const struct Case {
    const char* what;
    std::string reply;
    std::uint8_t status;
    long double credit;
    long double price;
  } cases[] = {
      {"sent", "OK\nCREDIT_AFTER=10.25\nPRICE=0.058\n", ssSent, 10.25L, 0.058L},
      {"an error beside OK is an error", "OK\nERR\nCREDIT_AFTER=1\nPRICE=1\n", ssFailed, -3.0L,
       -1.0L},
      {"wrong number", "ERR_WRONG_NUMBER OK", ssBadNumber, -1.0L, -1.0L},
      {"wrong number before no credit", "ERR_CREDIT ERR_WRONG_NUMBER", ssBadNumber, -1.0L, -1.0L},
      {"no credit", "ERR_CREDIT", ssNoCredit, -1.0L, -1.0L},
      {"wrong login", "ERR_AUTH", ssFailed, -2.0L, -1.0L},
      {"another error", "ERR_QUEUE", ssFailed, -3.0L, -1.0L},
      {"OK without CREDIT_AFTER=", "OK\nPRICE=0.058\n", ssSent, -1.0L, 0.058L},
      {"OK without figures", "OK", ssSent, -1.0L, -1.0L},
      {"neither marker", "queued", ssFailed, -1.0L, -1.0L},
      {"empty reply", "", ssFailed, -1.0L, -1.0L},
      {"binary", Bytes("\0OK\0\nCREDIT_AFTER=2\n"), ssSent, 2.0L, -1.0L},
      {"megabytes", std::string(4 * 1024 * 1024, 'K') + "OK\nPRICE=0.1\n", ssSent, -1.0L, 0.1L},
  };
  for (const Case& c : cases) {
    const smsGoSMS::TSendReply s = smsGoSMS::ReadSendReply(c.reply);
    EXPECT_EQ(int(s.SendStatus), int(c.status)) << c.what;
    EXPECT_EQ(s.Credit, c.credit) << c.what;
    EXPECT_EQ(s.Price, c.price) << c.what;
  }
}

// The engine reads the send reply with the reader above.
TEST_F(GoSMSTest, SendReadsTheReplyWithItsReader) {
  for (const std::string reply : {"OK\nCREDIT_AFTER=10.25\nPRICE=0.058\n", "ERR_CREDIT"}) {
    api_.setSendReply(reply);
    const SendOutcome s = LoginAndSend("user", "password", "x", {"+421901111111"}).second;
    const smsGoSMS::TSendReply expected = smsGoSMS::ReadSendReply(reply);
    EXPECT_TRUE(s.success) << s.error;
    EXPECT_EQ(int(s.status), int(expected.SendStatus)) << reply;
    EXPECT_EQ(s.credit, expected.Credit) << reply;
    EXPECT_EQ(s.price, expected.Price) << reply;
  }
}

TEST_F(GoSMSTest, SendWithAWrongPasswordIsRefusedOnlyByTheSendCall) {
  api_.setAccount("jan", "heslo");
  const auto [l, s] = LoginAndSend("jan", "zle", "x", {"+421901111111"});
  EXPECT_TRUE(l.success);
  EXPECT_TRUE(l.loggedIn);
  EXPECT_TRUE(s.success);
  EXPECT_EQ(s.status, ssFailed);
  EXPECT_EQ(s.credit, CREDIT_AUTH_FAILED);
}

TEST_F(GoSMSTest, FailuresAroundASendReachTheRightHandler) {
  {
    FakeGoSMS api;
    api.failCall(Call::Token, Reply::Status(500));
    const auto [l, s] = LoginAndSend("user", "password", "x", {"+421901111111"});
    EXPECT_FALSE(l.success);
    EXPECT_EQ(l.error, "HTTP/1.1 500 Internal Server Error");
    EXPECT_FALSE(l.loggedIn);
    EXPECT_EQ(l.credit, CREDIT_UNKNOWN);
    EXPECT_EQ(s.calls, 0);
    EXPECT_EQ(api.requests().size(), 1u);
  }
  {
    FakeGoSMS api;
    api.hangUpOn(Call::Send);
    const auto [l, s] = LoginAndSend("user", "password", "x", {"+421901111111"});
    EXPECT_TRUE(l.success);
    EXPECT_FALSE(s.success);
    EXPECT_EQ(s.error, "Connection Closed Gracefully.");
    EXPECT_EQ(s.status, ssFailed);
    EXPECT_EQ(s.credit, CREDIT_UNKNOWN);
    EXPECT_EQ(s.price, CREDIT_UNKNOWN);
    EXPECT_EQ(api.requests().size(), 2u);
  }
}

TEST_F(GoSMSTest, CancelKeepsTheHandlersAndLogoutSendsNothing) {
  api_.setCreditReply("CREDIT=4\n");
  TGoSMSEngine engine(&net_);
  LoginOutcome r;
  engine.OnLoginResult = [&](TGoSMSEngine*, bool success, int, std::string, bool,
                             long double credit) {
    ++r.calls;
    r.success = success;
    r.credit = credit;
  };
  engine.Login("user", "password", false);
  engine.Cancel();
  ASSERT_TRUE(WaitFor([&] { return r.calls > 0; }, 10000));
  EXPECT_TRUE(r.success);
  EXPECT_EQ(r.credit, 4.0L);

  engine.Logout();
  ASSERT_TRUE(WaitForWorkers(5000));
  WaitFor([] { return false; }, 700);  // longer than any other engine's logout delay
  EXPECT_EQ(api_.requests().size(), 2u);
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(engine.State, esLogin);
}

// ---- Request log -----------------------------------------------------------------------

TEST_F(GoSMSTest, RequestLogHoldsNeitherThePasswordNorTheDigest) {
  const std::string password = W("tajné heslo+1");
  api_.setAccount("jan", password);
  api_.setToken("tok");
  api_.setCreditReply("CREDIT=1\n");
  TNetEngine logged(data_.path(), true);

  EXPECT_EQ(StatusCheck("jan", password, &logged).credit, 1.0L);
  EXPECT_EQ(LoginAndSend("jan", password, "text", {"+421901111111"}, &logged).second.status,
            ssSent);

  const std::string digest = FakeGoSMS::Digest("tok", password);
  const std::string log = ReadRequestLogs(data_.path(), QStringLiteral("GoSMS_"));
  EXPECT_NE(log.find("command=credit"), std::string::npos) << "the requests were logged";
  EXPECT_NE(log.find("command=send"), std::string::npos);
  EXPECT_NE(log.find("auth=*****"), std::string::npos);
  for (const std::string& secret :
       {password, std::string("tajn%E9%20heslo%2B1"), Cp1250ToUtf8(password), digest}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << "logged: " << secret;
  }
}

}  // namespace
