#include "fakes/FakeGoSMS.h"

#include <QCryptographicHash>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <thread>

#include "core/CodePage.h"
#include "core/Config.h"

namespace fakes {
namespace {

Reply Plain(std::string body) { return Reply::Text(std::move(body), "text/plain"); }

// "12.345" for 12345 thousandths.
std::string Amount(long long milli) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", milli / 1000, milli % 1000);
  return text;
}

// A number the service sends to: digits with an optional leading "+", 9 to 15 of them.
bool ValidNumber(const std::string& number) {
  const size_t start = !number.empty() && number[0] == '+' ? 1 : 0;
  const size_t digits = number.size() - start;
  if (digits < 9 || digits > 15) return false;
  return std::all_of(number.begin() + static_cast<std::ptrdiff_t>(start), number.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    items.push_back(text.substr(start, comma - start));
  items.push_back(text.substr(start));
  return items;
}

}  // namespace

FakeGoSMS::FakeGoSMS() : config_("GoSMSBaseURL", server_.baseUrl()) {
  auto answer = [this](const RecordedRequest& request) { return Answer(request); };
  server_.onPost(kPath, answer);
  server_.onGet(kPath, answer);
}

// The server stops before the script it answers from goes.
FakeGoSMS::~FakeGoSMS() { server_.Stop(); }

void FakeGoSMS::setAccount(std::string login, std::string password) {
  std::lock_guard lock(mutex_);
  login_ = std::move(login);
  password_ = std::move(password);
}

void FakeGoSMS::setToken(std::string token) {
  std::lock_guard lock(mutex_);
  token_ = std::move(token);
}

void FakeGoSMS::setCreditMilli(long long credit) {
  std::lock_guard lock(mutex_);
  creditMilli_ = credit;
}

void FakeGoSMS::setPriceMilli(long long price) {
  std::lock_guard lock(mutex_);
  priceMilli_ = price;
}

long long FakeGoSMS::creditMilli() const {
  std::lock_guard lock(mutex_);
  return creditMilli_;
}

std::vector<FakeGoSMS::Message> FakeGoSMS::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

void FakeGoSMS::setCreditReply(std::string body) {
  std::lock_guard lock(mutex_);
  creditReply_ = std::move(body);
}

void FakeGoSMS::setSendReply(std::string body) {
  std::lock_guard lock(mutex_);
  sendReply_ = std::move(body);
}

void FakeGoSMS::failCall(Call call, Reply reply) {
  std::lock_guard lock(mutex_);
  failures_[call] = std::move(reply);
}

void FakeGoSMS::hangUpOn(Call call) {
  // 307 keeps the method and the body.
  failCall(call, Reply::Redirect(307, hangUp_.baseUrl() + kPath));
}

std::string FakeGoSMS::Digest(const std::string& token, const std::string& password) {
  const std::string bytes = Cfg("GoSMSDigestPrefix") + token + password + Cfg("GoSMSDigestSuffix");
  return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5)
      .toHex()
      .toStdString();
}

FakeGoSMS::Call FakeGoSMS::CallOf(const RecordedRequest& request) {
  if (request.path != kPath) return Call::Unknown;
  const std::string command = request.queryParam("command");
  if (request.method == "POST" && command.empty()) return Call::Token;
  if (request.method == "GET" && command == "credit") return Call::Credit;
  if (request.method == "GET" && command == "send") return Call::Send;
  return Call::Unknown;
}

std::vector<FakeGoSMS::Call> FakeGoSMS::calls() const {
  std::vector<Call> kinds;
  for (const RecordedRequest& request : requests()) kinds.push_back(CallOf(request));
  return kinds;
}

void FakeGoSMS::setSendDelayMs(int ms) {
  std::lock_guard lock(mutex_);
  sendDelayMs_ = ms;
}

Reply FakeGoSMS::Answer(const RecordedRequest& request) {
  const Call call = CallOf(request);
  int delayMs = 0;
  {
    std::lock_guard lock(mutex_);
    if (call == Call::Send) delayMs = sendDelayMs_;
  }
  if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  std::lock_guard lock(mutex_);
  if (auto failure = failures_.find(call); failure != failures_.end()) return failure->second;
  switch (call) {
    case Call::Token:
      return Plain(token_);
    case Call::Credit:
      if (!Authorised(request)) return Plain("ERR_AUTH");
      return Plain(creditReply_.value_or("CREDIT=" + Amount(creditMilli_) + "\n"));
    case Call::Send:
      if (!Authorised(request)) return Plain("ERR_AUTH");
      return Plain(sendReply_ ? *sendReply_ : Send(request));
    case Call::Unknown:
      break;
  }
  return Plain("ERR_COMMAND");
}

bool FakeGoSMS::Authorised(const RecordedRequest& request) const {
  const std::string login = request.queryParam("login");
  const bool known = login == login_ || login == Cp1250ToUtf8(login_);
  return known && request.queryParam("auth") == Digest(token_, password_);
}

std::string FakeGoSMS::Send(const RecordedRequest& request) {
  Message m{SplitAtCommas(request.queryParam("number")), request.queryParam("message"), 0, 0};
  // The engine writes the first "+" as "00"; the service takes both forms.
  const auto valid = [](const std::string& number) {
    return ValidNumber(number.rfind("00", 0) == 0 ? "+" + number.substr(2) : number);
  };
  if (!std::all_of(m.numbers.begin(), m.numbers.end(), valid)) return "ERR_WRONG_NUMBER";
  m.parts = m.text.size() <= 160 ? 1 : int((m.text.size() + 152) / 153);
  m.costMilli = priceMilli_ * m.parts * static_cast<long long>(m.numbers.size());
  if (m.costMilli > creditMilli_) return "ERR_CREDIT";
  creditMilli_ -= m.costMilli;
  const std::string price = Amount(m.costMilli);
  sent_.push_back(std::move(m));
  return "OK\nCREDIT_AFTER=" + Amount(creditMilli_) + "\nPRICE=" + price + "\n";
}

}  // namespace fakes
