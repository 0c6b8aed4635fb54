/*
 * Splits the whole file at semicolons and walks the commands once, carrying the pen, fill type and
 * position from one to the next. Outside a polygon, PD moves extend a stroke already stored in the
 * plot; between PM0 and PM2 the points gather in a separate polygon, which FP copies into the
 * fills. Every command is also kept as text for CountOf.
 */
#include "PlotFileReader.h"

#include <QFile>

namespace {

// Blank parts are skipped, decimals are cut towards zero and text that is no number gives 0, so
// "1,,2.7" becomes 1 and 2.
QList<int> Numbers(const QByteArray& arguments)
{
    QList<int> numbers;
    for (const QByteArray& part : arguments.split(',')) {
        if (!part.trimmed().isEmpty())
            numbers.append(static_cast<int>(part.trimmed().toDouble()));
    }
    return numbers;
}

} // namespace

int PlotFile::CountOf(const QByteArray& name) const
{
    // Matches by prefix: "P" would count PU and PD alike.
    int count = 0;
    for (const QByteArray& command : commands)
        count += command.startsWith(name) ? 1 : 0;
    return count;
}

PlotFile ReadPlotFile(const QString& path)
{
    PlotFile plot;
    QFile file(path);
    // A file that does not open looks like an empty plot of one page.
    if (!file.open(QIODevice::ReadOnly))
        return plot;
    int pen = 0;
    QByteArray fillType = "FT1";
    QPoint position;
    bool inPolygon = false;
    PlotFill polygon;
    // Points into plot.strokes, which may move its elements when it grows. A stroke is added only
    // while this is null, and the pointer is then set anew.
    PlotStroke* stroke = nullptr;
    int pageBreaks = 0;
    for (QByteArray command : file.readAll().split(';')) {
        command = command.trimmed();
        if (command.isEmpty())
            continue;
        plot.commands.append(command);
        const QByteArray name = command.left(2);
        const QByteArray arguments = command.mid(2);
        const QList<int> numbers = Numbers(arguments);
        if (name == "PS" && numbers.size() == 2) {
            plot.paperLength = numbers[0];
            plot.paperWidth = numbers[1];
        } else if (name == "RO") {
            plot.rotated = numbers.value(0) == 90;
        } else if (name == "PG") {
            ++pageBreaks;
        } else if (name == "PC" && numbers.size() == 4) {
            PlotPen& p = plot.pens[numbers[0]];
            p.red = numbers[1];
            p.green = numbers[2];
            p.blue = numbers[3];
        } else if (name == "PW") {
            // Parsed from the text, since Numbers would cut a width of 0.35 to 0.
            const QList<QByteArray> parts = arguments.split(',');
            if (parts.size() == 2)
                plot.pens[parts[1].toInt()].widthMm = parts[0].toDouble();
        } else if (name == "SP") {
            pen = numbers.value(0);
            stroke = nullptr;
        } else if (name == "FT") {
            fillType = command;
        } else if (name == "PM") {
            if (numbers.value(0) == 0) {
                inPolygon = true;
                // The pen, fill type and current position are taken at PM0; the position becomes
                // the first point.
                polygon = PlotFill{pen, 0, fillType, {QPolygon{position}}};
            } else if (numbers.value(0) == 2) {
                inPolygon = false;
            } else if (numbers.value(0) == 1) {
                polygon.contours.push_back(QPolygon());
            }
        } else if (name == "FP") {
            polygon.rule = numbers.value(0);
            // PM1 opens an empty contour that may never get a point.
            std::erase_if(polygon.contours, [](const QPolygon& c) { return c.isEmpty(); });
            plot.fills.push_back(polygon);
        } else if (name == "PU" || name == "PD") {
            for (qsizetype i = 0; i + 1 < numbers.size(); i += 2) {
                const QPoint point(numbers[i], numbers[i + 1]);
                if (inPolygon) {
                    // A pen-up move restarts the contour, dropping the point it began with.
                    if (name == "PU")
                        polygon.contours.back() = QPolygon{point};
                    else
                        polygon.contours.back() << point;
                } else if (name == "PU") {
                    stroke = nullptr;
                } else {
                    if (!stroke) {
                        // The stroke begins where the pen stood, before the first PD point.
                        plot.strokes.push_back({pen, QPolygon{position}});
                        stroke = &plot.strokes.back();
                    }
                    stroke->points << point;
                }
                position = point;
            }
            // A PU without coordinates never enters the loop but still lifts the pen.
            if (name == "PU" && !inPolygon)
                stroke = nullptr;
        }
    }
    plot.pages = std::max(1, pageBreaks);
    return plot;
}
