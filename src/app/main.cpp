// The program block: the application, one instance per user, the profile, the main window
// and the message loop.
#include "mainwindow/Main.h"

#include <QApplication>
#include <memory>

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/EngineThread.h"
#include "core/Platform.h"
#include "demo/Demo.h"
#include "mainwindow/AppStart.h"
#include "mainwindow/MainWidgets.h"
#include "mainwindow/SingleInstance.h"
#include "windows/QtDialogs.h"
#include "windows/Translations.h"

namespace {

// "--demo" anywhere on the command line starts the demo; it is taken out of arguments.
std::unique_ptr<TDemo> StartDemo(QStringList& arguments) {
  if (arguments.removeAll(QStringLiteral("--demo")) == 0) return nullptr;
  auto demo = std::make_unique<TDemo>();
  if (!demo->Started())
    platform::dialogs().message("Poslik", Utf8ToCp1250(demo->Error()), platform::MsgKind::Error,
                                platform::Buttons::Ok);
  return demo;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Poslik"));
  // Every window shows the program's icon; the desktop matches them to poslik.desktop.
  QApplication::setWindowIcon(AppIcon());
  QApplication::setDesktopFileName(QStringLiteral("poslik"));
  InstallQtPlatform();

  // The configuration decides how profiles are read: with an error in it, none is opened.
  if (const std::string& error = Config::loadError(); !error.empty()) {
    platform::dialogs().message("Poslik", Utf8ToCp1250(error + "\r\nAplikácia bude ukončená."),
                                platform::MsgKind::Error, platform::Buttons::Ok);
    return 2;
  }
  InstallQtTranslations(app);

  QStringList arguments = QApplication::arguments();
  const std::unique_ptr<TDemo> demo = StartDemo(arguments);
  if (demo && !demo->Started()) return 1;

  // A later start hands its command line to the running Poslik (which ignores it) and ends.
  // The demo is its own program beside a running Poslik.
  TSingleInstance instance(TSingleInstance::DefaultName() +
                           (demo ? QStringLiteral("-demo") : QString()));
  if (!instance.Start(arguments)) return 0;

  const auto frMain = StartPoslik(arguments);
  if (!frMain) return 0;
  QObject::connect(&instance, &TSingleInstance::AnotherStarted, frMain.get(),
                   [&frMain] { frMain->BringToFront(); });
  const int result = QApplication::exec();
  // A logout still running uses the window's HTTP engine: let it end, bounded by the time-outs.
  WaitForWorkers(Config::instance().intValue("RequestTimeout"));
  return result;
}
