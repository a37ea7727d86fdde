#include "core/Funkcie.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "core/CodePage.h"
#include "core/Platform.h"
#include "core/PrivateFiles.h"

namespace {

QString withSlash(QString dir) {
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir;
}

// Blanks and control characters: every byte up to and including the blank.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

void appendPercentHex(std::string& out, unsigned char byte) {
  char hex[4];
  std::snprintf(hex, sizeof hex, "%%%02X", byte);
  out += hex;
}

// The Czech and Slovak letters with their plain counterparts, position by position.
constexpr std::string_view kAccented = "áčďĎéěíňóřšťúůýžÁČÉĚÍŇÓŘŠŤÚŮÝŽĺľĹĽäÄüÜŕŔôÔöÖ";
constexpr std::string_view kPlain = "acdDeeinorstuuyzACEEINORSTUUYZllLLaAuUrRoOoO";

// Byte to byte over the code page, built once from the readable table above.
const std::array<char, 256>& diacriticsMap() {
  static const auto map = [] {
    std::array<char, 256> m{};
    for (unsigned b = 0; b < m.size(); ++b) m[b] = static_cast<char>(b);
    const std::string accented = Utf8ToCp1250(kAccented);
    for (size_t i = 0; i < accented.size() && i < kPlain.size(); ++i)
      m[static_cast<unsigned char>(accented[i])] = kPlain[i];
    return m;
  }();
  return map;
}

// Reads a quoted item starting at the '"' at pos; leaves pos after the closing quote.
std::string readQuoted(const std::string& text, size_t& pos) {
  std::string item;
  ++pos;
  while (pos < text.size()) {
    if (text[pos] != '"') {
      item += text[pos++];
    } else if (pos + 1 < text.size() && text[pos + 1] == '"') {
      item += '"';
      pos += 2;
    } else {
      ++pos;
      return item;
    }
  }
  return item;  // no closing quote: the rest of the text
}

// National prefixes; the international form is "+421" followed by the prefix without its "0".
constexpr std::array<std::string_view, 7> kTelekom = {"0901", "0902", "0903", "0904",
                                                      "0910", "0911", "0914"};
constexpr std::array<std::string_view, 7> kOrange = {"0905", "0907", "0908", "0915",
                                                     "0917", "0918", "0919"};
constexpr std::array<std::string_view, 4> kO2 = {"0940", "0944", "0948", "0949"};

template <size_t N>
bool hasOperatorPrefix(std::string_view number, const std::array<std::string_view, N>& prefixes) {
  for (std::string_view national : prefixes) {
    if (number.starts_with(national)) return true;
    if (number.starts_with("+421") && number.substr(4).starts_with(national.substr(1))) return true;
  }
  return false;
}

// Searched in this order; the first one the number starts with wins.
constexpr std::array<std::string_view, 36> kCountryPrefixes = {
    "+421", "+420", "+44",  "+43",  "+48",  "+36", "+353", "+351", "+32",  "+359", "+357", "+45",
    "+372", "+358", "+594", "+33",  "+350", "+30", "+590", "+31",  "+354", "+34",  "+423", "+371",
    "+352", "+356", "+596", "+377", "+49",  "+47", "+262", "+40",  "+378", "+386", "+46",  "+39"};

// The items of a number list: split at every ",", the empty piece after a final "," dropped.
std::vector<std::string_view> numberItems(std::string_view list) {
  std::vector<std::string_view> items;
  size_t start = 0;
  while (start < list.size()) {
    const size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) {
      items.push_back(list.substr(start));
      break;
    }
    items.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return items;
}

int countItems(std::string_view list, bool (*test)(std::string_view)) {
  const auto items = numberItems(list);
  return static_cast<int>(std::count_if(items.begin(), items.end(), test));
}

// percent of value to the nearest integer, halves upward (both non-negative).
int percentOf(int value, int percent) { return (2 * value * percent + 100) / 200; }

// Applies shift(channel) to red, green and blue; the high byte is dropped.
template <typename Shift>
uint32_t shiftChannels(uint32_t color, Shift shift) {
  uint32_t result = 0;
  for (int bits = 0; bits < 24; bits += 8) {
    const int channel = static_cast<int>((color >> bits) & 0xFF);
    result |= static_cast<uint32_t>(shift(channel)) << bits;
  }
  return result;
}

}  // namespace

// --- Text and encoding ---

std::string ExtractBetween(std::string_view prefix, std::string_view suffix, std::string_view text,
                           bool trim) {
  if (prefix.empty() || suffix.empty()) return {};
  const size_t start = text.find(prefix);
  if (start == std::string_view::npos) return {};
  std::string_view rest = text.substr(start + prefix.size());
  const size_t end = rest.find(suffix);
  if (end == std::string_view::npos) return {};
  rest = rest.substr(0, end);
  if (trim) {
    while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
    while (!rest.empty() && isBlank(rest.back())) rest.remove_suffix(1);
  }
  return std::string(rest);
}

std::string URLEncode(std::string_view text) {
  constexpr std::string_view kKept = "-_.!~*'()";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool alnum = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= 'a' && byte <= 'z');
    if (alnum || kKept.find(c) != std::string_view::npos)
      out += c;
    else
      appendPercentHex(out, byte);
  }
  return out;
}

std::string QueryParamEncode(std::string_view text) {
  constexpr std::string_view kEncoded = "*<>#%\"{}|\\^[]`";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte <= 0x7F && kEncoded.find(c) == std::string_view::npos) {
      out += c;
      continue;
    }
    for (char u : Cp1250ToUtf8(std::string_view(&c, 1)))
      appendPercentHex(out, static_cast<unsigned char>(u));
  }
  return out;
}

std::string RemoveDiacritics(std::string_view text) {
  const auto& map = diacriticsMap();
  std::string out(text);
  for (char& c : out) c = map[static_cast<unsigned char>(c)];
  return out;
}

// How the items are read:
// - blanks and control characters (bytes up to 0x20) separate items like the delimiter;
//   runs of them before and after an item are skipped;
// - an item that begins with '"' runs to the next lone '"'; inside it '""' stands for one '"',
//   and blanks and delimiters are ordinary characters; whatever follows the closing quote
//   directly begins the next item; a quote that is never closed takes the rest of the text;
// - a '"' inside an item that did not begin with one is an ordinary character;
// - two delimiters with nothing but blanks between them give an empty item, and so does a
//   leading delimiter; a delimiter that is the very last character adds an empty last item,
//   one followed only by blanks adds none.
void SplitList(char delimiter, const std::string& text, std::vector<std::string>& list) {
  list.clear();
  size_t pos = 0;
  const auto skipBlanks = [&] {
    while (pos < text.size() && isBlank(text[pos])) ++pos;
  };
  skipBlanks();
  while (pos < text.size()) {
    if (text[pos] == '"') {
      list.push_back(readQuoted(text, pos));
    } else {
      const size_t start = pos;
      while (pos < text.size() && !isBlank(text[pos]) && text[pos] != delimiter) ++pos;
      list.push_back(text.substr(start, pos - start));
    }
    skipBlanks();
    if (pos < text.size() && text[pos] == delimiter) {
      if (pos + 1 == text.size()) list.emplace_back();
      ++pos;
      skipBlanks();
    }
  }
}

std::string JoinList(const std::vector<std::string>& items, std::string_view separator) {
  std::string joined;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) joined += separator;
    joined += items[i];
  }
  return joined;
}

// --- Phone numbers ---

bool IsTelekomNumber(std::string_view number) { return hasOperatorPrefix(number, kTelekom); }
bool IsOrangeNumber(std::string_view number) { return hasOperatorPrefix(number, kOrange); }
bool IsO2Number(std::string_view number) { return hasOperatorPrefix(number, kO2); }

bool IsSlovakMobile(std::string_view number) {
  const bool known = IsTelekomNumber(number) || IsOrangeNumber(number) || IsO2Number(number);
  return known && (number.size() == 10 || number.size() == 13);
}

bool IsInternational(std::string_view number) { return number.size() > 1 && number.front() == '+'; }

bool IsValidNumber(std::string_view number) {
  return IsSlovakMobile(number) || IsInternational(number);
}

std::string CountryPrefix(std::string_view number) {
  if (!IsInternational(number)) return {};
  for (std::string_view prefix : kCountryPrefixes)
    if (number.starts_with(prefix)) return std::string(prefix);
  return {};
}

std::string StripCountryPrefix(std::string_view number) {
  const std::string prefix = CountryPrefix(number);
  if (prefix.empty()) return {};
  return std::string(number.substr(prefix.size()));
}

std::string FormatNumber(std::string_view number) {
  if (number.size() == 10 && IsSlovakMobile(number)) {
    return std::string(number.substr(0, 4)) + ' ' + std::string(number.substr(4, 3)) + ' ' +
           std::string(number.substr(7, 3));
  }
  std::string result;
  std::string_view rest = number;
  while (rest.size() > 3) {
    result = std::string(rest.substr(rest.size() - 3)) + ' ' + result;
    rest.remove_suffix(3);
  }
  result = std::string(rest) + ' ' + result;
  if (result.front() == ' ') result.erase(0, 1);
  return result;
}

std::string FormatNumberList(std::string_view list) {
  std::string result;
  bool first = true;
  for (std::string_view item : numberItems(list)) {
    if (!first) result += ',';
    result += FormatNumber(item);
    first = false;
  }
  if (!result.empty() && result.front() == ',') result.erase(0, 1);
  if (!result.empty() && result.back() == ',') result.pop_back();
  return result;
}

std::string RemoveSpaces(std::string_view text) {
  std::string out(text);
  std::erase(out, ' ');
  return out;
}

int CountNumbers(std::string_view list) { return static_cast<int>(numberItems(list).size()); }
int CountTelekomNumbers(std::string_view list) { return countItems(list, IsTelekomNumber); }
int CountOrangeNumbers(std::string_view list) { return countItems(list, IsOrangeNumber); }
int CountO2Numbers(std::string_view list) { return countItems(list, IsO2Number); }

std::string InvalidNumbers(std::string_view list) {
  std::string result;
  for (std::string_view item : numberItems(list)) {
    if (IsValidNumber(item)) continue;
    if (!result.empty()) result += "\r\n";
    result += item;
  }
  return result;
}

bool NoDuplicateNumbers(const std::string& list) {
  std::vector<std::string> items;
  SplitList(',', list, items);
  std::set<QString> seen;
  for (const std::string& item : items)
    if (!seen.insert(FromCp1250(item).toLower()).second) return false;
  return true;
}

// --- Numbers in replies ---

bool ParseDecimal(const std::string& text, long double& value) {
  std::string_view digits = text;
  if (digits.starts_with('+')) {
    digits.remove_prefix(1);
    if (digits.starts_with('-')) return false;
  }
  long double parsed = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, ec] = std::from_chars(digits.data(), end, parsed);
  if (ec != std::errc() || ptr != end || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

long double DecimalOr(std::string_view text, long double fallback) {
  long double value = fallback;
  ParseDecimal(std::string(TrimBlanks(text)), value);
  return value;
}

int WholeNumberOr(std::string_view text, int fallback) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec != std::errc() || ptr != end ? fallback : value;
}

// --- Colours ---

// A share beyond 0..100 % would push a channel past 0 or 255; it is held at the bounds.
uint32_t DarkenColor(uint32_t color, int percent) {
  percent = std::clamp(percent, 0, 100);
  return shiftChannels(color, [percent](int c) { return c - percentOf(c, percent); });
}

uint32_t LightenColor(uint32_t color, int percent) {
  percent = std::clamp(percent, 0, 100);
  return shiftChannels(color, [percent](int c) { return c + percentOf(255 - c, percent); });
}

// --- Folders and connection ---

QString AppDir() {
  if (QCoreApplication::instance()) return withSlash(QCoreApplication::applicationDirPath());
  // Before the application object exists (configuration read early), ask the kernel.
  return withSlash(QFileInfo(QStringLiteral("/proc/self/exe"))
                       .canonicalFilePath()
                       .section(QLatin1Char('/'), 0, -2));
}

QString InstallMarkFor(const QString& appDir) {
  return QDir::cleanPath(withSlash(appDir) + QStringLiteral(POSLIK_INSTALL_MARK));
}

bool IsInstalledIn(const QString& appDir) { return QFileInfo(InstallMarkFor(appDir)).isFile(); }

QString XdgBaseDir(const char* variable, const char* underHome) {
  // A relative value counts as unset (XDG base directories).
  QString base = qEnvironmentVariable(variable);
  if (base.isEmpty() || QDir::isRelativePath(base))
    base = QDir::homePath() + QLatin1Char('/') + QLatin1String(underHome);
  return withSlash(QDir::cleanPath(base));
}

QString DataDirFor(const QString& appDir) {
  const QString env = qEnvironmentVariable("POSLIK_DATA_DIR");
  if (!env.isEmpty()) return withSlash(QDir(env).absolutePath());
  if (!IsInstalledIn(appDir)) return withSlash(appDir);
  const QString dir =
      withSlash(XdgBaseDir("XDG_DATA_HOME", ".local/share") + QStringLiteral("poslik"));
  // The profile store makes only its own folder; the data folder is private to the user, made
  // so from the start and narrowed when an earlier one is wider.
  MakePrivateDir(dir);
  return dir;
}

QString DataDir() { return DataDirFor(AppDir()); }

bool IsOnline() { return platform::facts().isOnline(); }

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}
