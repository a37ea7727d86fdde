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

// MD5 of bytes as 32 lower-case hexadecimal digits; "" when no digest can be made.
std::string AuthDigest(std::string_view bytes);

// The worker of one GoSMS.sk login or send.
class TEngineThread final : public TBaseEngineThread {
 public:
  TEngineThread(TGoSMSEngine& engine, unsigned long startDelayMs);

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
  void Deliver() override;
  void DoLogin() override;
  void DoSend() override;
  bool Ask(TNetAction* request, const std::string& auth, std::string& reply);
  // The digest of the API's prefix, the login token, the password and the API's suffix.
  std::string Auth() const;
  void ReadCreditReply(const std::string& reply);
  void ReadSendReply(const std::string& reply);
};

}  // namespace smsGoSMS

class TGoSMSEngine final : public TBaseEngine {
  Q_OBJECT
 public:
  using TLoginResult =
      std::function<void(TGoSMSEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                         bool LoggedIn, long double Credit)>;
  using TSendResult =
      std::function<void(TGoSMSEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                         std::uint8_t SendStatus, long double Credit, long double Price)>;

  explicit TGoSMSEngine(TNetEngine* net = nullptr);

  int GetTypeID() const override { return 5; }
  std::string GetName() const override;
  std::string GetDescription() const override;
  std::string GetInfo() const override;
  std::string GetWebSite() const override;
  TColor GetColor() const override { return 10459014; }      // 9F9786
  TColor GetBackColor() const override { return 15131615; }  // E6E3DF
  int GetSMSLength() const override { return 160; }
  int GetPartLength() const override { return 156; }
  int GetLongSMSLength() const override { return 1404; }  // 9 parts of 156
  int GetFlashSMSLength() const override { return 0; }
  bool CanFlash() const override { return false; }
  bool CanLongSMS() const override { return true; }
  bool CanBulk() const override { return true; }

  // A status check (forSending false: token and credit requests) or the token request
  // before a send; on its own thread.
  void Login(const std::string& login, const std::string& password, bool forSending);
  // Runs on the calling thread and returns after the send request and the copy-back; uses
  // the token of this engine's login.
  void Send(const std::string& text, const std::vector<std::string>& recipients);
  // GoSMS.sk has no logout.
  void Logout() override {}

  TLoginResult OnLoginResult;
  TSendResult OnSendResult;

  bool ForSending = false;
  std::string LoginToken;
  long double Credit = CREDIT_UNKNOWN;
  long double Price = CREDIT_UNKNOWN;
  std::uint8_t SendStatus = ssFailed;
  std::string Text;
  std::vector<std::string> Recipients;

  // Copy-backs, on the user-interface thread.
  void LoginDone(const smsGoSMS::TEngineThread& worker);
  void SendDone(const smsGoSMS::TEngineThread& worker);

 private:
  void LoginTimer();
  void SendTimer();
};
