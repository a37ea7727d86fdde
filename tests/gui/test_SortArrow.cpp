// The header's sort arrows as the user sees them: ascending points up, descending down.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QTreeWidget>

#include "windows/SortArrow.h"

namespace {

// Rows (from the top) of the indicator's dark pixels and how many there are on each: an arrow
// that points up is widest at its bottom.
bool PointsUp(QTreeWidget& list) {
  const QImage image = list.header()->grab().toImage();
  const int from = image.width() / 2;  // the indicator sits at the section's right end
  int widestRow = -1, widest = 0, narrowestRow = -1, narrowest = INT32_MAX;
  for (int y = 0; y < image.height(); ++y) {
    int dark = 0;
    for (int x = from; x < image.width() - 1; ++x)
      if (qGray(image.pixel(x, y)) < 110) ++dark;
    if (dark == 0) continue;
    if (dark > widest) widest = dark, widestRow = y;
    if (dark < narrowest) narrowest = dark, narrowestRow = y;
  }
  EXPECT_GT(widest, narrowest) << "no arrow drawn";
  return widestRow > narrowestRow;
}

TEST(SortArrow, AscendingPointsUpAndDescendingDown) {
  QTreeWidget list;
  list.setColumnCount(1);
  list.setHeaderLabels({QString()});
  list.resize(200, 100);
  list.show();
  SetSortArrow(&list, 0, saAscending);
  EXPECT_EQ(SortArrowOf(&list, 0), saAscending);
  EXPECT_TRUE(PointsUp(list));
  SetSortArrow(&list, 0, saDescending);
  EXPECT_EQ(SortArrowOf(&list, 0), saDescending);
  EXPECT_FALSE(PointsUp(list));
}

}  // namespace
