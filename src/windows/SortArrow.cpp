#include "windows/SortArrow.h"

#include <QHeaderView>
#include <QTreeWidget>

// A header shows at most one arrow; the list sorts itself elsewhere, so the header's own
// click-to-sort stays off and the indicator is only a picture.
void SetSortArrow(QTreeWidget* list, int column, int direction) {
  QHeaderView* header = list->header();
  if (direction == saDescending || direction == saAscending) {
    header->setSortIndicator(column,
                             direction == saAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    header->setSortIndicatorShown(true);
  } else if (header->sortIndicatorSection() == column) {
    header->setSortIndicatorShown(false);
  }
}

int SortArrowOf(const QTreeWidget* list, int column) {
  const QHeaderView* header = list->header();
  if (!header->isSortIndicatorShown() || header->sortIndicatorSection() != column) return saNone;
  return header->sortIndicatorOrder() == Qt::AscendingOrder ? saAscending : saDescending;
}
