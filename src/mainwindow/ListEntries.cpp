#include "mainwindow/ListEntries.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "core/CodePage.h"

namespace {

// A cell shows its text on one line.
QString CellText(const std::string& text) {
  QString s = FromCp1250(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  return s;
}

constexpr int kEntryRole = Qt::UserRole;

}  // namespace

QTreeWidgetItem* NewListItem(const ListEntry& entry) {
  auto* item = new QTreeWidgetItem;
  SetListItem(item, entry);
  return item;
}

void SetListItem(QTreeWidgetItem* item, const ListEntry& entry) {
  item->setData(0, kEntryRole, QVariant::fromValue(entry));
  item->setText(0, CellText(entry.Caption));
  const int subCount = static_cast<int>(entry.SubItems.size());
  for (int j = 0; j < subCount; ++j)
    item->setText(j + 1, CellText(entry.SubItems[static_cast<size_t>(j)]));
  // Texts of an earlier, longer entry would linger in the cells.
  for (int column = subCount + 1; column < item->columnCount(); ++column)
    item->setText(column, QString());
}

ListEntry ListItemEntry(const QTreeWidgetItem* item) {
  return item->data(0, kEntryRole).value<ListEntry>();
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

std::string MemoText(const QPlainTextEdit* memo) { return FromWidgetText(memo->toPlainText()); }

void SetMemoText(QPlainTextEdit* memo, const std::string& text) {
  memo->setPlainText(ToWidgetText(text));
}

int CompareListEntries(bool history, int column, const ListEntry& a, const ListEntry& b) {
  auto sign = [](auto x) { return x < 0 ? -1 : x > 0 ? 1 : 0; };
  if (history && column == 0) {
    auto when = [](const ListEntry& e) {
      return QDateTime::fromString(FromCp1250(e.Caption), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    };
    const QDateTime x = when(a), y = when(b);
    if (x.isValid() != y.isValid()) return x.isValid() ? 1 : -1;
    return x.isValid() ? sign(y.msecsTo(x)) : 0;
  }
  auto text = [column](const ListEntry& e) {
    if (column == 0) return FromCp1250(e.Caption);
    const size_t j = static_cast<size_t>(column - 1);
    return j < e.SubItems.size() ? FromCp1250(e.SubItems[j]) : QString();
  };
  return sign(QString::localeAwareCompare(text(a), text(b)));
}
