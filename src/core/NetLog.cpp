#include "core/NetLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QLocale>
#include <algorithm>

#include "core/CodePage.h"
#include "core/Curl.h"
#include "core/Funkcie.h"
#include "core/PrivateFiles.h"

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
std::string WithPlusBlanks(std::string_view encoded) {
  std::string out;
  for (size_t at = 0; at < encoded.size(); ++at) {
    if (encoded.substr(at, 3) == "%20") {
      out += '+';
      at += 2;
    } else {
      out += encoded[at];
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

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XY" as the byte XY; with plusIsBlank also "+" as a blank.
std::string PercentDecoded(std::string_view text, bool plusIsBlank) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += plusIsBlank && text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

bool IsSecretValue(std::string_view value, const std::vector<std::string>& forms) {
  if (value.empty()) return false;
  const auto known = [&forms](std::string_view v) {
    return std::find(forms.begin(), forms.end(), v) != forms.end();
  };
  return known(value) || known(PercentDecoded(value, false)) || known(PercentDecoded(value, true));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && LowerAscii(text.substr(0, prefix.size())) == prefix;
}

// A part of the text to be shown as the mask.
struct TRange {
  size_t From;
  size_t To;
};

// The values of the fields that begin at the starts the kind allows, where they are secrets.
// A value is a secret when it is one of the forms or decodes to one. A form may itself hold
// "&" or "=" (the query encoder leaves them): a value that begins with a whole form which
// ends where a value can end is masked to the form's end.
void SecretFields(std::string_view text, size_t offset, const std::vector<std::string>& forms,
                  TRequestLog::TText kind, std::vector<TRange>& out) {
  const bool form = kind == TRequestLog::TText::Form;
  const std::string_view nameEnds = form ? "=&\r\n" : "=&?# \t\r\n\"'<>";
  const std::string_view valueEnds = form ? "&\r\n" : "&# \t\r\n\"'<>";
  const std::string_view fieldStarts = form ? "&" : "?&";
  size_t start = form ? 0 : text.find_first_of(fieldStarts);
  if (!form && start != std::string_view::npos) ++start;
  while (start != std::string_view::npos && start < text.size()) {
    const size_t nameEnd = std::min(text.find_first_of(nameEnds, start), text.size());
    size_t next = nameEnd;
    if (nameEnd < text.size() && text[nameEnd] == '=') {
      const size_t value = nameEnd + 1;
      size_t valueEnd = std::min(text.find_first_of(valueEnds, value), text.size());
      size_t whole = 0;  // the longest form that fills the field from its start
      for (const std::string& f : forms) {
        const size_t end = value + f.size();
        if (f.size() > whole && text.substr(value, f.size()) == f &&
            (end == text.size() || valueEnds.find(text[end]) != std::string_view::npos))
          whole = f.size();
      }
      if (whole > 0) valueEnd = value + whole;
      if (whole > 0 || IsSecretValue(text.substr(value, valueEnd - value), forms))
        out.push_back({offset + value, offset + valueEnd});
      next = valueEnd;
    }
    start = next < text.size() ? text.find_first_of(fieldStarts, next) : std::string_view::npos;
    if (start != std::string_view::npos) ++start;
  }
}

// The credentials of an authorization header line (after its scheme), and the user name
// that libcurl names when it authenticates.
void SecretCredentials(std::string_view line, size_t offset, std::vector<TRange>& out) {
  const std::string_view body = line.substr(0, line.find_first_of("\r\n"));
  for (std::string_view header : {"authorization:", "proxy-authorization:"}) {
    if (!StartsWithNoCase(body, header)) continue;
    const size_t value = body.find_first_not_of(" \t", header.size());
    if (value == std::string_view::npos) return;
    const size_t schemeEnd = body.find_first_of(" \t", value);
    const size_t credentials =
        schemeEnd == std::string_view::npos ? value : body.find_first_not_of(" \t", schemeEnd);
    if (credentials != std::string_view::npos)
      out.push_back({offset + credentials, offset + body.size()});
    return;
  }
  static constexpr std::string_view kUser = "with user '";
  if (const size_t at = body.find(kUser); at != std::string_view::npos) {
    const size_t from = at + kUser.size();
    const size_t to = body.rfind('\'');
    if (to != std::string_view::npos && to > from) out.push_back({offset + from, offset + to});
  }
}

}  // namespace

std::string TRequestLog::Masked(std::string_view data, const std::vector<std::string>& forms,
                                TText kind) {
  std::vector<TRange> masks;
  if (kind == TText::Form) {
    SecretFields(data, 0, forms, kind, masks);
  } else {
    for (size_t line = 0; line < data.size();) {
      const size_t end = std::min(data.find('\n', line), data.size() - 1) + 1;
      const std::string_view text = data.substr(line, end - line);
      const size_t before = masks.size();
      SecretCredentials(text, line, masks);
      if (masks.size() == before) SecretFields(text, line, forms, kind, masks);
      line = end;
    }
  }
  std::string out;
  out.reserve(data.size());
  size_t done = 0;
  for (const TRange& r : masks) {
    out.append(data.substr(done, r.From - done));
    out += kMask;
    done = r.To;
  }
  out.append(data.substr(done));
  return out;
}

std::unique_ptr<TRequestLog> TRequestLog::Open(const QString& baseDir, const std::string& name,
                                               const std::vector<std::string>& secrets) {
  const QString folder = baseDir + QStringLiteral("logs");
  MakePrivateDir(folder);  // a failure shows when the file cannot be opened
  const QString stamp =
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
  const QString path = folder + QLatin1Char('/') + FromCp1250(name) + QLatin1Char('_') + stamp +
                       QStringLiteral(".txt");
  std::vector<std::string> forms;
  for (const std::string& s : secrets)
    for (std::string& f : MaskedForms(s)) forms.push_back(std::move(f));
  std::unique_ptr<TRequestLog> log(new TRequestLog(path, std::move(forms)));
  const int fd = OpenPrivateFile(path, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) return nullptr;
  if (!log->file_.open(fd, QIODevice::WriteOnly | QIODevice::Append,
                       QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return nullptr;
  }
  return log;
}

TRequestLog::TRequestLog(const QString& path, std::vector<std::string> forms)
    : file_(path), forms_(std::move(forms)) {}

void TRequestLog::Status(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  Write("Stat ", text, false);
}

void TRequestLog::Sent(std::string_view data) { Write("Sent ", data, true); }

void TRequestLog::SentForm(std::string_view data) { Write("Sent ", data, true, TText::Form); }

void TRequestLog::Received(std::string_view data) { Write("Recv ", data, true); }

void TRequestLog::Write(std::string_view prefix, std::string_view data, bool stamped, TText kind) {
  std::string entry(prefix);
  if (stamped) entry += Timestamp().toStdString() + ": ";
  entry += Masked(data, forms_, kind);
  entry += "\r\n";
  file_.write(entry.data(), qint64(entry.size()));
}
