#include "windows/RowDragList.h"

#include <QMimeData>
#include <algorithm>
#include <vector>

QStringList TRowDragList::mimeTypes() const { return {QString::fromLatin1(kRowsFormat)}; }

QMimeData* TRowDragList::mimeData(const QList<QTreeWidgetItem*>& items) const {
  // The view hands the items over in no fixed order (it gathers them in a set): the rows go
  // in list order.
  std::vector<int> positions;
  for (QTreeWidgetItem* item : items) positions.push_back(indexOfTopLevelItem(item));
  std::sort(positions.begin(), positions.end());
  QByteArray rows;
  for (int row : positions) rows += QByteArray::number(row) + ' ';
  auto* dragged = new QMimeData;
  dragged->setData(QString::fromLatin1(kRowsFormat), rows.trimmed());
  return dragged;
}
