#pragma once
// The maker's update server on 127.0.0.1, for the update check's tests: GET
// /update/poslik.xml answers with a scripted description (or any scripted reply), every
// request is recorded. While it lives, UpdateBaseURL points at it.
//
//   fakes::FakeUpdateServer server;
//   server.setDescription(fakes::FakeUpdateServer::Description{.id = "41"}.text());
//   ... start a check ...
//   EXPECT_TRUE(server.waitForRequests(1));

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fakes/ConfigOverride.h"
#include "fakes/FakeHttpServer.h"

namespace fakes {

class FakeUpdateServer {
 public:
  static constexpr const char* kPath = "/update/poslik.xml";

  // A description as the maker publishes it: an XML declaration, the root "poslik" with the
  // attribute "name", the elements "id", "version" and "url", then more (raw XML) inside the
  // root. Values are written as they are, unescaped, so a test can put any XML there.
  struct Description {
    std::optional<std::string> name = "Poslik";  // nullopt: no attribute
    std::string id = "42";
    std::string version = "1.6.15";
    std::string url = "https://www.poslik.sk/download/poslik-1.6.15.zip";
    std::string more;
    std::string encoding = "UTF-8";  // the declaration's
    std::string text() const;
  };

  // Starts listening, answers with Description{} as application/xml and points
  // UpdateBaseURL at baseUrl() until destroyed.
  FakeUpdateServer();
  ~FakeUpdateServer();
  FakeUpdateServer(const FakeUpdateServer&) = delete;
  FakeUpdateServer& operator=(const FakeUpdateServer&) = delete;

  std::string baseUrl() const { return server_.baseUrl(); }
  // A base address on 127.0.0.1 where nobody listens: a check there cannot connect.
  static std::string ClosedBaseUrl();

  // The body (bytes as sent) of the next replies.
  void setDescription(std::string body, std::string contentType = "application/xml");
  // Any reply instead (a failure, a cookie, another status).
  void setReply(Reply reply);

  std::vector<RecordedRequest> requests() const { return server_.requests(); }
  size_t requestCount() const { return server_.requestCount(); }
  bool waitForRequests(size_t count, int timeoutMs = 5000) const {
    return server_.waitForRequests(count, timeoutMs);
  }

 private:
  FakeHttpServer server_;
  ConfigOverride config_;
  mutable std::mutex mutex_;
  Reply reply_;
};

}  // namespace fakes
