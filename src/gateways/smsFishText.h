#pragma once
// FishText.com: a paid web SMS service; the send first reads the message form to learn the
// name of its text field.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/EngineThread.h"

class TFishTextEngine;

namespace smsFishText {

extern const TGatewayFacts kFacts;

// The worker of one FishText.com login, send or logout.
class TEngineThread final : public TBaseEngineThread {
 public:
  explicit TEngineThread(TFishTextEngine& engine);

  // Inputs.
  const std::string Text;
  const std::vector<std::string> Recipients;
  // Findings.
  long double Credit = CREDIT_UNKNOWN;
  std::uint8_t SendStatus = ssFailed;
  std::string MessageField;  // the text field's name, read by the send's form step

 private:
  void DoLogin() override;
  void DoSend() override;
};

}  // namespace smsFishText

using TFishTextLoginResult =
    std::function<void(TFishTextEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                       bool LoggedIn, long double Credit)>;
using TFishTextSendResult =
    std::function<void(TFishTextEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                       std::uint8_t SendStatus, long double Credit)>;

class TFishTextEngine final : public TGatewayEngine<TFishTextEngine, smsFishText::TEngineThread,
                                                    TFishTextLoginResult, TFishTextSendResult> {
 public:
  // Credit is always CREDIT_UNKNOWN after a send: the send does not read the balance.

  explicit TFishTextEngine(TNetEngine* net = nullptr);

  void Login(const std::string& login, const std::string& password);
  // The engine keeps its own copy of the numbers; runs on the calling thread and returns
  // after both requests and the copy-back.
  void Send(const std::string& text, const std::vector<std::string>& recipients);
  // No request: only the login flag is reset.
  void Logout() override;

  std::string Text;
  std::vector<std::string> Recipients;
  long double Credit = CREDIT_UNKNOWN;
  std::uint8_t SendStatus = ssFailed;

  // Copy-backs, on the user-interface thread.
  void LoginDone(const TBaseEngineThread& worker) override;
  void SendDone(const TBaseEngineThread& worker) override;
};
