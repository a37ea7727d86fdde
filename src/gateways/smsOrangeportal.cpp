#include "gateways/smsOrangeportal.h"

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/Funkcie.h"
#include "core/NetEngine.h"
#include "core/Regex.h"

namespace smsOrangeportal {

const TGatewayFacts kFacts = {
    .TypeID = gwOrangeportal,
    .Name = "Orangeportal",
    .Description = "Tento typ konta je nezávislou nadstavbou nad Orangeportal SMS bránou.",
    .Info =
        "- V bezplatnej verzii získavate 10 SMS správ mesačne zadarmo do siete Orange SK.\r\n- V "
        "prípade aktívnej služby Orangemail je možné odoslať až 50 bezplatných SMS na čísla v "
        "sieti Orange. Po vyčerpaní predplatených správ je poplatok za zaslanie SMS správy na "
        "čísla v sieti Orange Slovensko 0,0597€, cena za odoslanie SMS správy do ostatných sietí v "
        "SR je 0,0996€ a SMS do zahraničných sietí stojí 0,1394€.",
    .WebSiteKey = "OrangePortalWebSite",
    .Color = 26367,         // 0066FF
    .BackColor = 14675199,  // DFECFF
    .SMSLength = 145,
    .PartLength = 154,
    .LongSMSLength = 497,
    .FlashSMSLength = 125,
    .CanFlash = true,
    .CanLongSMS = true,
    .CanBulk = true,
    .CancelUnassigns = true,
};

namespace {

// The request name: the cookie jar of both hosts and the name of the request log.
const char kRequestName[] = "Orangeportal";

const char kSmsPage[] = "/apps/mail/sms/nova-sprava";
const char kLoginPath[] = "/prihlasenie/prihlasenie/redirect";
const char kSendResource[] =
    "/apps/mail/sms/nova-sprava/-/sms-nova?p_p_id=NewSmsPortlet_WAR_mailportlet&p_p_lifecycle=2"
    "&p_p_state=normal&p_p_mode=view&p_p_resource_id=/NewSmsPortlet/"
    "%3F0-1.IBehaviorListener.1-sendingForm-actions2-sendButton&p_p_cacheability=cacheLevelPage"
    "&p_p_col_id=column-3&p_p_col_count=2&random=0.7314897487630335";

std::string Portal() { return Cfg("OrangePortalBaseURL"); }
std::string LoginSite() { return Cfg("OrangeLoginBaseURL"); }

// The same address with the plain HTTP scheme.
std::string PlainHttp(const std::string& address) {
  const size_t scheme = address.find("://");
  return "http" + (scheme == std::string::npos ? "://" + address : address.substr(scheme));
}

// A Windows-1250 pattern written in UTF-8: the groups of its first match, or group 1 alone.
// The expressions are compiled once; matching them from several workers is safe.
struct TPattern {
  TPattern(const char* utf8, bool ignoreCase)
      : Regex(CompileRegex(Utf8ToCp1250(utf8), ignoreCase)) {}
  std::vector<std::string> Match(std::string_view subject) const {
    return MatchRegex(Regex, subject);
  }
  std::string Group1(std::string_view subject) const { return MatchGroup1(Regex, subject); }
  const RegexHandle Regex;
};

// A count of messages; kRemainingUnknown for digits beyond any real count.
int CountOf(const std::string& digits) { return WholeNumberOr(digits, kRemainingUnknown); }

}  // namespace

std::string ReadAuthToken(std::string_view page) {
  static const TPattern token("<input type=\"hidden\" name=\"auth\" value='([^\"]+)'", true);
  return token.Group1(page);
}

std::string ReadDeclineLink(std::string_view page) {
  static const TPattern decline("<a href=\"([^\"]+)\">Ďakujem, teraz nie", true);
  std::string link = decline.Group1(page);
  for (size_t at = link.find("&amp;"); at != std::string::npos; at = link.find("&amp;", at + 1))
    link.replace(at, 5, "&");
  return link;
}

TLoginPage ReadLoginPage(std::string_view page) {
  static const TPattern freeMessages("Máte ešte (\\d+) voľných SMS správ na tento mesiac.", false);
  static const TPattern prepaid(
      "V tomto fakturačnom období máte k dipozícii ešte (\\d+) predplatených SMS správ do siete "
      "Orange Slovensko.",
      false);
  static const TPattern usage(
      "V tomto fakturačnom období ste odoslali (\\d+) SMS správ, z toho (\\d+) správ do siete "
      "Orange Slovensko, (\\d+) správ do ostatných slovenských sietí a (\\d+) správ do "
      "zahraničia.",
      false);
  static const std::string logoutLink = Utf8ToCp1250("odhlásiť</a>");
  TLoginPage r;
  if (!Contains(page, logoutLink)) return r;
  r.LoggedIn = true;
  if (const auto groups = freeMessages.Match(page); groups.size() > 1) {
    r.Remaining = CountOf(groups[1]);
  } else if (const auto count = prepaid.Match(page); count.size() > 1) {
    r.Remaining = CountOf(count[1]);
    if (const auto sentence = usage.Match(page); !sentence.empty()) r.UsageText = sentence[0];
  }
  return r;
}

std::uint8_t ReadSendReply(std::string_view reply) {
  static const std::string outsideNetwork =
      Utf8ToCp1250("SMS nebudú odoslané.  Adresáti musia byť zo siete Orange Slovensko.");
  static const std::string wrongFormat = Utf8ToCp1250("Nesprávny formát tel. čísla");
  static const std::string limitReached = Utf8ToCp1250(
      "SMS nebudú odoslané. Váš mesačný limit do siete Orange Slovensko je prekročený");
  if (Contains(reply, outsideNetwork) || Contains(reply, wrongFormat)) return ssBadNumber;
  if (Contains(reply, limitReached)) return ssNoCredit;
  if (reply.empty()) return ssSent;
  return ssFailed;  // also the portal's captcha ("captchaComponent"), which is not answered
}

std::string SendFormBody(const std::string& text, const std::vector<std::string>& numbers,
                         bool flash, bool prepaidForm) {
  const std::string joined = JoinList(numbers, ",");
  std::string body = "_NewSmsPortlet_WAR_mailportlet__id8_hf_0=&recipients=" + URLEncode(joined) +
                     "&text=" + URLEncode(text) + "&sendingSettingsPanel%3AphoneDeliveryWayGroup=" +
                     (flash ? "radio14" : "radio12");
  if (prepaidForm)
    body +=
        "&sendingSettingsPanel%3AmobileDeliveryWayContainer%3AmobileDeliveryWayGroup=radio18"
        "&sendingSettingsPanel%3AsendTimeGroup=radio24"
        "&sendingSettingsPanel%3AsendTimeGroup%3AtimeChoicer="
        "&sendingSettingsPanel%3AsendTimeGroup%3AtimeHour=0"
        "&sendingSettingsPanel%3AsendTimeGroup%3AtimeMin=0"
        "&sendingSettingsPanel%3AdeliveryConfirmationContainer%3AdeliveryConfirmationGroup=radio33"
        "&actions2%3AsendButton=1";
  else
    body +=
        "&sendingSettingsPanel%3AsendTimeGroup=radio18"
        "&sendingSettingsPanel%3AsendTimeGroup%3AtimeChoicer="
        "&sendingSettingsPanel%3AsendTimeGroup%3AtimeHour=0"
        "&sendingSettingsPanel%3AsendTimeGroup%3AtimeMin=0"
        "&actions2%3AsendButton=1";
  return body;
}

TEngineThread::TEngineThread(TOrangeEngine& engine)
    : TBaseEngineThread(engine),
      Text(engine.Text),
      Flash(engine.Flash),
      PrepaidForm(engine.PrepaidForm),
      Recipients(RecipientNumbers(engine.Recipients)) {}

// The portal's SMS page gives the auth token of its login form. An e-mail login posts it
// with the credentials to the login site at once; any other login first opens the login
// site's form for phone numbers, and after the post may meet an offer page, which is
// declined. The outcome is that of the last request, judged on its page.
void TEngineThread::DoLogin() {
  if (!Net) return;  // an engine without the HTTP engine reports the request as not completed
  Net->ClearCookies(kRequestName);
  const std::string login = LoginSite() + kLoginPath;
  std::string reply;
  TNetAction* last = Net->NewGet(kRequestName, Portal() + kSmsPage);
  if (Perform(Masked(last), reply)) {
    if (const std::string token = ReadAuthToken(reply); !token.empty()) {
      const std::string credentials = "auth=" + URLEncode(token) +
                                      "&userName=" + URLEncode(LoginName) +
                                      "&password=" + URLEncode(Password);
      if (LoginName.find('@') != std::string::npos) {
        last = Net->NewPostAfter(kRequestName, login, last);
        last->PostData = credentials;
        Perform(Masked(last), reply);
      } else {
        Net->ReleaseRequest(last);  // the login site's form is asked for without a Referer
        last = Net->NewGet(kRequestName,
                           login + "?auth=" + token + "&method=account.orangePortalLdapMethod");
        if (Perform(Masked(last), reply)) {
          last = Net->NewPostAfter(kRequestName, login, last);
          last->PostData = credentials;
          if (Perform(Masked(last), reply)) {
            if (const std::string decline = ReadDeclineLink(reply); !decline.empty()) {
              last = Net->NewGetAfter(kRequestName, LoginSite() + decline, last);
              Perform(Masked(last), reply);
            }
          }
        }
      }
    }
  }
  Net->ReleaseRequest(last);
  if (!HttpOK) return;
  const TLoginPage page = ReadLoginPage(reply);
  LoggedIn = page.LoggedIn;
  Remaining = page.Remaining;
  UsageText = page.UsageText;
}

void TEngineThread::DoSend() {
  if (!Net) return;
  TNetAction* request = Net->NewPost(kRequestName, Portal() + kSendResource);
  request->Referer = Portal() + kSmsPage;
  request->PostData = SendFormBody(Text, Recipients, Flash, PrepaidForm);
  std::string reply;
  if (Ask(Masked(request), reply)) SendStatus = ReadSendReply(reply);
}

void TEngineThread::DoLogout() {
  if (!Net) return;
  TNetAction* request = Net->NewGet(kRequestName, Portal() + "/do-logout?returnTo=Lw==");
  request->Referer = PlainHttp(Portal()) + "/comm/sms/message.dwp";
  std::string reply;
  Ask(Masked(request), reply);
}

}  // namespace smsOrangeportal

TOrangeEngine::TOrangeEngine(TNetEngine* net) : TGatewayEngine(smsOrangeportal::kFacts, net) {}

void TOrangeEngine::Login(const std::string& login, const std::string& password) {
  StartLogin(login, password);
}

void TOrangeEngine::Send(const std::string& text, const std::vector<std::string>& recipients,
                         bool flash, bool prepaidForm) {
  if (recipients.empty()) return;
  Text = text;
  Flash = flash;
  PrepaidForm = prepaidForm;
  Recipients.clear();
  for (const std::string& number : recipients) Recipients.push_back({number, TMsgResult{}});
  Start(esSend);
}

void TOrangeEngine::Logout() { Start(esLogout); }

void TOrangeEngine::LoginDone(const TBaseEngineThread& base) {
  const auto& worker = TakeCommon(base);
  Remaining = worker.Remaining;
  UsageText = worker.UsageText;
  DeliverLogin(HttpOK, ErrorCode, ErrorText, LoggedIn, Remaining, UsageText);
}

void TOrangeEngine::SendDone(const TBaseEngineThread& base) {
  const auto& worker = TakeCommon(base);
  SendStatus = worker.SendStatus;
  DeliverSend(HttpOK, ErrorCode, ErrorText, Recipients, SendStatus);
}
