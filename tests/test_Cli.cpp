// poslik-cli as a user runs it: the built program in its own process, on a fresh data folder,
// with a poslik.conf that points GoSMS.sk at the fake API on 127.0.0.1.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <chrono>
#include <csignal>
#include <optional>

#include "core/CodePage.h"
#include "core/Config.h"
#include "fakes/FakeGoSMS.h"
#include "fakes/FakeHttpServer.h"
#include "fakes/RawSocketServer.h"
#include "store/Accounts.h"
#include "store/Ciphers.h"
#include "store/ListStore.h"
#include "store/Profile.h"
#include "store/Setup.h"
#include "support/CliTest.h"
#include "support/TestSupport.h"

using fakes::FakeGoSMS;
using Call = fakes::FakeGoSMS::Call;

namespace {

class Cli : public GoSMSCliTest {
 protected:
  void SetUp() override {
    GoSMSCliTest::SetUp();
    commandAccount = "Môj GoSMS";
  }

  void MakeGoSMSProfile(const std::function<void(TMemStreamIniFile&)>& more = {}) {
    MakeProfile("Jano", {{W("Môj GoSMS"), "jano", "tajne", 5}}, more);
  }

  std::vector<ListEntry> History(const std::string& profile = "Jano") {
    return CliTest::History(profile);
  }
};

// ---- usage --------------------------------------------------------------------------------

TEST_F(Cli, HelpNamesEveryCommandAndTheAccountTypes) {
  const Outcome o = Run({QStringLiteral("--help")});
  EXPECT_EQ(o.exitCode, 0) << o;
  for (const char* part : {"profiles", "accounts add NÁZOV TYP MENO", "accounts remove",
                           "status KONTO", "send KONTO --to ČÍSLA", "history [--limit N]",
                           "5  GoSMS.sk", "2  Telekom", "POSLIK_PROFILE_PASSWORD"})
    EXPECT_TRUE(Contains(o.out, part)) << part << "\n" << o;
  EXPECT_EQ(o.err, "");
}

TEST_F(Cli, UsageErrorsGoToStandardErrorWithStatusTwo) {
  MakeGoSMSProfile();
  const struct {
    QStringList args;
    const char* message;
  } cases[] = {
      {{}, "Chýba príkaz."},
      {{QStringLiteral("odosli")}, "Neznámy príkaz: odosli"},
      {{QStringLiteral("status")}, "status KONTO"},
      {{QStringLiteral("accounts"), QStringLiteral("add"), QStringLiteral("x")},
       "accounts add NÁZOV TYP MENO"},
      {{QStringLiteral("--verbose"), QStringLiteral("profiles")}, "Neznáma voľba: --verbose"},
      {{QStringLiteral("status"), QStringLiteral("--to"), QStringLiteral("1")},
       "Neznáma voľba: --to"},
      {{QStringLiteral("history"), QStringLiteral("--limit"), QStringLiteral("dva")},
       "Voľba --limit potrebuje celé číslo"},
      {{QStringLiteral("history"), QStringLiteral("--limit")}, "Voľba --limit potrebuje hodnotu."},
      {{QStringLiteral("--profile")}, "Voľba --profile potrebuje hodnotu."},
  };
  for (const auto& c : cases) {
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.exitCode, 2) << c.message << "\n" << o;
    EXPECT_TRUE(Contains(o.err, c.message)) << c.message << "\n" << o;
    EXPECT_TRUE(Contains(o.err, "poslik-cli --help")) << o;
    EXPECT_EQ(o.out, "") << o;
  }
  EXPECT_TRUE(api.requests().empty());
}

// ---- profiles -------------------------------------------------------------------------------

TEST_F(Cli, ProfilesAreListedOneALineInNameOrder) {
  MakeProfile(W("Šimon"), {});
  MakeProfile("Anna", {});
  MakeProfile("Jano", {});
  const Outcome o = Run({QStringLiteral("profiles")});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out, "Anna\nJano\nŠimon\n");
}

TEST_F(Cli, WithoutProfileOptionTheOnlyUnprotectedProfileIsUsedElseTheChoiceIsNamed) {
  MakeGoSMSProfile();
  Outcome o = Run({QStringLiteral("accounts")});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out, "Môj GoSMS\tGoSMS.sk\tjano\n");

  MakeProfile("Fero", {});
  o = Run({QStringLiteral("accounts")});
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_TRUE(Contains(o.err, "--profile NÁZOV")) << o;
  EXPECT_TRUE(Contains(o.err, "Fero, Jano")) << o;
  EXPECT_EQ(o.out, "");
}

TEST_F(Cli, AMissingNamedProfileIsCreatedOnlyByAccountsAdd) {
  const QString file = data.path() + QStringLiteral("profiles/Nový.dat");
  for (const char* command : {"accounts", "status", "history"}) {
    QStringList args = {QStringLiteral("--profile"), QStringLiteral("Nový"),
                        QString::fromUtf8(command)};
    if (QByteArray(command) == "status") args << QStringLiteral("x");
    const Outcome o = Run(args);
    EXPECT_EQ(o.exitCode, 2) << command << "\n" << o;
    EXPECT_TRUE(Contains(o.err, "Profil „Nový“ neexistuje.")) << o;
    EXPECT_FALSE(QFile::exists(file)) << command;
  }
  const Outcome o = Run(
      {QStringLiteral("--profile"), QStringLiteral("Nový"), QStringLiteral("accounts"),
       QStringLiteral("add"), QStringLiteral("Go"), QStringLiteral("5"), QStringLiteral("jano")},
      "heslo\n");
  EXPECT_EQ(o.exitCode, 0) << o;
  ASSERT_TRUE(QFile::exists(file));
  ASSERT_EQ(ReadAccounts(*LoadProfile(W("Nový"))).size(), 1u);
}

TEST_F(Cli, AProtectedProfileOpensOnlyWithItsPassword) {
  MakeGoSMSProfile([](TMemStreamIniFile& doc) {
    doc.WriteBool("Setup", "Security", true);
    doc.WriteString("Setup", "Pass", EncryptPassword(W("kľúč")));
  });
  const QStringList listAccounts = {QStringLiteral("--profile"), QStringLiteral("Jano"),
                                    QStringLiteral("accounts")};

  Outcome o = Run(listAccounts, {}, QStringLiteral("kľúč"));
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out, "Môj GoSMS\tGoSMS.sk\tjano\n");

  o = Run(listAccounts, {}, QStringLiteral("kluc"));
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_EQ(o.err, "Neplatné heslo!\n");
  EXPECT_EQ(o.out, "");

  // Without the variable and without a terminal there is nobody to ask.
  o = Run(listAccounts, "kľúč\n");
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_TRUE(Contains(o.err, "POSLIK_PROFILE_PASSWORD")) << o;
  EXPECT_EQ(o.out, "");

  // A protected profile is never opened without asking, even when it is the only one.
  o = Run({QStringLiteral("accounts")}, {}, QStringLiteral("kľúč"));
  EXPECT_EQ(o.exitCode, 2) << o;
}

// A protected profile of the older form, which anyone could decipher with the program's key
// text, is sealed with its password once poslik-cli opens it; what it writes stays sealed.
TEST_F(Cli, AProtectedProfileIsSealedWithItsPassword) {
  TMemStreamIniFile older;
  older.WriteBool("Setup", "Security", true);
  older.WriteString("Setup", "Pass", EncryptPassword(W("kľúč")));
  WriteAccounts(older, {{W("Môj GoSMS"), "jano", "tajne", 5}});
  std::string bytes = older.SaveToStream();
  ASSERT_TRUE(ApplyProfileCipher(bytes, MakeProfileKey()));
  const QString path = GetProfileFileName("Jano");
  auto raw = [&path] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<none>");
  };
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
  }
  const QStringList jano = {QStringLiteral("--profile"), QStringLiteral("Jano")};
  const QStringList accounts = jano + QStringList{QStringLiteral("accounts")};

  Outcome o = Run(accounts, {}, QStringLiteral("kluc"));
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_EQ(o.err, "Neplatné heslo!\n");
  EXPECT_EQ(raw(), bytes) << "a wrong password changes nothing";
  o = Run(accounts, {}, QStringLiteral("kľúč"));
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out, "Môj GoSMS\tGoSMS.sk\tjano\n");
  EXPECT_TRUE(IsSealedFile(raw()));

  o = Run(
      jano + QStringList{QStringLiteral("accounts"), QStringLiteral("add"), QStringLiteral("Druhé"),
                         QStringLiteral("GoSMS.sk"), QStringLiteral("fero")},
      "heslo fera\n", QStringLiteral("kľúč"));
  EXPECT_EQ(o.exitCode, 0) << o;
  const std::string sealed = raw();
  ASSERT_TRUE(IsSealedFile(sealed));
  std::string deciphered = sealed;
  ASSERT_TRUE(ApplyProfileCipher(deciphered, MakeProfileKey()));
  for (const std::string& secret :
       {std::string("tajne"), EncryptPassword("tajne"), std::string("heslo fera"),
        EncryptPassword("heslo fera"), EncryptPassword(W("kľúč")), std::string("fero")}) {
    EXPECT_FALSE(Contains(sealed, secret)) << secret;
    EXPECT_FALSE(Contains(deciphered, secret)) << secret;
  }
  for (const char* text : {"[Setup]", "[Konta]", "Security"})
    EXPECT_FALSE(Contains(deciphered, text)) << "the public key text reads no profile: " << text;

  o = Run(accounts, {}, QStringLiteral("kluc"));
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_EQ(o.err, "Neplatné heslo!\n");
  o = Run(accounts, {}, QStringLiteral("kľúč"));
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out, "Môj GoSMS\tGoSMS.sk\tjano\nDruhé\tGoSMS.sk\tfero\n");

  // A changed byte is told, and nothing is written over the file.
  std::string changed = raw();
  changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x04);
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(changed.data(), qint64(changed.size()));
  }
  for (const QStringList& args :
       {accounts, jano + QStringList{QStringLiteral("accounts"), QStringLiteral("remove"),
                                     QStringLiteral("Druhé")}}) {
    o = Run(args, {}, QStringLiteral("kľúč"));
    EXPECT_EQ(o.exitCode, 2) << o;
    EXPECT_TRUE(Contains(o.err, "Nepodarilo sa načítať súbor profilu s nastaveniami!")) << o;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(raw(), changed);
  }
}

TEST_F(Cli, OpeningConvertsTheOlderLayoutAndWritesTheProfileBack) {
  MakeGoSMSProfile([](TMemStreamIniFile& doc) {
    doc.WriteInteger("Adresar", "Pocet", 1);
    doc.WriteString("Adresar", "Item0", "Jano");
    doc.WriteString("Adresar", "ItemC0", "0905123456");
  });
  const Outcome o = Run({QStringLiteral("accounts")});
  EXPECT_EQ(o.exitCode, 0) << o;
  const auto doc = LoadProfile("Jano");
  EXPECT_EQ(doc->ReadInteger("Setup", "Version", 0), 41);
  EXPECT_FALSE(doc->SectionExists("Adresar"));
  EXPECT_EQ(doc->ReadString("Kontakty", "Items0_Sub0_Text", ""), "0905 123 456");
}

TEST_F(Cli, TheProfilesConnectionSettingsReachTheRequests) {
  fakes::FakeHttpServer proxy;
  proxy.enqueue(fakes::Reply::Text("t0ken", "text/plain"));
  proxy.enqueue(fakes::Reply::Text("CREDIT=3\n", "text/plain"));
  MakeGoSMSProfile([&](TMemStreamIniFile& doc) {
    doc.WriteString("Setup", "UserAgent", UserAgents[2].text);
    doc.WriteBool("Setup", "Proxy", true);
    doc.WriteString("Setup", "ProxyServer", "127.0.0.1");
    doc.WriteInteger("Setup", "ProxyPort", proxy.port());
  });
  const Outcome o = RunStatus();
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(api.requests().empty()) << "every request went through the proxy";
  const auto through = proxy.requests();
  ASSERT_EQ(through.size(), 2u) << o;
  for (const auto& request : through) {
    EXPECT_EQ(request.target.rfind(api.apiUrl(), 0), 0u) << request.target;
    EXPECT_EQ(request.header("User-Agent"), UserAgents[2].text);
  }
}

// ---- accounts -------------------------------------------------------------------------------

TEST_F(Cli, AccountsAddListRemoveRoundTripKeepsThePasswordEnciphered) {
  const QStringList jano = {QStringLiteral("--profile"), QStringLiteral("Jano")};
  Outcome o = Run(jano + QStringList{QStringLiteral("accounts"), QStringLiteral("add"),
                                     QStringLiteral("Môj GoSMS"), QStringLiteral("gosms.sk"),
                                     QStringLiteral("jano")},
                  "tajné heslo\n");
  EXPECT_EQ(o.exitCode, 0) << o;
  o = Run(jano + QStringList{QStringLiteral("accounts"), QStringLiteral("add"),
                             QStringLiteral("Telekom domov"), QStringLiteral("2"),
                             QStringLiteral("0903111222")},
          "druhé\r\n");
  EXPECT_EQ(o.exitCode, 0) << o;
  o = Run(
      jano + QStringList{QStringLiteral("accounts"), QStringLiteral("add"), QStringLiteral("Brána"),
                         QStringLiteral("sms-brana.SK"), QStringLiteral("fero")},
      "tretie");  // no final line break
  EXPECT_EQ(o.exitCode, 0) << o;

  o = Run(jano + QStringList{QStringLiteral("accounts")});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out,
            "Môj GoSMS\tGoSMS.sk\tjano\n"
            "Telekom domov\tTelekom\t0903111222\n"
            "Brána\tSMS-Brána.sk\tfero\n");
  for (const char* secret : {"tajné heslo", "druhé", "tretie"})
    EXPECT_FALSE(Contains(o.out, secret) || Contains(o.err, secret)) << secret;

  // Stored as the accounts manager stores them: the password as its cipher text.
  auto doc = LoadProfile("Jano");
  EXPECT_EQ(doc->ReadString("Konta", "ItemP0", ""), EncryptPassword(W("tajné heslo")));
  EXPECT_EQ(doc->ReadString("Konta", "ItemP1", ""), EncryptPassword(W("druhé")));
  EXPECT_EQ(doc->ReadString("Konta", "ItemT2", ""), "6");
  EXPECT_EQ(doc->ReadInteger("Konta", "Pocet", 0), 3);
  const std::vector<TPKonto> stored = ReadAccounts(*doc);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].Password, W("tajné heslo"));
  EXPECT_EQ(stored[2].Password, "tretie");

  o = Run(jano + QStringList{QStringLiteral("accounts"), QStringLiteral("remove"),
                             QStringLiteral("Telekom domov")});
  EXPECT_EQ(o.exitCode, 0) << o;
  o = Run(jano + QStringList{QStringLiteral("accounts"), QStringLiteral("remove"),
                             QStringLiteral("telekom domov")});
  EXPECT_EQ(o.exitCode, 2) << "names are exact" << o;
  EXPECT_TRUE(Contains(o.err, "Konto „telekom domov“ v profile „Jano“ nie je.")) << o;

  o = Run(jano + QStringList{QStringLiteral("accounts")});
  EXPECT_EQ(o.out, "Môj GoSMS\tGoSMS.sk\tjano\nBrána\tSMS-Brána.sk\tfero\n");
  doc = LoadProfile("Jano");
  EXPECT_EQ(doc->ReadString("Konta", "ItemN1", ""), W("Brána"));
  EXPECT_EQ(doc->ReadString("Konta", "ItemP1", ""), EncryptPassword("tretie"));
  EXPECT_EQ(doc->ReadInteger("Konta", "Pocet", 0), 2);
}

TEST_F(Cli, AccountsAddRefusesAsTheAccountsManagerDoes) {
  MakeGoSMSProfile();
  const struct {
    const char* name;
    const char* type;
    const char* login;
    QByteArray password;
    const char* message;
  } cases[] = {
      {"Môj GoSMS", "5", "fero", "x\n", "Konto s takýmto názvom už existuje!"},
      {"", "5", "fero", "x\n", "Musíte zadať názov konta!"},
      {"Nové", "5", "", "x\n", "Musíte zadať prihlasovacie meno!"},
      {"Nové", "5", "fero", "", "Musíte zadať prihlasovacie heslo!"},
      {"Nové", "5", "fero", "\n", "Musíte zadať prihlasovacie heslo!"},
      {"Nové", "Nokia", "fero", "x\n", "Neznámy typ konta: Nokia"},
      {"Nové", "1", "fero", "x\n", "Neznámy typ konta: 1"},
  };
  for (const auto& c : cases) {
    const Outcome o =
        Run({QStringLiteral("accounts"), QStringLiteral("add"), QString::fromUtf8(c.name),
             QString::fromUtf8(c.type), QString::fromUtf8(c.login)},
            c.password);
    EXPECT_EQ(o.exitCode, 2) << c.message << "\n" << o;
    EXPECT_TRUE(Contains(o.err, c.message)) << c.message << "\n" << o;
  }
  EXPECT_EQ(ReadAccounts(*LoadProfile("Jano")).size(), 1u);
  // Another letter case is another name.
  const Outcome o = Run({QStringLiteral("accounts"), QStringLiteral("add"),
                         QStringLiteral("môj gosms"), QStringLiteral("5"), QStringLiteral("fero")},
                        "x\n");
  EXPECT_EQ(o.exitCode, 0) << o;
}

// ---- status ---------------------------------------------------------------------------------

TEST_F(Cli, StatusShowsTheCreditAsTheLogPaneDoes) {
  MakeGoSMSProfile();
  api.setCreditReply("CREDIT=12.5\n");
  const Outcome o = RunStatus();
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out, "GoSMS.sk konto: Môj GoSMS\n\nAktuálny stav kreditu: 12,5\n");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(api.calls(), (std::vector<Call>{Call::Token, Call::Credit}));
}

TEST_F(Cli, StatusOutcomesGiveTheirExitStatus) {
  const struct {
    const char* password;  // the account's in the profile; the service knows "tajne"
    std::optional<fakes::Reply> tokenFailure;
    int exitCode;
    const char* line;
  } cases[] = {
      {"zle", std::nullopt, 1,
       "Nepodarilo sa prihlásiť!\nZadali ste nesprávne prihlasovacie meno alebo heslo."},
      {"tajne", fakes::Reply::Status(500), 3, "Nastala chyba v spojení so serverom! (ErrorMsg: "},
  };
  for (const auto& c : cases) {
    MakeProfile("Jano", {{"Go", "jano", c.password, 5}});
    if (c.tokenFailure) api.failCall(Call::Token, *c.tokenFailure);
    const Outcome o = Run({QStringLiteral("status"), QStringLiteral("Go")});
    EXPECT_EQ(o.exitCode, c.exitCode) << o;
    EXPECT_TRUE(Contains(o.out, c.line)) << o;
  }
}

TEST_F(Cli, ARequestThatCannotConnectIsReportedByTheErrorReporter) {
  // A proxy that refuses connections: the reporter's proxy lines, in the failure status.
  const int port = fakes::UnusedLoopbackPort();
  MakeGoSMSProfile([&](TMemStreamIniFile& doc) {
    doc.WriteBool("Setup", "Proxy", true);
    doc.WriteString("Setup", "ProxyServer", "127.0.0.1");
    doc.WriteInteger("Setup", "ProxyPort", port);
  });
  const Outcome o = RunStatus();
  EXPECT_EQ(o.exitCode, 3) << o;
  EXPECT_EQ(o.out,
            "Proxy server odmieta pripojenia!\n\n"
            "Je nakonfigurované používanie proxy servera, ktorý odmieta pripojenia\n");
}

// ---- send -----------------------------------------------------------------------------------

TEST_F(Cli, SendToTwoNumbersReportsRecordsAndSavesTheHistory) {
  MakeGoSMSProfile();
  api.setSendReply("OK\nCREDIT_AFTER=9.884\nPRICE=0.058\n");
  const Outcome o = RunSend("0901111111, +421902222222", "Ahoj, čo robíš?");
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out,
            "GoSMS.sk konto: Môj GoSMS\n\n"
            "Správa bola úspešne odoslaná!\n"
            "\nTel. číslo: \n"
            "0901111111 , +421902222222\n\n"
            "Text:\n"
            "Ahoj, co robis?\n\n"
            "Cena SMS správy:\n"
            "0,058\n\n"
            "Zostavajúci kredit: 9,884\n");
  ASSERT_EQ(api.calls(), (std::vector<Call>{Call::Token, Call::Send}));
  const auto send = api.requests()[1];
  // The engine turns the first "+" of the joined numbers into "00".
  EXPECT_EQ(send.queryParam("number"), "0901111111,00421902222222");
  EXPECT_EQ(send.queryParam("message"), "Ahoj, co robis?");

  const std::vector<ListEntry> history = History();
  ASSERT_EQ(history.size(), 1u);
  ASSERT_EQ(history[0].SubItems.size(), 3u);
  // FormatNumberList's form; the profile drops the final blank of a stored value.
  EXPECT_EQ(history[0].SubItems[0], "0901 111 111,+ 421 902 222 222");
  EXPECT_EQ(history[0].SubItems[1], W("Môj GoSMS"));
  EXPECT_EQ(history[0].SubItems[2], "Ahoj, co robis?");
  EXPECT_EQ(history[0].Caption.size(), 19u) << history[0].Caption;
}

// Ctrl+C while the service answers cancels as "Zrušiť" does in the window: GoSMS.sk still
// reports the send under way, which is printed and recorded; the status tells of the signal.
// A second Ctrl+C ends the program at once.
TEST_F(Cli, CtrlCCancelsAsZrusitDoesAndASecondOneEndsTheProgram) {
  MakeGoSMSProfile();
  api.setSendDelayMs(1500);
  std::unique_ptr<QProcess> cli = Start(SendArgs("0901111111", "Ahoj"));
  ASSERT_TRUE(WaitFor([&] { return api.calls().size() == 2; }, 10000)) << "no send call";
  ASSERT_EQ(::kill(pid_t(cli->processId()), SIGINT), 0);
  const Outcome o = Finish(*cli);
  EXPECT_EQ(o.exitCode, 128 + SIGINT) << o;
  EXPECT_TRUE(Contains(o.err, "Zrušené")) << o;
  EXPECT_TRUE(Contains(o.out, "Správa bola úspešne odoslaná!")) << o;
  EXPECT_EQ(History().size(), 1u);

  cli = Start(SendArgs("0901111111", "Ahoj"));
  ASSERT_TRUE(WaitFor([&] { return api.calls().size() == 4; }, 10000)) << "no send call";
  ASSERT_EQ(::kill(pid_t(cli->processId()), SIGINT), 0);
  QByteArray told;
  ASSERT_TRUE(WaitFor([&] {
    told += cli->readAllStandardError();
    return told.contains("Zru");
  })) << "the first signal was not taken";
  ASSERT_EQ(::kill(pid_t(cli->processId()), SIGINT), 0);
  ASSERT_TRUE(cli->waitForFinished(5000));
  EXPECT_EQ(cli->exitStatus(), QProcess::CrashExit) << "ended by the second signal";
}

TEST_F(Cli, ASingleSlovakNumberIsTheSingleRecipientMode) {
  MakeGoSMSProfile();
  const Outcome o = Run({QStringLiteral("send"), QStringLiteral("Môj GoSMS"),
                         QStringLiteral("--to=0901234567"), QStringLiteral("Ahoj")});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(Contains(o.out, "\nTel. číslo: \n0901234567\n\n")) << o;
  const std::vector<ListEntry> history = History();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].SubItems.at(0), "0901 234 567");
}

TEST_F(Cli, TheServicesRefusalsOfASendGiveStatusOne) {
  const struct {
    const char* reply;
    const char* line;
  } cases[] = {
      {"ERR_CREDIT\n",
       "SMS správa nebola odoslaná.\nNemáte dostatok kreditu pre odoslanie správy."},
      {"ERR_WRONG_NUMBER\n", "SMS správa nebola odoslaná.\nZadali ste nespávne číslo."},
      {"nic\n", "SMS správa nebola odoslaná.\nNeznáma chyba."},
  };
  MakeGoSMSProfile();
  for (const auto& c : cases) {
    api.setSendReply(c.reply);
    const Outcome o = RunSend("0901234567", "Ahoj");
    EXPECT_EQ(o.exitCode, 1) << o;
    EXPECT_TRUE(Contains(o.out, c.line)) << o;
  }
  EXPECT_TRUE(History().empty());
}

TEST_F(Cli, InputErrorsStopBeforeAnyRequestWithStatusTwo) {
  MakeGoSMSProfile();
  const QString longText(161, QLatin1Char('a'));
  const struct {
    QStringList args;
    QByteArray input;
    const char* message;
  } cases[] = {
      {{QStringLiteral("--to"), QStringLiteral("0901234567"), QString()},
       {},
       "Nezadali ste text správy!"},
      {{QString()}, {}, "Nezadali ste text správy!"},  // also without a number
      {{QStringLiteral("-")}, "\n", "Nezadali ste text správy!"},
      {{QStringLiteral("Ahoj")}, {}, "Nezadali ste číslo, na ktoré chcete odoslať správu!"},
      {{QStringLiteral("--to"), QStringLiteral(","), QStringLiteral("Ahoj")},
       {},
       "Nezadali ste číslo, na ktoré chcete odoslať správu!"},
      {{QStringLiteral("--to"), QStringLiteral("0901111111,+421901111111,0901111111"),
        QStringLiteral("Ahoj")},
       {},
       "Duplicitne zadané telefónne čísla!"},
      {{QStringLiteral("--to"), QStringLiteral("0901-111-111"), QStringLiteral("Ahoj")},
       {},
       "Čísla môžu obsahovať iba číslice"},
      {{QStringLiteral("--to"), QStringLiteral("0901234567"), longText},
       {},
       "Správa má 161 znakov; konto typu GoSMS.sk s týmito voľbami prijme najviac 160."},
      {{QStringLiteral("--to"), QStringLiteral("0901234567"), QStringLiteral("--long"),
        QString(1405, QLatin1Char('a'))},
       {},
       "prijme najviac 1404."},
      {{QStringLiteral("--to"), QStringLiteral("0901234567"), QStringLiteral("--flash"),
        QStringLiteral("Ahoj")},
       {},
       "Konto typu GoSMS.sk nemá voľbu --flash."},
      {{QStringLiteral("--to"), QStringLiteral("0901234567"), QStringLiteral("--archive"),
        QStringLiteral("Ahoj")},
       {},
       "Konto typu GoSMS.sk nemá voľbu --archive."},
  };
  for (const auto& c : cases) {
    const Outcome o =
        Run(QStringList{QStringLiteral("send"), QStringLiteral("Môj GoSMS")} + c.args, c.input);
    EXPECT_EQ(o.exitCode, 2) << c.message << "\n" << o;
    EXPECT_TRUE(Contains(o.err, c.message)) << c.message << "\n" << o;
    EXPECT_EQ(o.out, "") << o;
  }
  const Outcome o = Run({QStringLiteral("send"), QStringLiteral("Cudzie"), QStringLiteral("--to"),
                         QStringLiteral("0901234567"), QStringLiteral("Ahoj")});
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_TRUE(Contains(o.err, "Konto „Cudzie“ v profile „Jano“ nie je.")) << o;
  EXPECT_TRUE(api.requests().empty());
  EXPECT_TRUE(History().empty());
}

TEST_F(Cli, ALongMessageWithinTheLimitOfItsOptionIsSent) {
  MakeGoSMSProfile();
  const QString text = QStringLiteral("č") + QString(159, QLatin1Char('a')) + QStringLiteral("\n") +
                       QStringLiteral("b");  // 162 with the line break
  const Outcome o =
      Run({QStringLiteral("send"), QStringLiteral("Môj GoSMS"), QStringLiteral("--long"),
           QStringLiteral("--to"), QStringLiteral("0901234567"), text});
  EXPECT_EQ(o.exitCode, 0) << o;
  ASSERT_EQ(api.calls().size(), 2u);
  EXPECT_EQ(api.requests()[1].queryParam("message"), "c" + std::string(159, 'a') + "\r\nb");
}

TEST_F(Cli, TextFromStandardInputGetsTheMemosLineBreaksWithoutTheLastOne) {
  MakeGoSMSProfile();
  const Outcome o = Run({QStringLiteral("send"), QStringLiteral("Môj GoSMS"),
                         QStringLiteral("--to"), QStringLiteral("0901234567"), QStringLiteral("-")},
                        "Prvý riadok\nDruhý riadok\r\n\n");
  EXPECT_EQ(o.exitCode, 0) << o;
  ASSERT_EQ(api.calls().size(), 2u) << o;
  EXPECT_EQ(api.requests()[1].queryParam("message"), "Prvy riadok\r\nDruhy riadok\r\n");
  ASSERT_EQ(History().size(), 1u);
  EXPECT_EQ(History()[0].SubItems.at(2), "Prvy riadok\r\nDruhy riadok\r\n");
}

TEST_F(Cli, AConfirmationNobodyCanAnswerStopsTheSend) {
  MakeGoSMSProfile([](TMemStreamIniFile& doc) { doc.WriteBool("Setup", "ConfirmSend", true); });
  const Outcome o = RunSend("0901234567", "Ahoj");
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_TRUE(Contains(o.err, "Odoslanie správy: Prajete si odoslať správu ?")) << o;
  EXPECT_TRUE(api.requests().empty());
}

TEST_F(Cli, WithHistoryOffASendRecordsNothing) {
  MakeGoSMSProfile([](TMemStreamIniFile& doc) { doc.WriteBool("Setup", "History", false); });
  const Outcome o = RunSend("0901234567", "Ahoj");
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(History().empty());
}

TEST_F(Cli, AFailedSendRequestGivesStatusThree) {
  MakeGoSMSProfile();
  api.hangUpOn(Call::Send);
  const Outcome o = RunSend("0901234567", "Ahoj");
  EXPECT_EQ(o.exitCode, 3) << o;
  EXPECT_TRUE(Contains(o.out, "Nastala chyba v spojení so serverom!")) << o;
  EXPECT_TRUE(History().empty());
}

// ---- on a terminal --------------------------------------------------------------------------

TEST_F(Cli, OnATerminalThePaneKeepsItsColours) {
  MakeGoSMSProfile();
  api.setCreditReply("CREDIT=12.5\n");
  const Outcome o = RunOnTerminal(StatusArgs());
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(Contains(o.out, "GoSMS.sk konto: \x1b[1;34mMôj GoSMS\r\n\r\n\x1b[0m")) << o;
  EXPECT_TRUE(Contains(o.out, "Aktuálny stav kreditu: \x1b[1;34m12,5\x1b[0m\r\n")) << o;
}

// Control characters that the profile or a service holds reach a terminal as escapes, around
// the program's own colours; through a pipe they go as they are.
TEST_F(Cli, OnATerminalStoredControlCharactersShowAsEscapes) {
  // 0x81 is no Windows-1250 letter: the C1 control U+0081.
  const std::string name = W("Zlý\x1b]0;title\x07\x1b[2J") + "\x81";
  MakeProfile("Jano", {{name, "jano", "tajne", 5}}, [](TMemStreamIniFile& doc) {
    WriteListEntries(doc, "History",
                     {{"01.02.2024 10:00:00", {"0901234567", "Ahoj\x1b[31m", "Môj GoSMS"}}});
  });
  const std::string shown = "Zlý\\x1b]0;title\\x07\\x1b[2J\\u0081";
  const QStringList jano = {QStringLiteral("--profile"), QStringLiteral("Jano")};

  Outcome o = RunOnTerminal(jano + QStringList{QStringLiteral("accounts")});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(Contains(o.out, shown + "\tGoSMS.sk\tjano\r\n")) << o;
  EXPECT_FALSE(Contains(o.out, "\x1b")) << o;

  o = RunOnTerminal(jano + QStringList{QStringLiteral("history")});
  EXPECT_TRUE(Contains(o.out, "Ahoj\\x1b[31m\t")) << o;
  EXPECT_FALSE(Contains(o.out, "\x1b")) << o;

  api.setCreditReply("CREDIT=12.5\n");
  o = RunOnTerminal(jano + QStringList{QStringLiteral("status"), FromCp1250(name)});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(Contains(o.out, "GoSMS.sk konto: \x1b[1;34m" + shown + "\r\n\r\n\x1b[0m")) << o;

  o = RunOnTerminal(jano + QStringList{QStringLiteral("status"), QStringLiteral("Iné\x1b[31m")});
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_TRUE(Contains(o.out, "Konto „Iné\\x1b[31m“ v profile „Jano“ nie je.")) << o;

  o = Run(jano + QStringList{QStringLiteral("accounts")});
  EXPECT_EQ(o.out, Cp1250ToUtf8(name) + "\tGoSMS.sk\tjano\n") << "as stored, into a pipe";
}

TEST_F(Cli, OnATerminalPasswordsArePromptedWithoutEcho) {
  MakeGoSMSProfile([](TMemStreamIniFile& doc) {
    doc.WriteBool("Setup", "Security", true);
    doc.WriteString("Setup", "Pass", EncryptPassword(W("kľúč")));
  });
  const QStringList jano = {QStringLiteral("--profile"), QStringLiteral("Jano")};
  Outcome o = RunOnTerminal(
      jano + QStringList{QStringLiteral("accounts"), QStringLiteral("add"), QStringLiteral("Druhé"),
                         QStringLiteral("GoSMS.sk"), QStringLiteral("fero")},
      {{"Heslo profilu „Jano“: ", "kľúč\n"}, {"Heslo konta: ", "heslo fera\n"}});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_FALSE(Contains(o.out, "kľúč")) << o;
  EXPECT_FALSE(Contains(o.out, "heslo fera")) << o;
  const std::vector<TPKonto> accounts = ReadAccounts(*LoadProfile("Jano"));
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[1].Password, "heslo fera");

  o = RunOnTerminal(jano + QStringList{QStringLiteral("accounts")},
                    {{"Heslo profilu „Jano“: ", "zlé\n"}});
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_TRUE(Contains(o.out, "Neplatné heslo!")) << o;
  EXPECT_FALSE(Contains(o.out, "Môj GoSMS")) << o;
}

TEST_F(Cli, OnATerminalTheConfirmationIsAsked) {
  MakeGoSMSProfile([](TMemStreamIniFile& doc) { doc.WriteBool("Setup", "ConfirmSend", true); });
  const QStringList send = {QStringLiteral("send"), QStringLiteral("Môj GoSMS"),
                            QStringLiteral("--to"), QStringLiteral("0901234567"),
                            QStringLiteral("Ahoj")};
  const std::string question = "Odoslanie správy: Prajete si odoslať správu ? [a/n] ";
  Outcome o = RunOnTerminal(send, {{question, "n\n"}});
  EXPECT_EQ(o.exitCode, 2) << o;
  EXPECT_TRUE(api.requests().empty());

  o = RunOnTerminal(send, {{question, "a\n"}});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_TRUE(Contains(o.out, "Správa bola úspešne odoslaná!")) << o;
  EXPECT_EQ(api.calls(), (std::vector<Call>{Call::Token, Call::Send}));
}

// ---- history and the request log ------------------------------------------------------------

TEST_F(Cli, HistoryIsPrintedNewestFirstUpToTheLimit) {
  MakeGoSMSProfile([](TMemStreamIniFile& doc) {
    WriteListEntries(doc, "History",
                     {{"01.02.2024 10:00:00", {"0901 111 111", "Go", W("stredná")}},
                      {"03.02.2024 09:00:00", {"0902 222 222", "Go", W("nová\r\ndruhý\triadok")}},
                      {W("nečitateľný"), {"0903 333 333", "Go", W("bez času")}},
                      {"28.01.2024 23:59:59", {"0904 444 444", "Go", W("stará")}}});
  });
  Outcome o = Run({QStringLiteral("history")});
  EXPECT_EQ(o.exitCode, 0) << o;
  EXPECT_EQ(o.out,
            "03.02.2024 09:00:00\t0902 222 222\tGo\tnová\\ndruhý\\triadok\n"
            "01.02.2024 10:00:00\t0901 111 111\tGo\tstredná\n"
            "28.01.2024 23:59:59\t0904 444 444\tGo\tstará\n"
            "nečitateľný\t0903 333 333\tGo\tbez času\n");
  o = Run({QStringLiteral("history"), QStringLiteral("--limit"), QStringLiteral("1")});
  EXPECT_EQ(o.out, "03.02.2024 09:00:00\t0902 222 222\tGo\tnová\\ndruhý\\triadok\n");
}

TEST_F(Cli, LogOptionWritesTheRequestLogWithoutThePassword) {
  MakeGoSMSProfile();
  const Outcome o =
      Run({QStringLiteral("--log"), QStringLiteral("status"), QStringLiteral("Môj GoSMS")});
  EXPECT_EQ(o.exitCode, 0) << o;
  const QDir logs(data.path() + QStringLiteral("logs"));
  const QStringList files = logs.entryList(QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    QFile file(logs.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.contains("/sms/sendsms/")) << name.toStdString();
    EXPECT_FALSE(content.contains(FakeGoSMS::Digest("t0ken", "tajne").c_str()));
  }
}

}  // namespace
