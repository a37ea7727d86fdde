#include "mainwindow/ListEntries.h"

#include <QDropEvent>
#include <QItemSelection>
#include <QPlainTextEdit>
#include <algorithm>

#include "core/CodePage.h"
#include "windows/WinColors.h"

namespace {

// A cell shows its text on one line.
QString CellText(const std::string& text) {
  QString s = FromCp1250(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  return s;
}

constexpr int kListItemType = QTreeWidgetItem::UserType + 1;

// A row holds its entry; its cells' texts and colours are read from it when shown.
class TListItem : public QTreeWidgetItem {
 public:
  explicit TListItem(ListEntry entry) : QTreeWidgetItem(kListItemType), entry_(std::move(entry)) {}
  const ListEntry& Entry() const { return entry_; }
  void SetEntry(const ListEntry& entry) {
    entry_ = entry;
    emitDataChanged();
  }

  QVariant data(int column, int role) const override {
    if (role == Qt::DisplayRole) {
      if (column == 0) return CellText(entry_.Caption);
      const size_t j = static_cast<size_t>(column - 1);
      return column > 0 && j < entry_.SubItems.size() ? CellText(entry_.SubItems[j]) : QString();
    }
    const auto* list = qobject_cast<const TListView*>(treeWidget());
    if (role == Qt::BackgroundRole && list)
      return QBrush(WinColor(
          ListCellColor(ListRowColor(list->Kind(), entry_), column == list->SortColumn())));
    // The address book's number and group stand at the right.
    if (role == Qt::TextAlignmentRole && list && list->Kind() == TListKind::Contacts && column > 0)
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return QTreeWidgetItem::data(column, role);
  }

 private:
  ListEntry entry_;
};

}  // namespace

TListView::TListView(QWidget* parent) : TRowDragList(parent) {
  QAbstractItemModel* rows = model();
  const auto changed = [this] { changed_ = true; };
  connect(rows, &QAbstractItemModel::rowsInserted, this, changed);
  connect(rows, &QAbstractItemModel::rowsRemoved, this, changed);
  connect(rows, &QAbstractItemModel::rowsMoved, this, changed);
  connect(rows, &QAbstractItemModel::dataChanged, this, changed);
  connect(rows, &QAbstractItemModel::layoutChanged, this, changed);
  connect(rows, &QAbstractItemModel::modelReset, this, changed);
}

void TListView::SetLook(TListKind kind, std::function<int()> sortColumn) {
  kind_ = kind;
  sortColumn_ = std::move(sortColumn);
  viewport()->update();
}

QTreeWidgetItem* NewListItem(const ListEntry& entry) { return new TListItem(entry); }

void SetListItem(QTreeWidgetItem* item, const ListEntry& entry) {
  if (item->type() == kListItemType) static_cast<TListItem*>(item)->SetEntry(entry);
}

const ListEntry& ListItemEntry(const QTreeWidgetItem* item) {
  static const ListEntry none;
  return item->type() == kListItemType ? static_cast<const TListItem*>(item)->Entry() : none;
}

void SetListEntries(QTreeWidget* list, const std::vector<ListEntry>& entries) {
  list->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(entries.size()));
  for (const ListEntry& e : entries) items.append(NewListItem(e));
  list->addTopLevelItems(items);
}

std::vector<ListEntry> ListEntries(const QTreeWidget* list) {
  std::vector<ListEntry> entries;
  const int n = list->topLevelItemCount();
  entries.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) entries.push_back(ListItemEntry(list->topLevelItem(i)));
  return entries;
}

std::vector<int> SelectedRows(const QTreeWidget* list) {
  std::vector<int> rows;
  for (const QModelIndex& index : list->selectionModel()->selectedRows())
    if (!index.parent().isValid()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

QTreeWidgetItem* FirstSelected(const QTreeWidget* list) {
  const std::vector<int> rows = SelectedRows(list);
  return rows.empty() ? nullptr : list->topLevelItem(rows.front());
}

void ReorderRows(QTreeWidget* list, const std::vector<size_t>& order) {
  QTreeWidgetItem* root = list->invisibleRootItem();
  std::vector<bool> selected(static_cast<size_t>(root->childCount()), false);
  for (int row : SelectedRows(list)) selected[static_cast<size_t>(row)] = true;
  QTreeWidgetItem* current = list->currentItem();

  const QList<QTreeWidgetItem*> before = root->takeChildren();
  QList<QTreeWidgetItem*> after;
  after.reserve(static_cast<qsizetype>(order.size()));
  std::vector<bool> kept(selected.size(), false);
  for (size_t i : order) {
    after.append(before[static_cast<qsizetype>(i)]);
    kept[i] = true;
  }
  if (current && !kept[static_cast<size_t>(before.indexOf(current))]) current = nullptr;
  for (size_t i = 0; i < kept.size(); ++i)
    if (!kept[i]) delete before[static_cast<qsizetype>(i)];
  root->addChildren(after);

  // One selection of ranges: a row at a time would tell every listener every row.
  QItemSelection selection;
  const int last = static_cast<int>(order.size());
  for (int row = 0; row < last;) {
    if (!selected[order[static_cast<size_t>(row)]]) {
      ++row;
      continue;
    }
    const int first = row;
    while (row < last && selected[order[static_cast<size_t>(row)]]) ++row;
    selection.select(list->model()->index(first, 0),
                     list->model()->index(row - 1, list->columnCount() - 1));
  }
  if (current) list->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void AnswerDrop(QDropEvent* event, bool accepted, const std::function<void()>& onDrop) {
  if (!accepted) {
    event->ignore();
  } else if (event->type() == QEvent::Drop) {
    onDrop();
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->acceptProposedAction();
  }
}

std::string MemoText(const QPlainTextEdit* memo) { return FromWidgetText(memo->toPlainText()); }

void SetMemoText(QPlainTextEdit* memo, const std::string& text) {
  memo->setPlainText(ToWidgetText(text));
}
