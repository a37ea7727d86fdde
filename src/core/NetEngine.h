#pragma once
// The one HTTP/HTTPS client of the program. It hands out request records, performs each with a
// fresh libcurl handle configured the same way every time, keeps one cookie jar per request
// name for the whole run, applies the proxy and User-Agent settings and, when logging is on,
// writes one traffic log per request name and second below BaseDir()/logs.

#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The socket error numbers a failed request carries in ErrorCode, as the error reporter knows
// them; 0 means no number is known.
inline constexpr int kErrTimedOut = 10060;
inline constexpr int kErrConnReset = 10054;
inline constexpr int kErrConnRefused = 10061;

// One request and its outcome. Texts are Windows-1250 bytes.
struct TNetAction {
  std::string Name;       // chooses the cookie jar and names the log file
  bool IsPost = false;    // false = GET, true = POST with PostData as a form body
  std::string URL;        // in: the address; out, after success: the address finally reached
  std::string Referer;    // empty = no Referer header
  std::string PostData;   // already URL-encoded, sent byte for byte
  std::string ErrorText;  // after failure: what went wrong
  int ErrorCode = 0;      // kErrTimedOut, kErrConnReset, kErrConnRefused or 0
  bool Success = false;   // the request completed and a reply body was read

  // Names a value that the request log must never show (a password, a digest): the log
  // masks a form or query field whose value is the secret, as it is or in its URL-encoded,
  // UTF-8 or Base64 form.
  void AddSecret(std::string secret);
  const std::vector<std::string>& Secrets() const { return secrets_; }

 private:
  std::vector<std::string> secrets_;
};

// The cookies of one request name, shared by every request of that name.
class TCookieJar {
 public:
  TCookieJar();
  ~TCookieJar();
  TCookieJar(const TCookieJar&) = delete;
  TCookieJar& operator=(const TCookieJar&) = delete;

  // Every cookie held, one Netscape cookie-file line each.
  std::vector<std::string> Cookies() const;
  // Forgets every cookie.
  void Clear();

  // The libcurl share handle (CURLSH*) behind the jar, for the engine's requests.
  void* ShareHandle() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class TNetEngine {
 public:
  // The Accept and Accept-Language headers every request carries, as a browser's would.
  static constexpr const char* kAccept =
      "text/xml,application/xml,application/xhtml+xml,text/html;q=0.9,text/plain;q=0.8,"
      "image/png,*/*;q=0.5";
  static constexpr const char* kAcceptLanguage = "sk,cs;q=0.8,en-us;q=0.5,en;q=0.3";

  static const char* const kDefaultUserAgent;
  // Replies longer than this fail instead of filling the memory.
  static constexpr size_t kMaxReplyBytes = size_t(64) * 1024 * 1024;
  // Redirects followed for one request; one more fails it.
  static constexpr int kMaxRedirects = 15;

  // baseDir: the folder the "logs" folder lies in (a trailing "/" is added when missing).
  TNetEngine(QString baseDir, bool logging);
  ~TNetEngine();
  TNetEngine(const TNetEngine&) = delete;
  TNetEngine& operator=(const TNetEngine&) = delete;

  bool Logging() const { return logging_; }
  const QString& BaseDir() const { return baseDir_; }

  // Settings: changed on the user-interface thread; a request takes the values current
  // when it starts.
  void SetProxy(const std::string& host, int port, const std::string& user,
                const std::string& password);
  void ClearProxy();
  bool ProxyInUse() const;
  void SetUserAgent(const std::string& userAgent);
  std::string UserAgent() const;

  // Request records, owned by the engine until released. Each is in the live-request list.
  TNetAction* NewRequest(const std::string& name, const std::string& referer = {});
  TNetAction* NewGet(const std::string& name, const std::string& url);
  TNetAction* NewPost(const std::string& name, const std::string& url);
  // As NewGet/NewPost; a given previous record lends its final URL as the Referer and is
  // released (prev becomes nullptr).
  TNetAction* NewGetAfter(const std::string& name, const std::string& url, TNetAction*& prev);
  TNetAction* NewPostAfter(const std::string& name, const std::string& url, TNetAction*& prev);
  // Frees the record and clears the caller's reference. Unknown records are left alone.
  void ReleaseRequest(TNetAction*& action);
  size_t LiveRequestCount() const;

  // Performs the request. On success the converted reply body is in reply; on failure
  // reply is untouched and the record says why. Never throws.
  bool Perform(TNetAction* action, std::string& reply);

  // Where a redirect to location leads from the address from: a location beginning with
  // "/" keeps scheme, host and port (the port always written); others are resolved as
  // references relative to from. Empty when it cannot be resolved.
  static std::string ResolveRedirect(const std::string& from, const std::string& location);

  // The jar of that name, created empty on first use; jars live as long as the engine.
  TCookieJar& CookieJar(const std::string& name);
  // Empties the jar of that name if it exists.
  void ClearCookies(const std::string& name);

 private:
  struct ProxyParams {
    std::string Host;
    int Port = 0;
    std::string User;
    std::string Password;
  };
  struct Settings {
    ProxyParams Proxy;
    std::string UserAgent;
  };
  Settings CurrentSettings() const;
  TNetAction* AddRequest(const std::string& name, bool isPost, const std::string& url,
                         const std::string& referer);
  TNetAction* NewAfter(const std::string& name, bool isPost, const std::string& url,
                       TNetAction*& prev);
  bool PerformUnguarded(TNetAction& action, std::string& reply);

  const QString baseDir_;
  const bool logging_;

  mutable std::mutex settingsMutex_;
  Settings settings_;

  mutable std::mutex requestsMutex_;
  std::vector<std::unique_ptr<TNetAction>> requests_;

  std::mutex jarsMutex_;
  std::map<std::string, std::unique_ptr<TCookieJar>> jars_;
};
