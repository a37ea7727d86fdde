#pragma once
// FishText.com: a paid web SMS service driven through its customer pages like a browser. The
// login posts the account form and reads the balance from the account page; the send first
// loads the message form to learn the name of its text field (the page chooses it), then
// posts the send form with that field. There is no logout request.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EngineThread.h"

class TFishTextEngine;
struct TNetAction;

namespace smsFishText {

extern const TGatewayFacts kFacts;

// The body of the login form, with the login name and the password encoded.
std::string LoginBody(std::string_view login, std::string_view password);

// What the account page after a login says.
struct TLoginReply {
  bool LoggedIn = false;
  long double Credit = CREDIT_UNKNOWN;  // the balance, or CREDIT_AUTH_FAILED
};
TLoginReply ReadLoginReply(std::string_view reply);

// The name of the message form's text field: the first name attribute within the 200
// characters that begin at "messagelargeinput"; "" when the page has none.
std::string MessageFieldName(std::string_view formPage);

// A recipient as the send form takes it: without "00" or "+" in front, and a Slovak mobile
// number in its international form without "+" (0905123456 -> 421905123456).
std::string RecipientNumber(std::string_view number);
// The recipients in that form, joined by ",".
std::string RecipientField(const std::vector<std::string>& numbers);
// The body of the send form.
std::string SendBody(const std::vector<std::string>& numbers, std::string_view field,
                     std::string_view text);

// The send status that the reply to the send form says: ssSent or ssFailed.
std::uint8_t ReadSendReply(std::string_view reply);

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
// Credit is always CREDIT_UNKNOWN after a send: the send does not read the balance.
using TFishTextSendResult =
    std::function<void(TFishTextEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                       std::uint8_t SendStatus, long double Credit)>;

class TFishTextEngine final : public TGatewayEngine<TFishTextEngine, smsFishText::TEngineThread,
                                                    TFishTextLoginResult, TFishTextSendResult> {
 public:
  explicit TFishTextEngine(TNetEngine* net = nullptr);

  void Login(const std::string& login, const std::string& password);
  // The form step and the send step; the login's cookies go with them.
  void Send(const std::string& text, const std::vector<std::string>& recipients);
  // No request: only the login flag is reset.
  void Logout() override;

  std::string Text;
  std::vector<std::string> Recipients;
  long double Credit = CREDIT_UNKNOWN;
  std::uint8_t SendStatus = ssFailed;
  // The text field the last send's form step found; "" when the send ended at the form and
  // its message never went out.
  std::string MessageField;

  void LoginDone(const TBaseEngineThread& worker) override;
  void SendDone(const TBaseEngineThread& worker) override;
};
