#pragma once
// Telekom: the customer portal "Môj Telekom"; messages are paid with the portal's TZK credits.
// The engine logs in as a browser does (a form post and the portal's session cookie), reads
// the TZK balance off the portal's SMS page, posts that page's form and reads the reply page.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EngineThread.h"
#include "core/SendResult.h"

class TTelekomEngine;
struct TNetAction;

// Credit codes of the login result besides CREDIT_UNKNOWN (-1) and real counts.
inline constexpr int TM_CONSENT_REQUIRED = -2;  // the portal wants its terms accepted first
inline constexpr int TM_LOGIN_REFUSED = -3;     // wrong login name or password

namespace smsTelekom {

extern const TGatewayFacts kFacts;

// The request name: the cookie jar of the portal's session and the request log's file name.
inline constexpr const char* kRequestName = "telekom";

// The portal's addresses below TelekomBaseURL.
inline constexpr const char* kLoginPath = "/authentication/login";
inline constexpr const char* kLoginReferer =
    "/portal/dt?htmlsk.setSelected=htmlsk%2Fpersonal&htmlsk/personal.setSelected=htmlsk%2Fpersonal"
    "%2FmyTMobile&htmlsk/personal/myTMobile.setSelected=htmlsk%2Fpersonal%2FmyTMobile%2Fusage&"
    "htmlsk/personal/myTMobile/usage.setSelected=htmlsk%2Fpersonal%2FmyTMobile%2Fusage%2Fnul&"
    "last=false";
// The SMS page; its query holds "&amp;" as the five characters, as the portal's own link does.
inline constexpr const char* kCreditPath = "/sk/!pages.get?id=140802&amp;page=1";
inline constexpr const char* kCreditReferer =
    "/portal/dt?htmlsk.setSelected=htmlsk%2Fpersonal&htmlsk/personal.setSelected=htmlsk%2Fpersonal"
    "%2FmyTMobile&last=true";
inline constexpr const char* kSendPath = "/sk/!sms_web.send_sms2";
inline constexpr const char* kSendReferer = "/sk/!pages.get?id=140802&page=1";
inline constexpr const char* kLogoutPath = "/authentication/logout";
inline constexpr const char* kLogoutReferer = "/sk/!pages.get?id=10";

// The body of the login form.
std::string LoginBody(std::string_view login, std::string_view password);
// The characters left in the portal's form counter: 143 for a flash message, 429 otherwise,
// less the text's length; negative for a longer text.
int CharactersLeft(std::string_view text, bool flash);
// The body of the SMS form. The numbers go as typed, joined by one blank.
std::string SendBody(std::string_view text, bool flash, bool archive, bool deliveryReport,
                     const std::vector<std::string>& recipients);

// What the reply to the login form says. The markers count in this order: logged in, consent
// demanded (TM_CONSENT_REQUIRED), login refused (TM_LOGIN_REFUSED); else CREDIT_UNKNOWN.
struct TLoginReply {
  bool LoggedIn = false;
  int Credit = -1;
};
TLoginReply ReadLoginReply(std::string_view reply);
// The TZK balance on the SMS page; -1 when it is missing or not a whole number.
int ReadCreditPage(std::string_view page);
// What the reply to the SMS form says.
struct TSendReply {
  bool Sent = false;
  bool Saved = false;  // the portal kept a copy in its archive
  int Credit = -1;     // the credits left, or -1
};
TSendReply ReadSendReply(std::string_view reply);

// The worker of one Telekom login, send or logout.
class TEngineThread final : public TBaseEngineThread {
 public:
  explicit TEngineThread(TTelekomEngine& engine);

  // Inputs.
  const std::string Text;
  const bool Flash;
  const bool Archive;
  const bool DeliveryReport;
  const std::vector<std::string> Recipients;
  // Findings.
  int Credit = -1;
  bool Sent = false;
  bool Saved = false;

 private:
  void DoLogin() override;
  void DoSend() override;
  void DoLogout() override;
  // A request of the portal with that Referer (below TelekomBaseURL) and the password
  // masked in the request log.
  TNetAction* Referred(TNetAction* request, const char* referer) const;
};

}  // namespace smsTelekom

using TTelekomLoginResult = std::function<void(TTelekomEngine* Sender, bool Success, int ErrorCode,
                                               std::string ErrorText, bool LoggedIn, int Credit)>;
using TTelekomSendResult =
    std::function<void(TTelekomEngine* Sender, bool Success, int ErrorCode, std::string ErrorText,
                       bool Sent, bool Saved, int Credit)>;

class TTelekomEngine final : public TGatewayEngine<TTelekomEngine, smsTelekom::TEngineThread,
                                                   TTelekomLoginResult, TTelekomSendResult> {
 public:
  explicit TTelekomEngine(TNetEngine* net = nullptr);

  // The login form and, once the portal let the user in, the SMS page with the balance.
  // Every login starts with an empty cookie jar.
  void Login(const std::string& login, const std::string& password);
  // Nothing at all for an empty list. Otherwise the engine takes its own copy of the numbers,
  // each with a fresh result record, and posts the SMS form; the caller may release its list
  // at once.
  void Send(const std::string& text, const std::vector<std::string>& recipients, bool flash,
            bool archive, bool deliveryReport);
  // Ends the portal's session on a thread of its own; nothing is reported.
  void Logout() override;

  std::string Text;
  bool Flash = false;
  bool Archive = false;
  bool DeliveryReport = false;
  TRecipientList Recipients;  // owned, with a result record per number
  int Credit = -1;
  bool Sent = false;
  bool Saved = false;

  // Copy-backs, on the user-interface thread.
  void LoginDone(const TBaseEngineThread& worker) override;
  void SendDone(const TBaseEngineThread& worker) override;
};
