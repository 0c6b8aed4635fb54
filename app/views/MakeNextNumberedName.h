#pragma once
// The next name in a numbered series: the name with its trailing decimal number increased by one,
// or "1" appended when it has none. Used to make names unique (report workbooks, exported
// configuration sets).
#include <QString>

// The trailing number is the longest run of digits '0'-'9' at the end of the name; its leading
// zeros are not kept ("007" gives "8").
QString MakeNextNumberedName(const QString& name);
