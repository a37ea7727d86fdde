#pragma once
// The rows of the address book, the history and the templates, and their stored form: one
// profile section per list with "Count" and, per entry i, "Items<i>_Text", "Items<i>_Count",
// "Items<i>_Dlha" and "Items<i>_Sub<j>_Text" (texts with their CR LF escaped).

#include <QMetaType>
#include <QString>
#include <string>
#include <vector>

class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TMemStreamIniFile;

// One row: the first column, the further texts (as many as were stored, whatever the number
// of columns) and the long-message flag. Texts are Windows-1250 with CR LF line breaks.
struct ListEntry {
  std::string Caption;
  std::vector<std::string> SubItems;
  bool Long = false;
  bool operator==(const ListEntry&) const = default;
};
Q_DECLARE_METATYPE(ListEntry)

// Reads a list section; a missing section or "Count" gives an empty list, missing entries
// give empty texts.
std::vector<ListEntry> ReadListEntries(const TMemStreamIniFile& doc, const std::string& section);
// Rewrites the section at the end of the document from the entries.
void WriteListEntries(TMemStreamIniFile& doc, const std::string& section,
                      const std::vector<ListEntry>& entries);

// The list views keep each row's whole entry on the row, and show its texts in the columns.
QTreeWidgetItem* NewListItem(const ListEntry& entry);
void SetListItem(QTreeWidgetItem* item, const ListEntry& entry);
ListEntry ListItemEntry(const QTreeWidgetItem* item);
void SetListEntries(QTreeWidget* list, const std::vector<ListEntry>& entries);
std::vector<ListEntry> ListEntries(const QTreeWidget* list);

// A core text (Windows-1250, CR LF) for a widget (LF), and back.
QString ToWidgetText(const std::string& text);
std::string FromWidgetText(const QString& text);
// The text of a memo as the program keeps it (CR LF between lines), and setting it.
std::string MemoText(const QPlainTextEdit* memo);
void SetMemoText(QPlainTextEdit* memo, const std::string& text);
