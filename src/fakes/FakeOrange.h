#pragma once
// Orangeportal and the Orange login site on 127.0.0.1: two servers, as the real service has
// two hosts. A small stateful service: it keeps one account, sessions by cookie on both
// hosts, the auth tokens the portal hands out and the tickets of the login site, and lowers
// the account's messages with every send.
//
// The portal (portalUrl()):
//   GET  /apps/mail/sms/nova-sprava        the SMS page: anonymous, with a fresh auth token in
//                                          the login form; logged in, with the logout link and
//                                          the account's count sentences
//   GET  /sso/navrat?ticket=X              where the login site sends a browser back: the
//                                          session that asked for the token is logged in
//   POST /apps/mail/sms/nova-sprava/-/sms-nova?p_p_id=...   the send form (an AJAX resource):
//                                          empty reply when sent, else a page with the reason
//   GET  /do-logout?returnTo=Lw==          ends the session, back to "/"
// The login site (loginUrl()):
//   GET  /prihlasenie/prihlasenie/redirect?auth=T&method=account.orangePortalLdapMethod
//                                          the login form for phone-number logins
//   POST /prihlasenie/prihlasenie/redirect auth, userName, password; an e-mail login goes
//                                          straight on, any other needs the form above first;
//                                          with an offer pending, the offer page comes first
//   GET  /prihlasenie/ponuka/odmietnut?ticket=X&auth=T    "Ďakujem, teraz nie" on the offer
//
//   fakes::FakeOrange orange;  // OrangePortalBaseURL and OrangeLoginBaseURL point here
//   orange.setAccount("0905123456", "heslo");
//   orange.setFreeMessages(7);
//   orange.setOffer(true);
//   orange.failCall(fakes::FakeOrange::Call::Send, fakes::Reply::Status(500));
//   ... drive TOrangeEngine ...
//   EXPECT_EQ(orange.calls().front(), fakes::FakeOrange::Call::PortalPage);
//
// Free of any test framework: the demo runs it as the program's Orangeportal.

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "fakes/ConfigOverride.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/RawSocketServer.h"

namespace fakes {

class FakeOrange {
 public:
  enum class Call {
    PortalPage,  // GET of the SMS page
    Return,      // the portal's return from the login site
    Send,
    Logout,
    Home,       // "/" of the portal, where the logout leads
    LoginForm,  // GET of the login site's redirect address
    LoginPost,  // POST of the credentials
    Decline,    // the offer's decline link
    Unknown,
  };
  // A free account: a monthly number of messages into the Orange network only. A prepaid
  // account (the portal's mail service): prepaid messages into the Orange network, other
  // networks and abroad paid, and a longer send form.
  enum class Kind { Free, Prepaid };

  // One message the portal accepted.
  struct SentMessage {
    std::vector<std::string> recipients;  // as posted
    std::string text;                     // decoded, Windows-1250 bytes
    bool flash = false;
  };

  static constexpr const char* kSmsPage = "/apps/mail/sms/nova-sprava";
  static constexpr const char* kSendPath = "/apps/mail/sms/nova-sprava/-/sms-nova";
  static constexpr const char* kReturnPath = "/sso/navrat";
  static constexpr const char* kLogoutPath = "/do-logout";
  static constexpr const char* kLoginPath = "/prihlasenie/prihlasenie/redirect";
  static constexpr const char* kDeclinePath = "/prihlasenie/ponuka/odmietnut";
  static constexpr const char* kLdapMethod = "account.orangePortalLdapMethod";
  static constexpr const char* kPortalCookie = "JSESSIONID";
  static constexpr const char* kLoginCookie = "LOGINSID";

  // Starts both servers and points OrangePortalBaseURL and OrangeLoginBaseURL at them (for
  // HTTPS also CAFile at the test CA) until destroyed.
  explicit FakeOrange(FakeHttpServer::Scheme scheme = FakeHttpServer::Scheme::Https);
  ~FakeOrange();
  FakeOrange(const FakeOrange&) = delete;
  FakeOrange& operator=(const FakeOrange&) = delete;

  std::string portalUrl() const { return portal_.baseUrl(); }
  std::string loginUrl() const { return loginSite_.baseUrl(); }

  // The account. Texts are Windows-1250 bytes. By default a free account "0905123456" /
  // "heslo" with 10 messages left and no offer.
  void setAccount(std::string login, std::string password);
  void setFreeMessages(int remaining);
  // A prepaid account with so many prepaid messages left and so many sent this period.
  void setPrepaid(int remaining, int sentOrange = 0, int sentOtherSlovak = 0, int sentAbroad = 0);
  // The login site shows its offer after each accepted login until it is declined.
  void setOffer(bool pending);
  // The portal asks every send for a captcha (and sends nothing).
  void setCaptcha(bool demanded);
  // The character set the pages of both hosts are written in and declare ("UTF-8" by default).
  void setCharset(std::string charset);
  // The auth token of the next anonymous page (then the fake's own again).
  void setNextToken(std::string token);

  // Failures. failCall answers every call of that kind with reply, before any state changes.
  void failCall(Call call, Reply reply);
  // Every call of that kind ends with the connection closed before the reply is complete
  // (the call is sent on to a loopback peer that breaks off its reply; it is still recorded).
  void hangUpOn(Call call);
  // Every call of that kind is answered only after delay.
  void delayCall(Call call, std::chrono::milliseconds delay);

  // State.
  int remaining() const;
  std::vector<SentMessage> sent() const;
  // Portal sessions that are logged in now.
  int loggedInSessions() const;

  // What came, to both hosts, in order of arrival (unknown paths are left out: they get 404).
  std::vector<RecordedRequest> requests() const;
  std::vector<Call> calls() const;
  // The requests of one kind, in order.
  std::vector<RecordedRequest> requestsOf(Call call) const;
  void clearRequests();

 private:
  struct PortalSession {
    bool loggedIn = false;
  };
  struct LoginSession {
    std::string token;
    bool ldapForm = false;  // the phone-number login form was shown for token
  };
  struct Ticket {
    std::string portalSession;
    std::string token;
  };

  Reply Answer(Call call, const RecordedRequest& request);
  // Under mutex_.
  Reply AnswerUnlocked(Call call, const RecordedRequest& request);
  Reply PortalPage(const RecordedRequest& request);
  Reply Return(const RecordedRequest& request);
  Reply SendForm(const RecordedRequest& request);
  Reply Logout(const RecordedRequest& request);
  Reply LoginForm(const RecordedRequest& request);
  Reply LoginPost(const RecordedRequest& request);
  Reply Decline(const RecordedRequest& request);
  // After an accepted login: the offer page, or straight back to the portal.
  Reply Accepted(const std::string& token);
  Reply BackToPortal(const std::string& ticket) const;
  // A page of UTF-8 text in the configured character set.
  Reply Page(const std::string& utf8, const std::string& type = "text/html") const;
  std::string Encoded(const std::string& utf8) const;
  std::string LoggedInPage() const;
  std::string AnonymousPage(const std::string& token) const;
  std::string LoginSitePage(const std::string& message, const std::string& token) const;
  bool LoggedInSession(const RecordedRequest& request) const;
  std::string NewId(const char* prefix);

  FakeHttpServer portal_;
  FakeHttpServer loginSite_;
  RawSocketServer hangUp_{RawSocketServer::Mode::ReplyThenClose,
                          "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 4000\r\n"
                          "\r\n<html><body><a href=\"/do-logout\">odhl"};
  ConfigOverride config_;

  mutable std::mutex mutex_;
  std::string loginName_ = "0905123456";
  std::string password_ = "heslo";
  Kind kind_ = Kind::Free;
  int remaining_ = 10;
  int sentOrange_ = 0, sentOtherSlovak_ = 0, sentAbroad_ = 0;
  bool offer_ = false;
  bool captcha_ = false;
  std::string charset_ = "UTF-8";
  std::string nextToken_;
  int counter_ = 0;
  std::map<std::string, PortalSession> portalSessions_;
  std::map<std::string, LoginSession> loginSessions_;
  std::map<std::string, std::string> tokens_;  // auth token -> portal session that got it
  std::map<std::string, Ticket> tickets_;
  std::map<Call, Reply> failures_;
  std::map<Call, std::chrono::milliseconds> delays_;
  std::vector<std::pair<Call, RecordedRequest>> log_;
  std::vector<SentMessage> sentMessages_;
};

}  // namespace fakes
