#include "windows/SortArrow.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

// Qt's header draws its ascending indicator as an arrow pointing down; an ascending list
// here shows an arrow pointing up, so the header is handed the other order.
Qt::SortOrder HeaderOrder(int direction) {
  return direction == saAscending ? Qt::DescendingOrder : Qt::AscendingOrder;
}

}  // namespace

// A header shows at most one arrow; the list sorts itself elsewhere, so the header's own
// click-to-sort stays off and the indicator is only a picture.
void SetSortArrow(QTreeWidget* list, int column, int direction) {
  QHeaderView* header = list->header();
  if (direction == saDescending || direction == saAscending) {
    header->setSortIndicator(column, HeaderOrder(direction));
    header->setSortIndicatorShown(true);
  } else if (header->sortIndicatorSection() == column) {
    header->setSortIndicatorShown(false);
  }
}

int SortArrowOf(const QTreeWidget* list, int column) {
  const QHeaderView* header = list->header();
  if (!header->isSortIndicatorShown() || header->sortIndicatorSection() != column) return saNone;
  return header->sortIndicatorOrder() == HeaderOrder(saAscending) ? saAscending : saDescending;
}
