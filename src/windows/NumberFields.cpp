#include "windows/NumberFields.h"

#include <QKeyEvent>
#include <QLineEdit>

bool IsDigitChar(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool NumberKeyAccepted(const QKeyEvent& key, const std::function<bool(QChar)>& allowed) {
  const QString text = key.text();
  if (text.isEmpty() || key.key() == Qt::Key_Delete || key.key() == Qt::Key_Backtab) return true;
  if (key.modifiers() & Qt::ControlModifier)
    return key.key() == Qt::Key_A || key.key() == Qt::Key_C || key.key() == Qt::Key_V ||
           key.key() == Qt::Key_X;
  if (text.size() != 1) return false;
  // Backspace, Tab, Enter, Escape: a field types none of them; the dialog's keys stay.
  return text[0] < QLatin1Char(' ') || allowed(text[0]);
}

void FilterField(QLineEdit* field, const std::function<bool(QChar)>& allowed) {
  const QString text = field->text();
  QString kept;
  int caret = field->cursorPosition();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (allowed(text[i]))
      kept += text[i];
    else if (i < field->cursorPosition())
      --caret;
  }
  if (kept == text) return;
  field->setText(kept);
  field->setCursorPosition(caret);
}
