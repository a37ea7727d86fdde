// The Telekom gateway: its form bodies and reply readers by tables, and its conversations
// through the real HTTP engine against the fake portal on 127.0.0.1.

#include <gtest/gtest.h>

#include <utility>

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/EngineThread.h"
#include "core/NetEngine.h"
#include "fakes/FakeTelekom.h"
#include "fakes/ScopedConfig.h"
#include "fakes/TestPki.h"
#include "gateways/smsTelekom.h"
#include "support/EngineRun.h"
#include "support/TestSupport.h"

using fakes::FakeTelekom;
using fakes::RecordedRequest;
using fakes::Reply;
using Call = fakes::FakeTelekom::Call;

namespace {

// The start marker of the balance on the SMS page: a line feed and 36 blanks inside.
const std::string kBalanceStart =
    "TZK: \n" + std::string(36, ' ') + "<strong><font color=\"#3399FF\">";

std::string Balance(const std::string& figure) {
  return "<td>Stav kreditov " + kBalanceStart + figure + "</font></strong></td>";
}

std::string Big(const std::string& tail) { return std::string(5 * 1024 * 1024, 'x') + tail; }

// A reply that replaces the portal's own answer to a call, or the portal's page broken off.
struct Spoiled {
  const char* what;
  Reply reply;
  bool brokenOff = false;
};
const bool kBrokenOff = true;

void Spoil(FakeTelekom& portal, Call call, const Spoiled& s) {
  if (s.brokenOff)
    portal.hangUpOn(call);
  else
    portal.answerWith(call, s.reply);
}

// ---- Form bodies ---------------------------------------------------------------------------

TEST(TelekomForms, LoginBodyEncodesBothFields) {
  EXPECT_EQ(smsTelekom::LoginBody("jan", "heslo"), "userName=jan&password=heslo");
  EXPECT_EQ(smsTelekom::LoginBody(W("ján k"), "a&b=c+d%"),
            "userName=j%E1n%20k&password=a%26b%3Dc%2Bd%25");
}

TEST(TelekomForms, TheWholeSendBodyInItsOrder) {
  EXPECT_EQ(smsTelekom::SendBody(W("Ahoj, čau!"), false, false, false, {"0905111222"}),
            "VERROR=No&ZIP=N&SEND_TIME=&PERIOD=&SMSID=&FLASH=off&SMSMsgLen=419&SMScount=1"
            "&MSG_TEXT=Ahoj%2C%20%E8au!&CODE=&IARCHIVE=YES&ID=140802&PAGE=1&SENDER=on"
            "&ADDR=0905111222&ID=140802&PAGE=1&ODOSLAT.x=25&ODOSLAT.y=5");
}

TEST(TelekomForms, FieldsOfTheSendBody) {
  const std::string ten = "0123456789";
  const struct Case {
    const char* what;
    std::string text;
    bool flash, archive, report;
    std::vector<std::string> numbers;
    std::vector<std::string> parts;  // each must occur in the body
  } cases[] = {
      {"flash, 10 characters",
       ten,
       true,
       false,
       false,
       {"0905111222"},
       {"&FLASH=on&SMSMsgLen=133&SMScount=1&"}},
      {"normal, 10 characters",
       ten,
       false,
       false,
       false,
       {"0905111222"},
       {"&FLASH=off&SMSMsgLen=419&SMScount=1&"}},
      {"450 characters go with a negative counter",
       std::string(450, 'a'),
       false,
       false,
       false,
       {"0905111222"},
       {"&SMSMsgLen=-21&"}},
      {"empty text", "", false, false, false, {"0905111222"}, {"&SMSMsgLen=429&", "&MSG_TEXT=&"}},
      {"two numbers joined by one encoded blank",
       "x",
       false,
       false,
       false,
       {"0905111222", "0903333444"},
       {"&ADDR=0905111222%200903333444&ID=140802&"}},
      {"numbers as typed, plus encoded",
       "x",
       false,
       false,
       false,
       {"+421905111222", "00420601"},
       {"&ADDR=%2B421905111222%2000420601&"}},
      {"archive off, delivery report on",
       "x",
       false,
       false,
       true,
       {"1"},
       {"&CODE=&IARCHIVE=YES&", "&SENDER=on&delivered=1&ADDR=1&"}},
      {"archive on: saved between CODE and IARCHIVE",
       "x",
       false,
       true,
       false,
       {"1"},
       {"&CODE=&saved=1&IARCHIVE=YES&", "&SENDER=on&ADDR=1&"}},
      {"all options",
       "x",
       true,
       true,
       true,
       {"1"},
       {"&FLASH=on&SMSMsgLen=142&", "&CODE=&saved=1&IARCHIVE=", "&SENDER=on&delivered=1&ADDR="}},
      {"line breaks and accented letters",
       W("á\r\nb"),
       false,
       false,
       false,
       {"1"},
       {"&MSG_TEXT=%E1%0D%0Ab&", "&SMSMsgLen=425&"}},
  };
  for (const Case& c : cases) {
    const std::string body = smsTelekom::SendBody(c.text, c.flash, c.archive, c.report, c.numbers);
    for (const std::string& part : c.parts)
      EXPECT_NE(body.find(part), std::string::npos) << c.what << ": " << part << " in " << body;
    EXPECT_EQ(body.find("saved=1") != std::string::npos, c.archive) << c.what;
    EXPECT_EQ(body.find("delivered=1") != std::string::npos, c.report) << c.what;
  }
}

// ---- Reply readers -------------------------------------------------------------------------

TEST(TelekomReplies, LoginReplyMarkersInTheirOrder) {
  const std::string in = W("<div class=\"loading\">Načítavam údaje...</div>");
  const std::string consent =
      W("Na prístup do portálu Môj Telekom je potrebný súhlas s podmienkami používania.");
  const std::string refused = W("Nesprávne prihlasovacie meno alebo heslo.");
  const struct Case {
    const char* what;
    std::string reply;
    bool loggedIn;
    int credit;
  } cases[] = {
      {"logged in", "<html>" + in + "</html>", true, -1},
      {"logged in wins over the consent sentence", consent + in, true, -1},
      {"logged in wins over the refusal", refused + in, true, -1},
      {"consent demanded", "<p>" + consent + "</p>", false, TM_CONSENT_REQUIRED},
      {"consent wins over the refusal", refused + consent, false, TM_CONSENT_REQUIRED},
      {"refused", "<div>" + refused + "</div>", false, TM_LOGIN_REFUSED},
      {"the loading text without its closing tag", W("Načítavam údaje..."), false, -1},
      {"markers are case-sensitive", W("načítavam údaje...</div>"), false, -1},
      {"the refusal without its full stop", W("Nesprávne prihlasovacie meno alebo heslo"), false,
       -1},
      {"the loading text in UTF-8 bytes",
       "Na\xC4\x8D\xC3\xADtavam \xC3\xBA"
       "daje...</div>",
       false, -1},
      {"empty", "", false, -1},
      {"binary", std::string("\0\xff", 2) + refused + std::string("\0", 1), false,
       TM_LOGIN_REFUSED},
      {"a 5 MB page without markers", Big("</html>"), false, -1},
      {"a 5 MB page with the marker at its end", Big(in), true, -1},
  };
  for (const Case& c : cases) {
    const smsTelekom::TLoginReply r = smsTelekom::ReadLoginReply(c.reply);
    EXPECT_EQ(r.LoggedIn, c.loggedIn) << c.what;
    EXPECT_EQ(r.Credit, c.credit) << c.what;
  }
}

TEST(TelekomReplies, BalanceOnTheSmsPage) {
  const struct Case {
    const char* what;
    std::string page;
    int credit;
  } cases[] = {
      {"a count", Balance("42"), 42},
      {"blanks around the count", Balance("  42 \t"), 42},
      {"line breaks around the count", Balance("\r\n42\r\n"), 42},
      {"zero", Balance("0"), 0},
      {"leading zeros", Balance("007"), 7},
      {"not a number", Balance("abc"), -1},
      {"a number with text", Balance("42 TZK"), -1},
      {"a decimal", Balance("4.5"), -1},
      {"a sign before the count", Balance("+4"), -1},
      {"beyond an Integer", Balance("99999999999"), -1},
      {"empty between the markers", Balance(""), -1},
      {"no end marker", "TZK: \n" + std::string(36, ' ') + "<strong><font color=\"#3399FF\">42",
       -1},
      {"35 blanks",
       "TZK: \n" + std::string(35, ' ') + "<strong><font color=\"#3399FF\">42" + "</font></strong>",
       -1},
      {"CR LF instead of the line feed",
       "TZK: \r\n" + std::string(36, ' ') + "<strong><font color=\"#3399FF\">42</font></strong>",
       -1},
      {"the first balance counts", Balance("5") + Balance("6"), 5},
      {"empty page", "", -1},
      {"a 5 MB page before the balance", Big(Balance("17")), 17},
      {"a figure of 5 MB", Balance(std::string(5 * 1024 * 1024, '7')), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(smsTelekom::ReadCreditPage(c.page), c.credit) << c.what;
}

TEST(TelekomReplies, SendReplyConfirmationArchiveAndCreditsLeft) {
  const std::string sent = W("Tvoja správa bola úspešne odoslaná na telefónne číslo: 0905111222");
  const std::string saved = W("Správa bola úspešne uložená do archívu");
  auto left = [](const std::string& figure) {
    return W("<strong>Aktuálny stav tvojich t-zones Kreditov: ") + figure + "</strong>";
  };
  const struct Case {
    const char* what;
    std::string reply;
    bool sent, saved;
    int credit;
  } cases[] = {
      {"sent and kept", sent + saved + left("39"), true, true, 39},
      {"sent", sent + left(" 39 "), true, false, 39},
      {"not sent", W("<p>Nemáš dostatok kreditov</p>") + left("2"), false, false, 2},
      {"sent without the count", sent, true, false, -1},
      {"a count that is no number", sent + left("veľa"), true, false, -1},
      {"the confirmation without its colon",
       W("Tvoja správa bola úspešne odoslaná na telefónne číslo") + left("1"), false, false, 1},
      {"empty", "", false, false, -1},
      {"a 5 MB page", Big(sent + left("8")), true, false, 8},
  };
  for (const Case& c : cases) {
    const smsTelekom::TSendReply r = smsTelekom::ReadSendReply(c.reply);
    EXPECT_EQ(r.Sent, c.sent) << c.what;
    EXPECT_EQ(r.Saved, c.saved) << c.what;
    EXPECT_EQ(r.Credit, c.credit) << c.what;
  }
}

// ---- Conversations against the fake portal -------------------------------------------------

// What a login handler received.
struct LoginOutcome : RequestOutcome {
  bool loggedIn = false;
  int credit = -99;
  auto Handled() { return std::tie(success, code, error, loggedIn, credit); }
};

// What a send handler received, and what held when Send returned.
struct SendOutcome : RequestOutcome {
  bool sent = false;
  bool saved = false;
  int credit = -99;
  bool sendReturned = false;
  bool handlerRanBeforeSendReturned = false;
  auto Handled() { return std::tie(success, code, error, sent, saved, credit); }
};

struct SendRequest {
  std::string text = "Ahoj";
  std::vector<std::string> numbers = {"0905111222"};
  bool flash = false, archive = false, report = false;
};

class TelekomTest : public ::testing::Test {
 protected:
  TelekomTest() {
    portal_.setAccount("jan", "heslo");
    portal_.setCredits(42);
  }
  ~TelekomTest() override { EXPECT_TRUE(WaitForWorkers(10000)); }

  std::string Base() const { return portal_.baseUrl(); }

  // A status check to its handler; the engine stays for a look afterwards.
  LoginOutcome StatusCheck(TTelekomEngine& engine, const std::string& login = "jan",
                           const std::string& password = "heslo") {
    return StatusCheckOn<LoginOutcome>(engine, login, password);
  }
  LoginOutcome StatusCheck(const std::string& login = "jan",
                           const std::string& password = "heslo") {
    TTelekomEngine engine(&net_);
    return StatusCheck(engine, login, password);
  }

  // A login and, from its handler as the send button does, the send, unless the login failed
  // or was refused.
  std::pair<LoginOutcome, SendOutcome> LoginAndSend(TTelekomEngine& engine,
                                                    const SendRequest& request,
                                                    bool cancelDuringLogin = false) {
    LoginOutcome l;
    SendOutcome s;
    engine.OnLoginResult = Recorder(engine, l, [&](const LoginOutcome& r, TTelekomEngine&) {
      if (!r.success || !r.loggedIn) return;
      // The caller's list goes away as soon as Send returns.
      auto numbers = std::make_unique<std::vector<std::string>>(request.numbers);
      engine.Send(request.text, *numbers, request.flash, request.archive, request.report);
      numbers.reset();
      s.sendReturned = true;
    });
    engine.OnSendResult = Recorder(engine, s, [](SendOutcome& r, TTelekomEngine&) {
      r.handlerRanBeforeSendReturned = !r.sendReturned;
    });
    engine.Login("jan", "heslo");
    if (cancelDuringLogin) engine.Cancel();
    EXPECT_TRUE(WaitFor([&] { return l.calls > 0; }, 10000)) << "no login result";
    if (l.success && l.loggedIn) {
      EXPECT_TRUE(WaitFor([&] { return s.calls > 0; }, 10000)) << "no send result";
    }
    return {l, s};
  }
  std::pair<LoginOutcome, SendOutcome> LoginAndSend(const SendRequest& request) {
    TTelekomEngine engine(&net_);
    return LoginAndSend(engine, request);
  }

  ScopedDataDir data_;
  FakeTelekom portal_;
  TNetEngine net_{data_.path(), false};
};

TEST_F(TelekomTest, StatusCheckLogsInThenReadsTheBalanceInTheSession) {
  const LoginOutcome r = StatusCheck();
  EXPECT_TRUE(Completed(r));
  EXPECT_TRUE(r.loggedIn);
  EXPECT_EQ(r.credit, 42);

  ASSERT_EQ(portal_.calls(), (std::vector<Call>{Call::Login, Call::Credit}));
  const std::vector<RecordedRequest> got = portal_.requests();
  const RecordedRequest& login = got[0];
  EXPECT_EQ(login.method, "POST");
  EXPECT_EQ(login.target, "/authentication/login");
  EXPECT_EQ(login.body, "userName=jan&password=heslo");
  EXPECT_EQ(login.header("Content-Type"), "application/x-www-form-urlencoded");
  // The kit's server hands header values over percent-decoded; the request log below shows
  // the Referers byte for byte.
  EXPECT_EQ(login.header("Referer"), fakes::PercentDecode(Base() + smsTelekom::kLoginReferer));
  EXPECT_FALSE(login.hasHeader("Cookie"));

  const RecordedRequest& credit = got[1];
  EXPECT_EQ(credit.method, "GET");
  EXPECT_EQ(credit.target, "/sk/!pages.get?id=140802&amp;page=1");
  EXPECT_EQ(credit.header("Referer"),
            Base() +
                "/portal/dt?htmlsk.setSelected=htmlsk/personal&htmlsk/personal.setSelected="
                "htmlsk/personal/myTMobile&last=true");
  EXPECT_EQ(credit.cookies.count(FakeTelekom::kSessionCookie), 1u) << "the session of the login";
  WaitFor([] { return false; }, 150);
  EXPECT_EQ(r.calls, 1);
}

TEST_F(TelekomTest, EveryLoginStartsWithAnEmptyCookieJar) {
  EXPECT_EQ(StatusCheck().credit, 42);
  EXPECT_EQ(StatusCheck("jan", "zle").credit, TM_LOGIN_REFUSED);
  EXPECT_EQ(StatusCheck().credit, 42);
  const std::vector<RecordedRequest> got = portal_.requests();
  ASSERT_EQ(got.size(), 5u);
  for (size_t i : {size_t(2), size_t(3)}) {
    EXPECT_EQ(FakeTelekom::CallOf(got[i]), Call::Login);
    EXPECT_FALSE(got[i].hasHeader("Cookie")) << "login " << i << ": " << got[i].header("Cookie");
  }
  EXPECT_NE(got[4].cookies.at(FakeTelekom::kSessionCookie),
            got[1].cookies.at(FakeTelekom::kSessionCookie));
}

TEST_F(TelekomTest, LoginsThePortalDoesNotLetIn) {
  const struct Case {
    const char* what;
    std::string password;
    bool consent;
    int credit;
  } cases[] = {
      {"wrong password", "zle", false, TM_LOGIN_REFUSED},
      {"terms not accepted", "heslo", true, TM_CONSENT_REQUIRED},
      {"wrong password while the terms wait", "zle", true, TM_LOGIN_REFUSED},
  };
  for (const Case& c : cases) {
    FakeTelekom portal;
    portal.setAccount("jan", "heslo");
    portal.setConsentRequired(c.consent);
    const LoginOutcome r = StatusCheck("jan", c.password);
    EXPECT_TRUE(r.success) << c.what;
    EXPECT_FALSE(r.loggedIn) << c.what;
    EXPECT_EQ(r.credit, c.credit) << c.what;
    EXPECT_EQ(portal.calls(), std::vector<Call>{Call::Login}) << c.what << ": no balance asked";
  }
}

TEST_F(TelekomTest, PagesInEveryDeclaredCharsetAreRead) {
  // The markers' accented letters must arrive as their Windows-1250 bytes whatever the page
  // declares.
  for (const char* charset : {"iso-8859-2", "windows-1250", "utf-8"}) {
    FakeTelekom portal;
    portal.setCharset(charset);
    portal.setAccount(W("jánoš"), W("heslo"));
    portal.setCredits(7);
    const LoginOutcome in = StatusCheck(W("jánoš"), W("heslo"));
    EXPECT_TRUE(in.loggedIn) << charset;
    EXPECT_EQ(in.credit, 7) << charset;
    EXPECT_EQ(StatusCheck(W("jánoš"), "zle").credit, TM_LOGIN_REFUSED) << charset;
    portal.setConsentRequired(true);
    EXPECT_EQ(StatusCheck(W("jánoš"), W("heslo")).credit, TM_CONSENT_REQUIRED) << charset;
  }
}

TEST_F(TelekomTest, ThePortalOverHttpsKeepsItsSession) {
  fakes::ScopedConfig roots("CAFile", fakes::TestPki::instance().caFile);
  FakeTelekom portal(fakes::FakeHttpServer::Scheme::Https);
  portal.setAccount("jan", "heslo");
  portal.setCredits(5);
  EXPECT_EQ(StatusCheck().credit, 5);
  const SendOutcome s = LoginAndSend({}).second;
  EXPECT_TRUE(s.sent) << s.error;
  EXPECT_EQ(s.credit, 2);
}

TEST_F(TelekomTest, BadLoginRepliesEndInTheirOwnOutcome) {
  const struct Case {
    Spoiled spoiled;
    bool success;
    std::string error;
  } cases[] = {
      {{"server error", Reply::Status(500)}, false, "HTTP/1.1 500 Internal Server Error"},
      {{"a cut start page that holds the marker", {}, kBrokenOff},
       false,
       "Connection Closed Gracefully."},
      {{"empty page", Reply::Html("")}, true, ""},
      {{"a 5 MB page without markers", Reply::Html(Big("</html>"))}, true, ""},
      {{"a page of another service", Reply::Html("<html><body>Vitajte</body></html>")}, true, ""},
  };
  for (const Case& c : cases) {
    FakeTelekom portal;
    portal.setAccount("jan", "heslo");
    Spoil(portal, Call::Login, c.spoiled);
    const LoginOutcome r = StatusCheck();
    const char* what = c.spoiled.what;
    EXPECT_EQ(r.success, c.success) << what;
    EXPECT_EQ(r.error, c.error) << what;
    EXPECT_FALSE(r.loggedIn) << what;
    EXPECT_EQ(r.credit, -1) << what;
    EXPECT_EQ(portal.calls(), std::vector<Call>{Call::Login}) << what;
  }
}

TEST_F(TelekomTest, AnUnreadableBalanceLeavesTheLoginSuccessful) {
  const Spoiled cases[] = {
      {"server error", Reply::Status(500)},
      {"cut page", {}, kBrokenOff},
      {"not a number", Reply::Html(Balance("n/a"))},
      {"no markers", Reply::Html("<html>SMS</html>")},
      {"a 5 MB page", Reply::Html(Big(""))},
      {"declared ISO-8859-2, no balance", Reply::Html("<p>\xb9\xe8</p>", "iso-8859-2")},
  };
  for (const Spoiled& c : cases) {
    FakeTelekom portal;
    portal.setAccount("jan", "heslo");
    Spoil(portal, Call::Credit, c);
    const LoginOutcome r = StatusCheck();
    EXPECT_TRUE(r.success) << c.what << ": the login request decides";
    EXPECT_EQ(r.error, "") << c.what;
    EXPECT_TRUE(r.loggedIn) << c.what;
    EXPECT_EQ(r.credit, -1) << c.what;
  }
}

TEST_F(TelekomTest, UnreachablePortalFailsTheLogin) {
  ASSERT_TRUE(Config::instance().set(
      "TelekomBaseURL", "http://127.0.0.1:" + std::to_string(fakes::UnusedLoopbackPort())));
  const LoginOutcome r = StatusCheck();
  EXPECT_FALSE(r.success);
  EXPECT_EQ(r.code, kErrConnRefused);
  EXPECT_NE(r.error, "");
  EXPECT_EQ(r.credit, -1);
}

TEST_F(TelekomTest, SendPostsTheFormInTheSessionAndReadsTheReply) {
  TTelekomEngine engine(&net_);
  const auto [l, s] =
      LoginAndSend(engine, {W("Ahoj čau"), {"0905111222", "0903333444"}, false, false, true});
  EXPECT_TRUE(l.loggedIn);
  EXPECT_EQ(l.credit, 42);
  EXPECT_TRUE(s.success) << s.error;
  EXPECT_TRUE(s.sent);
  EXPECT_FALSE(s.saved);
  EXPECT_EQ(s.credit, 36) << "3 per SMS to each of two Slovak numbers";
  EXPECT_FALSE(s.handlerRanBeforeSendReturned);

  ASSERT_EQ(portal_.calls(), (std::vector<Call>{Call::Login, Call::Credit, Call::Send}));
  const RecordedRequest send = portal_.requests()[2];
  EXPECT_EQ(send.target, "/sk/!sms_web.send_sms2");
  EXPECT_EQ(send.header("Referer"), Base() + "/sk/!pages.get?id=140802&page=1");
  EXPECT_EQ(send.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(send.body,
            smsTelekom::SendBody(W("Ahoj čau"), false, false, true, {"0905111222", "0903333444"}));
  EXPECT_EQ(send.cookies.count(FakeTelekom::kSessionCookie), 1u);

  ASSERT_EQ(portal_.sent().size(), 1u);
  const FakeTelekom::Message m = portal_.sent()[0];
  EXPECT_EQ(m.text, W("Ahoj čau"));
  EXPECT_EQ(m.numbers, (std::vector<std::string>{"0905111222", "0903333444"}));
  EXPECT_TRUE(m.deliveryReport);
  EXPECT_FALSE(m.flash);
  EXPECT_TRUE(portal_.archive().empty());

  // The engine keeps its own list, each number with a result not yet known.
  ASSERT_EQ(engine.Recipients.size(), 2u);
  EXPECT_EQ(engine.Recipients[1].Number, "0903333444");
  EXPECT_EQ(engine.Recipients[1].Result.Status, -1);
  EXPECT_EQ(engine.State, esSend);
  WaitFor([] { return false; }, 150);
  EXPECT_EQ(s.calls, 1);
}

TEST_F(TelekomTest, SendOutcomesFromThePortal) {
  const struct Case {
    const char* what;
    SendRequest request;
    int credits;
    bool sent, saved;
    int left;
    size_t archived;
  } cases[] = {
      {"kept in the archive", {"x", {"0905111222"}, false, true, false}, 10, true, true, 7, 1},
      {"flash", {"x", {"+421905111222"}, true, false, false}, 10, true, false, 7, 0},
      {"to a number abroad", {"x", {"+420601111111"}, false, false, false}, 10, true, false, 5, 0},
      {"a long text takes two SMS", {std::string(200, 'a'), {"0905111222"}}, 10, true, false, 4, 0},
      {"too few credits",
       {"x", {"0905111222", "0903333444"}, false, true, false},
       5,
       false,
       false,
       5,
       0},
  };
  for (const Case& c : cases) {
    FakeTelekom portal;
    portal.setAccount("jan", "heslo");
    portal.setCredits(c.credits);
    const SendOutcome s = LoginAndSend(c.request).second;
    EXPECT_TRUE(s.success) << c.what << ": " << s.error;
    EXPECT_EQ(s.sent, c.sent) << c.what;
    EXPECT_EQ(s.saved, c.saved) << c.what;
    EXPECT_EQ(s.credit, c.left) << c.what;
    EXPECT_EQ(portal.credits(), c.left) << c.what;
    EXPECT_EQ(portal.sent().size(), c.sent ? 1u : 0u) << c.what;
    EXPECT_EQ(portal.archive().size(), c.archived) << c.what;
  }
}

TEST_F(TelekomTest, BadSendRepliesEndInTheirOwnOutcome) {
  const struct Case {
    Spoiled spoiled;
    bool success;
    std::string error;
  } cases[] = {
      {{"server error", Reply::Status(503)}, false, "HTTP/1.1 503 Service Unavailable"},
      {{"a cut confirmation", {}, kBrokenOff}, false, "Connection Closed Gracefully."},
      {{"empty page", Reply::Html("")}, true, ""},
      {{"the login form instead", Reply::Html(FakeTelekom::LoginFormPage(false))}, true, ""},
      {{"a 5 MB page", Reply::Html(Big(""))}, true, ""},
  };
  for (const Case& c : cases) {
    FakeTelekom portal;
    portal.setAccount("jan", "heslo");
    Spoil(portal, Call::Send, c.spoiled);
    const SendOutcome s = LoginAndSend({}).second;
    const char* what = c.spoiled.what;
    EXPECT_EQ(s.calls, 1) << what;
    EXPECT_EQ(s.success, c.success) << what;
    EXPECT_EQ(s.error, c.error) << what;
    EXPECT_FALSE(s.sent) << what;
    EXPECT_EQ(s.credit, -1) << what;
  }
}

TEST_F(TelekomTest, SendWithAnEmptyListDoesNothingAtAll) {
  TTelekomEngine engine(&net_);
  const LoginOutcome l = StatusCheck(engine);
  ASSERT_TRUE(l.loggedIn);
  int sendResults = 0;
  engine.OnSendResult = [&](TTelekomEngine*, bool, int, std::string, bool, bool, int) {
    ++sendResults;
  };
  engine.Send("x", {}, false, false, false);
  EXPECT_EQ(engine.State, esLogin);
  EXPECT_EQ(engine.CurrentWorker(), nullptr);
  WaitForWorkers(5000);
  WaitFor([] { return false; }, 700);  // longer than a send's start delay and result timer
  EXPECT_EQ(sendResults, 0);
  EXPECT_EQ(portal_.calls(), (std::vector<Call>{Call::Login, Call::Credit}));
}

TEST_F(TelekomTest, CancelDuringTheLoginOfASendStillSends) {
  portal_.delay(Call::Login, 300);
  TTelekomEngine engine(&net_);
  const auto [l, s] = LoginAndSend(engine, {}, true);
  EXPECT_TRUE(l.loggedIn);
  EXPECT_TRUE(s.sent);
  EXPECT_EQ(portal_.sent().size(), 1u);
}

TEST_F(TelekomTest, LogoutRunsOnItsOwnThreadAndReportsNothing) {
  TTelekomEngine engine(&net_);
  const auto [l, s] = LoginAndSend(engine, {});
  ASSERT_TRUE(s.sent);
  ASSERT_TRUE(engine.LoggedIn) << "the send goes on in the login's session";
  ASSERT_EQ(portal_.openSessions(), 1u);
  int loginResults = l.calls, sendResults = s.calls;
  engine.OnLoginResult = [&](TTelekomEngine*, bool, int, std::string, bool, int) {
    ++loginResults;
  };
  engine.OnSendResult = [&](TTelekomEngine*, bool, int, std::string, bool, bool, int) {
    ++sendResults;
  };

  portal_.delay(Call::Logout, 1000);
  engine.Logout();
  // Logout returned while its request has not been answered: the copy-back is still to come.
  EXPECT_EQ(engine.State, esLogout);
  EXPECT_TRUE(engine.LoggedIn);
  ASSERT_NE(engine.CurrentWorker(), nullptr);
  EXPECT_TRUE(engine.CurrentWorker()->isRunning());

  ASSERT_TRUE(WaitFor([&] { return !engine.LoggedIn; }, 10000));
  EXPECT_EQ(portal_.openSessions(), 0u);
  const RecordedRequest logout = portal_.requests().back();
  EXPECT_EQ(FakeTelekom::CallOf(logout), Call::Logout);
  EXPECT_EQ(logout.target, "/authentication/logout");
  EXPECT_EQ(logout.header("Referer"), Base() + "/sk/!pages.get?id=10");
  WaitFor([] { return false; }, 150);
  EXPECT_EQ(loginResults, 1);
  EXPECT_EQ(sendResults, 1);
}

TEST_F(TelekomTest, RequestLogNamesTheJarAndHidesThePassword) {
  const std::string password = W("tajné heslo&1");
  portal_.setAccount("jan", password);
  TNetEngine logged(data_.path(), true);
  TTelekomEngine engine(&logged);
  EXPECT_EQ(StatusCheck(engine, "jan", password).credit, 42);

  const std::string log = ReadRequestLogs(data_.path(), QStringLiteral("telekom_"));
  EXPECT_NE(log.find("userName=jan&password="), std::string::npos) << "the login was logged";
  EXPECT_NE(log.find("GET /sk/!pages.get?id=140802&amp;page=1 HTTP/1.1"), std::string::npos);
  for (const char* referer : {smsTelekom::kLoginReferer, smsTelekom::kCreditReferer})
    EXPECT_NE(log.find("Referer: " + Base() + referer + "\r\n"), std::string::npos) << referer;
  for (const std::string& secret :
       {password, std::string("tajn%E9%20heslo%261"), Cp1250ToUtf8(password)})
    EXPECT_EQ(log.find(secret), std::string::npos) << "logged: " << secret;
}

}  // namespace
