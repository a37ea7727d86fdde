// poslik-cli and the profile it shares with other processes: commands at once on one profile,
// commands that must write nothing, profiles and configurations that must stop a command, and
// input that must not reach the profile. Each runs the built program (support/CliTest).

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "core/Config.h"
#include "fakes/FakeGoSMS.h"
#include "fakes/RawSocketServer.h"
#include "store/Accounts.h"
#include "store/ListStore.h"
#include "store/Profile.h"
#include "support/CliTest.h"
#include "support/TestSupport.h"

namespace {

// A sanitized program reserves more address space than any limit allows.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

class CliProfiles : public GoSMSCliTest {
 protected:
  // "Jano" with one GoSMS.sk account, already converted: opening it writes nothing.
  void MakeJano() {
    MakeProfile("Jano", {{"Go", "jano", "tajne", 5}}, [](TMemStreamIniFile& doc) {
      doc.WriteInteger("Setup", "Version", 41);
      WriteListEntries(doc, "History", {{"01.01.2026 10:00:00", {"0901 111 111", "Go", "x"}}});
      WriteListEntries(doc, "Kontakty", {{"Jano", {"0901 111 111", ""}}});
    });
  }
  QString File(const std::string& name = "Jano") { return GetProfileFileName(name); }
  QByteArray Raw(const std::string& name = "Jano") {
    QFile f(File(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
  }
  std::pair<long, long> ModifiedAt(const std::string& name = "Jano") {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(File(name)).constData(), &st), 0);
    return {st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  }
  QStringList Send(const QString& text) {
    return {QStringLiteral("send"), QStringLiteral("Go"), QStringLiteral("--to"),
            QStringLiteral("0901234567"), text};
  }
  static QStringList AddAccount(const QString& name, const QString& login = QStringLiteral("x")) {
    return {QStringLiteral("--profile"),
            QStringLiteral("Jano"),
            QStringLiteral("accounts"),
            QStringLiteral("add"),
            name,
            QStringLiteral("5"),
            login};
  }
  std::set<std::string> HistoryTexts() {
    std::set<std::string> texts;
    for (const ListEntry& e : History("Jano"))
      if (e.SubItems.size() > 2) texts.insert(e.SubItems[2]);
    return texts;
  }
  std::vector<std::string> AccountNames() {
    std::vector<std::string> names;
    for (const TPKonto& a : ReadAccounts(*LoadProfile("Jano"))) names.push_back(a.Name);
    return names;
  }
};

}  // namespace

// ---- several processes on one profile ---------------------------------------------------

// Each round: two sends and, beside them, the two commands that only read. Before the lock
// a send's entry was lost in most rounds.
TEST_F(CliProfiles, SendsStartedTogetherAllLandInTheHistoryBesideReadingCommands) {
  MakeJano();
  constexpr int kRounds = 10;
  std::set<std::string> sent = HistoryTexts();
  for (int round = 0; round < kRounds; ++round) {
    const QString a = QStringLiteral("Sprava %1a").arg(round);
    const QString b = QStringLiteral("Sprava %1b").arg(round);
    std::vector<std::unique_ptr<QProcess>> running;
    running.push_back(Start(Send(a)));
    running.push_back(Start({QStringLiteral("accounts")}));
    running.push_back(Start(Send(b)));
    running.push_back(Start({QStringLiteral("history")}));
    for (auto& cli : running) {
      const Outcome o = Finish(*cli);
      EXPECT_EQ(o.exitCode, 0) << "round " << round << "\n" << o;
    }
    sent.insert(a.toStdString());
    sent.insert(b.toStdString());
  }
  EXPECT_EQ(HistoryTexts(), sent);
  EXPECT_EQ(AccountNames(), std::vector<std::string>{"Go"});
  EXPECT_EQ(QDir(data.path() + QStringLiteral("profiles")).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("Jano.dat")})
      << "no lock or temporary file is left";
}

TEST_F(CliProfiles, AccountsAddedTogetherAllLand) {
  MakeJano();
  constexpr int kRounds = 10;
  std::set<std::string> expected = {"Go"};
  for (int round = 0; round < kRounds; ++round) {
    const QString a = QStringLiteral("A%1").arg(round), b = QStringLiteral("B%1").arg(round);
    auto first = Start(AddAccount(a), "heslo\n");
    auto second = Start(AddAccount(b), "heslo\n");
    EXPECT_EQ(Finish(*first).exitCode, 0) << round;
    EXPECT_EQ(Finish(*second).exitCode, 0) << round;
    expected.insert(a.toStdString());
    expected.insert(b.toStdString());
  }
  const std::vector<std::string> names = AccountNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
  EXPECT_EQ(names.size(), expected.size());

  // Both adding the same name: one wins, the other is refused as a duplicate, none doubles.
  auto first = Start(AddAccount(QStringLiteral("Spolu")), "heslo\n");
  auto second = Start(AddAccount(QStringLiteral("Spolu")), "heslo\n");
  const Outcome o1 = Finish(*first), o2 = Finish(*second);
  EXPECT_EQ(std::multiset<int>({o1.exitCode, o2.exitCode}), std::multiset<int>({0, 2})) << o1 << o2;
  EXPECT_EQ(AccountNames().size(), expected.size() + 1);
}

// ---- what changes nothing writes nothing ------------------------------------------------

TEST_F(CliProfiles, CommandsThatChangeNothingLeaveTheFileAsItWas) {
  MakeJano();
  const QByteArray before = Raw();
  const auto written = ModifiedAt();
  const struct {
    QStringList args;
    QByteArray input;
    int exitCode;
  } cases[] = {
      {{QStringLiteral("accounts")}, {}, 0},
      {{QStringLiteral("history")}, {}, 0},
      {{QStringLiteral("history"), QStringLiteral("--limit"), QStringLiteral("1")}, {}, 0},
      {{QStringLiteral("profiles")}, {}, 0},
      {{QStringLiteral("status"), QStringLiteral("Go")}, {}, 0},
      {{QStringLiteral("status"), QStringLiteral("Nikto")}, {}, 2},
      {{QStringLiteral("accounts"), QStringLiteral("remove"), QStringLiteral("Nikto")}, {}, 2},
      {AddAccount(QStringLiteral("Go")), "heslo\n", 2},  // a duplicate name
      {Send(QString()), {}, 2},                          // no text
  };
  for (const auto& c : cases) {
    const Outcome o = Run(c.args, c.input);
    EXPECT_EQ(o.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString() << "\n" << o;
    EXPECT_EQ(Raw(), before) << c.args.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(ModifiedAt(), written) << c.args.join(QLatin1Char(' ')).toStdString();
  }
  // An older profile is converted once, and then left alone.
  MakeProfile("Stary", {{"Go", "jano", "tajne", 5}});
  const QStringList stary = {QStringLiteral("--profile"), QStringLiteral("Stary"),
                             QStringLiteral("accounts")};
  ASSERT_EQ(Run(stary).exitCode, 0);
  EXPECT_EQ(LoadProfile("Stary")->ReadInteger("Setup", "Version", 0), 41);
  const QByteArray converted = Raw("Stary");
  const auto convertedAt = ModifiedAt("Stary");
  ASSERT_EQ(Run(stary).exitCode, 0);
  EXPECT_EQ(Raw("Stary"), converted);
  EXPECT_EQ(ModifiedAt("Stary"), convertedAt);
}

// ---- profiles that did not load, and configurations with an error -----------------------

TEST_F(CliProfiles, AProfileThatDoesNotLoadStopsEveryCommandAndStaysByteForByte) {
  MakeJano();
  const QByteArray stored = Raw();
  QByteArray noise(4096, '\0');
  for (int i = 0; i < noise.size(); ++i) noise[i] = char((unsigned(i) * 2654435761u) >> 11);
  const struct {
    const char* what;
    std::string config;  // poslik.conf lines
    QByteArray file;     // the profile's bytes
  } cases[] = {
      {"another key text", "ProfileKeyText=0123456789", stored},
      {"random bytes", "", noise},
  };
  const QStringList commands[] = {{QStringLiteral("accounts")},
                                  {QStringLiteral("history")},
                                  {QStringLiteral("status"), QStringLiteral("Go")},
                                  Send(QStringLiteral("Ahoj")),
                                  AddAccount(QStringLiteral("Nove"))};
  for (const auto& c : cases) {
    WriteConfig(c.config);
    {
      QFile f(File());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.file);
    }
    for (const QStringList& args : commands) {
      const Outcome o = Run(args, "heslo\n");
      EXPECT_EQ(o.exitCode, 2) << c.what << "\n" << o;
      EXPECT_TRUE(Contains(o.err,
                           "Načítavanie profilu: Nepodarilo sa načítať súbor profilu "
                           "s nastaveniami!"))
          << c.what << "\n"
          << o;
      EXPECT_EQ(Raw(), c.file) << c.what << " " << args.join(QLatin1Char(' ')).toStdString();
    }
  }
  EXPECT_TRUE(api.requests().empty());
}

TEST_F(CliProfiles, AConfigurationWithAnErrorStopsBeforeAnyProfileIsOpened) {
  MakeJano();
  const QByteArray before = Raw();
  const auto written = ModifiedAt();
  const struct {
    std::string lines;
    const char* named;  // what the message says
  } cases[] = {
      {"ReadTimeout=10s", "line 7: not a positive number of milliseconds: ReadTimeout"},
      {"ProfilKeyText=x", "line 7: unknown key ProfilKeyText"},
      {"[Other]", "line 7: unknown section [Other]"},
  };
  for (const auto& c : cases) {
    WriteConfig(c.lines);
    for (const QStringList& args :
         {QStringList{QStringLiteral("accounts")}, QStringList{QStringLiteral("profiles")},
          Send(QStringLiteral("Ahoj")),
          QStringList{QStringLiteral("--profile"), QStringLiteral("Novy"),
                      QStringLiteral("accounts"), QStringLiteral("add"), QStringLiteral("N"),
                      QStringLiteral("5"), QStringLiteral("n")}}) {
      const Outcome o = Run(args, "heslo\n");
      EXPECT_EQ(o.exitCode, 2) << o;
      EXPECT_TRUE(Contains(o.err, "poslik.conf: " + std::string(c.named))) << o;
      EXPECT_EQ(o.out, "");
    }
    EXPECT_EQ(Raw(), before);
    EXPECT_EQ(ModifiedAt(), written);
    EXPECT_FALSE(QFileInfo::exists(File("Novy"))) << "no profile was created";
  }
  EXPECT_TRUE(api.requests().empty());
}

// ---- input that cannot reach the profile ------------------------------------------------

TEST_F(CliProfiles, ANulOrALineBreakWhereTheProfileCannotHoldItIsRefusedAndNothingStored) {
  MakeJano();
  const QByteArray before = Raw();
  const struct {
    QStringList args;
    QByteArray input;
    const char* message;
  } cases[] = {
      {Send(QStringLiteral("-")), QByteArray("Ahoj\0svet", 9),
       "Text správy nesmie obsahovať znak NUL!"},
      {AddAccount(QStringLiteral("Zuza\nPocet=0")), "heslo\n",
       "Názov konta nesmie obsahovať zlom riadka ani znak NUL!"},
      {AddAccount(QStringLiteral("Zuza"), QStringLiteral("zu\rza")), "heslo\n",
       "Prihlasovacie meno nesmie obsahovať zlom riadka ani znak NUL!"},
      {AddAccount(QStringLiteral("  ")), "heslo\n", "Musíte zadať názov konta!"},
      {{QStringLiteral("contacts"), QStringLiteral("add"), QStringLiteral("Zuza\nCount=0"),
        QStringLiteral("0901234567")},
       {},
       "Meno kontaktu nesmie obsahovať zlom riadka ani znak NUL!"},
      {AddAccount(QStringLiteral(" Go\t")), "heslo\n", "Konto s takýmto názvom už existuje!"},
  };
  for (const auto& c : cases) {
    const Outcome o = Run(c.args, c.input);
    EXPECT_EQ(o.exitCode, 2) << c.message << "\n" << o;
    EXPECT_TRUE(Contains(o.err, c.message)) << o;
    EXPECT_EQ(Raw(), before) << c.message;
  }
  EXPECT_TRUE(api.requests().empty()) << "nothing was sent";

  // Blanks at the ends go before the checks: what is stored is what reads back.
  ASSERT_EQ(
      Run(AddAccount(QStringLiteral("  Zuza "), QStringLiteral(" zuza ")), "heslo\n").exitCode, 0);
  EXPECT_EQ(AccountNames(), (std::vector<std::string>{"Go", "Zuza"}));
  EXPECT_EQ(ReadAccounts(*LoadProfile("Jano"))[1].Login, "zuza");
}

// Standard input is read up to the longest message the account takes, and no further.
TEST_F(CliProfiles, EndlessStandardInputIsRefusedWithinAMemoryLimit) {
  MakeJano();
  auto cli = Start(Send(QStringLiteral("-")), {}, std::nullopt, [](QProcess& p) {
    p.setStandardInputFile(QStringLiteral("/dev/zero"));
    if (!kSanitized)
      p.setChildProcessModifier([] {
        const rlimit memory{rlim_t(1) << 30, rlim_t(1) << 30};  // 1 GiB of address space
        setrlimit(RLIMIT_AS, &memory);
      });
  });
  const Outcome o = Finish(*cli);
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_TRUE(Contains(o.err, "Správa má viac ako 161 znakov")) << o;
  EXPECT_TRUE(api.requests().empty());

  const Outcome exact = Run(Send(QStringLiteral("-")), QByteArray(160, 'a') + "\n");
  EXPECT_EQ(exact.exitCode, 0) << "the longest message with its final line break\n" << exact;
  const Outcome over = Run(Send(QStringLiteral("-")), QByteArray(161, 'a') + "\n");
  EXPECT_EQ(over.exitCode, 2) << over;
  EXPECT_TRUE(Contains(over.err, "Správa má viac ako 161 znakov")) << over;
}

// A reply that trickles in never lets the read time-out run out; the request's own time
// ends it, and the command with it.
TEST_F(CliProfiles, ATricklingReplyEndsTheStatusCheckAtTheRequestTimeOut) {
  fakes::RawSocketServer trickle(fakes::RawSocketServer::Mode::Trickle,
                                 "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
  CliTest::WriteConfig("GoSMSBaseURL=" + trickle.baseUrl() + "\nRequestTimeout=1500");
  MakeJano();
  QElapsedTimer clock;
  clock.start();
  const Outcome o = Run({QStringLiteral("status"), QStringLiteral("Go")});
  EXPECT_EQ(o.exitCode, 3) << o;
  EXPECT_TRUE(Contains(o.out, "Nepodarilo sa spojiť so serverom! (Čas pripojenia vypršal")) << o;
  EXPECT_GE(clock.elapsed(), 1500);
  EXPECT_LT(clock.elapsed(), 30000) << "the reply would have taken 10,000 s";
}

// ---- names that name no profile -----------------------------------------------------------

TEST_F(CliProfiles, NamesThatCannotNameAProfileAreRefusedWithTheirReason) {
  const std::string tooLong(MaxProfileNameBytes() + 1, 'a');
  const struct {
    QString name;
    const char* reason;
  } cases[] = {
      {QString(), "Neplatný názov profilu „“: názov je prázdny."},
      {QStringLiteral("中国"), "kódovanie Windows-1250 nepozná"},
      {QStringLiteral("日本"), "kódovanie Windows-1250 nepozná"},
      {QStringLiteral("../von"), "nesmie obsahovať „/“"},
      {QString::fromStdString(tooLong), "bajtov v UTF-8"},
  };
  for (const auto& c : cases) {
    for (const QStringList& command :
         {QStringList{QStringLiteral("accounts")},
          QStringList{QStringLiteral("accounts"), QStringLiteral("add"), QStringLiteral("N"),
                      QStringLiteral("5"), QStringLiteral("n")}}) {
      const Outcome o = Run(QStringList{QStringLiteral("--profile"), c.name} + command, "h\n");
      EXPECT_EQ(o.exitCode, 2) << o;
      EXPECT_TRUE(Contains(o.err, c.reason)) << o;
    }
  }
  EXPECT_TRUE(QDir(data.path() + QStringLiteral("profiles"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .isEmpty())
      << "no profile was created";

  // A FIFO in a profile's place is refused at once instead of waiting for a writer.
  ASSERT_TRUE(QDir().mkpath(data.path() + QStringLiteral("profiles")));
  ASSERT_EQ(
      ::mkfifo(QFile::encodeName(data.path() + QStringLiteral("profiles/Rura.dat")).constData(),
               0600),
      0);
  const Outcome o =
      Run({QStringLiteral("--profile"), QStringLiteral("Rura"), QStringLiteral("accounts")});
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_TRUE(Contains(o.err, "Nepodarilo sa načítať súbor profilu")) << o;
}
