#pragma once
// A plot-style table: how plotted output turns the colours, lineweights and named plot styles of a
// drawing into pens. Tables are read from files by the reader installed with setReader; the kit's
// own reader of colour-dependent (".ctb") and named (".stb") tables is installed from the start.
// Without a table output keeps the drawing's own colours and lineweights.
#include <QColor>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kit {

class PlotStyleTable {
public:
    // The pen of one piece of output, before and after the table. What a table leaves alone
    // stays as the drawing gives it (-1: the object's own).
    struct Pen {
        int colorIndex = 7;      // 1..255, or 0 for a true colour
        QRgb color = 0;          // the colour to draw with
        int lineweight = 25;     // hundredths of a millimetre
        QString plotStyle;       // the named plot style ("" for the table's "Normal")
        int linetype = -1;       // a line pattern of the table (0 solid ... 30)
        double linePatternSize = 0.5;   // millimetres, the scale of the line pattern
        int fillStyle = -1;      // 64 solid ... 72 vertical bars
        int endStyle = -1;       // 0 butt, 1 square, 2 round, 3 diamond
        int joinStyle = -1;      // 0 mitre, 1 bevel, 2 round, 3 diamond
    };

    virtual ~PlotStyleTable() = default;
    virtual void apply(Pen& pen) const = 0;

    // The dashes and gaps of a table's line pattern (1 to 30), in millimetres for a pattern size;
    // empty for solid lines and unknown patterns.
    static std::vector<double> linePattern(int linetype, double patternSize);

    using Reader = std::function<std::unique_ptr<PlotStyleTable>(QIODevice& file, const QString& name)>;
    // An empty reader puts the kit's own back.
    static void setReader(Reader reader);
    // The table in the file; null when it cannot be read or no reader is installed.
    static std::unique_ptr<PlotStyleTable> read(QIODevice& file, const QString& name);
};

} // namespace kit
