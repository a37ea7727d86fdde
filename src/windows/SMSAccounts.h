#pragma once
// The accounts manager: the profile's login accounts, which fill the main window's account
// combo box, with a detail frame describing the selected account type.

#include <QCollator>
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "store/Accounts.h"

class IMainHost;
class QTreeWidgetItem;

namespace Ui {
class TfrKonta;
}

class TfrKonta : public QDialog {
  Q_OBJECT
 public:
  TfrKonta(IMainHost& host, QWidget* parent = nullptr);
  ~TfrKonta() override;

  // At every profile opening: the first account type, then the profile's accounts.
  void Init();
  // Fills the list and the main window's combo box from the profile.
  void LoadList();
  // Stores the list in the profile and rebuilds the main window's combo box.
  void SaveList();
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
};
