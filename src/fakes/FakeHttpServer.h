#pragma once
// An in-process HTTP or HTTPS server on 127.0.0.1 with an ephemeral port, running on its own
// thread, for the tests of the HTTP engine and the gateways. It records every request it
// receives and answers from a script: a handler per method and path, else the next reply
// of a queue of canned replies, else "404 Not Found".
//
//   fakes::FakeHttpServer api;
//   api.on("POST", "/login", [](const fakes::RecordedRequest& r) {
//     return r.formField("pass") == "secret" ? fakes::Reply::Html("OK") :
//     fakes::Reply::Status(403);
//   });
//   ... request api.baseUrl() + "/login" through the engine ...
//   EXPECT_EQ(api.lastRequest().header("Content-Type"), "application/x-www-form-urlencoded");
//
// A gateway's fake wraps one of these (one per host the gateway talks to) and installs the
// handlers of the service it imitates.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace fakes {

// Header names compare without regard to case.
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const;
};
using HeaderMap = std::multimap<std::string, std::string, NoCaseLess>;

// One request as the server received it.
struct RecordedRequest {
  std::string method;   // "GET", "POST", ...
  std::string target;   // the request target as sent: path and query, still encoded
                        // (an absolute address when the server is used as a proxy)
  std::string path;     // the target's path, still encoded
  std::string query;    // the target's query after "?", still encoded ("" when none)
  std::string version;  // "HTTP/1.1"
  HeaderMap headers;
  std::string body;                            // as sent, byte for byte
  std::map<std::string, std::string> cookies;  // from the Cookie header

  bool hasHeader(const std::string& name) const;
  // The first value of that header, or "".
  std::string header(const std::string& name) const;
  // A field of the query or of a form body, percent-decoded ("+" = blank); "" when absent.
  std::string queryParam(const std::string& name) const;
  std::string formField(const std::string& name) const;
};

// A scripted answer.
struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "text/html";  // "" = no Content-Type header
  std::vector<std::pair<std::string, std::string>> headers;

  static Reply Html(std::string body, const std::string& charset = {});
  static Reply Text(std::string body, std::string contentType);
  static Reply Status(int status, std::string body = {});
  static Reply Redirect(int status, std::string location);
  Reply& withHeader(std::string name, std::string value);
  Reply& withCookie(std::string setCookie);  // one Set-Cookie header
};

using Handler = std::function<Reply(const RecordedRequest&)>;

// Percent-decodes a query or form value ("+" = blank).
std::string PercentDecode(const std::string& text);

class FakeHttpServer {
 public:
  enum class Scheme { Http, Https };

  // Starts listening at once; HTTPS uses the certificate of TestPki (trust TestPki's CA).
  explicit FakeHttpServer(Scheme scheme = Scheme::Http);
  ~FakeHttpServer();
  // Ends serving: no handler runs once it returns. A fake whose handlers read its own
  // members calls it first in its destructor, before those members go.
  void Stop();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT" (no trailing slash).
  std::string baseUrl() const;
  // The same with the host name "localhost" (which the certificate also names).
  std::string localhostUrl() const;

  // Script. A handler for an exact method and path (without the query) answers every
  // matching request; it runs on a server thread.
  void on(const std::string& method, const std::string& path, Handler handler);
  void onGet(const std::string& path, Handler handler) { on("GET", path, std::move(handler)); }
  void onPost(const std::string& path, Handler handler) { on("POST", path, std::move(handler)); }
  // Canned replies for requests that no handler takes, used in order, each once.
  void enqueue(Reply reply);

  // What was received, in order of arrival.
  std::vector<RecordedRequest> requests() const;
  size_t requestCount() const;
  RecordedRequest lastRequest() const;  // an empty record when nothing came
  void clearRequests();
  // Waits until at least count requests have come; false after timeoutMs.
  bool waitForRequests(size_t count, int timeoutMs = 5000) const;

 private:
  Reply Answer(const RecordedRequest& request);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  Scheme scheme_;

  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::map<std::pair<std::string, std::string>, Handler> handlers_;
  std::deque<Reply> queue_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace fakes
