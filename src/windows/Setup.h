#pragma once
// The settings window: the profile's preferences, stored in "Setup" and applied through the
// main window.

#include <QDialog>
#include <memory>

#include "store/Setup.h"

class IMainHost;
class QKeyEvent;
class TMemStreamIniFile;

namespace Ui {
class TfrSetup;
}

class TfrSetup : public QDialog {
  Q_OBJECT
 public:
  TfrSetup(IMainHost& host, QWidget* parent = nullptr);
  ~TfrSetup() override;

  // At every profile opening: Load (from doc, the profile as the main window has just read
  // it, or read here).
  void Init();
  void Init(const TMemStreamIniFile& doc);
  // Reads the profile (doc, or the file when null) into the controls and applies them.
  void Load(const TMemStreamIniFile* doc = nullptr);
  // Writes the controls into the profile (into the file as it is now, under the profile's
  // lock) and applies the settings. False, with nothing stored, when a text cannot be stored.
  bool Save();
  // The port field as a number; 80 when it is empty or beyond a 32-bit integer.
  int GetPort() const;
  // The controls' current state.
  TSetupValues Values() const;

  // Handlers, named after their control and event.
  void cbUpdateClick();
  void ePortChange();
  // Whether the port field takes this key: digits, Backspace, Ctrl+C, Ctrl+V, Ctrl+X.
  static bool ePortKeyPress(const QKeyEvent& key);
  void UpdateEnabledStates();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowValues(const TSetupValues& values);
  void Apply();

  IMainHost& host_;
  std::unique_ptr<Ui::TfrSetup> ui;
  // Set while Load or Save runs: they never nest, and loading starts no update check.
  bool SaveGuard = false;
};
