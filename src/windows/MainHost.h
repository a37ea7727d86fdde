#pragma once
// What the accounts manager and the settings window need of the main window.

#include <string>
#include <vector>

class QComboBox;
class TNetEngine;
struct TPKonto;
struct TSetupValues;

class IMainHost {
 public:
  virtual ~IMainHost() = default;
  // The open profile's name (Windows-1250), passed to every profile-store routine.
  virtual const std::string& ProfileName() const = 0;
  // The accounts in their order and the name of the one to select (when no account has it,
  // the first): the main window lists them, enables the status and send buttons when there
  // is one and runs its account-change handler.
  virtual void SetAccounts(const std::vector<TPKonto>& accounts, const std::string& selected) = 0;
  // The name of the account selected in the main window; empty when there is none.
  virtual std::string SelectedAccountName() const = 0;
  // Settings were loaded or saved: tray icon, minimise-to-tray, the HTTP engine's
  // User-Agent and proxy, and what the other windows read.
  virtual void ApplySettings(const TSetupValues& values) = 0;
  // The user ticked the automatic update check: look for a new version now.
  virtual void StartUpdateCheck() = 0;
};

// Fills an account list: one item per account (its name, with the record as the item's
// data), then selects the account named selected, or the first. Signals stay quiet.
void FillAccountCombo(QComboBox& combo, const std::vector<TPKonto>& accounts,
                      const std::string& selected);
