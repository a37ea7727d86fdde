#include "windows/HandCursor.h"

#include <QCursor>
#include <QWidget>

QCursor HandCursor() { return QCursor(Qt::PointingHandCursor); }

void SetHandCursor(QWidget* link) { link->setCursor(HandCursor()); }
