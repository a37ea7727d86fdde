#pragma once
// Orangeportal: the web portal of Orange Slovensko, with a monthly number of free SMS into
// the Orange network.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/EngineThread.h"
#include "core/SendResult.h"

class TOrangeEngine;

namespace smsOrangeportal {

extern const TGatewayFacts kFacts;

// The worker of one Orangeportal login, send or logout.
class TEngineThread final : public TBaseEngineThread {
 public:
  explicit TEngineThread(TOrangeEngine& engine);

  // Inputs.
  const std::string Text;
  const bool Flash;
  const bool PrepaidForm;
  const std::vector<std::string> Recipients;
  // Findings.
  int Remaining = -1;
  std::string UsageText;
  std::uint8_t SendStatus = ssFailed;

 private:
  void DoLogin() override;
  void DoSend() override;
  void DoLogout() override;
};

}  // namespace smsOrangeportal

using TOrangeLoginResult =
    std::function<void(TOrangeEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                       bool LoggedIn, int Remaining, std::string UsageText)>;
using TOrangeSendResult =
    std::function<void(TOrangeEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                       TRecipientList Recipients, std::uint8_t SendStatus)>;

class TOrangeEngine final : public TGatewayEngine<TOrangeEngine, smsOrangeportal::TEngineThread,
                                                  TOrangeLoginResult, TOrangeSendResult> {
 public:
  explicit TOrangeEngine(TNetEngine* net = nullptr);

  void Login(const std::string& login, const std::string& password);
  // Nothing at all for an empty list. Otherwise the engine takes its own copy of the
  // numbers; the send runs on its own thread.
  void Send(const std::string& text, const std::vector<std::string>& recipients, bool flash,
            bool prepaidForm);
  void Logout() override;

  std::string Text;
  bool Flash = false;
  bool PrepaidForm = false;
  TRecipientList Recipients;
  int Remaining = -1;
  std::string UsageText;
  std::uint8_t SendStatus = ssFailed;

  // Copy-backs, on the user-interface thread.
  void LoginDone(const TBaseEngineThread& worker) override;
  void SendDone(const TBaseEngineThread& worker) override;
};
