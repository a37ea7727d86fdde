#include "windows/RowDragList.h"

#include <QMimeData>

QStringList TRowDragList::mimeTypes() const { return {QString::fromLatin1(kRowsFormat)}; }

QMimeData* TRowDragList::mimeData(const QList<QTreeWidgetItem*>& items) const {
  QByteArray rows;
  for (QTreeWidgetItem* item : items) rows += QByteArray::number(indexOfTopLevelItem(item)) + ' ';
  auto* dragged = new QMimeData;
  dragged->setData(QString::fromLatin1(kRowsFormat), rows.trimmed());
  return dragged;
}
