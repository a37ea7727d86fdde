#include "core/NetEngine.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/Curl.h"
#include "core/Funkcie.h"
#include "core/NetLog.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kFormType[] = "application/x-www-form-urlencoded";

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && LowerAscii(s.substr(0, prefix.size())) == LowerAscii(prefix);
}

// ---- Addresses -------------------------------------------------------------------------

// A parsed address; empty when the text is no address libcurl understands.
class Url {
 public:
  explicit Url(const std::string& text, unsigned flags = 0) : h_(Curl().url()) {
    if (h_ && Curl().url_set(h_, CURLUPART_URL, text.c_str(), flags | CURLU_NON_SUPPORT_SCHEME)) {
      Curl().url_cleanup(h_);
      h_ = nullptr;
    }
  }
  ~Url() { Curl().url_cleanup(h_); }
  Url(const Url&) = delete;
  Url& operator=(const Url&) = delete;

  bool Valid() const { return h_ != nullptr; }
  std::string Get(CURLUPart part, unsigned flags = 0) const {
    char* text = nullptr;
    if (!h_ || Curl().url_get(h_, part, &text, flags) != CURLUE_OK || !text) return {};
    std::string out(text);
    Curl().free(text);
    return out;
  }
  bool Set(CURLUPart part, const char* value, unsigned flags = 0) {
    return h_ && Curl().url_set(h_, part, value, flags | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
  }

 private:
  CURLU* h_;
};

// Empty when the address can be requested, else why not.
std::string AddressProblem(const std::string& address) {
  const Url url(address);
  if (!url.Valid()) return "Malformed address.";
  const std::string scheme = LowerAscii(url.Get(CURLUPART_SCHEME));
  if (scheme != "http" && scheme != "https") return "Unknown protocol: " + scheme;
  return {};
}

// The address as the caller gets it back: without user information and fragment.
std::string PublicAddress(const std::string& address) {
  Url url(address);
  if (!url.Valid()) return address;
  url.Set(CURLUPART_USER, nullptr);
  url.Set(CURLUPART_PASSWORD, nullptr);
  url.Set(CURLUPART_OPTIONS, nullptr);
  url.Set(CURLUPART_FRAGMENT, nullptr);
  const std::string out = url.Get(CURLUPART_URL);
  return out.empty() ? address : out;
}

// ---- Reply text ------------------------------------------------------------------------

// The value of a "charset=" parameter at or after from, or empty.
std::string CharsetAfter(std::string_view text, size_t from) {
  const std::string lower = LowerAscii(text);
  const size_t at = lower.find("charset=", from);
  if (at == std::string::npos) return {};
  std::string_view rest = text.substr(at + 8);
  while (!rest.empty() && (rest.front() == '"' || rest.front() == '\'' || rest.front() == ' '))
    rest.remove_prefix(1);
  size_t n = 0;
  while (n < rest.size() &&
         (std::isalnum(static_cast<unsigned char>(rest[n])) || std::strchr("-_.:", rest[n])))
    ++n;
  return LowerAscii(rest.substr(0, n));
}

// The character set a page names for itself in its first bytes (an HTML meta element or
// an XML declaration), or empty.
std::string DeclaredInDocument(const std::string& body) {
  const std::string_view head = std::string_view(body).substr(0, 2048);
  const std::string lower = LowerAscii(head);
  if (lower.compare(0, 5, "<?xml") == 0) {
    const size_t enc = lower.find("encoding=");
    const size_t end = lower.find("?>");
    if (enc != std::string::npos && enc < end) {
      std::string_view rest = head.substr(enc + 9);
      const char quote = rest.empty() ? 0 : rest.front();
      if (quote == '"' || quote == '\'') {
        rest.remove_prefix(1);
        return LowerAscii(rest.substr(0, rest.find(quote)));
      }
    }
  }
  const size_t meta = lower.find("<meta");
  return meta == std::string::npos ? std::string() : CharsetAfter(head, meta);
}

// Eight bytes at a time: a reply of a megabyte is checked in well under a millisecond.
bool IsAscii(const std::string& bytes) {
  const char* p = bytes.data();
  const size_t n = bytes.size();
  uint64_t high = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    high |= word;
  }
  for (; i < n; ++i) high |= static_cast<unsigned char>(p[i]);
  return (high & 0x8080808080808080ull) == 0;
}

// The reply body in the program's code page. Undeclared or unknown character sets leave
// the bytes as they are.
std::string ToProgramText(std::string body, const std::string& contentType) {
  std::string charset = CharsetAfter(contentType, 0);
  if (charset.empty()) charset = DeclaredInDocument(body);
  if (charset.empty() || charset == "windows-1250" || charset == "cp1250" || charset == "x-cp1250")
    return body;
  const bool wide = charset.rfind("utf-16", 0) == 0 || charset.rfind("utf-32", 0) == 0 ||
                    charset.rfind("ucs", 0) == 0;
  if (!wide && IsAscii(body)) return body;  // the same bytes in every ASCII-based charset
  QStringDecoder decoder(charset.c_str());
  if (!decoder.isValid()) return body;
  const QString text = decoder(QByteArrayView(body.data(), qsizetype(body.size())));
  return ToCp1250(text);
}

// ---- One exchange ----------------------------------------------------------------------

struct RequestSettings {
  std::string UserAgent;
  std::string ProxyHost;
  int ProxyPort = 0;
  std::string ProxyUser;
  std::string ProxyPassword;
  long ConnectTimeoutMs = 15000;
  long ReadTimeoutMs = 30000;
  // The end of the whole request (RequestTimeout after it started), redirects included.
  Clock::time_point Deadline = Clock::time_point::max();
  std::string CAFile;
};

// What one request/reply exchange brought.
struct Hop {
  CURLcode Code = CURLE_OK;
  long Status = 0;
  long ConnectStatus = 0;  // the proxy's answer to a tunnel request
  long OsErrno = 0;
  std::string StatusLine;
  std::string Location;
  std::string ContentType;
  std::string Body;
  bool TooLarge = false;
  bool ReadTimedOut = false;
  bool RequestSent = false;
  Clock::time_point LastActivity;
  char ErrorBuffer[CURL_ERROR_SIZE] = {};
};

size_t OnBody(char* data, size_t size, size_t count, void* userdata) {
  auto* hop = static_cast<Hop*>(userdata);
  const size_t n = size * count;
  hop->LastActivity = Clock::now();
  if (hop->Body.size() + n > TNetEngine::kMaxReplyBytes) {
    hop->TooLarge = true;
    return 0;  // stops the transfer
  }
  hop->Body.append(data, n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* userdata) {
  auto* hop = static_cast<Hop*>(userdata);
  const size_t n = size * count;
  hop->LastActivity = Clock::now();
  const std::string_view line = TrimBlanks(std::string_view(data, n));
  if (line.rfind("HTTP/", 0) == 0) {  // a new reply (proxy, interim or final) begins
    hop->StatusLine = std::string(line);
    hop->Location.clear();
    hop->ContentType.clear();
  } else if (StartsWithNoCase(line, "location:")) {
    hop->Location = std::string(TrimBlanks(line.substr(9)));
  } else if (StartsWithNoCase(line, "content-type:")) {
    hop->ContentType = std::string(TrimBlanks(line.substr(13)));
  }
  return n;
}

// Called once the connection stands and the request is about to go out: from here on
// the read time-out counts.
int OnRequestReady(void* userdata, char*, char*, int, int) {
  auto* hop = static_cast<Hop*>(userdata);
  hop->RequestSent = true;
  hop->LastActivity = Clock::now();
  return CURL_PREREQFUNC_OK;
}

int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* userdata) {
  auto* log = static_cast<TRequestLog*>(userdata);
  const std::string_view text(data, size);
  switch (type) {
    case CURLINFO_TEXT:
      log->Status(text);
      break;
    case CURLINFO_HEADER_OUT:
      log->Sent(text);
      break;
    case CURLINFO_DATA_OUT:  // the engine sends no other body than a form
      log->SentForm(text);
      break;
    case CURLINFO_HEADER_IN:
    case CURLINFO_DATA_IN:
      log->Received(text);
      break;
    default:
      break;  // TLS records
  }
  return 0;
}

// One libcurl handle for the whole of one Perform, driven through a multi handle so that
// the read time-out is honoured to the millisecond.
class Transfer {
 public:
  Transfer(const RequestSettings& settings, TCookieJar& jar, TRequestLog* log)
      : settings_(settings), easy_(Curl().easy_init()), multi_(Curl().multi_init()) {
    if (!easy_ || !multi_) return;
    Curl().easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(easy_, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    Curl().easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
    Curl().easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(easy_, CURLOPT_SHARE, jar.ShareHandle());
    Curl().easy_setopt(easy_, CURLOPT_COOKIEFILE, "");  // cookie engine on, nothing to read
    Curl().easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, settings.ConnectTimeoutMs);
    Curl().easy_setopt(easy_, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    Curl().easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.CAFile.empty()) {
      Curl().easy_setopt(easy_, CURLOPT_CAINFO, settings.CAFile.c_str());
      Curl().easy_setopt(easy_, CURLOPT_CAPATH, nullptr);
    }
    // An empty proxy also keeps libcurl from taking one from the environment.
    Curl().easy_setopt(easy_, CURLOPT_PROXY, settings.ProxyHost.c_str());
    Curl().easy_setopt(easy_, CURLOPT_NOPROXY, "");
    if (!settings.ProxyHost.empty()) {
      Curl().easy_setopt(easy_, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
      Curl().easy_setopt(easy_, CURLOPT_PROXYPORT, long(settings.ProxyPort));
      if (!settings.ProxyUser.empty() || !settings.ProxyPassword.empty()) {
        Curl().easy_setopt(easy_, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
        Curl().easy_setopt(easy_, CURLOPT_PROXYUSERNAME, settings.ProxyUser.c_str());
        Curl().easy_setopt(easy_, CURLOPT_PROXYPASSWORD, settings.ProxyPassword.c_str());
      }
    }
    Curl().easy_setopt(easy_, CURLOPT_WRITEFUNCTION, OnBody);
    Curl().easy_setopt(easy_, CURLOPT_HEADERFUNCTION, OnHeader);
    Curl().easy_setopt(easy_, CURLOPT_PREREQFUNCTION, OnRequestReady);
    if (log) {
      Curl().easy_setopt(easy_, CURLOPT_DEBUGFUNCTION, OnDebug);
      Curl().easy_setopt(easy_, CURLOPT_DEBUGDATA, log);
      Curl().easy_setopt(easy_, CURLOPT_VERBOSE, 1L);
    }
  }

  ~Transfer() {
    Curl().easy_cleanup(easy_);  // detaches from the cookie share, closes the connection
    Curl().multi_cleanup(multi_);
    Curl().slist_free_all(headers_);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  bool Valid() const { return easy_ && multi_; }

  void Run(Hop& hop, const std::string& url, bool post, const std::string& body,
           const std::string& referer) {
    Curl().easy_setopt(easy_, CURLOPT_URL, url.c_str());
    if (post) {
      Curl().easy_setopt(easy_, CURLOPT_POST, 1L);
      Curl().easy_setopt(easy_, CURLOPT_POSTFIELDS, body.data());
      Curl().easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    } else {
      Curl().easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    }
    SetHeaders(post, referer);
    Curl().easy_setopt(easy_, CURLOPT_WRITEDATA, &hop);
    Curl().easy_setopt(easy_, CURLOPT_HEADERDATA, &hop);
    Curl().easy_setopt(easy_, CURLOPT_PREREQDATA, &hop);
    Curl().easy_setopt(easy_, CURLOPT_ERRORBUFFER, hop.ErrorBuffer);
    hop.LastActivity = Clock::now();

    Curl().multi_add_handle(multi_, easy_);
    Drive(hop);
    Curl().multi_remove_handle(multi_, easy_);

    Curl().easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &hop.Status);
    Curl().easy_getinfo(easy_, CURLINFO_HTTP_CONNECTCODE, &hop.ConnectStatus);
    Curl().easy_getinfo(easy_, CURLINFO_OS_ERRNO, &hop.OsErrno);
    Curl().easy_setopt(easy_, CURLOPT_ERRORBUFFER, nullptr);
  }

 private:
  void SetHeaders(bool post, const std::string& referer) {
    Curl().slist_free_all(headers_);
    headers_ = nullptr;
    auto add = [this](const std::string& line) {
      headers_ = Curl().slist_append(headers_, line.c_str());
    };
    if (!settings_.UserAgent.empty()) add("User-Agent: " + settings_.UserAgent);
    if (!referer.empty()) add("Referer: " + referer);
    if (post) add(std::string("Content-Type: ") + kFormType);
    add(std::string("Accept: ") + TNetEngine::kAccept);
    add(std::string("Accept-Language: ") + TNetEngine::kAcceptLanguage);
    add(settings_.ProxyHost.empty() ? "Connection: keep-alive" : "Proxy-Connection: keep-alive");
    add("Expect:");  // a form goes out at once, without waiting for "100 Continue"
    Curl().easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
  }

  // Runs the exchange to its end, or stops it when no data came for the read time-out or the
  // whole request has taken its time (a reply that trickles in keeps the read time-out
  // from ever running out); both end as a read that timed out.
  void Drive(Hop& hop) {
    int running = 1;
    while (running) {
      if (Curl().multi_perform(multi_, &running) != CURLM_OK) {
        hop.Code = CURLE_FAILED_INIT;
        return;
      }
      if (!running) break;
      const Clock::time_point now = Clock::now();
      if (now >= settings_.Deadline) {
        hop.ReadTimedOut = true;
        return;
      }
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(settings_.Deadline - now).count();
      int waitMs = int(std::min<long long>(1000, left));
      if (hop.RequestSent) {
        const auto idle =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - hop.LastActivity)
                .count();
        if (idle >= settings_.ReadTimeoutMs) {
          hop.ReadTimedOut = true;
          return;
        }
        waitMs = int(std::min<long long>(waitMs, settings_.ReadTimeoutMs - idle));
      }
      Curl().multi_poll(multi_, nullptr, 0, waitMs, nullptr);
    }
    int left = 0;
    while (CURLMsg* msg = Curl().multi_info_read(multi_, &left))
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy_) hop.Code = msg->data.result;
  }

  const RequestSettings& settings_;
  CURL* easy_;
  CURLM* multi_;
  curl_slist* headers_ = nullptr;
};

// ---- Outcomes --------------------------------------------------------------------------

struct Failure {
  std::string Text;
  int Code = 0;
};

// The program's error numbers are those of the Windows sockets the error reporter knows.
int SocketErrorCode(long osErrno) {
  switch (osErrno) {
    case ETIMEDOUT:
      return kErrTimedOut;
    case ECONNRESET:
    case EPIPE:
      return kErrConnReset;
    case ECONNREFUSED:
      return kErrConnRefused;
    default:
      return 0;
  }
}

// An error status line, always written with the protocol version we speak.
std::string StatusText(const Hop& hop, long status) {
  std::string_view line = hop.StatusLine;
  const size_t space = line.find(' ');
  if (line.rfind("HTTP/", 0) == 0 && space != std::string_view::npos)
    return "HTTP/1.1" + std::string(line.substr(space));
  return "HTTP/1.1 " + std::to_string(status);
}

Failure Describe(const Hop& hop) {
  if (hop.ReadTimedOut) return {"Read timed out.", kErrTimedOut};
  if (hop.TooLarge)
    return {
        "Reply too large: more than " + std::to_string(TNetEngine::kMaxReplyBytes >> 20) + " MB.",
        0};
  if (hop.ConnectStatus >= 400) return {StatusText(hop, hop.ConnectStatus), 0};
  switch (hop.Code) {
    case CURLE_OK:
      return {StatusText(hop, hop.Status), 0};
    case CURLE_OPERATION_TIMEDOUT:
      return {"Connect timed out.", kErrTimedOut};
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return {"Connection Closed Gracefully.", 0};
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      if (hop.OsErrno != 0) {
        const int code = SocketErrorCode(hop.OsErrno);
        return {"Socket Error # " + std::to_string(hop.OsErrno) + "\r\n" +
                    SystemToCp1250(std::strerror(int(hop.OsErrno))),
                code};
      }
      break;
    case CURLE_OUT_OF_MEMORY:  // libcurl's answer to a header line over 100 kB, too
      return {"Reply cannot be read: a header line too long, or out of memory.", 0};
    case CURLE_UNSUPPORTED_PROTOCOL:
      return {"Unknown protocol.", 0};
    case CURLE_URL_MALFORMAT:
      return {"Malformed address.", 0};
    default:
      break;
  }
  return {SystemToCp1250(hop.ErrorBuffer[0] ? hop.ErrorBuffer : Curl().easy_strerror(hop.Code)), 0};
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

// ---- Request records -------------------------------------------------------------------

void TNetAction::AddSecret(std::string secret) {
  if (!secret.empty()) secrets_.push_back(std::move(secret));
}

// ---- Cookie jars -----------------------------------------------------------------------

struct TCookieJar::Impl {
  CURLSH* share = nullptr;
  std::mutex locks[CURL_LOCK_DATA_LAST];

  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Impl*>(self)->locks[data].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<Impl*>(self)->locks[data].unlock();
  }

  // A short-lived handle on the jar, for listing or clearing it.
  template <typename Fn>
  void WithHandle(Fn fn) const {
    CURL* easy = Curl().easy_init();
    if (!easy) return;
    Curl().easy_setopt(easy, CURLOPT_SHARE, share);
    Curl().easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    fn(easy);
    Curl().easy_cleanup(easy);
  }
};

TCookieJar::TCookieJar() : impl_(new Impl) {
  impl_->share = Curl().share_init();
  Curl().share_setopt(impl_->share, CURLSHOPT_LOCKFUNC, Impl::Lock);
  Curl().share_setopt(impl_->share, CURLSHOPT_UNLOCKFUNC, Impl::Unlock);
  Curl().share_setopt(impl_->share, CURLSHOPT_USERDATA, impl_.get());
  Curl().share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

TCookieJar::~TCookieJar() { Curl().share_cleanup(impl_->share); }

void* TCookieJar::ShareHandle() const { return impl_->share; }

std::vector<std::string> TCookieJar::Cookies() const {
  std::vector<std::string> out;
  impl_->WithHandle([&out](CURL* easy) {
    curl_slist* list = nullptr;
    Curl().easy_getinfo(easy, CURLINFO_COOKIELIST, &list);
    for (curl_slist* item = list; item; item = item->next) out.emplace_back(item->data);
    Curl().slist_free_all(list);
  });
  return out;
}

void TCookieJar::Clear() {
  impl_->WithHandle([](CURL* easy) { Curl().easy_setopt(easy, CURLOPT_COOKIELIST, "ALL"); });
}

// ---- The engine ------------------------------------------------------------------------

const char* const TNetEngine::kDefaultUserAgent =
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; sk; rv:1.8.1.1) Gecko/20061204 Firefox/2.0.0.1";

TNetEngine::TNetEngine(QString baseDir, bool logging)
    : baseDir_(baseDir.endsWith(QLatin1Char('/')) ? baseDir : baseDir + QLatin1Char('/')),
      logging_(logging) {
  settings_.UserAgent = kDefaultUserAgent;
}

TNetEngine::~TNetEngine() = default;

void TNetEngine::SetProxy(const std::string& host, int port, const std::string& user,
                          const std::string& password) {
  std::lock_guard lock(settingsMutex_);
  settings_.Proxy = {host, port, user, password};
}

void TNetEngine::ClearProxy() { SetProxy({}, 0, {}, {}); }

bool TNetEngine::ProxyInUse() const {
  std::lock_guard lock(settingsMutex_);
  return !settings_.Proxy.Host.empty();
}

void TNetEngine::SetUserAgent(const std::string& userAgent) {
  std::lock_guard lock(settingsMutex_);
  settings_.UserAgent = userAgent;
}

std::string TNetEngine::UserAgent() const {
  std::lock_guard lock(settingsMutex_);
  return settings_.UserAgent;
}

TNetEngine::Settings TNetEngine::CurrentSettings() const {
  std::lock_guard lock(settingsMutex_);
  return settings_;
}

TNetAction* TNetEngine::AddRequest(const std::string& name, bool isPost, const std::string& url,
                                   const std::string& referer) {
  auto action = std::make_unique<TNetAction>();
  action->Name = name;
  action->IsPost = isPost;
  action->URL = url;
  action->Referer = referer;
  TNetAction* raw = action.get();
  std::lock_guard lock(requestsMutex_);
  requests_.push_back(std::move(action));
  return raw;
}

TNetAction* TNetEngine::NewRequest(const std::string& name, const std::string& referer) {
  return AddRequest(name, false, {}, referer);
}

TNetAction* TNetEngine::NewGet(const std::string& name, const std::string& url) {
  return AddRequest(name, false, url, {});
}

TNetAction* TNetEngine::NewPost(const std::string& name, const std::string& url) {
  return AddRequest(name, true, url, {});
}

TNetAction* TNetEngine::NewAfter(const std::string& name, bool isPost, const std::string& url,
                                 TNetAction*& prev) {
  const std::string referer = prev ? prev->URL : std::string();
  ReleaseRequest(prev);
  return AddRequest(name, isPost, url, referer);
}

TNetAction* TNetEngine::NewGetAfter(const std::string& name, const std::string& url,
                                    TNetAction*& prev) {
  return NewAfter(name, false, url, prev);
}

TNetAction* TNetEngine::NewPostAfter(const std::string& name, const std::string& url,
                                     TNetAction*& prev) {
  return NewAfter(name, true, url, prev);
}

void TNetEngine::ReleaseRequest(TNetAction*& action) {
  if (!action) return;
  std::unique_ptr<TNetAction> owned;
  {
    std::lock_guard lock(requestsMutex_);
    auto it = std::find_if(requests_.begin(), requests_.end(),
                           [action](const auto& a) { return a.get() == action; });
    if (it != requests_.end()) {
      owned = std::move(*it);
      requests_.erase(it);
    }
  }
  action = nullptr;
}

size_t TNetEngine::LiveRequestCount() const {
  std::lock_guard lock(requestsMutex_);
  return requests_.size();
}

TCookieJar& TNetEngine::CookieJar(const std::string& name) {
  std::lock_guard lock(jarsMutex_);
  std::unique_ptr<TCookieJar>& jar = jars_[name];
  if (!jar) jar = std::make_unique<TCookieJar>();
  return *jar;
}

void TNetEngine::ClearCookies(const std::string& name) {
  TCookieJar* jar = nullptr;
  {
    std::lock_guard lock(jarsMutex_);
    auto it = jars_.find(name);
    if (it != jars_.end()) jar = it->second.get();
  }
  if (jar) jar->Clear();  // jars are never removed, so the pointer stays good
}

std::string TNetEngine::ResolveRedirect(const std::string& from, const std::string& location) {
  const Url base(from);
  if (!base.Valid()) return {};
  if (!location.empty() && location.front() == '/') {
    return base.Get(CURLUPART_SCHEME) + "://" + base.Get(CURLUPART_HOST) + ":" +
           base.Get(CURLUPART_PORT, CURLU_DEFAULT_PORT) + location;
  }
  Url target(from);
  if (!target.Set(CURLUPART_URL, location.c_str(), CURLU_URLENCODE | CURLU_ALLOW_SPACE)) return {};
  return target.Get(CURLUPART_URL);
}

bool TNetEngine::Perform(TNetAction* action, std::string& reply) {
  if (!action) return false;
  try {
    return PerformUnguarded(*action, reply);
  } catch (const std::exception& e) {
    action->ErrorText = std::string("Request failed: ") + e.what();
  } catch (...) {
    action->ErrorText = "Request failed.";
  }
  action->Success = false;
  return false;
}

bool TNetEngine::PerformUnguarded(TNetAction& action, std::string& reply) {
  action.ErrorText.clear();
  action.ErrorCode = 0;
  action.Success = false;

  const Settings current = CurrentSettings();
  RequestSettings settings;
  settings.UserAgent = current.UserAgent;
  settings.ProxyHost = current.Proxy.Host;
  settings.ProxyPort = current.Proxy.Port;
  settings.ProxyUser = current.Proxy.User;
  settings.ProxyPassword = current.Proxy.Password;
  settings.ConnectTimeoutMs = Config::instance().intValue("ConnectTimeout");
  settings.ReadTimeoutMs = Config::instance().intValue("ReadTimeout");
  settings.Deadline =
      Clock::now() + std::chrono::milliseconds(Config::instance().intValue("RequestTimeout"));
  settings.CAFile = Cfg("CAFile");

  std::unique_ptr<TRequestLog> log;
  // The proxy's credentials travel only in its authorization header, which the log masks
  // whatever it holds, and libcurl names the user in its own messages, masked as well.
  if (logging_) log = TRequestLog::Open(baseDir_, action.Name, action.Secrets());
  auto fail = [&](Failure failure) {
    action.ErrorText = std::move(failure.Text);
    action.ErrorCode = failure.Code;
    if (log) log->Status("Failed: " + action.ErrorText);
    return false;
  };

  Transfer transfer(settings, CookieJar(action.Name), log.get());
  if (!transfer.Valid()) return fail({"Cannot create the HTTP client.", 0});

  std::string url = action.URL;
  bool post = action.IsPost;
  for (int redirects = 0;; ++redirects) {
    if (std::string problem = AddressProblem(url); !problem.empty()) return fail({problem, 0});
    Hop hop;
    transfer.Run(hop, url, post, action.PostData, action.Referer);
    if (hop.Code != CURLE_OK || hop.ReadTimedOut || hop.ConnectStatus >= 400)
      return fail(Describe(hop));
    if (IsRedirect(hop.Status) && !hop.Location.empty()) {
      if (redirects == kMaxRedirects)
        return fail({"Too many redirects: more than " + std::to_string(kMaxRedirects) + ".", 0});
      std::string next = ResolveRedirect(url, hop.Location);
      if (next.empty()) return fail({"Malformed redirect address.", 0});
      // The form goes only to the address it was meant for; 307 and 308 keep the method.
      if (hop.Status != 307 && hop.Status != 308) post = false;
      if (log) log->Status("Redirected to " + next);
      url = std::move(next);
      continue;
    }
    if (hop.Status >= 400) return fail(Describe(hop));
    reply = ToProgramText(std::move(hop.Body), hop.ContentType);
    action.URL = PublicAddress(url);
    action.Success = true;
    return true;
  }
}
