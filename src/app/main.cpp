// The program block: the application, one instance per user, the profile, the main window
// and the message loop.
#include "mainwindow/Main.h"

#include <QApplication>

#include "core/Config.h"
#include "core/EngineThread.h"
#include "mainwindow/AppStart.h"
#include "mainwindow/MainWidgets.h"
#include "mainwindow/SingleInstance.h"
#include "windows/QtDialogs.h"
#include "windows/Translations.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Poslik"));
  // Every window shows the program's icon; the desktop matches them to poslik.desktop.
  QApplication::setWindowIcon(AppIcon());
  QApplication::setDesktopFileName(QStringLiteral("poslik"));
  InstallQtPlatform();
  InstallQtTranslations(app);

  // A later start hands its command line to the running Poslik (which ignores it) and ends.
  TSingleInstance instance;
  if (!instance.Start(QApplication::arguments())) return 0;

  const auto frMain = StartPoslik(QApplication::arguments());
  if (!frMain) return 0;
  QObject::connect(&instance, &TSingleInstance::AnotherStarted, frMain.get(),
                   [&frMain] { frMain->BringToFront(); });
  const int result = QApplication::exec();
  // A logout still running uses the window's HTTP engine: let it end, bounded by the time-outs.
  WaitForWorkers(Config::instance().intValue("ConnectTimeout") +
                 Config::instance().intValue("ReadTimeout"));
  return result;
}
