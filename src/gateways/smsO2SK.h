#pragma once
// O2 SK: the web SMS gateway of the O2 Slovakia customer portal (the eSMS package), reached
// through the operator's authentication service.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EngineThread.h"
#include "core/SendResult.h"

class TO2SKEngine;
struct TNetAction;

// Login codes.
inline constexpr int O2SK_ESMS_ACTIVE = 0;     // logged in, the SMS gateway page is offered
inline constexpr int O2SK_LOGIN_REFUSED = -1;  // wrong login or password; also: no decision
inline constexpr int O2SK_NOT_LOGGED_IN = -2;  // the last page has no logout link
inline constexpr int O2SK_ACCOUNT_LOCKED = -3;
inline constexpr int O2SK_NO_ESMS = -4;       // logged in, but the service is not active
inline constexpr int O2SK_LAST_ATTEMPT = -5;  // wrong login or password, one attempt left

// Send status values of this gateway besides ssSent, ssFailed and ssBadNumber.
inline constexpr std::uint8_t ssNoService = 4;  // only for the O2 Fér plan with eSMS
inline constexpr std::uint8_t ssFairUseExceeded = 5;
inline constexpr std::uint8_t ssFormResubmitted = 6;  // the form was submitted twice
inline constexpr std::uint8_t ssNotSent = 7;          // valid, but others were invalid

namespace smsO2SK {

extern const TGatewayFacts kFacts;

// The SMS page of the portal: the login starts there and the send form is posted to it.
std::string SmsPageURL();

// How the portal's recipient field names one number.
struct TRecipientRecord {
  std::string Normalised;     // the number as sent and as its result names it
  std::string SubLabel;       // the number without its country prefix
  std::string CountryPrefix;  // "+421", ... or "" when none is known
};
// An international number keeps its form; a Slovak mobile number is written with +421;
// anything else is passed on as typed, without a prefix.
TRecipientRecord RecipientRecord(const std::string& number);

// The recipients as the send form carries them.
struct TRecipientForm {
  std::vector<std::string> Normalised;
  std::string MsisdnInput;            // the normalised numbers joined by ","
  std::string AutocompleteJsonValue;  // "[" + one record per number, joined by "," + "]"
};
TRecipientForm RecipientForm(const std::vector<std::string>& numbers);

// The send form's body: every value URL-encoded except the timestamp, which is passed on as
// the portal wrote it.
std::string SendBody(const std::string& formTimestamp, const TRecipientForm& recipients,
                     const std::string& text);

// Hidden fields of the authentication service's login and consent forms (the value stands on
// the line after the name) and of the SMS form; "" when the page has none.
std::string ReadSessionDataKey(std::string_view page);
std::string ReadSessionDataKeyConsent(std::string_view page);
std::string ReadFormTimestamp(std::string_view page);

// What the last page of a login says, from the address it was reached at and its text.
struct TLoginDecision {
  bool LoggedIn = false;
  int LoginStatus = O2SK_LOGIN_REFUSED;
};
TLoginDecision DecideLogin(std::string_view finalURL, std::string_view page);

// The send status that the portal's reply to the form gives all recipients (the reply of a
// completed request).
std::uint8_t ClassifySendReply(std::string_view reply);
// The status of each of these normalised numbers: where the reply lists invalid numbers,
// those listed are ssBadNumber and the others ssNotSent.
std::vector<std::uint8_t> RecipientStatuses(std::string_view reply,
                                            const std::vector<std::string>& normalised);

// The worker of one O2 SK login, send or logout.
class TEngineThread final : public TBaseEngineThread {
 public:
  explicit TEngineThread(TO2SKEngine& engine);

  // Inputs.
  const std::string JarName;  // "O2 SK" followed by the login name
  const std::string Text;
  const std::vector<std::string> Recipients;
  std::string FormTimestamp;  // the login's finding; the send's input
  // Findings.
  int LoginStatus = O2SK_LOGIN_REFUSED;
  TBaseResultList Results;

 private:
  void DoLogin() override;
  void DoSend() override;
};

}  // namespace smsO2SK

using TO2SKLoginResult = std::function<void(TO2SKEngine* Sender, bool Success, int ErrorCode,
                                            std::string ErrorText, bool LoggedIn, int LoginStatus)>;
using TO2SKSendResult = std::function<void(TO2SKEngine* Sender, TBaseResultList Results)>;

class TO2SKEngine final : public TGatewayEngine<TO2SKEngine, smsO2SK::TEngineThread,
                                                TO2SKLoginResult, TO2SKSendResult> {
 public:
  // No common head: every result carries its own success flag, error code and text.

  explicit TO2SKEngine(TNetEngine* net = nullptr);

  // Empties FormTimestamp; the login reads the new one from the SMS page.
  void Login(const std::string& login, const std::string& password);
  // The engine keeps its own copy of the numbers; an empty list is sent too.
  void Send(const std::string& text, const std::vector<std::string>& recipients);
  // A worker that sends no request and copies nothing back; the main window never calls it.
  void Logout() override;

  std::string Text;
  std::vector<std::string> Recipients;
  std::string FormTimestamp;
  int LoginStatus = O2SK_LOGIN_REFUSED;
  TBaseResultList Results;

  // Copy-backs, on the user-interface thread.
  void LoginDone(const TBaseEngineThread& worker) override;
  void SendDone(const TBaseEngineThread& worker) override;
  // The logout sends no request and copies nothing back.
  void LogoutDone(const TBaseEngineThread&) override {}
};
