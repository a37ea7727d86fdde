#include "fakes/FakeO2SK.h"

#include <cctype>
#include <chrono>
#include <initializer_list>
#include <thread>

#include "core/CodePage.h"

namespace fakes {
namespace {

constexpr const char* kClientId = "moje-o2";
constexpr const char* kSendAction = "actionSendSms";
constexpr const char* kPortalCookie = "JSESSIONID";
constexpr const char* kAuthCookie = "commonAuthId";

// The portal and the authentication service write their pages with CR LF line ends.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

Reply Page(const std::string& html) { return Reply::Html(html, "UTF-8"); }

std::string Escape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A Windows-1250 text for a UTF-8 page.
std::string Shown(const std::string& cp1250) { return Escape(Cp1250ToUtf8(cp1250)); }

std::string Encoded(const std::string& text) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string Trimmed(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> items;
  size_t from = 0;
  while (from <= text.size()) {
    const size_t comma = text.find(',', from);
    const std::string item =
        Trimmed(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (!item.empty()) items.push_back(item);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return items;
}

// The networks the unlimited gateway reaches: Slovak mobiles (+4219..., 13 characters) and
// the Czech, Polish, Irish, Hungarian, Austrian and British ones.
bool Deliverable(const std::string& number) {
  if (number.size() < 10 || number.size() > 16 || number[0] != '+') return false;
  for (size_t i = 1; i < number.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(number[i]))) return false;
  if (number.rfind("+421", 0) == 0) return number.size() == 13 && number[4] == '9';
  for (const char* prefix : {"+420", "+48", "+353", "+36", "+43", "+44"})
    if (number.rfind(prefix, 0) == 0) return true;
  return false;
}

Reply ErrorPage(int status, const std::string& text) {
  Reply reply = Page(
      Lines({"<!DOCTYPE html>", "<html><head><meta charset=\"UTF-8\">",
             "<title>Chyba | O2</title></head>", "<body><p>" + text + "</p>", "</body></html>"}));
  reply.status = status;
  return reply;
}

std::string AuthStatusNotice(const std::string& status) {
  if (status == "uid_failed") return "Nesprávne prihlasovacie meno alebo heslo.";
  if (status == "last_attempt")
    return "Nesprávne prihlasovacie meno alebo heslo. Zostáva Vám posledný pokus.";
  if (status == "account_locked") return "Vaše konto bolo zablokované.";
  return {};
}

}  // namespace

FakeO2SK::FakeO2SK(FakeHttpServer::Scheme scheme) : portal_(scheme), auth_(scheme) {
  config_.set("O2SKPortalBaseURL", portal_.baseUrl());
  config_.set("O2SKAuthBaseURL", auth_.baseUrl());
  auto serveOn = [this](FakeHttpServer& server, Host host,
                        std::initializer_list<const char*> paths) {
    for (const char* path : paths)
      for (const char* method : {"GET", "POST"})
        server.on(method, path,
                  [this, host](const RecordedRequest& request) { return Dispatch(host, request); });
  };
  serveOn(portal_, Host::Portal, {kSmsPath, kCallbackPath});
  serveOn(auth_, Host::Auth, {kAuthorizePath, kLoginFormPath, kCommonAuthPath, kConsentFormPath});
}

// The servers stop before the script they answer from goes.
FakeO2SK::~FakeO2SK() {
  portal_.Stop();
  auth_.Stop();
}

void FakeO2SK::setAccount(std::string login, std::string password) {
  std::lock_guard lock(mutex_);
  login_ = std::move(login);
  password_ = std::move(password);
  esmsActive_ = true;
  attemptsLeft_ = kAttempts;
  consent_ = false;
}

void FakeO2SK::setEsmsActive(bool active) {
  std::lock_guard lock(mutex_);
  esmsActive_ = active;
}

void FakeO2SK::setAttemptsLeft(int attempts) {
  std::lock_guard lock(mutex_);
  attemptsLeft_ = attempts;
}

int FakeO2SK::attemptsLeft() const {
  std::lock_guard lock(mutex_);
  return attemptsLeft_;
}

void FakeO2SK::setFairUseLeft(int messages) {
  std::lock_guard lock(mutex_);
  fairUseLeft_ = messages;
}

int FakeO2SK::fairUseLeft() const {
  std::lock_guard lock(mutex_);
  return fairUseLeft_;
}

void FakeO2SK::setConsentRemembered(bool remembered) {
  std::lock_guard lock(mutex_);
  consent_ = remembered;
}

bool FakeO2SK::consentRemembered() const {
  std::lock_guard lock(mutex_);
  return consent_;
}

void FakeO2SK::endPortalSessions() {
  std::lock_guard lock(mutex_);
  sessions_.clear();
}

void FakeO2SK::endAuthSessions() {
  std::lock_guard lock(mutex_);
  authIds_.clear();
}

std::vector<FakeO2SK::Message> FakeO2SK::outbox() const {
  std::lock_guard lock(mutex_);
  return outbox_;
}

void FakeO2SK::override(Call call, Reply reply) {
  override(call, [reply](const RecordedRequest&) { return reply; });
}

void FakeO2SK::override(Call call, Handler handler) {
  std::lock_guard lock(mutex_);
  overrides_[call] = std::move(handler);
}

void FakeO2SK::clearOverride(Call call) {
  std::lock_guard lock(mutex_);
  overrides_.erase(call);
}

void FakeO2SK::hangUpOn(Call call) {
  // 307 keeps the method and the body.
  override(call, [this](const RecordedRequest& request) {
    return Reply::Redirect(307, hangUp_.baseUrl() + request.target);
  });
}

void FakeO2SK::delay(Call call, int ms) {
  std::lock_guard lock(mutex_);
  delays_[call] = ms;
}

FakeO2SK::Call FakeO2SK::CallOf(Host host, const RecordedRequest& request) {
  const bool get = request.method == "GET" || request.method == "HEAD";
  const bool post = request.method == "POST";
  const std::string& path = request.path;
  if (host == Host::Portal) {
    if (path == kSmsPath && get) return Call::SmsPage;
    if (path == kSmsPath && post &&
        request.queryParam("_smsgateway_WAR_liferayportlets_action") == kSendAction)
      return Call::SendSms;
    if (path == kCallbackPath && get) return Call::LoginCallback;
    return Call::Unknown;
  }
  if (path == kAuthorizePath) return get ? Call::Authorize : post ? Call::Consent : Call::Unknown;
  if (path == kLoginFormPath && get) return Call::LoginForm;
  if (path == kCommonAuthPath && post) return Call::CommonAuth;
  if (path == kConsentFormPath && get) return Call::ConsentForm;
  return Call::Unknown;
}

std::vector<FakeO2SK::Arrival> FakeO2SK::arrivals() const {
  std::lock_guard lock(mutex_);
  return arrivals_;
}

std::vector<FakeO2SK::Call> FakeO2SK::calls() const {
  std::vector<Call> kinds;
  for (const Arrival& a : arrivals()) kinds.push_back(a.call);
  return kinds;
}

void FakeO2SK::clearRequests() {
  std::lock_guard lock(mutex_);
  arrivals_.clear();
}

Reply FakeO2SK::Dispatch(Host host, const RecordedRequest& request) {
  const Call call = CallOf(host, request);
  Handler handler;
  int delayMs = 0;
  {
    std::lock_guard lock(mutex_);
    arrivals_.push_back({host, call, request});
    if (auto it = overrides_.find(call); it != overrides_.end()) handler = it->second;
    if (auto it = delays_.find(call); it != delays_.end()) delayMs = it->second;
  }
  if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  return handler ? handler(request) : serve(host, request);
}

Reply FakeO2SK::serve(Host host, const RecordedRequest& request) {
  std::lock_guard lock(mutex_);
  switch (CallOf(host, request)) {
    case Call::SmsPage:
      return SmsPage(request);
    case Call::SendSms:
      return SendSms(request);
    case Call::LoginCallback:
      return LoginCallback(request);
    case Call::Authorize:
      return Authorize(request);
    case Call::LoginForm:
      return LoginForm(request);
    case Call::CommonAuth:
      return CommonAuth(request);
    case Call::ConsentForm:
      return ConsentForm(request);
    case Call::Consent:
      return Consent(request);
    case Call::Unknown:
      break;
  }
  return ErrorPage(405, "Nepodporovaná požiadavka.");
}

std::string FakeO2SK::NewId(const char* prefix) { return prefix + std::to_string(nextId_++); }

FakeO2SK::PortalSession* FakeO2SK::SessionOf(const RecordedRequest& request) {
  auto cookie = request.cookies.find(kPortalCookie);
  if (cookie == request.cookies.end()) return nullptr;
  auto session = sessions_.find(cookie->second);
  return session == sessions_.end() ? nullptr : &session->second;
}

// ---- Portal --------------------------------------------------------------------------------

// The SMS page with a notice above the form and a fresh form timestamp, or the account's
// overview when eSMS is not active on it.
std::string FakeO2SK::PortalPage(PortalSession& session, const std::string& notice) {
  const std::string head = Lines({
      "<!DOCTYPE html>",
      "<html lang=\"sk\">",
      "<head>",
      "<meta charset=\"UTF-8\">",
  });
  const std::string user = Lines({
      "<div class=\"user-bar\">" + Shown(session.login) +
          " | <a href=\"/c/portal/logout\" class=\"logout\">odhlásiť</a></div>",
  });
  if (!esmsActive_)
    return head + Lines({"<title>Prehľad | Moje O2</title>", "</head>", "<body>"}) + user +
           Lines({"<h1>Moje služby</h1>", notice,
                  "<p>Služba eSMS nie je na Vašom konte aktivovaná.</p>",
                  "<p>Balík eSMS si môžete aktivovať v časti Služby.</p>", "</body>", "</html>"});
  const std::string timestamp = std::to_string(1700000000000LL + nextId_++ * 1000);
  session.formTimestamp = timestamp;
  return head + Lines({"<title>SMS brána | Moje O2</title>", "</head>", "<body>"}) + user +
         Lines({
             "<h1>SMS brána</h1>",
             notice,
             "<p>V rámci férového využívania môžete tento mesiac odoslať ešte " +
                 std::to_string(fairUseLeft_) + " SMS.</p>",
             std::string("<form method=\"post\" action=\"") + kSmsPath +
                 "?p_p_id=smsgateway_WAR_liferayportlets&amp;p_p_lifecycle=1"
                 "&amp;_smsgateway_WAR_liferayportlets_action=actionSendSms\">",
             "<input type=\"hidden\" name=\"formTimestamp\" value=\"" + timestamp + "\" />",
             "<input type=\"text\" name=\"msisdnInput\" value=\"\" />",
             "<input type=\"hidden\" name=\"_useDiacritics\" value=\"\" />",
             "<input type=\"checkbox\" name=\"useDiacritics\" value=\"1\" />",
             "<textarea name=\"smsText\"></textarea>",
             "<input type=\"hidden\" name=\"autocompleteJsonValue\" value=\"[]\" />",
             "<button type=\"submit\" name=\"button[submit]\" value=\"Odoslať\">Odoslať</button>",
             "</form>",
             "</body>",
             "</html>",
         });
}

Reply FakeO2SK::SmsPage(const RecordedRequest& request) {
  PortalSession* session = SessionOf(request);
  if (!session)
    return Reply::Redirect(
        302, auth_.baseUrl() + kAuthorizePath + "?response_type=code&client_id=" + kClientId +
                 "&scope=openid&redirect_uri=" + Encoded(portal_.baseUrl() + kCallbackPath));
  return Page(PortalPage(*session, {}));
}

Reply FakeO2SK::SendSms(const RecordedRequest& request) {
  PortalSession* session = SessionOf(request);
  if (!session) return SmsPage(request);  // to the sign-on, as the page itself
  auto notice = [&](const std::string& html) { return Page(PortalPage(*session, html)); };
  if (!esmsActive_)
    return notice(
        "<div class=\"portlet-msg-error\">Ľutujeme, SMS brána na neobmedzené odosielanie eSMS v "
        "SR, do ČR a ďalších obľúbených krajín je dostupná len pre O2 Fér zákazníkov s "
        "aktivovaným balíčkom eSMS + 50 min.</div>");
  const std::string timestamp = request.formField("formTimestamp");
  if (timestamp.empty() || timestamp != session->formTimestamp)
    return notice("<div class=\"portlet-msg-error\">Formulár je možné odoslať iba raz.</div>");
  session->formTimestamp.clear();

  const std::vector<std::string> numbers = SplitAtCommas(request.formField("msisdnInput"));
  if (numbers.empty())
    return notice("<div class=\"portlet-msg-error\">Zadajte telefónne číslo príjemcu.</div>");
  std::string invalid;
  for (const std::string& number : numbers)
    if (!Deliverable(number)) invalid += (invalid.empty() ? " " : ", ") + Shown(number);
  if (!invalid.empty())
    return notice(
        "<div class=\"portlet-msg-error\"><p>Niektoré zadané telefónne čísla sú neplatné, "
        "prosím opravte:" +
        invalid + ".</p></div>");
  if (fairUseLeft_ < int(numbers.size()))
    return notice(
        "<div class=\"portlet-msg-error\">Ľutujeme, SMS správu nie je možné odoslať. Bola "
        "prekročená hranica férového využívania služby.</div>");
  fairUseLeft_ -= int(numbers.size());
  outbox_.push_back({session->login, request.formField("smsText"), numbers});
  return notice("<div class=\"portlet-msg-success\">SMS správa bola odoslaná.</div>");
}

Reply FakeO2SK::LoginCallback(const RecordedRequest& request) {
  auto code = codes_.find(request.queryParam("code"));
  if (code == codes_.end()) return ErrorPage(200, "Prihlásenie sa nepodarilo.");
  const std::string id = NewId("ps");
  sessions_[id] = {code->second, {}};
  codes_.erase(code);
  return Reply::Redirect(302, kSmsPath)
      .withCookie(std::string(kPortalCookie) + "=" + id + "; Path=/; HttpOnly");
}

// ---- Authentication service ----------------------------------------------------------------

Reply FakeO2SK::SignOnTo(const std::string& login, const std::string& redirectUri) {
  const std::string code = NewId("code");
  codes_[code] = login;
  return Reply::Redirect(302, redirectUri + "?code=" + code);
}

Reply FakeO2SK::AskConsent(const std::string& login, const std::string& redirectUri) {
  const std::string key = NewId("consent-");
  signOns_[key] = {redirectUri, login};
  return Reply::Redirect(302, auth_.baseUrl() + kConsentFormPath + "?sessionDataKeyConsent=" + key +
                                  "&client_id=" + kClientId);
}

Reply FakeO2SK::ToLogin(const std::string& key, const std::string& status) const {
  return Reply::Redirect(302, auth_.baseUrl() + kLoginFormPath + "?client_id=" + kClientId +
                                  "&sessionDataKey=" + key +
                                  (status.empty() ? "" : "&auth_status=" + status));
}

Reply FakeO2SK::Authorize(const RecordedRequest& request) {
  const std::string redirectUri = request.queryParam("redirect_uri");
  if (request.queryParam("client_id") != kClientId || redirectUri.empty())
    return ErrorPage(400, "invalid_request");
  auto signedOn = request.cookies.find(kAuthCookie);
  if (signedOn != request.cookies.end() && authIds_.count(signedOn->second)) {
    const std::string& login = authIds_[signedOn->second];
    return consent_ ? SignOnTo(login, redirectUri) : AskConsent(login, redirectUri);
  }
  const std::string key = NewId("sdk-");
  signOns_[key] = {redirectUri, {}};
  return ToLogin(key, {});
}

Reply FakeO2SK::LoginForm(const RecordedRequest& request) {
  const std::string key = request.queryParam("sessionDataKey");
  if (!signOns_.count(key)) return ErrorPage(200, "Platnosť prihlásenia vypršala.");
  const std::string notice = AuthStatusNotice(request.queryParam("auth_status"));
  return Page(Lines({
      "<!DOCTYPE html>",
      "<html lang=\"sk\">",
      "<head>",
      "<meta charset=\"UTF-8\">",
      "<title>Prihlásenie | O2</title>",
      "</head>",
      "<body>",
      notice.empty() ? "" : "<div class=\"alert alert-danger\">" + notice + "</div>",
      "<form action=\"../commonauth\" method=\"post\" id=\"loginForm\">",
      "  <input type=\"text\" name=\"username\" value=\"\" />",
      "  <input type=\"password\" name=\"password\" value=\"\" />",
      "  <input type=\"hidden\" name=\"authType\" value=\"UID\" />",
      "  <input type=\"hidden\" name=\"sessionDataKey\" ",
      "         value=\"" + Escape(key) + "\"/>",
      "  <input type=\"text\" name=\"captcha\" value=\"\" />",
      "  <button type=\"submit\">Prihlásiť</button>",
      "</form>",
      "</body>",
      "</html>",
  }));
}

Reply FakeO2SK::CommonAuth(const RecordedRequest& request) {
  const std::string key = request.formField("sessionDataKey");
  auto pending = signOns_.find(key);
  if (pending == signOns_.end() || !pending->second.login.empty())
    return ErrorPage(200, "Platnosť prihlásenia vypršala.");
  const std::string username = request.formField("username");
  if (username == login_ && attemptsLeft_ <= 0) return ToLogin(key, "account_locked");
  if (username != login_ || request.formField("password") != password_) {
    if (username != login_) return ToLogin(key, "uid_failed");
    --attemptsLeft_;
    return ToLogin(key, attemptsLeft_ <= 0   ? "account_locked"
                        : attemptsLeft_ == 1 ? "last_attempt"
                                             : "uid_failed");
  }
  attemptsLeft_ = kAttempts;
  const std::string redirectUri = pending->second.redirectUri;
  signOns_.erase(pending);
  const std::string id = NewId("as");
  authIds_[id] = login_;
  Reply next = consent_ ? SignOnTo(login_, redirectUri) : AskConsent(login_, redirectUri);
  return next.withCookie(std::string(kAuthCookie) + "=" + id + "; Path=/; HttpOnly");
}

Reply FakeO2SK::ConsentForm(const RecordedRequest& request) {
  const std::string key = request.queryParam("sessionDataKeyConsent");
  auto pending = signOns_.find(key);
  if (pending == signOns_.end() || pending->second.login.empty())
    return ErrorPage(200, "Platnosť prihlásenia vypršala.");
  return Page(Lines({
      "<!DOCTYPE html>",
      "<html lang=\"sk\">",
      "<head>",
      "<meta charset=\"UTF-8\">",
      "<title>Súhlas | O2</title>",
      "</head>",
      "<body>",
      "<p>Aplikácia Moje O2 žiada o prístup k údajom Vášho konta.</p>",
      "<form action=\"../oauth2/authorize\" method=\"post\" id=\"consentForm\">",
      "  <input type=\"hidden\" name=\"sessionDataKeyConsent\" ",
      "         value=\"" + Escape(key) + "\"/>",
      "  <input type=\"radio\" name=\"consent\" value=\"approve\" />",
      "  <input type=\"radio\" name=\"consent\" value=\"approveAlways\" />",
      "  <input type=\"radio\" name=\"consent\" value=\"deny\" />",
      "  <button type=\"submit\">Pokračovať</button>",
      "</form>",
      "</body>",
      "</html>",
  }));
}

Reply FakeO2SK::Consent(const RecordedRequest& request) {
  auto pending = signOns_.find(request.formField("sessionDataKeyConsent"));
  if (pending == signOns_.end() || pending->second.login.empty())
    return ErrorPage(400, "invalid_request");
  const Pending signOn = pending->second;
  signOns_.erase(pending);
  const std::string consent = request.formField("consent");
  if (consent != "approve" && consent != "approveAlways")
    return Reply::Redirect(302, signOn.redirectUri + "?error=access_denied");
  if (consent == "approveAlways") consent_ = true;
  return SignOnTo(signOn.login, signOn.redirectUri);
}

}  // namespace fakes
