#include "core/NetLog.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <algorithm>

#include "core/CodePage.h"
#include "core/Curl.h"
#include "core/Funkcie.h"

namespace {

const char kMask[] = "*****";
// libcurl's escape, as the engine uses it for the proxy's credentials.
std::string CurlEscape(const std::string& bytes) {
  char* escaped = Curl().easy_escape(nullptr, bytes.data(), int(bytes.size()));
  if (!escaped) return bytes;
  std::string out(escaped);
  Curl().free(escaped);
  return out;
}

// The form encoder's text with every encoded blank written as "+".
std::string WithPlusBlanks(std::string encoded) {
  for (size_t at = 0; (at = encoded.find("%20", at)) != std::string::npos;)
    encoded.replace(at, 3, "+");
  return encoded;
}

QString Timestamp() {
  const QDateTime now = QDateTime::currentDateTime();
  return QLocale::system().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         now.time().toString(QStringLiteral("HH:mm:ss.zzz"));
}

}  // namespace

std::string NetBase64(std::string_view bytes) {
  return QByteArray(bytes.data(), qsizetype(bytes.size())).toBase64().toStdString();
}

std::vector<std::string> TRequestLog::MaskedForms(const std::string& secret) {
  if (secret.empty()) return {};
  std::vector<std::string> forms = {
      secret,
      URLEncode(secret),
      WithPlusBlanks(URLEncode(secret)),
      CurlEscape(secret),
      QueryParamEncode(secret),
      Cp1250ToUtf8(secret),
      NetBase64(secret),
  };
  std::sort(forms.begin(), forms.end());
  forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
  return forms;
}

std::string TRequestLog::Masked(std::string_view data, const std::vector<std::string>& forms) {
  std::string out(data);
  for (const std::string& form : forms) {
    if (form.empty()) continue;
    for (size_t at = out.find(form); at != std::string::npos; at = out.find(form, at)) {
      out.replace(at, form.size(), kMask);
      at += sizeof kMask - 1;
    }
  }
  return out;
}

std::unique_ptr<TRequestLog> TRequestLog::Open(const QString& baseDir, const std::string& name,
                                               const std::vector<std::string>& secrets) {
  const QString folder = baseDir + QStringLiteral("logs");
  QDir().mkpath(folder);  // a failure shows when the file cannot be opened
  const QString stamp =
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
  const QString path = folder + QLatin1Char('/') + FromCp1250(name) + QLatin1Char('_') + stamp +
                       QStringLiteral(".txt");
  std::vector<std::string> forms;
  for (const std::string& s : secrets)
    for (std::string& f : MaskedForms(s)) forms.push_back(std::move(f));
  // Longest first, so that a form holding a shorter one is masked whole.
  std::sort(forms.begin(), forms.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  std::unique_ptr<TRequestLog> log(new TRequestLog(path, std::move(forms)));
  if (!log->file_.open(QIODevice::WriteOnly | QIODevice::Append)) return nullptr;
  return log;
}

TRequestLog::TRequestLog(const QString& path, std::vector<std::string> forms)
    : file_(path), forms_(std::move(forms)) {}

void TRequestLog::Status(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  Write("Stat ", text, false);
}

void TRequestLog::Sent(std::string_view data) { Write("Sent ", data, true); }

void TRequestLog::Received(std::string_view data) { Write("Recv ", data, true); }

void TRequestLog::Write(std::string_view prefix, std::string_view data, bool stamped) {
  std::string entry(prefix);
  if (stamped) entry += Timestamp().toStdString() + ": ";
  entry += Masked(data, forms_);
  entry += "\r\n";
  file_.write(entry.data(), qint64(entry.size()));
}
