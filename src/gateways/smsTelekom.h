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

// The worker of one Telekom login, send or logout.
class TEngineThread final : public TBaseEngineThread {
 public:
  TEngineThread(TTelekomEngine& engine, unsigned long startDelayMs);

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
  void Deliver() override;
  void DoLogin() override;
  void DoSend() override;
  void DoLogout() override;
};

}  // namespace smsTelekom

class TTelekomEngine final : public TBaseEngine {
  Q_OBJECT
 public:
  using TLoginResult = std::function<void(TTelekomEngine* Sender, bool Success, int ErrorCode,
                                          std::string ErrorText, bool LoggedIn, int Credit)>;
  using TSendResult = std::function<void(TTelekomEngine* Sender, bool Success, int ErrorCode,
                                         std::string ErrorText, bool Sent, bool Saved, int Credit)>;

  explicit TTelekomEngine(TNetEngine* net = nullptr);

  int GetTypeID() const override { return 2; }
  std::string GetName() const override;
  std::string GetDescription() const override;
  std::string GetInfo() const override;
  std::string GetWebSite() const override;
  TColor GetColor() const override { return 7602402; }       // 7400E2
  TColor GetBackColor() const override { return 15918847; }  // F2E6FF
  int GetSMSLength() const override { return 160; }
  int GetPartLength() const override { return 156; }
  int GetLongSMSLength() const override { return 468; }
  int GetFlashSMSLength() const override { return 160; }
  bool CanFlash() const override { return true; }
  bool CanLongSMS() const override { return true; }
  bool CanBulk() const override { return true; }

  // Login and credit page, on its own thread.
  void Login(const std::string& login, const std::string& password);
  // Nothing at all for an empty list. Otherwise the engine takes its own copy of the
  // numbers and runs the send on the calling thread; returns after the copy-back.
  void Send(const std::string& text, const std::vector<std::string>& recipients, bool flash,
            bool archive, bool deliveryReport);
  void Logout() override;

  TLoginResult OnLoginResult;
  TSendResult OnSendResult;

  std::string Text;
  bool Flash = false;
  bool Archive = false;
  bool DeliveryReport = false;
  TRecipientList Recipients;
  int Credit = -1;
  bool Sent = false;
  bool Saved = false;

  // Copy-backs, on the user-interface thread.
  void LoginDone(const smsTelekom::TEngineThread& worker);
  void SendDone(const smsTelekom::TEngineThread& worker);

 private:
  void LoginTimer();
  void SendTimer();
};
