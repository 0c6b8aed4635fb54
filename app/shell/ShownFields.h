#pragma once
// The windows show at most kMaxShownFields fields of a table as columns or properties. No
// drawing's table comes near it; a damaged or hostile project file can name a hundred thousand
// fields, and the windows are to stay responsive with it open. What is not shown stays in the
// project and is saved with it.
#include <QString>

inline constexpr int kMaxShownFields = 1000;

// How many of a table's fields the windows show: all of them, or the bound, when one line in the
// output pane names the table, its number of fields and the bound.
int ShownFieldCount(const QString& table, int fields);
