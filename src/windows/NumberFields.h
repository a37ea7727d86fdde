#pragma once
// The phone-number fields of the main window and the contact editor: which keys they take and
// how pasted text is cut down to the characters they hold.

#include <QChar>
#include <functional>

class QKeyEvent;
class QLineEdit;

bool IsDigitChar(QChar c);

// Whether a key may reach a number field: keys that type nothing and control keys (Backspace,
// Delete, Tab, Enter, Escape) pass, and of the Ctrl keys only Ctrl+A, C, V and X; a typed
// character when allowed says so.
bool NumberKeyAccepted(const QKeyEvent& key, const std::function<bool(QChar)>& allowed);

// Keeps only the characters a field takes, with the caret where it was among them.
void FilterField(QLineEdit* field, const std::function<bool(QChar)>& allowed);
