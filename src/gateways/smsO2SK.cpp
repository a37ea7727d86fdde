#include "gateways/smsO2SK.h"

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/Funkcie.h"
#include "core/NetEngine.h"
#include "core/Regex.h"

namespace smsO2SK {

const TGatewayFacts kFacts = {
    .TypeID = gwO2SK,
    .Name = "O2 SK",
    .Description = "Tento typ konta je nezávislou nadstavbou nad SMS bránou operátora O2 SK.",
    .Info =
        "K používaniu je nutné byť zákazníkom O2 SK a mať predplatený balík eSMS + 50 minút. "
        "Získavate možnosť odoslať neobmedzený počet SMS správ mesačne do sietí slovenských, "
        "českých, poľských, írskych, maďarských, rakúskych a britských operátorov.",
    .WebSiteKey = "O2SKWebSite",
    .Color = 6684672,       // 660000
    .BackColor = 16771818,  // FFEAEA
    .SMSLength = 160,
    .PartLength = 153,
    .LongSMSLength = 612,
    .FlashSMSLength = 0,
    .CanFlash = false,
    .CanLongSMS = true,
    .CanBulk = true,
    .CancelUnassigns = true,
};

namespace {

const char kSmsPath[] = "/moje-o2/sluzby/sms-brana/sms";
const char kSendQuery[] =
    "?p_p_id=smsgateway_WAR_liferayportlets&p_p_lifecycle=1&p_p_state=normal&p_p_mode=view"
    "&p_p_col_id=column-1&p_p_col_pos=1&p_p_col_count=2"
    "&_smsgateway_WAR_liferayportlets_action=actionSendSms";

// The portal's sentences that the send reply is told by, in the order they are looked for.
struct TSendMarker {
  std::string Text;
  std::uint8_t Status;
};
const std::vector<TSendMarker>& SendMarkers() {
  static const std::vector<TSendMarker> markers = {
      {Utf8ToCp1250("SMS správa bola odoslaná."), ssSent},
      {Utf8ToCp1250("Formulár je možné odoslať iba raz."), ssFormResubmitted},
      {Utf8ToCp1250("Niektoré zadané telefónne čísla sú neplatné, prosím opravte:"), ssBadNumber},
      {Utf8ToCp1250("Ľutujeme, SMS brána na neobmedzené odosielanie eSMS v SR, do ČR a ďalších "
                    "obľúbených krajín je dostupná len pre O2 Fér zákazníkov s aktivovaným "
                    "balíčkom eSMS + 50 min."),
       ssNoService},
      {Utf8ToCp1250("Ľutujeme, SMS správu nie je možné odoslať. Bola prekročená hranica "
                    "férového využívania služby."),
       ssFairUseExceeded},
  };
  return markers;
}

}  // namespace

std::string SmsPageURL() { return Cfg("O2SKPortalBaseURL") + kSmsPath; }

TRecipientRecord RecipientRecord(const std::string& number) {
  if (IsInternational(number)) {
    const std::string prefix = CountryPrefix(number);
    return {number, prefix.empty() ? std::string() : number.substr(prefix.size()), prefix};
  }
  if (IsSlovakMobile(number)) {
    const std::string subLabel = number.substr(1);
    return {"+421" + subLabel, subLabel, "+421"};
  }
  return {number, number, ""};
}

TRecipientForm RecipientForm(const std::vector<std::string>& numbers) {
  TRecipientForm form;
  std::string records;
  for (const std::string& number : numbers) {
    const TRecipientRecord r = RecipientRecord(number);
    if (!form.Normalised.empty()) {
      form.MsisdnInput += ',';
      records += ',';
    }
    form.Normalised.push_back(r.Normalised);
    form.MsisdnInput += r.Normalised;
    records += "{\"id\":\"" + r.Normalised + "\",\"type\":\"NEW\",\"text\":\"" + r.Normalised +
               "\",\"subLabel\":\"" + r.SubLabel + "\",\"countryPrefix\":\"" + r.CountryPrefix +
               "\"}";
  }
  form.AutocompleteJsonValue = "[" + records + "]";
  return form;
}

std::string SendBody(const std::string& formTimestamp, const TRecipientForm& recipients,
                     const std::string& text) {
  return "formTimestamp=" + formTimestamp + "&msisdnInput=" + URLEncode(recipients.MsisdnInput) +
         "&_useDiacritics=&useDiacritics=0&smsText=" + URLEncode(text) +
         "&button%5Bsubmit%5D=Odosla%C5%A5&autocompleteJsonValue=" +
         URLEncode(recipients.AutocompleteJsonValue);
}

std::string ReadSessionDataKey(std::string_view page) {
  static const RegexHandle regex =
      CompileRegex(R"re(name="sessionDataKey" ?\r\n +value="([^"]+)")re", true);
  return MatchGroup1(regex, page);
}

std::string ReadSessionDataKeyConsent(std::string_view page) {
  static const RegexHandle regex =
      CompileRegex(R"re(name="sessionDataKeyConsent" ?\r\n +value="([^"]+)")re", true);
  return MatchGroup1(regex, page);
}

std::string ReadFormTimestamp(std::string_view page) {
  static const RegexHandle regex =
      CompileRegex(R"re(name="formTimestamp" value="([^"]+)")re", true);
  return MatchGroup1(regex, page);
}

// The authentication service's verdict in the address wins over what the page shows.
TLoginDecision DecideLogin(std::string_view finalURL, std::string_view page) {
  static const std::string logout = Utf8ToCp1250(">odhlásiť</a>");
  static const std::string smsTitle = Utf8ToCp1250("<title>SMS brána | Moje O2</title>");
  if (Contains(finalURL, "auth_status=uid_failed")) return {false, O2SK_LOGIN_REFUSED};
  if (Contains(finalURL, "auth_status=account_locked")) return {false, O2SK_ACCOUNT_LOCKED};
  if (Contains(finalURL, "auth_status=last_attempt")) return {false, O2SK_LAST_ATTEMPT};
  if (Contains(page, logout))
    return {true, Contains(page, smsTitle) ? O2SK_ESMS_ACTIVE : O2SK_NO_ESMS};
  return {false, O2SK_NOT_LOGGED_IN};
}

std::uint8_t ClassifySendReply(std::string_view reply) {
  for (const TSendMarker& marker : SendMarkers())
    if (Contains(reply, marker.Text)) return marker.Status;
  return ssFailed;
}

// A listed number stands after a blank and before "," or ".". Without the paragraph's end
// the list cannot be read, and every number counts as listed.
std::vector<std::uint8_t> RecipientStatuses(std::string_view reply,
                                            const std::vector<std::string>& normalised) {
  const std::uint8_t status = ClassifySendReply(reply);
  std::vector<std::uint8_t> statuses(normalised.size(), status);
  if (status != ssBadNumber) return statuses;
  static const RegexHandle regex = CompileRegex(
      Utf8ToCp1250(
          R"re(<p>Niektoré zadané telefónne čísla sú neplatné, prosím opravte:([^<]+)<\/p>)re"),
      true);
  const std::vector<std::string> match = MatchRegex(regex, reply);
  if (match.size() < 2) return statuses;
  const std::string& listed = match[1];
  for (size_t i = 0; i < normalised.size(); ++i) {
    const bool named =
        Contains(listed, " " + normalised[i] + ".") || Contains(listed, " " + normalised[i] + ",");
    statuses[i] = named ? ssBadNumber : ssNotSent;
  }
  return statuses;
}

TEngineThread::TEngineThread(TO2SKEngine& engine)
    : TBaseEngineThread(engine),
      JarName("O2 SK" + engine.LoginName),
      Text(engine.Text),
      Recipients(engine.Recipients),
      FormTimestamp(engine.FormTimestamp) {}

// The SMS page; when it leads to the authentication service's login form, the login; when
// that leads to its consent form, the consent. The last page reached decides. A portal
// login kept in the account's cookie jar gets the SMS page at once.
void TEngineThread::DoLogin() {
  FormTimestamp.clear();
  if (!Net) return;  // an engine without the HTTP engine reports the request as not completed
  std::string reply;
  TNetAction* request = Net->NewGet(JarName, SmsPageURL());
  bool ok = Perform(request, reply);
  if (ok) {
    if (const std::string key = ReadSessionDataKey(reply); !key.empty()) {
      request = Net->NewPostAfter(JarName, Cfg("O2SKAuthBaseURL") + "/commonauth", request);
      request->PostData = "sessionDataKey=" + key +
                          "&authType=UID&username=" + URLEncode(LoginName) +
                          "&password=" + URLEncode(Password) + "&captcha=";
      ok = Perform(Masked(request), reply);
    }
  }
  if (ok) {
    if (const std::string key = ReadSessionDataKeyConsent(reply); !key.empty()) {
      request = Net->NewPostAfter(JarName, Cfg("O2SKAuthBaseURL") + "/oauth2/authorize", request);
      request->PostData = "consent=approveAlways&sessionDataKeyConsent=" + key;
      ok = Perform(request, reply);
    }
  }
  if (ok) {
    FormTimestamp = ReadFormTimestamp(reply);
    const TLoginDecision decision = DecideLogin(request->URL, reply);
    LoggedIn = decision.LoggedIn;
    LoginStatus = decision.LoginStatus;
  }
  Net->ReleaseRequest(request);
}

// One post of the SMS form for all recipients, and one result per recipient.
void TEngineThread::DoSend() {
  const TRecipientForm form = RecipientForm(Recipients);
  std::vector<std::uint8_t> statuses(form.Normalised.size(), ssFailed);
  if (Net) {
    std::string reply;
    TNetAction* request = Net->NewPost(JarName, SmsPageURL() + kSendQuery);
    request->Referer = SmsPageURL();
    request->PostData = SendBody(FormTimestamp, form, Text);
    if (Ask(request, reply)) statuses = RecipientStatuses(reply, form.Normalised);
  }
  for (size_t i = 0; i < form.Normalised.size(); ++i) {
    TBaseResult r;
    r.Number = form.Normalised[i];
    r.Success = HttpOK;
    r.ErrorCode = ErrorCode;
    r.ErrorText = ErrorText;
    r.Status = statuses[i];
    Results.push_back(std::move(r));
  }
}

}  // namespace smsO2SK

TO2SKEngine::TO2SKEngine(TNetEngine* net) : TGatewayEngine(smsO2SK::kFacts, net) {}

void TO2SKEngine::Login(const std::string& login, const std::string& password) {
  FormTimestamp.clear();
  StartLogin(login, password);
}

void TO2SKEngine::Send(const std::string& text, const std::vector<std::string>& recipients) {
  Text = text;
  Recipients = recipients;
  Start(esSend);
}

void TO2SKEngine::Logout() { Start(esLogout); }

void TO2SKEngine::LoginDone(const TBaseEngineThread& base) {
  const auto& worker = TakeCommon(base);
  FormTimestamp = worker.FormTimestamp;
  LoginStatus = worker.LoginStatus;
  DeliverLogin(HttpOK, ErrorCode, ErrorText, LoggedIn, LoginStatus);
}

void TO2SKEngine::SendDone(const TBaseEngineThread& base) {
  const auto& worker = TakeCommon(base);
  Results = worker.Results;
  DeliverSend(Results);
}
