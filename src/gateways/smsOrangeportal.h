#pragma once
// Orangeportal: the web portal of Orange Slovensko, with a monthly number of free SMS into
// the Orange network.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EngineThread.h"
#include "core/SendResult.h"

class TOrangeEngine;
struct TNetAction;

namespace smsOrangeportal {

extern const TGatewayFacts kFacts;

// Messages left this month, as the engine keeps them when no count could be read.
inline constexpr int kRemainingUnknown = -1;

// The auth token of the portal's SMS page (its login form), or "" when the page has none.
std::string ReadAuthToken(std::string_view page);
// The address of the login site's offer page that declines the offer ("Ďakujem, teraz nie"),
// with its "&amp;" written as "&"; "" when the page is no such offer.
std::string ReadDeclineLink(std::string_view page);

// What the page after a login says.
struct TLoginPage {
  bool LoggedIn = false;  // the portal's logout link is on the page
  int Remaining = kRemainingUnknown;
  std::string UsageText;  // the sentence about this billing period's messages, prepaid only
};
TLoginPage ReadLoginPage(std::string_view page);

// What the portal's answer to the send form says: ssSent, ssNoCredit, ssBadNumber or ssFailed.
std::uint8_t ReadSendReply(std::string_view reply);

// The body of the send form: the numbers joined by ",", the text, and the delivery settings
// of the form variant (the longer one for accounts with prepaid messages).
std::string SendFormBody(const std::string& text, const std::vector<std::string>& numbers,
                         bool flash, bool prepaidForm);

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
  int Remaining = kRemainingUnknown;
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
  int Remaining = smsOrangeportal::kRemainingUnknown;
  std::string UsageText;
  std::uint8_t SendStatus = ssFailed;

  // Copy-backs, on the user-interface thread.
  void LoginDone(const TBaseEngineThread& worker) override;
  void SendDone(const TBaseEngineThread& worker) override;
};
