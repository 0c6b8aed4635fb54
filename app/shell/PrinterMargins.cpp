#include "app/shell/PrinterMargins.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace printer_margins {

namespace {

enum Side { kLeft, kRight, kTop, kBottom };

// Which device side each stored side takes, by the orientation the printer reported.
// Portrait keeps top and bottom where the printer has them: the device's top offset is the top
// of the sheet (checked on a CUPS printer whose top and bottom margins differ).
struct MappingRow {
    int orientation;
    int rotation; // -1: any
    std::array<Side, 4> from; // stored left, right, top, bottom
};

constexpr MappingRow kMapping[] = {
    {1, -1, {kLeft, kRight, kTop, kBottom}},
    {2, 90, {kBottom, kTop, kRight, kLeft}},
    {2, -1, {kTop, kBottom, kLeft, kRight}}, // rotation 270, or 0 when the printer reports landscape
};

double Capped(double millimetres)
{
    return std::min(millimetres, kMaxMargin);
}

int Pixels(double millimetres, int dotsPerInch)
{
    return static_cast<int>(std::lround(millimetres / 25.4 * dotsPerInch));
}

std::array<double, 4> BySide(const PaperMargins& m)
{
    return {m.left, m.right, m.top, m.bottom};
}

} // namespace

PrinterPageMetrics PageMetricsFor(QSizeF paper, const QMarginsF& portrait, int orientation, int rotation,
                                  int dotsPerInch)
{
    QMarginsF page = portrait; // left, top, right, bottom of the page
    if (orientation == 2 && rotation != 0) {
        paper.transpose();
        if (rotation == 270) // the page's top lies along the paper's right edge
            page = QMarginsF(portrait.top(), portrait.right(), portrait.bottom(), portrait.left());
        else // 90: the page's top lies along the paper's left edge
            page = QMarginsF(portrait.bottom(), portrait.left(), portrait.top(), portrait.right());
    }
    PrinterPageMetrics metrics;
    metrics.logPixelsX = metrics.logPixelsY = dotsPerInch;
    metrics.physicalWidth = Pixels(paper.width(), dotsPerInch);
    metrics.physicalHeight = Pixels(paper.height(), dotsPerInch);
    metrics.physicalOffsetX = Pixels(page.left(), dotsPerInch);
    metrics.physicalOffsetY = Pixels(page.top(), dotsPerInch);
    metrics.horzRes = metrics.physicalWidth - metrics.physicalOffsetX - Pixels(page.right(), dotsPerInch);
    metrics.vertRes = metrics.physicalHeight - metrics.physicalOffsetY - Pixels(page.bottom(), dotsPerInch);
    return metrics;
}

PaperMargins DeviceMargins(const PrinterPageMetrics& m)
{
    if (m.logPixelsX <= 0 || m.logPixelsY <= 0)
        return {};
    const double u = m.physicalWidth - m.horzRes;
    const double v = m.physicalHeight - m.vertRes;
    const double r = u - m.physicalOffsetX > 0 ? u - m.physicalOffsetX : m.physicalOffsetX;
    const double b = v - m.physicalOffsetY > 0 ? v - m.physicalOffsetY : 1.5 * m.physicalOffsetY;
    const auto mm = [](double pixels, double extra, int dpi) { return Capped((pixels + extra * 0.125) / dpi * 25.4); };
    PaperMargins margins;
    margins.left = mm(m.physicalOffsetX, u, m.logPixelsX);
    margins.right = mm(r, u, m.logPixelsX);
    margins.top = mm(m.physicalOffsetY, v, m.logPixelsY);
    margins.bottom = mm(b, v, m.logPixelsY);
    return margins;
}

PaperMargins StoredMargins(const PaperMargins& device, int reportedOrientation, int rotation)
{
    const int orientation = reportedOrientation == 2 ? 2 : 1;
    const auto row = std::find_if(std::begin(kMapping), std::end(kMapping), [&](const MappingRow& r) {
        return r.orientation == orientation && (r.rotation == -1 || r.rotation == rotation);
    });
    const std::array<double, 4> sides = BySide(device);
    return {sides[row->from[0]], sides[row->from[1]], sides[row->from[2]], sides[row->from[3]]};
}

} // namespace printer_margins
