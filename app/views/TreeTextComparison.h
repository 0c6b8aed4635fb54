#pragma once
// The order in which the tree grid sorts cell texts: blanks trimmed, empty texts first, texts that
// are whole decimal numbers by their value, all other texts in natural order (runs of digits by
// their value, other runs by the locale's collation). A text that is a number counts as one
// numeric run, so that numbers and texts meet in one consistent order: every comparison here is a
// strict weak order that a sort may rely on.
#include <QStringView>

class TreeTextComparison {
public:
    // -1, 0 or 1.
    static int Compare(QStringView a, QStringView b);
    // The same order without the handling of blanks and empty texts: for callers that rank texts
    // first by their own rule and fall back to numbers and natural order.
    static int CompareValues(QStringView a, QStringView b);
};
