#pragma once
// Three.ie: the free webtext service of the Irish operator Three, behind its single sign-on;
// the operator may ask for a security code that it sends to the account's phone.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EngineThread.h"

class TThreeEngine;
struct TNetAction;

// Codes of Remaining in the login result besides CREDIT_UNKNOWN (-1) and real counts.
inline constexpr int THREE_SERVICE_DOWN = -2;
inline constexpr int THREE_LOGIN_REFUSED = -3;
inline constexpr int THREE_ACCOUNT_LOCKED = -4;
inline constexpr int THREE_BAD_CODE = -100;  // minus the attempts left, when the page says

namespace smsThree {

extern const TGatewayFacts kFacts;

// The messaging site's identifier, shared by every Three.ie engine for the whole run.
// Read and written on the user-interface thread only: a login worker's finding reaches it
// through the copy-back, a send worker takes a copy when it is made.
std::string& ThreeSID();

// The recipient field of the send form, encoded: each number with a leading "+" made "00",
// a Slovak mobile number in national form made "00421" + the number without its first
// digit, any other number as typed; joined by ",".
std::string RecipientField(const std::vector<std::string>& numbers);

// Group 1 of the sign-on form's hidden request_id field, of the frame page's content frame,
// and of the SID in a frame source; "" when the text does not match.
std::string RequestId(std::string_view page);
std::string FrameSource(std::string_view page);
std::string SIDOf(std::string_view frameSource);

// What the page the login ends on says.
struct TLoginReply {
  bool SecurityProcess = false;  // the operator wants the account verified by a code
  bool LoggedIn = false;
  int Remaining = -1;  // free texts, or -1 (CREDIT_UNKNOWN) or one of the THREE_ codes
};
TLoginReply ReadLoginReply(std::string_view page);

// What the messaging site's send reply says; quotaMarker is the operator's wording for used
// up free texts ("" = none known).
struct TSendReply {
  std::uint8_t SendStatus = ssFailed;
  int Remaining = -1;
};
TSendReply ReadSendReply(std::string_view page, std::string_view quotaMarker);

// The worker of one Three.ie login, security-code step, send or logout.
class TEngineThread final : public TBaseEngineThread {
 public:
  explicit TEngineThread(TThreeEngine& engine);

  // Inputs.
  const std::string RequestName;  // "Three.ie" followed by the login name
  const std::string Text;
  const std::vector<std::string> Recipients;
  const std::string VerificationCode;
  const std::string SID;
  // Findings.
  int Remaining = -1;
  std::uint8_t SendStatus = ssFailed;
  std::string FoundSID;             // empty: the login found none
  bool SecurityCodeWanted = false;  // the operator sent a code: ask the user, then go on

 private:
  void Deliver() override;
  void DoLogin() override;
  void DoSend() override;
  void DoLogout() override;
};

}  // namespace smsThree

using TThreeLoginResult = std::function<void(TThreeEngine* Sender, bool Success, int ErrorCode,
                                             std::string ErrorText, bool LoggedIn, int Remaining)>;
using TThreeSendResult =
    std::function<void(TThreeEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                       std::uint8_t SendStatus, int Remaining)>;

class TThreeEngine final : public TGatewayEngine<TThreeEngine, smsThree::TEngineThread,
                                                 TThreeLoginResult, TThreeSendResult> {
 public:
  explicit TThreeEngine(TNetEngine* net = nullptr);

  void Login(const std::string& login, const std::string& password);
  // The engine keeps its own copy of the numbers; own thread.
  void Send(const std::string& text, const std::vector<std::string>& recipients);
  void Logout() override;

  std::string Text;
  std::vector<std::string> Recipients;
  std::string VerificationCode;
  int Remaining = -1;
  std::uint8_t SendStatus = ssFailed;

  // Copy-backs, on the user-interface thread.
  void LoginDone(const TBaseEngineThread& worker) override;
  void SendDone(const TBaseEngineThread& worker) override;
  // Instead of LoginDone when the operator sent a security code: asks the user for it and
  // starts the security-code step; its worker delivers the login result. After Cancel it
  // asks nothing.
  void AskSecurityCode(const smsThree::TEngineThread& worker);

 private:
  void TakeSID(const smsThree::TEngineThread& worker);
};
