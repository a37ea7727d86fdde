#include "demo/Demo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <optional>
#include <vector>

#include "core/CodePage.h"
#include "core/Funkcie.h"
#include "core/IsmsGate.h"
#include "core/Version.h"
#include "fakes/ConfigOverride.h"
#include "fakes/FakeFishText.h"
#include "fakes/FakeGoSMS.h"
#include "fakes/FakeO2SK.h"
#include "fakes/FakeOrange.h"
#include "fakes/FakeSMSBrana.h"
#include "fakes/FakeTelekom.h"
#include "fakes/FakeThree.h"
#include "fakes/FakeUpdateServer.h"
#include "fakes/TestPki.h"
#include "flow/Connection.h"
#include "store/Accounts.h"
#include "store/ListStore.h"
#include "store/MemStreamIniFile.h"
#include "store/Profile.h"

namespace {

using Scheme = fakes::FakeHttpServer::Scheme;

std::atomic<bool> running{false};

constexpr char kPassword[] = "demo";

// One account per gateway, named as the gateway; its fake knows the login and the password.
struct TDemoAccount {
  const char* Name;
  const char* Login;
  int TypeID;
};
constexpr TDemoAccount kAccounts[] = {
    {"Telekom", "0903123456", gwTelekom},
    {"Orangeportal", "0905123456", gwOrangeportal},
    {"O2 SK", "0949123456", gwO2SK},
    {"Three.ie", "0871234567", gwThree},
    {"GoSMS.sk", "demo", gwGoSMS},
    {"SMS-Brana.sk", "demo", gwSMSBrana},
    {"FishText.com", "447700900123", gwFishText},
};

const char* LoginOf(int typeId) {
  for (const TDemoAccount& account : kAccounts)
    if (account.TypeID == typeId) return account.Login;
  return "";
}

// Texts in UTF-8; the profile holds Windows-1250.
struct TDemoContact {
  const char* Name;
  const char* Number;
  const char* Group;
};
constexpr TDemoContact kContacts[] = {
    {"Mama", "0905123456", "Rodina"},           {"Ocko", "0903234567", "Rodina"},
    {"Zuzana Malá", "0949345678", "Priatelia"}, {"Seán O'Brien", "+353871234567", "Priatelia"},
    {"Martin Kováč", "0911456789", "Práca"},    {"Jana Horváthová", "0918567890", "Práca"},
};

struct TDemoTemplate {
  const char* Numbers;  // joined by ","
  const char* Text;
};
constexpr TDemoTemplate kTemplates[] = {
    {"", "Prídem o pár minút neskôr, prepáč."},
    {"0905123456", "Všetko najlepšie k narodeninám, mami!"},
    {"0903234567,0905123456", "Zavolám vám večer, keď budem doma."},
};

// The profile "Demo" as the demo hands it to a newcomer.
bool MakeDemoProfile() {
  const auto doc = LoadProfile(TDemo::kProfile);
  if (doc->LoadFailed()) return false;
  std::vector<TPKonto> accounts;
  for (const TDemoAccount& a : kAccounts)
    accounts.push_back({a.Name, a.Login, kPassword, a.TypeID});
  WriteAccounts(*doc, accounts);
  std::vector<ListEntry> contacts;
  for (const TDemoContact& c : kContacts)
    contacts.push_back(
        {Utf8ToCp1250(c.Name), {FormatNumberList(c.Number), Utf8ToCp1250(c.Group)}, false});
  WriteListEntries(*doc, "Kontakty", contacts);
  std::vector<ListEntry> templates;
  for (const TDemoTemplate& t : kTemplates)
    templates.push_back({FormatNumberList(t.Numbers), {Utf8ToCp1250(t.Text)}, false});
  WriteListEntries(*doc, "Sablony", templates);
  return SaveProfile(TDemo::kProfile, *doc);
}

// Puts an environment variable back as it was when the object was made.
class TEnvironmentRestore {
 public:
  explicit TEnvironmentRestore(const char* name)
      : Name_(name), Had_(qEnvironmentVariableIsSet(name)), Value_(qgetenv(name)) {}
  ~TEnvironmentRestore() {
    if (Had_)
      qputenv(Name_, Value_);
    else
      qunsetenv(Name_);
  }
  TEnvironmentRestore(const TEnvironmentRestore&) = delete;
  TEnvironmentRestore& operator=(const TEnvironmentRestore&) = delete;

 private:
  const char* Name_;
  bool Had_;
  QByteArray Value_;
};

// Makes a set of certificates the one the HTTPS fakes serve, for the life of the object.
class TPkiChoice {
 public:
  explicit TPkiChoice(fakes::TestPki pki) : Previous_(fakes::TestPki::Use(std::move(pki))) {}
  ~TPkiChoice() { fakes::TestPki::Use(std::move(Previous_)); }
  TPkiChoice(const TPkiChoice&) = delete;
  TPkiChoice& operator=(const TPkiChoice&) = delete;

 private:
  std::optional<fakes::TestPki> Previous_;
};

class TProxyBan {
 public:
  TProxyBan() { SetProxyForbidden(true); }
  ~TProxyBan() { SetProxyForbidden(false); }
  TProxyBan(const TProxyBan&) = delete;
  TProxyBan& operator=(const TProxyBan&) = delete;
};

}  // namespace

// Set up in the order of the members and taken down in the reverse one: the services stop
// before the configuration, the certificates and the data folder are given back.
struct TDemo::TServices {
  TEnvironmentRestore DataDir{"POSLIK_DATA_DIR"};
  std::unique_ptr<QTemporaryDir> Tls;
  std::unique_ptr<TPkiChoice> Pki;
  fakes::ConfigOverride Config;
  TProxyBan NoProxy;
  // The services as the real ones are reached: HTTPS, but Three.ie's messaging site and
  // the GoSMS.sk API over HTTP.
  std::unique_ptr<fakes::FakeTelekom> Telekom;
  std::unique_ptr<fakes::FakeOrange> Orange;
  std::unique_ptr<fakes::FakeO2SK> O2SK;
  std::unique_ptr<fakes::FakeThree> Three;
  std::unique_ptr<fakes::FakeGoSMS> GoSMS;
  std::unique_ptr<fakes::FakeSMSBrana> SMSBrana;
  std::unique_ptr<fakes::FakeFishText> FishText;
  std::unique_ptr<fakes::FakeUpdateServer> Update;

  void StartServices() {
    Telekom = std::make_unique<fakes::FakeTelekom>(Scheme::Https);
    Telekom->setAccount(LoginOf(gwTelekom), kPassword);
    Telekom->setCredits(60);
    Orange = std::make_unique<fakes::FakeOrange>(Scheme::Https);
    Orange->setAccount(LoginOf(gwOrangeportal), kPassword);
    Orange->setFreeMessages(20);
    O2SK = std::make_unique<fakes::FakeO2SK>(Scheme::Https);
    O2SK->setAccount(LoginOf(gwO2SK), kPassword);
    Three = std::make_unique<fakes::FakeThree>(Scheme::Https);
    Three->setAccount(LoginOf(gwThree), kPassword);
    Three->setFreeTexts(300);
    Three->setSecurityCode(kThreeSecurityCode);
    Three->setTellCode(true);
    GoSMS = std::make_unique<fakes::FakeGoSMS>();
    GoSMS->setAccount(LoginOf(gwGoSMS), kPassword);
    SMSBrana = std::make_unique<fakes::FakeSMSBrana>(Scheme::Https);
    SMSBrana->setAccount(LoginOf(gwSMSBrana), kPassword);
    FishText = std::make_unique<fakes::FakeFishText>(Scheme::Https);
    FishText->setAccount(LoginOf(gwFishText), kPassword);
    // The update check finds this release the newest.
    Update = std::make_unique<fakes::FakeUpdateServer>();
    fakes::FakeUpdateServer::Description newest;
    newest.id = std::to_string(kReleaseId);
    newest.version = kVersion;
    Update->setDescription(newest.text());
  }
};

TDemo::TDemo() {
  const QString folder = DataDir() + QLatin1String(kFolder) + QLatin1Char('/');
  auto services = std::make_unique<TServices>();
  if (!QDir().mkpath(folder)) {
    Error_ = "Priečinok ukážky sa nedá vytvoriť: " + folder.toStdString();
    return;
  }
  QFile::setPermissions(folder,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("POSLIK_DATA_DIR", QFile::encodeName(folder));

  // The certificates of this run, trusted for this run only; removed when it ends.
  services->Tls = std::make_unique<QTemporaryDir>(folder + QStringLiteral("tls-XXXXXX"));
  std::optional<fakes::TestPki> pki;
  if (services->Tls->isValid()) pki = fakes::TestPki::MakeIn(services->Tls->path().toStdString());
  if (!pki) {
    Error_ =
        "Certifikáty ukážkových služieb sa nedajú vytvoriť v priečinku " + folder.toStdString();
    return;
  }
  services->Config.set("CAFile", pki->caFile);
  services->Pki = std::make_unique<TPkiChoice>(std::move(*pki));
  services->StartServices();

  if (!QFileInfo::exists(GetProfileFileName(kProfile)) && !MakeDemoProfile()) {
    Error_ = "Profil ukážky sa nedá vytvoriť v priečinku " + folder.toStdString();
    return;
  }
  Services_ = std::move(services);
  running = true;
}

TDemo::~TDemo() {
  if (Services_) running = false;
}

bool TDemo::Running() { return running; }
