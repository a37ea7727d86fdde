#pragma once
// The traffic log of one request (used by the HTTP engine only): BaseDir/logs/Name_time.txt,
// appended. Secrets are masked where they stand, never by searching for their text: the value
// of a form or query field that is one of the request's secrets (in any of its encoded
// forms), the credentials of an authorization header, and the proxy's user name in libcurl's
// own messages. Everything else stays as it was sent and received, so a short or common
// password neither hides the rest of the request nor shows itself through the masks.

#include <QFile>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TRequestLog {
 public:
  // Opens (creating the folder when missing) the log of a request named name that starts
  // now; nullptr when the folder or file cannot be opened (the request then runs unlogged).
  static std::unique_ptr<TRequestLog> Open(const QString& baseDir, const std::string& name,
                                           const std::vector<std::string>& secrets);

  // libcurl's messages.
  void Status(std::string_view text);
  // The request line and headers.
  void Sent(std::string_view data);
  // The request's body: a form, "name=value" pairs joined by "&".
  void SentForm(std::string_view data);
  // The reply's header lines and body.
  void Received(std::string_view data);

  // The forms in which a secret can appear in a request: as it is, URL-encoded (ours, the
  // form encoder's, the query encoder's and libcurl's), as UTF-8 and in Base64.
  static std::vector<std::string> MaskedForms(const std::string& secret);

  // Where a text comes from, which decides where a field can start.
  enum class TText {
    Traffic,  // lines of a request, a reply or a message: fields follow "?" or "&"
    Form,     // a form body: the text begins with a field, and a value ends only at "&"
  };
  // The text with "*****" in place of every field value that equals one of forms (as it
  // stands or percent-decoded), of the credentials of every Authorization and
  // Proxy-Authorization header, and of the quoted name in libcurl's "with user '...'".
  static std::string Masked(std::string_view data, const std::vector<std::string>& forms,
                            TText kind = TText::Traffic);

 private:
  TRequestLog(const QString& path, std::vector<std::string> forms);
  void Write(std::string_view prefix, std::string_view data, bool stamped,
             TText kind = TText::Traffic);

  QFile file_;
  std::vector<std::string> forms_;
};

// Base64 of bytes (the form of a Basic authentication value).
std::string NetBase64(std::string_view bytes);
