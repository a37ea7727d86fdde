#pragma once
// SMS-Brana.sk: a paid SMS service with a plain HTTP API; no login, the credentials travel
// with every call, one call per recipient. The replies are short texts of fields separated
// by colons: "OK:...:...:<price>:<credit>" or an error with the service's reason in field 2.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EngineThread.h"
#include "core/SendResult.h"

class TSMSBranaEngine;
struct TNetAction;

namespace smsSMSBrana {

extern const TGatewayFacts kFacts;

// The service takes one send call a second: the worker pauses this long after every send
// request, the last included.
inline constexpr unsigned long kPauseAfterSendMs = 1000;

// A reply in the program's code page. The service writes UTF-8; text that is not UTF-8 is
// taken as it came (the HTTP engine has already converted a reply that names its character
// set).
std::string ReplyText(std::string_view reply);
// The fields of a converted reply, cut at every ":". The empty reply is one empty field.
std::vector<std::string> ReplyFields(std::string_view text);
// An OK reply begins with "OK" and has exactly five fields.
bool IsOK(const std::vector<std::string>& fields);
// A figure of a reply with "." as the decimal point, blanks and line breaks around it
// ignored; -1 when it is not a number.
long double ReadFigure(const std::string& field);
// A login name or password as a value of the credit call's query: the HTTP client's query
// encoding (UTF-8 %XX) with "&", "+" and "=" encoded as well, so that they stay part of the
// value.
std::string CreditParamEncode(std::string_view text);

// The service's reasons are short sentences; a longer field 2 (a whole page that happens to
// hold colons) is cut to this many characters, so that it cannot flood the log pane.
inline constexpr size_t kMaxReasonLength = 500;

// What the credit call's reply says.
struct TCreditReply {
  bool LoggedIn = false;
  long double Credit = CREDIT_UNKNOWN;
  std::string ErrorText;  // the service's reason of a refusal
};
TCreditReply ReadCreditReply(std::string_view reply);

// What one send call's reply says.
struct TSendReply {
  std::uint8_t Status = ssFailed;
  std::string ErrorText;   // the service's reason of a refusal
  long double Credit = 0;  // left after this message
  long double Price = 0;   // of this message
};
TSendReply ReadSendReply(std::string_view reply);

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
  // The request with the password masked in the request log, as it is and in the credit
  // call's encoding.
  TNetAction* MaskedBoth(TNetAction* request) const;
};

}  // namespace smsSMSBrana

using TSMSBranaLoginResult =
    std::function<void(TSMSBranaEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                       bool LoggedIn, long double Credit)>;
// No common head: every result carries its own success flag, error code and text.
using TSMSBranaSendResult = std::function<void(TSMSBranaEngine* Sender, TBaseResultList Results)>;

class TSMSBranaEngine final : public TGatewayEngine<TSMSBranaEngine, smsSMSBrana::TEngineThread,
                                                    TSMSBranaLoginResult, TSMSBranaSendResult> {
 public:
  explicit TSMSBranaEngine(TNetEngine* net = nullptr);

  // The status check: the credit call.
  void Login(const std::string& login, const std::string& password);
  // Stores the credentials for a send; nothing else.
  void SetCredentials(const std::string& login, const std::string& password);
  // One call per recipient, in order, each followed by the service's pause.
  void Send(const std::string& text, const std::vector<std::string>& recipients);
  // No request: only the login flag is reset.
  void Logout() override;

  std::string Text;
  std::vector<std::string> Recipients;
  long double Credit = CREDIT_UNKNOWN;
  TBaseResultList Results;  // of the last send, one per recipient in recipient order

  void LoginDone(const TBaseEngineThread& worker) override;
  void SendDone(const TBaseEngineThread& worker) override;
};
