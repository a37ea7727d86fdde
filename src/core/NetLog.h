#pragma once
// The traffic log of one request (used by the HTTP engine only): BaseDir/logs/Name_time.txt,
// appended, with every form of every secret the request carries masked.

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

  void Status(std::string_view text);
  void Sent(std::string_view data);
  void Received(std::string_view data);

  // The forms in which a secret can appear in a request: as it is, URL-encoded (ours, the
  // form encoder's, the query encoder's and libcurl's), as UTF-8 and in Base64.
  static std::vector<std::string> MaskedForms(const std::string& secret);
  // Replaces every occurrence of every form with "*****".
  static std::string Masked(std::string_view data, const std::vector<std::string>& forms);

 private:
  TRequestLog(const QString& path, std::vector<std::string> forms);
  void Write(std::string_view prefix, std::string_view data, bool stamped);

  QFile file_;
  std::vector<std::string> forms_;  // longest first
};

// Base64 of bytes (the form of a Basic authentication value).
std::string NetBase64(std::string_view bytes);
