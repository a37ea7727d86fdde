#include "fakes/FakeTelekom.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringEncoder>
#include <chrono>
#include <sstream>

namespace fakes {
namespace {

const char kConfigKey[] = "TelekomBaseURL";
const char kSmsPageId[] = "140802";
const char kFooter[] = "<div id=\"footer\">";

std::string Head(const std::string& charset, const std::string& title) {
  return "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
         "<html><head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" +
         charset + "\">\n<title>" + title + "</title>\n</head>\n<body>\n";
}

std::string Foot() {
  return std::string(kFooter) +
         "© Slovak Telekom, a.s. – Môj Telekom – všetky práva vyhradené</div>\n</body></html>\n";
}

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> items;
  std::istringstream in(text);
  for (std::string item; in >> item;) items.push_back(item);
  return items;
}

std::string Joined(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
  return out;
}

}  // namespace

FakeTelekom::FakeTelekom(FakeHttpServer::Scheme scheme)
    : server_(std::make_unique<FakeHttpServer>(scheme)) {
  auto answer = [this](const RecordedRequest& request) { return Answer(request); };
  server_->onPost(kLoginPath, answer);
  server_->onGet(kCreditPath, answer);
  server_->onPost(kSendPath, answer);
  server_->onGet(kLogoutPath, answer);
  config_.set(kConfigKey, server_->baseUrl());
}

FakeTelekom::~FakeTelekom() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  stopping_.notify_all();
  server_.reset();
  hangUps_.clear();
}

void FakeTelekom::setAccount(std::string login, std::string password) {
  std::lock_guard lock(mutex_);
  login_ = std::move(login);
  password_ = std::move(password);
}

void FakeTelekom::setCredits(int credits) {
  std::lock_guard lock(mutex_);
  credits_ = credits;
}

int FakeTelekom::credits() const {
  std::lock_guard lock(mutex_);
  return credits_;
}

void FakeTelekom::setConsentRequired(bool required) {
  std::lock_guard lock(mutex_);
  consentRequired_ = required;
}

void FakeTelekom::setCharset(std::string charset) {
  std::lock_guard lock(mutex_);
  charset_ = std::move(charset);
}

void FakeTelekom::answerWith(Call call, Reply reply) {
  std::lock_guard lock(mutex_);
  seams_[call].reply = std::make_unique<Reply>(std::move(reply));
}

void FakeTelekom::hangUpOn(Call call, std::string partialReply) {
  std::lock_guard lock(mutex_);
  seams_[call].hangUp = true;
  seams_[call].partialReply = std::move(partialReply);
}

void FakeTelekom::delay(Call call, int ms) {
  std::lock_guard lock(mutex_);
  seams_[call].delayMs = ms;
}

void FakeTelekom::behaveNormally(Call call) {
  std::lock_guard lock(mutex_);
  seams_.erase(call);
}

std::vector<FakeTelekom::Call> FakeTelekom::calls() const {
  std::vector<Call> kinds;
  for (const RecordedRequest& request : requests()) kinds.push_back(CallOf(request));
  return kinds;
}

FakeTelekom::Call FakeTelekom::CallOf(const RecordedRequest& request) {
  if (request.method == "POST" && request.path == kLoginPath) return Call::Login;
  if (request.method == "GET" && request.path == kCreditPath) return Call::Credit;
  if (request.method == "POST" && request.path == kSendPath) return Call::Send;
  if (request.method == "GET" && request.path == kLogoutPath) return Call::Logout;
  return Call::Unknown;
}

std::vector<FakeTelekom::Message> FakeTelekom::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

std::vector<FakeTelekom::Message> FakeTelekom::archive() const {
  std::lock_guard lock(mutex_);
  std::vector<Message> kept;
  for (const Message& m : sent_)
    if (m.archived) kept.push_back(m);
  return kept;
}

size_t FakeTelekom::openSessions() const {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

int FakeTelekom::Cost(size_t textLength, const std::vector<std::string>& numbers) {
  const int parts =
      textLength <= size_t(kSmsLength) ? 1 : int((textLength + kPartLength - 1) / kPartLength);
  int perPart = 0;
  for (const std::string& n : numbers) {
    const bool national = n.size() == 10 && n.rfind("09", 0) == 0;
    const bool international = n.size() == 13 && n.rfind("+4219", 0) == 0;
    perPart += national || international ? kSlovakPrice : kOtherPrice;
  }
  return perPart * parts;
}

// ---- pages ----

std::string FakeTelekom::StartPage(const std::string& charset) {
  return Head(charset, "Môj Telekom") +
         "<div id=\"portal\">\n<div class=\"loading\">Načítavam údaje...</div>\n"
         "<script type=\"text/javascript\">window.location.href = "
         "'/portal/dt?htmlsk.setSelected=htmlsk%2Fpersonal&last=true';</script>\n</div>\n" +
         Foot();
}

std::string FakeTelekom::LoginFormPage(bool wrongLogin, const std::string& charset) {
  return Head(charset, "Môj Telekom – prihlásenie") +
         (wrongLogin ? "<div class=\"error\">Nesprávne prihlasovacie meno alebo heslo.</div>\n"
                     : "") +
         "<form method=\"post\" action=\"/authentication/login\">\n"
         "<label>Prihlasovacie meno</label><input type=\"text\" name=\"userName\">\n"
         "<label>Heslo</label><input type=\"password\" name=\"password\">\n"
         "<input type=\"submit\" value=\"Prihlásiť\">\n</form>\n" +
         Foot();
}

std::string FakeTelekom::ConsentPage(const std::string& charset) {
  return Head(charset, "Môj Telekom – podmienky používania") +
         "<p class=\"notice\">Na prístup do portálu Môj Telekom je potrebný súhlas s "
         "podmienkami používania.</p>\n"
         "<form method=\"post\" action=\"/authentication/consent\">\n"
         "<input type=\"checkbox\" name=\"agree\"> Súhlasím s podmienkami používania\n"
         "<input type=\"submit\" value=\"Pokračovať\">\n</form>\n" +
         Foot();
}

std::string FakeTelekom::SmsPage(int credits, const std::string& charset) {
  return Head(charset, "Môj Telekom – SMS z webu") +
         "<table class=\"sms\"><tr>\n<td class=\"label\">Stav kreditov TZK: \n" +
         std::string(36, ' ') + "<strong><font color=\"#3399FF\">" + std::to_string(credits) +
         "</font></strong></td>\n</tr></table>\n"
         "<form name=\"smsform\" method=\"post\" action=\"/sk/!sms_web.send_sms2\">\n"
         "<input type=\"hidden\" name=\"VERROR\" value=\"No\">\n"
         "<input type=\"checkbox\" name=\"FLASH\"> Flash SMS\n"
         "<textarea name=\"MSG_TEXT\"></textarea>\n"
         "<input type=\"text\" name=\"SMSMsgLen\" value=\"429\" readonly>\n"
         "<input type=\"checkbox\" name=\"saved\" value=\"1\"> Uložiť do archívu\n"
         "<input type=\"checkbox\" name=\"delivered\" value=\"1\"> Potvrdenie o doručení\n"
         "<input type=\"text\" name=\"ADDR\">\n"
         "<input type=\"image\" name=\"ODOSLAT\" src=\"/img/odoslat.gif\">\n</form>\n" +
         Foot();
}

std::string FakeTelekom::SendReplyPage(const Message* sent, int credits,
                                       const std::string& charset) {
  std::string body = Head(charset, "Môj Telekom – SMS z webu");
  if (sent) {
    body += "<p class=\"ok\">Tvoja správa bola úspešne odoslaná na telefónne číslo: " +
            Joined(sent->numbers, ", ") + "</p>\n";
    if (sent->archived) body += "<p class=\"ok\">Správa bola úspešne uložená do archívu</p>\n";
  } else {
    body +=
        "<p class=\"error\">Správu sa nepodarilo odoslať. Nemáš dostatok t-zones Kreditov "
        "alebo si nezadal text a číslo.</p>\n";
  }
  return body + "<p><strong>Aktuálny stav tvojich t-zones Kreditov: " + std::to_string(credits) +
         "</strong></p>\n" + Foot();
}

std::string FakeTelekom::LogoutPage(const std::string& charset) {
  return Head(charset, "Môj Telekom") + "<p>Boli ste úspešne odhlásený.</p>\n" + Foot();
}

std::string FakeTelekom::Encode(const std::string& utf8, const std::string& charset) {
  QStringEncoder encoder(charset.c_str());
  if (!encoder.isValid()) return utf8;
  const QByteArray bytes = encoder(QString::fromUtf8(utf8));
  return bytes.toStdString();
}

// ---- answering ----

Reply FakeTelekom::Answer(const RecordedRequest& request) {
  const Call call = CallOf(request);
  int delayMs = 0;
  Reply reply;
  {
    std::lock_guard lock(mutex_);
    const auto seam = seams_.find(call);
    if (seam != seams_.end()) delayMs = seam->second.delayMs;
    if (seam != seams_.end() && seam->second.reply) {
      reply = *seam->second.reply;
    } else {
      reply = Handle(call, request);
      if (seam != seams_.end() && seam->second.hangUp)
        reply = BreakOff(reply, seam->second.partialReply);
    }
  }
  Wait(delayMs);
  return reply;
}

Reply FakeTelekom::Handle(Call call, const RecordedRequest& request) {
  switch (call) {
    case Call::Login: {
      if (request.formField("userName") != login_ || request.formField("password") != password_)
        return Page(LoginFormPage(true, charset_));
      if (consentRequired_) return Page(ConsentPage(charset_));
      const std::string session = std::to_string(++sessionSerial_) + "x" +
                                  std::to_string(QRandomGenerator::global()->generate64());
      sessions_.insert(session);
      return Page(StartPage(charset_))
          .withCookie(std::string(kSessionCookie) + "=" + session + "; Path=/; HttpOnly");
    }
    case Call::Credit:
      if (request.queryParam("id") != kSmsPageId) return Reply::Status(404, "Not Found");
      if (!HasSession(request)) return Page(LoginFormPage(false, charset_));
      return Page(SmsPage(credits_, charset_));
    case Call::Send: {
      if (!HasSession(request)) return Page(LoginFormPage(false, charset_));
      Message m;
      m.text = request.formField("MSG_TEXT");
      m.numbers = SplitAtBlanks(request.formField("ADDR"));
      m.flash = request.formField("FLASH") == "on";
      m.archived = request.formField("saved") == "1";
      m.deliveryReport = request.formField("delivered") == "1";
      m.cost = Cost(m.text.size(), m.numbers);
      if (m.text.empty() || m.numbers.empty() || m.cost > credits_)
        return Page(SendReplyPage(nullptr, credits_, charset_));
      credits_ -= m.cost;
      sent_.push_back(m);
      return Page(SendReplyPage(&m, credits_, charset_));
    }
    case Call::Logout: {
      const auto cookie = request.cookies.find(kSessionCookie);
      if (cookie != request.cookies.end()) sessions_.erase(cookie->second);
      return Page(LogoutPage(charset_))
          .withCookie(std::string(kSessionCookie) + "=deleted; Path=/; Max-Age=0");
    }
    case Call::Unknown:
      break;
  }
  return Reply::Status(404, "Not Found");
}

Reply FakeTelekom::Page(const std::string& utf8Page) const {
  return Reply::Html(Encode(utf8Page, charset_), charset_);
}

bool FakeTelekom::HasSession(const RecordedRequest& request) const {
  const auto cookie = request.cookies.find(kSessionCookie);
  return cookie != request.cookies.end() && sessions_.count(cookie->second) > 0;
}

Reply FakeTelekom::BreakOff(const Reply& reply, const std::string& partialReply) {
  std::string bytes = partialReply;
  if (bytes.empty()) {
    const size_t footer = reply.body.find(kFooter);
    bytes = "HTTP/1.1 " + std::to_string(reply.status) +
            " OK\r\nContent-Type: " + reply.contentType +
            "\r\nContent-Length: " + std::to_string(reply.body.size()) +
            "\r\nConnection: close\r\n\r\n" + reply.body.substr(0, footer);
  }
  hangUps_.push_back(
      std::make_unique<RawSocketServer>(RawSocketServer::Mode::ReplyThenClose, std::move(bytes)));
  // 303: the follow-up is a GET without the form, which the peer need not read.
  Reply redirect = Reply::Redirect(303, hangUps_.back()->baseUrl() + "/");
  for (const auto& [name, value] : reply.headers)
    if (name == "Set-Cookie") redirect.withHeader(name, value);
  return redirect;
}

void FakeTelekom::Wait(int ms) {
  if (ms <= 0) return;
  std::unique_lock lock(mutex_);
  stopping_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return closing_; });
}

}  // namespace fakes
