#include "fakes/FakeFishText.h"

#include <cstdio>
#include <random>
#include <thread>

namespace fakes {
namespace {

constexpr const char* kCharset = "UTF-8";

Reply HtmlPage(std::string body) { return Reply::Html(std::move(body), kCharset); }

std::string Document(const std::string& title, const std::string& content) {
  return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
         " – FishText</title>\n</head>\n<body>\n" + content + "\n</body>\n</html>\n";
}

// "a,b,,c" -> {"a", "b", "", "c"}; "" -> {}.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  size_t from = 0;
  while (true) {
    const size_t comma = text.find(',', from);
    items.push_back(text.substr(from, comma - from));
    if (comma == std::string::npos) return items;
    from = comma + 1;
  }
}

// The site takes international numbers without "+" or "00": 7 to 15 digits.
bool IsRecipient(const std::string& number) {
  if (number.size() < 7 || number.size() > 15) return false;
  return number.find_first_not_of("0123456789") == std::string::npos;
}

std::string Hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::string Notice(const std::string& cssClass, const std::string& text) {
  return Document("Send a message",
                  "<div id=\"result\">\n<p class=\"" + cssClass + "\">" + text + "</p>\n</div>");
}

}  // namespace

FakeFishText::FakeFishText(FakeHttpServer::Scheme scheme)
    : server_(scheme),
      hangUp_(RawSocketServer::Mode::ReplyThenClose,
              "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=UTF-8\r\n"
              "Content-Length: 4000\r\n\r\n<html><body><div id=\"menu\"><a href=\"/cgi-bin/"),
      config_("FishTextBaseURL", server_.baseUrl()) {
  auto answer = [this](const RecordedRequest& request) { return Answer(request); };
  server_.onPost(kAccountPath, answer);
  server_.onGet(kAccountPath, answer);
  server_.onGet(kFormPath, answer);
  server_.onPost(kSendPath, answer);
}

// The servers stop before the script they answer from goes.
FakeFishText::~FakeFishText() { server_.Stop(); }

void FakeFishText::setAccount(std::string mobile, std::string password) {
  std::lock_guard lock(mutex_);
  mobile_ = std::move(mobile);
  password_ = std::move(password);
}

void FakeFishText::setBalanceCents(int64_t cents) {
  std::lock_guard lock(mutex_);
  balanceCents_ = cents;
}

int64_t FakeFishText::balanceCents() const {
  std::lock_guard lock(mutex_);
  return balanceCents_;
}

void FakeFishText::setPartPriceCents(int64_t cents) {
  std::lock_guard lock(mutex_);
  partPriceCents_ = cents;
}

void FakeFishText::setFieldName(std::string name) {
  std::lock_guard lock(mutex_);
  fixedField_ = std::move(name);
}

void FakeFishText::replace(Page page, std::optional<Reply> reply) {
  std::lock_guard lock(mutex_);
  if (reply)
    replacements_[page] = std::move(*reply);
  else
    replacements_.erase(page);
}

void FakeFishText::hangUpOn(Page page) {
  // 307 keeps the method and the body.
  const char* path = page == Page::Form ? kFormPath : page == Page::Send ? kSendPath : kAccountPath;
  replace(page, Reply::Redirect(307, hangUp_.baseUrl() + path));
}

void FakeFishText::delay(Page page, std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delays_[page] = delay;
}

std::vector<FakeFishText::Page> FakeFishText::pages() const {
  std::vector<Page> kinds;
  for (const RecordedRequest& request : requests()) kinds.push_back(PageOf(request));
  return kinds;
}

FakeFishText::Page FakeFishText::PageOf(const RecordedRequest& request) {
  if (request.path == kAccountPath)
    return request.method == "POST"  ? Page::Login
           : request.method == "GET" ? Page::Account
                                     : Page::Unknown;
  if (request.path == kFormPath && request.method == "GET") return Page::Form;
  if (request.path == kSendPath && request.method == "POST") return Page::Send;
  return Page::Unknown;
}

std::vector<FakeFishText::SentMessage> FakeFishText::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

size_t FakeFishText::sessionCount() const {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

std::string FakeFishText::LoginPage(bool refused) {
  return Document(
      "Log in",
      "<div id=\"login\">\n<h2>Log in to your account</h2>\n"
      "<form action=\"/cgi-bin/account\" method=\"post\">\n"
      "<input type=\"hidden\" name=\"action\" value=\"login\">\n"
      "<p><label for=\"mobile\">Mobile number</label> <input type=\"text\" id=\"mobile\" "
      "name=\"mobile\"></p>\n"
      "<p><label for=\"password\">Password</label> <input type=\"password\" id=\"password\" "
      "name=\"password\"></p>\n"
      "<p><input type=\"checkbox\" name=\"rememberSession\" value=\"yes\"> Remember me</p>\n" +
          std::string(refused ? "<p class=\"error\">Username or password invalid.</p>\n" : "") +
          "<p><input type=\"submit\" value=\"Log in\"></p>\n</form>\n</div>");
}

std::string FakeFishText::AccountPage(const std::string& mobile, const std::string& balanceText) {
  return Document("My account",
                  "<div id=\"menu\"><a href=\"/cgi-bin/account\">My account</a> | "
                  "<a href=\"/cgi-bin/ajax/sendMessage.cgi\">Send a message</a> | "
                  "<a href=\"/cgi-bin/account?action=logout\">Logout</a></div>\n"
                  "<div id=\"account\">\n<p>Welcome back – " +
                      mobile +
                      "</p>\n"
                      "<div class=\"balance\">\n<p><strong>Current balance:</strong></p>\n"
                      "    <p>&euro;" +
                      balanceText +
                      "</p>\n</div>\n"
                      "<p><a href=\"/cgi-bin/topup\">Top up</a> from €5.00</p>\n</div>");
}

std::string FakeFishText::FormPage(const std::string& fieldName) {
  return Document(
      "Send a message",
      "<div id=\"sendMessage\">\n"
      "<form name=\"sendForm\" action=\"/SendSMS/SendSMS\" method=\"post\">\n"
      "<input type=\"hidden\" name=\"action\" value=\"Send\">\n"
      "<p><label>To</label> <input type=\"text\" name=\"RN\" class=\"recipientinput\"></p>\n"
      "<p><label>Message</label></p>\n"
      "<textarea class=\"messagelargeinput\" id=\"messageText\" name=\"" +
          fieldName +
          "\" rows=\"6\" cols=\"40\"></textarea>\n"
          "<p><span id=\"charCount\">0</span> characters – 160 per message</p>\n"
          "<p><input type=\"submit\" value=\"Send\"></p>\n</form>\n</div>");
}

int FakeFishText::PartsOf(size_t length) {
  if (length <= 160) return 1;
  return int((length + 152) / 153);
}

std::string FakeFishText::FormatCents(int64_t cents) {
  const bool negative = cents < 0;
  const uint64_t magnitude = negative ? uint64_t(-cents) : uint64_t(cents);
  char text[32];
  std::snprintf(text, sizeof text, "%s%llu.%02llu", negative ? "-" : "",
                static_cast<unsigned long long>(magnitude / 100),
                static_cast<unsigned long long>(magnitude % 100));
  return text;
}

Reply FakeFishText::Answer(const RecordedRequest& request) {
  const Page page = PageOf(request);
  std::chrono::milliseconds wait{0};
  std::optional<Reply> replaced;
  {
    std::lock_guard lock(mutex_);
    if (auto it = delays_.find(page); it != delays_.end()) wait = it->second;
    if (auto it = replacements_.find(page); it != replacements_.end()) replaced = it->second;
  }
  if (wait.count() > 0) std::this_thread::sleep_for(wait);
  if (replaced) return *replaced;

  std::lock_guard lock(mutex_);
  switch (page) {
    case Page::Login:
      return Login(request);
    case Page::Account:
      return Account(request);
    case Page::Form:
      return Form(request);
    case Page::Send:
      return Send(request);
    case Page::Unknown:
      break;
  }
  return Reply::Status(404, "Not Found");
}

FakeFishText::Session* FakeFishText::SessionOf(const RecordedRequest& request) {
  const auto cookie = request.cookies.find(kSessionCookie);
  if (cookie == request.cookies.end()) return nullptr;
  const auto it = sessions_.find(cookie->second);
  return it == sessions_.end() ? nullptr : &it->second;
}

Reply FakeFishText::Login(const RecordedRequest& request) {
  if (request.formField("action") != "login") return Account(request);
  if (request.formField("mobile") != mobile_ || request.formField("password") != password_)
    return HtmlPage(LoginPage(true));
  static std::random_device seed;
  const std::string id = Hex((uint64_t(seed()) << 32) ^ seed()) + Hex(++counter_);
  sessions_[id] = Session{};
  std::string cookie = std::string(kSessionCookie) + "=" + id + "; Path=/; HttpOnly";
  if (request.formField("rememberSession") == "yes") cookie += "; Max-Age=2592000";
  return HtmlPage(AccountPage(mobile_, FormatCents(balanceCents_))).withCookie(cookie);
}

Reply FakeFishText::Account(const RecordedRequest& request) {
  Session* session = SessionOf(request);
  if (session && request.queryParam("action") == "logout") {
    sessions_.erase(request.cookies.at(kSessionCookie));
    session = nullptr;
  }
  if (!session) return HtmlPage(LoginPage(false));
  return HtmlPage(AccountPage(mobile_, FormatCents(balanceCents_)));
}

std::string FakeFishText::NewFieldName() {
  if (!fixedField_.empty()) return fixedField_;
  return "msg" + Hex(++counter_ * 0x9E3779B97F4A7C15ull).substr(0, 8);
}

Reply FakeFishText::Form(const RecordedRequest& request) {
  Session* session = SessionOf(request);
  if (!session) return HtmlPage(LoginPage(false));
  session->field = NewFieldName();
  return HtmlPage(FormPage(session->field));
}

Reply FakeFishText::Send(const RecordedRequest& request) {
  Session* session = SessionOf(request);
  if (!session) return HtmlPage(LoginPage(false));
  if (request.formField("action") != "Send") return HtmlPage(Notice("error", "Unknown action."));
  const std::string text =
      session->field.empty() ? std::string() : request.formField(session->field);
  if (text.empty()) return HtmlPage(Notice("error", "Please enter a message."));
  const std::vector<std::string> recipients = SplitAtCommas(request.formField("RN"));
  if (recipients.empty()) return HtmlPage(Notice("error", "Please enter a recipient."));
  for (const std::string& number : recipients)
    if (!IsRecipient(number))
      return HtmlPage(Notice("error", "Invalid recipient number: " + number));
  const int parts = PartsOf(text.size());
  const int64_t cost = int64_t(parts) * partPriceCents_ * int64_t(recipients.size());
  if (cost > balanceCents_)
    return HtmlPage(Notice("error", "Insufficient balance. Please top up your account."));
  balanceCents_ -= cost;
  sent_.push_back({recipients, session->field, text, parts, cost});
  return HtmlPage(Notice("success", "Message sent to " + std::to_string(recipients.size()) +
                                        (recipients.size() == 1 ? " recipient." : " recipients.")));
}

}  // namespace fakes
