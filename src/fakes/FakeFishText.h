#pragma once
// The FishText.com web site on 127.0.0.1: a small stateful imitation of the customer pages
// that the gateway talks to. By default it behaves as the service does:
//
//   login    POST /cgi-bin/account          action=login&mobile=M&password=P&rememberSession=yes
//            -> the account page ("Logout</a>" and the balance block) with a session cookie,
//               or the login page with "Username or password invalid."
//   account  GET  /cgi-bin/account          -> the account page of the session, else the login
//            page; ?action=logout ends the session
//   form     GET  /cgi-bin/ajax/sendMessage.cgi
//            -> the message form; its text field gets a fresh name on every load, and only
//               that name is taken by the next send of the session
//   send     POST /SendSMS/SendSMS           action=Send&SA=0&DR=1&ST=1&RN=N1,N2&FIELD=TEXT
//            -> "Message sent" when the session, the field, the numbers and the balance
//               allow it; the balance then drops by the price of every part for every number
//
// A test (or a demo) can replace any page's reply, make it break off or answer slowly, and
// read back every request and every message that went out.
//
//   fakes::FakeFishText site;  // FishTextBaseURL points here while it lives
//   site.setAccount("447700900123", "heslo");
//   site.setBalanceCents(1234);
//   site.replace(fakes::FakeFishText::Page::Form, fakes::Reply::Html("<p>maintenance</p>"));
//   site.hangUpOn(fakes::FakeFishText::Page::Send);
//   ... drive TFishTextEngine ...
//   EXPECT_EQ(site.sent().size(), 1u);
//
// Pages are UTF-8 and say so in their Content-Type, as the service's do. Form values that
// come in (numbers, message text) are kept as the bytes the client encoded.

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fakes/ConfigOverride.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/RawSocketServer.h"

namespace fakes {

class FakeFishText {
 public:
  enum class Page { Login, Account, Form, Send, Unknown };

  static constexpr const char* kAccountPath = "/cgi-bin/account";
  static constexpr const char* kFormPath = "/cgi-bin/ajax/sendMessage.cgi";
  static constexpr const char* kSendPath = "/SendSMS/SendSMS";
  static constexpr const char* kSessionCookie = "FTSESSION";

  // One message the site accepted.
  struct SentMessage {
    std::vector<std::string> recipients;  // the RN items as sent
    std::string field;                    // the name of the text field it came in
    std::string text;                     // the text's bytes as the client encoded them
    int parts = 0;                        // parts per recipient
    int64_t costCents = 0;                // what the balance lost
  };

  // Starts listening and sets FishTextBaseURL to baseUrl() until destroyed (the previous
  // value comes back then). HTTPS uses the certificate of TestPki.
  explicit FakeFishText(FakeHttpServer::Scheme scheme = FakeHttpServer::Scheme::Http);
  ~FakeFishText();
  FakeFishText(const FakeFishText&) = delete;
  FakeFishText& operator=(const FakeFishText&) = delete;

  std::string baseUrl() const { return server_.baseUrl(); }

  // The one account the site knows; mobile and password are compared as sent (bytes).
  void setAccount(std::string mobile, std::string password);
  void setBalanceCents(int64_t cents);
  int64_t balanceCents() const;
  // Price of one part to any number (default 2 cents).
  void setPartPriceCents(int64_t cents);
  // The name the next loads of the form give the text field; empty (the default) makes a
  // fresh name on every load.
  void setFieldName(std::string name);

  // Answers every request of that page with reply, before any check and without changing
  // the site's state; nullopt brings the site's own page back.
  void replace(Page page, std::optional<Reply> reply);
  // Every request of that page ends with the connection closed in the middle of the reply.
  // (The kit's server always completes a reply, so the request is sent on to a loopback
  // peer that breaks off; it is still recorded here.)
  void hangUpOn(Page page);
  // Requests of that page are answered only after delay.
  void delay(Page page, std::chrono::milliseconds delay);

  // What came in, in order of arrival.
  std::vector<RecordedRequest> requests() const { return server_.requests(); }
  std::vector<Page> pages() const;
  static Page PageOf(const RecordedRequest& request);
  // Messages accepted, oldest first.
  std::vector<SentMessage> sent() const;
  // Sessions that are logged in now.
  size_t sessionCount() const;

  // The site's pages, also for tests that vary one detail of them. Texts are UTF-8.
  static std::string LoginPage(bool refused);
  // The account page with balanceText between the balance markers (as the site writes
  // it: "12.34").
  static std::string AccountPage(const std::string& mobile, const std::string& balanceText);
  static std::string FormPage(const std::string& fieldName);
  // Parts of a message of that many characters: one up to 160, else 153 each.
  static int PartsOf(size_t length);
  static std::string FormatCents(int64_t cents);

 private:
  struct Session {
    std::string field;  // the text field of the last form this session loaded
  };

  Reply Answer(const RecordedRequest& request);
  // The handlers of the site's own pages; under mutex_.
  Reply Login(const RecordedRequest& request);
  Reply Account(const RecordedRequest& request);
  Reply Form(const RecordedRequest& request);
  Reply Send(const RecordedRequest& request);
  Session* SessionOf(const RecordedRequest& request);
  std::string NewFieldName();

  FakeHttpServer server_;
  RawSocketServer hangUp_;
  ConfigOverride config_;

  mutable std::mutex mutex_;
  std::string mobile_ = "447700900000";
  std::string password_ = "password";
  int64_t balanceCents_ = 1000;
  int64_t partPriceCents_ = 2;
  std::string fixedField_;
  uint64_t counter_ = 0;  // makes session ids and field names
  std::map<std::string, Session> sessions_;
  std::vector<SentMessage> sent_;
  std::map<Page, Reply> replacements_;
  std::map<Page, std::chrono::milliseconds> delays_;
};

}  // namespace fakes
