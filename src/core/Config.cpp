#include "core/Config.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <cassert>
#include <cstdlib>

#include "core/CodePage.h"
#include "core/Funkcie.h"

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

Table builtInDefaults() {
  return {
      // Service base addresses (scheme and host; the paths are the gateways' own).
      {"TelekomBaseURL", "https://www.telekom.sk"},
      {"OrangePortalBaseURL", "https://www.orange.sk"},
      {"OrangeLoginBaseURL", "https://login.orange.sk"},
      {"O2SKPortalBaseURL", "https://www.o2.sk"},
      {"O2SKAuthBaseURL", "https://auth.o2.sk"},
      {"ThreeMessagingBaseURL", "http://webtext.three.ie"},
      {"ThreeWebBaseURL", "https://www.three.ie"},
      {"GoSMSBaseURL", "http://api.gosms.sk"},
      {"SMSBranaCreditBaseURL", "https://api.smsbrana.sk"},
      {"SMSBranaSendBaseURL", "https://send.smsbrana.sk"},
      {"FishTextBaseURL", "https://www.fishtext.com"},
      {"UpdateBaseURL", "https://www.poslik.sk"},
      {"HomePageURL", "http://www.poslik.sk/"},
      // Web sites shown in the accounts manager, domain names and price lists in its texts.
      {"TelekomWebSite", "www.telekom.sk"},
      {"TelekomDomain", "telekom.sk"},
      {"OrangePortalWebSite", "www.orange.sk"},
      {"O2SKWebSite", "www.o2.sk"},
      {"ThreeWebSite", "www.three.ie"},
      {"ThreeDomain", "three.ie"},
      {"GoSMSWebSite", "www.gosms.sk"},
      {"SMSBranaWebSite", "www.smsbrana.sk"},
      {"SMSBranaDomain", "smsbrana.sk"},
      {"SMSBranaPriceListURL", "http://www.smsbrana.sk/cennik/"},
      {"FishTextWebSite", "www.fishtext.com"},
      {"FishTextDomain", "fishtext.com"},
      {"FishTextPriceListURL", "http://www.fishtext.com/coverage/"},
      // The two fixed strings of the GoSMS.sk authentication digest (13 and 20 characters).
      {"GoSMSDigestPrefix", "gosms_api_key"},
      {"GoSMSDigestSuffix", "gosms_api_secret_v01"},
      // Three.ie's wording in a send reply when this month's free texts are used up.
      {"ThreeNoFreeTextsMarker", "You have used up all of your free webtexts for this month."},
      // Key texts of the password cipher and of the profile-file cipher.
      {"PasswordCipherKey", "qowmrnzpelvuti"},
      {"ProfileKeyText", "MTiMW5TnmE"},
      // TLS: a PEM file of trusted roots that replaces the system's (empty = the system's).
      {"CAFile", ""},
      // Request time-outs in milliseconds.
      {"ConnectTimeout", "15000"},
      {"ReadTimeout", "30000"},
      // The whole of one request, redirects included: a reply that trickles in never ends
      // otherwise.
      {"RequestTimeout", "120000"},
  };
}

bool isNumericKey(std::string_view key) {
  return key == "ConnectTimeout" || key == "ReadTimeout" || key == "RequestTimeout";
}

std::string& LoadErrorText() {
  static std::string error;
  return error;
}

bool validValue(std::string_view key, const std::string& value) {
  if (!isNumericKey(key)) return true;
  bool ok = false;
  const int n = QString::fromStdString(value).toInt(&ok);
  return ok && n > 0;
}

}  // namespace

QString ConfigFileFor(const QString& appDir) {
  const QByteArray env = qgetenv("POSLIK_CONFIG");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  if (!IsInstalledIn(appDir)) return appDir + QStringLiteral("poslik.conf");
  return XdgBaseDir("XDG_CONFIG_HOME", ".config") + QStringLiteral("poslik/poslik.conf");
}

const Table& Config::defaults() {
  static const Table table = builtInDefaults();
  return table;
}

Config::Config() : values_(defaults()) {}

Config& Config::instance() {
  static Config* config = [] {
    auto* c = new Config;
    const QString path = ConfigFileFor(AppDir());
    const bool named = !qEnvironmentVariableIsEmpty("POSLIK_CONFIG");
    std::string error;
    if ((named || QFileInfo::exists(path)) && !c->loadFile(path, &error))
      LoadErrorText() = path.toStdString() + ": " + error;
    return c;
  }();
  return *config;
}

const std::string& Config::loadError() {
  instance();
  return LoadErrorText();
}

const std::string& Config::value(std::string_view key) const {
  auto it = values_.find(key);
  assert(it != values_.end() && "unknown configuration key");
  if (it == values_.end()) {
    static const std::string empty;
    return empty;
  }
  return it->second;
}

int Config::intValue(std::string_view key) const {
  return QString::fromStdString(value(key)).toInt();
}

bool Config::set(std::string_view key, std::string value) {
  auto it = values_.find(key);
  if (it == values_.end() || !validValue(key, value)) return false;
  it->second = std::move(value);
  return true;
}

bool Config::loadFile(const QString& path, std::string* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = "cannot be read (" + file.errorString().toStdString() + ")";
    return false;
  }
  const QByteArray content = file.readAll();
  Table parsed = values_;
  bool inSection = false;
  int lineNo = 0;
  for (const QByteArray& raw : content.split('\n')) {
    ++lineNo;
    const std::string line(TrimBlanks(std::string_view(raw.constData(), size_t(raw.size()))));
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    auto fail = [&](const std::string& why) {
      *error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    if (line.front() == '[') {
      if (line.back() != ']') return fail("malformed section header");
      inSection = TrimBlanks(std::string_view(line).substr(1, line.size() - 2)) == "Poslik";
      if (!inSection) return fail("unknown section " + line);
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return fail("expected key=value");
    if (!inSection) return fail("key outside the [Poslik] section");
    const std::string key(TrimBlanks(std::string_view(line).substr(0, eq)));
    std::string value = Utf8ToCp1250(TrimBlanks(std::string_view(line).substr(eq + 1)));
    auto it = parsed.find(key);
    if (it == parsed.end()) return fail("unknown key " + key);
    if (!validValue(key, value)) return fail("not a positive number of milliseconds: " + key);
    it->second = std::move(value);
  }
  values_ = std::move(parsed);
  return true;
}
