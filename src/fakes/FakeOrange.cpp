#include "fakes/FakeOrange.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <thread>

#include "core/CodePage.h"
#include "fakes/TestPki.h"

namespace fakes {
namespace {

bool AllDigits(const std::string& text, size_t from) {
  if (from >= text.size()) return false;
  for (size_t i = from; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// A number the portal takes: ten digits from "0", or "+" and 7 to 15 digits.
bool WellFormed(const std::string& number) {
  if (number.size() == 10 && number[0] == '0') return AllDigits(number, 0);
  if (number.size() >= 8 && number.size() <= 16 && number[0] == '+') return AllDigits(number, 1);
  return false;
}

// A well-formed number's place: the Orange Slovensko network, another Slovak network, abroad.
enum class Network { Orange, OtherSlovak, Abroad };

Network NetworkOf(const std::string& number) {
  std::string national = number;
  if (number[0] == '+') {
    if (number.rfind("+421", 0) != 0) return Network::Abroad;
    national = "0" + number.substr(4);
  }
  for (const char* prefix : {"0905", "0907", "0908", "0915", "0917", "0918", "0919"})
    if (national.rfind(prefix, 0) == 0) return Network::Orange;
  return Network::OtherSlovak;
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

// The portal's send form answers through the AJAX component of its feedback panel.
std::string AjaxFeedback(const std::string& utf8) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ajax-response><component id=\"feedback\">"
         "<![CDATA[<ul class=\"feedbackPanel\"><li class=\"feedbackPanelERROR\"><span>" +
         utf8 + "</span></li></ul>]]></component></ajax-response>";
}

std::string Html(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html>\n<head><title>" + title + "</title></head>\n<body>\n" + body +
         "\n</body>\n</html>\n";
}

}  // namespace

FakeOrange::FakeOrange(FakeHttpServer::Scheme scheme) : portal_(scheme), loginSite_(scheme) {
  config_.set("OrangePortalBaseURL", portal_.baseUrl());
  config_.set("OrangeLoginBaseURL", loginSite_.baseUrl());
  if (scheme == FakeHttpServer::Scheme::Https) config_.set("CAFile", TestPki::instance().caFile);

  auto route = [this](FakeHttpServer& server, const char* method, const char* path, Call call) {
    server.on(method, path,
              [this, call](const RecordedRequest& request) { return Answer(call, request); });
  };
  route(portal_, "GET", kSmsPage, Call::PortalPage);
  route(portal_, "GET", kReturnPath, Call::Return);
  route(portal_, "POST", kSendPath, Call::Send);
  route(portal_, "GET", kLogoutPath, Call::Logout);
  route(portal_, "GET", "/", Call::Home);
  route(loginSite_, "GET", kLoginPath, Call::LoginForm);
  route(loginSite_, "POST", kLoginPath, Call::LoginPost);
  route(loginSite_, "GET", kDeclinePath, Call::Decline);
}

// The servers stop before the script they answer from goes.
FakeOrange::~FakeOrange() {
  portal_.Stop();
  loginSite_.Stop();
}

void FakeOrange::setAccount(std::string login, std::string password) {
  std::lock_guard lock(mutex_);
  loginName_ = std::move(login);
  password_ = std::move(password);
}

void FakeOrange::setFreeMessages(int remaining) {
  std::lock_guard lock(mutex_);
  kind_ = Kind::Free;
  remaining_ = remaining;
}

void FakeOrange::setPrepaid(int remaining, int sentOrange, int sentOtherSlovak, int sentAbroad) {
  std::lock_guard lock(mutex_);
  kind_ = Kind::Prepaid;
  remaining_ = remaining;
  sentOrange_ = sentOrange;
  sentOtherSlovak_ = sentOtherSlovak;
  sentAbroad_ = sentAbroad;
}

void FakeOrange::setOffer(bool pending) {
  std::lock_guard lock(mutex_);
  offer_ = pending;
}

void FakeOrange::setCaptcha(bool demanded) {
  std::lock_guard lock(mutex_);
  captcha_ = demanded;
}

void FakeOrange::setCharset(std::string charset) {
  std::lock_guard lock(mutex_);
  charset_ = std::move(charset);
}

void FakeOrange::setNextToken(std::string token) {
  std::lock_guard lock(mutex_);
  nextToken_ = std::move(token);
}

void FakeOrange::failCall(Call call, Reply reply) {
  std::lock_guard lock(mutex_);
  failures_[call] = std::move(reply);
}

void FakeOrange::hangUpOn(Call call) {
  // 307 keeps the method and the body; the peer's path does not matter.
  failCall(call, Reply::Redirect(307, hangUp_.baseUrl() + "/"));
}

void FakeOrange::delayCall(Call call, std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delays_[call] = delay;
}

int FakeOrange::remaining() const {
  std::lock_guard lock(mutex_);
  return remaining_;
}

std::vector<FakeOrange::SentMessage> FakeOrange::sent() const {
  std::lock_guard lock(mutex_);
  return sentMessages_;
}

int FakeOrange::loggedInSessions() const {
  std::lock_guard lock(mutex_);
  int count = 0;
  for (const auto& [id, session] : portalSessions_) count += session.loggedIn ? 1 : 0;
  return count;
}

std::vector<RecordedRequest> FakeOrange::requests() const {
  std::lock_guard lock(mutex_);
  std::vector<RecordedRequest> all;
  for (const auto& [call, request] : log_) all.push_back(request);
  return all;
}

std::vector<FakeOrange::Call> FakeOrange::calls() const {
  std::lock_guard lock(mutex_);
  std::vector<Call> all;
  for (const auto& [call, request] : log_) all.push_back(call);
  return all;
}

std::vector<RecordedRequest> FakeOrange::requestsOf(Call kind) const {
  std::lock_guard lock(mutex_);
  std::vector<RecordedRequest> matching;
  for (const auto& [call, request] : log_)
    if (call == kind) matching.push_back(request);
  return matching;
}

void FakeOrange::clearRequests() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

Reply FakeOrange::Answer(Call call, const RecordedRequest& request) {
  std::chrono::milliseconds delay{0};
  Reply reply;
  {
    std::lock_guard lock(mutex_);
    log_.emplace_back(call, request);
    if (auto it = delays_.find(call); it != delays_.end()) delay = it->second;
    if (auto it = failures_.find(call); it != failures_.end())
      reply = it->second;
    else
      reply = AnswerUnlocked(call, request);
  }
  if (delay.count() > 0) std::this_thread::sleep_for(delay);
  return reply;
}

Reply FakeOrange::AnswerUnlocked(Call call, const RecordedRequest& request) {
  switch (call) {
    case Call::PortalPage:
      return PortalPage(request);
    case Call::Return:
      return Return(request);
    case Call::Send:
      return SendForm(request);
    case Call::Logout:
      return Logout(request);
    case Call::Home:
      return Page(Html("Orange", "<p>Vitajte na Orangeportáli.</p>"));
    case Call::LoginForm:
      return LoginForm(request);
    case Call::LoginPost:
      return LoginPost(request);
    case Call::Decline:
      return Decline(request);
    case Call::Unknown:
      break;
  }
  return Reply::Status(404, "Not Found");
}

// ---- The portal ----------------------------------------------------------------------------

Reply FakeOrange::PortalPage(const RecordedRequest& request) {
  auto cookie = request.cookies.find(kPortalCookie);
  if (cookie != request.cookies.end()) {
    auto session = portalSessions_.find(cookie->second);
    if (session != portalSessions_.end() && session->second.loggedIn) return Page(LoggedInPage());
  }
  // A new anonymous session, with a token for the login form.
  const std::string id = NewId("S");
  portalSessions_[id] = {};
  std::string token = nextToken_.empty() ? NewId("aT") + "x9Kq" : nextToken_;
  nextToken_.clear();
  tokens_[token] = id;
  Reply reply = Page(AnonymousPage(token));
  reply.withCookie(std::string(kPortalCookie) + "=" + id + "; Path=/; HttpOnly");
  return reply;
}

Reply FakeOrange::Return(const RecordedRequest& request) {
  auto ticket = tickets_.find(request.queryParam("ticket"));
  auto cookie = request.cookies.find(kPortalCookie);
  // The ticket logs in the session that asked for the token, and only when the browser
  // comes back with that session's cookie.
  if (ticket != tickets_.end() && cookie != request.cookies.end() &&
      cookie->second == ticket->second.portalSession) {
    portalSessions_[cookie->second].loggedIn = true;
    tickets_.erase(ticket);
  }
  return Reply::Redirect(302, portal_.baseUrl() + kSmsPage);
}

Reply FakeOrange::SendForm(const RecordedRequest& request) {
  if (!LoggedInSession(request))
    return Page(AnonymousPage("expired"));  // the portal shows its login page instead
  if (captcha_)
    return Page(AjaxFeedback("Opíšte text z obrázka.</span><div class=\"captchaComponent\">"
                             "<img src=\"/captcha.png\" alt=\"\"/></div><span>"),
                "text/xml");
  if (request.queryParam("p_p_id") != "NewSmsPortlet_WAR_mailportlet" ||
      request.queryParam("p_p_lifecycle") != "2" ||
      request.queryParam("p_p_resource_id") !=
          "/NewSmsPortlet/?0-1.IBehaviorListener.1-sendingForm-actions2-sendButton")
    return Page(AjaxFeedback("Stránka vypršala."), "text/xml");

  // The two variants of the form: accounts with prepaid messages get more settings.
  const std::string way = request.formField("sendingSettingsPanel:phoneDeliveryWayGroup");
  const bool prepaidForm = request.formField(
                               "sendingSettingsPanel:mobileDeliveryWayContainer:"
                               "mobileDeliveryWayGroup") == "radio18" &&
                           request.formField("sendingSettingsPanel:sendTimeGroup") == "radio24" &&
                           request.formField(
                               "sendingSettingsPanel:deliveryConfirmationContainer:"
                               "deliveryConfirmationGroup") == "radio33";
  const bool freeForm = request.formField("sendingSettingsPanel:sendTimeGroup") == "radio18" &&
                        request.body.find("mobileDeliveryWay") == std::string::npos;
  const bool formOk = (way == "radio12" || way == "radio14") &&
                      request.formField("actions2:sendButton") == "1" &&
                      (kind_ == Kind::Prepaid ? prepaidForm : freeForm);
  if (!formOk) return Page(AjaxFeedback("Formulár obsahuje chyby."), "text/xml");

  const std::string text = request.formField("text");
  if (text.empty()) return Page(AjaxFeedback("Zadajte text správy."), "text/xml");
  const std::vector<std::string> numbers = SplitAtCommas(request.formField("recipients"));
  int orange = 0, otherSlovak = 0, abroad = 0;
  for (const std::string& number : numbers) {
    if (!WellFormed(number)) return Page(AjaxFeedback("Nesprávny formát tel. čísla"), "text/xml");
    switch (NetworkOf(number)) {
      case Network::Orange:
        ++orange;
        break;
      case Network::OtherSlovak:
        ++otherSlovak;
        break;
      case Network::Abroad:
        ++abroad;
        break;
    }
  }
  if (kind_ == Kind::Free) {
    if (otherSlovak + abroad > 0)
      return Page(
          AjaxFeedback("SMS nebudú odoslané.  Adresáti musia byť zo siete Orange Slovensko."),
          "text/xml");
    if (orange > remaining_)
      return Page(AjaxFeedback("SMS nebudú odoslané. Váš mesačný limit do siete Orange "
                               "Slovensko je prekročený."),
                  "text/xml");
    remaining_ -= orange;
  } else {
    // Prepaid messages go first; beyond them the portal charges each message.
    remaining_ = remaining_ > orange ? remaining_ - orange : 0;
    sentOrange_ += orange;
    sentOtherSlovak_ += otherSlovak;
    sentAbroad_ += abroad;
  }
  sentMessages_.push_back({numbers, text, way == "radio14"});
  return Reply::Text("", "text/xml; charset=" + charset_);
}

Reply FakeOrange::Logout(const RecordedRequest& request) {
  if (auto cookie = request.cookies.find(kPortalCookie); cookie != request.cookies.end())
    portalSessions_.erase(cookie->second);
  const QByteArray to =
      QByteArray::fromBase64(QByteArray::fromStdString(request.queryParam("returnTo")));
  const std::string path = to.startsWith('/') ? to.toStdString() : "/";
  return Reply::Redirect(302, portal_.baseUrl() + path)
      .withCookie(std::string(kPortalCookie) + "=; Path=/; Max-Age=0");
}

// ---- The login site ------------------------------------------------------------------------

Reply FakeOrange::LoginForm(const RecordedRequest& request) {
  const std::string token = request.queryParam("auth");
  if (!tokens_.count(token))
    return Page(LoginSitePage("Platnosť prihlásenia vypršala. Skúste to znova.", ""));
  const std::string id = NewId("L");
  loginSessions_[id] = {token, request.queryParam("method") == kLdapMethod};
  Reply reply = Page(LoginSitePage("", token));
  reply.withCookie(std::string(kLoginCookie) + "=" + id + "; Path=/; HttpOnly");
  return reply;
}

Reply FakeOrange::LoginPost(const RecordedRequest& request) {
  const std::string token = request.formField("auth");
  const std::string user = request.formField("userName");
  if (!tokens_.count(token))
    return Page(LoginSitePage("Platnosť prihlásenia vypršala. Skúste to znova.", ""));
  if (user.find('@') == std::string::npos) {
    // Phone-number logins go through their own form, which this browser must have seen.
    auto cookie = request.cookies.find(kLoginCookie);
    auto session = cookie == request.cookies.end() ? loginSessions_.end()
                                                   : loginSessions_.find(cookie->second);
    if (session == loginSessions_.end() || !session->second.ldapForm ||
        session->second.token != token)
      return Page(LoginSitePage("Zvoľte spôsob prihlásenia.", token));
  }
  if (user != loginName_ || request.formField("password") != password_)
    return Page(LoginSitePage("Nesprávne prihlasovacie meno alebo heslo.", token));
  return Accepted(token);
}

Reply FakeOrange::Accepted(const std::string& token) {
  const std::string ticket = NewId("TK");
  tickets_[ticket] = {tokens_[token], token};
  tokens_.erase(token);
  if (!offer_) return BackToPortal(ticket);
  // The offer, whose links write their query separators as HTML does.
  const std::string decline =
      std::string(kDeclinePath) + "?ticket=" + ticket + "&amp;auth=" + token;
  return Page(Html("Ponuka",
                   "<h1>Orangemail zadarmo</h1>\n<p>Aktivujte si Orangemail a posielajte až 50 "
                   "SMS mesačne.</p>\n<a href=\"/prihlasenie/ponuka/prijat?ticket=" +
                       ticket + "&amp;auth=" + token + "\">Áno, chcem</a>\n<a href=\"" + decline +
                       "\">Ďakujem, teraz nie</a>"));
}

Reply FakeOrange::Decline(const RecordedRequest& request) {
  auto ticket = tickets_.find(request.queryParam("ticket"));
  if (ticket == tickets_.end() || ticket->second.token != request.queryParam("auth"))
    return Page(LoginSitePage("Neplatná požiadavka.", ""));
  offer_ = false;
  return BackToPortal(ticket->first);
}

Reply FakeOrange::BackToPortal(const std::string& ticket) const {
  return Reply::Redirect(302, portal_.baseUrl() + kReturnPath + "?ticket=" + ticket);
}

// ---- Pages ---------------------------------------------------------------------------------

std::string FakeOrange::Encoded(const std::string& utf8) const {
  QStringEncoder encoder(charset_.c_str());
  if (!encoder.isValid()) return utf8;
  const QByteArray bytes = encoder(QString::fromStdString(utf8));
  return bytes.toStdString();
}

Reply FakeOrange::Page(const std::string& utf8, const std::string& type) const {
  return Reply::Text(Encoded(utf8), type + "; charset=" + charset_);
}

std::string FakeOrange::LoggedInPage() const {
  std::string counts;
  if (kind_ == Kind::Free) {
    counts = "<p class=\"sms-info\">Máte ešte " + std::to_string(remaining_) +
             " voľných SMS správ na tento mesiac.</p>";
  } else {
    const int total = sentOrange_ + sentOtherSlovak_ + sentAbroad_;
    counts = "<p class=\"sms-info\">V tomto fakturačnom období máte k dipozícii ešte " +
             std::to_string(remaining_) +
             " predplatených SMS správ do siete Orange Slovensko.</p>\n"
             "<p class=\"sms-info\">V tomto fakturačnom období ste odoslali " +
             std::to_string(total) + " SMS správ, z toho " + std::to_string(sentOrange_) +
             " správ do siete Orange Slovensko, " + std::to_string(sentOtherSlovak_) +
             " správ do ostatných slovenských sietí a " + std::to_string(sentAbroad_) +
             " správ do zahraničia.</p>";
  }
  return Html("Nová správa | Orange",
              "<div class=\"user\">" + Cp1250ToUtf8(loginName_) + " | <a href=\"" +
                  std::string(kLogoutPath) + "?returnTo=Lw==\">odhlásiť</a></div>\n" + counts +
                  "\n<form id=\"sendingForm\" method=\"post\">\n"
                  "<input type=\"text\" name=\"recipients\" value=\"\"/>\n"
                  "<textarea name=\"text\"></textarea>\n"
                  "<input type=\"submit\" name=\"actions2:sendButton\" value=\"Odoslať\"/>\n"
                  "</form>");
}

std::string FakeOrange::AnonymousPage(const std::string& token) const {
  return Html("Nová správa | Orange", "<p>Pre odoslanie SMS sa prihláste.</p>\n<form action=\"" +
                                          loginSite_.baseUrl() + kLoginPath +
                                          "\" method=\"post\">\n"
                                          "<input type=\"hidden\" name=\"auth\" value='" +
                                          token +
                                          "' />\n"
                                          "<input type=\"text\" name=\"userName\" />\n"
                                          "<input type=\"password\" name=\"password\" />\n"
                                          "<input type=\"submit\" value=\"Prihlásiť\" />\n</form>");
}

std::string FakeOrange::LoginSitePage(const std::string& message, const std::string& token) const {
  std::string body = "<h1>Prihlásenie do Orange</h1>\n";
  if (!message.empty()) body += "<p class=\"error\">" + message + "</p>\n";
  if (!token.empty())
    body += "<form action=\"" + std::string(kLoginPath) +
            "\" method=\"post\">\n<input type=\"hidden\" name=\"auth\" value=\"" + token +
            "\" />\n<input type=\"text\" name=\"userName\" />\n"
            "<input type=\"password\" name=\"password\" />\n</form>";
  return Html("Prihlásenie", body);
}

bool FakeOrange::LoggedInSession(const RecordedRequest& request) const {
  auto cookie = request.cookies.find(kPortalCookie);
  if (cookie == request.cookies.end()) return false;
  auto session = portalSessions_.find(cookie->second);
  return session != portalSessions_.end() && session->second.loggedIn;
}

std::string FakeOrange::NewId(const char* prefix) {
  const int n = ++counter_;
  return prefix + std::to_string(n) + "z" + std::to_string(n * 7919 % 100000);
}

}  // namespace fakes
