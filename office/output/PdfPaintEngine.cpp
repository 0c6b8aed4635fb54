/*
 * Turns QPainter's calls into the operators of PDF pages. updateState only records pen, brush,
 * transform, opacity and clip; a drawing call then opens a clip group if needed, writes the
 * settings that differ from the group's current ones and appends its geometry, already mapped to
 * device dots, to m_content. EndPage compresses that buffer into a page. Fonts, pictures, alphas
 * and patterns are shared by the pages through one resource dictionary, whose number begin
 * reserves and whose body end writes after the last page.
 */
#include "office/output/PdfPaintEngine.h"

#include "core/model/CDrawingWindow.h"

#include <QDateTime>
#include <QIODevice>
#include <QImage>
#include <QPainterPathStroker>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

// The cell of the pattern brushes, in device dots, as painters draw them on raster devices.
constexpr int kPatternCell = 8;
// Tiles of a tiled picture at most: a tiny pixmap over a large area stays a small file.
constexpr int kMaxTiles = 10000;

// What a pattern brush draws in its cell (pattern space, y up, the cell 8 dots square): lines
// one dot wide, or for the dense patterns a square covering their share of the cell.
struct PatternCell {
    Qt::BrushStyle style;
    const char* operators;
};
// A dense square's side is 8 times the root of its share: 5.66 squared is about 32 of the cell's
// 64, one half. The diagonals run from -1 to 9, past the cell, so that the line has its full width
// where neighbouring tiles meet at the corners.
constexpr PatternCell kPatternCells[] = {
    {Qt::Dense1Pattern, "0 0 7.76 7.76 re f"},  {Qt::Dense2Pattern, "0 0 7.5 7.5 re f"},
    {Qt::Dense3Pattern, "0 0 6.35 6.35 re f"},  {Qt::Dense4Pattern, "0 0 5.66 5.66 re f"},
    {Qt::Dense5Pattern, "0 0 4.87 4.87 re f"},  {Qt::Dense6Pattern, "0 0 2.77 2.77 re f"},
    {Qt::Dense7Pattern, "0 0 1.96 1.96 re f"},  {Qt::HorPattern, "1 w 0 4 m 8 4 l S"},
    {Qt::VerPattern, "1 w 4 0 m 4 8 l S"},      {Qt::CrossPattern, "1 w 0 4 m 8 4 l 4 0 m 4 8 l S"},
    {Qt::BDiagPattern, "1 w -1 -1 m 9 9 l S"},  {Qt::FDiagPattern, "1 w -1 9 m 9 -1 l S"},
    {Qt::DiagCrossPattern, "1 w -1 -1 m 9 9 l -1 9 m 9 -1 l S"},
};

const char* CellOf(Qt::BrushStyle style)
{
    for (const PatternCell& cell : kPatternCells)
        if (cell.style == style)
            return cell.operators;
    // Tells UseFill that the style has no cell, as for solid brushes, gradients and textures,
    // which are filled with one plain colour.
    return nullptr;
}

// The one colour of a brush: a gradient gives its first stop.
QColor ColourOf(const QBrush& brush)
{
    if (const QGradient* gradient = brush.gradient(); gradient && !gradient->stops().isEmpty())
        return gradient->stops().constFirst().second;
    return brush.color();
}

int CapOf(Qt::PenCapStyle cap)
{
    // The numbers are PDF's own cap codes: butt, round and projecting square.
    switch (cap) {
    case Qt::FlatCap: return 0;
    case Qt::RoundCap: return 1;
    default: return 2;
    }
}

int JoinOf(Qt::PenJoinStyle join)
{
    switch (join) {
    case Qt::RoundJoin: return 1;
    case Qt::BevelJoin: return 2;
    default: return 0;
    }
}

// A transform that scales both axes alike (turned or mirrored perhaps): a pen's width scales
// with it and stays a width.
bool IsUniform(const QTransform& t)
{
    // a and b are the squared lengths of the mapped unit axes, and dot is zero when these stay at
    // right angles. A scale of 2 with any turn gives a = b = 4 and passes; a scale of 2 by 3 gives
    // 4 and 9 and fails. The tolerance is relative to the larger one, so it works at any zoom.
    const double a = t.m11() * t.m11() + t.m12() * t.m12();
    const double b = t.m21() * t.m21() + t.m22() * t.m22();
    const double dot = t.m11() * t.m21() + t.m12() * t.m22();
    const double size = std::max(a, b);
    return t.type() <= QTransform::TxRotate && size > 0 && std::abs(a - b) <= 1e-9 * size &&
           std::abs(dot) <= 1e-9 * size;
}

QByteArray Ref(int id)
{
    return QByteArray::number(id) + " 0 R";
}

} // namespace

// Lives from begin to end of a file. The hashes find the name of something already written, and
// the entry strings gather the same names with their object numbers for WriteResources, so both
// must be updated together.
struct PdfPaintEngine::Resources {
    QHash<QString, QByteArray> images;        // picture key -> name
    QHash<QByteArray, QByteArray> alphas;     // "stroke fill" alphas -> name
    QHash<int, QByteArray> patterns;          // brush style -> name
    QByteArray xobjectEntries;
    QByteArray alphaEntries;
    QByteArray patternEntries;
};

PdfPaintEngine::PdfPaintEngine(QIODevice* out)
    : QPaintEngine(AllFeatures), // all done here: nothing is handed back to QPainter to emulate
      m_out(out)
{
}

PdfPaintEngine::~PdfPaintEngine() = default;

void PdfPaintEngine::SetGeometry(int dotsPerInch, const QSizeF& pagePoints)
{
    // Page matrices, pattern cells and the number of decimals follow from the resolution, so it is
    // fixed while a painter is active. The page size only waits for the next BeginPage.
    if (!isActive())
        m_resolution = std::max(dotsPerInch, 1);
    m_nextPagePoints = pagePoints;
}

QPaintEngine::Type PdfPaintEngine::type() const
{
    // Painters on PDF files print (CDrawingWindow::IsPrinting).
    return static_cast<QPaintEngine::Type>(CDrawingWindow::kPdfEngineType);
}

bool PdfPaintEngine::Fail(const QString& text)
{
    // The first error is kept, as later ones tend to follow from it. The result is false so that
    // callers can return it directly.
    if (m_error.isEmpty())
        m_error = text;
    return false;
}

bool PdfPaintEngine::begin(QPaintDevice*)
{
    m_error.clear();
    if (!m_out || !m_out->isWritable())
        return Fail(QStringLiteral("The PDF file cannot be written: it is not open"));
    m_file = std::make_unique<PdfFileWriter>(m_out);
    m_resources = std::make_unique<Resources>();
    m_textFont = PdfTextLayerFont();
    m_pages.clear();
    // At 300 dots per inch one decimal is already a step of 1/3000 inch; coarser dots get a second
    // decimal.
    m_decimals = m_resolution >= 300 ? 1 : 2;
    // These numbers are needed before their objects can be written: pages name the tree and the
    // resources, while both are complete only after the last page.
    m_catalog = m_file->Reserve();
    m_pagesTree = m_file->Reserve();
    m_resourcesId = m_file->Reserve();
    m_textFontId = 0;
    // Settings left by an earlier painter must not reach the new file.
    m_pen = QPen();
    m_brush = QBrush();
    m_transform = QTransform();
    m_opacity = 1.0;
    m_clip.Clear();
    BeginPage();
    return true;
}

bool PdfPaintEngine::end()
{
    if (!m_file)
        return false;
    // The last page has to be closed first, because that adds it to the tree and its drawing may
    // have added resources.
    EndPage();
    WriteResources();
    m_file->BeginObject(m_pagesTree);
    QByteArray kids;
    for (int page : m_pages)
        kids += Ref(page) + ' ';
    m_file->Write("<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " +
                  QByteArray::number(static_cast<qsizetype>(m_pages.size())) + " >>");
    m_file->EndObject();
    m_file->BeginObject(m_catalog);
    m_file->Write("<< /Type /Catalog /Pages " + Ref(m_pagesTree) + " >>");
    m_file->EndObject();
    const int info = m_file->BeginObject();
    const QDateTime now = QDateTime::currentDateTime();
    // Minutes from UTC, split without the sign: -210 gives 3 hours and 30 minutes, written as
    // -03'30'.
    const int offset = now.offsetFromUtc() / 60;
    const QByteArray zone = QString::asprintf("%c%02d'%02d'", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                                              std::abs(offset) % 60).toLatin1();
    m_file->Write("<< /Title " + PdfFileWriter::TextString(m_title) + " /Creator " +
                  PdfFileWriter::TextString(m_creator) + " /Producer " + PdfFileWriter::TextString(m_creator) +
                  " /CreationDate (D:" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + zone + ") >>");
    m_file->EndObject();
    const bool written = m_file->Finish(m_catalog, info);
    // Without a file the drawing methods return early, so nothing can be added after the trailer.
    m_file.reset();
    m_resources.reset();
    if (!written)
        return Fail(QStringLiteral("The PDF file cannot be written: %1").arg(m_out->errorString()));
    return true;
}

bool PdfPaintEngine::NewPage()
{
    if (!m_file)
        return false;
    // Pen, brush, transform and clip stay as recorded, since the painter goes on; BeginPage only
    // forgets what the old page's content had been told.
    EndPage();
    BeginPage();
    return true;
}

void PdfPaintEngine::BeginPage()
{
    // Taken over once here, so that a layout set while this page is being drawn changes only the
    // next one.
    m_pagePoints = m_nextPagePoints;
    m_content.clear();
    m_content.reserve(1 << 20);
    // The page's matrix: device dots from the top-left corner, y down.
    const double s = 72.0 / m_resolution;
    // At 1200 dots per inch s is 0.06, and on a page 842 points high dot row 0 lies at y = 842 and
    // row 1200 at 842 - 72 = 770. Eight decimals keep the rounding of s below 0.0001 point over
    // 10000 dots.
    m_content += "q ";
    PdfFileWriter::AppendNumber(m_content, s, 8);
    m_content += " 0 0 ";
    PdfFileWriter::AppendNumber(m_content, -s, 8);
    m_content += " 0 ";
    PdfFileWriter::AppendNumber(m_content, m_pagePoints.height(), 4);
    m_content += " cm\n";
    m_groupOpen = false;
    // A new content stream knows no clip, so the first drawing must write it again.
    m_clipDirty = true;
    ResetCachedState();
    m_pageOpen = true;
}

void PdfPaintEngine::EndPage()
{
    if (!m_pageOpen)
        return;
    m_pageOpen = false;
    // Closes the clip group, if one is open, and then the q that BeginPage wrote; every q needs
    // its Q.
    if (m_groupOpen)
        m_content += "Q\n";
    m_groupOpen = false;
    m_content += "Q\n";
    // Only a view of m_content, without a copy, so the buffer is cleared after WriteStream has
    // used it.
    const QByteArray content = QByteArray::fromRawData(m_content.data(), static_cast<qsizetype>(m_content.size()));
    const int contents = m_file->WriteStream(QByteArray(), content);
    m_content.clear();
    QByteArray box;
    box += "[0 0 ";
    PdfFileWriter::AppendNumber(box, m_pagePoints.width(), 2);
    box += ' ';
    PdfFileWriter::AppendNumber(box, m_pagePoints.height(), 2);
    box += ']';
    const int page = m_file->BeginObject();
    m_file->Write("<< /Type /Page /Parent " + Ref(m_pagesTree) + " /MediaBox " + box + " /Resources " +
                  Ref(m_resourcesId) + " /Contents " + Ref(contents) + " >>");
    m_file->EndObject();
    m_pages.push_back(page);
}

void PdfPaintEngine::WriteResources()
{
    // The number is reserved by the first searchable text. Once it is reserved the font has to be
    // written, or Finish would report an object without a body.
    if (m_textFontId)
        m_textFont.Write(*m_file, m_textFontId);
    m_file->BeginObject(m_resourcesId);
    QByteArray dictionary = "<< /ProcSet [/PDF /Text /ImageB /ImageC]";
    if (m_textFontId)
        dictionary += " /Font << /TL " + Ref(m_textFontId) + " >>";
    if (!m_resources->xobjectEntries.isEmpty())
        dictionary += " /XObject <<" + m_resources->xobjectEntries + " >>";
    if (!m_resources->alphaEntries.isEmpty())
        dictionary += " /ExtGState <<" + m_resources->alphaEntries + " >>";
    // PatRGB is the colour space UseFill selects: a pattern without colours of its own, painted in
    // an RGB colour given with it.
    if (!m_resources->patternEntries.isEmpty())
        dictionary += " /Pattern <<" + m_resources->patternEntries +
                      " >> /ColorSpace << /PatRGB [/Pattern /DeviceRGB] >>";
    m_file->Write(dictionary + " >>");
    m_file->EndObject();
}

// ---------------------------------------------------------------------------------------------
// State

void PdfPaintEngine::updateState(const QPaintEngineState& state)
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
    // Only marked here, so several changes of the clip before the next drawing cost a single new
    // group.
    if (m_clip.Update(state, m_transform))
        m_clipDirty = true;
}

void PdfPaintEngine::ResetCachedState()
{
    // An empty string equals no operator line, so the next use of each setting is written out.
    // This is needed at every group start, because Q puts back the settings from before the old
    // group.
    m_strokeColour.clear();
    m_fillColour.clear();
    m_lineState.clear();
    // A new group, as a new page, starts opaque.
    m_strokeAlpha = 255;
    m_fillAlpha = 255;
}

void PdfPaintEngine::ApplyClip()
{
    if (!m_clipDirty)
        return;
    m_clipDirty = false;
    // A clip can only be narrowed inside a saved state: every change of it starts a new group.
    if (m_groupOpen)
        m_content += "Q\n";
    // Opened even when clipping is off, so that there is a group to leave when the clip changes
    // next.
    m_content += "q\n";
    m_groupOpen = true;
    ResetCachedState();
    // Each W intersects with the clip so far, so writing the areas one after another leaves what
    // they have in common. No areas at all means no limit, whereas an empty area hides everything.
    for (const QPainterPath& clip : m_clip.Areas()) {
        if (clip.isEmpty()) {
            m_content += "0 0 m h W n\n"; // nothing shows
            continue;
        }
        AppendPath(clip);
        m_content += clip.fillRule() == Qt::OddEvenFill ? "W* n\n" : "W n\n";
    }
}

void PdfPaintEngine::SetColour(const QColor& colour, bool stroke)
{
    std::string key;
    PdfFileWriter::AppendNumber(key, colour.redF(), 3);
    key += ' ';
    PdfFileWriter::AppendNumber(key, colour.greenF(), 3);
    key += ' ';
    PdfFileWriter::AppendNumber(key, colour.blueF(), 3);
    key += stroke ? " RG\n" : " rg\n";
    // The operator text itself serves as the cached value. m_fillColour also holds the pattern
    // fills of UseFill, so going from a pattern back to a plain colour is noticed as a change.
    std::string& current = stroke ? m_strokeColour : m_fillColour;
    if (current == key)
        return;
    current = key;
    m_content += key;
}

void PdfPaintEngine::SetAlpha(int strokeAlpha, int fillAlpha)
{
    if (strokeAlpha == m_strokeAlpha && fillAlpha == m_fillAlpha)
        return;
    m_strokeAlpha = strokeAlpha;
    m_fillAlpha = fillAlpha;
    // One graphics state object serves each pair of alphas in the file: 255 for the pen and 128
    // for the brush become /GA255_128 with /CA 1 and /ca 0.502.
    const QByteArray key = QByteArray::number(strokeAlpha) + ' ' + QByteArray::number(fillAlpha);
    QByteArray name = m_resources->alphas.value(key);
    if (name.isEmpty()) {
        name = "/GA" + QByteArray::number(strokeAlpha) + "_" + QByteArray::number(fillAlpha);
        QByteArray dictionary = "<< /Type /ExtGState /CA ";
        PdfFileWriter::AppendNumber(dictionary, strokeAlpha / 255.0, 3);
        dictionary += " /ca ";
        PdfFileWriter::AppendNumber(dictionary, fillAlpha / 255.0, 3);
        dictionary += " >>";
        // Objects can be written in the middle of a page because the page's operators wait in
        // m_content and reach the file only in EndPage. The same holds for pictures and patterns.
        const int id = m_file->BeginObject();
        m_file->Write(dictionary);
        m_file->EndObject();
        m_resources->alphas.insert(key, name);
        m_resources->alphaEntries += ' ' + name + ' ' + Ref(id);
    }
    m_content += (name + " gs\n").toStdString();
}

double PdfPaintEngine::DevicePenWidth() const
{
    // A cosmetic width is in device dots already. Others grow with the root of the area scale: a
    // pen 3 wide under a scale of 2 has determinant 4 and becomes 6 dots. A width of 0 is written
    // as 0, PDF's thinnest line.
    if (m_pen.isCosmetic())
        return m_pen.widthF();
    return m_pen.widthF() * std::sqrt(std::abs(m_transform.determinant()));
}

bool PdfPaintEngine::StrokeIsNative() const
{
    // Coordinates are written already mapped, so PDF's pen is round in device dots. Under a shear
    // or unequal scales the width would depend on direction, which only a filled outline can show.
    return m_pen.isCosmetic() || IsUniform(m_transform);
}

int PdfPaintEngine::PenAlpha() const
{
    // An alpha of 0 makes the callers leave out the stroke altogether. Otherwise opacity is
    // multiplied in: 128 at half opacity gives 64.
    if (m_pen.style() == Qt::NoPen)
        return 0;
    return static_cast<int>(std::lround(ColourOf(m_pen.brush()).alpha() * m_opacity));
}

int PdfPaintEngine::BrushAlpha() const
{
    if (m_brush.style() == Qt::NoBrush)
        return 0;
    return static_cast<int>(std::lround(ColourOf(m_brush).alpha() * m_opacity));
}

void PdfPaintEngine::UsePaint(bool fill, bool stroke)
{
    // The side that is not painted counts as opaque, which keeps the number of different alpha
    // pairs small.
    SetAlpha(stroke ? PenAlpha() : 255, fill ? BrushAlpha() : 255);
    if (fill)
        UseFill();
    if (stroke)
        UseStroke();
}

void PdfPaintEngine::UseStroke()
{
    SetColour(ColourOf(m_pen.brush()), true);
    const double width = DevicePenWidth();
    std::string line;
    PdfFileWriter::AppendNumber(line, width, 2);
    line += " w ";
    line += static_cast<char>('0' + CapOf(m_pen.capStyle()));
    line += " J ";
    line += static_cast<char>('0' + JoinOf(m_pen.joinStyle()));
    line += " j ";
    // Qt measures the limit from the middle of the join in pen widths, PDF over the whole miter,
    // hence the factor: Qt's default of 2 becomes 4. PDF accepts nothing below 1.
    PdfFileWriter::AppendNumber(line, std::max(1.0, 2.0 * m_pen.miterLimit()), 2);
    line += " M [";
    // Dash lengths count in pen widths, a hairline's as one dot.
    const QList<qreal> pattern = m_pen.style() == Qt::SolidLine ? QList<qreal>() : m_pen.dashPattern();
    const double unit = std::max(width, 1.0);
    // A pattern of 4 and 2 gives 12 and 6 dots with a pen 3 wide, but 4 and 2 with one half a dot
    // wide. The floor of 0.01 is the smallest length two decimals can hold, as PDF does not allow
    // a dash array of zeros only.
    for (qreal length : pattern) {
        PdfFileWriter::AppendNumber(line, std::max(length * unit, 0.01), 2);
        line += ' ';
    }
    line += "] ";
    PdfFileWriter::AppendNumber(line, pattern.isEmpty() ? 0.0 : m_pen.dashOffset() * unit, 2);
    line += " d\n";
    // Width, cap, join, miter limit and dashes are compared and written as one line, so a change
    // in one repeats the others.
    if (line != m_lineState) {
        m_lineState = line;
        m_content += line;
    }
}

void PdfPaintEngine::UseFill()
{
    const QColor colour = ColourOf(m_brush);
    if (!CellOf(m_brush.style())) {
        SetColour(colour, false);
        return;
    }
    // The cell carries no colour, so the colour is given with the pattern's name, and one cell
    // serves a style in every colour.
    std::string key = "/PatRGB cs ";
    PdfFileWriter::AppendNumber(key, colour.redF(), 3);
    key += ' ';
    PdfFileWriter::AppendNumber(key, colour.greenF(), 3);
    key += ' ';
    PdfFileWriter::AppendNumber(key, colour.blueF(), 3);
    key += ' ' + PatternName(m_brush.style()).toStdString() + " scn\n";
    if (key != m_fillColour) {
        m_fillColour = key;
        m_content += key;
    }
}

QByteArray PdfPaintEngine::PatternName(Qt::BrushStyle style)
{
    QByteArray name = m_resources->patterns.value(style);
    if (!name.isEmpty())
        return name;
    name = "/P" + QByteArray::number(static_cast<int>(style));
    const double s = 72.0 / m_resolution;
    QByteArray entries = " /Type /Pattern /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 " +
                         QByteArray::number(kPatternCell) + ' ' + QByteArray::number(kPatternCell) + "] /XStep " +
                         QByteArray::number(kPatternCell) + " /YStep " + QByteArray::number(kPatternCell) +
                         " /Resources << >> /Matrix [";
    // A pattern's matrix leads to the page's own space and ignores the cm that BeginPage wrote, so
    // the scale has to be repeated here: at 1200 dots per inch the cell of 8 dots is 0.48 points
    // wide.
    PdfFileWriter::AppendNumber(entries, s, 6);
    entries += " 0 0 ";
    PdfFileWriter::AppendNumber(entries, s, 6);
    entries += " 0 0]";
    const int id = m_file->WriteStream(entries, CellOf(style));
    m_resources->patterns.insert(style, name);
    m_resources->patternEntries += ' ' + name + ' ' + Ref(id);
    return name;
}

// ---------------------------------------------------------------------------------------------
// Paths

void PdfPaintEngine::Number(double value)
{
    PdfFileWriter::AppendNumber(m_content, value, m_decimals);
    // The space belongs to the number: callers append the next number or the operator directly.
    m_content += ' ';
}

void PdfPaintEngine::Point(const QPointF& p)
{
    Number(p.x());
    Number(p.y());
}

void PdfPaintEngine::AppendPath(const QPainterPath& path)
{
    const int count = path.elementCount();
    int start = -1;
    // QPainterPath has no mark for a closed subpath; it just returns to its start. Writing h there
    // gives that corner a join where two line caps would meet otherwise. The check last > start
    // passes over a lone move.
    auto closeIfBack = [&](int last) {
        if (start >= 0 && last > start && path.elementAt(start).x == path.elementAt(last).x &&
            path.elementAt(start).y == path.elementAt(last).y)
            m_content += "h\n";
    };
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // A move ends the subpath before it, which is therefore checked now; the last one is
            // checked after the loop.
            closeIfBack(i - 1);
            Point(e);
            m_content += "m\n";
            start = i;
            break;
        case QPainterPath::LineToElement:
            Point(e);
            m_content += "l\n";
            break;
        case QPainterPath::CurveToElement:
            // A curve takes three elements, itself and two data elements; a path that ends before
            // the third is cut off here.
            if (i + 2 >= count)
                return;
            Point(e);
            Point(path.elementAt(i + 1));
            Point(path.elementAt(i + 2));
            m_content += "c\n";
            // Skips the two data elements just used: a curve at 1 uses 1 to 3, and the loop goes
            // on at 4.
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    closeIfBack(count - 1);
}

void PdfPaintEngine::AppendPolygon(const QPointF* points, int count, bool close)
{
    // Takes logical points and maps them itself, unlike AppendPath, whose callers pass a path
    // already in device dots.
    const bool identity = m_transform.isIdentity();
    for (int i = 0; i < count; ++i) {
        Point(identity ? points[i] : m_transform.map(points[i]));
        m_content += i == 0 ? "m\n" : "l\n";
    }
    if (close)
        m_content += "h\n";
}

void PdfPaintEngine::Paint(bool fill, bool stroke, bool oddEven)
{
    // The combined operators fill first and then stroke over the fill, with the path written only
    // once.
    if (fill && stroke)
        m_content += oddEven ? "B*\n" : "B\n";
    else if (fill)
        m_content += oddEven ? "f*\n" : "f\n";
    else if (stroke)
        m_content += "S\n";
    else
        m_content += "n\n";
}

void PdfPaintEngine::FillStrokeOutline(const QPainterPath& logicalPath)
{
    QPainterPathStroker stroker(m_pen);
    const QPainterPath outline = m_transform.map(stroker.createStroke(logicalPath));
    const QBrush savedBrush = m_brush;
    // The outline is a filled area, so the pen's brush stands in for the fill brush while
    // BrushAlpha and UsePaint read it, and is put back below.
    m_brush = m_pen.brush();
    if (BrushAlpha() > 0) {
        UsePaint(true, false);
        AppendPath(outline);
        // Filled by the winding rule, because the outline overlaps itself at joins and crossings,
        // where odd-even would leave holes.
        Paint(true, false, false);
    }
    m_brush = savedBrush;
}

void PdfPaintEngine::drawPath(const QPainterPath& path)
{
    if (!m_file || path.isEmpty())
        return;
    // Must come before UsePaint: it may start a new group, in which colours and line settings
    // written earlier would no longer hold.
    ApplyClip();
    const bool native = StrokeIsNative();
    const bool fill = BrushAlpha() > 0;
    const bool stroke = native && PenAlpha() > 0;
    if (fill || stroke) {
        UsePaint(fill, stroke);
        AppendPath(m_transform.map(path));
        Paint(fill, stroke, path.fillRule() == Qt::OddEvenFill);
    }
    // Comes after the fill, so that the pen lies over it as it does with a native stroke.
    if (!native && m_pen.style() != Qt::NoPen)
        FillStrokeOutline(path);
}

void PdfPaintEngine::drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode)
{
    if (!m_file || pointCount <= 0)
        return;
    ApplyClip();
    const bool native = StrokeIsNative();
    // A polyline is neither filled nor closed; the other modes are both, and differ only in the
    // fill rule.
    const bool fill = mode != PolylineMode && BrushAlpha() > 0;
    const bool stroke = native && PenAlpha() > 0;
    if (fill || stroke) {
        UsePaint(fill, stroke);
        AppendPolygon(points, pointCount, mode != PolylineMode);
        Paint(fill, stroke, mode == OddEvenMode);
    }
    if (!native && m_pen.style() != Qt::NoPen) {
        QPainterPath outline;
        outline.addPolygon(QPolygonF(QList<QPointF>(points, points + pointCount)));
        // Gives the last corner a join, as the closed native path has.
        if (mode != PolylineMode)
            outline.closeSubpath();
        FillStrokeOutline(outline);
    }
}

void PdfPaintEngine::drawLines(const QLineF* lines, int lineCount)
{
    if (!m_file || lineCount <= 0)
        return;
    ApplyClip();
    if (!StrokeIsNative()) {
        // The lines share one outline, as they share one S below, so a translucent pen does not
        // get darker where they cross.
        QPainterPath path;
        for (int i = 0; i < lineCount; ++i) {
            path.moveTo(lines[i].p1());
            path.lineTo(lines[i].p2());
        }
        FillStrokeOutline(path);
        return;
    }
    if (PenAlpha() <= 0)
        return;
    UsePaint(false, true);
    for (int i = 0; i < lineCount; ++i) {
        Point(m_transform.map(lines[i].p1()));
        m_content += "m ";
        Point(m_transform.map(lines[i].p2()));
        m_content += "l\n";
    }
    m_content += "S\n";
}

void PdfPaintEngine::drawRects(const QRectF* rects, int rectCount)
{
    for (int i = 0; i < rectCount; ++i) {
        const QRectF& r = rects[i];
        // Drawn from the corners, because a turned or sheared rectangle is no longer one that
        // PDF's re operator could describe.
        const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
        drawPolygon(corners, 4, WindingMode);
    }
}

void PdfPaintEngine::drawPoints(const QPointF* points, int pointCount)
{
    if (!m_file || pointCount <= 0)
        return;
    ApplyClip();
    // A point is a dot of the pen's width, at least one device dot.
    const QBrush savedBrush = m_brush;
    // As in FillStrokeOutline, the pen's brush is borrowed for filling; without a pen the empty
    // brush has alpha 0 and nothing is drawn.
    m_brush = m_pen.style() == Qt::NoPen ? QBrush() : m_pen.brush();
    if (BrushAlpha() > 0) {
        UsePaint(true, false);
        const double size = std::max(DevicePenWidth(), 1.0);
        for (int i = 0; i < pointCount; ++i) {
            const QPointF p = m_transform.map(points[i]);
            // The square is centred on the point: a pen 4 dots wide at 100, 50 gives 98 48 4 4 re.
            Point(p - QPointF(size / 2, size / 2));
            Number(size);
            Number(size);
            m_content += "re\n";
        }
        m_content += "f\n";
    }
    m_brush = savedBrush;
}

void PdfPaintEngine::drawEllipse(const QRectF& rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    drawPath(path);
}

// ---------------------------------------------------------------------------------------------
// Pictures

QByteArray PdfPaintEngine::ImageName(const QImage& picture)
{
    // The key changes with the pixels, so the same picture drawn again, on this page or a later
    // one, finds its name and is stored once.
    const QString key = QString::number(picture.cacheKey());
    QByteArray name = m_resources->images.value(key);
    if (!name.isEmpty())
        return name;
    const bool grey = picture.isGrayscale() && !picture.hasAlphaChannel();
    // ARGB32 is not premultiplied, as a soft mask requires: the viewer applies the alpha to the
    // full colours. Grey pictures take one byte a pixel where colours take three.
    const QImage image = picture.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    QByteArray pixels;
    QByteArray alpha;
    pixels.reserve(static_cast<qsizetype>(w) * h * (grey ? 1 : 3));
    bool translucent = false;
    for (int y = 0; y < h; ++y) {
        if (grey) {
            // Copies w bytes and not the whole scan line, which QImage pads to a multiple of four.
            pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), w);
            continue;
        }
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            pixels += static_cast<char>(qRed(line[x]));
            pixels += static_cast<char>(qGreen(line[x]));
            pixels += static_cast<char>(qBlue(line[x]));
            alpha += static_cast<char>(qAlpha(line[x]));
            translucent |= qAlpha(line[x]) != 255;
        }
    }
    const QByteArray size = " /Width " + QByteArray::number(w) + " /Height " + QByteArray::number(h);
    QByteArray entries = " /Type /XObject /Subtype /Image" + size + " /BitsPerComponent 8 /ColorSpace " +
                         (grey ? "/DeviceGray" : "/DeviceRGB");
    if (translucent) {
        // Written before the picture, whose dictionary needs the mask's number. An opaque picture
        // gets none, even if its format has an alpha channel.
        const int mask = m_file->WriteStream(" /Type /XObject /Subtype /Image" + size +
                                                 " /BitsPerComponent 8 /ColorSpace /DeviceGray",
                                             alpha);
        entries += " /SMask " + Ref(mask);
    }
    const int id = m_file->WriteStream(entries, pixels);
    // Counted before the insertion below, so the first picture is /Im1.
    name = "/Im" + QByteArray::number(m_resources->images.size() + 1);
    m_resources->images.insert(key, name);
    m_resources->xobjectEntries += ' ' + name + ' ' + Ref(id);
    return name;
}

void PdfPaintEngine::drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                               Qt::ImageConversionFlags)
{
    if (!m_file || image.isNull() || target.isEmpty())
        return;
    const QRect part = source.toAlignedRect().intersected(image.rect());
    if (part.isEmpty())
        return;
    // A whole picture is passed on as it is, which keeps its cache key and lets ImageName
    // recognise it; a cut-out is a new image with a key of its own.
    const QImage picture = part == image.rect() ? image : image.copy(part);
    ApplyClip();
    const int alpha = static_cast<int>(std::lround(255 * m_opacity));
    if (alpha <= 0)
        return;
    // Pictures are painted with the fill alpha. Half opacity gives 127.5, rounded to 128.
    SetAlpha(alpha, alpha);
    // The picture's unit square, its first row on top, onto the target.
    const QTransform placed =
        QTransform(target.width(), 0, 0, -target.height(), target.left(), target.bottom()) * m_transform;
    // PDF draws a picture in the unit square with y up. For a target 50 by 40 at 100, 200 the
    // point 0, 1 maps to 100, 200 and 0, 0 to 100, 240, so the first row is on top. The q and Q
    // keep this matrix from the drawing that follows.
    m_content += "q ";
    PdfFileWriter::AppendNumber(m_content, placed.m11(), 4);
    m_content += ' ';
    PdfFileWriter::AppendNumber(m_content, placed.m12(), 4);
    m_content += ' ';
    PdfFileWriter::AppendNumber(m_content, placed.m21(), 4);
    m_content += ' ';
    PdfFileWriter::AppendNumber(m_content, placed.m22(), 4);
    m_content += ' ';
    Point(QPointF(placed.dx(), placed.dy()));
    m_content += "cm " + ImageName(picture).toStdString() + " Do Q\n";
}

void PdfPaintEngine::drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source)
{
    drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
}

void PdfPaintEngine::drawTiledPixmap(const QRectF& target, const QPixmap& pixmap, const QPointF& offset)
{
    if (pixmap.isNull() || target.isEmpty())
        return;
    const QImage image = pixmap.toImage();
    const double w = image.width();
    const double h = image.height();
    // Steps back to the start of the tile that covers the target's corner: with the left edge at
    // 10, tiles 20 wide and an offset of 25, the first tile starts at 10 - 5 = 5.
    const double left = target.left() - std::fmod(offset.x(), w);
    const double top = target.top() - std::fmod(offset.y(), h);
    const double tiles = std::ceil((target.right() - left) / w) * std::ceil((target.bottom() - top) / h);
    // Above the limit the call draws nothing at all.
    if (tiles > kMaxTiles)
        return;
    QPainterPath area;
    area.addRect(target);
    // Tiles are drawn whole, so those at the edges reach over the target and are cut by this extra
    // area.
    PainterClip::Saved saved = m_clip.Narrow(m_transform.map(area));
    // Makes the first tile open a group with the narrowed clip, which the other tiles then share.
    m_clipDirty = true;
    for (double y = top; y < target.bottom(); y += h)
        for (double x = left; x < target.right(); x += w)
            drawImage(QRectF(x, y, w, h), image, image.rect(), Qt::AutoColor);
    m_clip.Restore(std::move(saved));
    // Marked again, or later drawing would stay inside the tiles' group and be cut to their
    // target.
    m_clipDirty = true;
}

// ---------------------------------------------------------------------------------------------
// Searchable words

void PdfPaintEngine::drawTextItem(const QPointF& p, const QTextItem& textItem)
{
    // Qt's own implementation draws the glyphs as outlines, which come back to this engine as a
    // path.
    QPaintEngine::drawTextItem(p, textItem);
    // The words over the outlines: their height the line's, from the baseline at p.
    const double height = textItem.ascent() + textItem.descent();
    // The matrix scales by the line's height, so the advance is given in heights: a text 60 wide
    // and 12 high has an advance of 5.
    if (height > 0)
        AddSearchableText(textItem.text(), QTransform(height, 0, 0, -height, p.x(), p.y()) * m_transform,
                          textItem.width() / height);
}

void PdfPaintEngine::AddSearchableText(const QString& text, const QTransform& glyphToDevice, double advance)
{
    // Written as a negation so that an advance that is not a number is turned away as well.
    if (!m_file || text.isEmpty() || !(advance > 0))
        return;
    // One font serves the whole file. Its number is taken at the first text and filled in by
    // WriteResources, even if that text yields no codes.
    if (!m_textFontId)
        m_textFontId = m_file->Reserve();
    int count = 0;
    const QByteArray codes = m_textFont.Codes(text, &count);
    if (count == 0)
        return;
    // Each code of the font is one unit wide: stretched so that the words span the text.
    const QTransform m = QTransform(advance / count, 0, 0, 1, 0, 0) * glyphToDevice;
    // Font size 1 leaves the size to the matrix, and rendering mode 3 paints nothing while the
    // text can still be selected. With an advance of 5, a height of 12 and 10 codes, each code is
    // 0.5 * 12 = 6 dots wide, 60 together.
    m_content += "BT /TL 1 Tf 3 Tr ";
    for (double value : {m.m11(), m.m12(), m.m21(), m.m22()}) {
        PdfFileWriter::AppendNumber(m_content, value, 4);
        m_content += ' ';
    }
    Point(QPointF(m.dx(), m.dy()));
    m_content += "Tm " + codes.toStdString() + " Tj ET\n";
}
