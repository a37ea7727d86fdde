// poslik-cli: status checks, sends, accounts and history of Poslik's profiles from the
// command line, through the same profiles, engines and flow as the window.
#include <QCoreApplication>
#include <memory>

#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/Terminal.h"
#include "cli/TerminalFront.h"
#include "core/Config.h"
#include "core/EngineThread.h"
#include "core/Funkcie.h"
#include "core/NetEngine.h"
#include "core/Platform.h"
#include "demo/Demo.h"
#include "gateways/Registry.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Poslik"));
  platform::setDialogs(std::make_shared<TTerminalDialogs>());
  BuildEngineRegistry();
  // No window repaints between the steps of an operation: each follows the last at once.
  SetPacing(false);

  // The shell hands the arguments over in UTF-8.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const TParsedArgs parsed = ParseArgs(arguments);
  if (parsed.Args.Help) {
    term::Out(UsageText());
    return kExitSuccess;
  }
  if (!parsed.Error.empty()) {
    term::ErrLine(parsed.Error);
    term::ErrLine(UsageHint());
    return kExitUsage;
  }
  // The configuration decides how profiles are read: with an error in it, none is opened.
  if (const std::string& error = Config::loadError(); !error.empty()) {
    term::ErrLine("poslik-cli: " + error);
    return kExitUsage;
  }
  // The demo's services, data folder and configuration, before anything reads them.
  TCliArgs args = parsed.Args;
  std::unique_ptr<TDemo> demo;
  if (args.Demo) {
    demo = std::make_unique<TDemo>();
    if (!demo->Started()) {
      term::ErrLine(demo->Error());
      return kExitFailed;
    }
    if (!args.Profile) args.Profile = TDemo::kProfile;
  }
  TNetEngine net(DataDir(), args.Log);
  return RunCommand(args, net);
}
