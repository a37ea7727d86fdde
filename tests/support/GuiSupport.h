#pragma once
// Small helpers of the window tests.

#include <QCoreApplication>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

// A UTF-8 literal of a test as the window shows it.
inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A left click at a point of the widget, delivered directly (no window system needed).
inline void Click(QWidget* widget, QPoint at = QPoint(2, 2)) {
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QCoreApplication::sendEvent(widget, &release);
}
