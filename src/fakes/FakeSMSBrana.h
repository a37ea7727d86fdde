#pragma once
// The SMS-Brana.sk HTTP API on 127.0.0.1: two hosts, as the service has them.
//   credit host  GET or POST /https/check_credit.php?login=L&password=P
//                -> "OK:L:EUR:0:<credit>"
//   send host    GET /https/send_sms.php?login=L&password=P&to=N&sms_text=T
//                -> "OK:<message id>:<parts>:<price>:<credit left>"
// Refusals are "ERROR:<reason>" with a Slovak reason. Replies are UTF-8 text/plain without a
// declared character set, as the service sends them.
//
// By default it is a small working service: one account with a credit; a send to a valid
// number costs the price of one part per 153 characters (one part up to 160) and lowers the
// credit; a send without enough credit is refused and costs nothing. The login and password
// are accepted as Windows-1250 bytes (how the send call encodes them) or as UTF-8 (how the
// credit call encodes them).
//
//   fakes::FakeSMSBrana api;  // both SMSBrana...BaseURL values point here while it lives
//   api.setAccount("jan", "heslo");
//   api.setCredit(12.5);
//   api.answer(fakes::FakeSMSBrana::Call::Credit, fakes::FakeSMSBrana::Plain("ERROR"));
//   api.hangUpOnSendTo("+421905123456");
//   ... drive TSMSBranaEngine ...
//   EXPECT_EQ(api.sendRequests()[0].queryParam("to"), "+421905123456");
//
// Free of test-framework code: the same service runs as a demo.

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fakes/ConfigOverride.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/RawSocketServer.h"

namespace fakes {

class FakeSMSBrana {
 public:
  enum class Call { Credit, Send };
  using Clock = std::chrono::steady_clock;

  static constexpr const char* kCreditPath = "/https/check_credit.php";
  static constexpr const char* kSendPath = "/https/send_sms.php";
  // What the service charges for one part, in credits.
  static constexpr const char* kDefaultPartPrice = "0.0358";

  // One message the service accepted.
  struct Message {
    std::string number;  // the "to" value, decoded
    std::string text;    // the "sms_text" value, decoded: Windows-1250 bytes
    int parts = 0;
    std::string price;  // as the reply gave it
  };

  // Starts both hosts and points SMSBranaCreditBaseURL and SMSBranaSendBaseURL at them
  // until destroyed; the previous values come back then.
  explicit FakeSMSBrana(FakeHttpServer::Scheme scheme = FakeHttpServer::Scheme::Http);
  ~FakeSMSBrana();
  FakeSMSBrana(const FakeSMSBrana&) = delete;
  FakeSMSBrana& operator=(const FakeSMSBrana&) = delete;

  std::string creditBaseUrl() const { return credit_.baseUrl(); }
  std::string sendBaseUrl() const { return send_.baseUrl(); }

  // The account (Windows-1250 bytes) and its credit; amounts are decimal texts with ".".
  void setAccount(std::string login, std::string password);
  void setCredit(const std::string& amount);
  void setPartPrice(const std::string& amount);
  std::string credit() const;  // what is left, as the replies write it

  // A reply body as the service sends it: UTF-8 text/plain, no declared character set.
  static Reply Plain(const std::string& utf8Body);

  // Answers every call of that kind with reply, before any check; nothing is charged.
  void answer(Call call, Reply reply);
  // Answers the send calls to that number (as sent, decoded) with reply.
  void answerSendTo(const std::string& number, Reply reply);
  // The connection breaks off in the middle of the reply (the kit's server always completes
  // a reply, so the call is sent on to a loopback peer that breaks off; the call is still
  // recorded here).
  void hangUpOn(Call call);
  void hangUpOnSendTo(const std::string& number);
  // Every call of that kind waits that long before it is answered.
  void setDelay(Call call, std::chrono::milliseconds delay);
  // Back to the working service (the account, the credit and the record stay).
  void clearAnswers();

  // What arrived at each host, in order of arrival.
  std::vector<RecordedRequest> creditRequests() const { return credit_.requests(); }
  std::vector<RecordedRequest> sendRequests() const { return send_.requests(); }
  bool waitForSendRequests(size_t count, int timeoutMs = 5000) const {
    return send_.waitForRequests(count, timeoutMs);
  }
  // When each send call arrived, in the same order.
  std::vector<Clock::time_point> sendArrivals() const;
  // The messages accepted, in order.
  std::vector<Message> messages() const;

 private:
  Reply AnswerCredit(const RecordedRequest& request);
  Reply AnswerSend(const RecordedRequest& request);
  std::optional<Reply> Override(Call call, const std::string& number) const;  // under mutex_
  bool Authorised(const RecordedRequest& request) const;                      // under mutex_
  void Wait(Call call) const;

  FakeHttpServer credit_;
  FakeHttpServer send_;
  RawSocketServer hangUp_{RawSocketServer::Mode::ReplyThenClose,
                          "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                          "Content-Length: 100\r\n\r\nOK:1:1:"};
  ConfigOverride config_;

  mutable std::mutex mutex_;
  std::string login_ = "user";
  std::string password_ = "password";
  long long credit4_ = 100000;  // ten-thousandths of a credit: 10
  long long partPrice4_ = 358;  // 0.0358
  int nextId_ = 1;
  std::map<Call, Reply> answers_;
  std::map<std::string, Reply> sendAnswers_;
  std::map<Call, std::chrono::milliseconds> delays_;
  std::vector<Clock::time_point> sendArrivals_;
  std::vector<Message> messages_;
};

}  // namespace fakes
