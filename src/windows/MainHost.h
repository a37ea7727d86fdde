#pragma once
// What the accounts manager and the settings window need of the main window.

#include <string>

class QComboBox;
class TNetEngine;
struct TSetupValues;

class IMainHost {
 public:
  virtual ~IMainHost() = default;
  // The open profile's name (Windows-1250), passed to every profile-store routine.
  virtual const std::string& ProfileName() const = 0;
  // The account combo box; its items carry TPKonto as their data.
  virtual QComboBox* AccountCombo() = 0;
  // Enables the status and send buttons; then runs the account-change handler.
  virtual void AccountsChanged(bool anyAccount) = 0;
  // Settings were loaded or saved: tray icon, minimise-to-tray, the HTTP engine's
  // User-Agent and proxy, and what the other windows read.
  virtual void ApplySettings(const TSetupValues& values) = 0;
  // The user ticked the automatic update check: look for a new version now.
  virtual void StartUpdateCheck() = 0;
};
