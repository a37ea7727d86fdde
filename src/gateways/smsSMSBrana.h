#pragma once
// SMS-Brana.sk: a paid SMS service with a plain HTTP API; no login, the credentials travel
// with every call, one call per recipient.

#include <functional>
#include <string>
#include <vector>

#include "core/EngineThread.h"
#include "core/SendResult.h"

class TSMSBranaEngine;

namespace smsSMSBrana {

// The worker of one SMS-Brana.sk credit check, send or logout.
class TEngineThread final : public TBaseEngineThread {
 public:
  TEngineThread(TSMSBranaEngine& engine, unsigned long startDelayMs);

  // Inputs.
  const std::string Text;
  const std::vector<std::string> Recipients;
  // Findings.
  long double Credit = CREDIT_UNKNOWN;
  TBaseResultList Results;

 private:
  void Deliver() override;
  void DoLogin() override;
  void DoSend() override;
};

}  // namespace smsSMSBrana

class TSMSBranaEngine final : public TBaseEngine {
  Q_OBJECT
 public:
  using TLoginResult =
      std::function<void(TSMSBranaEngine* Sender, bool Success, int ErrorCode,
                         std::string ErrorText, bool LoggedIn, long double Credit)>;
  // No common head: every result carries its own success flag, error code and text.
  using TSendResult = std::function<void(TSMSBranaEngine* Sender, TBaseResultList Results)>;

  explicit TSMSBranaEngine(TNetEngine* net = nullptr);

  int GetTypeID() const override { return 6; }
  std::string GetName() const override;
  std::string GetDescription() const override;
  std::string GetInfo() const override;
  std::string GetWebSite() const override;
  TColor GetColor() const override { return 15903121; }      // F2A991
  TColor GetBackColor() const override { return 16771296; }  // FFE8E0
  int GetSMSLength() const override { return 160; }
  int GetPartLength() const override { return 153; }
  int GetLongSMSLength() const override { return 459; }
  int GetFlashSMSLength() const override { return 0; }
  bool CanFlash() const override { return false; }
  bool CanLongSMS() const override { return true; }
  bool CanBulk() const override { return true; }

  // The status check: the credit call, on its own thread.
  void Login(const std::string& login, const std::string& password);
  // Stores the credentials for a send; nothing else.
  void SetCredentials(const std::string& login, const std::string& password);
  // The engine keeps its own copy of the numbers; runs on the calling thread and returns
  // after every recipient has been tried and the results have been copied back.
  void Send(const std::string& text, const std::vector<std::string>& recipients);
  // No request: only the login flag is reset.
  void Logout() override;

  TLoginResult OnLoginResult;
  TSendResult OnSendResult;

  std::string Text;
  std::vector<std::string> Recipients;
  long double Credit = CREDIT_UNKNOWN;
  TBaseResultList Results;

  // Copy-backs, on the user-interface thread.
  void LoginDone(const smsSMSBrana::TEngineThread& worker);
  void SendDone(const smsSMSBrana::TEngineThread& worker);

 private:
  void LoginTimer();
  void SendTimer();
};
