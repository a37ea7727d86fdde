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

extern const TGatewayFacts kFacts;

// The worker of one SMS-Brana.sk credit check, send or logout.
class TEngineThread final : public TBaseEngineThread {
 public:
  explicit TEngineThread(TSMSBranaEngine& engine);

  // Inputs.
  const std::string Text;
  const std::vector<std::string> Recipients;
  // Findings.
  long double Credit = CREDIT_UNKNOWN;
  TBaseResultList Results;

 private:
  void DoLogin() override;
  void DoSend() override;
};

}  // namespace smsSMSBrana

using TSMSBranaLoginResult =
    std::function<void(TSMSBranaEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                       bool LoggedIn, long double Credit)>;
using TSMSBranaSendResult = std::function<void(TSMSBranaEngine* Sender, TBaseResultList Results)>;

class TSMSBranaEngine final : public TGatewayEngine<TSMSBranaEngine, smsSMSBrana::TEngineThread,
                                                    TSMSBranaLoginResult, TSMSBranaSendResult> {
 public:
  // No common head: every result carries its own success flag, error code and text.

  explicit TSMSBranaEngine(TNetEngine* net = nullptr);

  // The status check: the credit call, on its own thread.
  void Login(const std::string& login, const std::string& password);
  // Stores the credentials for a send; nothing else.
  void SetCredentials(const std::string& login, const std::string& password);
  // The engine keeps its own copy of the numbers; runs on the calling thread and returns
  // after every recipient has been tried and the results have been copied back.
  void Send(const std::string& text, const std::vector<std::string>& recipients);
  // No request: only the login flag is reset.
  void Logout() override;

  std::string Text;
  std::vector<std::string> Recipients;
  long double Credit = CREDIT_UNKNOWN;
  TBaseResultList Results;

  // Copy-backs, on the user-interface thread.
  void LoginDone(const TBaseEngineThread& worker) override;
  void SendDone(const TBaseEngineThread& worker) override;
};
