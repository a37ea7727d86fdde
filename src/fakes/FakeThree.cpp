#include "fakes/FakeThree.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "fakes/TestPki.h"

namespace fakes {
namespace {

const char kWebCookie[] = "OAM_ID";
const char kMessagingCookie[] = "SMSC_SESSION";

const char kSsoPath[] = "/ssomanager.osp";
const char kFramePath[] = "/smscenter_new.osp";
const char kSendPath[] = "/smscenter_send.osp";
const char kSignOnPagePath[] = "/oam/server/obrareq.cgi";
const char kSignOnSubmitPath[] = "/oam/server/auth_cred_submit";
const char kLogoutPath[] = "/web/logout.php";

std::string SecurityPath(const char* page) { return std::string(FakeThree::kSecurityDir) + page; }

// The operator's pages.
Reply MessagingPage(std::string body) { return Reply::Html(std::move(body), "ISO-8859-1"); }
Reply WebPage(const std::string& title, const std::string& body) {
  return Reply::Html("<!DOCTYPE html>\n<html><head><title>" + title + "</title></head>\n<body>\n" +
                         body + "\n</body></html>\n",
                     "UTF-8");
}

const std::string kSecurityTitle = "Webtext Security Process";

std::string CodeForm() {
  return "<form method=\"post\" action=\"security-code-verification-handler.php\">\n"
         "<label for=\"SecurityCode\">Security code</label>\n"
         "<input type=\"text\" id=\"SecurityCode\" name=\"SecurityCode\" value=\"\">\n"
         "<input type=\"submit\" value=\"Submit\">\n</form>";
}

std::string AttemptsLeft(int attempts) {
  return "<p>You have <span style='color:#990000'>" + std::to_string(attempts) +
         "</span> attempt(s) left.</p>";
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    items.push_back(
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

}  // namespace

FakeThree::FakeThree(FakeHttpServer::Scheme webScheme) : web_(webScheme) {
  config_.set("ThreeMessagingBaseURL", messaging_.baseUrl());
  config_.set("ThreeWebBaseURL", web_.baseUrl());
  if (webScheme == FakeHttpServer::Scheme::Https) config_.set("CAFile", TestPki::instance().caFile);

  const auto serve = [this](FakeHttpServer& server, Host host, const std::string& path) {
    const Handler answer = [this, host](const RecordedRequest& r) { return Answer(host, r); };
    server.onGet(path, answer);
    server.onPost(path, answer);
  };
  for (const char* path : {kSsoPath, kFramePath, kSendPath})
    serve(messaging_, Host::Messaging, path);
  for (const std::string& path :
       {std::string(kSignOnPagePath), std::string(kSignOnSubmitPath), std::string(kSecurityDir),
        SecurityPath("send-verification-handler.php"),
        SecurityPath("security-code-verification.php"),
        SecurityPath("security-code-verification-handler.php"), std::string(kLogoutPath)})
    serve(web_, Host::Web, path);
}

// The servers stop before the script they answer from goes.
FakeThree::~FakeThree() {
  messaging_.Stop();
  web_.Stop();
}

void FakeThree::setAccount(std::string login, std::string password) {
  std::lock_guard lock(mutex_);
  login_ = std::move(login);
  password_ = std::move(password);
  locked_ = false;
  wrongPasswords_ = 0;
}

void FakeThree::setFreeTexts(int count) {
  std::lock_guard lock(mutex_);
  freeTexts_ = count;
}

int FakeThree::freeTexts() const {
  std::lock_guard lock(mutex_);
  return freeTexts_;
}

void FakeThree::setSecurityCode(std::string code) {
  std::lock_guard lock(mutex_);
  code_ = std::move(code);
}

void FakeThree::setCodeAttempts(int attempts) {
  std::lock_guard lock(mutex_);
  codeAttempts_ = attempts;
}

void FakeThree::setAskForCode(bool ask) {
  std::lock_guard lock(mutex_);
  askForCode_ = ask;
}

void FakeThree::setTellCode(bool tell) {
  std::lock_guard lock(mutex_);
  tellCode_ = tell;
}

void FakeThree::setSID(std::string sid) {
  std::lock_guard lock(mutex_);
  sid_ = std::move(sid);
}

void FakeThree::setFrameSource(std::string source) {
  std::lock_guard lock(mutex_);
  frameSource_ = std::move(source);
}

void FakeThree::setServiceDown(bool down) {
  std::lock_guard lock(mutex_);
  serviceDown_ = down;
}

void FakeThree::setQuotaMarker(std::string marker) {
  std::lock_guard lock(mutex_);
  quotaMarker_ = std::move(marker);
}

void FakeThree::endSessions() {
  std::lock_guard lock(mutex_);
  webSessions_.clear();
  messagingSessions_.clear();
  tickets_.clear();
}

void FakeThree::replaceReply(Call call, Reply reply) {
  std::lock_guard lock(mutex_);
  replacements_[call] = std::move(reply);
}

void FakeThree::restoreReply(Call call) {
  std::lock_guard lock(mutex_);
  replacements_.erase(call);
}

void FakeThree::hangUpOn(Call call) {
  // 307 keeps the method and the body.
  replaceReply(call, Reply::Redirect(307, hangUp_.baseUrl() + "/"));
}

void FakeThree::delayCall(Call call, int ms) {
  std::lock_guard lock(mutex_);
  delays_[call] = ms;
}

bool FakeThree::locked() const {
  std::lock_guard lock(mutex_);
  return locked_;
}

int FakeThree::codesSent() const {
  std::lock_guard lock(mutex_);
  return codesSent_;
}

std::vector<FakeThree::SentText> FakeThree::sentTexts() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

std::vector<RecordedRequest> FakeThree::requests() const {
  std::lock_guard lock(mutex_);
  std::vector<RecordedRequest> all;
  for (const Recorded& r : recorded_) all.push_back(r.request);
  return all;
}

std::vector<FakeThree::Call> FakeThree::calls() const {
  std::lock_guard lock(mutex_);
  std::vector<Call> all;
  for (const Recorded& r : recorded_) all.push_back(CallOf(r.host, r.request));
  return all;
}

std::vector<FakeThree::Call> FakeThree::callsOf(Host host) const {
  std::lock_guard lock(mutex_);
  std::vector<Call> some;
  for (const Recorded& r : recorded_)
    if (r.host == host) some.push_back(CallOf(r.host, r.request));
  return some;
}

bool FakeThree::waitForCall(Call call, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return std::any_of(recorded_.begin(), recorded_.end(),
                       [&](const Recorded& r) { return CallOf(r.host, r.request) == call; });
  });
}

FakeThree::Call FakeThree::CallOf(Host host, const RecordedRequest& request) {
  const bool get = request.method == "GET";
  const bool post = request.method == "POST";
  const std::string& path = request.path;
  if (host == Host::Messaging) {
    if (get && path == kSsoPath)
      return request.queryParam("ticket").empty() ? Call::SsoStart : Call::SsoReturn;
    if (get && path == kFramePath) return Call::Frame;
    if (post && path == kSendPath) return Call::Send;
    return Call::Unknown;
  }
  if (get && path == kSignOnPagePath) return Call::SignOnPage;
  if (post && path == kSignOnSubmitPath) return Call::SignOnSubmit;
  if (get && path == kSecurityDir) return Call::SecurityPage;
  if (get && path == SecurityPath("send-verification-handler.php")) return Call::SendCode;
  if (get && path == SecurityPath("security-code-verification.php")) return Call::CodeForm;
  if (post && path == SecurityPath("security-code-verification-handler.php"))
    return Call::SubmitCode;
  if (get && path == kLogoutPath) return Call::Logout;
  return Call::Unknown;
}

Reply FakeThree::Answer(Host host, const RecordedRequest& request) {
  const Call call = CallOf(host, request);
  int delay = 0;
  {
    std::lock_guard lock(mutex_);
    recorded_.push_back({host, request});
    arrived_.notify_all();
    if (auto d = delays_.find(call); d != delays_.end()) delay = d->second;
  }
  if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  std::lock_guard lock(mutex_);
  if (auto r = replacements_.find(call); r != replacements_.end()) return r->second;
  if (call == Call::Unknown) return Reply::Status(405, "Method Not Allowed");
  return host == Host::Messaging ? Messaging(call, request) : Web(call, request);
}

Reply FakeThree::Messaging(Call call, const RecordedRequest& request) {
  switch (call) {
    case Call::SsoStart:
      return SsoStart(request);
    case Call::SsoReturn:
      return SsoReturn(request);
    case Call::Frame:
      return FramePage(request);
    case Call::Send:
      return SendPage(request);
    default:
      return Reply::Status(404, "Not Found");
  }
}

Reply FakeThree::Web(Call call, const RecordedRequest& request) {
  WebSession* session = SessionOf(request);
  switch (call) {
    case Call::SignOnPage:
      return SignOnPage(request);
    case Call::SignOnSubmit:
      return SignOnSubmit(request);
    case Call::SecurityPage:
      if (!session || !session->awaitingCode) return ToSignOn();
      return WebPage(kSecurityTitle,
                     "<h1>" + kSecurityTitle +
                         "</h1>\n<p>To keep your webtexts safe we need to confirm that this "
                         "is your phone. We will send a security code to your mobile phone "
                         "by text.</p>\n<p><a href=\"send-verification-handler.php\">Send me "
                         "a security code</a></p>");
    case Call::SendCode:
      if (!session || !session->awaitingCode) return ToSignOn();
      session->codeSent = true;
      session->attemptsLeft = codeAttempts_;
      ++codesSent_;
      return Reply::Redirect(302,
                             web_.baseUrl() + SecurityPath("security-code-verification.php?4"));
    case Call::CodeForm:
      if (!session || !session->codeSent) return ToSignOn();
      return WebPage(kSecurityTitle,
                     "<h1>" + kSecurityTitle +
                         "</h1>\n<p>We have sent a security code to your mobile phone. Please "
                         "enter it below.</p>\n" +
                         (tellCode_ ? "<p>This is a demo: no text reaches any phone. The "
                                      "security code is " +
                                          code_ + ".</p>\n"
                                    : std::string()) +
                         CodeForm());
    case Call::SubmitCode:
      return SubmitCode(request);
    case Call::Logout:
      return Logout(request);
    default:
      return Reply::Status(404, "Not Found");
  }
}

Reply FakeThree::SsoStart(const RecordedRequest& request) {
  if (!MessagingSession(request)) return ToSignOn();
  return FrameSet();  // a running session
}

Reply FakeThree::FrameSet() const {
  const std::string source =
      frameSource_.empty() ? "smscenter_new.osp?SID=" + sid_ + "&MsgContentID=-1" : frameSource_;
  return MessagingPage(
      "<html><head><title>O2 Online Messaging</title></head>\n"
      "<frameset rows=\"64,*\" border=\"0\">\n"
      "<frame name=\"frame_top\" src=\"o2om_top.osp\" scrolling=\"no\">\n"
      "<frame name=\"frame_content\" src=\"" +
      source + "\">\n</frameset></html>\n");
}

Reply FakeThree::SsoReturn(const RecordedRequest& request) {
  const auto ticket = tickets_.find(request.queryParam("ticket"));
  if (ticket == tickets_.end()) return ToSignOn();
  const std::string session = NewId("M");
  messagingSessions_[session] = ticket->second;
  tickets_.erase(ticket);
  Reply page = FrameSet();
  page.withCookie(std::string(kMessagingCookie) + "=" + session + "; Path=/; HttpOnly");
  return page;
}

Reply FakeThree::FramePage(const RecordedRequest& request) {
  if (!MessagingSession(request)) return ToSignOn();
  return MessagingPage(
      "<html><head><title>Webtext</title></head><body>\n"
      "<div class=\"webtext-counter\">Free webtexts left this month: <span "
      "id=\"spn_WebtextFree\">" +
      std::to_string(freeTexts_) +
      "</span></div>\n"
      "<form name=\"frmSMS\" method=\"post\" action=\"smscenter_send.osp\">\n"
      "<input type=\"hidden\" name=\"SID\" value=\"" +
      sid_ +
      "\">\n<textarea name=\"SMSText\"></textarea>\n<input type=\"text\" name=\"SMSTo\">\n"
      "</form>\n</body></html>\n");
}

Reply FakeThree::SendPage(const RecordedRequest& request) {
  if (!MessagingSession(request)) return ToSignOn();
  const auto result = [this](bool success, const std::string& message) {
    return MessagingPage(
        "<html><body>\n<script type=\"text/javascript\">\nvar result = { "
        "isSuccess : " +
        std::string(success ? "true" : "false") + ", message : \"" + message +
        "\" };\n</script>\n<p>" + message +
        "</p>\n<div>Free webtexts left this month: <span "
        "id=\"spn_WebtextFree\">" +
        std::to_string(freeTexts_) + "</span></div>\n</body></html>\n");
  };
  if (request.formField("SID") != sid_) return result(false, "Your session is not valid.");
  const std::string to = request.formField("SMSTo");
  if (to.empty()) return result(false, "Please enter a recipient.");
  SentText sent{SplitAtCommas(to), request.formField("SMSText"), request.formField("SID")};
  if (freeTexts_ < int(sent.recipients.size())) return result(false, quotaMarker_);
  freeTexts_ -= int(sent.recipients.size());
  sent_.push_back(std::move(sent));
  return result(true, "Your message has been sent.");
}

Reply FakeThree::ToSignOn() const {
  return Reply::Redirect(302, web_.baseUrl() + kSignOnPagePath + "?wh=webtext&wu=smscenter");
}

Reply FakeThree::SignOnPage(const RecordedRequest& request, const std::string& notice) {
  WebSession* session = SessionOf(request);
  std::string newSession;
  if (!session) {
    newSession = NewId("W");
    session = &webSessions_[newSession];
  }
  session->requestId = "-" + NewId("7000000000");
  Reply page = WebPage("My3 - Sign in",
                       "<h1>Sign in to My3</h1>\n" +
                           (notice.empty() ? "" : "<p class=\"error\">" + notice + "</p>\n") +
                           "<form name=\"loginForm\" method=\"post\" action=\"/oam/server/"
                           "auth_cred_submit\">\n"
                           "<input type=\"hidden\" name=\"request_id\" value=\"" +
                           session->requestId +
                           "\">\n"
                           "<input type=\"text\" name=\"username\" value=\"\">\n"
                           "<input type=\"password\" name=\"password\" value=\"\">\n"
                           "<input type=\"submit\" value=\"Sign in\">\n</form>");
  if (!newSession.empty())
    page.withCookie(std::string(kWebCookie) + "=" + newSession + "; Path=/; HttpOnly");
  return page;
}

Reply FakeThree::SignOnSubmit(const RecordedRequest& request) {
  if (serviceDown_)
    return WebPage("My3", "<p>My O2 is currently un-available. Please try again later.</p>");
  WebSession* session = SessionOf(request);
  if (!session || session->requestId.empty() ||
      request.formField("request_id") != session->requestId)
    return SignOnPage(request, "Your sign in page has expired. Please sign in again.");
  session->requestId.clear();  // one use
  const std::string lockedPage =
      "<p>You have reached the maximum number of login attempts permitted by O2.</p>";
  if (locked_) return WebPage("My3", lockedPage);
  if (request.formField("username") != login_ || request.formField("password") != password_) {
    if (++wrongPasswords_ >= 5) {
      locked_ = true;
      return WebPage("My3", lockedPage);
    }
    return SignOnPage(request,
                      "Incorrect Username or Password.Account will be locked after 5 "
                      "incorrect attempts");
  }
  wrongPasswords_ = 0;
  if (askForCode_ && !session->verified) {
    session->awaitingCode = true;
    return Reply::Redirect(302, web_.baseUrl() + kSecurityDir);
  }
  const std::string ticket = NewId("T");
  tickets_[ticket] = request.cookies.at(kWebCookie);
  return Reply::Redirect(302,
                         messaging_.baseUrl() + kSsoPath + "?APIID=AUTH-WEBSSO&ticket=" + ticket);
}

Reply FakeThree::SubmitCode(const RecordedRequest& request) {
  WebSession* session = SessionOf(request);
  if (!session || !session->awaitingCode || !session->codeSent) return ToSignOn();
  const std::string code = request.formField("SecurityCode");
  if (!code.empty() && code == code_) {
    session->verified = true;
    session->awaitingCode = false;
    session->codeSent = false;
    // Back to the messaging site, which sends the browser through the sign-on again.
    return Reply::Redirect(302, messaging_.baseUrl() + kSsoPath +
                                    "?APIID=AUTH-WEBSSO&amp;TargetApp=o2om_smscenter_new.osp");
  }
  session->attemptsLeft = std::max(0, session->attemptsLeft - 1);
  if (session->attemptsLeft == 0) {
    locked_ = true;
    session->awaitingCode = false;
    session->codeSent = false;
  }
  const std::string why = code.empty() ? "<p>You did not submit a security code.</p>"
                                       : "<p>We're sorry but the security code you entered did "
                                         "not match the code we sent to your mobile phone.</p>";
  return WebPage(kSecurityTitle, "<h1>" + kSecurityTitle + "</h1>\n" + why + "\n" +
                                     AttemptsLeft(session->attemptsLeft) + "\n" + CodeForm());
}

Reply FakeThree::Logout(const RecordedRequest& request) {
  const auto cookie = request.cookies.find(kWebCookie);
  if (cookie != request.cookies.end()) {
    webSessions_.erase(cookie->second);
    for (auto it = messagingSessions_.begin(); it != messagingSessions_.end();)
      it = it->second == cookie->second ? messagingSessions_.erase(it) : std::next(it);
  }
  Reply page = WebPage("My3", "<p>You have signed out of My3.</p>");
  page.withCookie(std::string(kWebCookie) + "=; Path=/; Max-Age=0");
  return page;
}

FakeThree::WebSession* FakeThree::SessionOf(const RecordedRequest& request) {
  const auto cookie = request.cookies.find(kWebCookie);
  if (cookie == request.cookies.end()) return nullptr;
  const auto session = webSessions_.find(cookie->second);
  return session == webSessions_.end() ? nullptr : &session->second;
}

bool FakeThree::MessagingSession(const RecordedRequest& request) const {
  const auto cookie = request.cookies.find(kMessagingCookie);
  return cookie != request.cookies.end() && messagingSessions_.count(cookie->second) > 0;
}

std::string FakeThree::NewId(const char* prefix) { return prefix + std::to_string(nextId_++); }

}  // namespace fakes
