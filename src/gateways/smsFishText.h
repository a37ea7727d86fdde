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

// The worker of one FishText.com login, send or logout.
class TEngineThread final : public TBaseEngineThread {
 public:
  TEngineThread(TFishTextEngine& engine, unsigned long startDelayMs);

  // Inputs.
  const std::string Text;
  const std::vector<std::string> Recipients;
  // Findings.
  long double Credit = CREDIT_UNKNOWN;
  std::uint8_t SendStatus = ssFailed;
  std::string MessageField;  // the text field's name, read by the send's form step

 private:
  void Deliver() override;
  void DoLogin() override;
  void DoSend() override;
};

}  // namespace smsFishText

class TFishTextEngine final : public TBaseEngine {
  Q_OBJECT
 public:
  using TLoginResult =
      std::function<void(TFishTextEngine* Sender, bool Success, int ErrorCode,
                         std::string ErrorText, bool LoggedIn, long double Credit)>;
  // Credit is always CREDIT_UNKNOWN after a send: the send does not read the balance.
  using TSendResult =
      std::function<void(TFishTextEngine* Sender, bool Success, int ErrorCode,
                         std::string ErrorText, std::uint8_t SendStatus, long double Credit)>;

  explicit TFishTextEngine(TNetEngine* net = nullptr);

  int GetTypeID() const override { return 8; }
  std::string GetName() const override;
  std::string GetDescription() const override;
  std::string GetInfo() const override;
  std::string GetWebSite() const override;
  TColor GetColor() const override { return 15899009; }      // F29981
  TColor GetBackColor() const override { return 16767184; }  // FFD8D0
  int GetSMSLength() const override { return 160; }
  int GetPartLength() const override { return 153; }
  int GetLongSMSLength() const override { return 459; }
  int GetFlashSMSLength() const override { return 0; }
  bool CanFlash() const override { return false; }
  bool CanLongSMS() const override { return true; }
  bool CanBulk() const override { return true; }

  void Login(const std::string& login, const std::string& password);
  // The engine keeps its own copy of the numbers; runs on the calling thread and returns
  // after both requests and the copy-back.
  void Send(const std::string& text, const std::vector<std::string>& recipients);
  // No request: only the login flag is reset.
  void Logout() override;

  TLoginResult OnLoginResult;
  TSendResult OnSendResult;

  std::string Text;
  std::vector<std::string> Recipients;
  long double Credit = CREDIT_UNKNOWN;
  std::uint8_t SendStatus = ssFailed;

  // Copy-backs, on the user-interface thread.
  void LoginDone(const smsFishText::TEngineThread& worker);
  void SendDone(const smsFishText::TEngineThread& worker);

 private:
  void LoginTimer();
  void SendTimer();
};
