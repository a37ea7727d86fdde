#pragma once
// A list view whose drags carry only which rows are dragged, never the rows' data: a row's
// record (an account with its password) stays inside the program, and the list moves its
// own rows when they are dropped.

#include <QTreeWidget>

class TRowDragList : public QTreeWidget {
  Q_OBJECT
 public:
  using QTreeWidget::QTreeWidget;

  static constexpr const char* kRowsFormat = "application/x-poslik-rows";

 protected:
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
};
