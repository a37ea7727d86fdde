#pragma once
// The main window: the composer with its account and recipient fields on the left, the
// extended window with the address book, history and templates on the right, and the status
// page with the log pane. This unit holds its life cycle (creation, the start with a profile,
// the narrow and wide forms, the tray icon, switching the profile and closing), the composer,
// the recipient fields, and the window's side of the send and status flow (core/SendFlow.h).

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flow/SendFlow.h"
#include "store/Merge.h"
#include "store/Profile.h"
#include "store/Setup.h"
#include "store/WindowState.h"
#include "windows/ExImport.h"
#include "windows/Kontakt.h"
#include "windows/MainHost.h"
#include "windows/Profile.h"

class ISMSEngine;
class QAction;
class QFileSystemWatcher;
class QTimer;
class QLockFile;
class QMenu;
class TfrKonta;
class TfrSetup;
class QKeyEvent;
class QSystemTrayIcon;
class QTreeWidget;
class QTreeWidgetItem;
class TListView;
class TMemStreamIniFile;
class TNetEngine;
class TUpdater;

namespace Ui {
class TfrMain;
}

// The caption of the main window and the tray icon.
extern const char* const kMainCaption;

class TfrMain : public QWidget,
                public IMainHost,
                public ISendFront,
                public IContactBook,
                public IExportHost {
  Q_OBJECT
 public:
  // logging: the HTTP engine writes request logs ("-log" as the first argument).
  explicit TfrMain(bool logging, QWidget* parent = nullptr);
  ~TfrMain() override;

  // IMainHost
  const std::string& ProfileName() const override { return ProfileName_; }
  void SetAccounts(const std::vector<TPKonto>& accounts, const std::string& selected) override;
  std::string SelectedAccountName() const override;
  // The account list; its items carry TPKonto as their data.
  QComboBox* AccountCombo();
  // Enables the status and send buttons; then runs the account-change handler.
  void AccountsChanged(bool anyAccount);
  void ApplySettings(const TSetupValues& values) override;
  void StartUpdateCheck() override;

  // Starts one check for a newer release in the background, unless the system reports no
  // connection. Each call is a check of its own; failures stay silent.
  void DownLoadNewVersion();
  // The end of a check, on the user-interface thread: shows the new-version window when the
  // reply names a newer release, else nothing.
  void OnUpdaterDone(TUpdater* sender, bool success, const std::string& reply);

  void SetProfileName(const std::string& name) { ProfileName_ = name; }
  // How tbSwitchClick shows the profile dialog (modally unless a test drives it).
  void SetProfileDialogRunner(ProfileDialogRunner runner) { runProfileDialog_ = std::move(runner); }
  // How the accounts manager, the settings, the about and the import and export window are shown
  // (modally unless a test drives them).
  using ModalRunner = std::function<int(QDialog&)>;
  void SetModalRunner(ModalRunner runner) { runModal_ = std::move(runner); }

  // Opens the profile ProfileName(): window state, accounts, remembered texts, lists and
  // settings. Also run after a profile switch. opened: the profile as the start has already
  // read it, so that it is read once; else it is read here.
  void MainAppStart(std::unique_ptr<TMemStreamIniFile> opened = nullptr);

  // The composer's width: the client width of the narrow form.
  int ComposerWidth() const;
  // The client width of the wide form (at least 665).
  int WideWidth() const { return wideWidth_; }
  bool IsNarrow() const;
  bool MinimizeToTray() const { return minToTray_; }
  TNetEngine& Net() override { return *net_; }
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
  // The import and export window (toolbar button and Ctrl+E).
  void tbExportClick();
  void cbListChange();
  void ShowNoAccount();

  // The three lists and the profile. SaveAll merges the window's lists into the lists as
  // doc, the profile as it is in the file now, holds them (what another process added or
  // removed meanwhile stays) and writes a list only where that differs from doc.
  void LoadAll(const TMemStreamIniFile& doc);
  void SaveAll(TMemStreamIniFile& doc);
  void UpdateCount();
  // Looks whether the profile's file changed since this window last read or wrote it (poslik-cli
  // sent, added an account or a contact) and takes in what changed: the lists and the
  // accounts. Runs on every change in the profiles folder.
  void LookAtProfile();

  // Saves the lists into the profile at once.
  void SaveAllPlus();
  // Sorts a list (0 address book, 1 history, 2 templates) by its sort state.
  void SortList(int list);

  // --- The lists' own handlers (list: 0 address book, 1 history, 2 templates) ---
  void lvColumnClick(int list, int column);
  void UpdateSortArrows(int list);
  // Sets the menu's items as the list stands and opens it at a point of the list.
  void lvContextPopup(int list, const QPoint& at);
  // A drag onto a list comes only from the list itself; a drop moves its selected rows
  // before target (null: to the end).
  bool lvDragOver(int list, const QObject* source) const;
  void lvDragDrop(int list, QTreeWidgetItem* target);
  void lvHistorySelectItem();
  void lvSablonySelectItem();
  void bSablonaClick();
  void mihZmazatClick();
  void mihVymazatClick();
  void misZmazatClick();
  void misVymazatClick();
  void miaPridatClick();
  void miaPridatViacClick();
  void miaUpravitClick();
  void miaZmazatClick();
  void miaVymazatClick();

  // IContactBook, for the contact editor
  std::vector<ListEntry> Contacts() const override;
  void AddContact(const ListEntry& contact) override;
  void SetContact(int index, const ListEntry& contact) override;
  QStringList Prefixes() const override;

  // --- The composer ---
  void mSpravaChange();
  void cbDlhaClick();
  void cbFlashClick();
  void bVymazatClick();
  void bHustClick();
  // Drops onto the message: rows of the history and of the templates only.
  bool mSpravaDragOver(const QObject* source) const;
  void mSpravaDragDrop(const QObject* source);
  // The maximum length the message is held to while the user edits it.
  int MessageMaxLength() const { return maxLength_; }
  // Replaces the message as the program does (not held to the maximum length).
  void SetMessage(const std::string& text);

  // --- The recipients ---
  void eCisloChange();
  void eMCisloChange();
  void cbPredvolbaChange();
  void iOperatorClick();
  void bVymazatCClick();
  void sbExClick();
  // Drops onto the prefix box, the number field and the bulk field: address-book rows only.
  bool eCisloDragOver(const QObject* source) const;
  void eCisloDragDrop(const QObject* source);
  // Using the selected contacts, history entry or template: text and recipients.
  void miaPouzitKontaktClick();
  void miaPouzitMasClick();
  void mihPouzitClick();
  void lvSablonyDblClick();

  // --- The send and status flow ---
  void bStavClick();
  void bOdoslatClick();
  void bZrusitClick();
  void bOKClick();
  void NotebookPageChange(int page);
  TSendFlow& Flow() { return *flow_; }

  // ISendFront
  void ClearLog() override;
  void AppendLog(const std::string& text, TLogStyle style) override;
  void SetOKEnabled(bool enabled) override;
  void SetCancelEnabled(bool enabled) override;
  void HideWaitingBar() override;
  void ShowStatusPage() override;
  std::string MessageText() const override;
  TRecipientFields Recipients() const override;
  TSendOptions SendOptions() const override;
  std::optional<TPKonto> SelectedAccount() const override;
  TSetupValues Settings() const override { return settings_; }
  void AddHistoryEntry(const ListEntry& entry) override;
  void SaveLists() override { SaveAllPlus(); }
  void ClearMessage() override;
  void GreyMessage() override;

  // IExportHost
  std::vector<ListEntry> ExportEntries(TExportItem list) const override;
  void AppendImported(TExportItem list, const std::vector<ListEntry>& entries) override;
  void ProfileReplaced() override;

  // Sort state of a list: column -1 is none.
  struct TSortState {
    int SortColumn = -1;
    bool SortAscending = false;
  };
  TSortState Sort[3];  // address book, history, templates

 protected:
  void closeEvent(QCloseEvent* event) override;  // FormCloseQuery
  // Once the window is shown its frame is known: it is fitted into the screen again.
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;  // AppMinimize
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate(bool logging);
  void SetupToolbar();
  void SetupLists();
  void AddMenuItem(int list, const char* name, const char* caption, const QList<QKeySequence>& keys,
                   int needs, std::function<void()> run);
  // The keys of a list's menu items, and drags and drops on its rows.
  bool ListEvent(QObject* watched, QEvent* event);
  TListView* ListView(int list) const;
  // Asks, then empties the list or deletes its selected rows; the counter and the save
  // follow.
  void DeleteEntries(int list, bool all, const char* heading, const char* question);
  void RunContactEditor(bool addMode, bool several);
  void ListChanged();
  void SetCaption(const QString& caption);
  void LiftWidthLimits();
  void SetWide();
  void SetNarrow();
  void MarkHeaderLabel(int page);
  QTreeWidget* ListOfPage(int page) const;
  void ConnectComposer();
  void ConnectRecipients();
  void LookUpRecipientName();
  void RefreshRecipientLabel();
  void ShowContactWhere(const std::function<bool(const std::string& number)>& matches);
  void SelectPrefix(int index);
  bool IsBulk() const;
  // Puts a stored number (display form, possibly several) into the recipient fields.
  void UseRecipients(const std::string& numbers);
  // Holds a user's edit to the maximum length, cutting what it inserted.
  void EnforceMessageLimit();
  void RestoreMessageColor();
  bool KeyAccepted(QObject* field, const QKeyEvent& key) const;
  // Saves the lists and the window state into the profile; closing also saves "LongSMS".
  void SaveState(bool withLongSMS);
  // One change of the profile (write applies the window's part to the file as it is now),
  // under the profile's lock; none when the profile did not load. The lists SaveAll merged
  // are shown and taken as stored once the change has been made. Returns whether it was.
  bool StoreProfile(const std::function<void(TMemStreamIniFile&)>& write);
  // Whether a list's rows changed since they were last read or stored.
  bool ListsChanged() const;
  void ShowMergedList(int list, const std::vector<ListEntry>& entries, bool asStored);
  // Takes in the lists as another process left them in doc, keeping this window's changes
  // that are not stored yet.
  void TakeStoredLists(const TMemStreamIniFile& doc);

  std::unique_ptr<Ui::TfrMain> ui;
  std::unique_ptr<QLockFile> mutex_;
  std::unique_ptr<TNetEngine> net_;
  // The accounts manager and the settings window live as long as the main window.
  std::unique_ptr<TfrKonta> frKonta_;
  std::unique_ptr<TfrSetup> frSetup_;
  // The update checks started by this window that may still run.
  std::vector<QPointer<TUpdater>> updaters_;
  QSystemTrayIcon* TrayIcon = nullptr;
  std::string ProfileName_;
  int wideWidth_ = 665;
  bool minToTray_ = false;
  TSetupValues settings_;
  int currentType_ = 0;
  std::shared_ptr<ISMSEngine> currentEngine_;
  // The composer's state.
  int maxLength_ = 160;
  std::string undoText_;  // the text before the last squeeze
  bool inMessageChange_ = false;
  bool settingMessage_ = false;
  struct {
    int position = 0;
    int added = 0;
  } lastEdit_;
  // Declared after the HTTP engine, so its working engines are released first.
  std::unique_ptr<TSendFlow> flow_;
  // The popup menus of the lists, and what their items run (also by their keys, whatever
  // state the menu was last opened in).
  struct TMenuItem {
    QAction* Action;
    int Needs;  // kAlways, kSelection or kEntries
    std::function<void()> Run;
  };
  QMenu* pmAdresar = nullptr;
  QMenu* pmHistory = nullptr;
  QMenu* pmSablony = nullptr;
  std::vector<TMenuItem> menuItems_[3];
  // The lists as the profile held them when this window last read or stored them, and the
  // lists SaveAll merged that are to be stored.
  std::vector<TMergeMark> listsStored_[3];
  std::optional<std::vector<ListEntry>> listsMerged_[3];
  // Whether the profile loaded (one that did not is never written), and its file's state as
  // this window last saw it.
  bool profileLoaded_ = false;
  TProfileStamp seen_;
  // The window's keys as the profile held them when it was last read or stored.
  std::optional<TWindowKeys> windowKeys_;
  QFileSystemWatcher* watcher_ = nullptr;
  QTimer* lookTimer_ = nullptr;
  ProfileDialogRunner runProfileDialog_ = ExecProfileDialog;
  ModalRunner runModal_ = [](QDialog& dialog) { return dialog.exec(); };
};
