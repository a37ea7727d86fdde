#pragma once
// poslik-cli as a user runs it: the built program in its own process, on a fresh data folder,
// with a poslik.conf that a test writes (the fakes' addresses, short time-outs). A test's
// fixture derives from CliTest and calls WriteConfig with the keys of its fakes.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/Funkcie.h"
#include "fakes/FakeGoSMS.h"
#include "store/Accounts.h"
#include "store/ListStore.h"
#include "support/TestSupport.h"

class TMemStreamIniFile;

struct Outcome {
  int exitCode = -1;
  std::string out;  // UTF-8
  std::string err;
};

inline std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "exit " << o.exitCode << "\n--- stdout\n" << o.out << "--- stderr\n" << o.err;
}

// poslik.conf in dataDir for the program: the given lines and short time-outs.
void WriteCliConfig(const QString& dataDir, const std::string& lines);
// The lines that point GoSMS.sk at a fake at baseUrl, with this process's digest strings.
std::string GoSMSConfigLines(const std::string& baseUrl);
// poslik-cli started on dataDir (which holds its poslik.conf), its input written and closed;
// prepare may set the process up further before it starts. FinishCli waits for its end.
std::unique_ptr<QProcess> StartCli(const QString& dataDir, const QStringList& args,
                                   const QByteArray& input = {},
                                   const std::optional<QString>& profilePassword = std::nullopt,
                                   const std::function<void(QProcess&)>& prepare = {});
Outcome FinishCli(QProcess& cli);

class CliTest : public ::testing::Test {
 protected:
  // poslik.conf for the program: the given lines (keys of the fakes) and short time-outs so
  // that a fault cannot hold a test for long.
  void WriteConfig(const std::string& lines);

  // Runs poslik-cli with these arguments, standard input and profile password.
  Outcome Run(const QStringList& args, const QByteArray& input = {},
              const std::optional<QString>& profilePassword = std::nullopt);
  // The same in two steps, so that several can run at once: Start returns the running
  // program with its input written and closed, Finish waits for it to end. prepare may set
  // the process up further before it starts (another standard input, limits in the child).
  std::unique_ptr<QProcess> Start(const QStringList& args, const QByteArray& input = {},
                                  const std::optional<QString>& profilePassword = std::nullopt,
                                  const std::function<void(QProcess&)>& prepare = {});
  static Outcome Finish(QProcess& cli);

  // One prompt of the program and what the user types when it shows.
  struct Typed {
    std::string prompt;  // UTF-8
    std::string keys;
  };

  // poslik-cli on a pseudo terminal, as a user at a terminal runs it: standard input, output
  // and error are the terminal. Each answer is typed once its prompt has shown. out holds
  // everything the terminal showed (the terminal writes line breaks as CR LF).
  Outcome RunOnTerminal(const QStringList& args, const std::vector<Typed>& script = {},
                        const std::optional<std::string>& profilePassword = std::nullopt);

  // The account (UTF-8) that the commands below name; a fixture sets it with its profile.
  std::string commandAccount;
  // "status" of that account; "send" from it to the numbers (after --to), with the options,
  // of the text.
  QStringList StatusArgs() const;
  QStringList SendArgs(const char* numbers, const char* text,
                       const QStringList& options = {}) const;
  Outcome RunStatus() { return Run(StatusArgs()); }
  Outcome RunSend(const char* numbers, const char* text, const QStringList& options = {}) {
    return Run(SendArgs(numbers, text, options));
  }

  // A profile made directly in the store, as the window would have left it.
  void MakeProfile(const std::string& name, const std::vector<TPKonto>& accounts,
                   const std::function<void(TMemStreamIniFile&)>& more = {});

  std::vector<ListEntry> History(const std::string& profile);

  ScopedDataDir data;
};

// poslik-cli against the fake GoSMS.sk API (account "jano", password "tajne", token "t0ken")
// with a poslik.conf that points there; WriteConfig adds further lines.
class GoSMSCliTest : public CliTest {
 protected:
  void SetUp() override;
  void WriteConfig(const std::string& extra);

  fakes::FakeGoSMS api;
};
