#include "support/CliTest.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QProcessEnvironment>
#include <chrono>
#include <csignal>

#include "core/Config.h"
#include "store/MemStreamIniFile.h"
#include "store/Profile.h"

void WriteCliConfig(const QString& dataDir, const std::string& lines) {
  QFile conf(dataDir + QStringLiteral("poslik.conf"));
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  const std::string text = "[Poslik]\nConnectTimeout=5000\nReadTimeout=5000\n" + lines + "\n";
  conf.write(text.data(), qint64(text.size()));
}

void CliTest::WriteConfig(const std::string& lines) { WriteCliConfig(data.path(), lines); }

void GoSMSCliTest::SetUp() {
  api.setAccount("jano", "tajne");
  api.setToken("t0ken");
  WriteConfig({});
  commandAccount = "Môj GoSMS";
}

void GoSMSCliTest::WriteConfig(const std::string& extra) {
  CliTest::WriteConfig(GoSMSConfigLines(api.baseUrl()) + extra);
}

std::string GoSMSConfigLines(const std::string& baseUrl) {
  return "GoSMSBaseURL=" + baseUrl + "\nGoSMSDigestPrefix=" + Cfg("GoSMSDigestPrefix") +
         "\nGoSMSDigestSuffix=" + Cfg("GoSMSDigestSuffix") + "\n";
}

QStringList CliTest::StatusArgs() const {
  return {QStringLiteral("status"), QString::fromStdString(commandAccount)};
}

QStringList CliTest::SendArgs(const char* numbers, const char* text,
                              const QStringList& options) const {
  return QStringList{QStringLiteral("send"), QString::fromStdString(commandAccount),
                     QStringLiteral("--to"), QString::fromUtf8(numbers)} +
         options + QStringList{QString::fromUtf8(text)};
}

Outcome CliTest::Run(const QStringList& args, const QByteArray& input,
                     const std::optional<QString>& profilePassword) {
  return Finish(*Start(args, input, profilePassword));
}

std::unique_ptr<QProcess> CliTest::Start(const QStringList& args, const QByteArray& input,
                                         const std::optional<QString>& profilePassword,
                                         const std::function<void(QProcess&)>& prepare) {
  return StartCli(data.path(), args, input, profilePassword, prepare);
}

Outcome CliTest::Finish(QProcess& cli) { return FinishCli(cli); }

std::unique_ptr<QProcess> StartCli(const QString& dataDir, const QStringList& args,
                                   const QByteArray& input,
                                   const std::optional<QString>& profilePassword,
                                   const std::function<void(QProcess&)>& prepare) {
  auto cli = std::make_unique<QProcess>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("POSLIK_DATA_DIR"), dataDir);
  env.insert(QStringLiteral("POSLIK_CONFIG"), dataDir + QStringLiteral("poslik.conf"));
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("sk_SK.UTF-8"));
  env.remove(QStringLiteral("POSLIK_PROFILE_PASSWORD"));
  if (profilePassword) env.insert(QStringLiteral("POSLIK_PROFILE_PASSWORD"), *profilePassword);
  cli->setProcessEnvironment(env);
  if (prepare) prepare(*cli);
  cli->start(QStringLiteral(POSLIK_CLI), args);
  EXPECT_TRUE(cli->waitForStarted(10000));
  if (!input.isEmpty()) cli->write(input);
  cli->closeWriteChannel();
  return cli;
}

Outcome FinishCli(QProcess& cli) {
  EXPECT_TRUE(cli.waitForFinished(60000)) << "poslik-cli did not end";
  Outcome o;
  o.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -2;
  o.out = cli.readAllStandardOutput().toStdString();
  o.err = cli.readAllStandardError().toStdString();
  return o;
}

Outcome CliTest::RunOnTerminal(const QStringList& args, const std::vector<Typed>& script,
                               const std::optional<std::string>& profilePassword) {
  std::vector<std::string> argv = {POSLIK_CLI};
  for (const QString& arg : args) argv.push_back(arg.toStdString());
  std::vector<std::string> envs;
  for (const QString& entry : QProcess::systemEnvironment())
    if (!entry.startsWith(QStringLiteral("POSLIK_")) &&
        !entry.startsWith(QStringLiteral("LC_ALL=")))
      envs.push_back(entry.toStdString());
  envs.push_back("POSLIK_DATA_DIR=" + data.path().toStdString());
  envs.push_back("POSLIK_CONFIG=" + data.path().toStdString() + "poslik.conf");
  envs.push_back("LC_ALL=sk_SK.UTF-8");
  if (profilePassword) envs.push_back("POSLIK_PROFILE_PASSWORD=" + *profilePassword);
  std::vector<char*> argp, envp;
  for (std::string& a : argv) argp.push_back(a.data());
  for (std::string& e : envs) envp.push_back(e.data());
  argp.push_back(nullptr);
  envp.push_back(nullptr);

  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    execve(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  Outcome o;
  if (pid < 0) {
    ADD_FAILURE() << "no pseudo terminal";
    return o;
  }
  size_t next = 0;  // the next answer of the script
  size_t seen = 0;  // where its prompt is looked for
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // the program has ended and closed the terminal
    o.out.append(buffer, size_t(n));
    if (next < script.size()) {
      const size_t at = o.out.find(script[next].prompt, seen);
      if (at != std::string::npos) {
        seen = at + script[next].prompt.size();
        const std::string& keys = script[next++].keys;
        EXPECT_EQ(write(master, keys.data(), keys.size()), ssize_t(keys.size()));
      }
    }
  }
  close(master);
  // The terminal closes while the program ends; it may not have been reaped yet.
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline)
    usleep(10000);
  if (ended != pid) {
    ADD_FAILURE() << "poslik-cli did not end on the terminal\n" << o.out;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  EXPECT_EQ(next, script.size()) << "a prompt never showed\n" << o.out;
  return o;
}

void CliTest::MakeProfile(const std::string& name, const std::vector<TPKonto>& accounts,
                          const std::function<void(TMemStreamIniFile&)>& more) {
  const auto doc = LoadProfile(name);
  WriteAccounts(*doc, accounts);
  if (more) more(*doc);
  ASSERT_TRUE(SaveProfile(name, *doc));
}

std::vector<ListEntry> CliTest::History(const std::string& profile) {
  return ReadListEntries(*LoadProfile(profile), "History");
}
