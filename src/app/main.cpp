// The program block: the application, the main window, the message loop.
#include <QApplication>

#include "mainwindow/Main.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Poslik"));
  TfrMain frMain;
  frMain.show();
  return QApplication::exec();
}
