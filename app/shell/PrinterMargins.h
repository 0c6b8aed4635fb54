#pragma once
// The unprintable margins of a printer's paper, measured the way the program always has: from
// what the device reports about a page (sheet size, printable area and its offset, in device
// pixels), with an eighth of the unprintable width or height added to each side, capped at
// 23 mm, then stored by side as the paper's portrait or landscape margins.
#include <QMarginsF>
#include <QSizeF>

// What a printer reports about one page, in device pixels.
struct PrinterPageMetrics {
    int physicalWidth = 0;   // the whole sheet across
    int physicalHeight = 0;  // the whole sheet down
    int horzRes = 0;         // the printable area across
    int vertRes = 0;         // the printable area down
    int physicalOffsetX = 0; // left edge of the printable area
    int physicalOffsetY = 0; // top edge of the printable area
    int logPixelsX = 0;      // dots per inch
    int logPixelsY = 0;
};

// Margins in millimetres by side.
struct PaperMargins {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

namespace printer_margins {

constexpr double kMaxMargin = 23.0; // mm

// The page a printer makes of a paper of the given size (mm, width by length as the settings
// hold it) whose unprintable margins, with the paper held portrait, are the given ones (mm):
// for landscape (orientation 2) the page is turned by the printer's landscape rotation (90: a
// quarter to the left, 270: to the right), so the margins move with it; a printer without
// landscape (rotation 0) makes a portrait page.
PrinterPageMetrics PageMetricsFor(QSizeF paperMillimetres, const QMarginsF& portraitMargins, int orientation,
                                  int landscapeRotation, int dotsPerInch);

// The margins of the page as the device reports it (left, right, top, bottom of the page),
// each capped at 23 mm.
PaperMargins DeviceMargins(const PrinterPageMetrics& metrics);

// The margins to store for a paper, from the device margins of a page and the orientation the
// printer reported for it. Portrait pages keep their sides; landscape pages are mapped back by
// the rotation, as the stored landscape margins have always been kept.
PaperMargins StoredMargins(const PaperMargins& device, int reportedOrientation, int landscapeRotation);

} // namespace printer_margins
