// The program block: the application, one instance per user, the profile, the main window
// and the message loop.
#include "mainwindow/Main.h"

#include <QApplication>

#include "core/CodePage.h"
#include "core/Config.h"
#include "core/EngineThread.h"
#include "core/Platform.h"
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

  // The configuration decides how profiles are read: with an error in it, none is opened.
  if (const std::string& error = Config::loadError(); !error.empty()) {
    platform::dialogs().message("Poslik", Utf8ToCp1250(error + "\r\nAplikácia bude ukončená."),
                                platform::MsgKind::Error, platform::Buttons::Ok);
    return 2;
  }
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
  WaitForWorkers(Config::instance().intValue("RequestTimeout"));
  return result;
}
