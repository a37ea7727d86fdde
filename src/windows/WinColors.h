#pragma once
// Colours stored as Windows values (0x00BBGGRR, blue in the high byte) and painting with them.

#include <QColor>
#include <QPalette>
#include <cstdint>

class QWidget;

// 8388608 (hexadecimal 800000) is navy.
inline QColor WinColor(std::uint32_t color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

// Gives one role of the widget's palette a colour.
void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);
