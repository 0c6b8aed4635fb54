#pragma once
// A plot-style table: how plotted output turns the colours and lineweights of a drawing into
// pens. Tables are read from files by a reader installed with setReader (colour-dependent and
// named tables come with their reader); without one no table is loaded and output keeps the
// drawing's own colours and lineweights.
#include <QColor>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

namespace kit {

class PlotStyleTable {
public:
    // The pen of one piece of output, before and after the table.
    struct Pen {
        int colorIndex = 7;      // 1..255, or 0 for a true colour
        QRgb color = 0;          // the colour to draw with
        int lineweight = 25;     // hundredths of a millimetre
    };

    virtual ~PlotStyleTable() = default;
    virtual void apply(Pen& pen) const = 0;

    using Reader = std::function<std::unique_ptr<PlotStyleTable>(QIODevice& file, const QString& name)>;
    static void setReader(Reader reader);
    // The table in the file; null when it cannot be read or no reader is installed.
    static std::unique_ptr<PlotStyleTable> read(QIODevice& file, const QString& name);
};

} // namespace kit
