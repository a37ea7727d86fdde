#include "mainwindow/ListEntries.h"

#include <QPlainTextEdit>
#include <algorithm>
#include <climits>
#include <QTreeWidget>

#include "core/CodePage.h"
#include "store/Profile.h"

namespace {

std::string Key(int i, const char* suffix) { return "Items" + std::to_string(i) + suffix; }
std::string SubKey(int i, int j) {
  return "Items" + std::to_string(i) + "_Sub" + std::to_string(j) + "_Text";
}

// A cell shows its text on one line.
QString CellText(const std::string& text) {
  QString s = FromCp1250(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  return s;
}

constexpr int kEntryRole = Qt::UserRole;

}  // namespace

std::vector<ListEntry> ReadListEntries(const TMemStreamIniFile& doc, const std::string& section) {
  std::vector<ListEntry> entries;
  // A count beyond what the section could hold is damage; bounding it keeps a broken file
  // from filling memory with empty rows.
  const int stored = static_cast<int>(std::min<size_t>(doc.EntryCount(section), INT32_MAX));
  const int count = std::clamp(doc.ReadInteger(section, "Count", 0), 0, stored);
  for (int i = 0; i < count; ++i) {
    ListEntry e;
    e.Caption = UnescapeLineBreaks(doc.ReadString(section, Key(i, "_Text"), ""));
    const int subCount = doc.ReadInteger(section, Key(i, "_Count"), 0);
    e.Long = doc.ReadBool(section, Key(i, "_Dlha"), false);
    for (int j = 0; j < subCount; ++j)
      e.SubItems.push_back(UnescapeLineBreaks(doc.ReadString(section, SubKey(i, j), "")));
    entries.push_back(std::move(e));
  }
  return entries;
}

void WriteListEntries(TMemStreamIniFile& doc, const std::string& section,
                      const std::vector<ListEntry>& entries) {
  doc.EraseSection(section);
  std::vector<std::string> lines = doc.GetStrings();
  lines.push_back("[" + section + "]");
  lines.push_back("Count=" + std::to_string(entries.size()));
  for (size_t n = 0; n < entries.size(); ++n) {
    const int i = static_cast<int>(n);
    const ListEntry& e = entries[n];
    lines.push_back(Key(i, "_Text=") + EscapeLineBreaks(e.Caption));
    lines.push_back(Key(i, "_Count=") + std::to_string(e.SubItems.size()));
    lines.push_back(Key(i, "_Dlha=") + (e.Long ? "1" : "0"));
    for (size_t j = 0; j < e.SubItems.size(); ++j)
      lines.push_back(SubKey(i, static_cast<int>(j)) + "=" + EscapeLineBreaks(e.SubItems[j]));
  }
  doc.SetStrings(lines);
}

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

QString ToWidgetText(const std::string& text) {
  QString s = FromCp1250(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

std::string FromWidgetText(const QString& text) {
  QString s = text;
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return ToCp1250(s);
}

std::string MemoText(const QPlainTextEdit* memo) { return FromWidgetText(memo->toPlainText()); }

void SetMemoText(QPlainTextEdit* memo, const std::string& text) {
  memo->setPlainText(ToWidgetText(text));
}
