#pragma once
// Plot-style table files for tests, written as the plot-style editor writes them: the header line,
// the check value, the sizes of the text and of the stream, then the zlib stream of the text and
// its NUL.
#include "kit/plotstyle/PlotStyleFile.h"

#include <QByteArray>

namespace kittest {

inline QByteArray PlotStyleTableFile(const QByteArray& text, bool named)
{
    return kit::PlotStyleFile::fileOf(text, named);
}

// A colour-dependent table that plots colour 1 (red) black at 0.70 mm and leaves every other
// colour as it is.
inline QByteArray RedToBlackTable()
{
    QByteArray text = "description=\"red to black\naci_table_available=TRUE\nplot_style{\n";
    text += " 0{\n  name=\"Color_1\n  color=-1040187392\n  mode_color=-1040187392\n  lineweight=17\n }\n";
    for (int i = 1; i < 255; ++i)
        text += " " + QByteArray::number(i) + "{\n  name=\"Color_" + QByteArray::number(i + 1)
            + "\n  color=-1006632961\n  lineweight=0\n }\n";
    text += "}\ncustom_lineweight_table{\n 0=0.00\n 13=0.50\n 17=0.70\n}\n";
    return PlotStyleTableFile(text, false);
}

} // namespace kittest
