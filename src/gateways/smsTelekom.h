#pragma once
// Telekom: the customer portal "Môj Telekom"; messages are paid with the portal's TZK credits.

#include <functional>
#include <string>
#include <vector>

#include "core/EngineThread.h"
#include "core/SendResult.h"

class TTelekomEngine;

// Credit codes of the login result besides CREDIT_UNKNOWN (-1) and real counts.
inline constexpr int TM_CONSENT_REQUIRED = -2;  // the portal wants its terms accepted first
inline constexpr int TM_LOGIN_REFUSED = -3;     // wrong login name or password

namespace smsTelekom {

extern const TGatewayFacts kFacts;

// The worker of one Telekom login, send or logout.
class TEngineThread final : public TBaseEngineThread {
 public:
  explicit TEngineThread(TTelekomEngine& engine);

  // Inputs.
  const std::string Text;
  const bool Flash;
  const bool Archive;
  const bool DeliveryReport;
  const std::vector<std::string> Recipients;
  // Findings.
  int Credit = -1;
  bool Sent = false;
  bool Saved = false;

 private:
  void DoLogin() override;
  void DoSend() override;
  void DoLogout() override;
};

}  // namespace smsTelekom

using TTelekomLoginResult = std::function<void(TTelekomEngine* Sender, bool Success, int ErrorCode,
                                               std::string ErrorText, bool LoggedIn, int Credit)>;
using TTelekomSendResult =
    std::function<void(TTelekomEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                       bool Sent, bool Saved, int Credit)>;

class TTelekomEngine final : public TGatewayEngine<TTelekomEngine, smsTelekom::TEngineThread,
                                                   TTelekomLoginResult, TTelekomSendResult> {
 public:
  explicit TTelekomEngine(TNetEngine* net = nullptr);

  // Login and credit page, on its own thread.
  void Login(const std::string& login, const std::string& password);
  // Nothing at all for an empty list. Otherwise the engine takes its own copy of the
  // numbers and runs the send on the calling thread; returns after the copy-back.
  void Send(const std::string& text, const std::vector<std::string>& recipients, bool flash,
            bool archive, bool deliveryReport);
  void Logout() override;

  std::string Text;
  bool Flash = false;
  bool Archive = false;
  bool DeliveryReport = false;
  TRecipientList Recipients;
  int Credit = -1;
  bool Sent = false;
  bool Saved = false;

  // Copy-backs, on the user-interface thread.
  void LoginDone(const TBaseEngineThread& worker) override;
  void SendDone(const TBaseEngineThread& worker) override;
};
