/*
 * Turns painter calls into plotter commands in a file that appears under its target name only on
 * success. begin() opens the file and its command writer, and end() closes the plot and commits
 * it; the writer exists only between the two, so a null m_writer means that no plot is active.
 * updateState() keeps copies of the painter's pen, brush, transform, opacity and clip, which the
 * draw methods read. Shapes are mapped to plotter units, cut by m_clipper and sent on by Fill()
 * and Stroke(), while drawImage() makes its own filled rectangles.
 */
#include "office/output/HpglPaintEngine.h"

#include "core/model/CDrawingWindow.h"

#include <QSaveFile>
#include <cmath>

namespace {

// Hatch spacing of the pattern brushes: 2 mm.
struct BrushFill {
    Qt::BrushStyle style;
    const char* fillType;
};
// The spacing in the FT3 and FT4 entries is in plotter units: 80 units of 1/40 mm are the 2 mm
// named above. The last number is the angle of the lines in degrees.
constexpr BrushFill kBrushFills[] = {
    {Qt::Dense1Pattern, "FT10,94"}, {Qt::Dense2Pattern, "FT10,88"}, {Qt::Dense3Pattern, "FT10,63"},
    {Qt::Dense4Pattern, "FT10,50"}, {Qt::Dense5Pattern, "FT10,37"}, {Qt::Dense6Pattern, "FT10,12"},
    {Qt::Dense7Pattern, "FT10,6"},  {Qt::HorPattern, "FT3,80,0"},   {Qt::VerPattern, "FT3,80,90"},
    {Qt::CrossPattern, "FT4,80,0"}, {Qt::BDiagPattern, "FT3,80,45"}, {Qt::FDiagPattern, "FT3,80,135"},
    {Qt::DiagCrossPattern, "FT4,80,45"},
};

QByteArray FillTypeOf(Qt::BrushStyle style)
{
    for (const BrushFill& fill : kBrushFills) {
        if (fill.style == style)
            return fill.fillType;
    }
    // Styles without an entry end here: solid brushes, and also gradients, which Fill() plots in
    // their single colour.
    return "FT1";
}

// The one colour a plotter can use for a brush: a gradient gives its first colour.
QColor ColourOf(const QBrush& brush)
{
    if (const QGradient* gradient = brush.gradient(); gradient && !gradient->stops().isEmpty())
        return gradient->stops().constFirst().second;
    return brush.color();
}

// A picture's colour as a plotter fills it: laid on white paper by its alpha and the painter's
// opacity, then taken to one of four levels a channel (64 colours, so that the pens of a
// picture stay few).
QRgb PlotColour(QRgb pixel, double opacity)
{
    // Black at alpha 128 and full opacity gives a = 0.502, so about 127 on white paper; 127 / 85
    // rounds to 1 and the channel becomes 85. A fully transparent pixel becomes 255 in each
    // channel, the white that drawImage() leaves out.
    const double a = qAlpha(pixel) / 255.0 * opacity;
    auto level = [a](int channel) {
        const double onPaper = channel * a + 255 * (1 - a);
        return static_cast<int>(std::lround(onPaper / 85.0)) * 85;
    };
    return qRgb(level(qRed(pixel)), level(qGreen(pixel)), level(qBlue(pixel)));
}

QPolygonF Mapped(const QTransform& transform, const QPolygonF& polygon)
{
    return transform.isIdentity() ? polygon : transform.map(polygon);
}

} // namespace

HpglPaintEngine::HpglPaintEngine(const QString& fileName, int pageWidthUnits, int pageHeightUnits)
    : QPaintEngine(AllFeatures), // all done here: no part is handed back to QPainter to emulate as pictures
      m_strFileName(fileName),
      m_pageWidth(pageWidthUnits),
      m_pageHeight(pageHeightUnits),
      m_clipper(QRectF(0, 0, pageWidthUnits, pageHeightUnits))
{
}

// Defined here because the header only forward-declares QSaveFile, and destroying the unique_ptr
// needs the complete type.
HpglPaintEngine::~HpglPaintEngine() = default;

bool HpglPaintEngine::Fail(const QString& text)
{
    m_strError = text;
    return false;
}

// The device keeps one engine for its lifetime, so a second painter runs through here again and
// must find nothing left from the plot before. The page count becomes 1 only once the file is
// open; after a failure it stays 0 and m_writer stays null.
bool HpglPaintEngine::begin(QPaintDevice*)
{
    m_strError.clear();
    m_pageCount = 0;
    m_penCount = 0;
    m_file = std::make_unique<QSaveFile>(m_strFileName);
    if (!m_file->open(QIODevice::WriteOnly)) {
        Fail(QStringLiteral("The plot file \"%1\" cannot be created: %2").arg(m_strFileName, m_file->errorString()));
        m_file.reset();
        return false;
    }
    // The writer gets a bare pointer to the file, so the file has to outlive it. The member order
    // in the header ensures this on destruction, and end() drops the writer first.
    m_writer = std::make_unique<HpglCommandWriter>(m_file.get());
    m_writer->BeginPlot(m_pageWidth, m_pageHeight);
    m_pageCount = 1;
    // Back to a painter's defaults: without this, the clip or transform of the previous plot would
    // still apply to the first shapes of this one.
    m_pen = QPen();
    m_brush = QBrush();
    m_transform = QTransform();
    m_opacity = 1.0;
    m_clip.Clear();
    m_clipper.SetClips({});
    return true;
}

bool HpglPaintEngine::end()
{
    if (!m_writer)
        return false;
    m_writer->EndPlot();
    // Asked after EndPlot(), so that a failure while writing the closing commands counts too. The
    // pen count is copied before the writer goes, because PenCount() answers from m_penCount
    // afterwards.
    const bool written = m_writer->IsGood();
    m_penCount = m_writer->PenCount();
    m_writer.reset();
    if (!written) {
        Fail(QStringLiteral("The plot file \"%1\" cannot be written: %2").arg(m_strFileName, m_file->errorString()));
        // The message is built before this point because it needs the file's error text.
        // Cancelling leaves an existing file of the target name as it was.
        m_file->cancelWriting();
        m_file.reset();
        return false;
    }
    // The commit is what puts the finished plot under its target name, so it can still fail after
    // all writes went well.
    if (!m_file->commit()) {
        Fail(QStringLiteral("The plot file \"%1\" cannot be written: %2").arg(m_strFileName, m_file->errorString()));
        m_file.reset();
        return false;
    }
    m_file.reset();
    return true;
}

bool HpglPaintEngine::NewPage()
{
    if (!m_writer)
        return false;
    // Only the writer moves on: pen, brush, transform and clip stay in force on the next page.
    m_writer->NewPage();
    ++m_pageCount;
    return true;
}

QPaintEngine::Type HpglPaintEngine::type() const
{
    // Painters on plot files print (CDrawingWindow::IsPrinting).
    return static_cast<QPaintEngine::Type>(CDrawingWindow::kPlotEngineType);
}

void HpglPaintEngine::updateState(const QPaintEngineState& state)
{
    const DirtyFlags flags = state.state();
    // The transform first: a clip that comes with it is given in its coordinates.
    if (flags & DirtyTransform)
        m_transform = state.transform();
    if (flags & DirtyPen)
        m_pen = state.pen();
    if (flags & DirtyBrush)
        m_brush = state.brush();
    if (flags & DirtyOpacity)
        m_opacity = state.opacity();

    // This comes after the transform is stored, since Update() is given m_transform. The clipper
    // gets new areas only when Update() reports true.
    if (m_clip.Update(state, m_transform))
        m_clipper.SetClips(m_clip.Areas());
}

bool HpglPaintEngine::PenVisible() const
{
    // Alpha and opacity only decide whether the pen draws at all. A half-transparent pen plots in
    // its full colour, because Stroke() passes rgb(), which carries no transparency;
    // BrushVisible() and Fill() work the same way.
    return m_writer && m_pen.style() != Qt::NoPen && m_opacity > 0.0 && ColourOf(m_pen.brush()).alpha() > 0;
}

bool HpglPaintEngine::BrushVisible() const
{
    return m_writer && m_brush.style() != Qt::NoBrush && m_opacity > 0.0 && ColourOf(m_brush).alpha() > 0;
}

double HpglPaintEngine::DevicePenWidth() const
{
    // A cosmetic pen, which includes width 0, ignores the transform. Other widths grow by the root
    // of the area scale: with a scale of 4 across and 1 down the determinant is 4, so a width of
    // 10 becomes 20.
    if (m_pen.isCosmetic())
        return m_pen.widthF();
    return m_pen.widthF() * std::sqrt(std::abs(m_transform.determinant()));
}

// Cuts each polyline into the dashes of the pen's pattern (lengths in pen widths, a hairline
// counting as one plotter unit), starting the pattern anew on each polyline.
std::vector<QPolygonF> HpglPaintEngine::Dashed(const std::vector<QPolygonF>& polylines) const
{
    const QList<qreal> pattern = m_pen.dashPattern();
    if (m_pen.style() == Qt::SolidLine || pattern.size() < 2)
        return polylines;
    const double unit = std::max(DevicePenWidth(), 1.0);
    double total = 0.0;
    for (qreal length : pattern)
        total += length * unit;
    // A pattern without length would give fmod() a zero divisor and keep the cutting loop below
    // from ever advancing.
    if (total <= 0.0)
        return polylines;
    // With a pattern of 4 and 2 and a pen 10 units wide, dashes are 40 and gaps 20, so total is
    // 60. An offset of 5 gives start 50: the loop below skips the dash of 40 and 10 of the gap,
    // and the line begins with 10 units of gap left.
    const double start = std::fmod(m_pen.dashOffset() * unit, total);

    std::vector<QPolygonF> dashes;
    for (const QPolygonF& line : polylines) {
        qsizetype index = 0;
        double remaining = pattern[0] * unit;
        for (double skip = start; skip > 0.0;) {
            if (skip < remaining) {
                remaining -= skip;
                break;
            }
            skip -= remaining;
            index = (index + 1) % pattern.size();
            remaining = pattern[index] * unit;
        }
        // Even indexes are dashes and odd ones gaps. The index and the remaining length carry over
        // from segment to segment, so a dash runs on around a corner.
        QPolygonF dash;
        if (index % 2 == 0 && !line.isEmpty())
            dash << line.front();
        for (qsizetype i = 1; i < line.size(); ++i) {
            const QPointF a = line[i - 1];
            const QPointF b = line[i];
            const double length = QLineF(a, b).length();
            double at = 0.0;
            // With dashes of 40 and gaps of 20, a segment of 100 gives dashes from 0 to 40 and
            // from 60 to 100. The last one stays open, since 40 is not more than the remaining 40,
            // and may go on in the next segment. A segment of zero length never enters the loop,
            // so at / length has no zero divisor.
            while (length - at > remaining) {
                at += remaining;
                const QPointF point = a + (b - a) * (at / length);
                if (index % 2 == 0) {
                    dash << point;
                    dashes.push_back(dash);
                    dash.clear();
                } else {
                    dash << point;
                }
                index = (index + 1) % pattern.size();
                remaining = pattern[index] * unit;
            }
            remaining -= length - at;
            if (index % 2 == 0)
                dash << b;
        }
        if (index % 2 == 0 && dash.size() >= 2)
            dashes.push_back(dash);
    }
    return dashes;
}

void HpglPaintEngine::Stroke(const std::vector<QPolygonF>& devicePolylines)
{
    if (!PenVisible())
        return;
    // Dashes are cut before clipping, so the pattern keeps its place on the line wherever the clip
    // falls. When nothing is left, no pen is requested for the stroke.
    std::vector<QPolygonF> pieces;
    for (const QPolygonF& line : Dashed(devicePolylines))
        m_clipper.ClipPolyline(line, pieces);
    if (pieces.empty())
        return;
    m_writer->UsePen(ColourOf(m_pen.brush()).rgb(), DevicePenWidth() / HpglCommandWriter::kUnitsPerMm);
    for (const QPolygonF& piece : pieces)
        m_writer->Polyline(piece);
}

void HpglPaintEngine::Fill(const QPainterPath& deviceArea)
{
    if (!BrushVisible())
        return;
    const std::vector<QPolygonF> pieces = m_clipper.FillPieces(deviceArea);
    if (pieces.empty())
        return;
    m_writer->UseFillPen(ColourOf(m_brush).rgb());
    m_writer->SetFillType(FillTypeOf(m_brush.style()));
    for (const QPolygonF& piece : pieces)
        m_writer->FillPolygon(piece);
}

void HpglPaintEngine::drawPath(const QPainterPath& path)
{
    const QPainterPath device = m_transform.map(path);
    // The fill goes first, so that the outline is plotted over its edge. Fill() and Stroke()
    // expect plotter units, hence the mapping before both.
    Fill(device);
    if (PenVisible()) {
        const QList<QPolygonF> outlines = HpglClipper::Flattened(device);
        Stroke(std::vector<QPolygonF>(outlines.begin(), outlines.end()));
    }
}

void HpglPaintEngine::drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode)
{
    if (pointCount <= 0)
        return;
    const QPolygonF polygon(QList<QPointF>(points, points + pointCount));
    if (mode == PolylineMode) {
        Stroke({Mapped(m_transform, polygon)});
        return;
    }
    QPainterPath path;
    // Convex polygons take the winding rule together with WindingMode. The path stays in the
    // painter's coordinates because drawPath() maps it; only the polyline above is mapped here.
    path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    path.addPolygon(polygon);
    path.closeSubpath();
    drawPath(path);
}

void HpglPaintEngine::drawLines(const QLineF* lines, int lineCount)
{
    std::vector<QPolygonF> polylines;
    // A negative count cast to size_t would ask for an enormous reserve. Each line is a polyline
    // of its own, so its dash pattern starts anew.
    polylines.reserve(static_cast<std::size_t>(std::max(lineCount, 0)));
    for (int i = 0; i < lineCount; ++i)
        polylines.push_back(QPolygonF{m_transform.map(lines[i].p1()), m_transform.map(lines[i].p2())});
    Stroke(polylines);
}

void HpglPaintEngine::drawRects(const QRectF* rects, int rectCount)
{
    for (int i = 0; i < rectCount; ++i) {
        // One path for each rectangle: in a shared path, overlapping rectangles would cut holes
        // into each other under the odd-even rule.
        QPainterPath path;
        path.addRect(rects[i]);
        drawPath(path);
    }
}

void HpglPaintEngine::drawPoints(const QPointF* points, int pointCount)
{
    std::vector<QPolygonF> dots;
    for (int i = 0; i < pointCount; ++i)
        dots.push_back(QPolygonF{m_transform.map(points[i])});
    Stroke(dots);
}

void HpglPaintEngine::drawEllipse(const QRectF& rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    drawPath(path);
}

void HpglPaintEngine::drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source)
{
    drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
}

void HpglPaintEngine::drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                                Qt::ImageConversionFlags)
{
    if (!m_writer || image.isNull() || target.isEmpty() || m_opacity <= 0.0)
        return;
    const QRect part = source.toAlignedRect().intersected(image.rect());
    if (part.isEmpty())
        return;
    // A plotter draws no pixels: the picture, at most kPictureCells on its longer side, becomes
    // filled rectangles of its colours, one per run of a colour along a row; white is the paper.
    QImage cells = image.copy(part);
    if (std::max(cells.width(), cells.height()) > kPictureCells)
        cells = cells.scaled(kPictureCells, kPictureCells, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The conversion follows the scaling, which may change the format. The rows are read as QRgb
    // below, and PlotColour() needs colours not yet multiplied by their alpha.
    cells = cells.convertToFormat(QImage::Format_ARGB32);
    // The factors apply from left to right: cells to target size, then to its place, then the
    // painter's transform. With 80 cells over a target 400 wide at left 100, cell 10 starts at 10
    // * 5 + 100 = 150.
    const QTransform toDevice = QTransform::fromScale(target.width() / cells.width(), target.height() / cells.height()) *
                                QTransform::fromTranslate(target.left(), target.top()) * m_transform;
    // An earlier Fill() may have left a hatch as the current fill type.
    m_writer->SetFillType("FT1");
    for (int y = 0; y < cells.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(cells.constScanLine(y));
        int x = 0;
        while (x < cells.width()) {
            const QRgb colour = PlotColour(line[x], m_opacity);
            int end = x + 1;
            // Runs are compared by plotted colour, so neighbouring pixels of slightly different
            // shades still merge into one rectangle.
            while (end < cells.width() && PlotColour(line[end], m_opacity) == colour)
                ++end;
            if (colour != qRgb(255, 255, 255)) {
                QPainterPath run;
                // Mapped as a polygon rather than a rectangle, so that a rotated or sheared
                // picture keeps its shape.
                run.addPolygon(toDevice.map(QPolygonF(QRectF(x, y, end - x, 1))));
                run.closeSubpath();
                const std::vector<QPolygonF> pieces = m_clipper.FillPieces(run);
                if (!pieces.empty())
                    m_writer->UseFillPen(colour);
                for (const QPolygonF& piece : pieces)
                    m_writer->FillPolygon(piece);
            }
            x = end;
        }
    }
}

void HpglPaintEngine::drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&)
{
}
