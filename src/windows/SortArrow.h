#pragma once
// Sort arrows in the header of a report list.

class QTreeWidget;

enum SortArrowDirection { saNone = 0, saDescending = 1, saAscending = 2 };

// Shows the arrow of direction on column: 1 descending, 2 ascending, any other value none.
// The column's caption, alignment and icon stay as they are.
void SetSortArrow(QTreeWidget* list, int column, int direction);
// The arrow that column shows now: saDescending, saAscending or saNone.
int SortArrowOf(const QTreeWidget* list, int column);
