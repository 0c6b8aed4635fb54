#pragma once
// What one block of a drawing (model space or a paper space) looks like, in world coordinates
// projected on the XY plane, with block references expanded: lines, filled areas, outlines of
// text, and the paper-space viewports that show model space. Colours and lineweights are kept
// as the drawing gives them, so that one list serves screen and plotted output alike; the device
// that paints the list turns them into pens.
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <QString>

#include <vector>

namespace kit {

// A colour as the drawing gives it: an index (1..255) or a true colour.
struct DisplayColor {
    static constexpr std::uint32_t kTrueColorBit = 0x80000000u;
    std::uint32_t value = 7;

    static DisplayColor index(int i) { return DisplayColor{static_cast<std::uint32_t>(i)}; }
    static DisplayColor trueColor(std::uint32_t rgb) { return DisplayColor{kTrueColorBit | (rgb & 0xFFFFFFu)}; }
    bool isTrueColor() const { return (value & kTrueColorBit) != 0; }
    int colorIndex() const { return isTrueColor() ? 0 : static_cast<int>(value); }
    std::uint32_t rgb() const { return value & 0xFFFFFFu; }
    friend bool operator==(DisplayColor, DisplayColor) = default;
};

// An axis-aligned box that, unlike QRectF, also holds lines of no width or height.
struct DisplayBox {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;

    bool isEmpty() const { return minX > maxX || minY > maxY; }
    void add(const QPointF& p)
    {
        minX = std::min(minX, p.x()); maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y()); maxY = std::max(maxY, p.y());
    }
    void add(const DisplayBox& b)
    {
        if (b.isEmpty()) return;
        minX = std::min(minX, b.minX); maxX = std::max(maxX, b.maxX);
        minY = std::min(minY, b.minY); maxY = std::max(maxY, b.maxY);
    }
    bool meets(const DisplayBox& b) const
    {
        return !(b.maxX < minX || b.minX > maxX || b.maxY < minY || b.minY > maxY);
    }
    QRectF rect() const { return isEmpty() ? QRectF() : QRectF(minX, minY, maxX - minX, maxY - minY); }
    static DisplayBox of(const QRectF& r) { return DisplayBox{r.left(), r.top(), r.right(), r.bottom()}; }
};

struct DisplayItem {
    enum Kind : std::uint8_t {
        kPolyline,      // points, open or closed
        kSegments,      // points in pairs, each pair one line (hatch patterns, dashes)
        kPoint,         // one point
        kFilledPolygon, // points, filled (solids, wide polylines)
        kFilledPath,    // a path filled with the odd-even rule (hatches, text)
        kMask,          // points, filled with the background (wipeouts)
        kViewport,      // a paper-space viewport showing model space
        kStrokedPath,   // a path drawn with the pen (characters of shape fonts)
        kImage,         // a picture, placed by its transform
    };
    // What an item is drawn for, as far as plot styles tell things apart.
    enum Flag : std::uint8_t {
        kText = 1,      // characters of a text
        kDashed = 2,    // dashes of the entity's own linetype
    };
    Kind kind = kPolyline;
    bool closed = false;
    DisplayColor color;
    std::int16_t lineweight = 25;   // hundredths of a millimetre
    bool plottable = true;          // false for what never goes to paper (non-plotting layers)
    std::uint8_t flags = 0;
    std::uint16_t plotStyle = 0;    // into DisplayList::plotStyleNames; 0 for none
    std::uint32_t first = 0;        // into points, paths or viewports
    std::uint32_t count = 0;        // number of points
    DisplayBox box;
};

// A paper-space viewport: where model space shows on the sheet.
struct DisplayViewport {
    QTransform modelToPaper;
    QPolygonF clip;                 // paper coordinates
};

// A picture: its pixels mapped into the world by a transform (pixel (0, 0) is the picture's
// upper-left corner), clipped to an outline in world coordinates.
struct DisplayImage {
    QImage picture;
    QTransform pixelToWorld;
    QPolygonF clip;
};

// The characters of a text as words: what PDF output carries beside the drawn outlines, so that
// readers of the file find the text. Glyph space is the text's em square, baseline at y = 0, y up;
// the text's natural width there is advance.
struct DisplayText {
    QString text;
    QTransform glyphToWorld;
    double advance = 0.0;
};

class DisplayList {
public:
    std::vector<DisplayItem> items;
    std::vector<QPointF> points;
    std::vector<QPainterPath> paths;
    std::vector<DisplayViewport> viewports;
    std::vector<DisplayImage> images;
    std::vector<DisplayText> texts;
    // Names of the named plot styles items use; the first is empty (no style).
    std::vector<QString> plotStyleNames{QString()};

    // The box of everything in the list (viewports by their clip outline).
    DisplayBox extents() const { return m_extents; }

    void addPolyline(const std::vector<QPointF>& pts, bool closed, const DisplayItem& style);
    // pts holds pairs of points.
    void addSegments(const std::vector<QPointF>& pts, const DisplayItem& style);
    void addPoint(const QPointF& p, const DisplayItem& style);
    void addFilledPolygon(const std::vector<QPointF>& pts, const DisplayItem& style);
    void addFilledPath(const QPainterPath& path, const DisplayItem& style);
    void addStrokedPath(const QPainterPath& path, const DisplayItem& style);
    void addImage(const DisplayImage& image, const DisplayItem& style);
    // The index of a plot style name, added when new.
    std::uint16_t plotStyleIndex(const QString& name);
    void addMask(const std::vector<QPointF>& pts, const DisplayItem& style);
    void addViewport(const DisplayViewport& viewport, const DisplayItem& style);

    bool isEmpty() const { return items.empty(); }

private:
    void addPointsItem(DisplayItem::Kind kind, const std::vector<QPointF>& pts, bool closed, const DisplayItem& style);

    DisplayBox m_extents;
};

} // namespace kit
