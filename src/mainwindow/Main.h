#pragma once
// The main window: the composer with its account and recipient fields on the left, the
// extended window with the address book, history and templates on the right, and the status
// page with the log pane. This unit holds its life cycle: creation, the start with a profile,
// the narrow and wide forms, the tray icon, switching the profile and closing.

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "store/Setup.h"
#include "windows/MainHost.h"
#include "windows/Profile.h"

class ISMSEngine;
class QLockFile;
class TfrKonta;
class TfrSetup;
class QSystemTrayIcon;
class QTreeWidget;
class TMemStreamIniFile;
class TNetEngine;

namespace Ui {
class TfrMain;
}

// The caption of the main window and the tray icon.
extern const char* const kMainCaption;

class TfrMain : public QWidget, public IMainHost {
  Q_OBJECT
 public:
  // logging: the HTTP engine writes request logs ("-log" as the first argument).
  explicit TfrMain(bool logging, QWidget* parent = nullptr);
  ~TfrMain() override;

  // IMainHost
  const std::string& ProfileName() const override { return ProfileName_; }
  QComboBox* AccountCombo() override;
  void AccountsChanged(bool anyAccount) override;
  void ApplySettings(const TSetupValues& values) override;
  void StartUpdateCheck() override;

  void SetProfileName(const std::string& name) { ProfileName_ = name; }
  // How tbSwitchClick shows the profile dialog (modally unless a test drives it).
  void SetProfileDialogRunner(ProfileDialogRunner runner) { runProfileDialog_ = std::move(runner); }
  // How the accounts manager, the settings and the about window are shown (modally unless a
  // test drives them).
  using ModalRunner = std::function<int(QDialog&)>;
  void SetModalRunner(ModalRunner runner) { runModal_ = std::move(runner); }

  // Opens the profile ProfileName(): window state, accounts, remembered texts, lists and
  // settings. Also run after a profile switch.
  void MainAppStart();

  // The composer's width: the client width of the narrow form.
  int ComposerWidth() const;
  // The client width of the wide form (at least 665).
  int WideWidth() const { return wideWidth_; }
  bool IsNarrow() const;
  bool MinimizeToTray() const { return minToTray_; }
  // The settings last applied; closing and the other parts read them.
  const TSetupValues& Settings() const { return settings_; }
  TNetEngine& Net() { return *net_; }
  int CurrentTypeID() const { return currentType_; }
  const std::shared_ptr<ISMSEngine>& CurrentEngine() const { return currentEngine_; }
  // Whether this window holds the program's instance lock.
  bool HoldsInstanceLock() const;

  // A later start of the program asked for this window.
  void BringToFront();

  void ShowExtraWindow(bool shown);
  void WideWindow(QObject* sender);
  void TrayIconClick();
  void tbSwitchClick();
  void bUpravitClick();
  void tbSetupClick();
  void sbAboutClick();
  void cbListChange();

  // The three lists and the profile.
  void LoadAll(const TMemStreamIniFile& doc);
  void SaveAll(TMemStreamIniFile& doc);
  void UpdateCount();

  // Sort state of a list: column -1 is none.
  struct TSortState {
    int SortColumn = -1;
    bool SortAscending = false;
  };
  TSortState Sort[3];  // address book, history, templates

 protected:
  void closeEvent(QCloseEvent* event) override;  // FormCloseQuery
  void changeEvent(QEvent* event) override;      // AppMinimize

 private:
  void FormCreate(bool logging);
  void SetupToolbar();
  void SetupListColumns();
  void SetCaption(const QString& caption);
  void LiftWidthLimits();
  void SetWide();
  void SetNarrow();
  void MarkHeaderLabel(int page);
  QTreeWidget* ListOfPage(int page) const;
  void LookUpRecipientName();
  // Saves the lists and the window state into the profile; closing also saves "LongSMS".
  void SaveState(bool withLongSMS);

  std::unique_ptr<Ui::TfrMain> ui;
  std::unique_ptr<QLockFile> mutex_;
  std::unique_ptr<TNetEngine> net_;
  // The accounts manager and the settings window live as long as the main window.
  std::unique_ptr<TfrKonta> frKonta_;
  std::unique_ptr<TfrSetup> frSetup_;
  QSystemTrayIcon* TrayIcon = nullptr;
  std::string ProfileName_;
  int wideWidth_ = 665;
  bool minToTray_ = false;
  TSetupValues settings_;
  int currentType_ = 0;
  std::shared_ptr<ISMSEngine> currentEngine_;
  ProfileDialogRunner runProfileDialog_ = ExecProfileDialog;
  ModalRunner runModal_ = [](QDialog& dialog) { return dialog.exec(); };
};
