#pragma once
// GoSMS.sk: a paid SMS service with an HTTP API; every call carries an MD5 digest of a token
// the service hands out, the password and the API's two fixed strings.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EngineThread.h"

class TGoSMSEngine;
struct TNetAction;

namespace smsGoSMS {

extern const TGatewayFacts kFacts;

// MD5 of bytes as 32 lower-case hexadecimal digits; "" when no digest can be made.
std::string AuthDigest(std::string_view bytes);

// The numbers as the send request names them: joined by ","; the first "+" becomes "00".
std::string NumberList(const std::vector<std::string>& numbers);

// What the API's credit reply says.
struct TCreditReply {
  bool LoggedIn = false;
  long double Credit = CREDIT_UNKNOWN;
};
TCreditReply ReadCreditReply(std::string_view reply);

// What the API's send reply says.
struct TSendReply {
  bool LoggedIn = false;
  std::uint8_t SendStatus = ssFailed;
  long double Credit = CREDIT_UNKNOWN;
  long double Price = CREDIT_UNKNOWN;
};
TSendReply ReadSendReply(std::string_view reply);

// The worker of one GoSMS.sk login or send.
class TEngineThread final : public TBaseEngineThread {
 public:
  explicit TEngineThread(TGoSMSEngine& engine);

  // Inputs.
  const bool ForSending;
  const std::string Text;
  const std::vector<std::string> Recipients;
  // The token of the preceding login for a send; the new token after a login.
  std::string LoginToken;
  // Findings.
  long double Credit = CREDIT_UNKNOWN;
  long double Price = CREDIT_UNKNOWN;
  std::uint8_t SendStatus = ssFailed;

 private:
  void DoLogin() override;
  void DoSend() override;
  // The digest of the API's prefix, the login token, the password and the API's suffix.
  std::string Auth() const;
};

}  // namespace smsGoSMS

using TGoLoginResult =
    std::function<void(TGoSMSEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                       bool LoggedIn, long double Credit)>;
using TGoSendResult =
    std::function<void(TGoSMSEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                       std::uint8_t SendStatus, long double Credit, long double Price)>;

class TGoSMSEngine final
    : public TGatewayEngine<TGoSMSEngine, smsGoSMS::TEngineThread, TGoLoginResult, TGoSendResult> {
 public:
  explicit TGoSMSEngine(TNetEngine* net = nullptr);

  // A status check (forSending false: token and credit requests) or the token request
  // before a send.
  void Login(const std::string& login, const std::string& password, bool forSending);
  // The send request with the token of this engine's login.
  void Send(const std::string& text, const std::vector<std::string>& recipients);

  bool ForSending = false;
  std::string LoginToken;
  long double Credit = CREDIT_UNKNOWN;
  long double Price = CREDIT_UNKNOWN;
  std::uint8_t SendStatus = ssFailed;
  std::string Text;
  std::vector<std::string> Recipients;

  void LoginDone(const TBaseEngineThread& worker) override;
  void SendDone(const TBaseEngineThread& worker) override;
};
