// The Orangeportal gateway: its reply readers by tables, and its conversations through the
// real HTTP engine against the fake portal and login site on 127.0.0.1.

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/EngineThread.h"
#include "core/NetEngine.h"
#include "fakes/FakeOrange.h"
#include "fakes/RawSocketServer.h"
#include "fakes/ScopedConfig.h"
#include "gateways/smsOrangeportal.h"
#include "support/EngineRun.h"
#include "support/TestSupport.h"

using fakes::FakeOrange;
using fakes::RecordedRequest;
using fakes::Reply;
using Call = fakes::FakeOrange::Call;
using namespace smsOrangeportal;

namespace {

const std::string kMegabytes(5 * 1024 * 1024, 'x');

// ---- Reply readers -------------------------------------------------------------------------

TEST(OrangeReaders, AuthTokenOfThePortalPage) {
  const struct Case {
    const char* what;
    std::string page;
    std::string token;
  } cases[] = {
      {"the login form", "<form>\n<input type=\"hidden\" name=\"auth\" value='aT1z9x' />\n</form>",
       "aT1z9x"},
      {"tag written in capitals", "<INPUT TYPE=\"HIDDEN\" NAME=\"AUTH\" VALUE='Qw-7'>", "Qw-7"},
      {"value in double quotes", "<input type=\"hidden\" name=\"auth\" value=\"aT1\" />", ""},
      {"another hidden field", "<input type=\"hidden\" name=\"p_auth\" value='aT1' />", ""},
      {"empty value", "<input type=\"hidden\" name=\"auth\" value='' />", ""},
      {"the value runs to the last quote before a double quote",
       "<input type=\"hidden\" name=\"auth\" value='a' data-x='b' class=\"h\">", "a' data-x='b"},
      {"the first of two",
       "<input type=\"hidden\" name=\"auth\" value='one'/>"
       "<input type=\"hidden\" name=\"auth\" value='two'/>",
       "one"},
      {"empty page", "", ""},
      {"megabytes before the form",
       kMegabytes + "<input type=\"hidden\" name=\"auth\" value='late' />", "late"},
      {"megabytes without a form", kMegabytes, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAuthToken(c.page), c.token) << c.what;
}

TEST(OrangeReaders, DeclineLinkOfTheOfferPage) {
  const struct Case {
    const char* what;
    std::string page;
    std::string link;
  } cases[] = {
      {"query separated by &amp;",
       W("<a href=\"/prihlasenie/ponuka/odmietnut?ticket=TK1&amp;auth=aT1&amp;x=1\">"
         "Ďakujem, teraz nie</a>"),
       "/prihlasenie/ponuka/odmietnut?ticket=TK1&auth=aT1&x=1"},
      {"plain separators stay", W("<a href=\"/n?a=1&b=2\">Ďakujem, teraz nie</a>"), "/n?a=1&b=2"},
      {"tag in capitals", W("<A HREF=\"/n?a=1\">Ďakujem, teraz nie</A>"), "/n?a=1"},
      {"the other link of the offer is not it",
       W("<a href=\"/prijat?a=1\">Áno, chcem</a> <a href=\"/odmietnut?a=1\">Ďakujem, teraz "
         "nie</a>"),
       "/odmietnut?a=1"},
      {"an encoded &amp;amp; loses one level",
       W("<a href=\"/n?a=1&amp;amp;b=2\">Ďakujem, teraz "
         "nie</a>"),
       "/n?a=1&amp;b=2"},
      {"text without its letter Ď", "<a href=\"/n\">Dakujem, teraz nie</a>", ""},
      {"the text in UTF-8, not converted", "<a href=\"/n\">Ďakujem, teraz nie</a>", ""},
      {"a page without an offer", W("<p>Vitajte</p>"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDeclineLink(c.page), c.link) << c.what;
}

TEST(OrangeReaders, LoggedInPageCountsAndUsage) {
  const std::string logout = W("<a href=\"/do-logout?returnTo=Lw==\">odhlásiť</a>");
  const std::string free7 = W("Máte ešte 7 voľných SMS správ na tento mesiac.");
  const std::string prepaid42 =
      W("V tomto fakturačnom období máte k dipozícii ešte 42 predplatených SMS správ do siete "
        "Orange Slovensko.");
  const std::string usage =
      W("V tomto fakturačnom období ste odoslali 12 SMS správ, z toho 8 správ do siete Orange "
        "Slovensko, 3 správ do ostatných slovenských sietí a 1 správ do zahraničia.");
  const struct Case {
    const char* what;
    std::string page;
    bool loggedIn;
    int remaining;
    std::string usage;
  } cases[] = {
      {"free messages", logout + "<p>" + free7 + "</p>", true, 7, ""},
      {"prepaid with the usage sentence", logout + "<p>" + prepaid42 + "</p><p>" + usage + "</p>",
       true, 42, usage},
      {"prepaid count alone", logout + prepaid42, true, 42, ""},
      {"usage sentence alone gives no count", logout + usage, true, -1, ""},
      {"free sentence wins over the prepaid ones", logout + prepaid42 + usage + free7, true, 7, ""},
      {"logged in without a count", logout, true, -1, ""},
      {"0 messages", logout + W("Máte ešte 0 voľných SMS správ na tento mesiac."), true, 0, ""},
      {"count sentences are case-sensitive",
       logout + W("máte ešte 7 voľných SMS správ na tento mesiac."), true, -1, ""},
      {"a count past any number",
       logout + W("Máte ešte 99999999999 voľných SMS správ na tento "
                  "mesiac."),
       true, -1, ""},
      {"a count that is not a number",
       logout + W("Máte ešte sedem voľných SMS správ na tento "
                  "mesiac."),
       true, -1, ""},
      {"no logout link, counts ignored", "<p>" + free7 + "</p>", false, -1, ""},
      {"logout link in capitals is not it", W("<a href=\"/x\">ODHLÁSIŤ</a>") + free7, false, -1,
       ""},
      {"page left in UTF-8", Cp1250ToUtf8(logout + free7), false, -1, ""},
      {"empty page", "", false, -1, ""},
      {"megabytes before the markers", kMegabytes + logout + free7, true, 7, ""},
  };
  for (const Case& c : cases) {
    const TLoginPage r = ReadLoginPage(c.page);
    EXPECT_EQ(r.LoggedIn, c.loggedIn) << c.what;
    EXPECT_EQ(r.Remaining, c.remaining) << c.what;
    EXPECT_EQ(r.UsageText, c.usage) << c.what;
  }
}

TEST(OrangeReaders, SendReplyClassesInTheirOrder) {
  const std::string outside =
      W("SMS nebudú odoslané.  Adresáti musia byť zo siete Orange Slovensko.");
  const std::string format = W("Nesprávny formát tel. čísla");
  const std::string limit =
      W("SMS nebudú odoslané. Váš mesačný limit do siete Orange Slovensko je prekročený.");
  const struct Case {
    const char* what;
    std::string reply;
    std::uint8_t status;
  } cases[] = {
      {"empty body", "", ssSent},
      {"recipient outside the network", "<span>" + outside + "</span>", ssBadNumber},
      {"the same with one blank",
       W("SMS nebudú odoslané. Adresáti musia byť zo siete Orange "
         "Slovensko."),
       ssFailed},
      {"wrong number format", "<li>" + format + "</li>", ssBadNumber},
      {"monthly limit", "<li>" + limit + "</li>", ssNoCredit},
      {"bad number before the limit", limit + format, ssBadNumber},
      {"captcha", "<div class=\"captchaComponent\"><img src=\"/c.png\"/></div>", ssFailed},
      {"a blank is not empty", " ", ssFailed},
      {"anything else", "<ajax-response></ajax-response>", ssFailed},
      {"a marker left in UTF-8", Cp1250ToUtf8(limit), ssFailed},
      {"megabytes", kMegabytes, ssFailed},
      {"megabytes before the limit", kMegabytes + limit, ssNoCredit},
  };
  for (const Case& c : cases) EXPECT_EQ(int(ReadSendReply(c.reply)), int(c.status)) << c.what;
}

TEST(OrangeReaders, SendFormBodyOfBothVariants) {
  const std::string head =
      "_NewSmsPortlet_WAR_mailportlet__id8_hf_0=&recipients=0905111222%2C0905333444"
      "&text=Ahoj%20%E1%9A%20a%261%2B1%3D2&sendingSettingsPanel%3AphoneDeliveryWayGroup=";
  const std::string freeTail =
      "&sendingSettingsPanel%3AsendTimeGroup=radio18&sendingSettingsPanel%3AsendTimeGroup%3A"
      "timeChoicer=&sendingSettingsPanel%3AsendTimeGroup%3AtimeHour=0&sendingSettingsPanel%3A"
      "sendTimeGroup%3AtimeMin=0&actions2%3AsendButton=1";
  const std::string prepaidTail =
      "&sendingSettingsPanel%3AmobileDeliveryWayContainer%3AmobileDeliveryWayGroup=radio18"
      "&sendingSettingsPanel%3AsendTimeGroup=radio24&sendingSettingsPanel%3AsendTimeGroup%3A"
      "timeChoicer=&sendingSettingsPanel%3AsendTimeGroup%3AtimeHour=0&sendingSettingsPanel%3A"
      "sendTimeGroup%3AtimeMin=0&sendingSettingsPanel%3AdeliveryConfirmationContainer%3A"
      "deliveryConfirmationGroup=radio33&actions2%3AsendButton=1";
  const std::vector<std::string> two = {"0905111222", "0905333444"};
  const std::string text = W("Ahoj áš a&1+1=2");
  EXPECT_EQ(SendFormBody(text, two, false, false), head + "radio12" + freeTail);
  EXPECT_EQ(SendFormBody(text, two, true, false), head + "radio14" + freeTail);
  EXPECT_EQ(SendFormBody(text, two, false, true), head + "radio12" + prepaidTail);
  EXPECT_EQ(SendFormBody(text, two, true, true), head + "radio14" + prepaidTail);
  EXPECT_EQ(SendFormBody("x", {"+421905111222"}, false, false).substr(0, 82),
            "_NewSmsPortlet_WAR_mailportlet__id8_hf_0=&recipients=%2B421905111222&text=x&sendin")
      << "numbers go as typed, encoded";
}

// ---- Conversations against the fake --------------------------------------------------------

struct LoginOutcome : RequestOutcome {
  bool loggedIn = false;
  int remaining = -99;
  std::string usage;
  auto Handled() { return std::tie(success, code, error, loggedIn, remaining, usage); }
};

struct SendOutcome : RequestOutcome {
  TRecipientList recipients;
  std::uint8_t status = 255;
  auto Handled() { return std::tie(success, code, error, recipients, status); }
};

class OrangeTest : public ::testing::Test {
 protected:
  OrangeTest() { SetPacing(false); }
  ~OrangeTest() override {
    EXPECT_TRUE(WaitForWorkers(10000));
    SetPacing(true);
  }

  // The send as the send button's handler starts it after the login: the message to the
  // numbers, in the longer form where the login showed the usage of prepaid messages.
  static void SendAfterLogin(TOrangeEngine& engine, const std::vector<std::string>& numbers,
                             bool flash) {
    engine.Send(W("Ahoj, čau!"), numbers, flash, !engine.UsageText.empty());
  }

  // Handlers that record into l and s; the login handler sends when asked to.
  void Wire(TOrangeEngine& engine, LoginOutcome& l, SendOutcome* s = nullptr,
            const std::vector<std::string>& numbers = {}, bool flash = false) {
    engine.OnLoginResult =
        Recorder(engine, l, [s, numbers, flash](const LoginOutcome& r, TOrangeEngine& sender) {
          if (s && r.success && r.loggedIn) SendAfterLogin(sender, numbers, flash);
        });
    if (s) engine.OnSendResult = Recorder(engine, *s);
  }

  LoginOutcome StatusCheck(const std::string& login, const std::string& password,
                           TNetEngine* net = nullptr) {
    TOrangeEngine engine(net ? net : &net_);
    return StatusCheckOn<LoginOutcome>(engine, login, password);
  }

  std::pair<LoginOutcome, SendOutcome> LoginAndSend(const std::string& login,
                                                    const std::string& password,
                                                    const std::vector<std::string>& numbers,
                                                    bool flash = false) {
    TOrangeEngine engine(&net_);
    return LoginAndSendOn<LoginOutcome, SendOutcome>(
        engine, [&](TOrangeEngine& e, SendOutcome&) { SendAfterLogin(e, numbers, flash); },
        NoMore(), login, password);
  }

  ScopedDataDir data_;
  FakeOrange orange_;
  TNetEngine net_{data_.path(), false};
};

TEST_F(OrangeTest, EmailLoginPostsTheCredentialsOnceAfterThePortalPage) {
  orange_.setAccount("jan@orange.sk", W("tajné+1"));
  orange_.setFreeMessages(7);
  orange_.setNextToken("aT1x");
  orange_.setOffer(true);  // shown, and not looked for on this path

  const LoginOutcome l = StatusCheck("jan@orange.sk", W("tajné+1"));
  EXPECT_TRUE(l.success) << l.error;
  EXPECT_EQ(l.code, 0);
  EXPECT_FALSE(l.loggedIn) << "the offer page has no logout link";
  EXPECT_EQ(l.remaining, -1);
  EXPECT_EQ(orange_.calls(), (std::vector<Call>{Call::PortalPage, Call::LoginPost}));

  orange_.setOffer(false);
  orange_.setNextToken("aT2x");
  const LoginOutcome again = StatusCheck("jan@orange.sk", W("tajné+1"));
  EXPECT_TRUE(again.loggedIn);
  EXPECT_EQ(again.remaining, 7);
  EXPECT_EQ(again.usage, "");

  const std::vector<RecordedRequest> sent = orange_.requests();
  ASSERT_EQ(orange_.calls(), (std::vector<Call>{Call::PortalPage, Call::LoginPost, Call::PortalPage,
                                                Call::LoginPost, Call::Return, Call::PortalPage}));
  const RecordedRequest& page = sent[2];
  EXPECT_EQ(page.method, "GET");
  EXPECT_EQ(page.target, FakeOrange::kSmsPage);
  EXPECT_FALSE(page.hasHeader("Referer"));
  EXPECT_TRUE(page.cookies.empty()) << "every login starts with an empty cookie jar";
  const RecordedRequest& post = sent[3];
  EXPECT_EQ(post.target, FakeOrange::kLoginPath);
  EXPECT_EQ(post.body, "auth=aT2x&userName=jan%40orange.sk&password=tajn%E9%2B1");
  EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(post.header("Referer"), orange_.portalUrl() + FakeOrange::kSmsPage);
}

TEST_F(OrangeTest, PhoneLoginOpensTheLoginFormAndIsJudgedOnThePostReply) {
  orange_.setAccount("0905123456", "heslo");
  orange_.setFreeMessages(3);
  orange_.setNextToken("aT/9q==");  // Base64, as tokens often are

  const LoginOutcome l = StatusCheck("0905123456", "heslo");
  EXPECT_TRUE(l.success) << l.error;
  EXPECT_TRUE(l.loggedIn);
  EXPECT_EQ(l.remaining, 3);
  ASSERT_EQ(orange_.calls(), (std::vector<Call>{Call::PortalPage, Call::LoginForm, Call::LoginPost,
                                                Call::Return, Call::PortalPage}));
  const std::vector<RecordedRequest> sent = orange_.requests();
  EXPECT_EQ(sent[1].method, "GET");
  EXPECT_EQ(sent[1].target, std::string(FakeOrange::kLoginPath) +
                                "?auth=aT/9q==&method=account.orangePortalLdapMethod")
      << "the token goes into the address as the page gave it";
  EXPECT_FALSE(sent[1].hasHeader("Referer"));
  EXPECT_EQ(sent[2].method, "POST");
  EXPECT_EQ(sent[2].body, "auth=aT%2F9q%3D%3D&userName=0905123456&password=heslo");
  EXPECT_EQ(sent[2].header("Referer"), orange_.loginUrl() + sent[1].target);
}

TEST_F(OrangeTest, TheOfferIsDeclinedWithPlainSeparators) {
  orange_.setOffer(true);
  const LoginOutcome l = StatusCheck("0905123456", "heslo");
  EXPECT_TRUE(l.success) << l.error;
  EXPECT_TRUE(l.loggedIn);
  EXPECT_EQ(l.remaining, 10);
  ASSERT_EQ(orange_.calls(), (std::vector<Call>{Call::PortalPage, Call::LoginForm, Call::LoginPost,
                                                Call::Decline, Call::Return, Call::PortalPage}));
  const RecordedRequest decline = orange_.requestsOf(Call::Decline).at(0);
  EXPECT_EQ(decline.query.find("amp;"), std::string::npos) << decline.query;
  EXPECT_NE(decline.queryParam("ticket"), "");
  EXPECT_NE(decline.queryParam("auth"), "");
  EXPECT_EQ(decline.header("Referer"), orange_.loginUrl() + FakeOrange::kLoginPath)
      << "the final address of the post";
}

TEST_F(OrangeTest, RefusedLoginsAndPagesWithoutMarkers) {
  const std::string logout = "<a href=\"/do-logout?returnTo=Lw==\">odhlásiť</a>";  // UTF-8
  const struct Case {
    const char* what;
    std::string login, password;
    std::optional<std::pair<Call, Reply>> reply;  // replaces the fake's answer
    bool loggedIn;
    int remaining;
    std::vector<Call> calls;
  } cases[] = {
      {"wrong password",
       "0905123456",
       "zle",
       std::nullopt,
       false,
       -1,
       {Call::PortalPage, Call::LoginForm, Call::LoginPost}},
      {"unknown e-mail login",
       "eva@orange.sk",
       "heslo",
       std::nullopt,
       false,
       -1,
       {Call::PortalPage, Call::LoginPost}},
      {"no token on the portal page",
       "0905123456",
       "heslo",
       std::pair{Call::PortalPage, Reply::Html("<p>Údržba</p>")},
       false,
       -1,
       {Call::PortalPage}},
      {"an empty portal page",
       "0905123456",
       "heslo",
       std::pair{Call::PortalPage, Reply::Html("")},
       false,
       -1,
       {Call::PortalPage}},
      {"a portal page already logged in, without a token",
       "0905123456",
       "heslo",
       std::pair{Call::PortalPage, Reply::Html(logout + "<p>Máte ešte 4 voľných SMS správ na tento "
                                                        "mesiac.</p>",
                                               "UTF-8")},
       true,
       4,
       {Call::PortalPage}},
      {"token refused by the login site",
       "0905123456",
       "heslo",
       std::pair{Call::PortalPage,
                 Reply::Html("<input type=\"hidden\" name=\"auth\" value='stale' />")},
       false,
       -1,
       {Call::PortalPage, Call::LoginForm, Call::LoginPost}},
      {"logged-in page without a count",
       "jan@orange.sk",
       "heslo",
       std::pair{Call::Return, Reply::Html(logout, "UTF-8")},
       true,
       -1,
       {Call::PortalPage, Call::LoginPost, Call::Return}},
      {"logged-in page of megabytes",
       "jan@orange.sk",
       "heslo",
       std::pair{Call::Return,
                 Reply::Html(kMegabytes + logout + "Máte ešte 5 voľných SMS správ na tento mesiac.",
                             "UTF-8")},
       true,
       5,
       {Call::PortalPage, Call::LoginPost, Call::Return}},
      {"logged-in page declared in another character set",
       "jan@orange.sk",
       "heslo",
       std::pair{Call::Return,
                 Reply::Html(logout + "Máte ešte 5 voľných SMS správ na tento mesiac.", "koi8-r")},
       false,
       -1,
       {Call::PortalPage, Call::LoginPost, Call::Return}},
      {"an empty page after the login",
       "jan@orange.sk",
       "heslo",
       std::pair{Call::Return, Reply::Html("")},
       false,
       -1,
       {Call::PortalPage, Call::LoginPost, Call::Return}},
  };
  for (const Case& c : cases) {
    FakeOrange orange;
    orange.setAccount(c.login.find('@') != std::string::npos ? "jan@orange.sk" : "0905123456",
                      "heslo");
    if (c.reply) orange.failCall(c.reply->first, c.reply->second);
    const LoginOutcome l = StatusCheck(c.login, c.password);
    EXPECT_TRUE(l.success) << c.what << ": " << l.error;
    EXPECT_EQ(l.loggedIn, c.loggedIn) << c.what;
    EXPECT_EQ(l.remaining, c.remaining) << c.what;
    EXPECT_EQ(orange.calls(), c.calls) << c.what;
  }
}

TEST_F(OrangeTest, AFailedRequestEndsTheLoginWithItsErrorText) {
  const struct Case {
    const char* what;
    std::string login;
    Call call;
    std::optional<Reply> reply;  // none: the connection breaks off
    std::string error;
    std::vector<Call> calls;
  } cases[] = {
      {"portal page: 503",
       "0905123456",
       Call::PortalPage,
       Reply::Status(503),
       "HTTP/1.1 503 Service Unavailable",
       {Call::PortalPage}},
      {"portal page: truncated",
       "0905123456",
       Call::PortalPage,
       std::nullopt,
       "Connection Closed Gracefully.",
       {Call::PortalPage}},
      {"login form: 500",
       "0905123456",
       Call::LoginForm,
       Reply::Status(500),
       "HTTP/1.1 500 Internal Server Error",
       {Call::PortalPage, Call::LoginForm}},
      {"post: truncated",
       "0905123456",
       Call::LoginPost,
       std::nullopt,
       "Connection Closed Gracefully.",
       {Call::PortalPage, Call::LoginForm, Call::LoginPost}},
      {"e-mail post: 404",
       "jan@orange.sk",
       Call::LoginPost,
       Reply::Status(404),
       "HTTP/1.1 404 Not Found",
       {Call::PortalPage, Call::LoginPost}},
      {"the portal's return after the post: 502",
       "jan@orange.sk",
       Call::Return,
       Reply::Status(502),
       "HTTP/1.1 502 Bad Gateway",
       {Call::PortalPage, Call::LoginPost, Call::Return}},
      {"decline: truncated",
       "0905123456",
       Call::Decline,
       std::nullopt,
       "Connection Closed Gracefully.",
       {Call::PortalPage, Call::LoginForm, Call::LoginPost, Call::Decline}},
  };
  for (const Case& c : cases) {
    FakeOrange orange;
    orange.setAccount(c.login, "heslo");
    orange.setOffer(c.call == Call::Decline);
    if (c.reply)
      orange.failCall(c.call, *c.reply);
    else
      orange.hangUpOn(c.call);
    const LoginOutcome l = StatusCheck(c.login, "heslo");
    EXPECT_FALSE(l.success) << c.what;
    EXPECT_EQ(l.error, c.error) << c.what;
    EXPECT_FALSE(l.loggedIn) << c.what;
    EXPECT_EQ(l.remaining, -1) << c.what;
    EXPECT_EQ(orange.calls(), c.calls) << c.what << ": nothing after the failed request";
  }
}

TEST_F(OrangeTest, UnreachablePortalIsARefusedConnection) {
  fakes::ScopedConfig nowhere("OrangePortalBaseURL",
                              "http://127.0.0.1:" + std::to_string(fakes::UnusedLoopbackPort()));
  const LoginOutcome l = StatusCheck("0905123456", "heslo");
  EXPECT_FALSE(l.success);
  EXPECT_EQ(l.code, kErrConnRefused);
  EXPECT_NE(l.error, "");
}

TEST_F(OrangeTest, PagesInEachCharacterSetAreReadAfterConversion) {
  for (const char* charset : {"UTF-8", "ISO-8859-2", "windows-1250"}) {
    FakeOrange orange;
    orange.setCharset(charset);
    orange.setPrepaid(42, 8, 3, 1);
    const auto [l, s] = LoginAndSend("0905123456", "heslo", {"0905111222", "0901333444"});
    EXPECT_TRUE(l.loggedIn) << charset;
    EXPECT_EQ(l.remaining, 42) << charset;
    EXPECT_EQ(l.usage, W("V tomto fakturačnom období ste odoslali 12 SMS správ, z toho 8 správ do "
                         "siete Orange Slovensko, 3 správ do ostatných slovenských sietí a 1 "
                         "správ do zahraničia."))
        << charset;
    EXPECT_EQ(int(s.status), int(ssSent)) << charset << ": the longer form was posted";

    orange.setFreeMessages(1);
    const SendOutcome limit =
        LoginAndSend("0905123456", "heslo", {"0905111222", "0905333444"}).second;
    EXPECT_EQ(int(limit.status), int(ssNoCredit)) << charset;
  }
}

TEST_F(OrangeTest, SendPostsTheFormAndReportsTheRecipients) {
  orange_.setFreeMessages(7);
  const auto [l, s] = LoginAndSend("0905123456", "heslo", {"0905111222", "0905333444"});
  EXPECT_EQ(l.remaining, 7);
  EXPECT_TRUE(s.success) << s.error;
  EXPECT_EQ(int(s.status), int(ssSent));
  ASSERT_EQ(s.recipients.size(), 2u);
  EXPECT_EQ(s.recipients[0].Number, "0905111222");
  EXPECT_EQ(s.recipients[1].Number, "0905333444");
  EXPECT_EQ(s.recipients[0].Result.Status, -1) << "the portal reports no status per number";
  EXPECT_EQ(orange_.remaining(), 5);
  ASSERT_EQ(orange_.sent().size(), 1u);
  EXPECT_EQ(orange_.sent()[0].text, W("Ahoj, čau!"));
  EXPECT_FALSE(orange_.sent()[0].flash);

  const RecordedRequest post = orange_.requestsOf(Call::Send).at(0);
  EXPECT_EQ(post.target,
            std::string(FakeOrange::kSendPath) +
                "?p_p_id=NewSmsPortlet_WAR_mailportlet&p_p_lifecycle=2&p_p_state=normal"
                "&p_p_mode=view&p_p_resource_id=/NewSmsPortlet/"
                "%3F0-1.IBehaviorListener.1-sendingForm-actions2-sendButton"
                "&p_p_cacheability=cacheLevelPage&p_p_col_id=column-3&p_p_col_count=2"
                "&random=0.7314897487630335");
  EXPECT_EQ(post.header("Referer"), orange_.portalUrl() + FakeOrange::kSmsPage);
  EXPECT_EQ(post.body, SendFormBody(W("Ahoj, čau!"), {"0905111222", "0905333444"}, false, false));
  EXPECT_NE(post.body.find("&recipients=0905111222%2C0905333444&"), std::string::npos);
  EXPECT_NE(post.cookies.count(FakeOrange::kPortalCookie), 0u);

  const SendOutcome flash = LoginAndSend("0905123456", "heslo", {"0905111222"}, true).second;
  EXPECT_EQ(int(flash.status), int(ssSent));
  EXPECT_EQ(
      orange_.requestsOf(Call::Send).back().formField("sendingSettingsPanel:phoneDeliveryWayGroup"),
      "radio14");
  EXPECT_TRUE(orange_.sent().back().flash);
}

TEST_F(OrangeTest, SendOutcomesOfThePortal) {
  const struct Case {
    const char* what;
    std::vector<std::string> numbers;
    int freeMessages;
    bool captcha;
    std::optional<Reply> reply;
    std::uint8_t status;
    int remainingAfter;
  } cases[] = {
      {"sent", {"+421905111222"}, 2, false, std::nullopt, ssSent, 1},
      {"outside the Orange network",
       {"0905111222", "0901333444"},
       5,
       false,
       std::nullopt,
       ssBadNumber,
       5},
      {"a number in a wrong format", {"0905 111"}, 5, false, std::nullopt, ssBadNumber, 5},
      {"over the monthly limit",
       {"0905111222", "0905333444"},
       1,
       false,
       std::nullopt,
       ssNoCredit,
       1},
      {"captcha", {"0905111222"}, 5, true, std::nullopt, ssFailed, 5},
      {"some other page", {"0905111222"}, 5, false, Reply::Html("<p>Chyba</p>"), ssFailed, 5},
      {"a page declared in another character set",
       {"0905111222"},
       5,
       false,
       Reply::Html("SMS nebudú odoslané. Váš mesačný limit do siete Orange Slovensko je "
                   "prekročený",
                   "koi8-r"),
       ssFailed,
       5},
      {"megabytes", {"0905111222"}, 5, false, Reply::Html(kMegabytes), ssFailed, 5},
  };
  for (const Case& c : cases) {
    FakeOrange orange;
    orange.setFreeMessages(c.freeMessages);
    orange.setCaptcha(c.captcha);
    if (c.reply) orange.failCall(Call::Send, *c.reply);
    const SendOutcome s = LoginAndSend("0905123456", "heslo", c.numbers).second;
    EXPECT_TRUE(s.success) << c.what << ": " << s.error;
    EXPECT_EQ(int(s.status), int(c.status)) << c.what;
    EXPECT_EQ(orange.remaining(), c.remainingAfter) << c.what;
  }
}

TEST_F(OrangeTest, FailedSendRequestsAndEmptyRecipientLists) {
  for (const bool truncated : {true, false}) {
    FakeOrange orange;
    if (truncated)
      orange.hangUpOn(Call::Send);
    else
      orange.failCall(Call::Send, Reply::Status(500));
    const SendOutcome s = LoginAndSend("0905123456", "heslo", {"0905111222"}).second;
    EXPECT_FALSE(s.success);
    EXPECT_EQ(s.error,
              truncated ? "Connection Closed Gracefully." : "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(int(s.status), int(ssFailed));
    EXPECT_EQ(s.recipients.size(), 1u);
  }

  TOrangeEngine engine(&net_);
  LoginOutcome l;
  SendOutcome s;
  Wire(engine, l, &s);
  engine.Send("text", {}, false, false);
  ASSERT_TRUE(WaitForWorkers(5000));
  WaitFor([] { return false; }, 100);
  EXPECT_EQ(s.calls, 0);
  EXPECT_EQ(engine.State, esNone) << "an empty list does nothing at all";
  EXPECT_EQ(orange_.requests().size(), 0u);

  // A send without a login meets the portal's login page.
  engine.Send("text", {"0905111222"}, false, false);
  ASSERT_TRUE(WaitFor([&] { return s.calls > 0; }, 10000));
  EXPECT_TRUE(s.success);
  EXPECT_EQ(int(s.status), int(ssFailed));
  EXPECT_TRUE(orange_.sent().empty());
}

TEST_F(OrangeTest, LogoutEndsTheSessionWithAPlainHttpReferer) {
  TOrangeEngine engine(&net_);
  LoginOutcome l;
  Wire(engine, l);
  engine.Login("0905123456", "heslo");
  ASSERT_TRUE(WaitFor([&] { return l.calls > 0; }, 10000));
  ASSERT_TRUE(engine.LoggedIn);
  EXPECT_EQ(orange_.loggedInSessions(), 1);

  orange_.clearRequests();
  engine.Logout();
  EXPECT_EQ(engine.State, esLogout);
  ASSERT_TRUE(WaitForWorkers(5000));
  EXPECT_FALSE(engine.LoggedIn);
  EXPECT_EQ(orange_.loggedInSessions(), 0);
  ASSERT_EQ(orange_.calls(), (std::vector<Call>{Call::Logout, Call::Home}));
  const RecordedRequest logout = orange_.requests()[0];
  EXPECT_EQ(logout.target, "/do-logout?returnTo=Lw==");
  ASSERT_EQ(orange_.portalUrl().rfind("https://", 0), 0u);
  EXPECT_EQ(logout.header("Referer"),
            "http://" + orange_.portalUrl().substr(8) + "/comm/sms/message.dwp");
  WaitFor([] { return false; }, 100);
  EXPECT_EQ(l.calls, 1) << "no handler follows a logout";
}

TEST_F(OrangeTest, CancelDeliversNothingWhileTheRequestsRunToTheirEnd) {
  {
    TOrangeEngine engine(&net_);
    LoginOutcome l;
    Wire(engine, l);
    orange_.delayCall(Call::LoginPost, std::chrono::milliseconds(200));
    engine.Login("0905123456", "heslo");
    engine.Cancel();
    ASSERT_TRUE(WaitForWorkers(10000));
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(l.calls, 0);
    EXPECT_TRUE(engine.LoggedIn) << "the findings were still copied back";
    EXPECT_EQ(orange_.calls().back(), Call::PortalPage) << "the login ran to its end";
  }
  {
    orange_.delayCall(Call::LoginPost, std::chrono::milliseconds(0));
    orange_.delayCall(Call::Send, std::chrono::milliseconds(200));
    TOrangeEngine engine(&net_);
    LoginOutcome l;
    SendOutcome s;
    Wire(engine, l, &s, {"0905111222"});
    engine.Login("0905123456", "heslo");
    ASSERT_TRUE(WaitFor([&] { return l.calls > 0; }, 10000));  // the send has started
    engine.Cancel();
    ASSERT_TRUE(WaitForWorkers(10000));
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(s.calls, 0);
    EXPECT_EQ(orange_.sent().size(), 1u) << "the send request still went out";
  }
}

TEST_F(OrangeTest, RequestLogIsNamedAfterTheGatewayAndMasksThePassword) {
  const std::string password = W("tajné heslo+1");
  orange_.setAccount("0905123456", password);
  TNetEngine logged(data_.path(), true);
  EXPECT_TRUE(StatusCheck("0905123456", password, &logged).loggedIn);

  const std::string log = ReadRequestLogs(data_.path(), QStringLiteral("Orangeportal_"));
  EXPECT_NE(log.find("userName=0905123456"), std::string::npos) << "the post was logged";
  for (const std::string& secret :
       {password, std::string("tajn%E9%20heslo%2B1"), Cp1250ToUtf8(password)})
    EXPECT_EQ(log.find(secret), std::string::npos) << "logged: " << secret;
}

}  // namespace
