#pragma once
// Three.ie's webtext service on 127.0.0.1: the messaging site (plain HTTP) and the account web
// site with its single sign-on (HTTPS by default), two servers of one small stateful service.
//
// What it does by default, as the operator's sites do:
//   messaging  GET  /ssomanager.osp?...            with a messaging session cookie: the frame
//                                                  page; else 302 to the sign-on page
//   web        GET  /oam/server/obrareq.cgi        the sign-on form with a hidden request_id
//   web        POST /oam/server/auth_cred_submit   username, password, request_id: the
//                                                  refusal pages, the security process for a
//                                                  session not yet verified, or 302 back to
//                                                  the messaging site with a one-time ticket
//   messaging  GET  /ssomanager.osp?ticket=T       opens a messaging session (cookie), frame
//   messaging  GET  /smscenter_new.osp?SID=...     the messaging page with the free-text counter
//   messaging  POST /smscenter_send.osp            sends to SMSTo (numbers joined by ","),
//                                                  lowers the free texts, "isSuccess : true"
//   web        GET  .../send-verification-handler.php           "sends" the security code
//   web        POST .../security-code-verification-handler.php  SecurityCode=...: a wrong or
//                                                  empty code costs an attempt; the right one
//                                                  verifies the session and leads back to
//                                                  the sign-on
//   web        GET  /web/logout.php                ends the web session and its messaging ones
// The first sign-on of a web session (a fresh cookie jar) asks for the security code; five
// wrong passwords, or a code attempted wrongly until none are left, lock the account.
//
//   fakes::FakeThree three;  // ThreeMessagingBaseURL, ThreeWebBaseURL (and CAFile) point here
//   three.setAccount("0871234567", "heslo");
//   three.setSecurityCode("4711");
//   three.setFreeTexts(57);
//   three.replaceReply(fakes::FakeThree::Call::Frame, fakes::Reply::Html("<p>nothing</p>"));
//   three.hangUpOn(fakes::FakeThree::Call::Send);
//   ... drive TThreeEngine ...
//   EXPECT_EQ(three.sentTexts().at(0).recipients.size(), 3u);
//
// Texts are Windows-1250 bytes.

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "fakes/ConfigOverride.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/RawSocketServer.h"

namespace fakes {

class FakeThree {
 public:
  enum class Host { Messaging, Web };
  enum class Call {
    SsoStart,      // messaging: the entry of the messaging site
    SsoReturn,     // messaging: the way back from the sign-on, with a ticket
    SignOnPage,    // web: the sign-on form
    SignOnSubmit,  // web: the credentials
    SecurityPage,  // web: the start of the security process
    SendCode,      // web: the operator sends the code by SMS
    CodeForm,      // web: the form for the code
    SubmitCode,    // web: the code typed
    Frame,         // messaging: the messaging page behind the frame
    Send,          // messaging: the send form
    Logout,        // web
    Unknown,
  };
  struct SentText {
    std::vector<std::string> recipients;  // SMSTo split at ","
    std::string text;                     // SMSText, decoded
    std::string sid;                      // the SID field as posted
  };

  // Paths of the security process on the web site.
  static constexpr const char* kSecurityDir = "/web/my-3/webtext-security-process/";
  // The wording of the send reply when this month's free texts are used up.
  static constexpr const char* kQuotaMarker =
      "You have used up all of your free webtexts for this month.";

  // Starts both servers and points ThreeMessagingBaseURL and ThreeWebBaseURL at them (an HTTPS
  // web site also sets CAFile to the test CA) until destroyed.
  explicit FakeThree(FakeHttpServer::Scheme webScheme = FakeHttpServer::Scheme::Https);
  ~FakeThree();
  FakeThree(const FakeThree&) = delete;
  FakeThree& operator=(const FakeThree&) = delete;

  std::string messagingBaseUrl() const { return messaging_.baseUrl(); }
  std::string webBaseUrl() const { return web_.baseUrl(); }

  // The one account the operator knows. Setting it unlocks it and forgets wrong attempts.
  void setAccount(std::string login, std::string password);
  void setFreeTexts(int count);
  int freeTexts() const;
  // The code the operator sends by SMS, and how many wrong tries a sent code allows.
  void setSecurityCode(std::string code);
  void setCodeAttempts(int attempts);
  // false: no session is ever asked for a security code.
  void setAskForCode(bool ask);
  // The form for the code also states the code, as a demo service does, whose code no SMS
  // brings.
  void setTellCode(bool tell);
  // The messaging site's identifier, put into the frame source and required by the send.
  void setSID(std::string sid);
  // Replaces the frame source of the frame page (empty: "smscenter_new.osp?SID=" + SID +
  // "&MsgContentID=-1").
  void setFrameSource(std::string source);
  // The operator reports its service unavailable at the sign-on.
  void setServiceDown(bool down);
  void setQuotaMarker(std::string marker);
  // Forgets every web and messaging session, as the operator does when they expire.
  void endSessions();

  // Answers every call of that kind with reply, before anything else.
  void replaceReply(Call call, Reply reply);
  void restoreReply(Call call);
  // Every call of that kind ends with the connection closed before the reply is complete
  // (sent on to a loopback peer that breaks off its reply; the call is still recorded here).
  void hangUpOn(Call call);
  // Every call of that kind is answered only after ms milliseconds.
  void delayCall(Call call, int ms);

  bool locked() const;
  int codesSent() const;  // security codes "sent by SMS" so far
  std::vector<SentText> sentTexts() const;
  // The requests of both sites in order of arrival, and which call each was.
  std::vector<RecordedRequest> requests() const;
  std::vector<Call> calls() const;
  std::vector<Call> callsOf(Host host) const;
  // Waits until a call of that kind has come; false after timeoutMs.
  bool waitForCall(Call call, int timeoutMs = 5000) const;
  static Call CallOf(Host host, const RecordedRequest& request);

 private:
  struct WebSession {
    std::string requestId;  // the latest request_id of the sign-on form
    bool verified = false;  // the security code was accepted
    bool awaitingCode = false;
    bool codeSent = false;
    int attemptsLeft = 0;
  };
  struct Recorded {
    Host host;
    RecordedRequest request;
  };

  Reply Answer(Host host, const RecordedRequest& request);
  // The pages; under mutex_.
  Reply Messaging(Call call, const RecordedRequest& request);
  Reply Web(Call call, const RecordedRequest& request);
  Reply SsoStart(const RecordedRequest& request);
  Reply SsoReturn(const RecordedRequest& request);
  Reply SignOnPage(const RecordedRequest& request, const std::string& notice = {});
  Reply SignOnSubmit(const RecordedRequest& request);
  Reply SubmitCode(const RecordedRequest& request);
  Reply FramePage(const RecordedRequest& request);
  Reply FrameSet() const;
  Reply SendPage(const RecordedRequest& request);
  Reply Logout(const RecordedRequest& request);
  Reply ToSignOn() const;
  // The web session the request names, or null.
  WebSession* SessionOf(const RecordedRequest& request);
  bool MessagingSession(const RecordedRequest& request) const;
  std::string NewId(const char* prefix);

  FakeHttpServer messaging_;
  FakeHttpServer web_;
  RawSocketServer hangUp_{RawSocketServer::Mode::ReplyThenClose,
                          "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 400\r\n"
                          "\r\n<html><body><span id=\"spn_WebtextFree\">"};
  ConfigOverride config_;

  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::string login_ = "0871234567";
  std::string password_ = "password";
  bool locked_ = false;
  int wrongPasswords_ = 0;
  int freeTexts_ = 500;
  std::string code_ = "123456";
  int codeAttempts_ = 3;
  bool askForCode_ = true;
  bool tellCode_ = false;
  std::string sid_ = "12345";
  std::string frameSource_;
  bool serviceDown_ = false;
  std::string quotaMarker_ = kQuotaMarker;
  int codesSent_ = 0;
  long long nextId_ = 1;
  std::map<std::string, WebSession> webSessions_;         // by cookie value
  std::map<std::string, std::string> messagingSessions_;  // cookie value -> web session
  std::map<std::string, std::string> tickets_;            // one-time ticket -> web session
  std::map<Call, Reply> replacements_;
  std::map<Call, int> delays_;
  std::vector<SentText> sent_;
  std::vector<Recorded> recorded_;
};

}  // namespace fakes
