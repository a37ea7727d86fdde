#pragma once
// The hand-pointer cursor of links.

class QCursor;
class QWidget;

// The system's pointing hand; Qt falls back to its own image where the system has none.
QCursor HandCursor();
// Gives a link-like control the hand cursor.
void SetHandCursor(QWidget* link);
