#pragma once
// The customer portal "Môj Telekom" on 127.0.0.1: one account with its TZK credits, sessions
// kept by a cookie, and the four pages the gateway talks to:
//   login   POST /authentication/login   userName, password     -> start page, login form
//                                                                   with an error, or the
//                                                                   consent demand
//   credit  GET  /sk/!pages.get?id=140802&amp;page=1             -> the SMS page with the
//                                                                   TZK balance
//   send    POST /sk/!sms_web.send_sms2  the SMS form            -> confirmation and the
//                                                                   remaining credits
//   logout  GET  /authentication/logout                          -> ends the session
// By default it behaves as the portal does: the account's login opens a session (cookie
// "JSESSIONID"), the credit and send pages need that session and otherwise show the login
// form, a message costs 3 credits per SMS to a Slovak mobile number and 5 to any other (one
// SMS holds 160 characters, a longer text takes parts of 156), a send without enough
// credits or without a text or a number is refused and lowers nothing, and a message
// sent with "saved=1" is kept in the archive. Pages are written in UTF-8 and served in the
// character set chosen by setCharset, declared both in the Content-Type header and in a
// meta element.
//
//   fakes::FakeTelekom portal;  // TelekomBaseURL points here while it lives
//   portal.setAccount("jan", "heslo");
//   portal.setCredits(42);
//   portal.answerWith(fakes::FakeTelekom::Call::Credit, fakes::Reply::Status(500));
//   portal.hangUpOn(fakes::FakeTelekom::Call::Send);
//   portal.delay(fakes::FakeTelekom::Call::Login, 1500);
//   ... drive TTelekomEngine ...
//   EXPECT_EQ(portal.sent().at(0).numbers, (std::vector<std::string>{"0905111222"}));
//
// No test framework here: the demo services run this fake as well.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "fakes/ConfigOverride.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/RawSocketServer.h"

namespace fakes {

class FakeTelekom {
 public:
  enum class Call { Login, Credit, Send, Logout, Unknown };

  static constexpr const char* kLoginPath = "/authentication/login";
  static constexpr const char* kCreditPath = "/sk/!pages.get";
  static constexpr const char* kSendPath = "/sk/!sms_web.send_sms2";
  static constexpr const char* kLogoutPath = "/authentication/logout";
  static constexpr const char* kSessionCookie = "JSESSIONID";
  // What one SMS costs, and how a text is cut into SMS.
  static constexpr int kSlovakPrice = 3;
  static constexpr int kOtherPrice = 5;
  static constexpr int kSmsLength = 160;
  static constexpr int kPartLength = 156;
  // The credits a message costs.
  static int Cost(size_t textLength, const std::vector<std::string>& numbers);

  // One message the portal accepted. Texts are the decoded form values (Windows-1250 bytes).
  struct Message {
    std::string text;
    std::vector<std::string> numbers;  // ADDR split at blanks
    bool flash = false;
    bool archived = false;
    bool deliveryReport = false;
    int cost = 0;
  };

  // Starts listening and points TelekomBaseURL at baseUrl() until destroyed (the previous
  // value comes back then).
  explicit FakeTelekom(FakeHttpServer::Scheme scheme = FakeHttpServer::Scheme::Http);
  ~FakeTelekom();
  FakeTelekom(const FakeTelekom&) = delete;
  FakeTelekom& operator=(const FakeTelekom&) = delete;

  std::string baseUrl() const { return server_->baseUrl(); }

  // The account; texts are Windows-1250 bytes. Defaults: "user", "password", 10 credits.
  void setAccount(std::string login, std::string password);
  void setCredits(int credits);
  int credits() const;
  // The portal wants its terms of use accepted: the right login gets the consent demand and
  // no session.
  void setConsentRequired(bool required);
  // The character set the pages are served in ("utf-8", "iso-8859-2", "windows-1250", ...).
  void setCharset(std::string charset);

  // Test seams, per kind of call; they may change between calls.
  // Answers every call of that kind with reply, before any check (and lowers nothing).
  void answerWith(Call call, Reply reply);
  // Every call of that kind gets the start of a reply and then a closed connection: the
  // bytes partialReply when given, else a head whose Content-Length is that of the whole
  // page the call would have got and that page up to its footer (so a cut login page of the
  // account still holds the marker of a successful login). The call is still handled here
  // first: a send that hangs up has been sent and paid for.
  void hangUpOn(Call call, std::string partialReply = {});
  // Holds each answer of that kind for ms milliseconds before sending it.
  void delay(Call call, int ms);
  // Removes the seams of that kind.
  void behaveNormally(Call call);

  // What came and what was done.
  std::vector<RecordedRequest> requests() const { return server_->requests(); }
  std::vector<Call> calls() const;
  static Call CallOf(const RecordedRequest& request);
  std::vector<Message> sent() const;
  std::vector<Message> archive() const;
  // Sessions open now (a logout closes one).
  size_t openSessions() const;

  // The pages in UTF-8 as the portal writes them, declaring charset in a meta element (for
  // tests that build their own replies). Each ends with a footer after everything the
  // gateway reads.
  static std::string StartPage(const std::string& charset = "utf-8");
  static std::string LoginFormPage(bool wrongLogin, const std::string& charset = "utf-8");
  static std::string ConsentPage(const std::string& charset = "utf-8");
  static std::string SmsPage(int credits, const std::string& charset = "utf-8");
  // sent: the accepted message, or null for a refused one.
  static std::string SendReplyPage(const Message* sent, int credits,
                                   const std::string& charset = "utf-8");
  static std::string LogoutPage(const std::string& charset = "utf-8");
  // A UTF-8 text in charset; the UTF-8 bytes when Qt does not know the charset.
  static std::string Encode(const std::string& utf8, const std::string& charset);

 private:
  struct Seams {
    std::unique_ptr<Reply> reply;
    bool hangUp = false;
    std::string partialReply;
    int delayMs = 0;
  };

  Reply Answer(const RecordedRequest& request);
  // The page of one call and its effects on the account; under mutex_.
  Reply Handle(Call call, const RecordedRequest& request);
  Reply Page(const std::string& utf8Page) const;  // under mutex_
  // A 303 to a peer that sends the start of reply and closes; under mutex_.
  Reply BreakOff(const Reply& reply, const std::string& partialReply);
  bool HasSession(const RecordedRequest& request) const;
  void Wait(int ms);

  // Stopped first when the fake ends, so that no answer runs on a half-destroyed fake.
  std::unique_ptr<FakeHttpServer> server_;
  ConfigOverride config_;

  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool closing_ = false;
  std::string login_ = "user";
  std::string password_ = "password";
  int credits_ = 10;
  bool consentRequired_ = false;
  std::string charset_ = "utf-8";
  std::set<std::string> sessions_;
  unsigned sessionSerial_ = 0;
  std::vector<Message> sent_;
  std::map<Call, Seams> seams_;
  // The peers that break off replies; kept until the fake ends (a client may still read).
  std::vector<std::unique_ptr<RawSocketServer>> hangUps_;
};

}  // namespace fakes
