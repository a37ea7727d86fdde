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

extern const TGatewayFacts kFacts;

// The worker of one O2 SK login, send or logout.
class TEngineThread final : public TBaseEngineThread {
 public:
  explicit TEngineThread(TO2SKEngine& engine);

  // Inputs.
  const std::string JarName;  // "O2 SK" followed by the login name
  const std::string Text;
  const std::vector<std::string> Recipients;
  std::string FormTimestamp;  // the login's finding; the send's input
  // Findings.
  int LoginStatus = O2SK_LOGIN_REFUSED;
  TBaseResultList Results;

 private:
  void DoLogin() override;
  void DoSend() override;
};

}  // namespace smsO2SK

using TO2SKLoginResult = std::function<void(TO2SKEngine* Sender, bool Success, int ErrorCode,
                                            std::string ErrorText, bool LoggedIn, int LoginStatus)>;
using TO2SKSendResult = std::function<void(TO2SKEngine* Sender, TBaseResultList Results)>;

class TO2SKEngine final : public TGatewayEngine<TO2SKEngine, smsO2SK::TEngineThread,
                                                TO2SKLoginResult, TO2SKSendResult> {
 public:
  // No common head: every result carries its own success flag, error code and text.

  explicit TO2SKEngine(TNetEngine* net = nullptr);

  // Empties FormTimestamp; the login reads the new one from the SMS page.
  void Login(const std::string& login, const std::string& password);
  // The engine keeps its own copy of the numbers; an empty list is sent too. Own thread.
  void Send(const std::string& text, const std::vector<std::string>& recipients);
  // A worker that sends no request and copies nothing back; the main window never calls it.
  void Logout() override;

  std::string Text;
  std::vector<std::string> Recipients;
  std::string FormTimestamp;
  int LoginStatus = O2SK_LOGIN_REFUSED;
  TBaseResultList Results;

  // Copy-backs, on the user-interface thread.
  void LoginDone(const TBaseEngineThread& worker) override;
  void SendDone(const TBaseEngineThread& worker) override;
  // The logout sends no request and copies nothing back.
  void LogoutDone(const TBaseEngineThread&) override {}
};
