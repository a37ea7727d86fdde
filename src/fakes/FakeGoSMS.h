#pragma once
// The GoSMS.sk HTTP API on 127.0.0.1. One address, API = baseUrl() + "/sms/sendsms/",
// answers three calls told apart by the query:
//   token   POST API?login=L                          -> the token (whole body)
//   credit  GET  API?login=L&auth=D&command=credit    -> "CREDIT=<credit>\n"
//   send    GET  API?login=L&auth=D&command=send&number=N&message=T
//                                                     ->
//                                                     "OK\nCREDIT_AFTER=<credit>\nPRICE=<price>\n"
// A credit or send call whose login or digest D is not the account's gets "ERR_AUTH"; the
// fake computes D itself, as MD5 hex of GoSMSDigestPrefix + token + password +
// GoSMSDigestSuffix from the configuration. Every request is recorded.
//
// By default it is a small working service: one account with a prepaid credit; a send costs
// the price of one SMS per recipient and part (one part up to 160 characters, else parts of
// 153) and lowers the credit; a send without a valid number is refused with
// "ERR_WRONG_NUMBER", one the credit does not cover with "ERR_CREDIT", and neither costs
// anything. A scripted reply replaces the service's own answer to its call.
//
//   fakes::FakeGoSMS api;  // GoSMSBaseURL points here while it lives
//   api.setAccount("jan", "heslo");
//   api.setCreditReply("CREDIT=12.5\n");
//   api.failCall(fakes::FakeGoSMS::Call::Token, fakes::Reply::Status(500));
//   api.hangUpOn(fakes::FakeGoSMS::Call::Send);
//   ... drive TGoSMSEngine ...
//   EXPECT_EQ(api.requests()[1].queryParam("command"), "credit");
//
// The fakes of the other services follow this shape: one object per service that starts
// its server(s), points the configuration at them, takes a script of replies and failures
// through setters, and hands back the recorded requests. None holds test-framework code:
// the demo runs them as the program's services.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fakes/ConfigOverride.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/RawSocketServer.h"

namespace fakes {

class FakeGoSMS {
 public:
  enum class Call { Token, Credit, Send, Unknown };

  static constexpr const char* kPath = "/sms/sendsms/";

  // Starts listening and sets GoSMSBaseURL to baseUrl() until destroyed.
  FakeGoSMS();
  ~FakeGoSMS();

  std::string baseUrl() const { return server_.baseUrl(); }
  std::string apiUrl() const { return baseUrl() + kPath; }

  // One message the service accepted.
  struct Message {
    std::vector<std::string> numbers;  // the number parameter split at ","
    std::string text;                  // the message parameter, decoded
    int parts = 0;
    long long costMilli = 0;  // what the credit lost, in thousandths
  };

  // The account; may change between calls. Texts are Windows-1250 bytes. A login matches
  // when the decoded login parameter is the account's login as it is or in UTF-8 (the token
  // and credit calls encode it as UTF-8, the send call byte for byte). Defaults: "user",
  // "password", a credit of 10 and 0.058 an SMS.
  void setAccount(std::string login, std::string password);
  void setToken(std::string token);
  // Amounts in thousandths.
  void setCreditMilli(long long credit);
  void setPriceMilli(long long price);
  long long creditMilli() const;
  std::vector<Message> sent() const;
  // A scripted body for every authorised credit or send call instead of the service's own.
  void setCreditReply(std::string body);
  void setSendReply(std::string body);
  // Answers every call of that kind with reply, before any check.
  void failCall(Call call, Reply reply);
  // Every call of that kind ends with the connection closed before the reply is complete.
  // (The kit's server always completes a reply, so the call is sent on to a loopback peer
  // that breaks off its reply; the call is still recorded here.)
  void hangUpOn(Call call);
  // Every send call is answered only after this many milliseconds (a slow service).
  void setSendDelayMs(int ms);
  // MD5 of prefix + token + password + suffix as 32 lower-case hex digits, computed with
  // Qt's hash (independently of the engine's).
  static std::string Digest(const std::string& token, const std::string& password);
  // Which call a request is.
  static Call CallOf(const RecordedRequest& request);

  // Requests in order of arrival, of any path.
  std::vector<RecordedRequest> requests() const { return server_.requests(); }
  std::vector<Call> calls() const;

 private:
  Reply Answer(const RecordedRequest& request);
  bool Authorised(const RecordedRequest& request) const;  // under mutex_
  std::string Send(const RecordedRequest& request);       // under mutex_

  FakeHttpServer server_;
  RawSocketServer hangUp_{RawSocketServer::Mode::ReplyThenClose,
                          "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nCREDIT="};
  ConfigOverride config_;

  mutable std::mutex mutex_;
  std::string login_ = "user";
  std::string password_ = "password";
  std::string token_ = "token";
  long long creditMilli_ = 10000;
  long long priceMilli_ = 58;
  std::vector<Message> sent_;
  std::optional<std::string> creditReply_;
  std::optional<std::string> sendReply_;
  std::map<Call, Reply> failures_;
  int sendDelayMs_ = 0;
};

}  // namespace fakes
