#pragma once
// The interface-font switch: on newer systems that have Segoe UI, windows and labels drawn in
// the classic Tahoma take Segoe UI one point larger.

class QFont;
class QLabel;
class QWidget;

// True when the operating system's major version is above 5.
bool IsModernWindows();
// Switches font in place; false when it stays as it is.
bool ApplyModernFontTo(QFont& font);
// The switch for a window's font and for a label's own font.
void ApplyModernFont(QWidget* window);
void ApplyModernLabelFont(QLabel* label);
