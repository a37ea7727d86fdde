#include "fakes/FakeSMSBrana.h"

#include <cctype>
#include <cstdlib>
#include <thread>

#include "core/CodePage.h"

namespace fakes {
namespace {

const char kCreditKey[] = "SMSBranaCreditBaseURL";
const char kSendKey[] = "SMSBranaSendBaseURL";

// One part holds 160 characters; a longer text goes in parts of 153, at most three.
constexpr size_t kSinglePart = 160;
constexpr size_t kPart = 153;
constexpr int kMaxParts = 3;

// "12.5" -> 125000 ten-thousandths; digits after the fourth decimal are dropped. Anything
// that is not such a number gives 0.
long long ToTenThousandths(const std::string& amount) {
  long long whole = 0;
  long long fraction = 0;
  int decimals = 0;
  bool point = false;
  for (char c : amount) {
    if (c == '.' && !point) {
      point = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      if (!point) {
        whole = whole * 10 + (c - '0');
      } else if (decimals < 4) {
        fraction = fraction * 10 + (c - '0');
        ++decimals;
      }
    } else {
      return 0;
    }
  }
  for (; decimals < 4; ++decimals) fraction *= 10;
  return whole * 10000 + fraction;
}

// 124642 -> "12.4642", 125000 -> "12.5", 0 -> "0".
std::string Amount(long long tenThousandths) {
  std::string text = std::to_string(tenThousandths / 10000);
  std::string fraction = std::to_string(10000 + tenThousandths % 10000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

bool ValidNumber(const std::string& number) {
  const size_t start = !number.empty() && number[0] == '+' ? 1 : 0;
  const size_t digits = number.size() - start;
  if (digits < 6 || digits > 15) return false;
  for (size_t i = start; i < number.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(number[i]))) return false;
  return true;
}

int PartsOf(const std::string& text) {
  if (text.size() <= kSinglePart) return 1;
  return int((text.size() + kPart - 1) / kPart);
}

Reply Refusal(const char* utf8Reason) {
  return FakeSMSBrana::Plain(std::string("ERROR:") + utf8Reason);
}

}  // namespace

FakeSMSBrana::FakeSMSBrana(FakeHttpServer::Scheme scheme) : credit_(scheme), send_(scheme) {
  config_.set(kCreditKey, credit_.baseUrl());
  config_.set(kSendKey, send_.baseUrl());
  auto credit = [this](const RecordedRequest& request) { return AnswerCredit(request); };
  credit_.onGet(kCreditPath, credit);
  credit_.onPost(kCreditPath, credit);
  send_.onGet(kSendPath, [this](const RecordedRequest& request) { return AnswerSend(request); });
}

// The servers stop before the script they answer from goes.
FakeSMSBrana::~FakeSMSBrana() {
  credit_.Stop();
  send_.Stop();
}

void FakeSMSBrana::setAccount(std::string login, std::string password) {
  std::lock_guard lock(mutex_);
  login_ = std::move(login);
  password_ = std::move(password);
}

void FakeSMSBrana::setCredit(const std::string& amount) {
  std::lock_guard lock(mutex_);
  credit4_ = ToTenThousandths(amount);
}

void FakeSMSBrana::setPartPrice(const std::string& amount) {
  std::lock_guard lock(mutex_);
  partPrice4_ = ToTenThousandths(amount);
}

std::string FakeSMSBrana::credit() const {
  std::lock_guard lock(mutex_);
  return Amount(credit4_);
}

Reply FakeSMSBrana::Plain(const std::string& utf8Body) {
  return Reply::Text(utf8Body, "text/plain");
}

void FakeSMSBrana::answer(Call call, Reply reply) {
  std::lock_guard lock(mutex_);
  answers_[call] = std::move(reply);
}

void FakeSMSBrana::answerSendTo(const std::string& number, Reply reply) {
  std::lock_guard lock(mutex_);
  sendAnswers_[number] = std::move(reply);
}

// 307 keeps the method and the body.
void FakeSMSBrana::hangUpOn(Call call) {
  answer(call, Reply::Redirect(
                   307, hangUp_.baseUrl() + (call == Call::Credit ? kCreditPath : kSendPath)));
}

void FakeSMSBrana::hangUpOnSendTo(const std::string& number) {
  answerSendTo(number, Reply::Redirect(307, hangUp_.baseUrl() + kSendPath));
}

void FakeSMSBrana::setDelay(Call call, std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delays_[call] = delay;
}

void FakeSMSBrana::clearAnswers() {
  std::lock_guard lock(mutex_);
  answers_.clear();
  sendAnswers_.clear();
  delays_.clear();
}

std::vector<FakeSMSBrana::Clock::time_point> FakeSMSBrana::sendArrivals() const {
  std::lock_guard lock(mutex_);
  return sendArrivals_;
}

std::vector<FakeSMSBrana::Message> FakeSMSBrana::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

Reply FakeSMSBrana::AnswerCredit(const RecordedRequest& request) {
  Wait(Call::Credit);
  std::lock_guard lock(mutex_);
  if (auto reply = Override(Call::Credit, {})) return *reply;
  if (request.queryParam("login").empty() || request.queryParam("password").empty())
    return Refusal("Chýba prihlasovacie meno alebo heslo");
  if (!Authorised(request)) return Refusal("Nesprávne prihlasovacie meno alebo heslo");
  return Plain("OK:" + Cp1250ToUtf8(login_) + ":EUR:0:" + Amount(credit4_));
}

Reply FakeSMSBrana::AnswerSend(const RecordedRequest& request) {
  const auto arrived = Clock::now();
  Wait(Call::Send);
  std::lock_guard lock(mutex_);
  sendArrivals_.push_back(arrived);
  const std::string number = request.queryParam("to");
  if (auto reply = Override(Call::Send, number)) return *reply;
  if (request.queryParam("login").empty() || request.queryParam("password").empty())
    return Refusal("Chýba prihlasovacie meno alebo heslo");
  if (!Authorised(request)) return Refusal("Nesprávne prihlasovacie meno alebo heslo");
  if (!ValidNumber(number)) return Refusal("Neplatné telefónne číslo");
  const std::string text = request.queryParam("sms_text");
  if (text.empty()) return Refusal("Prázdna správa");
  const int parts = PartsOf(text);
  if (parts > kMaxParts) return Refusal("Správa je príliš dlhá");
  const long long price = parts * partPrice4_;
  if (price > credit4_) return Refusal("Nedostatok kreditu");
  credit4_ -= price;
  messages_.push_back({number, text, parts, Amount(price)});
  return Plain("OK:" + std::to_string(nextId_++) + ":" + std::to_string(parts) + ":" +
               Amount(price) + ":" + Amount(credit4_));
}

std::optional<Reply> FakeSMSBrana::Override(Call call, const std::string& number) const {
  if (auto it = answers_.find(call); it != answers_.end()) return it->second;
  if (call == Call::Send)
    if (auto it = sendAnswers_.find(number); it != sendAnswers_.end()) return it->second;
  return std::nullopt;
}

bool FakeSMSBrana::Authorised(const RecordedRequest& request) const {
  const auto matches = [](const std::string& sent, const std::string& kept) {
    return sent == kept || sent == Cp1250ToUtf8(kept);
  };
  return matches(request.queryParam("login"), login_) &&
         matches(request.queryParam("password"), password_);
}

void FakeSMSBrana::Wait(Call call) const {
  std::chrono::milliseconds delay{0};
  {
    std::lock_guard lock(mutex_);
    if (auto it = delays_.find(call); it != delays_.end()) delay = it->second;
  }
  if (delay.count() > 0) std::this_thread::sleep_for(delay);
}

}  // namespace fakes
