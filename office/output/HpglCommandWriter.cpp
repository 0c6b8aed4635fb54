/*
 * Turns polylines and polygons into HP-GL/2 text gathered in a buffer, which goes to the output
 * once it reaches 65536 bytes and at the end of the plot. BeginPlot has to come before any
 * drawing, because it sets the page height used to flip y. The selected pen, the fill type and the
 * pen position are remembered between calls, so commands that would change nothing are left out.
 * Code that moves the pen by other means must therefore reset that memory.
 */
#include "office/output/HpglCommandWriter.h"

#include <QIODevice>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr qsizetype kFlushSize = 1 << 16;
constexpr int kPairsPerCommand = 250; // keeps each PD short for plotters with small buffers

quint64 PenKey(QRgb colour, int widthHundredths)
{
    // The colour sits in the upper 32 bits and the width in the lower. Alpha is masked off, so
    // colours that differ only in alpha share a pen: opaque red at 0.25 mm gives
    // 0x00FF000000000019.
    return (quint64(colour & 0xFFFFFFu) << 32) | quint32(widthHundredths);
}

} // namespace

void HpglCommandWriter::Command(const char* text)
{
    m_buffer.append(text);
}

void HpglCommandWriter::Number(int value)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    m_buffer.append(digits, result.ptr - digits);
}

void HpglCommandWriter::Pair(const QPoint& point)
{
    Number(point.x());
    m_buffer.append(',');
    Number(point.y());
}

QPoint HpglCommandWriter::ToPlotter(const QPointF& devicePoint) const
{
    return QPoint(static_cast<int>(std::lround(devicePoint.x())),
                  static_cast<int>(std::lround(m_pageHeight - devicePoint.y())));
}

std::vector<QPoint> HpglCommandWriter::ToPlotterPoints(const QPolygonF& points) const
{
    std::vector<QPoint> plotted;
    plotted.reserve(points.size());
    for (const QPointF& point : points) {
        const QPoint p = ToPlotter(point);
        // Neighbours that round to the same plotter unit collapse into one, so a very short line
        // may come back as a single point, which Polyline draws as a dot and FillPolygon drops.
        if (plotted.empty() || plotted.back() != p)
            plotted.push_back(p);
    }
    return plotted;
}

void HpglCommandWriter::BeginPlot(int pageWidthUnits, int pageHeightUnits)
{
    m_pageHeight = pageHeightUnits;
    Command("IN;PS");
    Number(std::max(pageWidthUnits, pageHeightUnits));
    Command(",");
    Number(std::min(pageWidthUnits, pageHeightUnits));
    Command(";");
    if (pageHeightUnits > pageWidthUnits)
        Command("RO90;");
    Command("NP256;WU0;PA;\n");
}

void HpglCommandWriter::NewPage()
{
    Command("PU;PG;\n");
    m_currentPen = 0; // a plotter may come back from the page change with no pen in hand
    m_penDown = false;
    m_positionKnown = false;
}

void HpglCommandWriter::EndPlot()
{
    Command("PU;SP0;PG;\n");
    Flush();
}

bool HpglCommandWriter::Flush()
{
    // After one failed or short write nothing more is written, but the buffer is still emptied, so
    // it does not grow for the rest of the plot.
    if (!m_buffer.isEmpty() && m_good)
        m_good = m_out->write(m_buffer) == m_buffer.size();
    m_buffer.clear();
    return m_good;
}

int HpglCommandWriter::NearestPen(QRgb colour, int widthHundredths) const
{
    int best = 1;
    double bestDistance = -1;
    for (std::size_t i = 0; i < m_pens.size(); ++i) {
        const Pen& pen = m_pens[i];
        const double dr = qRed(pen.colour) - qRed(colour);
        const double dg = qGreen(pen.colour) - qGreen(colour);
        const double db = qBlue(pen.colour) - qBlue(colour);
        // A width difference of 0.1 mm weighs as much as one step of 255 in a colour channel, so
        // colour decides first and width mostly separates pens of similar colour. On a tie the
        // lower pen number stays.
        const double dw = (pen.widthHundredths - widthHundredths) / 10.0;
        const double distance = dr * dr + dg * dg + db * db + dw * dw;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i) + 1;
        }
    }
    return best;
}

void HpglCommandWriter::Select(int pen)
{
    if (pen == m_currentPen)
        return;
    Command("SP");
    Number(pen);
    Command(";");
    m_currentPen = pen;
    m_penDown = false; // plotters lift the pen to change it
}

void HpglCommandWriter::UsePen(QRgb colour, double widthMm)
{
    const int width = std::max(0, static_cast<int>(std::lround(widthMm * 100)));
    const quint64 key = PenKey(colour, width);
    auto found = m_penByKey.constFind(key);
    if (found != m_penByKey.cend()) {
        Select(found.value());
        return;
    }
    if (PenCount() >= kPenLimit) {
        const int nearest = NearestPen(colour, width);
        // The substitute is stored under the requested key, so the search through the pens runs
        // once per colour and width.
        m_penByKey.insert(key, nearest);
        Select(nearest);
        return;
    }
    m_pens.push_back({colour, width});
    const int pen = PenCount();
    m_penByKey.insert(key, pen);
    Command("PC");
    Number(pen);
    Command(",");
    Number(qRed(colour));
    Command(",");
    Number(qGreen(colour));
    Command(",");
    Number(qBlue(colour));
    Command(";PW");
    Number(width / 100);
    Command(".");
    // Both digits are written by hand because Number gives no leading zero: width 5 becomes 0.05
    // and width 135 becomes 1.35.
    const char hundredths[3] = {char('0' + width % 100 / 10), char('0' + width % 10), '\0'};
    Command(hundredths);
    Command(",");
    Number(pen);
    Command(";");
    Select(pen);
}

void HpglCommandWriter::UseFillPen(QRgb colour)
{
    UsePen(colour, 0.0);
}

void HpglCommandWriter::SetFillType(const QByteArray& fillType)
{
    if (fillType == m_fillType)
        return;
    m_fillType = fillType;
    m_buffer.append(fillType);
    Command(";");
}

void HpglCommandWriter::Polyline(const QPolygonF& points)
{
    std::vector<QPoint> plotted = ToPlotterPoints(points);
    if (plotted.empty())
        return;
    if (plotted.size() == 1)
        plotted.push_back(plotted.front()); // a dot
    std::size_t next = 1;
    // A line that starts where the lowered pen already stands continues without PU. Select clears
    // m_penDown, so a new pen gets its PU first.
    if (!(m_penDown && m_positionKnown && m_position == plotted.front())) {
        Command("PU");
        Pair(plotted.front());
        Command(";");
    }
    while (next < plotted.size()) {
        Command("PD");
        // Each PD goes on from where the last one ended, so no point is repeated: 600 points leave
        // 599 pairs after the first, sent as 250, 250 and 99.
        const std::size_t end = std::min(plotted.size(), next + kPairsPerCommand);
        for (std::size_t i = next; i < end; ++i) {
            if (i != next)
                Command(",");
            Pair(plotted[i]);
        }
        Command(";");
        next = end;
    }
    m_penDown = true;
    m_positionKnown = true;
    m_position = plotted.back();
    if (m_buffer.size() >= kFlushSize)
        Flush();
}

void HpglCommandWriter::FillPolygon(const QPolygonF& outline)
{
    std::vector<QPoint> plotted = ToPlotterPoints(outline);
    if (plotted.size() > 1 && plotted.back() == plotted.front())
        plotted.pop_back();
    if (plotted.size() < 3)
        return;
    plotted.push_back(plotted.front()); // closed explicitly: some readers do not close a polygon
    Command("PU");
    Pair(plotted.front());
    Command(";PM0;PD");
    for (std::size_t i = 1; i < plotted.size(); ++i) {
        if (i != 1)
            Command(",");
        Pair(plotted[i]);
    }
    Command(";PM2;FP;\n");
    // The position after a fill is not relied on, so the next polyline starts with its own PU.
    m_penDown = false;
    m_positionKnown = false;
    if (m_buffer.size() >= kFlushSize)
        Flush();
}
