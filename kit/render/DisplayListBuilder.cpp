/*
 * Flattens one block of a drawing, with the blocks it refers to, into a DisplayList. build clears
 * the working state and starts addBlock, which hands entities to addEntity; there resolve settles
 * visibility, colour, lineweight and linetype, and the entity's type decides how its geometry is
 * made. References go back into addBlock with an Inherited that passOn fills with the new
 * transform and the values for ByBlock. Curves are sampled in the entity's own plane, mapped to
 * world XY by mapAll, and dashed last. In transform products the left factor acts first on a
 * point.
 */
#include "kit/render/DisplayListBuilder.h"

#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/render/FontProvider.h"
#include "kit/render/HatchPattern.h"
#include "kit/render/LinetypeDasher.h"
#include "kit/render/MTextLayout.h"
#include "kit/render/PictureProvider.h"
#include "kit/render/TextShaper.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr double kPi = 3.14159265358979323846;
// In hundredths of a millimetre, so 0.25 mm; used where neither entity, layer nor block gives a
// usable weight.
constexpr int kDefaultLineweight = 25;

QPointF XY(const Point3& p)
{
    return QPointF(p.x, p.y);
}

bool Finite(double v)
{
    return std::isfinite(v);
}

// The plane of an entity's own coordinate system seen from above: (x, y, elevation) to world XY
// (the arbitrary-axis rule of the drawing format).
QTransform PlaneToWorld(const Point3& normal, double elevation = 0.0)
{
    double nx = normal.x, ny = normal.y, nz = normal.z;
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A normal without length or with non-finite parts defines no plane, so the coordinates pass
    // through unchanged. The negated comparison also catches NaN.
    if (!(len > 1e-12) || !Finite(len))
        return QTransform::fromTranslate(0, 0);
    nx /= len; ny /= len; nz /= len;
    double ax, ay, az;
    // Close to vertical, the cross product with world Z would nearly vanish, so world Y takes its
    // place. Normal (0, 0, 1) gives the axes (1, 0) and (0, 1), no change; normal (0, 0, -1) gives
    // (-1, 0) and (0, 1), which mirrors x.
    if (std::fabs(nx) < 1.0 / 64 && std::fabs(ny) < 1.0 / 64) {
        ax = nz; ay = 0; az = -nx;            // world Y x N
    } else {
        ax = -ny; ay = nx; az = 0;            // world Z x N
    }
    const double al = std::sqrt(ax * ax + ay * ay + az * az);
    ax /= al; ay /= al; az /= al;
    const double bx = ny * az - nz * ay;      // N x Ax
    const double by = nz * ax - nx * az;
    // The first two pairs are the images of the plane's x and y axes. Elevation runs along the
    // normal, so seen from above it shifts a point only if the normal leans.
    return QTransform(ax, ay, bx, by, elevation * nx, elevation * ny);
}

// Counterclockwise angle from start to end, greater than zero and at most about one full turn.
// fmod keeps the sign, so 350 to 10 degrees gives -340, and adding 360 gives 20. Equal angles come
// out as a full turn, not as nothing.
double SweepOf(double start, double end)
{
    double sweep = std::fmod(end - start, 2 * kPi);
    if (sweep <= 1e-12)
        sweep += 2 * kPi;
    return sweep;
}

bool IsLayer0(const QString& name)
{
    return name == QLatin1String("0");
}

// Sanity range for coordinates: beyond it a damaged drawing would only give overflowing paint.
bool Sane(const QPointF& p)
{
    return Finite(p.x()) && Finite(p.y()) && std::fabs(p.x()) < 1e15 && std::fabs(p.y()) < 1e15;
}

// How far a sampled curve may stray, taken from the size of the drawing: a diagonal of 1000 gives
// 0.02. Tiny drawings stop at 1e-6, which bounds the number of points, and extents that are zero,
// non-finite or huge fall back to 0.02.
double Tolerance(const Point3& lo, const Point3& hi)
{
    const double dx = hi.x - lo.x, dy = hi.y - lo.y;
    const double diag = std::hypot(dx, dy);
    if (!Finite(diag) || diag <= 0 || diag > 1e12)
        return 0.02;
    return std::max(diag * 2e-5, 1e-6);
}

// Raw groups of a record the kit keeps without a class, by code.
struct RawReader {
    // Held by reference, so the record must outlive the reader.
    const std::vector<RawGroup>& groups;
    double real(int code, double fallback = 0.0) const
    {
        // The first group with the code wins; later repeats are ignored.
        for (const RawGroup& g : groups)
            if (g.code == code)
                return g.value.toDouble();
        return fallback;
    }
    std::vector<QPointF> points(int xCode, int yCode) const
    {
        std::vector<QPointF> out;
        // An x group opens a point and the y group after it completes it. A y before the first x
        // is dropped, and an x without a y keeps y = 0.
        for (const RawGroup& g : groups) {
            if (g.code == xCode)
                out.emplace_back(g.value.toDouble(), 0.0);
            else if (g.code == yCode && !out.empty())
                out.back().setY(g.value.toDouble());
        }
        return out;
    }
};

// The outline of a picture or wipeout clipped as its boundary says, in world XY: boundary points
// are pixel coordinates from the picture's upper-left corner.
std::vector<QPointF> PictureOutline(const QPointF& origin, const QPointF& u, const QPointF& v, double widthPixels,
                                    double heightPixels, std::vector<QPointF> boundary)
{
    // Two points are opposite corners of a rectangle: (2, 3) and (8, 9) become (2, 3), (8, 3), (8,
    // 9), (2, 9).
    if (boundary.size() == 2) {
        const QPointF a = boundary[0], b = boundary[1];
        boundary = {a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y())};
    }
    // With no usable boundary the whole picture is the outline. Whole numbers mean pixel centres
    // here, so the outer edges lie half a pixel further out.
    if (boundary.size() < 3)
        boundary = {QPointF(-0.5, -0.5), QPointF(widthPixels - 0.5, -0.5), QPointF(widthPixels - 0.5, heightPixels - 0.5),
                    QPointF(-0.5, heightPixels - 0.5)};
    // World position of the centre of the upper-left pixel. The origin is the lower-left corner
    // and v points up, while pixel rows count down, hence the minus before v below. Pixel (-0.5,
    // -0.5) lands on origin + v * heightPixels, the upper-left corner.
    const QPointF start = origin + u * 0.5 - v * 0.5 + v * heightPixels;
    std::vector<QPointF> out;
    for (const QPointF& p : boundary)
        out.push_back(start + u * p.x() - v * p.y());
    // The users of this outline close it themselves; a repeated first point would add a side of no
    // length.
    if (out.size() > 1 && out.front() == out.back())
        out.pop_back();
    return out;
}

// Brightness and contrast (50 each leave the picture as it is) and fade (0 none, 100 the
// background), applied to a copy.
QImage Adjusted(const QImage& picture, int brightness, int contrast, int fade)
{
    if (brightness == 50 && contrast == 50 && fade == 0)
        return picture;
    // In this format a scan line is an array of QRgb, which the cast below relies on. Writing goes
    // to a separate image, so the picture passed in keeps its pixels.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    // Contrast stretches a channel about the middle value 127.5, brightness moves it by 2.55 a
    // step, and fade then pulls the clamped result towards white. With brightness and contrast at
    // 50 and fade at 50, a channel of 100 becomes 255 - 155 * 0.5 = 177.5, rounded to 178. Alpha
    // is left as it was.
    const double gain = std::clamp(contrast, 0, 100) / 50.0;
    const double shift = (std::clamp(brightness, 0, 100) - 50) * 2.55;
    const double keep = 1.0 - std::clamp(fade, 0, 100) / 100.0;
    auto channel = [&](int c) {
        const double adjusted = std::clamp((c - 127.5) * gain + 127.5 + shift, 0.0, 255.0);
        return static_cast<int>(std::lround(255 - (255 - adjusted) * keep));
    };
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = qRgba(channel(qRed(line[x])), channel(qGreen(line[x])), channel(qBlue(line[x])), qAlpha(line[x]));
    }
    return out;
}

} // namespace

DisplayListBuilder::DisplayListBuilder(const Database& database, FontProvider& fonts, PictureProvider* pictures)
    : m_db(database),
      m_fonts(fonts),
      m_pictures(pictures),
      m_sampler(Tolerance(database.header.extentsMin, database.header.extentsMax))
{
    // Either dictionary may be absent: without image variables m_imageFrame keeps its initial
    // value, and without plot style names m_plotStyleNames stays empty, which makes resolve give
    // items no style.
    const Dictionary* named = database.namedObjects();
    if (const auto* variables = named ? database.objectAs<RasterVariables>(named->find(QStringLiteral("ACAD_IMAGE_VARS"))) : nullptr)
        m_imageFrame = variables->imageFrame;
    // Named plot styles: layers refer to the entries of the drawing's plot-style name dictionary.
    const Handle names = named ? named->find(QStringLiteral("ACAD_PLOTSTYLENAME")) : Handle();
    if (const auto* styles = database.objectAs<Dictionary>(names))
        for (const Dictionary::Entry& e : styles->entries())
            m_plotStyleNames.insert(e.object.value(), e.name);
}

DisplayList DisplayListBuilder::build(const BlockRecord& block)
{
    // The previous build moved its list away, so a fresh one is needed, with its own plot style
    // numbering. The entity count and the chain of open blocks restart with it.
    m_list = DisplayList();
    m_entities = 0;
    m_open.clear();
    m_root = &block;
    // A sheet has extents of its own, often far smaller than the model's; a tolerance taken from
    // the model could leave its curves visibly angular.
    if (block.isPaperSpace())
        m_sampler = CurveSampler(Tolerance(m_db.header.paperExtentsMin, m_db.header.paperExtentsMax));
    Inherited top;
    addBlock(block, top);
    return std::move(m_list);
}

std::vector<QPointF> DisplayListBuilder::mapAll(const QTransform& t, const std::vector<QPointF>& pts)
{
    std::vector<QPointF> out;
    out.reserve(pts.size());
    for (const QPointF& p : pts) {
        const QPointF q = t.map(p);
        // One point out of range empties the whole result. Leaving out just that point would bend
        // an outline or shift the pairs of a segment list. Callers pass the empty result on, as
        // addCurve and the list's add methods refuse it.
        if (!Sane(q))
            return {};
        out.push_back(q);
    }
    return out;
}

// Returns false for what is not to be seen; otherwise fills the style with final values, so that
// nothing further down has to know about ByLayer or ByBlock.
bool DisplayListBuilder::resolve(const Entity& e, const Inherited& in, Style& style)
{
    if (e.invisible || e.erased)
        return false;
    const LayerRecord* own = m_db.layer(e.layer);
    // Inside a block, an entity on layer 0 takes on the layer of the reference.
    const LayerRecord* layer = IsLayer0(e.layer) && in.layer ? in.layer : own;
    // The entity's own layer is tested as well as the one it takes on: freezing layer 0 hides its
    // entities even inside a block inserted on a visible layer. Being off counts only for the
    // layer taken on.
    if (own && own->isFrozen())
        return false;
    if (layer && (layer->isFrozen() || layer->isOff()))
        return false;
    style.layer = layer;

    DisplayItem& item = style.item;
    if (e.color.hasTrueColor) {
        item.color = DisplayColor::trueColor(e.color.rgb);
    } else if (e.color.index == Color::kByBlock) {
        // The colour of the reference, already resolved by the call that handled it.
        item.color = in.color;
    } else if (e.color.index == Color::kByLayer || e.color.index < 0 || e.color.index > 256) {
        if (layer && layer->color.hasTrueColor)
            item.color = DisplayColor::trueColor(layer->color.rgb);
        else {
            // A layer may store its index negated, the format's mark for a layer that is off, so
            // the sign is dropped: -3 gives 3. What then lies outside 1 to 255 becomes 7.
            const int index = layer ? std::abs(layer->color.index) : 7;
            item.color = DisplayColor::index(index >= 1 && index <= 255 ? index : 7);
        }
    } else {
        item.color = DisplayColor::index(e.color.index);
    }

    int lineweight = e.lineweight;
    if (lineweight == kLineWeightByLayer)
        lineweight = layer ? layer->lineweight : kLineWeightDefault;
    else if (lineweight == kLineWeightByBlock)
        lineweight = in.lineweight;
    // Catches the negative codes still left at this point, such as a layer that itself asks for
    // the default, along with values beyond the largest weight accepted.
    if (lineweight < 0 || lineweight > 211)
        lineweight = kDefaultLineweight;
    item.lineweight = static_cast<std::int16_t>(lineweight);
    // Defpoints never plots, whatever its own flag says. An entity without a known layer does.
    item.plottable = !layer || (layer->plottable && layer->name.compare(QLatin1String("Defpoints"), Qt::CaseInsensitive) != 0);
    item.plotStyle = 0;
    // The name enters the list's table only when an item needs it. A handle missing from the map
    // yields an empty name and so index 0.
    if (layer && !layer->plotStyle.isNull() && !m_plotStyleNames.isEmpty())
        item.plotStyle = m_list.plotStyleIndex(m_plotStyleNames.value(layer->plotStyle.value()));

    QString linetype = e.linetype;
    if (e.isLinetypeByLayer())
        linetype = layer ? layer->linetype : QStringLiteral("Continuous");
    else if (e.isLinetypeByBlock())
        linetype = in.linetype;
    style.dashes.clear();
    if (const LinetypeRecord* record = m_db.linetype(linetype)) {
        // The three scales multiply: 2 for the drawing, 0.5 for the entity and 3 from the blocks
        // around it make 3, so a dash of 4 becomes 12. A zero, negative or non-finite product
        // leaves the pattern empty.
        const double scale = m_db.header.linetypeScale * e.linetypeScale * in.linetypeScale;
        if (scale > 0 && Finite(scale))
            for (double d : record->dashes)
                style.dashes.push_back(d * scale);
    }
    return true;
}

DisplayListBuilder::Inherited DisplayListBuilder::passOn(const Entity& reference, const Style& style,
                                                         const Inherited& in, const QTransform& blockToWorld) const
{
    Inherited next;
    next.transform = blockToWorld;
    next.layer = style.layer;
    next.color = style.item.color;
    next.lineweight = style.item.lineweight;
    QString linetype = reference.linetype;
    // The linetype name is worked out again because the style keeps just the scaled dashes,
    // whereas entities inside need the name to look up and scale the pattern themselves.
    if (reference.isLinetypeByLayer())
        linetype = style.layer ? style.layer->linetype : QStringLiteral("Continuous");
    else if (reference.isLinetypeByBlock())
        linetype = in.linetype;
    next.linetype = linetype;
    // Patterns inside the block grow with it: by the geometric mean of the reference's two axes.
    const double outer = std::fabs(in.transform.determinant());
    // Dividing by the outer determinant leaves this reference's share, since in.linetypeScale
    // already holds that of the outer levels. Scales of 2 and 8 give a ratio of 16 and a factor of
    // 4.
    const double ratio = outer > 0 ? std::fabs(blockToWorld.determinant()) / outer : 1.0;
    next.linetypeScale = in.linetypeScale * (ratio > 0 && Finite(ratio) ? std::sqrt(ratio) : 1.0);
    next.depth = in.depth + 1;
    next.inBlock = true;
    return next;
}

void DisplayListBuilder::addBlock(const BlockRecord& block, const Inherited& in)
{
    // m_open holds the blocks being expanded at this moment, from the root inwards. One that turns
    // up in it contains itself and would never end. Using a block twice side by side is fine, as
    // it is taken off when done.
    if (in.depth > kMaxDepth || std::find(m_open.begin(), m_open.end(), &block) != m_open.end())
        return;
    m_open.push_back(&block);
    for (const auto& entity : block.entities()) {
        // The count runs across the whole build, not per block. Once it passes the limit the loops
        // further out stop too, at their next entity. Leaving by break lets the pop below keep
        // m_open balanced.
        if (++m_entities > kMaxEntities)
            break;
        addEntity(*entity, in);
    }
    m_open.pop_back();
}

// Expects points already mapped to world, because the dash lengths in the style have the block
// scales worked in. Fewer than two points draw nothing, which covers the empty result of mapAll.
void DisplayListBuilder::addCurve(const std::vector<QPointF>& world, bool closed, const Style& style)
{
    if (world.size() < 2)
        return;
    const LinetypeDasher dasher(style.dashes);
    if (!dasher.isDashed()) {
        m_list.addPolyline(world, closed, style.item);
        return;
    }
    std::vector<QPointF> pairs;
    // A dash can bend round corners, but segments are stored in pairs, so inner points appear
    // twice: a, b, c becomes a, b, b, c.
    for (const auto& dash : dasher.dash(world, closed))
        for (std::size_t i = 1; i < dash.size(); ++i) {
            pairs.push_back(dash[i - 1]);
            pairs.push_back(dash[i]);
        }
    m_list.addSegments(pairs, style.item);
}

void DisplayListBuilder::addEntity(const Entity& e, const Inherited& in)
{
    Style style;
    if (!resolve(e, in, style))
        return;
    const QTransform& world = in.transform;

    // The order of these tests matters where one type derives from another: an attribute
    // definition is also a Text and has to be tried first, or its value would be drawn by the
    // wrong rules. Lines hold world coordinates and, unlike arcs and circles, need no plane.
    if (auto* line = dynamic_cast<const Line*>(&e)) {
        addCurve(mapAll(world, {XY(line->start), XY(line->end)}), false, style);
    } else if (auto* arc = dynamic_cast<const Arc*>(&e)) {
        std::vector<QPointF> pts;
        m_sampler.appendArc(pts, XY(arc->center), arc->radius, arc->startAngle, SweepOf(arc->startAngle, arc->endAngle), true);
        // Centre and angles are given in the arc's own plane, with z of the centre as its
        // elevation.
        addCurve(mapAll(PlaneToWorld(arc->normal, arc->center.z) * world, pts), false, style);
    } else if (auto* circle = dynamic_cast<const Circle*>(&e)) {
        std::vector<QPointF> pts;
        m_sampler.appendArc(pts, XY(circle->center), circle->radius, 0, 2 * kPi, true);
        // The full turn ends on its first point. That repeat is removed, and the closed flag joins
        // the ends instead.
        pts.pop_back();
        addCurve(mapAll(PlaneToWorld(circle->normal, circle->center.z) * world, pts), true, style);
    } else if (auto* ellipse = dynamic_cast<const Ellipse*>(&e)) {
        const Point3& n = ellipse->normal;
        const Point3& m = ellipse->majorAxis;
        // Normal cross major axis, shortened by the ratio. With normal (0, 0, 1), major axis (4,
        // 0, 0) and ratio 0.5 this is (0, 2). Centre and axis are world coordinates, so no plane
        // is applied.
        const QPointF minor((n.y * m.z - n.z * m.y) * ellipse->ratio, (n.z * m.x - n.x * m.z) * ellipse->ratio);
        double end = ellipse->endParam;
        // Raises the end past the start, so equal parameters draw the complete ellipse.
        while (end <= ellipse->startParam)
            end += 2 * kPi;
        std::vector<QPointF> pts;
        m_sampler.appendEllipse(pts, XY(ellipse->center), XY(m), minor, ellipse->startParam, end);
        addCurve(mapAll(world, pts), false, style);
    } else if (auto* spline = dynamic_cast<const Spline*>(&e)) {
        addCurve(mapAll(world, m_sampler.spline(*spline)), (spline->flags & Spline::kClosed) != 0, style);
    } else if (auto* lw = dynamic_cast<const LwPolyline*>(&e)) {
        addLwPolyline(*lw, style, PlaneToWorld(lw->normal, lw->elevation) * world);
    } else if (auto* pl = dynamic_cast<const Polyline*>(&e)) {
        addPolyline(*pl, style, in);
    } else if (auto* solid = dynamic_cast<const Solid*>(&e)) {
        const auto& c = solid->corners;
        if (solid->typeName() == QLatin1String("3DFACE")) {
            addCurve(mapAll(world, {XY(c[0]), XY(c[1]), XY(c[2]), XY(c[3])}), true, style);
        } else {
            // The last two corners change places: the entity stores them in zigzag order, and
            // taking them as stored would cross the sides into a bow tie. A 3DFACE stores its
            // corners going round, in world coordinates.
            const auto pts = mapAll(PlaneToWorld(solid->normal, c[0].z) * world, {XY(c[0]), XY(c[1]), XY(c[3]), XY(c[2])});
            m_list.addFilledPolygon(pts, style.item);
        }
    } else if (auto* hatch = dynamic_cast<const Hatch*>(&e)) {
        addHatch(*hatch, style, PlaneToWorld(hatch->normal, hatch->elevation) * world);
    } else if (auto* attdef = dynamic_cast<const AttributeDefinition*>(&e)) {
        // In a block only constant definitions show; on a sheet the tag stands for the value.
        if (in.inBlock && !attdef->isConstant())
            return;
        if (in.inBlock && attdef->isInvisible())
            return;
        if (attdef->mtext)
            addMText(*attdef->mtext, in.inBlock ? attdef->mtext->contents : attdef->tag, style, in);
        else
            addText(*attdef, in.inBlock ? attdef->text : attdef->tag, style, in);
    } else if (auto* text = dynamic_cast<const Text*>(&e)) {
        addText(*text, text->text, style, in);
    } else if (auto* mtext = dynamic_cast<const MText*>(&e)) {
        addMText(*mtext, mtext->contents, style, in);
    } else if (auto* reference = dynamic_cast<const BlockReference*>(&e)) {
        addReference(*reference, style, in);
    } else if (auto* dimension = dynamic_cast<const Dimension*>(&e)) {
        // The look of a dimension comes from its own block. The shift is the left factor and so
        // takes place within the plane, before the plane is turned into the world.
        addBlockAt(dimension->blockName, e, style, in,
                   QTransform::fromTranslate(dimension->insertionPoint.x, dimension->insertionPoint.y)
                       * PlaneToWorld(dimension->normal));
    } else if (auto* table = dynamic_cast<const Table*>(&e)) {
        QTransform placement;
        // Calls on a QTransform act on points in reverse order: the base point moves to zero, the
        // table turns to its direction, and then it goes to its position.
        placement.translate(table->position.x, table->position.y);
        placement.rotateRadians(std::atan2(table->direction.y, table->direction.x));
        const BlockRecord* block = m_db.block(table->blockName);
        if (block)
            placement.translate(-block->basePoint.x, -block->basePoint.y);
        addBlockAt(table->blockName, e, style, in, placement);
    } else if (auto* viewport = dynamic_cast<const Viewport*>(&e)) {
        addViewport(*viewport, style, in);
    } else if (auto* point = dynamic_cast<const Point*>(&e)) {
        const QPointF p = world.map(XY(point->position));
        if (Sane(p))
            m_list.addPoint(p, style.item);
    } else if (auto* leader = dynamic_cast<const Leader*>(&e)) {
        std::vector<QPointF> pts;
        for (const Point3& v : leader->vertices)
            pts.push_back(XY(v));
        addCurve(mapAll(world, pts), false, style);
        if (leader->hasArrowhead && pts.size() >= 2) {
            const QPointF tip = pts[0], dir = pts[1] - pts[0];
            const double len = std::hypot(dir.x(), dir.y());
            // The arrow is as long as the drawing's text size and a third as wide: size 3 gives a
            // length of 3 and 0.5 to either side. It is built before mapping, so a block's scale
            // applies to it as well.
            const double size = m_db.header.textSize > 0 ? m_db.header.textSize : 2.5;
            // Two equal vertices give no direction to point the arrow in.
            if (len > 0) {
                const QPointF u = dir / len, v(-u.y(), u.x());
                const QPointF back = tip + u * size;
                m_list.addFilledPolygon(mapAll(world, {tip, back + v * (size / 6), back - v * (size / 6)}), style.item);
            }
        }
    } else if (auto* image = dynamic_cast<const RasterImage*>(&e)) {
        addRasterImage(*image, style, world);
    } else if (auto* proxy = dynamic_cast<const ProxyEntity*>(&e)) {
        // What the application that made it drew, each part with its own traits.
        for (const auto& part : proxy->explode(&m_db))
            addEntity(*part, in);
    } else if (auto* ole = dynamic_cast<const Ole2Frame*>(&e)) {
        // An embedded object is shown as the rectangle between its two stored corners.
        const QPointF a = XY(ole->upperLeft), b = XY(ole->lowerRight);
        addCurve(mapAll(world, {a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y())}), true, style);
    } else {
        addUnknown(e, style, in);
    }
}

void DisplayListBuilder::addRasterImage(const RasterImage& image, const Style& style, const QTransform& toWorld)
{
    std::vector<QPointF> boundary;
    if (image.clipping)
        for (const Point3& p : image.clipBoundary)
            boundary.push_back(XY(p));
    const QPointF origin = XY(image.origin), u = XY(image.uVector), v = XY(image.vVector);
    const std::vector<QPointF> outline =
        mapAll(toWorld, PictureOutline(origin, u, v, image.widthPixels, image.heightPixels, boundary));
    const auto* definition = m_db.objectAs<RasterImageDef>(image.imageDef);
    QImage picture;
    // A missing provider or definition, an unloaded file or a cleared show flag leaves the picture
    // null, which leads to the plain frame at the end.
    if (m_pictures && definition && definition->loaded && (image.displayFlags & RasterImage::kShow))
        picture = m_pictures->picture(definition->fileName);
    if (!picture.isNull() && outline.size() >= 3) {
        // The picture covers the pixels the image states, whatever size its file has now; pixel
        // (0, 0) of the file is the upper-left corner.
        const double w = image.widthPixels > 0 ? image.widthPixels : picture.width();
        const double h = image.heightPixels > 0 ? image.heightPixels : picture.height();
        // World units covered by one pixel of the file, in pixels of the image: 200 stated over a
        // file 100 wide gives 2.
        const double sx = w / picture.width(), sy = h / picture.height();
        // File rows run downwards and v upwards, hence the minus. The shift by v * h puts pixel
        // (0, 0) on the upper-left corner, and the file's lower-left corner then falls on the
        // origin.
        const QTransform pixelToPlane(u.x() * sx, u.y() * sx, -v.x() * sy, -v.y() * sy, origin.x() + v.x() * h,
                                      origin.y() + v.y() * h);
        DisplayImage shown;
        shown.picture = Adjusted(picture, image.brightness, image.contrast, image.fade);
        shown.pixelToWorld = pixelToPlane * toWorld;
        shown.clip = QPolygonF(QList<QPointF>(outline.begin(), outline.end()));
        m_list.addImage(shown, style.item);
        // The drawing's raster variables say whether frames go with pictures.
        if (m_imageFrame == 0)
            return;
        // Value 2 keeps the frame on screen but off paper; the picture itself has already been
        // added with the unchanged style.
        Style frame = style;
        if (m_imageFrame == 2)
            frame.item.plottable = false;
        addCurve(outline, true, frame);
        return;
    }
    // Without its picture an image shows its frame.
    addCurve(outline, true, style);
}

void DisplayListBuilder::addUnknown(const Entity& e, const Style& style, const Inherited& in)
{
    auto* unknown = dynamic_cast<const UnknownEntity*>(&e);
    if (!unknown || unknown->typeName() != QLatin1String("WIPEOUT"))
        return;
    // A wipeout hides what lies under it with the background colour.
    const RawReader raw{unknown->groups};
    // Groups 10/20 hold the origin, 11/21 and 12/22 the size and direction of one pixel, 13/23 the
    // pixel counts and 14/24 the boundary. Absent counts become 1, making the outline a single
    // pixel spanned by u and v.
    const QPointF origin(raw.real(10), raw.real(20));
    const QPointF u(raw.real(11), raw.real(21));
    const QPointF v(raw.real(12), raw.real(22));
    const auto pts = mapAll(in.transform, PictureOutline(origin, u, v, raw.real(13, 1.0), raw.real(23, 1.0),
                                                         raw.points(14, 24)));
    m_list.addMask(pts, style.item);
}

void DisplayListBuilder::addReference(const BlockReference& reference, const Style& style, const Inherited& in)
{
    const BlockRecord* block = m_db.block(reference.blockName);
    const auto* multi = dynamic_cast<const MInsertBlock*>(&reference);
    // The clamp makes zero or negative counts draw one copy and puts a ceiling on damaged ones. A
    // plain reference is treated as an array of one.
    const int columns = multi ? std::clamp(multi->columns, 1, 10000) : 1;
    const int rows = multi ? std::clamp(multi->rows, 1, 10000) : 1;
    const QTransform plane = PlaneToWorld(reference.normal);
    if (block) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                QTransform local;
                // Read from the bottom up for the effect on a point: base point to zero, scale,
                // step within the array, rotate, move into place. The step lies outside the scale
                // but inside the rotation, so column 3 at spacing 10 moves by 30 even with scale
                // 2, along the turned axis.
                local.translate(reference.position.x, reference.position.y);
                local.rotateRadians(reference.rotation);
                if (multi)
                    local.translate(c * multi->columnSpacing, r * multi->rowSpacing);
                local.scale(reference.scale.x, reference.scale.y);
                local.translate(-block->basePoint.x, -block->basePoint.y);
                const QTransform blockToWorld = local * plane * in.transform;
                // A zero scale or a plane seen edge-on would flatten the block to a line or a
                // point.
                if (!blockToWorld.isInvertible())
                    continue;
                addBlock(*block, passOn(reference, style, in, blockToWorld));
                // Without this the remaining cells of a large array would still be visited, one by
                // one, after the limit was reached.
                if (m_entities > kMaxEntities)
                    return;
            }
    }
    // Attributes stand in the reference's own space, with the reference's properties for ByBlock.
    Inherited forAttributes = passOn(reference, style, in, in.transform);
    // passOn counts one more level of nesting, but attributes lie beside the block, not in it, so
    // these values go back to those of the reference. They are drawn even if the block itself is
    // not found.
    forAttributes.depth = in.depth;
    forAttributes.inBlock = in.inBlock;
    forAttributes.linetypeScale = in.linetypeScale;
    for (const auto& attribute : reference.attributes) {
        if (!attribute || attribute->isInvisible())
            continue;
        Style attributeStyle;
        // Resolved against the reference, so an attribute on layer 0 or with ByBlock properties
        // follows it.
        if (!resolve(*attribute, forAttributes, attributeStyle))
            continue;
        if (attribute->mtext)
            addMText(*attribute->mtext, attribute->mtext->contents, attributeStyle, forAttributes);
        else
            addText(*attribute, attribute->text, attributeStyle, forAttributes);
    }
}

void DisplayListBuilder::addBlockAt(const QString& blockName, const Entity& owner, const Style& style,
                                    const Inherited& in, const QTransform& placement)
{
    // The placement is used as given: the block's base point is not subtracted here, as
    // addReference does for its own blocks. An unknown name draws nothing.
    const BlockRecord* block = m_db.block(blockName);
    if (!block)
        return;
    addBlock(*block, passOn(owner, style, in, placement * in.transform));
}

void DisplayListBuilder::addWideSegment(const QPointF& a, const QPointF& b, double bulge, double startWidth,
                                        double endWidth, const Style& style, const QTransform& toWorld)
{
    // appendBulge continues a chain, so the starting point has to be in it already.
    std::vector<QPointF> centre{a};
    m_sampler.appendBulge(centre, a, b, bulge);
    const std::size_t n = centre.size();
    if (n < 2)
        return;
    double total = 0;
    std::vector<double> along{0.0};
    // Distance walked up to each point, which the width below is measured against; total grows
    // along with it.
    for (std::size_t i = 1; i < n; ++i)
        along.push_back(total += std::hypot(centre[i].x() - centre[i - 1].x(), centre[i].y() - centre[i - 1].y()));
    // The width is interpolated by dividing by this length.
    if (total <= 0)
        return;
    std::vector<QPointF> left, right;
    for (std::size_t i = 0; i < n; ++i) {
        // Normal of the chain at this point: across the neighbouring chords.
        const QPointF d = centre[std::min(i + 1, n - 1)] - centre[i > 0 ? i - 1 : 0];
        const double len = std::hypot(d.x(), d.y());
        if (len <= 0)
            continue;
        const QPointF normal(-d.y() / len, d.x() / len);
        // The width changes evenly with distance: from 2 to 6, the midpoint is 4 wide, 2 to either
        // side.
        const double half = (startWidth + (endWidth - startWidth) * along[i] / total) / 2;
        left.push_back(centre[i] + normal * half);
        right.push_back(centre[i] - normal * half);
    }
    std::vector<QPointF> outline = left;
    // One edge forwards and the other backwards makes the outline go round the band instead of
    // crossing it.
    outline.insert(outline.end(), right.rbegin(), right.rend());
    m_list.addFilledPolygon(mapAll(toWorld, outline), style.item);
}

void DisplayListBuilder::addLwPolyline(const LwPolyline& pl, const Style& style, const QTransform& toWorld)
{
    const auto& v = pl.vertices;
    if (v.empty())
        return;
    const bool wide = pl.constantWidth > 0 || pl.hasWidths();
    // A closed polyline has one segment more, from the last vertex to the first: three vertices
    // give 3 closed, 2 open. The check for no vertices above keeps the unsigned subtraction from
    // wrapping round.
    const std::size_t segments = pl.closed ? v.size() : v.size() - 1;
    if (wide) {
        for (std::size_t i = 0; i < segments; ++i) {
            const auto& a = v[i];
            const auto& b = v[(i + 1) % v.size()];
            // A vertex with either width set uses both of its own, so start 0 and end 5 is a taper
            // from a point. The constant width steps in only if both are zero.
            const bool own = a.startWidth != 0 || a.endWidth != 0;
            addWideSegment(QPointF(a.x, a.y), QPointF(b.x, b.y), a.bulge, own ? a.startWidth : pl.constantWidth,
                           own ? a.endWidth : pl.constantWidth, style, toWorld);
        }
        return;
    }
    std::vector<QPointF> pts{QPointF(v[0].x, v[0].y)};
    for (std::size_t i = 0; i < segments; ++i) {
        const auto& a = v[i];
        const auto& b = v[(i + 1) % v.size()];
        m_sampler.appendBulge(pts, QPointF(a.x, a.y), QPointF(b.x, b.y), a.bulge);
    }
    // The closing segment has come back to the first vertex; the closed flag draws that join.
    if (pl.closed && pts.size() > 1)
        pts.pop_back();
    // addCurve would drop a lone point, so it is drawn as a point instead.
    if (pts.size() == 1) {
        const QPointF p = toWorld.map(pts[0]);
        if (Sane(p))
            m_list.addPoint(p, style.item);
        return;
    }
    addCurve(mapAll(toWorld, pts), pl.closed, style);
}

void DisplayListBuilder::addPolyline(const Polyline& pl, const Style& style, const Inherited& in)
{
    const Polyline::Kind kind = pl.kind();
    if (kind == Polyline::Kind::PolyfaceMesh) {
        std::vector<QPointF> corners;
        // Corners and faces share one vertex list and are told apart by their flags. The corners
        // are collected first because faces refer to them by number.
        for (const auto& v : pl.vertices)
            if (!(v.flags & Polyline::kPolyfaceVertex) || (v.flags & Polyline::k3dVertex))
                corners.push_back(XY(v.position));
        for (const auto& v : pl.vertices) {
            if ((v.flags & Polyline::kPolyfaceVertex) == 0 || (v.flags & Polyline::k3dVertex))
                continue;
            std::vector<QPointF> face;
            for (int index : v.faceIndices) {
                // Numbers count from 1, and a minus sign marks an edge as hidden. The sign is
                // dropped, so hidden edges are drawn too: -3 means corners[2]. Zero and numbers
                // beyond the list are skipped.
                const int i = std::abs(index) - 1;
                if (i >= 0 && static_cast<std::size_t>(i) < corners.size())
                    face.push_back(corners[static_cast<std::size_t>(i)]);
            }
            addCurve(mapAll(in.transform, face), true, style);
        }
        return;
    }
    if (kind == Polyline::Kind::PolygonMesh) {
        const int m = std::max(pl.meshM, 1), n = std::max(pl.meshN, 1);
        std::vector<QPointF> grid;
        for (const auto& v : pl.vertices)
            grid.push_back(XY(v.position));
        // Multiplied as size_t because two large counts could overflow an int. A mesh with fewer
        // vertices than it claims is left out, since the loops below index without checks.
        if (static_cast<std::size_t>(m) * static_cast<std::size_t>(n) > grid.size())
            return;
        // Vertices are stored row by row, vertex (i, j) at i * n + j. In a 3 by 4 mesh row 1 is 4
        // to 7 and column 1 is 1, 5, 9. Rows run along N and close by its flag; columns run along
        // M and close by the general one.
        for (int i = 0; i < m; ++i) {
            std::vector<QPointF> row(grid.begin() + i * n, grid.begin() + (i + 1) * n);
            addCurve(mapAll(in.transform, row), (pl.flags & Polyline::kMeshClosedN) != 0, style);
        }
        for (int j = 0; j < n; ++j) {
            std::vector<QPointF> column;
            for (int i = 0; i < m; ++i)
                column.push_back(grid[static_cast<std::size_t>(i * n + j)]);
            addCurve(mapAll(in.transform, column), (pl.flags & Polyline::kClosed) != 0, style);
        }
        return;
    }
    // Fitted polylines show their fit vertices, others their plain vertices.
    const bool fitted = (pl.flags & (Polyline::kSplineFit | Polyline::kCurveFit)) != 0;
    std::vector<const Polyline::Vertex*> vs;
    for (const auto& v : pl.vertices)
        if (fitted ? (v.flags & Polyline::kSplineControl) == 0 : v.isSimple())
            vs.push_back(&v);
    if (vs.empty())
        return;
    const bool is3d = kind == Polyline::Kind::Polyline3d;
    // A 3D polyline has world coordinates and takes neither plane, widths nor bulges; the others
    // lie in a plane at their elevation.
    const QTransform toWorld = is3d ? in.transform : PlaneToWorld(pl.normal, pl.elevation) * in.transform;
    const bool closed = pl.closed();
    const std::size_t segments = closed ? vs.size() : vs.size() - 1;
    bool wide = !is3d && (pl.defaultStartWidth > 0 || pl.defaultEndWidth > 0);
    for (const auto* v : vs)
        wide = wide || (!is3d && (v->startWidth > 0 || v->endWidth > 0));
    if (wide) {
        for (std::size_t i = 0; i < segments; ++i) {
            const auto* a = vs[i];
            const auto* b = vs[(i + 1) % vs.size()];
            addWideSegment(XY(a->position), XY(b->position), a->bulge, a->startWidth, a->endWidth, style, toWorld);
        }
        return;
    }
    std::vector<QPointF> pts{XY(vs[0]->position)};
    for (std::size_t i = 0; i < segments; ++i) {
        const auto* a = vs[i];
        const auto* b = vs[(i + 1) % vs.size()];
        m_sampler.appendBulge(pts, XY(a->position), XY(b->position), is3d ? 0.0 : a->bulge);
    }
    if (closed && pts.size() > 1)
        pts.pop_back();
    addCurve(mapAll(toWorld, pts), closed, style);
}

void DisplayListBuilder::addHatch(const Hatch& hatch, const Style& style, const QTransform& toWorld)
{
    std::vector<std::vector<QPointF>> loops;
    for (const Hatch::Loop& loop : hatch.loops) {
        std::vector<QPointF> pts;
        if (loop.flags & Hatch::Loop::kPolyline) {
            const auto& v = loop.vertices;
            if (v.empty())
                continue;
            pts.push_back(XY(v[0]));
            // The last vertex leads back to the first, a segment that an open loop leaves out. The
            // bulge of a segment is carried in z of its starting vertex.
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (i + 1 == v.size() && !loop.closed)
                    break;
                m_sampler.appendBulge(pts, XY(v[i]), XY(v[(i + 1) % v.size()]), v[i].z);
            }
        } else {
            for (const Hatch::Edge& edge : loop.edges) {
                switch (edge.type) {
                case Hatch::Edge::kArc: {
                    const double sweep = SweepOf(edge.startAngle, edge.endAngle);
                    if (edge.counterClockwise)
                        m_sampler.appendArc(pts, XY(edge.center), edge.radius, edge.startAngle, sweep, true);
                    else
                        m_sampler.appendArc(pts, XY(edge.center), edge.radius, -edge.startAngle, -sweep, true);
                    break;
                }
                case Hatch::Edge::kEllipse: {
                    const QPointF major = XY(edge.majorAxis);
                    // The major axis turned a quarter to the left and shortened; for an ellipse
                    // edge, radius holds the ratio of the axes. Major (4, 0) with 0.5 gives (0,
                    // 2).
                    const QPointF minor(-major.y() * edge.radius, major.x() * edge.radius);
                    const double sweep = SweepOf(edge.startAngle, edge.endAngle);
                    if (edge.counterClockwise)
                        m_sampler.appendEllipse(pts, XY(edge.center), major, minor, edge.startAngle, edge.startAngle + sweep);
                    else
                        m_sampler.appendEllipse(pts, XY(edge.center), major, minor, -edge.startAngle, -edge.startAngle - sweep);
                    break;
                }
                case Hatch::Edge::kSpline: {
                    Spline curve;
                    curve.degree = edge.degree;
                    curve.knots = edge.knots;
                    curve.controlPoints = edge.controlPoints;
                    curve.weights = edge.weights;
                    curve.fitPoints = edge.fitPoints;
                    const std::vector<QPointF> sampled = m_sampler.spline(curve);
                    if (sampled.size() >= 2) {
                        pts.insert(pts.end(), sampled.begin(), sampled.end());
                        break;
                    }
                    pts.push_back(XY(edge.start));   // no curve to be made of it: its chord
                    pts.push_back(XY(edge.end));
                    break;
                }
                default:   // lines
                    pts.push_back(XY(edge.start));
                    pts.push_back(XY(edge.end));
                    break;
                }
            }
        }
        // Fewer than three points enclose no area.
        if (pts.size() >= 3)
            loops.push_back(std::move(pts));
    }
    if (loops.empty())
        return;
    if (hatch.solidFill) {
        QPainterPath path;
        // Crossing an odd number of outlines means inside, so a loop within another becomes a hole
        // whichever way either of them runs.
        path.setFillRule(Qt::OddEvenFill);
        for (const auto& loop : loops) {
            // Mapped one loop at a time, so a loop out of range is left out without losing the
            // others.
            const auto world = mapAll(toWorld, loop);
            if (world.size() >= 3)
                path.addPolygon(QPolygonF(QList<QPointF>(world.begin(), world.end())));
        }
        path.closeSubpath();
        m_list.addFilledPath(path, style.item);
        return;
    }
    std::vector<Hatch::PatternLine> lines = hatch.patternLines;
    if (lines.empty()) {
        // No pattern lines stored: 45-degree lines at the usual spacing, scaled.
        const double scale = hatch.patternScale > 0 ? hatch.patternScale : 1.0;
        const double angle = hatch.patternAngle + kPi / 4;
        const double spacing = 3.175 * scale;
        // The offset from line to line is at right angles to the lines. With pattern angle 0 and
        // scale 1 the lines run at 45 degrees, each about (-2.245, 2.245) from the last, which is
        // 3.175 apart.
        lines.push_back({angle, Point3{}, Point3{-std::sin(angle) * spacing, std::cos(angle) * spacing, 0}, {}});
    }
    // The pattern is cut to the loops within the hatch plane and mapped afterwards, so it turns
    // and scales with its block.
    m_list.addSegments(mapAll(toWorld, HatchPattern::segments(lines, loops)), style.item);
}

void DisplayListBuilder::addText(const Text& text, const QString& contents, const Style& style, const Inherited& in)
{
    const QString decoded = TextShaper::decodeSpecialCodes(contents);
    if (decoded.trimmed().isEmpty())
        return;
    const TextStyleRecord* textStyle = m_db.textStyle(text.style);
    const QString family = familyOf(textStyle);
    // The text's own height comes first, then a fixed height of the style, then the drawing's
    // default.
    double height = text.height > 0 ? text.height : (textStyle && textStyle->height > 0 ? textStyle->height : m_db.header.textSize);
    double widthFactor = text.widthFactor > 0 ? text.widthFactor : (textStyle ? textStyle->widthFactor : 1.0);
    if (!(height > 0) || !Finite(height) || !(widthFactor > 0) || !Finite(widthFactor))
        return;
    const TextShaper shaper(m_fonts);
    const TextShaper::Shape shape = shaper.shape(decoded, family);
    // A shape without advance would also make the natural length below zero, and that is divided
    // by.
    if (shape.isEmpty() || shape.advance <= 0)
        return;

    QPointF anchor = XY(text.anchor());
    double rotation = text.rotation;
    const int h = text.horizontalMode;
    if (h == Text::kAligned || h == Text::kFit) {
        const QPointF a = XY(text.position), b = XY(text.alignmentPoint);
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (length > 0) {
            rotation = std::atan2(b.y() - a.y(), b.x() - a.x());
            const double natural = shape.advance * height * widthFactor;
            // Aligned text grows as a whole to reach from point to point, fitted text just gets
            // wider. A natural length of 20 over a distance of 30 multiplies the height or the
            // width factor by 1.5. If the points coincide, size and rotation stay.
            if (h == Text::kAligned)
                height *= length / natural;
            else
                widthFactor *= length / natural;
        }
        anchor = a;
    }
    // Taken after the stretch above, since the justification offsets have to match the final size.
    const double width = shape.advance * height * widthFactor;
    double dx = 0, dy = 0;
    if (h == Text::kCenter || h == Text::kMiddle)
        dx = -width / 2;
    else if (h == Text::kRight)
        dx = -width;
    // This mode centres on both axes, but only if no vertical mode is set; otherwise the switch
    // decides. Right-aligned at the top, a text 40 wide and 10 high moves by (-40, -10).
    if (h == Text::kMiddle && text.verticalMode == Text::kBaseline)
        dy = -height / 2;
    else if (h != Text::kAligned && h != Text::kFit) {
        switch (text.verticalMode) {
        case Text::kBottom: dy = shaper.descent(family) * height; break;
        case Text::kVMiddle: dy = -height / 2; break;
        case Text::kTop: dy = -height; break;
        default: break;
        }
    }
    const double oblique = text.oblique != 0 ? text.oblique : (textStyle ? textStyle->oblique : 0.0);
    QTransform local;
    local.translate(anchor.x(), anchor.y());
    local.rotateRadians(rotation);
    if (text.generationFlags & 2)
        local.scale(-1, 1);      // backwards
    if (text.generationFlags & 4)
        local.scale(1, -1);      // upside down
    // Being the last call, this acts on the glyphs first, so backwards and upside-down text is
    // mirrored about its anchor and not about its middle.
    local.translate(dx, dy);
    // Scales the em square to the text size and slants it: at height 10 and 15 degrees, a point at
    // y = 1 moves right by about 2.68 while the baseline stays put.
    const QTransform glyphs = QTransform(height * widthFactor, 0, std::tan(oblique) * height, height, 0, 0);
    const QTransform toWorld = glyphs * local * PlaneToWorld(text.normal, text.position.z) * in.transform;
    // Text in a plane seen edge-on has no visible area.
    if (!toWorld.isInvertible())
        return;
    addTextPaths(toWorld.map(shape.outline), toWorld.map(shape.strokes), style.item);
    if (style.item.plottable)
        m_list.texts.push_back({decoded, toWorld, shape.advance});
}

QString DisplayListBuilder::familyOf(const TextStyleRecord* textStyle)
{
    // Asked once per style and list: texts of one style are many.
    const auto known = m_styleFamilies.constFind(textStyle);
    // A null style is a key like the others and stands for the default family. The entries outlast
    // a build, and are found by the address of the style record.
    if (known != m_styleFamilies.constEnd())
        return known.value();
    const QString family = textStyle ? m_fonts.familyFor(m_db.foundFile(textStyle->fontFile),
                                                         m_db.foundFile(textStyle->bigFontFile), m_db.header.codePage)
                                     : m_fonts.familyFor(QString());
    m_styleFamilies.insert(textStyle, family);
    return family;
}

void DisplayListBuilder::addTextPaths(const QPainterPath& outline, const QPainterPath& strokes, const DisplayItem& style)
{
    DisplayItem item = style;
    // Added to the flags already set. Either path may be empty, in which case the list adds no
    // item for it.
    item.flags |= DisplayItem::kText;
    m_list.addFilledPath(outline, item);
    m_list.addStrokedPath(strokes, item);
}

void DisplayListBuilder::addMText(const MText& mtext, const QString& contents, const Style& style, const Inherited& in)
{
    const TextStyleRecord* textStyle = m_db.textStyle(mtext.style);
    MTextLayout::Parameters p;
    p.contents = contents;
    p.family = familyOf(textStyle);
    p.codePage = m_db.header.codePage;
    p.height = mtext.height > 0 ? mtext.height : (textStyle && textStyle->height > 0 ? textStyle->height : m_db.header.textSize);
    p.width = mtext.width;
    p.attachment = mtext.attachment;
    p.lineSpacingFactor = mtext.lineSpacingFactor;
    p.widthFactor = textStyle && textStyle->widthFactor > 0 ? textStyle->widthFactor : 1.0;
    p.oblique = textStyle ? textStyle->oblique : 0.0;
    // A height has to be positive, but a width of zero is passed on to the layout; it just has to
    // be finite.
    if (!(p.height > 0) || !Finite(p.height) || !Finite(p.width))
        return;
    // A direction vector, where given, takes precedence over the angle. Direction and location are
    // used as world coordinates, so no plane comes in, unlike in addText.
    const double rotation = mtext.hasDirection ? std::atan2(mtext.direction.y, mtext.direction.x) : mtext.rotation;
    QTransform local;
    local.translate(mtext.location.x, mtext.location.y);
    local.rotateRadians(rotation);
    const QTransform toWorld = local * in.transform;
    for (const MTextLayout::Piece& piece : MTextLayout(m_fonts).layout(p)) {
        DisplayItem item = style.item;
        // A colour set within the text applies to this piece alone, since item is a fresh copy
        // each time round.
        if (piece.color)
            item.color = *piece.color;
        addTextPaths(toWorld.map(piece.outline), toWorld.map(piece.strokes), item);
    }
}

void DisplayListBuilder::addViewport(const Viewport& vp, const Style& style, const Inherited& in)
{
    // The sheet's own overall viewport is the paper itself; viewports inside blocks show nothing.
    if (in.inBlock || !m_root || !m_root->isPaperSpace())
        return;
    const Layout* layout = m_db.layoutOfBlock(*m_root);
    if ((layout && m_db.overallViewport(*layout) == &vp) || vp.id == 1)
        return;
    const QPointF c = XY(vp.center);
    const double w = vp.width / 2, h = vp.height / 2;
    const std::vector<QPointF> rect = mapAll(in.transform, {c + QPointF(-w, -h), c + QPointF(w, -h), c + QPointF(w, h), c + QPointF(-w, h)});
    // mapAll returns either the four corners or nothing.
    if (rect.size() != 4)
        return;
    // The border is drawn before the view is checked, so a viewport with an unusable view still
    // shows its frame.
    addCurve(rect, true, style);
    if (!(vp.viewHeight > 0) || !(vp.height > 0) || !Finite(vp.viewHeight))
        return;
    // Paper units per model unit: a viewport 200 high showing 1000 gives 0.2.
    const double scale = vp.height / vp.viewHeight;
    QTransform modelToPaper;
    // From the bottom up: the target moves to zero, the view is turned back by its twist, the view
    // centre moves to zero, and the result is scaled and set on the middle of the viewport. The
    // view centre is subtracted after the twist because it is measured in the turned view.
    modelToPaper.translate(c.x(), c.y());
    modelToPaper.scale(scale, scale);
    modelToPaper.translate(-vp.viewCenter.x, -vp.viewCenter.y);
    modelToPaper.rotateRadians(-vp.twistAngle);
    modelToPaper.translate(-vp.viewTarget.x, -vp.viewTarget.y);
    DisplayViewport viewport;
    // The clip corners went through in.transform already, so the view needs it too for both to
    // agree.
    viewport.modelToPaper = modelToPaper * in.transform;
    viewport.clip = QPolygonF(QList<QPointF>(rect.begin(), rect.end()));
    m_list.addViewport(viewport, style.item);
}

} // namespace kit
