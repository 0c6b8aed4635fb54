/*
 * Paints one layout of a drawing into a QPainter from display lists kept by the drawing context.
 * The layout views are set up first and the area is set; each update then asks the view for the
 * world-to-device transform, clips and clears the area, and walks the list of the layout's block.
 * A viewport on a sheet paints the model space list by a nested call of the same walk, with its
 * own clip and transform. The nested call shares the device-to-base transform, which update must
 * set before painting starts. Texts are handed over as searchable words after the items when the
 * output device takes them.
 */
#include "kit/render/DisplayDevice.h"

#include "kit/db/Database.h"
#include "kit/render/DrawingContext.h"
#include "kit/render/SearchableTextDevice.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kit {

namespace {

// Items smaller than this on the device (in pixels, both ways) are not filled: text far too small
// to read costs most of a repaint and shows nothing.
constexpr double kSmallestFill = 1.0;

// Line ends, joins and fill patterns of plot styles; -1 (the object's) draws round ends and
// joins and solid fills. Qt has no diamond ends or joins: round and bevel stand in.
Qt::PenCapStyle CapOf(int endStyle)
{
    switch (endStyle) {
    case 0: return Qt::FlatCap;
    case 1: return Qt::SquareCap;
    default: return Qt::RoundCap;
    }
}

Qt::PenJoinStyle JoinOf(int joinStyle)
{
    switch (joinStyle) {
    case 0: return Qt::MiterJoin;
    case 1:
    case 3: return Qt::BevelJoin;
    default: return Qt::RoundJoin;
    }
}

Qt::BrushStyle BrushOf(int fillStyle)
{
    static constexpr Qt::BrushStyle kPatterns[] = {
        Qt::SolidPattern,      // 64 solid
        Qt::Dense4Pattern,     // 65 checkerboard
        Qt::CrossPattern,      // 66 crosshatch
        Qt::DiagCrossPattern,  // 67 diamonds
        Qt::HorPattern,        // 68 horizontal bars
        Qt::BDiagPattern,      // 69 slant left
        Qt::FDiagPattern,      // 70 slant right
        Qt::Dense6Pattern,     // 71 square dots
        Qt::VerPattern,        // 72 vertical bars
    };
    // The range is checked before the table is indexed: 66 takes entry 2, the crosshatch, and
    // values outside 64 to 72 fill solid.
    return fillStyle >= 64 && fillStyle <= 72 ? kPatterns[fillStyle - 64] : Qt::SolidPattern;
}

} // namespace

DisplayDevice::DisplayDevice() = default;
DisplayDevice::~DisplayDevice() = default;

std::unique_ptr<DisplayView> DisplayDevice::createView()
{
    return std::make_unique<DisplayView>();
}

bool DisplayDevice::setupLayoutViews(const Layout& layout, DrawingContext& context)
{
    // Erasing comes first, so that a failed setup leaves no view or pointer of the layout shown
    // before.
    eraseAllViews();
    const Database* db = context.database().get();
    if (!db || !db->blockOfLayout(layout))
        return false;
    // Both are plain pointers to objects the caller owns; the layout, too, must stay alive until
    // the views are erased or replaced.
    m_pLayout = &layout;
    m_pContext = &context;
    m_bModel = db->blockOfLayout(layout)->isModelSpace();
    m_view = createView();
    return true;
}

void DisplayDevice::eraseAllViews()
{
    // m_bModel keeps its last value; without a view both view accessors return null whatever it
    // says.
    m_view.reset();
    m_pLayout = nullptr;
    m_pContext = nullptr;
}

void DisplayDevice::update(QPainter& painter)
{
    if (!m_view || !m_pContext || !m_pLayout || m_area.isEmpty())
        return;
    // The block is looked up anew at each update, so a layout that no longer has one paints
    // nothing.
    const Database* db = m_pContext->database().get();
    const BlockRecord* block = db ? db->blockOfLayout(*m_pLayout) : nullptr;
    if (!block)
        return;
    const QTransform toDevice = m_view->worldToDevice(m_area);
    // Painting needs the inverse to find which part of the drawing is visible.
    if (!toDevice.isInvertible())
        return;
    // Holding the shared pointer keeps the list alive until painting ends.
    const std::shared_ptr<const DisplayList> list = m_pContext->displayList(*block);
    painter.save();
    // The reset must come before deviceTransform is read, so that only the offset of the paint
    // device is left in it. For a widget at (30, 50) in its window, the device point (30, 50) then
    // becomes (0, 0).
    painter.resetTransform();
    m_deviceToBase = painter.deviceTransform().inverted();
    const QRectF area = m_deviceToBase.mapRect(QRectF(m_area));
    // Intersecting keeps a clip the caller has set, such as the region of a partial repaint; the
    // clearing below stays inside it too.
    painter.setClipRect(area, Qt::IntersectClip);
    if (m_bClearScreen)
        painter.fillRect(area, QColor::fromRgb(m_background));
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (list)
        paint(painter, *list, toDevice, 0);
    painter.restore();
}

// Draws the items in list order, so later ones cover earlier ones. Expects the painter's transform
// to be reset, and leaves its own world transform set; callers save and restore around it.
void DisplayDevice::paint(QPainter& painter, const DisplayList& list, const QTransform& toDevice, int depth)
{
    // The clip is in the base coordinates here (the transform was reset before each call).
    const QRectF deviceClip =
        painter.hasClipping() ? m_deviceToBase.inverted().mapRect(painter.clipBoundingRect()) : QRectF(m_area);
    // The visible area in the list's own coordinates, so that items can be skipped by comparing
    // boxes without mapping them.
    const DisplayBox visible = DisplayBox::of(toDevice.inverted().mapRect(deviceClip.intersected(QRectF(m_area))));
    // Pixels per drawing unit: a scale of 2 both ways has determinant 4 and gives 2. Rotation and
    // mirroring do not change it.
    const double scale = std::sqrt(std::fabs(toDevice.determinant()));
    const bool plotting = m_pContext->plotGeneration;
    const PlotStyleTable* plotStyle = plotting ? m_pContext->plotStyleTable().get() : nullptr;
    // Zero on screen, which makes lines hairlines and leaves out the dashes of plot styles.
    const double lineweightScale = plotting ? m_view->lineweightToDcScale() : 0.0;

    // Qt applies the left factor first: drawing to device, then device to the painter's base. The
    // painter adds its device offset again by itself.
    const QTransform toBase = toDevice * m_deviceToBase;
    painter.setWorldTransform(toBase);
    // Pens are made once per colour, lineweight and plot style in a row of items that share them.
    DisplayColor lastColor{0xFFFFFFFFu};
    int lastWeight = -1;
    int lastStyle = -1;
    QColor color;
    QPen pen;        // lines, dashed by the plot style's line pattern
    QPen textPen;    // strokes of characters, never dashed
    QBrush fill;     // filled areas other than text, patterned by the plot style
    // Prepares colour, pens and fill for an item but does not touch the painter; each case below
    // sets what it needs. An item equal to the last one in all three keys returns at once.
    auto choose = [&](const DisplayItem& item) {
        if (item.color == lastColor && item.lineweight == lastWeight && item.plotStyle == lastStyle)
            return;
        lastColor = item.color;
        lastWeight = item.lineweight;
        lastStyle = item.plotStyle;
        PlotStyleTable::Pen p;
        p.colorIndex = item.color.colorIndex();
        // The mask keeps the palette index within 0 to 255.
        p.color = item.color.isTrueColor() ? (0xFF000000u | item.color.rgb()) : m_palette[static_cast<std::size_t>(p.colorIndex & 0xFF)];
        p.lineweight = item.lineweight;
        if (item.plotStyle < list.plotStyleNames.size())
            p.plotStyle = list.plotStyleNames[item.plotStyle];
        // The table changes the properties in place, so the object's own values must be filled in
        // before this.
        if (plotStyle)
            plotStyle->apply(p);
        // Grey comes after the plot style, so that colours set by the style turn grey as well.
        if (m_nColorMode == kGrey)
            p.color = IndexPalette::toGrey(p.color);
        color = QColor::fromRgb(p.color);
        const double width = p.lineweight * lineweightScale;
        // Widths below one pixel become 0, which Qt draws as a one-pixel line.
        textPen = QPen(color, width >= 1.0 ? width : 0.0, Qt::SolidLine, CapOf(p.endStyle), JoinOf(p.joinStyle));
        // A cosmetic pen keeps its width in pixels; otherwise the world transform would scale it
        // with the drawing.
        textPen.setCosmetic(true);
        pen = textPen;
        // Patterns are millimetres of paper; dash lengths of a pen count in pen widths.
        const std::vector<double> pattern = PlotStyleTable::linePattern(p.linetype, p.linePatternSize);
        if (!pattern.empty() && lineweightScale > 0) {
            // Lineweights count in hundredths of a millimetre. At a scale of 0.12 there are 12
            // pixels to a millimetre, a weight of 50 is 6 pixels wide, and a 3 mm dash is 36
            // pixels or 6 pen widths.
            const double pixelsPerMillimetre = lineweightScale * 100;
            const double penWidth = std::max(width, 1.0);
            QList<qreal> dashes;
            // The lower limit of half a pen width keeps very short dashes and gaps from vanishing.
            for (double length : pattern)
                dashes.append(std::max(length * pixelsPerMillimetre / penWidth, 0.5));
            pen.setDashPattern(dashes);
        }
        fill = QBrush(color, BrushOf(p.fillStyle));
    };
    for (const DisplayItem& item : list.items) {
        // Items that do not plot are left out while plotting but still show on screen.
        if (!visible.meets(item.box) || (plotting && !item.plottable))
            continue;
        // For the kinds made of points, first is an index into the points. Paths, images and
        // viewports use it as an index into their own lists and do not read pts.
        const QPointF* pts = list.points.data() + item.first;
        const int n = static_cast<int>(item.count);
        switch (item.kind) {
        case DisplayItem::kPolyline:
            choose(item);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            if (item.closed)
                painter.drawPolygon(pts, n);
            else
                painter.drawPolyline(pts, n);
            break;
        case DisplayItem::kSegments:
            choose(item);
            painter.setPen(pen);
            // Each pair of points is a separate line: 6 points give 3 lines, and an odd last point
            // is ignored.
            painter.drawLines(pts, n / 2);
            break;
        case DisplayItem::kPoint:
            choose(item);
            painter.setPen(pen);
            painter.drawPoint(pts[0]);
            break;
        case DisplayItem::kFilledPolygon:
            choose(item);
            // A solid fill also gets a hairline edge in its own colour, so that a polygon thinner
            // than a pixel still shows; a patterned one gets no edge.
            painter.setPen(fill.style() == Qt::SolidPattern ? QPen(color, 0) : QPen(Qt::NoPen));
            painter.setBrush(fill);
            painter.drawPolygon(pts, n);
            break;
        // Hides what was drawn before it by painting the background colour over it, so its place
        // in the list matters.
        case DisplayItem::kMask:
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgb(m_background));
            painter.drawPolygon(pts, n);
            break;
        case DisplayItem::kFilledPath: {
            // At 2 pixels per unit, a box of 0.4 by 0.4 units is 0.8 pixels each way and is
            // skipped; a long, thin one is still drawn.
            const double w = (item.box.maxX - item.box.minX) * scale, h = (item.box.maxY - item.box.minY) * scale;
            if (w < kSmallestFill && h < kSmallestFill)
                break;
            choose(item);
            // Text is filled solid even when the plot style has a pattern, which would break up
            // the characters.
            painter.fillPath(list.paths[item.first], (item.flags & DisplayItem::kText) ? QBrush(color) : fill);
            break;
        }
        case DisplayItem::kStrokedPath: {
            const double w = (item.box.maxX - item.box.minX) * scale, h = (item.box.maxY - item.box.minY) * scale;
            if (w < kSmallestFill && h < kSmallestFill)
                break;
            choose(item);
            painter.strokePath(list.paths[item.first], textPen);
            break;
        }
        case DisplayItem::kImage: {
            const DisplayImage& image = list.images[item.first];
            painter.save();
            QPainterPath clip;
            // The clip is mapped to base coordinates and set with the transform reset, before the
            // picture's own transform goes in; Qt reads a clip path in the transform current at
            // that moment.
            clip.addPolygon(toBase.map(image.clip));
            painter.resetTransform();
            painter.setClipPath(clip, Qt::IntersectClip);
            painter.setWorldTransform(image.pixelToWorld * toBase);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            if (m_nColorMode == kGrey)
                painter.drawImage(QPointF(0, 0), image.picture.convertToFormat(QImage::Format_Grayscale8));
            else
                painter.drawImage(QPointF(0, 0), image.picture);
            painter.restore();
            painter.setWorldTransform(toBase);
            break;
        }
        case DisplayItem::kViewport: {
            const Database* db = m_pContext->database().get();
            const BlockRecord* model = db ? db->modelSpace() : nullptr;
            // A viewport met inside model space is skipped, which also stops the nesting after one
            // level.
            if (depth > 0 || !model)
                break;
            const DisplayViewport& vp = list.viewports[item.first];
            const std::shared_ptr<const DisplayList> modelList = m_pContext->displayList(*model);
            if (!modelList)
                break;
            painter.save();
            QPainterPath clip;
            clip.addPolygon(toBase.map(vp.clip));
            // The transform stays reset for the nested call, which reads the clip's bounds in base
            // coordinates.
            painter.resetTransform();
            painter.setClipPath(clip, Qt::IntersectClip);
            // Model to sheet, then sheet to device: at 1:50 and 10 pixels per sheet unit, 100
            // model units become 2 on the sheet and 20 pixels.
            paint(painter, *modelList, vp.modelToPaper * toDevice, depth + 1);
            painter.restore();
            painter.setWorldTransform(toBase);
            lastWeight = -1;
            break;
        }
        }
    }
    // A nested call does the same for the texts of model space, with the viewport's transform.
    if (auto* searchable = dynamic_cast<SearchableTextDevice*>(painter.device()))
        addSearchableTexts(*searchable, list, toDevice);
}

void DisplayDevice::addSearchableTexts(SearchableTextDevice& device, const DisplayList& list,
                                       const QTransform& toDevice) const
{
    // Invisible words over the drawn characters: a reader finds and selects them where the
    // outlines are. The device's coordinates are the painter's device coordinates, which toDevice
    // gives (no widget offset on a file's pages).
    for (const DisplayText& text : list.texts) {
        // A text that is empty or has no advance gives a reader nothing to select.
        if (!text.text.isEmpty() && text.advance > 0)
            device.addSearchableText(text.text, text.glyphToWorld * toDevice, text.advance);
    }
}

} // namespace kit
