#include "mainwindow/Main.h"

TfrMain::TfrMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frMain"));
  setWindowTitle(QStringLiteral("Poslik"));
  resize(665, 480);
}
