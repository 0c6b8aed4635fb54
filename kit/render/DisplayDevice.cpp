#include "kit/render/DisplayDevice.h"

#include "kit/db/Database.h"
#include "kit/render/DrawingContext.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kit {

namespace {

// Items smaller than this on the device (in pixels, both ways) are not filled: text far too small
// to read costs most of a repaint and shows nothing.
constexpr double kSmallestFill = 1.0;

} // namespace

DisplayDevice::DisplayDevice() = default;
DisplayDevice::~DisplayDevice() = default;

std::unique_ptr<DisplayView> DisplayDevice::createView()
{
    return std::make_unique<DisplayView>();
}

bool DisplayDevice::setupLayoutViews(const Layout& layout, DrawingContext& context)
{
    eraseAllViews();
    const Database* db = context.database().get();
    if (!db || !db->blockOfLayout(layout))
        return false;
    m_pLayout = &layout;
    m_pContext = &context;
    m_bModel = db->blockOfLayout(layout)->isModelSpace();
    m_view = createView();
    return true;
}

void DisplayDevice::eraseAllViews()
{
    m_view.reset();
    m_pLayout = nullptr;
    m_pContext = nullptr;
}

void DisplayDevice::update(QPainter& painter)
{
    if (!m_view || !m_pContext || !m_pLayout || m_area.isEmpty())
        return;
    const Database* db = m_pContext->database().get();
    const BlockRecord* block = db ? db->blockOfLayout(*m_pLayout) : nullptr;
    if (!block)
        return;
    const QTransform toDevice = m_view->worldToDevice(m_area);
    if (!toDevice.isInvertible())
        return;
    const std::shared_ptr<const DisplayList> list = m_pContext->displayList(*block);
    painter.save();
    painter.resetTransform();
    painter.setClipRect(m_area, Qt::IntersectClip);
    if (m_bClearScreen)
        painter.fillRect(m_area, QColor::fromRgb(m_background));
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (list)
        paint(painter, *list, toDevice, 0);
    painter.restore();
}

void DisplayDevice::paint(QPainter& painter, const DisplayList& list, const QTransform& toDevice, int depth)
{
    const QRectF deviceClip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF(m_area);
    const DisplayBox visible = DisplayBox::of(toDevice.inverted().mapRect(deviceClip.intersected(QRectF(m_area))));
    const double scale = std::sqrt(std::fabs(toDevice.determinant()));
    const bool plotting = m_pContext->plotGeneration;
    const PlotStyleTable* plotStyle = plotting ? m_pContext->plotStyleTable().get() : nullptr;
    const double lineweightScale = plotting ? m_view->lineweightToDcScale() : 0.0;

    painter.setWorldTransform(toDevice);
    // Pens are made once per colour and lineweight in a row of items that share them.
    DisplayColor lastColor{0xFFFFFFFFu};
    int lastWeight = -1;
    QColor color;
    QPen pen;
    auto choose = [&](const DisplayItem& item) {
        if (item.color == lastColor && item.lineweight == lastWeight)
            return;
        lastColor = item.color;
        lastWeight = item.lineweight;
        PlotStyleTable::Pen p;
        p.colorIndex = item.color.colorIndex();
        p.color = item.color.isTrueColor() ? (0xFF000000u | item.color.rgb()) : m_palette[static_cast<std::size_t>(p.colorIndex & 0xFF)];
        p.lineweight = item.lineweight;
        if (plotStyle)
            plotStyle->apply(p);
        if (m_nColorMode == kGrey)
            p.color = IndexPalette::toGrey(p.color);
        color = QColor::fromRgb(p.color);
        const double width = p.lineweight * lineweightScale;
        pen = QPen(color, width >= 1.0 ? width : 0.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setCosmetic(true);
    };
    for (const DisplayItem& item : list.items) {
        if (!visible.meets(item.box) || (plotting && !item.plottable))
            continue;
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
            painter.drawLines(pts, n / 2);
            break;
        case DisplayItem::kPoint:
            choose(item);
            painter.setPen(pen);
            painter.drawPoint(pts[0]);
            break;
        case DisplayItem::kFilledPolygon:
            choose(item);
            painter.setPen(QPen(color, 0));
            painter.setBrush(color);
            painter.drawPolygon(pts, n);
            break;
        case DisplayItem::kMask:
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgb(m_background));
            painter.drawPolygon(pts, n);
            break;
        case DisplayItem::kFilledPath: {
            const double w = (item.box.maxX - item.box.minX) * scale, h = (item.box.maxY - item.box.minY) * scale;
            if (w < kSmallestFill && h < kSmallestFill)
                break;
            choose(item);
            painter.fillPath(list.paths[item.first], color);
            break;
        }
        case DisplayItem::kStrokedPath: {
            const double w = (item.box.maxX - item.box.minX) * scale, h = (item.box.maxY - item.box.minY) * scale;
            if (w < kSmallestFill && h < kSmallestFill)
                break;
            choose(item);
            painter.strokePath(list.paths[item.first], pen);
            break;
        }
        case DisplayItem::kImage: {
            const DisplayImage& image = list.images[item.first];
            painter.save();
            QPainterPath clip;
            clip.addPolygon(toDevice.map(image.clip));
            painter.resetTransform();
            painter.setClipPath(clip, Qt::IntersectClip);
            painter.setWorldTransform(image.pixelToWorld * toDevice);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            if (m_nColorMode == kGrey)
                painter.drawImage(QPointF(0, 0), image.picture.convertToFormat(QImage::Format_Grayscale8));
            else
                painter.drawImage(QPointF(0, 0), image.picture);
            painter.restore();
            painter.setWorldTransform(toDevice);
            break;
        }
        case DisplayItem::kViewport: {
            const Database* db = m_pContext->database().get();
            const BlockRecord* model = db ? db->modelSpace() : nullptr;
            if (depth > 0 || !model)
                break;
            const DisplayViewport& vp = list.viewports[item.first];
            const std::shared_ptr<const DisplayList> modelList = m_pContext->displayList(*model);
            if (!modelList)
                break;
            painter.save();
            QPainterPath clip;
            clip.addPolygon(toDevice.map(vp.clip));
            painter.resetTransform();
            painter.setClipPath(clip, Qt::IntersectClip);
            paint(painter, *modelList, vp.modelToPaper * toDevice, depth + 1);
            painter.restore();
            painter.setWorldTransform(toDevice);
            lastWeight = -1;
            break;
        }
        }
    }
}

} // namespace kit
