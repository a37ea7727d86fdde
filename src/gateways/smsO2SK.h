#pragma once
// O2 SK: the web SMS gateway of the O2 Slovakia customer portal (the eSMS package), reached
// through the operator's authentication service.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/EngineThread.h"
#include "core/SendResult.h"

class TO2SKEngine;

// Login codes.
inline constexpr int O2SK_ESMS_ACTIVE = 0;     // logged in, the SMS gateway page is offered
inline constexpr int O2SK_LOGIN_REFUSED = -1;  // wrong login or password; also: no decision
inline constexpr int O2SK_NOT_LOGGED_IN = -2;  // the last page has no logout link
inline constexpr int O2SK_ACCOUNT_LOCKED = -3;
inline constexpr int O2SK_NO_ESMS = -4;       // logged in, but the service is not active
inline constexpr int O2SK_LAST_ATTEMPT = -5;  // wrong login or password, one attempt left

// Send status values of this gateway besides ssSent, ssFailed and ssBadNumber.
inline constexpr std::uint8_t ssNoService = 4;  // only for the O2 Fér plan with eSMS
inline constexpr std::uint8_t ssFairUseExceeded = 5;
inline constexpr std::uint8_t ssFormResubmitted = 6;  // the form was submitted twice
inline constexpr std::uint8_t ssNotSent = 7;          // valid, but others were invalid

namespace smsO2SK {

// The worker of one O2 SK login, send or logout.
class TEngineThread final : public TBaseEngineThread {
 public:
  TEngineThread(TO2SKEngine& engine, unsigned long startDelayMs);

  // Inputs.
  const std::string JarName;  // "O2 SK" followed by the login name
  const std::string Text;
  const std::vector<std::string> Recipients;
  std::string FormTimestamp;  // the login's finding; the send's input
  // Findings.
  int LoginStatus = O2SK_LOGIN_REFUSED;
  TBaseResultList Results;

 private:
  void Deliver() override;
  void DoLogin() override;
  void DoSend() override;
};

}  // namespace smsO2SK

class TO2SKEngine final : public TBaseEngine {
  Q_OBJECT
 public:
  using TLoginResult = std::function<void(TO2SKEngine* Sender, bool Success, int ErrorCode,
                                          std::string ErrorText, bool LoggedIn, int LoginStatus)>;
  // No common head: every result carries its own success flag, error code and text.
  using TSendResult = std::function<void(TO2SKEngine* Sender, TBaseResultList Results)>;

  explicit TO2SKEngine(TNetEngine* net = nullptr);

  int GetTypeID() const override { return 7; }
  std::string GetName() const override;
  std::string GetDescription() const override;
  std::string GetInfo() const override;
  std::string GetWebSite() const override;
  TColor GetColor() const override { return 6684672; }       // 660000
  TColor GetBackColor() const override { return 16771818; }  // FFEAEA
  int GetSMSLength() const override { return 160; }
  int GetPartLength() const override { return 153; }
  int GetLongSMSLength() const override { return 612; }
  int GetFlashSMSLength() const override { return 0; }
  bool CanFlash() const override { return false; }
  bool CanLongSMS() const override { return true; }
  bool CanBulk() const override { return true; }

  // Empties FormTimestamp; the login reads the new one from the SMS page.
  void Login(const std::string& login, const std::string& password);
  // The engine keeps its own copy of the numbers; an empty list is sent too. Own thread.
  void Send(const std::string& text, const std::vector<std::string>& recipients);
  // A worker that sends no request and copies nothing back; the main window never calls it.
  void Logout() override;
  // Unassigns both handlers: nothing of a running operation reaches the caller any more.
  void Cancel() override;

  TLoginResult OnLoginResult;
  TSendResult OnSendResult;

  std::string Text;
  std::vector<std::string> Recipients;
  std::string FormTimestamp;
  int LoginStatus = O2SK_LOGIN_REFUSED;
  TBaseResultList Results;

  // Copy-backs, on the user-interface thread.
  void LoginDone(const smsO2SK::TEngineThread& worker);
  void SendDone(const smsO2SK::TEngineThread& worker);

 private:
  void LoginTimer();
  void SendTimer();
};
