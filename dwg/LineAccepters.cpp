#include "dwg/LineAccepters.h"

#include "core/model/SingleThreadSection.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "dwg/EntityWalk.h"
#include "dwg/TextAccepters.h"
#include "dwg/WalkRecord.h"
#include "geometry/CFragment.h"
#include "geometry/CLine.h"
#include "geometry/COle2Frame.h"
#include "geometry/CUnboundedLine.h"
#include "core/extraction/CQuorelFilter.h"
#include "kit/db/Database.h"
#include "kit/db/Entities.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace {

C3Point Flat(const C3Point& p)
{
    return C3Point(p.x, p.y, 0.0);
}

double FlatDistance(const C3Point& p, const C3Point& q)
{
    return std::hypot(q.x - p.x, q.y - p.y);
}

bool IsArcBulge(double bulge)
{
    return !IsEqualWithin(bulge, 0.0, kAccepterTolerance);
}

// One vertex of a polyline as the polyline accepters see it.
struct PolyVertex {
    C3Point point;           // transformed
    double bulge = 0.0;
    double startWidth = 0.0;
    double endWidth = 0.0;
    bool simple = true;      // no spline or curve-fit vertex
};

struct PolyShape {
    std::vector<PolyVertex> vertices;
    bool closed = false;
    bool hasWidths = false;
    // A 3D polyline has no arcs; in the frame walk a segment of no length fails it, and it
    // delivers every segment, points included.
    bool is3d = false;

    bool IsArcAt(std::size_t i) const { return !is3d && IsArcBulge(vertices[i].bulge); }
};

bool ValidatePolyline(const PolyShape& shape, const AccepterContext* context)
{
    const auto& v = shape.vertices;
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!v[i].simple)
            return false;
        if (shape.hasWidths && !IsEqualWithin(v[i].startWidth, v[i].endWidth, kAccepterTolerance))
            return false;
        if (i > 0 && !shape.IsArcAt(i - 1) && !PassesSegmentRule(v[i - 1].point, v[i].point, context, shape.is3d))
            return false;
    }
    if (shape.closed && n > 0 && !shape.IsArcAt(n - 1)
        && !PassesSegmentRule(v[n - 1].point, v[0].point, context, shape.is3d))
        return false;
    return true;
}

void DeliverPolyline(const PolyShape& shape, AccepterContext* context)
{
    const auto& v = shape.vertices;
    const std::size_t n = v.size();
    auto deliver = [&](std::size_t from, std::size_t to) {
        if (shape.IsArcAt(from))
            return true;
        if (!shape.is3d && FlatDistance(v[from].point, v[to].point) <= kAccepterTolerance)
            return true;
        return DeliverSegment(v[from].point, v[to].point, context);
    };
    for (std::size_t i = 1; i < n; ++i)
        if (!deliver(i - 1, i))
            return;
    if (shape.closed && n > 1)
        deliver(n - 1, 0);
}

void AcceptPolyShape(const kit::Entity& entity, const PolyShape& shape, AccepterContext* context)
{
    if (!context->HasMode(ACCEPT_FRAME_LINES | ACCEPT_TABLE_LINES) || !IsContinuousLinetype(entity, context))
        return;
    if (ValidatePolyline(shape, context))
        DeliverPolyline(shape, context);
}

void Accept2dPolyline(const kit::Polyline& polyline, AccepterContext* context)
{
    if (polyline.normal.z != 1.0)
        return;
    PolyShape shape;
    shape.closed = polyline.closed();
    for (const kit::Polyline::Vertex& vertex : polyline.vertices) {
        shape.hasWidths = shape.hasWidths || vertex.startWidth != 0.0 || vertex.endWidth != 0.0;
        const kit::Point3 at{vertex.position.x, vertex.position.y, polyline.elevation};
        shape.vertices.push_back(
            {Transformed(at, context), vertex.bulge, vertex.startWidth, vertex.endWidth, vertex.isSimple()});
    }
    AcceptPolyShape(polyline, shape, context);
}

void Accept3dPolyline(const kit::Polyline& polyline, AccepterContext* context)
{
    PolyShape shape;
    shape.closed = polyline.closed();
    shape.is3d = true;
    for (const kit::Polyline::Vertex& vertex : polyline.vertices)
        shape.vertices.push_back({Transformed(vertex.position, context), 0.0, 0.0, 0.0, vertex.isSimple()});
    AcceptPolyShape(polyline, shape, context);
}

} // namespace

C3Point Transformed(const kit::Point3& point, const AccepterContext* context)
{
    const C3Point p(point.x, point.y, point.z);
    if (context->m_nDepth <= 0)
        return p;
    C3Point q;
    context->m_xform.ApplyToPoint(p, q);
    return q;
}

bool DeliverSegment(const C3Point& p, const C3Point& q, AccepterContext* context)
{
    if (context->HasMode(ACCEPT_FRAME_LINES) && context->m_pFragment) {
        CFragment& fragment = *context->m_pFragment;
        fragment.NewPathIn(0, 0, 0);
        // The fragment takes the unbounded form of the segment (what a line slices into), made
        // here at once: one allocation per segment less for drawings of many thousand lines.
        const CLine segment(Flat(p), Flat(q));
        CUnboundedLine* line = new (std::nothrow) CUnboundedLine(&segment);
        if (!line)
            return false;
        if (fragment.AcceptCurve(line, 0) == 0)
            fragment.EndPathIn();
    }
    if (context->HasMode(ACCEPT_TABLE_LINES)) {
        if (context->m_pRecord)
            context->m_pRecord->AddSegment(p, q);
        else if (context->m_pFilter)
            context->m_pFilter->Accept(ZPPoint(p.x, p.y), ZPPoint(q.x, q.y));
    }
    return true;
}

bool PassesSegmentRule(const C3Point& p, const C3Point& q, const AccepterContext* context, bool zeroLengthFails)
{
    const bool frame = context->HasMode(ACCEPT_FRAME_LINES);
    const double minimum = context->m_dMinFrameLineLength;
    if (!IsEqualWithin(p.z, q.z, kAccepterTolerance))
        return false;
    const double dx = std::fabs(q.x - p.x);
    const double dy = std::fabs(q.y - p.y);
    if (dx > kAccepterTolerance)
        return dy <= kAccepterTolerance && (!frame || dx >= minimum);
    if (dy > kAccepterTolerance)
        return !frame || dy >= minimum;
    return !(frame && zeroLengthFails);
}

void AcceptLine(kit::Entity& entity, kit::BlockRecord&, AccepterContext* context)
{
    auto* line = dynamic_cast<kit::Line*>(&entity);
    if (!line || !context->HasMode(ACCEPT_FRAME_LINES | ACCEPT_TABLE_LINES) || !IsContinuousLinetype(*line, context))
        return;
    const C3Point p = Transformed(line->start, context);
    const C3Point q = Transformed(line->end, context);
    if (context->HasMode(ACCEPT_FRAME_LINES)) {
        if (!IsEqualWithin(p.z, q.z, kAccepterTolerance))
            return;
        double length = 0.0;
        if (IsEqualWithin(p.y, q.y, kAccepterTolerance))
            length = std::fabs(q.x - p.x);
        else if (IsEqualWithin(p.x, q.x, kAccepterTolerance))
            length = std::fabs(q.y - p.y);
        else
            return;
        if (length < context->m_dMinFrameLineLength)
            return;
    }
    DeliverSegment(p, q, context);
}

void AcceptLwPolyline(kit::Entity& entity, kit::BlockRecord&, AccepterContext* context)
{
    auto* polyline = dynamic_cast<kit::LwPolyline*>(&entity);
    if (!polyline || polyline->normal.z != 1.0 || polyline->vertices.size() < 2)
        return;
    PolyShape shape;
    shape.closed = polyline->closed;
    shape.hasWidths = polyline->hasWidths();
    for (const kit::LwPolyline::Vertex& vertex : polyline->vertices)
        shape.vertices.push_back({Transformed({vertex.x, vertex.y, polyline->elevation}, context), vertex.bulge,
                                  vertex.startWidth, vertex.endWidth, true});
    AcceptPolyShape(*polyline, shape, context);
}

void AcceptPolyline(kit::Entity& entity, kit::BlockRecord&, AccepterContext* context)
{
    auto* polyline = dynamic_cast<kit::Polyline*>(&entity);
    if (!polyline)
        return;
    switch (polyline->kind()) {
    case kit::Polyline::Kind::Polyline2d:
        Accept2dPolyline(*polyline, context);
        break;
    case kit::Polyline::Kind::Polyline3d:
        Accept3dPolyline(*polyline, context);
        break;
    default:
        break;
    }
}

void AcceptViewport(kit::Entity& entity, kit::BlockRecord&, AccepterContext* context)
{
    auto* viewport = dynamic_cast<kit::Viewport*>(&entity);
    if (!viewport || !context->HasMode(ACCEPT_FRAME_LINES) || !context->m_pFragment)
        return;
    const double cx = viewport->center.x;
    const double cy = viewport->center.y;
    const double w = viewport->width / 2.0;
    const double h = viewport->height / 2.0;
    const C3Point lowerLeft = Transformed({cx - w, cy - h, 0.0}, context);
    const C3Point upperRight = Transformed({cx + w, cy + h, 0.0}, context);
    if (auto* frame = new (std::nothrow) COle2Frame(lowerLeft, upperRight))
        context->m_pFragment->m_cOleFrameArray.Add(frame);
}

void AcceptProxyEntity(kit::Entity& entity, kit::BlockRecord& owner, AccepterContext* context)
{
    auto* proxy = dynamic_cast<kit::ProxyEntity*>(&entity);
    if (!proxy)
        return;
    const bool extracting = context->HasMode(ACCEPT_TABLE_LINES | ACCEPT_TABLE_TEXTS | ACCEPT_FIELD_TEXTS);
    if (!extracting && !DWGUserPreference::m_cDwgSettingConfig.ExplodeProxyEnt)
        return;

    SingleThreadGuard guard(g_cModuleLock);
    std::vector<std::unique_ptr<kit::Entity>> parts = proxy->explode(context->m_pDatabase);
    if (parts.empty())
        return;
    bool changed = false;
    for (const auto& part : parts)
        if (auto* mtext = dynamic_cast<kit::MText*>(part.get()))
            changed = ShortenTtfFontSwitches(mtext->contents) || changed;
    if (changed && context->m_pDatabase) {
        // The parts become entities of the drawing; later walks meet them instead of the proxy.
        for (auto& part : parts)
            context->m_pDatabase->appendEntity(owner, std::move(part));
        proxy->setVisibility(false);
        NoteDrawingChanged(context);
        return;
    }
    for (const auto& part : parts)
        CallAccepter(*part, owner, context);
}

bool ShortenTtfFontSwitches(QString& contents)
{
    const QString ttf = QStringLiteral(".ttf");
    bool changed = false;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = contents.indexOf(QLatin1String("\\F"), from);
        if (start < 0)
            break;
        const qsizetype end = contents.indexOf(QLatin1Char(';'), start + 2);
        if (end < 0)
            break;
        const QString fontSwitch = contents.mid(start, end - start + 1);
        if (!fontSwitch.contains(ttf, Qt::CaseSensitive)) {
            from = end + 1;
            continue;
        }
        QString shortened = fontSwitch;
        shortened.remove(ttf, Qt::CaseSensitive);
        contents.replace(fontSwitch, shortened, Qt::CaseSensitive);
        changed = true;
        from = start + shortened.size();
    }
    return changed;
}
