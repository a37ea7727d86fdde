#include "windows/PasswordMask.h"

#include <QLineEdit>

void MaskPasswordFields(QWidget& window) {
  for (QLineEdit* field : window.findChildren<QLineEdit*>())
    if (field->echoMode() == QLineEdit::Password)
      field->setStyleSheet(QStringLiteral("lineedit-password-character: 8226"));
}
