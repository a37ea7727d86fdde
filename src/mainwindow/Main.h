#pragma once
#include <QMainWindow>

// The main window. For now an empty frame titled after the program.
class TfrMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrMain(QWidget* parent = nullptr);
};
