#pragma once
// The rows of the address book, the history and the templates in the main window's list
// views, and the memo texts. The entries, their stored form and the lists' rules are in
// store/ListStore.h and store/ListRules.h.

#include <QString>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "store/ListRules.h"
#include "store/ListStore.h"
#include "windows/RowDragList.h"

class QDropEvent;
class QPlainTextEdit;
class QTreeWidgetItem;

// A list view of one of the three lists. Each row keeps its whole entry and shows its texts
// in the columns (on one line), on the colour of its operator, shaded by the sort column.
// A drag carries which rows move, not their texts.
class TListView : public TRowDragList {
  Q_OBJECT
 public:
  explicit TListView(QWidget* parent = nullptr);
  // Which list this is, and where its sort column is kept (-1: none).
  void SetLook(TListKind kind, std::function<int()> sortColumn);
  TListKind Kind() const { return kind_; }
  int SortColumn() const { return sortColumn_ ? sortColumn_() : -1; }
  // Whether the rows may differ from what the window last read or stored: every change of
  // the rows (added, removed, moved, an entry set, the list cleared) counts, from the last
  // MarkStored on.
  bool Changed() const { return changed_; }
  void MarkStored() { changed_ = false; }

 private:
  bool changed_ = false;
  TListKind kind_ = TListKind::Contacts;
  std::function<int()> sortColumn_;
};

QTreeWidgetItem* NewListItem(const ListEntry& entry);
void SetListItem(QTreeWidgetItem* item, const ListEntry& entry);
const ListEntry& ListItemEntry(const QTreeWidgetItem* item);
void SetListEntries(QTreeWidget* list, const std::vector<ListEntry>& entries);
std::vector<ListEntry> ListEntries(const QTreeWidget* list);

// The selected rows, in list order; the first of them (null when none).
std::vector<int> SelectedRows(const QTreeWidget* list);
QTreeWidgetItem* FirstSelected(const QTreeWidget* list);
// Puts the rows in this order (positions of the present rows, each at most once) and deletes
// those left out; the selection and the current row stay with the rows that remain.
void ReorderRows(QTreeWidget* list, const std::vector<size_t>& order);

// The answer to a drag over a widget or a drop onto it: refused unless accepted; a drop runs
// onDrop and is taken as a copy, so that the list the rows came from keeps them.
void AnswerDrop(QDropEvent* event, bool accepted, const std::function<void()>& onDrop);

// The text of a memo as the program keeps it (CR LF between lines), and setting it.
std::string MemoText(const QPlainTextEdit* memo);
void SetMemoText(QPlainTextEdit* memo, const std::string& text);
