#pragma once
// The O2 SK customer portal and the operator's authentication service on 127.0.0.1: two
// servers, one per host, sharing one account. By default they behave as the real pair does:
//
//   portal GET  /moje-o2/sluzby/sms-brana/sms         without a portal session: 302 to the
//                                                      authentication service's authorize;
//                                                      with one: the SMS page with a fresh
//                                                      formTimestamp (or, when eSMS is not
//                                                      active, a portal page without the
//                                                      SMS form)
//   auth   GET  /oauth2/authorize?client_id=moje-o2&redirect_uri=R
//                                                      without a sign-on: 302 to the login form;
//                                                      signed on: 302 to the consent form, or
//                                                      to R?code=C once consent is remembered
//   auth   GET  /authenticationendpoint/login.do      the login form (hidden sessionDataKey,
//                                                      its value on the next line)
//   auth   POST /commonauth                           checks the login: 302 back to the login
//                                                      form with auth_status=uid_failed,
//                                                      last_attempt or account_locked; or on
//                                                      to the consent form or to R?code=C
//   auth   GET  /authenticationendpoint/oauth2_consent.do   the consent form
//   auth   POST /oauth2/authorize                     the consent: 302 to R?code=C
//   portal GET  /moje-o2/prihlasenie?code=C           opens the portal session (cookie
//                                                      JSESSIONID), 302 to the SMS page
//   portal POST /moje-o2/sluzby/sms-brana/sms?..._action=actionSendSms
//                                                      the SMS form: checks the session, the
//                                                      service, the form's timestamp (each one
//                                                      is good for one post), the numbers and
//                                                      the fair-use allowance, then "sends"
//
// Every send lowers the fair-use allowance by the number of recipients and lands in the
// outbox. A test may replace the reply to any call, break it off, or slow it down. Every
// request of both hosts is recorded in order of arrival. Texts are Windows-1250 bytes; the
// pages are served in UTF-8, as the portal does.
//
//   fakes::FakeO2SK o2;  // O2SKPortalBaseURL and O2SKAuthBaseURL point here while it lives
//   o2.setAccount("jan", "heslo");
//   o2.override(fakes::FakeO2SK::Call::SendSms, fakes::Reply::Status(500));
//   ... drive TO2SKEngine ...
//   EXPECT_EQ(o2.calls().front(), fakes::FakeO2SK::Call::SmsPage);

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/ConfigOverride.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/RawSocketServer.h"

namespace fakes {

class FakeO2SK {
 public:
  enum class Host { Portal, Auth };
  enum class Call {
    SmsPage,        // portal GET of the SMS page
    SendSms,        // portal POST of the SMS form
    LoginCallback,  // portal GET of the sign-on's return address
    Authorize,      // auth GET /oauth2/authorize
    LoginForm,      // auth GET of the login form
    CommonAuth,     // auth POST of the login form
    ConsentForm,    // auth GET of the consent form
    Consent,        // auth POST /oauth2/authorize with the consent
    Unknown,
  };

  static constexpr const char* kSmsPath = "/moje-o2/sluzby/sms-brana/sms";
  static constexpr const char* kCallbackPath = "/moje-o2/prihlasenie";
  static constexpr const char* kAuthorizePath = "/oauth2/authorize";
  static constexpr const char* kLoginFormPath = "/authenticationendpoint/login.do";
  static constexpr const char* kCommonAuthPath = "/commonauth";
  static constexpr const char* kConsentFormPath = "/authenticationendpoint/oauth2_consent.do";
  // Wrong passwords in a row that lock the account.
  static constexpr int kAttempts = 3;

  // One message the portal accepted.
  struct Message {
    std::string login;
    std::string text;                  // smsText as posted
    std::vector<std::string> numbers;  // msisdnInput as posted, split at ","
  };
  // One request as it arrived, and which host and call it was.
  struct Arrival {
    Host host;
    Call call;
    RecordedRequest request;
  };

  // Starts both servers and points O2SKPortalBaseURL and O2SKAuthBaseURL at them until
  // destroyed (the previous values are restored then).
  explicit FakeO2SK(FakeHttpServer::Scheme scheme = FakeHttpServer::Scheme::Http);
  ~FakeO2SK();
  FakeO2SK(const FakeO2SK&) = delete;
  FakeO2SK& operator=(const FakeO2SK&) = delete;

  std::string portalUrl() const { return portal_.baseUrl(); }
  std::string authUrl() const { return auth_.baseUrl(); }
  std::string smsPageUrl() const { return portalUrl() + kSmsPath; }

  // The account; may change between calls. A new account starts with kAttempts attempts,
  // no remembered consent and eSMS active.
  void setAccount(std::string login, std::string password);
  void setEsmsActive(bool active);
  // Wrong passwords still allowed before the account locks (0 = locked); a right password
  // restores kAttempts unless the account is locked.
  void setAttemptsLeft(int attempts);
  int attemptsLeft() const;
  // Messages left in the fair-use allowance (each recipient of a send takes one).
  void setFairUseLeft(int messages);
  int fairUseLeft() const;
  // Whether the account's consent is remembered ("approveAlways").
  void setConsentRemembered(bool remembered);
  bool consentRemembered() const;
  // Forget the open portal sessions (the portal's cookie no longer counts) or the
  // authentication service's sign-ons.
  void endPortalSessions();
  void endAuthSessions();
  // Every message sent, in order.
  std::vector<Message> outbox() const;

  // Script. An override answers every call of its kind instead of the service; it runs on
  // a server thread and may call serve() for the service's own answer.
  void override(Call call, Reply reply);
  void override(Call call, Handler handler);
  void clearOverride(Call call);
  // Every call of that kind ends with the connection closed before the reply is complete
  // (the call is recorded, then sent on with a 307 to a loopback peer that breaks off).
  void hangUpOn(Call call);
  // Every call of that kind is answered only after ms milliseconds.
  void delay(Call call, int ms);
  // What the service answers to a request, as if no override were set.
  Reply serve(Host host, const RecordedRequest& request);

  // Which call a request to a host is.
  static Call CallOf(Host host, const RecordedRequest& request);

  std::vector<Arrival> arrivals() const;
  std::vector<Call> calls() const;
  void clearRequests();

 private:
  struct Pending {  // a sign-on in progress: where it returns to
    std::string redirectUri;
    std::string login;  // set once the login was accepted (consent pending)
  };
  struct PortalSession {
    std::string login;
    std::string formTimestamp;  // the one the last page handed out; "" once posted
  };

  Reply Dispatch(Host host, const RecordedRequest& request);
  // The answers of the service, under mutex_.
  Reply SmsPage(const RecordedRequest& request);
  Reply SendSms(const RecordedRequest& request);
  Reply LoginCallback(const RecordedRequest& request);
  Reply Authorize(const RecordedRequest& request);
  Reply LoginForm(const RecordedRequest& request);
  Reply CommonAuth(const RecordedRequest& request);
  Reply ConsentForm(const RecordedRequest& request);
  Reply Consent(const RecordedRequest& request);
  Reply SignOnTo(const std::string& login, const std::string& redirectUri);  // with a fresh code
  Reply AskConsent(const std::string& login, const std::string& redirectUri);
  Reply ToLogin(const std::string& key, const std::string& status) const;
  PortalSession* SessionOf(const RecordedRequest& request);
  std::string NewId(const char* prefix);
  std::string PortalPage(PortalSession& session, const std::string& notice);

  FakeHttpServer portal_;
  FakeHttpServer auth_;
  RawSocketServer hangUp_{RawSocketServer::Mode::ReplyThenClose,
                          "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=UTF-8\r\n"
                          "Content-Length: 5000\r\n\r\n<html><head><title>SMS br"};
  ConfigOverride config_;

  mutable std::mutex mutex_;
  std::string login_ = "user";
  std::string password_ = "password";
  bool esmsActive_ = true;
  int attemptsLeft_ = kAttempts;
  int fairUseLeft_ = 1000;
  bool consent_ = false;
  long long nextId_ = 1;
  std::map<std::string, Pending> signOns_;         // sessionDataKey or sessionDataKeyConsent
  std::map<std::string, std::string> authIds_;     // commonAuthId cookie -> login
  std::map<std::string, std::string> codes_;       // authorization code -> login
  std::map<std::string, PortalSession> sessions_;  // JSESSIONID cookie -> session
  std::vector<Message> outbox_;
  std::vector<Arrival> arrivals_;
  std::map<Call, Handler> overrides_;
  std::map<Call, int> delays_;
};

}  // namespace fakes
