#pragma once
// The accounts manager: the profile's login accounts, which fill the main window's account
// combo box, with a detail frame describing the selected account type.

#include <QCollator>
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "store/Accounts.h"
#include "store/Merge.h"

class IMainHost;
class QTreeWidgetItem;
class TMemStreamIniFile;

namespace Ui {
class TfrKonta;
}

class TfrKonta : public QDialog {
  Q_OBJECT
 public:
  TfrKonta(IMainHost& host, QWidget* parent = nullptr);
  ~TfrKonta() override;

  // At every profile opening: the first account type, then the profile's accounts (from doc,
  // the profile as the main window has just read it, or read here).
  void Init();
  void Init(const TMemStreamIniFile& doc);
  // Fills the list and the main window's combo box from the profile.
  void LoadList();
  void LoadList(const TMemStreamIniFile& doc);
  // Stores the list in the profile and rebuilds the main window's combo box.
  void SaveList();
  // Takes in the accounts as another process left them in the profile (doc, read just now),
  // keeping this window's changes that are not stored yet.
  void TakeStored(const TMemStreamIniFile& doc);
  // Empties the list with its records.
  void ClearKonta();
  void UpdateSortArrows();

  // The records in list order.
  std::vector<TPKonto> Accounts() const;
  int SortColumn() const { return sortColumn_; }
  bool SortAscending() const { return sortAscending_; }

  // Handlers, named after their control and event.
  void cbTypChange();
  void bPodrobnostiClick();
  void lvKontaSelectItem();
  void bPridatClick();
  void bZmenitClick();
  void bZmazatClick();
  void lvKontaColumnClick(int column);
  // Whether a drag from source may drop on the list: only from the list itself.
  bool lvKontaDragOver(const QObject* source) const;
  // The selected (dragged) row dropped on target (none: below the last row).
  void lvKontaDragDrop(QTreeWidgetItem* target);

 protected:
  // Every way of closing (OK, Escape, the window's close button) ends here.
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormClose();
  QTreeWidgetItem* SelectedRow() const;
  static TPKonto RecordOf(const QTreeWidgetItem* row);
  void AddRow(const TPKonto& account);
  void ShowAccounts(const std::vector<TPKonto>& accounts);
  void ShowRow(QTreeWidgetItem* row, const TPKonto& account);
  TPKonto RecordFromEdits() const;
  // Whether account may be added (row null) or replace row's record; else says why.
  bool Accepted(TPKonto& account, QTreeWidgetItem* row);
  void ResetEdits();
  void PaintRow(QTreeWidgetItem* row) const;
  void UpdateRowColors();
  int lvKontaCompare(const QTreeWidgetItem* a, const QTreeWidgetItem* b) const;
  void ShowMessage(const std::string& text);

  IMainHost& host_;
  std::unique_ptr<Ui::TfrKonta> ui;
  QCollator collator_;
  int sortColumn_ = -1;
  bool sortAscending_ = false;
  // The accounts as the profile held them when this window last read or stored them.
  std::vector<TMergeMark> loaded_;
  bool loadFailed_ = false;
};
