// The SMS-Brana.sk gateway: its reply readers by tables, and the engine driven through the
// real HTTP engine against the fake API's two hosts on 127.0.0.1.

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <utility>

#include "core/CodePage.h"
#include "core/EngineThread.h"
#include "core/NetEngine.h"
#include "fakes/FakeSMSBrana.h"
#include "fakes/RawSocketServer.h"
#include "fakes/ScopedConfig.h"
#include "gateways/smsSMSBrana.h"
#include "support/EngineRun.h"
#include "support/TestSupport.h"

using fakes::FakeSMSBrana;
using fakes::RecordedRequest;
using fakes::Reply;
using Call = fakes::FakeSMSBrana::Call;
using namespace std::chrono_literals;

namespace {

// The bytes of a literal that holds NULs.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

const std::string kMegabytes(5 * 1024 * 1024, 'x');

// ---- Reply readers ---------------------------------------------------------------------

TEST(SMSBranaReply, FieldsAreCutAtEveryColon) {
  const struct Case {
    std::string text;
    std::vector<std::string> fields;
  } cases[] = {
      {"", {""}},
      {"ERROR", {"ERROR"}},
      {"OK:1:2:3:4", {"OK", "1", "2", "3", "4"}},
      {"a::b", {"a", "", "b"}},
      {"a:", {"a", ""}},
      {":", {"", ""}},
      {"::a::", {"", "", "a", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(smsSMSBrana::ReplyFields(c.text), c.fields) << c.text;
}

TEST(SMSBranaReply, TextIsConvertedFromUtf8WhenItIsUtf8) {
  const struct Case {
    const char* what;
    std::string reply;
    std::string text;
  } cases[] = {
      {"UTF-8", "ERROR:Zl\xC3\xA9 heslo", W("ERROR:Zlé heslo")},
      {"already in the program's code page", W("ERROR:Zlé heslo"), W("ERROR:Zlé heslo")},
      {"a character the code page lacks", "ERROR:\xD0\xB6", "ERROR:?"},
      {"a byte-order mark", "\xEF\xBB\xBFOK:a:b:c:d", "OK:a:b:c:d"},
      {"ASCII", "OK:1:2:3:4", "OK:1:2:3:4"},
  };
  for (const Case& c : cases) EXPECT_EQ(smsSMSBrana::ReplyText(c.reply), c.text) << c.what;
}

TEST(SMSBranaReply, CreditRepliesByTheirFields) {
  const struct Case {
    const char* what;
    std::string reply;
    bool loggedIn;
    long double credit;
    std::string error;
  } cases[] = {
      {"OK", "OK:x:y:z:12.5", true, 12.5L, ""},
      {"whole figure", "OK:jan:EUR:0:7", true, 7.0L, ""},
      {"line break after the figure", "OK:x:y:z:12.5\r\n", true, 12.5L, ""},
      {"four fields are not OK", "OK:1:2:3", false, CREDIT_AUTH_FAILED, "1"},
      {"six fields are not OK", "OK:1:2:3:4:5", false, CREDIT_AUTH_FAILED, "1"},
      {"OK is case-sensitive", "ok:1:2:3:4", false, CREDIT_AUTH_FAILED, "1"},
      {"OKAY counts as OK", "OKAY:a:b:c:d", true, CREDIT_UNKNOWN, ""},
      {"comma decimal is no number", "OK:x:y:z:12,5", true, CREDIT_UNKNOWN, ""},
      {"empty figure", "OK:x:y:z:", true, CREDIT_UNKNOWN, ""},
      {"refusal with a reason", "ERROR:Nespr\xC3\xA1vne heslo", false, CREDIT_AUTH_FAILED,
       W("Nesprávne heslo")},
      {"refusal with an empty reason", "ERROR:", false, CREDIT_AUTH_FAILED, ""},
      {"one field", "ERROR", false, CREDIT_SERVICE_ERROR, ""},
      {"empty reply", "", false, CREDIT_SERVICE_ERROR, ""},
      {"binary without a colon", Bytes("\0\xff\x01OK"), false, CREDIT_SERVICE_ERROR, ""},
      {"binary OK", Bytes("OK\0:\0:\0:\0:3"), true, 3.0L, ""},
      {"megabytes without a colon", kMegabytes, false, CREDIT_SERVICE_ERROR, ""},
      {"a figure of megabytes", "OK:a:b:c:" + std::string(5 * 1024 * 1024, '7'), true,
       CREDIT_UNKNOWN, ""},
      {"a reason of megabytes", "<p>Error:" + kMegabytes + "</p>", false, CREDIT_AUTH_FAILED,
       std::string(smsSMSBrana::kMaxReasonLength, 'x')},
  };
  for (const Case& c : cases) {
    const smsSMSBrana::TCreditReply r = smsSMSBrana::ReadCreditReply(c.reply);
    EXPECT_EQ(r.LoggedIn, c.loggedIn) << c.what;
    EXPECT_EQ(r.Credit, c.credit) << c.what;
    EXPECT_EQ(r.ErrorText, c.error) << c.what;
  }
}

TEST(SMSBranaReply, SendRepliesByTheirFields) {
  const struct Case {
    const char* what;
    std::string reply;
    std::uint8_t status;
    long double price;
    long double credit;
    std::string error;
  } cases[] = {
      {"sent", "OK:17:1:0.0358:9.9642", ssSent, 0.0358L, 9.9642L, ""},
      {"figures that are no numbers", "OKAY:a:b:c:d", ssSent, CREDIT_UNKNOWN, CREDIT_UNKNOWN, ""},
      {"only the price is a number", "OK:1:1:0.5:none", ssSent, 0.5L, CREDIT_UNKNOWN, ""},
      {"four fields", "OK:1:1:0.5", ssFailed, 0, 0, "1"},
      {"refused", "ERROR:Nedostatok kreditu", ssFailed, 0, 0, "Nedostatok kreditu"},
      {"refused in UTF-8", "ERROR:Neplatn\xC3\xA9 \xC4\x8D\xC3\xADslo", ssFailed, 0, 0,
       W("Neplatné číslo")},
      {"one field", "ERROR", ssFailed, 0, 0, ""},
      {"empty reply", "", ssFailed, 0, 0, ""},
      {"megabytes without a colon", kMegabytes, ssFailed, 0, 0, ""},
      {"a reason of megabytes", "ERROR:" + kMegabytes, ssFailed, 0, 0,
       std::string(smsSMSBrana::kMaxReasonLength, 'x')},
  };
  for (const Case& c : cases) {
    const smsSMSBrana::TSendReply r = smsSMSBrana::ReadSendReply(c.reply);
    EXPECT_EQ(int(r.Status), int(c.status)) << c.what;
    EXPECT_EQ(r.Price, c.price) << c.what;
    EXPECT_EQ(r.Credit, c.credit) << c.what;
    EXPECT_EQ(r.ErrorText, c.error) << c.what;
  }
}

TEST(SMSBranaReply, CreditCallValuesKeepEveryCharacterInTheValue) {
  const struct Case {
    std::string text;
    std::string encoded;
  } cases[] = {
      {W("á"), "%C3%A1"}, {"a&b+c=d", "a%26b%2Bc%3Dd"}, {"two words", "two%20words"},
      {"#%", "%23%25"},   {"/?@,!", "/?@,!"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(smsSMSBrana::CreditParamEncode(c.text), c.encoded) << Cp1250ToUtf8(c.text);
}

// ---- Through the HTTP engine -------------------------------------------------------------

struct LoginOutcome : RequestOutcome {
  bool loggedIn = false;
  long double credit = 0;
  auto Handled() { return std::tie(success, code, error, loggedIn, credit); }
};

struct SendOutcome {
  int calls = 0;
  TBaseResultList results;
  std::chrono::steady_clock::time_point at;
  auto Handled() { return std::tie(results); }
};

// The window's start delays and result timer belong to the frame; the service's own pause
// after every send request stays.
class SMSBranaTest : public ::testing::Test {
 protected:
  SMSBranaTest() { SetPacing(false); }
  ~SMSBranaTest() override {
    EXPECT_TRUE(WaitForWorkers(10000));
    SetPacing(true);
  }

  LoginOutcome StatusCheck(const std::string& login, const std::string& password,
                           TNetEngine* net = nullptr) {
    TSMSBranaEngine engine(net ? net : &net_);
    return StatusCheckOn<LoginOutcome>(engine, login, password);
  }

  // A send as the send button starts it: credentials, then Send, no login.
  SendOutcome Send(const std::string& login, const std::string& password, const std::string& text,
                   const std::vector<std::string>& numbers, TNetEngine* net = nullptr) {
    TSMSBranaEngine engine(net ? net : &net_);
    SendOutcome s;
    engine.OnLoginResult = [&](TSMSBranaEngine*, bool, int, std::string, bool, long double) {
      ADD_FAILURE() << "a send reports no login";
    };
    engine.OnSendResult = Recorder(engine, s, [](SendOutcome& r, TSMSBranaEngine&) {
      r.at = std::chrono::steady_clock::now();
    });
    engine.SetCredentials(login, password);
    EXPECT_EQ(engine.State, esNone) << "credentials alone start nothing";
    engine.Send(text, numbers);
    EXPECT_TRUE(WaitFor([&] { return s.calls > 0; }, 20000)) << "no send result";
    EXPECT_EQ(engine.Results.size(), s.results.size());
    return s;
  }

  ScopedDataDir data_;
  FakeSMSBrana api_;
  TNetEngine net_{data_.path(), false};
};

TEST_F(SMSBranaTest, StatusCheckPostsTheCreditCallAndReadsTheCredit) {
  api_.setAccount("jan", "heslo");
  api_.setCredit("12.5");

  const LoginOutcome r = StatusCheck("jan", "heslo");
  EXPECT_TRUE(Completed(r));
  EXPECT_TRUE(r.loggedIn);
  EXPECT_EQ(r.credit, 12.5L);

  const std::vector<RecordedRequest> sent = api_.creditRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].target, "/https/check_credit.php?login=jan&password=heslo");
  EXPECT_EQ(sent[0].body, "");
  EXPECT_EQ(sent[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_TRUE(api_.sendRequests().empty()) << "the send host is not asked";
  WaitFor([] { return false; }, 150);
  EXPECT_EQ(r.calls, 1);
}

TEST_F(SMSBranaTest, StatusCheckReportsTheServiceRefusalAndUnreadableReplies) {
  api_.setAccount("jan", "heslo");
  const LoginOutcome wrong = StatusCheck("jan", "zle");
  EXPECT_TRUE(wrong.success) << "the request itself completed";
  EXPECT_FALSE(wrong.loggedIn);
  EXPECT_EQ(wrong.credit, CREDIT_AUTH_FAILED);
  EXPECT_EQ(wrong.error, W("Nesprávne prihlasovacie meno alebo heslo"));

  const struct Case {
    const char* what;
    Reply reply;
    bool loggedIn;
    long double credit;
  } cases[] = {
      {"error without a reason", FakeSMSBrana::Plain("ERROR"), false, CREDIT_SERVICE_ERROR},
      {"empty", FakeSMSBrana::Plain(""), false, CREDIT_SERVICE_ERROR},
      {"figure no number", FakeSMSBrana::Plain("OKAY:a:b:c:d"), true, CREDIT_UNKNOWN},
      {"declared ISO-8859-2 refusal",
       Reply::Text("ERROR:Zl\xE9 heslo", "text/plain; charset=iso-8859-2"), false,
       CREDIT_AUTH_FAILED},
      {"declared UTF-16",
       Reply::Text(Bytes("O\0K\0:\0a\0:\0b\0:\0c\0:\0"
                         "4\0"),
                   "text/plain; charset=utf-16le"),
       true, 4.0L},
      {"a 5 MB page", Reply::Html("<html>" + kMegabytes + "</html>"), false, CREDIT_SERVICE_ERROR},
  };
  for (const Case& c : cases) {
    api_.answer(Call::Credit, c.reply);
    const LoginOutcome r = StatusCheck("jan", "heslo");
    EXPECT_TRUE(r.success) << c.what << ": " << r.error;
    EXPECT_EQ(r.loggedIn, c.loggedIn) << c.what;
    EXPECT_EQ(r.credit, c.credit) << c.what;
  }
  api_.answer(Call::Credit, Reply::Text("ERROR:Zl\xE9 heslo", "text/plain; charset=iso-8859-2"));
  EXPECT_EQ(StatusCheck("jan", "heslo").error, W("Zlé heslo"));
}

TEST_F(SMSBranaTest, FailedCreditCallsReportTheRequestsError) {
  {
    FakeSMSBrana api;
    api.answer(Call::Credit, Reply::Status(500));
    const LoginOutcome r = StatusCheck("user", "password");
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.error, "HTTP/1.1 500 Internal Server Error");
    EXPECT_FALSE(r.loggedIn);
    EXPECT_EQ(r.credit, CREDIT_UNKNOWN);
  }
  {
    FakeSMSBrana api;
    api.hangUpOn(Call::Credit);
    const LoginOutcome r = StatusCheck("user", "password");
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.error, "Connection Closed Gracefully.");
    EXPECT_EQ(r.credit, CREDIT_UNKNOWN);
  }
  {
    fakes::ScopedConfig nowhere("SMSBranaCreditBaseURL",
                                "http://127.0.0.1:" + std::to_string(fakes::UnusedLoopbackPort()));
    const LoginOutcome r = StatusCheck("user", "password");
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.code, kErrConnRefused);
    EXPECT_NE(r.error, "");
    EXPECT_EQ(r.credit, CREDIT_UNKNOWN);
  }
}

TEST_F(SMSBranaTest, PasswordsTravelUtf8EncodedInTheCreditCallAndByteForByteInTheSend) {
  const struct Case {
    std::string password;
    std::string inCredit;
    std::string inSend;
  } cases[] = {
      {W("tajné"), "tajn%C3%A9", "tajn%E9"},
      {W("á"), "%C3%A1", "%E1"},
      {"a&b+c=d", "a%26b%2Bc%3Dd", "a%26b%2Bc%3Dd"},
  };
  for (const Case& c : cases) {
    FakeSMSBrana api;
    api.setAccount(W("jánoš+1"), c.password);
    const LoginOutcome r = StatusCheck(W("jánoš+1"), c.password);
    EXPECT_TRUE(r.loggedIn) << "the service took the password " << c.inCredit;
    EXPECT_EQ(api.creditRequests().at(0).query, "login=j%C3%A1no%C5%A1%2B1&password=" + c.inCredit);

    const SendOutcome s = Send(W("jánoš+1"), c.password, "x", {"0905123456"});
    ASSERT_EQ(s.results.size(), 1u);
    EXPECT_EQ(int(s.results[0].Status), int(ssSent)) << Cp1250ToUtf8(s.results[0].ErrorText);
    EXPECT_EQ(
        api.sendRequests().at(0).query.rfind("login=j%E1no%9A%2B1&password=" + c.inSend + "&", 0),
        0u)
        << api.sendRequests().at(0).query;
  }
}

TEST_F(SMSBranaTest, SendCallsEachRecipientInTurnWithAPauseAfterEach) {
  api_.setAccount("jan", "heslo");
  api_.setCredit("1");
  const std::string text = W("Ahoj, čo robíš?\r\n1+1=2 & 100%");

  const SendOutcome s = Send("jan", "heslo", text, {"+421905123456", "0905123456"});
  const std::vector<RecordedRequest> sent = api_.sendRequests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_EQ(sent[0].target,
            "/https/send_sms.php?login=jan&password=heslo&to=%2B421905123456"
            "&sms_text=Ahoj%2C%20%E8o%20rob%ED%9A%3F%0D%0A1%2B1%3D2%20%26%20100%25");
  EXPECT_EQ(sent[1].queryParam("to"), "0905123456");
  EXPECT_TRUE(api_.creditRequests().empty()) << "no login before a send";

  const auto arrivals = api_.sendArrivals();
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_GE(arrivals[1] - arrivals[0], 1000ms) << "the service takes one call a second";
  EXPECT_GE(s.at - arrivals[1], 1000ms) << "the last request is followed by the pause too";

  ASSERT_EQ(s.results.size(), 2u);
  const long double credits[] = {0.9642L, 0.9284L};
  for (size_t i = 0; i < 2; ++i) {
    const TBaseResult& r = s.results[i];
    EXPECT_EQ(r.Number, sent[i].queryParam("to")) << "the number unchanged";
    EXPECT_TRUE(r.Success);
    EXPECT_EQ(r.ErrorCode, 0);
    EXPECT_EQ(r.ErrorText, "");
    EXPECT_EQ(int(r.Status), int(ssSent));
    EXPECT_EQ(r.Price, 0.0358L);
    EXPECT_EQ(r.Credit, credits[i]);
  }
  ASSERT_EQ(api_.messages().size(), 2u);
  EXPECT_EQ(api_.messages()[0].text, text) << "the text arrives as typed, byte for byte";
}

TEST_F(SMSBranaTest, AFailedRecipientLeavesTheOthersToBeTried) {
  api_.setCredit("1");
  api_.hangUpOnSendTo("0905222222");
  api_.answerSendTo("0905333333", FakeSMSBrana::Plain("ERROR"));

  const SendOutcome s =
      Send("user", "password", "x", {"0905111111", "0905222222", "0905333333", ""});
  EXPECT_EQ(api_.sendRequests().size(), 4u);
  ASSERT_EQ(s.results.size(), 4u);
  const struct Expected {
    std::string number;
    bool success;
    std::uint8_t status;
    std::string error;
    long double price;
  } expected[] = {
      {"0905111111", true, ssSent, "", 0.0358L},
      {"0905222222", false, ssFailed, "Connection Closed Gracefully.", 0},
      {"0905333333", true, ssFailed, "", 0},
      {"", true, ssFailed, W("Neplatné telefónne číslo"), 0},
  };
  for (size_t i = 0; i < 4; ++i) {
    const TBaseResult& r = s.results[i];
    EXPECT_EQ(r.Number, expected[i].number) << i;
    EXPECT_EQ(r.Success, expected[i].success) << i;
    EXPECT_EQ(int(r.Status), int(expected[i].status)) << i;
    EXPECT_EQ(r.ErrorText, expected[i].error) << i;
    EXPECT_EQ(r.Price, expected[i].price) << i;
  }
  EXPECT_EQ(api_.credit(), "0.9642") << "only the one accepted message was charged";
}

TEST_F(SMSBranaTest, SendRefusedForWantOfCreditShowsTheReasonAndZeroFigures) {
  api_.setCredit("0.05");
  const std::string longText(200, 'a');  // two parts: 0.0716
  const SendOutcome s = Send("user", "password", longText, {"0905111111"});
  ASSERT_EQ(s.results.size(), 1u);
  EXPECT_TRUE(s.results[0].Success);
  EXPECT_EQ(int(s.results[0].Status), int(ssFailed));
  EXPECT_EQ(s.results[0].ErrorText, "Nedostatok kreditu");
  EXPECT_EQ(s.results[0].Price, 0);
  EXPECT_EQ(s.results[0].Credit, 0);
  EXPECT_EQ(api_.credit(), "0.05");
}

TEST_F(SMSBranaTest, LogoutSendsNothingAndCancelKeepsTheHandlers) {
  api_.setCredit("4");
  TSMSBranaEngine engine(&net_);
  LoginOutcome r;
  engine.OnLoginResult = [&](TSMSBranaEngine*, bool success, int, std::string, bool loggedIn,
                             long double credit) {
    r = {r.calls + 1, success, 0, {}, loggedIn, credit};
  };
  engine.Login("user", "password");
  engine.Cancel();
  ASSERT_TRUE(WaitFor([&] { return r.calls > 0; }, 10000));
  EXPECT_EQ(r.credit, 4.0L);
  EXPECT_TRUE(engine.LoggedIn);

  engine.Logout();
  EXPECT_EQ(engine.State, esLogout);
  ASSERT_TRUE(WaitFor([&] { return !engine.LoggedIn; }, 5000)) << "the logout ends the login";
  ASSERT_TRUE(WaitForWorkers(5000));
  WaitFor([] { return false; }, 150);
  EXPECT_EQ(api_.creditRequests().size(), 1u);
  EXPECT_TRUE(api_.sendRequests().empty());
  EXPECT_EQ(r.calls, 1) << "no handler follows a logout";
}

// A C locale with a decimal comma for its lifetime, where the system has one.
struct CommaCLocale {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const bool active =
      std::setlocale(LC_ALL, "sk_SK.UTF-8") || std::setlocale(LC_ALL, "de_DE.UTF-8");
  ~CommaCLocale() { std::setlocale(LC_ALL, saved.c_str()); }
};

TEST_F(SMSBranaTest, FiguresUseTheDecimalPointUnderACommaLocale) {
  const CommaCLocale comma;
  if (!comma.active) GTEST_SKIP() << "neither sk_SK.UTF-8 nor de_DE.UTF-8 is installed";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  api_.setCredit("12.5");
  EXPECT_EQ(StatusCheck("user", "password").credit, 12.5L);
  EXPECT_EQ(smsSMSBrana::ReadSendReply("OK:1:1:0.0358:12.4642").Credit, 12.4642L);
}

TEST_F(SMSBranaTest, RequestLogHoldsNoFormOfThePassword) {
  const std::string password = W("tajné heslo+1&2");
  api_.setAccount("jan", password);
  TNetEngine logged(data_.path(), true);

  EXPECT_TRUE(StatusCheck("jan", password, &logged).loggedIn);
  EXPECT_EQ(int(Send("jan", password, "text", {"0905111111"}, &logged).results.at(0).Status),
            int(ssSent));

  const std::string log = ReadRequestLogs(data_.path(), QStringLiteral("sms-brana_"));
  EXPECT_NE(log.find("check_credit.php?login=jan&password=*****"), std::string::npos) << log;
  EXPECT_NE(log.find("send_sms.php?login=jan&password=*****&to="), std::string::npos) << log;
  for (const std::string& form :
       {password, Cp1250ToUtf8(password), std::string("tajn%E9%20heslo%2B1%262"),
        std::string("tajn%C3%A9%20heslo%2B1%262")})
    EXPECT_EQ(log.find(form), std::string::npos) << "logged: " << form;
}

}  // namespace
