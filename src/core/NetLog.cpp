#include "core/NetLog.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <algorithm>

#include "core/CodePage.h"

namespace {

const char kMask[] = "*****";
const char kHex[] = "0123456789ABCDEF";

bool IsAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void AppendEscaped(std::string& out, unsigned char c) {
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// Every byte but the letters, digits and keep becomes %XX; a blank becomes blank when given.
std::string PercentEncode(std::string_view bytes, std::string_view keep, const char* blank) {
  std::string out;
  for (unsigned char c : bytes) {
    if (IsAlnum(c) || keep.find(char(c)) != std::string_view::npos)
      out += char(c);
    else if (c == ' ' && blank)
      out += blank;
    else
      AppendEscaped(out, c);
  }
  return out;
}

// The query encoder of the gateways: controls, blanks, bytes above 0x7F and fourteen
// special characters become the %XX of their UTF-8 bytes.
std::string QueryEncode(const std::string& cp1250) {
  const std::string_view special = "*<>#%\"{}|\\^[]`";
  std::string out;
  for (char ch : cp1250) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c <= ' ' || c > 0x7F || special.find(ch) != std::string_view::npos) {
      for (unsigned char u : Cp1250ToUtf8(std::string_view(&ch, 1))) AppendEscaped(out, u);
    } else {
      out += ch;
    }
  }
  return out;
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
      PercentEncode(secret, "-_.!~*'()", nullptr),  // our URL encoder
      PercentEncode(secret, "-_.!~*'()", "+"),      // the same, blanks as "+"
      PercentEncode(secret, "-._~", nullptr),       // libcurl's escape
      QueryEncode(secret),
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
