#pragma once
// The rows of the address book, the history and the templates in the main window's list
// views, and the memo texts. The entries and their stored form are in store/ListStore.h.

#include <QString>
#include <string>
#include <vector>

#include "store/ListStore.h"

class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The list views keep each row's whole entry on the row, and show its texts in the columns.
QTreeWidgetItem* NewListItem(const ListEntry& entry);
void SetListItem(QTreeWidgetItem* item, const ListEntry& entry);
ListEntry ListItemEntry(const QTreeWidgetItem* item);
void SetListEntries(QTreeWidget* list, const std::vector<ListEntry>& entries);
std::vector<ListEntry> ListEntries(const QTreeWidget* list);

// The text of a memo as the program keeps it (CR LF between lines), and setting it.
std::string MemoText(const QPlainTextEdit* memo);
void SetMemoText(QPlainTextEdit* memo, const std::string& text);

// The order of two entries by a column (0 the caption, j the sub-text j - 1), -1, 0 or +1:
// texts in the user's locale, the history's caption as its date and time ("dd.MM.yyyy
// hh:mm:ss"; one that is no such time comes before every time).
int CompareListEntries(bool history, int column, const ListEntry& a, const ListEntry& b);
