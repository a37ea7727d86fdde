// poslik-cli --demo as a newcomer runs it: the status and a send of every demo account work
// end to end against the demo's own services, the data stay in the data folder's "demo"
// folder, and no proxy of the profile or the environment carries the requests away.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <map>

#include "fakes/FakeHttpServer.h"
#include "store/MemStreamIniFile.h"
#include "store/Profile.h"
#include "support/CliTest.h"

namespace {

const char kCodePrompt[] = "Zadajte overovací SMS kód (Security code)\r\nSMS kód: ";

// Sets environment variables for the life of the object (the programs a test starts inherit
// them) and puts the previous values back.
class ScopedEnvironment {
 public:
  void set(const char* name, const QByteArray& value) {
    save(name);
    qputenv(name, value);
  }
  void unset(const char* name) {
    save(name);
    qunsetenv(name);
  }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had)
        qputenv(it->name, it->value);
      else
        qunsetenv(it->name);
    }
  }

 private:
  void save(const char* name) {
    saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
  }
  struct Saved {
    const char* name;
    bool had;
    QByteArray value;
  };
  std::vector<Saved> saved_;
};

// Every file below folder with a digest of its bytes, by path relative to folder.
std::map<QString, QByteArray> Files(const QString& folder) {
  std::map<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    files[QDir(folder).relativeFilePath(file.fileName())] =
        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
  }
  return files;
}

class CliDemo : public CliTest {
 protected:
  void SetUp() override { WriteConfig(""); }

  static QStringList Demo(const QStringList& command) {
    return QStringList{QStringLiteral("--demo")} + command;
  }
  static QStringList Status(const char* account) {
    return Demo({QStringLiteral("status"), QString::fromUtf8(account)});
  }
  static QStringList Send(const char* account, const char* to) {
    return Demo({QStringLiteral("send"), QString::fromUtf8(account), QStringLiteral("--to"),
                 QString::fromUtf8(to), QStringLiteral("Ahoj z ukážky!")});
  }
  QString DemoFolder() const { return data.path() + QStringLiteral("demo/"); }

  // Runs body with the demo's data folder as the data folder of this process.
  void InDemoFolder(const std::function<void()>& body) {
    ScopedEnvironment env;
    env.set("POSLIK_DATA_DIR", QFile::encodeName(DemoFolder()));
    body();
  }
};

// The gateways without a question on the way: each status and each send runs in its own
// poslik-cli, so each starts from the demo service's own state.
TEST_F(CliDemo, EveryDemoAccountShowsItsStatusAndSends) {
  const struct {
    const char* account;
    const char* status;  // the whole output
    const char* to;
    const char* sent;  // the whole output
  } cases[] = {
      {"Telekom", "Telekom konto: Telekom\n\nAktuálny stav TZK kreditov je: 60\n", "0903234567",
       "Telekom konto: Telekom\n\nSpráva bola úspešne odoslaná\n\nTel. číslo(čísla):\n"
       "0903234567\n\nText:\nAhoj z ukazky!\n\nZostavajúci počet kreditov: 57\n"},
      {"Orangeportal", "Orangeportal konto: Orangeportal\n\nMôžete odoslať ešte: 20 správ\n",
       "0905123456",
       "Orangeportal konto: Orangeportal\n\nSpráva bola úspešne odoslaná do SMS centra!\n\n"
       "Text:\nAhoj z ukazky!\n"},
      {"O2 SK",
       "O2 SK konto: O2 SK\n\nNa Vašom konte je služba eSMS neobmedzene aktivovaná, SMS možete "
       "odosielať.\n",
       "0949345678",
       "O2 SK konto: O2 SK\n\nText:\nAhoj z ukazky!\n\nTel. číslo: +421949345678\n"
       "Správa bola úspešne odoslaná!\n\n"},
      {"GoSMS.sk", "GoSMS.sk konto: GoSMS.sk\n\nAktuálny stav kreditu: 10\n", "+353871234567",
       "GoSMS.sk konto: GoSMS.sk\n\nSpráva bola úspešne odoslaná!\n\nTel. číslo: \n"
       "+353871234567\n\nText:\nAhoj z ukazky!\n\nCena SMS správy:\n0,058\n\n"
       "Zostavajúci kredit: 9,942\n"},
      {"SMS-Brana.sk", "SMS-Brana.sk konto: SMS-Brana.sk\n\nAktuálny stav kreditu: 10\n",
       "0911456789",
       "SMS-Brana.sk konto: SMS-Brana.sk\n\nText:\nAhoj z ukazky!\n\nTel. číslo: 0911456789\n"
       "Správa bola úspešne odoslaná!\n\nCena SMS správy [v kreditoch]:0,0358\n"
       "Zostavajúci kredit: 9,9642\n\n"},
      {"FishText.com", "FishText.com konto: FishText.com\n\nAktuálny stav kreditu: 10\n",
       "+421918567890",
       "FishText.com konto: FishText.com\n\nSpráva bola úspešne odoslaná!\n\nText:\n"
       "Ahoj z ukazky!\n\n"},
  };
  for (const auto& c : cases) {
    Outcome o = Run(Status(c.account));
    EXPECT_EQ(o.exitCode, 0) << c.account << "\n" << o;
    EXPECT_EQ(o.out, c.status) << c.account;
    EXPECT_EQ(o.err, "") << c.account;
    o = Run(Send(c.account, c.to));
    EXPECT_EQ(o.exitCode, 0) << c.account << "\n" << o;
    EXPECT_EQ(o.out, c.sent) << c.account;
    EXPECT_EQ(o.err, "") << c.account;
  }
  InDemoFolder([&] {
    const std::vector<ListEntry> history = History("Demo");
    ASSERT_EQ(history.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
      EXPECT_EQ(history[i].SubItems.at(1), cases[std::size(cases) - 1 - i].account)
          << "newest first";
  });
}

TEST_F(CliDemo, ThreeAsksForTheCodeOfItsDemoServiceOnTheTerminal) {
  Outcome o = RunOnTerminal(Status("Three.ie"), {{kCodePrompt, "1234\n"}});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(Contains(o.out, "Three.ie konto: \x1b[1;34mThree.ie\r\n")) << o;
  EXPECT_TRUE(Contains(o.out, "Počet zostavajúcich správ pre tento mesiac: \x1b[1;34m300\x1b[0m"))
      << o;

  o = RunOnTerminal(Send("Three.ie", "0871234567,+421905123456"), {{kCodePrompt, "1234\n"}});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(Contains(o.out, "Správa bola úspešne odoslaná!")) << o;

  o = RunOnTerminal(Status("Three.ie"), {{kCodePrompt, "4711\n"}});
  EXPECT_EQ(o.exitCode, 1) << "only the demo's code opens the account\n" << o;
  EXPECT_TRUE(Contains(o.out, "Nesprávne zadaný Security Code.")) << o;
}

TEST_F(CliDemo, NothingIsWrittenOutsideTheDemoFolder) {
  // A real profile beside the demo, and a home of the user's own for this test.
  MakeProfile("Jano", {{W("Môj Telekom"), "jan", "heslo", 2}});
  const QString home = data.path() + QStringLiteral("home");
  ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/tmp")));
  ScopedEnvironment env;
  env.set("HOME", QFile::encodeName(home));
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
    env.unset(name);
  env.set("TMPDIR", QFile::encodeName(home + QStringLiteral("/tmp")));
  const std::map<QString, QByteArray> before = Files(data.path());

  for (const QStringList& args :
       {Demo({QStringLiteral("--log"), QStringLiteral("status"), QStringLiteral("Telekom")}),
        Send("SMS-Brana.sk", "0911456789"), Demo({QStringLiteral("update-check")})}) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.exitCode, 0) << args.join(QLatin1Char(' ')).toStdString() << "\n" << o;
  }

  std::map<QString, QByteArray> outside;
  bool demoLogs = false;
  for (const auto& [path, digest] : Files(data.path())) {
    if (path.startsWith(QStringLiteral("demo/logs/"))) demoLogs = true;
    if (!path.startsWith(QStringLiteral("demo/"))) outside[path] = digest;
  }
  EXPECT_EQ(outside, before) << "the real profile, the configuration and the home unchanged";
  EXPECT_TRUE(demoLogs) << "the request logs of the demo stay in its folder";
  EXPECT_TRUE(QFile::exists(DemoFolder() + QStringLiteral("profiles/Demo.dat")));
  EXPECT_EQ(QDir(DemoFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("logs"), QStringLiteral("profiles")}))
      << "the demo's certificates go when it ends";
}

TEST_F(CliDemo, NoProxyOfTheProfileOrTheEnvironmentCarriesTheDemo) {
  ASSERT_EQ(Run(Demo({QStringLiteral("accounts")})).exitCode, 0);
  // Anything that reaches this server as a proxy is recorded (and answered 404).
  fakes::FakeHttpServer proxy;
  InDemoFolder([&] {
    const auto doc = LoadProfile("Demo");
    doc->WriteBool("Setup", "Proxy", true);
    doc->WriteString("Setup", "ProxyServer", "127.0.0.1");
    doc->WriteInteger("Setup", "ProxyPort", proxy.port());
    ASSERT_TRUE(SaveProfile("Demo", *doc));
  });
  ScopedEnvironment env;
  for (const char* name :
       {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
    env.set(name, QByteArray::fromStdString(proxy.baseUrl()));
  env.unset("no_proxy");
  env.unset("NO_PROXY");

  // GoSMS.sk's service is plain HTTP, Telekom's HTTPS.
  for (const char* account : {"GoSMS.sk", "Telekom"}) {
    const Outcome o = Run(Status(account));
    EXPECT_EQ(o.exitCode, 0) << account << "\n" << o;
  }
  EXPECT_EQ(proxy.requestCount(), 0u);
}

TEST_F(CliDemo, AnExistingDemoProfileIsUsedAsItIs) {
  ASSERT_EQ(Run(Demo({QStringLiteral("accounts")})).exitCode, 0);
  InDemoFolder([&] {
    const auto doc = LoadProfile("Demo");
    WriteAccounts(*doc, {{"Moje GoSMS", "demo", "demo", 5}});
    ASSERT_TRUE(SaveProfile("Demo", *doc));
  });
  const Outcome o = Run(Demo({QStringLiteral("accounts")}));
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out, "Moje GoSMS\tGoSMS.sk\tdemo\n");
}

}  // namespace
