#include "fakes/FakeGoSMS.h"

#include <QCryptographicHash>
#include <chrono>
#include <thread>

#include "core/CodePage.h"
#include "core/Config.h"

namespace fakes {
namespace {

Reply Plain(std::string body) { return Reply::Text(std::move(body), "text/plain"); }

}  // namespace

FakeGoSMS::FakeGoSMS() : config_("GoSMSBaseURL", server_.baseUrl()) {
  auto answer = [this](const RecordedRequest& request) { return Answer(request); };
  server_.onPost(kPath, answer);
  server_.onGet(kPath, answer);
}

void FakeGoSMS::setAccount(std::string login, std::string password) {
  std::lock_guard lock(mutex_);
  login_ = std::move(login);
  password_ = std::move(password);
}

void FakeGoSMS::setToken(std::string token) {
  std::lock_guard lock(mutex_);
  token_ = std::move(token);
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
      return Plain(Authorised(request) ? creditReply_ : "ERR_AUTH");
    case Call::Send:
      return Plain(Authorised(request) ? sendReply_ : "ERR_AUTH");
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

}  // namespace fakes
