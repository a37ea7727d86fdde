// The O2 SK gateway: its reply readers by tables, and its conversations through the real HTTP
// engine against the fake portal and authentication service on 127.0.0.1.

#include <gtest/gtest.h>

#include <functional>

#include "core/CodePage.h"
#include "core/EngineThread.h"
#include "core/NetEngine.h"
#include "fakes/FakeO2SK.h"
#include "fakes/RawSocketServer.h"
#include "fakes/ScopedConfig.h"
#include "fakes/TestPki.h"
#include "gateways/smsO2SK.h"
#include "support/EngineRun.h"
#include "support/TestSupport.h"

using fakes::FakeO2SK;
using fakes::RecordedRequest;
using fakes::Reply;
using Call = fakes::FakeO2SK::Call;

namespace {

using smsO2SK::TRecipientRecord;
using V8 = std::vector<std::uint8_t>;

// ---- Recipient records and the send body -------------------------------------------------

TEST(O2SKRecipients, EachNumberGivesItsRecord) {
  const struct {
    const char* number;
    TRecipientRecord record;
  } cases[] = {
      {"0905123456", {"+421905123456", "905123456", "+421"}},
      {"0940123456", {"+421940123456", "940123456", "+421"}},
      {"+421905123456", {"+421905123456", "905123456", "+421"}},
      {"+420601234567", {"+420601234567", "601234567", "+420"}},
      {"+447700900123", {"+447700900123", "7700900123", "+44"}},
      // An international number with a prefix the table does not know keeps only its id.
      {"+999123456", {"+999123456", "", ""}},
      // Neither international nor a Slovak mobile number: passed on as typed.
      {"00421905123456", {"00421905123456", "00421905123456", ""}},
      {"090512345", {"090512345", "090512345", ""}},
      {"0906123456", {"0906123456", "0906123456", ""}},
      {"+", {"+", "+", ""}},
      {"", {"", "", ""}},
  };
  for (const auto& c : cases) {
    const TRecipientRecord r = smsO2SK::RecipientRecord(c.number);
    EXPECT_EQ(r.Normalised, c.record.Normalised) << c.number;
    EXPECT_EQ(r.SubLabel, c.record.SubLabel) << c.number;
    EXPECT_EQ(r.CountryPrefix, c.record.CountryPrefix) << c.number;
  }
}

TEST(O2SKRecipients, TheFormCarriesTheRecordsAndTheNormalisedNumbers) {
  const smsO2SK::TRecipientForm two = smsO2SK::RecipientForm({"0905123456", "+420601234567"});
  EXPECT_EQ(two.Normalised, (std::vector<std::string>{"+421905123456", "+420601234567"}));
  EXPECT_EQ(two.MsisdnInput, "+421905123456,+420601234567");
  EXPECT_EQ(two.AutocompleteJsonValue,
            "[{\"id\":\"+421905123456\",\"type\":\"NEW\",\"text\":\"+421905123456\","
            "\"subLabel\":\"905123456\",\"countryPrefix\":\"+421\"},"
            "{\"id\":\"+420601234567\",\"type\":\"NEW\",\"text\":\"+420601234567\","
            "\"subLabel\":\"601234567\",\"countryPrefix\":\"+420\"}]");

  const smsO2SK::TRecipientForm none = smsO2SK::RecipientForm({});
  EXPECT_TRUE(none.Normalised.empty());
  EXPECT_EQ(none.MsisdnInput, "");
  EXPECT_EQ(none.AutocompleteJsonValue, "[]");
}

TEST(O2SKRecipients, TheSendBodyEncodesAllButTheTimestamp) {
  const std::string body =
      smsO2SK::SendBody("17&0", smsO2SK::RecipientForm({"0905123456"}), W("Ahoj č 100%"));
  EXPECT_EQ(body,
            "formTimestamp=17&0&msisdnInput=%2B421905123456&_useDiacritics=&useDiacritics=0"
            "&smsText=Ahoj%20%E8%20100%25&button%5Bsubmit%5D=Odosla%C5%A5"
            "&autocompleteJsonValue=%5B%7B%22id%22%3A%22%2B421905123456%22%2C%22type%22%3A%22NEW"
            "%22%2C%22text%22%3A%22%2B421905123456%22%2C%22subLabel%22%3A%22905123456%22%2C"
            "%22countryPrefix%22%3A%22%2B421%22%7D%5D");
}

// ---- Login pages ----------------------------------------------------------------------------

TEST(O2SKLoginPages, HiddenFieldsAreReadWithTheirLineBreak) {
  const struct {
    const char* what;
    std::string page;
    std::string key, consentKey, timestamp;
  } cases[] = {
      {"login form", "<input name=\"sessionDataKey\" \r\n       value=\"abc-1\"/>", "abc-1", "",
       ""},
      {"no blank before the break", "name=\"sessionDataKey\"\r\n value=\"k2\"", "k2", "", ""},
      {"caseless", "NAME=\"SessionDataKey\" \r\n VALUE=\"K3\"", "K3", "", ""},
      {"a bare line feed is not the form's", "name=\"sessionDataKey\" \n value=\"k\"", "", "", ""},
      {"on one line is not the form's", "name=\"sessionDataKey\" value=\"k\"", "", "", ""},
      {"no indent on the value's line", "name=\"sessionDataKey\" \r\nvalue=\"k\"", "", "", ""},
      {"an empty value", "name=\"sessionDataKey\" \r\n value=\"\"", "", "", ""},
      {"consent form", "name=\"sessionDataKeyConsent\" \r\n  value=\"c-9\"", "", "c-9", ""},
      {"SMS form", "<input type=\"hidden\" name=\"formTimestamp\" value=\"1700000001000\" />", "",
       "", "1700000001000"},
      {"the first of two", "name=\"formTimestamp\" value=\"1\" name=\"formTimestamp\" value=\"2\"",
       "", "", "1"},
      {"timestamp across lines", "name=\"formTimestamp\"\r\n value=\"1\"", "", "", ""},
      {"nothing", "", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(smsO2SK::ReadSessionDataKey(c.page), c.key) << c.what;
    EXPECT_EQ(smsO2SK::ReadSessionDataKeyConsent(c.page), c.consentKey) << c.what;
    EXPECT_EQ(smsO2SK::ReadFormTimestamp(c.page), c.timestamp) << c.what;
  }
}

TEST(O2SKLoginPages, TheAuthenticationStatusDecidesBeforeThePage) {
  const std::string logout = W("<a href=\"/logout\">odhlásiť</a>");
  const std::string title = W("<title>SMS brána | Moje O2</title>");
  const std::string portal = "https://portal/moje-o2/sluzby/sms-brana/sms";
  const std::string login = "https://auth/authenticationendpoint/login.do?sessionDataKey=k";
  const struct {
    const char* what;
    std::string url, page;
    bool loggedIn;
    int status;
  } cases[] = {
      {"SMS page", portal, title + logout, true, O2SK_ESMS_ACTIVE},
      {"another portal page", portal, logout, true, O2SK_NO_ESMS},
      {"no logout link", portal, title, false, O2SK_NOT_LOGGED_IN},
      {"empty page", portal, "", false, O2SK_NOT_LOGGED_IN},
      {"wrong login", login + "&auth_status=uid_failed", "", false, O2SK_LOGIN_REFUSED},
      {"locked", login + "&auth_status=account_locked", "", false, O2SK_ACCOUNT_LOCKED},
      {"last attempt", login + "&auth_status=last_attempt", "", false, O2SK_LAST_ATTEMPT},
      {"last attempt beside the logout link", login + "&auth_status=last_attempt", title + logout,
       false, O2SK_LAST_ATTEMPT},
      {"uid_failed is looked for first",
       login + "&auth_status=account_locked&auth_status=uid_failed", "", false, O2SK_LOGIN_REFUSED},
      {"the status is matched in the address only", portal, "auth_status=uid_failed" + logout, true,
       O2SK_NO_ESMS},
      {"the address is matched case-sensitively", login + "&auth_status=UID_FAILED", "", false,
       O2SK_NOT_LOGGED_IN},
      {"the logout link is matched case-sensitively", portal, title + W(">ODHLÁSIŤ</a>"), false,
       O2SK_NOT_LOGGED_IN},
      {"the link's text alone", portal, title + W(">odhlásiť"), false, O2SK_NOT_LOGGED_IN},
  };
  for (const auto& c : cases) {
    const smsO2SK::TLoginDecision d = smsO2SK::DecideLogin(c.url, c.page);
    EXPECT_EQ(d.LoggedIn, c.loggedIn) << c.what;
    EXPECT_EQ(d.LoginStatus, c.status) << c.what;
  }
}

// ---- Send replies ---------------------------------------------------------------------------

TEST(O2SKSendReplies, EachSentenceGivesEveryRecipientItsStatus) {
  const std::string sent = W("<div>SMS správa bola odoslaná.</div>");
  const std::string twice = W("Formulár je možné odoslať iba raz.");
  const std::string invalid = W("Niektoré zadané telefónne čísla sú neplatné, prosím opravte:");
  const std::string noService =
      W("Ľutujeme, SMS brána na neobmedzené odosielanie eSMS v SR, do ČR a ďalších obľúbených "
        "krajín je dostupná len pre O2 Fér zákazníkov s aktivovaným balíčkom eSMS + 50 min.");
  const std::string fairUse =
      W("Ľutujeme, SMS správu nie je možné odoslať. Bola prekročená hranica férového využívania "
        "služby.");
  const std::string paragraph = "<p>" + invalid;
  const std::vector<std::string> two = {"+421905123456", "+420601234567"};
  using V = std::vector<std::uint8_t>;
  const struct {
    const char* what;
    std::string reply;
    std::vector<std::string> numbers;
    V statuses;
  } cases[] = {
      {"sent", sent, two, V{ssSent, ssSent}},
      {"submitted twice", twice, two, V{ssFormResubmitted, ssFormResubmitted}},
      {"not entitled", noService, two, V{ssNoService, ssNoService}},
      {"fair use exceeded", fairUse, two, V{ssFairUseExceeded, ssFairUseExceeded}},
      {"none of them", "<html>Moje O2</html>", two, V{ssFailed, ssFailed}},
      {"empty", "", two, V{ssFailed, ssFailed}},
      {"sent is looked for first", twice + sent + invalid, two, V{ssSent, ssSent}},
      {"twice before invalid", invalid + twice, two, V{ssFormResubmitted, ssFormResubmitted}},
      {"the sentence without its full stop", W("SMS správa bola odoslaná"), two,
       V{ssFailed, ssFailed}},
      {"one of two listed", paragraph + " +420601234567.</p>", two, V{ssNotSent, ssBadNumber}},
      {"listed before a comma", paragraph + " +421905123456, +4219.</p>", two,
       V{ssBadNumber, ssNotSent}},
      {"both listed", paragraph + " +420601234567, +421905123456.</p>", two,
       V{ssBadNumber, ssBadNumber}},
      {"a longer number is another one", paragraph + " +4219051234567.</p>", two,
       V{ssNotSent, ssNotSent}},
      {"a number without its blank", paragraph + "+421905123456.</p>", two,
       V{ssNotSent, ssNotSent}},
      {"the paragraph without its end", paragraph + " +420601234567.", two,
       V{ssBadNumber, ssBadNumber}},
      {"the sentence outside a paragraph", invalid + " +420601234567.</p>", two,
       V{ssBadNumber, ssBadNumber}},
      {"an empty list", paragraph + "</p>", two, V{ssBadNumber, ssBadNumber}},
      {"the paragraph's tag in capitals", "<P>" + invalid + " +420601234567.</P>", two,
       V{ssNotSent, ssBadNumber}},
      {"no recipients", sent, {}, V{}},
      {"megabytes without a sentence", std::string(5 * 1024 * 1024, 'x'), two,
       V{ssFailed, ssFailed}},
      {"a list of megabytes", paragraph + std::string(5 * 1024 * 1024, ' ') + "+420601234567.</p>",
       two, V{ssNotSent, ssBadNumber}},
      {"megabytes before the sentence", std::string(5 * 1024 * 1024, '<') + sent, two,
       V{ssSent, ssSent}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(smsO2SK::RecipientStatuses(c.reply, c.numbers), c.statuses) << c.what;
  }
}

// ---- The conversations through the fake -----------------------------------------------------

// A first sign-on: the SMS page leads to the authentication service's login form, the
// consent follows, and the service sends the browser back to the portal.
const std::vector<Call> kFirstSignOn = {Call::SmsPage,       Call::Authorize,   Call::LoginForm,
                                        Call::CommonAuth,    Call::ConsentForm, Call::Consent,
                                        Call::LoginCallback, Call::SmsPage};
// A refused login ends on the login form again.
const std::vector<Call> kRefusedSignOn = {Call::SmsPage, Call::Authorize, Call::LoginForm,
                                          Call::CommonAuth, Call::LoginForm};

// What a login handler received.
struct LoginOutcome : RequestOutcome {
  bool loggedIn = false;
  int status = 99;
  auto Handled() { return std::tie(success, code, error, loggedIn, status); }
  // The send needs the SMS page with the service active.
  bool ReadyToSend() const { return success && loggedIn && status == O2SK_ESMS_ACTIVE; }
};

// What a send handler received.
struct SendOutcome {
  int calls = 0;
  TBaseResultList results;
  auto Handled() { return std::tie(results); }
};

class O2SKTest : public ::testing::Test {
 protected:
  O2SKTest() { o2.setAccount("jan", "heslo"); }
  ~O2SKTest() override { EXPECT_TRUE(WaitForWorkers(10000)); }

  // Starts a login of the engine whose result lands in r.
  static void StartLogin(TO2SKEngine& engine, LoginOutcome& r, const std::string& login,
                         const std::string& password) {
    engine.OnLoginResult = Recorder(engine, r);
    engine.Login(login, password);
  }

  // A status check to its handler, on a fresh engine.
  LoginOutcome StatusCheck(const std::string& login = "jan", const std::string& password = "heslo",
                           TNetEngine* through = nullptr) {
    TO2SKEngine engine(through ? through : &net);
    return StatusCheckOn<LoginOutcome>(engine, login, password);
  }

  // A login and, from its handler as the send button does, the send. No send follows a login
  // that failed or did not reach the SMS page.
  std::pair<LoginOutcome, SendOutcome> LoginAndSend(const std::string& text,
                                                    const std::vector<std::string>& numbers,
                                                    TNetEngine* through = nullptr) {
    TO2SKEngine engine(through ? through : &net);
    return LoginAndSendOn<LoginOutcome, SendOutcome>(
        engine, [&](TO2SKEngine& e, SendOutcome&) { e.Send(text, numbers); }, NoMore(), "jan",
        "heslo");
  }

  std::vector<std::string> Numbers(const TBaseResultList& results) {
    std::vector<std::string> numbers;
    for (const TBaseResult& r : results) numbers.push_back(r.Number);
    return numbers;
  }
  std::vector<std::uint8_t> Statuses(const TBaseResultList& results) {
    std::vector<std::uint8_t> statuses;
    for (const TBaseResult& r : results) statuses.push_back(r.Status);
    return statuses;
  }

  // The first request of that call.
  static RecordedRequest Request(const std::vector<FakeO2SK::Arrival>& arrivals, Call call) {
    for (const FakeO2SK::Arrival& a : arrivals)
      if (a.call == call) return a.request;
    ADD_FAILURE() << "no such call";
    return {};
  }

  ScopedDataDir data;
  FakeO2SK o2;
  TNetEngine net{data.path(), false};
};

TEST_F(O2SKTest, AFirstLoginSignsOnGivesConsentAndReadsTheSmsPage) {
  const LoginOutcome r = StatusCheck();
  EXPECT_TRUE(Completed(r));
  EXPECT_TRUE(r.loggedIn);
  EXPECT_EQ(r.status, O2SK_ESMS_ACTIVE);
  EXPECT_EQ(o2.calls(), kFirstSignOn);
  EXPECT_TRUE(o2.consentRemembered()) << "consent is given for good";

  const std::vector<FakeO2SK::Arrival> sent = o2.arrivals();
  const RecordedRequest& page = sent.front().request;
  EXPECT_EQ(page.method, "GET");
  EXPECT_EQ(page.target, FakeO2SK::kSmsPath);
  EXPECT_FALSE(page.hasHeader("Referer"));

  const RecordedRequest login = Request(sent, Call::CommonAuth);
  const std::string key = Request(sent, Call::LoginForm).queryParam("sessionDataKey");
  ASSERT_FALSE(key.empty());
  EXPECT_EQ(login.body,
            "sessionDataKey=" + key + "&authType=UID&username=jan&password=heslo&captcha=");
  EXPECT_EQ(login.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(login.header("Referer"), o2.authUrl() + Request(sent, Call::LoginForm).target)
      << "the login form's address";

  const RecordedRequest consent = Request(sent, Call::Consent);
  const RecordedRequest consentForm = Request(sent, Call::ConsentForm);
  EXPECT_EQ(consent.target, FakeO2SK::kAuthorizePath);
  EXPECT_EQ(consent.body, "consent=approveAlways&sessionDataKeyConsent=" +
                              consentForm.queryParam("sessionDataKeyConsent"));
  EXPECT_EQ(consent.header("Referer"), o2.authUrl() + consentForm.target);

  EXPECT_EQ(sent.back().request.cookies.count("JSESSIONID"), 1u) << "the portal's session";
}

TEST_F(O2SKTest, TheLoginLivesOnInTheAccountsOwnJar) {
  ASSERT_EQ(StatusCheck().status, O2SK_ESMS_ACTIVE);
  EXPECT_FALSE(net.CookieJar("O2 SKjan").Cookies().empty());
  o2.clearRequests();

  const LoginOutcome again = StatusCheck();
  EXPECT_TRUE(again.loggedIn);
  EXPECT_EQ(again.status, O2SK_ESMS_ACTIVE);
  EXPECT_EQ(o2.calls(), std::vector<Call>{Call::SmsPage}) << "only the SMS page";
  o2.clearRequests();

  // Another login name has a jar of its own, which knows no portal login.
  const LoginOutcome other = StatusCheck("eva", "heslo");
  EXPECT_EQ(other.status, O2SK_LOGIN_REFUSED);
  EXPECT_EQ(o2.calls(), kRefusedSignOn);
  EXPECT_TRUE(o2.arrivals().front().request.cookies.empty());
}

TEST_F(O2SKTest, TheServicesAnswersToALogin) {
  const struct {
    const char* what;
    std::function<void(FakeO2SK&)> setUp;
    std::string login, password;
    bool loggedIn;
    int status;
    std::vector<Call> calls;
  } cases[] = {
      {"wrong password", {}, "jan", "zle", false, O2SK_LOGIN_REFUSED, kRefusedSignOn},
      {"unknown login", {}, "jano", "heslo", false, O2SK_LOGIN_REFUSED, kRefusedSignOn},
      {"one attempt left after this one", [](FakeO2SK& f) { f.setAttemptsLeft(2); }, "jan", "zle",
       false, O2SK_LAST_ATTEMPT, kRefusedSignOn},
      {"the last attempt locks", [](FakeO2SK& f) { f.setAttemptsLeft(1); }, "jan", "zle", false,
       O2SK_ACCOUNT_LOCKED, kRefusedSignOn},
      {"locked, even with the right password", [](FakeO2SK& f) { f.setAttemptsLeft(0); }, "jan",
       "heslo", false, O2SK_ACCOUNT_LOCKED, kRefusedSignOn},
      {"eSMS not active", [](FakeO2SK& f) { f.setEsmsActive(false); }, "jan", "heslo", true,
       O2SK_NO_ESMS, kFirstSignOn},
      {"consent remembered from before",
       [](FakeO2SK& f) { f.setConsentRemembered(true); },
       "jan",
       "heslo",
       true,
       O2SK_ESMS_ACTIVE,
       {Call::SmsPage, Call::Authorize, Call::LoginForm, Call::CommonAuth, Call::LoginCallback,
        Call::SmsPage}},
  };
  for (const auto& c : cases) {
    o2.setAccount("jan", "heslo");
    if (c.setUp) c.setUp(o2);
    o2.clearRequests();
    TNetEngine fresh(data.path(), false);
    const LoginOutcome r = StatusCheck(c.login, c.password, &fresh);
    EXPECT_TRUE(r.success) << c.what << ": " << r.error;
    EXPECT_EQ(r.loggedIn, c.loggedIn) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(o2.calls(), c.calls) << c.what;
  }
}

TEST_F(O2SKTest, ASignOnKeptByTheServiceLeadsStraightBackToThePortal) {
  ASSERT_EQ(StatusCheck().status, O2SK_ESMS_ACTIVE);
  o2.endPortalSessions();
  o2.clearRequests();
  const LoginOutcome r = StatusCheck();
  EXPECT_TRUE(r.loggedIn);
  EXPECT_EQ(r.status, O2SK_ESMS_ACTIVE);
  EXPECT_EQ(o2.calls(), (std::vector<Call>{Call::SmsPage, Call::Authorize, Call::LoginCallback,
                                           Call::SmsPage}));
}

TEST_F(O2SKTest, TheLastAttemptWinsOverALogoutLinkOnThePage) {
  o2.setAttemptsLeft(2);
  o2.override(Call::LoginForm, [this](const RecordedRequest& request) {
    Reply page = o2.serve(FakeO2SK::Host::Auth, request);
    page.body += "<title>SMS brána | Moje O2</title><a href=\"/c/portal/logout\">odhlásiť</a>";
    return page;
  });
  const LoginOutcome r = StatusCheck("jan", "zle");
  EXPECT_TRUE(r.success);
  EXPECT_FALSE(r.loggedIn);
  EXPECT_EQ(r.status, O2SK_LAST_ATTEMPT);
  EXPECT_EQ(o2.calls().back(), Call::LoginForm);
}

TEST_F(O2SKTest, AFailedRequestEndsTheLoginWithItsFailure) {
  const struct {
    Call call;
    bool hangUp;
    const char* error;
    size_t requests;
  } cases[] = {
      {Call::SmsPage, false, "HTTP/1.1 500 Internal Server Error", 1},
      {Call::SmsPage, true, "Connection Closed Gracefully.", 1},
      {Call::LoginForm, false, "HTTP/1.1 500 Internal Server Error", 3},
      {Call::CommonAuth, true, "Connection Closed Gracefully.", 4},
      {Call::Consent, false, "HTTP/1.1 500 Internal Server Error", 6},
      {Call::LoginCallback, false, "HTTP/1.1 500 Internal Server Error", 7},
  };
  for (const auto& c : cases) {
    FakeO2SK service;
    service.setAccount("jan", "heslo");
    if (c.hangUp)
      service.hangUpOn(c.call);
    else
      service.override(c.call, Reply::Status(500));
    TNetEngine fresh(data.path(), false);
    const LoginOutcome r = StatusCheck("jan", "heslo", &fresh);
    const char* what = c.error;
    EXPECT_FALSE(r.success) << what;
    EXPECT_EQ(r.error, c.error);
    EXPECT_FALSE(r.loggedIn) << what;
    EXPECT_EQ(r.status, O2SK_LOGIN_REFUSED) << "no decision: " << what;
    EXPECT_EQ(service.arrivals().size(), c.requests) << what;
    EXPECT_EQ(service.calls().back(), c.call) << what;
  }

  // A service that cannot be reached at all.
  fakes::ScopedConfig nowhere("O2SKAuthBaseURL",
                              "http://127.0.0.1:" + std::to_string(fakes::UnusedLoopbackPort()));
  TNetEngine fresh(data.path(), false);
  const LoginOutcome r = StatusCheck("jan", "heslo", &fresh);
  EXPECT_FALSE(r.success);
  EXPECT_EQ(r.code, kErrConnRefused);
  EXPECT_NE(r.error, "");
  EXPECT_EQ(r.status, O2SK_LOGIN_REFUSED);
}

TEST_F(O2SKTest, BadSmsPagesEndInAnUnknownLoginNeverASuccess) {
  // The SMS page with its markers, written in another character set.
  auto reencoded = [this](const char* charset, const char* declared) {
    return [this, charset, declared](const RecordedRequest& request) {
      Reply page = o2.serve(FakeO2SK::Host::Portal, request);
      if (page.status != 200) return page;
      page.body = Encoded(page.body, charset);
      page.contentType = std::string("text/html; charset=") + declared;
      return page;
    };
  };
  const std::string megabytes(5 * 1024 * 1024, 'x');
  const struct {
    const char* what;
    fakes::Handler page;
    bool loggedIn;
    int status;
  } cases[] = {
      {"empty", [](const RecordedRequest&) { return Reply::Html(""); }, false, O2SK_NOT_LOGGED_IN},
      {"without markers",
       [](const RecordedRequest&) { return Reply::Html("<html><title>Moje O2</title></html>"); },
       false, O2SK_NOT_LOGGED_IN},
      {"binary", [](const RecordedRequest&) { return Reply::Html(std::string("\0\xff\r\n", 4)); },
       false, O2SK_NOT_LOGGED_IN},
      {"megabytes",
       [&megabytes](const RecordedRequest&) { return Reply::Html(megabytes + "\r\n" + megabytes); },
       false, O2SK_NOT_LOGGED_IN},
      {"the SMS page in ISO-8859-2", reencoded("ISO-8859-2", "ISO-8859-2"), true, O2SK_ESMS_ACTIVE},
      {"the SMS page in UTF-8 declared as ISO-8859-2", reencoded("UTF-8", "ISO-8859-2"), false,
       O2SK_NOT_LOGGED_IN},
      {"the SMS page after megabytes",
       [this, &megabytes](const RecordedRequest& request) {
         Reply page = o2.serve(FakeO2SK::Host::Portal, request);
         if (page.status == 200) page.body = megabytes + page.body;
         return page;
       },
       true, O2SK_ESMS_ACTIVE},
  };
  ASSERT_EQ(StatusCheck().status, O2SK_ESMS_ACTIVE);  // the portal login is in the jar now
  for (const auto& c : cases) {
    o2.override(Call::SmsPage, c.page);
    const LoginOutcome r = StatusCheck();
    EXPECT_TRUE(r.success) << c.what << ": " << r.error;
    EXPECT_EQ(r.loggedIn, c.loggedIn) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
  }
}

TEST_F(O2SKTest, ASendPostsTheFormOnceForAllRecipients) {
  o2.setFairUseLeft(10);
  const auto [l, s] = LoginAndSend(W("Ahoj, čo robíš?"), {"0905123456", "+420601234567"});
  ASSERT_EQ(l.status, O2SK_ESMS_ACTIVE);
  ASSERT_EQ(s.calls, 1);
  ASSERT_EQ(s.results.size(), 2u);
  EXPECT_EQ(Numbers(s.results), (std::vector<std::string>{"+421905123456", "+420601234567"}));
  for (const TBaseResult& r : s.results) {
    EXPECT_TRUE(r.Success) << r.ErrorText;
    EXPECT_EQ(r.ErrorCode, 0);
    EXPECT_EQ(r.ErrorText, "");
    EXPECT_EQ(r.Status, ssSent);
  }

  const RecordedRequest post = Request(o2.arrivals(), Call::SendSms);
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.target,
            std::string(FakeO2SK::kSmsPath) +
                "?p_p_id=smsgateway_WAR_liferayportlets&p_p_lifecycle=1"
                "&p_p_state=normal&p_p_mode=view&p_p_col_id=column-1&p_p_col_pos=1"
                "&p_p_col_count=2&_smsgateway_WAR_liferayportlets_action=actionSendSms");
  EXPECT_EQ(post.header("Referer"), o2.smsPageUrl());
  EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");
  const std::string timestamp = post.formField("formTimestamp");
  EXPECT_FALSE(timestamp.empty()) << "the timestamp of the login's SMS page";
  EXPECT_EQ(post.body,
            smsO2SK::SendBody(timestamp, smsO2SK::RecipientForm({"0905123456", "+420601234567"}),
                              W("Ahoj, čo robíš?")));
  EXPECT_EQ(post.formField("msisdnInput"), "+421905123456,+420601234567");
  EXPECT_EQ(post.cookies.count("JSESSIONID"), 1u);

  const std::vector<FakeO2SK::Message> outbox = o2.outbox();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].text, W("Ahoj, čo robíš?"));
  EXPECT_EQ(outbox[0].numbers, (std::vector<std::string>{"+421905123456", "+420601234567"}));
  EXPECT_EQ(o2.fairUseLeft(), 8) << "one message per recipient";
}

TEST_F(O2SKTest, TheServicesAnswersToASend) {
  using V = std::vector<std::uint8_t>;
  const struct {
    const char* what;
    std::function<void(FakeO2SK&)> setUp;
    std::vector<std::string> numbers;
    V statuses;
  } cases[] = {
      {"one of two invalid", {}, {"0905123456", "+4219"}, V{ssNotSent, ssBadNumber}},
      {"both invalid", {}, {"+4219", "00421905123456"}, V{ssBadNumber, ssBadNumber}},
      {"fair use used up",
       [](FakeO2SK& f) { f.setFairUseLeft(1); },
       {"0905123456", "0940123456"},
       V{ssFairUseExceeded, ssFairUseExceeded}},
      {"a reply without a sentence",
       [](FakeO2SK& f) { f.override(Call::SendSms, Reply::Html("<html>Moje O2</html>")); },
       {"0905123456"},
       V{ssFailed}},
      {"an empty reply",
       [](FakeO2SK& f) { f.override(Call::SendSms, Reply::Html("")); },
       {"0905123456", "+420601234567"},
       V{ssFailed, ssFailed}},
      {"the portal's session ended meanwhile",
       [](FakeO2SK& f) {
         f.override(Call::SendSms, [&f](const RecordedRequest& request) {
           f.endPortalSessions();
           return f.serve(FakeO2SK::Host::Portal, request);
         });
       },
       {"0905123456"},
       V{ssFailed}},
      {"no recipients", {}, {}, V{}},
  };
  for (const auto& c : cases) {
    FakeO2SK service;
    service.setAccount("jan", "heslo");
    if (c.setUp) c.setUp(service);
    TNetEngine fresh(data.path(), false);
    const SendOutcome s = LoginAndSend("text", c.numbers, &fresh).second;
    ASSERT_EQ(s.calls, 1) << c.what;
    EXPECT_EQ(Statuses(s.results), c.statuses) << c.what;
    for (const TBaseResult& r : s.results) EXPECT_TRUE(r.Success) << c.what;
    EXPECT_TRUE(service.outbox().empty()) << c.what;
  }
}

TEST_F(O2SKTest, ATimestampIsGoodForOnePostAndAFreshLoginReadsANewOne) {
  TO2SKEngine engine(&net);
  LoginOutcome l;
  SendOutcome s;
  engine.OnSendResult = Recorder(engine, s);
  StartLogin(engine, l, "jan", "heslo");
  ASSERT_TRUE(WaitFor([&] { return l.calls == 1; }, 10000));
  const std::string first = engine.FormTimestamp;
  EXPECT_FALSE(first.empty());

  engine.Send("raz", {"0905123456"});
  ASSERT_TRUE(WaitFor([&] { return s.calls == 1; }, 10000));
  EXPECT_EQ(Statuses(s.results), V8{ssSent});
  engine.Send("znova", {"0905123456"});
  ASSERT_TRUE(WaitFor([&] { return s.calls == 2; }, 10000));
  EXPECT_EQ(Statuses(s.results), V8{ssFormResubmitted});
  EXPECT_EQ(o2.outbox().size(), 1u);

  StartLogin(engine, l, "jan", "heslo");
  ASSERT_TRUE(WaitFor([&] { return l.calls == 2; }, 10000));
  EXPECT_NE(engine.FormTimestamp, first);
  engine.Send("po prihlaseni", {"0905123456"});
  ASSERT_TRUE(WaitFor([&] { return s.calls == 3; }, 10000));
  EXPECT_EQ(Statuses(s.results), V8{ssSent});
  EXPECT_EQ(o2.outbox().size(), 2u);
}

TEST_F(O2SKTest, WithoutTheServiceTheSendIsRefusedForEveryRecipient) {
  o2.setEsmsActive(false);
  TO2SKEngine engine(&net);
  LoginOutcome l;
  SendOutcome s;
  engine.OnSendResult = Recorder(engine, s);
  StartLogin(engine, l, "jan", "heslo");
  ASSERT_TRUE(WaitFor([&] { return l.calls == 1; }, 10000));
  EXPECT_EQ(l.status, O2SK_NO_ESMS);
  EXPECT_EQ(engine.FormTimestamp, "") << "the page has no SMS form";
  engine.Send("text", {"0905123456", "+420601234567"});
  ASSERT_TRUE(WaitFor([&] { return s.calls == 1; }, 10000));
  EXPECT_EQ(Statuses(s.results), (V8{ssNoService, ssNoService}));
  EXPECT_EQ(Request(o2.arrivals(), Call::SendSms).formField("formTimestamp"), "");
}

TEST_F(O2SKTest, AFailedSendRequestIsEveryRecipientsFailure) {
  o2.hangUpOn(Call::SendSms);
  const SendOutcome s = LoginAndSend("text", {"0905123456", "+420601234567"}).second;
  ASSERT_EQ(s.results.size(), 2u);
  for (const TBaseResult& r : s.results) {
    EXPECT_FALSE(r.Success);
    EXPECT_EQ(r.ErrorText, "Connection Closed Gracefully.");
    EXPECT_EQ(r.Status, ssFailed);
  }
  EXPECT_EQ(Numbers(s.results), (std::vector<std::string>{"+421905123456", "+420601234567"}));
}

TEST_F(O2SKTest, AfterCancelNoHandlerRuns) {
  // Cancelled while the login's first request is under way.
  {
    o2.delay(Call::SmsPage, 300);
    TO2SKEngine engine(&net);
    LoginOutcome l;
    StartLogin(engine, l, "jan", "heslo");
    engine.Cancel();
    ASSERT_TRUE(WaitForWorkers(10000));
    WaitFor([] { return false; }, 300);  // longer than the result timer
    EXPECT_EQ(l.calls, 0);
    EXPECT_EQ(o2.calls().back(), Call::SmsPage) << "the login ran to its end";
    EXPECT_FALSE(engine.OnLoginResult);
    o2.delay(Call::SmsPage, 0);
  }
  // Cancelled while the send is under way: the portal gets it, the caller hears nothing.
  {
    TO2SKEngine engine(&net);
    LoginOutcome l;
    int sendResults = 0;
    engine.OnSendResult = [&](TO2SKEngine*, TBaseResultList) { ++sendResults; };
    StartLogin(engine, l, "jan", "heslo");
    ASSERT_TRUE(WaitFor([&] { return l.calls == 1; }, 10000));
    engine.Send("text", {"0905123456"});
    engine.Cancel();
    ASSERT_TRUE(WaitForWorkers(10000));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(sendResults, 0);
    EXPECT_EQ(o2.outbox().size(), 1u);
  }
}

TEST_F(O2SKTest, LogoutSendsNothing) {
  TO2SKEngine engine(&net);
  LoginOutcome l;
  StartLogin(engine, l, "jan", "heslo");
  ASSERT_TRUE(WaitFor([&] { return l.calls == 1; }, 10000));
  const size_t before = o2.arrivals().size();
  engine.Logout();
  EXPECT_EQ(engine.State, esLogout);
  ASSERT_TRUE(WaitForWorkers(10000));
  WaitFor([] { return false; }, 300);
  EXPECT_EQ(o2.arrivals().size(), before);
  EXPECT_EQ(l.calls, 1);
  EXPECT_TRUE(engine.LoggedIn) << "nothing is copied back";
}

TEST_F(O2SKTest, OverHttpsTheSameConversationHolds) {
  fakes::ScopedConfig roots("CAFile", fakes::TestPki::instance().caFile);
  FakeO2SK secure(fakes::FakeHttpServer::Scheme::Https);
  secure.setAccount("jan", "heslo");
  ASSERT_EQ(secure.portalUrl().rfind("https://", 0), 0u);
  const auto [l, s] = LoginAndSend("text", {"0905123456"});
  EXPECT_TRUE(l.success) << l.error;
  EXPECT_EQ(l.status, O2SK_ESMS_ACTIVE);
  EXPECT_EQ(Statuses(s.results), V8{ssSent});
  EXPECT_EQ(secure.outbox().size(), 1u);
}

TEST_F(O2SKTest, TheRequestLogNeverHoldsThePassword) {
  const std::string password = W("tajné heslo+1");
  o2.setAccount("jan", password);
  TNetEngine logged(data.path(), true);
  const LoginOutcome r = StatusCheck("jan", password, &logged);
  ASSERT_EQ(r.status, O2SK_ESMS_ACTIVE);

  const std::string log = ReadRequestLogs(data.path(), QStringLiteral("O2 SKjan_"));
  EXPECT_NE(log.find("username=jan&password="), std::string::npos) << "the login was logged";
  for (const std::string& secret :
       {password, std::string("tajn%E9%20heslo%2B1"), Cp1250ToUtf8(password)})
    EXPECT_EQ(log.find(secret), std::string::npos) << "logged: " << secret;
}

}  // namespace
