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

// The worker of one Orangeportal login, send or logout.
class TEngineThread final : public TBaseEngineThread {
 public:
  TEngineThread(TOrangeEngine& engine, unsigned long startDelayMs);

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
  void Deliver() override;
  void DoLogin() override;
  void DoSend() override;
  void DoLogout() override;
};

}  // namespace smsOrangeportal

class TOrangeEngine final : public TBaseEngine {
  Q_OBJECT
 public:
  using TLoginResult =
      std::function<void(TOrangeEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                         bool LoggedIn, int Remaining, std::string UsageText)>;
  using TSendResult =
      std::function<void(TOrangeEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                         TRecipientList Recipients, std::uint8_t SendStatus)>;

  explicit TOrangeEngine(TNetEngine* net = nullptr);

  int GetTypeID() const override { return 0; }
  std::string GetName() const override;
  std::string GetDescription() const override;
  std::string GetInfo() const override;
  std::string GetWebSite() const override;
  TColor GetColor() const override { return 26367; }         // 0066FF
  TColor GetBackColor() const override { return 14675199; }  // DFECFF
  int GetSMSLength() const override { return 145; }          // not 160
  int GetPartLength() const override { return 154; }
  int GetLongSMSLength() const override { return 497; }
  int GetFlashSMSLength() const override { return 125; }
  bool CanFlash() const override { return true; }
  bool CanLongSMS() const override { return true; }
  bool CanBulk() const override { return true; }

  void Login(const std::string& login, const std::string& password);
  // Nothing at all for an empty list. Otherwise the engine takes its own copy of the
  // numbers; the send runs on its own thread.
  void Send(const std::string& text, const std::vector<std::string>& recipients, bool flash,
            bool prepaidForm);
  void Logout() override;
  // Unassigns both handlers: nothing of a running operation reaches the caller any more.
  void Cancel() override;

  TLoginResult OnLoginResult;
  TSendResult OnSendResult;

  std::string Text;
  bool Flash = false;
  bool PrepaidForm = false;
  TRecipientList Recipients;
  int Remaining = -1;
  std::string UsageText;
  std::uint8_t SendStatus = ssFailed;

  // Copy-backs, on the user-interface thread.
  void LoginDone(const smsOrangeportal::TEngineThread& worker);
  void SendDone(const smsOrangeportal::TEngineThread& worker);

 private:
  void LoginTimer();
  void SendTimer();
};
