#include "fakes/FakeHttpServer.h"

#include <httplib.h>
#include <strings.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "fakes/TestPki.h"

namespace fakes {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::map<std::string, std::string> ParseCookies(const std::string& header) {
  std::map<std::string, std::string> cookies;
  std::string_view rest = header;
  while (!rest.empty()) {
    const size_t end = rest.find(';');
    const std::string_view pair = Trim(rest.substr(0, end));
    const size_t eq = pair.find('=');
    if (eq != std::string_view::npos)
      cookies[std::string(Trim(pair.substr(0, eq)))] = std::string(Trim(pair.substr(eq + 1)));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return cookies;
}

// The value of name in "a=1&b=2", decoded; "" when absent.
std::string FieldOf(const std::string& encoded, const std::string& name) {
  std::string_view rest = encoded;
  while (true) {
    const size_t end = rest.find('&');
    const std::string_view pair = rest.substr(0, end);
    const size_t eq = pair.find('=');
    if (PercentDecode(std::string(pair.substr(0, eq))) == name)
      return eq == std::string_view::npos ? std::string()
                                          : PercentDecode(std::string(pair.substr(eq + 1)));
    if (end == std::string_view::npos) return {};
    rest.remove_prefix(end + 1);
  }
}

RecordedRequest Record(const httplib::Request& req) {
  RecordedRequest r;
  r.method = req.method;
  r.target = req.target;
  r.version = req.version;
  r.body = req.body;
  for (const auto& [name, value] : req.headers) r.headers.emplace(name, value);
  // A proxy request names the whole address; the path starts after the host.
  std::string_view rest = r.target;
  if (const size_t scheme = rest.find("://"); scheme != std::string_view::npos && rest[0] != '/') {
    const size_t slash = rest.find('/', scheme + 3);
    rest = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
  }
  const size_t q = rest.find('?');
  r.path = std::string(rest.substr(0, q));
  if (q != std::string_view::npos) r.query = std::string(rest.substr(q + 1));
  r.cookies = ParseCookies(r.header("Cookie"));
  return r;
}

void Apply(const Reply& reply, httplib::Response& res) {
  res.status = reply.status;
  for (const auto& [name, value] : reply.headers) res.headers.emplace(name, value);
  if (reply.contentType.empty())
    res.body = reply.body;
  else
    res.set_content(reply.body, reply.contentType.c_str());
}

}  // namespace

bool NoCaseLess::operator()(const std::string& a, const std::string& b) const {
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

bool RecordedRequest::hasHeader(const std::string& name) const {
  return headers.find(name) != headers.end();
}

std::string RecordedRequest::header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

std::string RecordedRequest::queryParam(const std::string& name) const {
  return FieldOf(query, name);
}

std::string RecordedRequest::formField(const std::string& name) const {
  return FieldOf(body, name);
}

std::string PercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() &&
               std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

Reply Reply::Html(std::string body, const std::string& charset) {
  Reply r;
  r.body = std::move(body);
  r.contentType = charset.empty() ? "text/html" : "text/html; charset=" + charset;
  return r;
}

Reply Reply::Text(std::string body, std::string contentType) {
  Reply r;
  r.body = std::move(body);
  r.contentType = std::move(contentType);
  return r;
}

Reply Reply::Status(int status, std::string body) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

Reply Reply::Redirect(int status, std::string location) {
  Reply r;
  r.status = status;
  r.headers.emplace_back("Location", std::move(location));
  return r;
}

Reply& Reply::withHeader(std::string name, std::string value) {
  headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

Reply& Reply::withCookie(std::string setCookie) {
  return withHeader("Set-Cookie", std::move(setCookie));
}

FakeHttpServer::FakeHttpServer(Scheme scheme) : scheme_(scheme) {
  if (scheme == Scheme::Https) {
    const TestPki& pki = TestPki::instance();
    server_ =
        std::make_unique<httplib::SSLServer>(pki.serverCertFile.c_str(), pki.serverKeyFile.c_str());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    Apply(Answer(Record(req)), res);
  };
  const std::string any = ".*";
  server_->Get(any, handle);
  server_->Post(any, handle);
  server_->Put(any, handle);
  server_->Patch(any, handle);
  server_->Delete(any, handle);
  server_->Options(any, handle);

  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    std::fprintf(stderr, "fake server: cannot listen on 127.0.0.1\n");
    std::abort();
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only reaches a loop that runs, so wait for it.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeHttpServer::~FakeHttpServer() { Stop(); }

void FakeHttpServer::Stop() {
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
}

std::string FakeHttpServer::baseUrl() const {
  return std::string(scheme_ == Scheme::Https ? "https" : "http") +
         "://127.0.0.1:" + std::to_string(port_);
}

std::string FakeHttpServer::localhostUrl() const {
  return std::string(scheme_ == Scheme::Https ? "https" : "http") +
         "://localhost:" + std::to_string(port_);
}

void FakeHttpServer::on(const std::string& method, const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[{method, path}] = std::move(handler);
}

void FakeHttpServer::enqueue(Reply reply) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(reply));
}

Reply FakeHttpServer::Answer(const RecordedRequest& request) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    arrived_.notify_all();
    auto it = handlers_.find({request.method == "HEAD" ? "GET" : request.method, request.path});
    if (it != handlers_.end()) {
      handler = it->second;
    } else if (!queue_.empty()) {
      Reply next = std::move(queue_.front());
      queue_.pop_front();
      return next;
    }
  }
  if (!handler) return Reply::Status(404, "Not Found");
  return handler(request);
}

std::vector<RecordedRequest> FakeHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

size_t FakeHttpServer::requestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

RecordedRequest FakeHttpServer::lastRequest() const {
  std::lock_guard lock(mutex_);
  return requests_.empty() ? RecordedRequest() : requests_.back();
}

void FakeHttpServer::clearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

bool FakeHttpServer::waitForRequests(size_t count, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return requests_.size() >= count; });
}

}  // namespace fakes
