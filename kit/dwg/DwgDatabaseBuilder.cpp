#include "kit/dwg/DwgDatabaseBuilder.h"

#include "kit/db/Entities.h"
#include "kit/db/RasterImageDef.h"
#include "kit/db/RasterVariables.h"
#include "kit/db/UnknownObject.h"
#include "kit/dwg/DwgFieldDef.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>

namespace kit {

namespace {

Point3 P(const DwgPoint& p)
{
    return Point3{p.x, p.y, p.z};
}

QString Hex(std::uint64_t value)
{
    return Handle(value).toString();
}

// An entity's extrusion direction; files before R13 leave out the usual one (0, 0, 1).
Point3 Normal(const DwgRecord& f)
{
    return f.find("extrusion") ? P(f.point("extrusion")) : Point3{0, 0, 1};
}

// Lineweights by the index that R2000 files store (hundredths of a millimetre).
int LineweightOfIndex(int index)
{
    static constexpr int kWeights[] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50,
                                       53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
    if (index >= 0 && index < static_cast<int>(std::size(kWeights)))
        return kWeights[index];
    switch (index) {
    case 30: return kLineWeightByBlock;
    case 31: return kLineWeightDefault;
    default: return kLineWeightByLayer;
    }
}

struct Context {
    std::function<QString(std::uint64_t)> name;
    std::function<std::vector<const DwgObject*>(std::uint64_t, std::uint64_t)> chain;
    std::function<void(Entity&, const DwgObject&)> common;
    // Objects a record owns: its "owned" handle list (2004 on), else the linked run from
    // `first` to `last`.
    std::function<std::vector<const DwgObject*>(const DwgObject&, const char*, const char*)> members;
    std::function<const DwgObject*(std::uint64_t)> object;
    bool unicode = false;   // texts of extended data in UTF-16 (2007 on)
};

// The dimension variables an entity overrides, by their DXF group code: the extended data of
// ACAD holds them as the text "DSTYLE" and a braced run of pairs (1070 group code, value).
std::map<int, double> DimensionOverrides(const DwgObject& o, const Context& c)
{
    std::map<int, double> result;
    for (const DwgExtendedData& eed : o.stored().extendedData) {
        if (c.name(eed.appHandle) != QLatin1String("ACAD"))
            continue;
        const std::vector<std::uint8_t>& d = eed.data;
        std::size_t at = 0;
        auto has = [&](std::size_t n) { return n <= d.size() - at; };
        auto le = [&](int bytes) {
            std::uint64_t v = 0;
            for (int i = 0; i < bytes; ++i)
                v |= std::uint64_t(d[at + i]) << (8 * i);
            at += static_cast<std::size_t>(bytes);
            return v;
        };
        bool inStyle = false;
        int pendingCode = -1;
        while (at < d.size()) {
            const int code = d[at++];
            double value = 0.0;
            bool isValue = true;
            if (code == 0) {   // text
                std::size_t bytes = 0;
                if (c.unicode) {
                    if (!has(2))
                        break;
                    bytes = 2 * le(2);
                } else {
                    if (!has(3))
                        break;
                    bytes = le(1);
                    at += 2;   // code page
                }
                if (!has(bytes))
                    break;
                QByteArray text(reinterpret_cast<const char*>(d.data() + at), static_cast<qsizetype>(bytes));
                if (c.unicode)
                    text = QString::fromUtf16(reinterpret_cast<const char16_t*>(text.constData()), text.size() / 2).toLatin1();
                at += bytes;
                if (text == "DSTYLE")
                    inStyle = true;
                continue;
            }
            std::size_t size = 0;
            switch (code) {
            case 2: size = 1; isValue = false; break;
            case 3: case 5: size = 8; break;
            case 4: size = has(1) ? 1 + d[at] : 1; isValue = false; break;
            case 10: case 11: case 12: case 13: size = 24; isValue = false; break;
            case 40: case 41: case 42: size = 8; break;
            case 70: size = 2; break;
            case 71: size = 4; break;
            default: return result;   // not extended data as known: no overrides
            }
            if (!has(size))
                break;
            if (code == 2 && d[at] == 1) {   // closing brace
                inStyle = false;
                pendingCode = -1;
            }
            if (code >= 40 && code <= 42) {
                const std::uint64_t raw = le(8);
                std::memcpy(&value, &raw, 8);
            } else if (code == 70) {
                value = static_cast<std::int16_t>(le(2));
            } else if (code == 71) {
                value = static_cast<std::int32_t>(le(4));
            } else {
                at += size;
            }
            if (!inStyle || !isValue)
                continue;
            if (pendingCode < 0 && code == 70) {
                pendingCode = static_cast<int>(value);
            } else if (pendingCode >= 0) {
                result[pendingCode] = value;
                pendingCode = -1;
            }
        }
    }
    return result;
}

void FillText(Text& t, const DwgObject& o, const Context& c)
{
    const DwgRecord& f = o.fields;
    const double elevation = f.real("elevation");
    t.text = f.text("text");
    t.position = P(f.point("insertion"));
    t.position.z = elevation;
    t.alignmentPoint = f.find("alignment") ? P(f.point("alignment")) : t.position;
    t.alignmentPoint.z = elevation;
    t.height = f.real("height");
    t.rotation = f.real("rotation");
    t.widthFactor = f.real("widthfactor", 1.0);
    t.oblique = f.real("oblique");
    t.style = c.name(f.handle("style"));
    t.horizontalMode = static_cast<int>(f.integer("halign"));
    t.verticalMode = static_cast<int>(f.integer("valign"));
    t.generationFlags = static_cast<int>(f.integer("generation"));
    t.thickness = f.real("thickness");
    t.normal = Normal(f);
}

std::unique_ptr<Entity> MakeText(const DwgObject& o, const Context& c)
{
    auto t = std::make_unique<Text>();
    FillText(*t, o, c);
    return t;
}

void FillMText(MText& m, const DwgRecord& f, const Context& c)
{
    m.contents = f.text("text");
    m.location = P(f.point("insertion"));
    m.height = f.real("height");
    m.width = f.real("rectwidth");
    m.attachment = static_cast<int>(f.integer("attachment"));
    m.drawingDirection = static_cast<int>(f.integer("drawingdir"));
    m.direction = P(f.point("xaxisdir"));
    m.hasDirection = true;
    m.rotation = std::atan2(m.direction.y, m.direction.x);
    m.style = c.name(f.handle("style"));
    m.lineSpacingFactor = f.real("linespacingfactor", 1.0);
    m.lineSpacingStyle = static_cast<int>(f.integer("linespacingstyle", 1));
    m.normal = Normal(f);
}

// A multi-line attribute or definition (from 2018) embeds its text.
std::unique_ptr<MText> EmbeddedMText(const DwgRecord& f, const Context& c)
{
    const std::vector<DwgRecord>& embedded = f.list("mtext");
    if (embedded.empty())
        return nullptr;
    auto m = std::make_unique<MText>();
    FillMText(*m, embedded.front(), c);
    return m;
}

std::unique_ptr<Attribute> MakeAttribute(const DwgObject& o, const Context& c)
{
    auto a = std::make_unique<Attribute>();
    c.common(*a, o);
    FillText(*a, o, c);
    a->tag = o.fields.text("tag");
    a->flags = static_cast<int>(o.fields.integer("attflags"));
    a->fieldLength = static_cast<int>(o.fields.integer("fieldlength"));
    a->mtext = EmbeddedMText(o.fields, c);
    return a;
}

std::unique_ptr<Entity> MakeAttdef(const DwgObject& o, const Context& c)
{
    auto a = std::make_unique<AttributeDefinition>();
    FillText(*a, o, c);
    a->tag = o.fields.text("tag");
    a->prompt = o.fields.text("prompt");
    a->flags = static_cast<int>(o.fields.integer("attflags"));
    a->fieldLength = static_cast<int>(o.fields.integer("fieldlength"));
    a->mtext = EmbeddedMText(o.fields, c);
    return a;
}

std::unique_ptr<Entity> MakeMText(const DwgObject& o, const Context& c)
{
    auto m = std::make_unique<MText>();
    FillMText(*m, o.fields, c);
    return m;
}

void FillInsert(BlockReference& r, const DwgObject& o, const Context& c)
{
    const DwgRecord& f = o.fields;
    r.blockName = c.name(f.handle("block"));
    r.position = P(f.point("insertion"));
    // Before R13 each factor of the scale is a value of its own.
    r.scale = f.find("scale") ? P(f.point("scale"))
                              : Point3{f.real("scalex", 1.0), f.real("scaley", 1.0), f.real("scalez", 1.0)};
    r.rotation = f.real("rotation");
    r.normal = Normal(f);
    if (f.integer("hasattribs")) {
        for (const DwgObject* a : c.members(o, "firstattrib", "lastattrib"))
            if (a->typeName == QLatin1String("ATTRIB"))
                r.attributes.push_back(MakeAttribute(*a, c));
        r.seqendHandle = Handle(f.handle("seqend"));
    }
}

std::unique_ptr<Entity> MakeInsert(const DwgObject& o, const Context& c)
{
    auto r = std::make_unique<BlockReference>();
    FillInsert(*r, o, c);
    return r;
}

std::unique_ptr<Entity> MakeMInsert(const DwgObject& o, const Context& c)
{
    auto r = std::make_unique<MInsertBlock>();
    FillInsert(*r, o, c);
    r->columns = static_cast<int>(o.fields.integer("numcols", 1));
    r->rows = static_cast<int>(o.fields.integer("numrows", 1));
    r->columnSpacing = o.fields.real("colspacing");
    r->rowSpacing = o.fields.real("rowspacing");
    return r;
}

std::unique_ptr<Entity> MakePolyline(const DwgObject& o, const Context& c)
{
    const DwgRecord& f = o.fields;
    auto p = std::make_unique<Polyline>();
    const QString& type = o.typeName;
    if (type == QLatin1String("POLYLINE_2D")) {
        p->flags = static_cast<int>(f.integer("flags")) & ~(Polyline::kIs3d | Polyline::kIsMesh | Polyline::kPolyface);
        p->smoothType = static_cast<int>(f.integer("curvetype"));
        p->defaultStartWidth = f.real("startwidth");
        p->defaultEndWidth = f.real("endwidth");
        p->thickness = f.real("thickness");
        p->elevation = f.real("elevation");
        p->normal = Normal(f);
    } else if (type == QLatin1String("POLYLINE_3D")) {
        p->flags = Polyline::kIs3d | static_cast<int>(f.integer("closedflags") & 1);
    } else if (type == QLatin1String("POLYLINE_PFACE")) {
        p->flags = Polyline::kPolyface;
        p->meshM = static_cast<int>(f.integer("numverts"));
        p->meshN = static_cast<int>(f.integer("numfaces"));
    } else {
        p->flags = Polyline::kIsMesh | (static_cast<int>(f.integer("flags")) & ~Polyline::kPolyface);
        p->smoothType = static_cast<int>(f.integer("curvetype"));
        p->meshM = static_cast<int>(f.integer("mcount"));
        p->meshN = static_cast<int>(f.integer("ncount"));
    }
    for (const DwgObject* v : c.members(o, "firstvertex", "lastvertex")) {
        if (!v->typeName.startsWith(QLatin1String("VERTEX")))
            continue;
        Polyline::Vertex vertex;
        vertex.handle = Handle(v->handle);
        vertex.layer = c.name(v->layer);
        const DwgRecord& vf = v->fields;
        vertex.flags = static_cast<int>(vf.integer("flags"));
        if (v->typeName == QLatin1String("VERTEX_PFACE_FACE")) {
            vertex.flags = Polyline::kPolyfaceVertex;
            const char* names[] = {"vertex1", "vertex2", "vertex3", "vertex4"};
            for (int i = 0; i < 4; ++i)
                vertex.faceIndices[i] = static_cast<int>(vf.integer(names[i]));
        } else {
            vertex.position = P(vf.point("point"));
            vertex.startWidth = vf.real("startwidth");
            vertex.endWidth = vf.real("endwidth");
            vertex.bulge = vf.real("bulge");
            vertex.tangent = vf.real("tangentdir");
        }
        p->vertices.push_back(vertex);
    }
    p->seqendHandle = Handle(f.handle("seqend"));
    return p;
}

std::unique_ptr<Entity> MakeLwPolyline(const DwgObject& o, const Context&)
{
    const DwgRecord& f = o.fields;
    auto p = std::make_unique<LwPolyline>();
    const std::int64_t flag = f.integer("flag");
    p->closed = (flag & 512) != 0;
    p->plinegen = (flag & 256) != 0;
    p->constantWidth = f.real("constwidth");
    p->elevation = f.real("elevation");
    p->thickness = f.real("thickness");
    p->normal = Normal(f);
    const DwgValue* points = f.find("points");
    const DwgValue* bulges = f.find("bulges");
    const auto& widths = f.list("widths");
    if (points) {
        for (std::size_t i = 0; i < points->array().size(); ++i) {
            LwPolyline::Vertex v;
            v.x = points->array()[i].point.x;
            v.y = points->array()[i].point.y;
            if (bulges && i < bulges->array().size())
                v.bulge = bulges->array()[i].point.x;
            if (i < widths.size()) {
                v.startWidth = widths[i].real("start");
                v.endWidth = widths[i].real("end");
            }
            p->vertices.push_back(v);
        }
    }
    return p;
}

std::unique_ptr<Entity> MakeLine(const DwgObject& o, const Context&)
{
    auto l = std::make_unique<Line>();
    l->start = P(o.fields.point("start"));
    l->end = P(o.fields.point("end"));
    l->thickness = o.fields.real("thickness");
    l->normal = Normal(o.fields);
    return l;
}

std::unique_ptr<Entity> MakeArc(const DwgObject& o, const Context&)
{
    auto a = std::make_unique<Arc>();
    a->center = P(o.fields.point("center"));
    a->radius = o.fields.real("radius");
    a->startAngle = o.fields.real("startangle");
    a->endAngle = o.fields.real("endangle");
    a->thickness = o.fields.real("thickness");
    a->normal = Normal(o.fields);
    return a;
}

std::unique_ptr<Entity> MakeCircle(const DwgObject& o, const Context&)
{
    auto a = std::make_unique<Circle>();
    a->center = P(o.fields.point("center"));
    a->radius = o.fields.real("radius");
    a->thickness = o.fields.real("thickness");
    a->normal = Normal(o.fields);
    return a;
}

std::unique_ptr<Entity> MakePoint(const DwgObject& o, const Context&)
{
    auto p = std::make_unique<Point>();
    p->position = Point3{o.fields.real("x"), o.fields.real("y"), o.fields.real("z")};
    p->thickness = o.fields.real("thickness");
    p->xAxisAngle = o.fields.real("xaxisangle");
    p->normal = Normal(o.fields);
    return p;
}

std::unique_ptr<Entity> MakeEllipse(const DwgObject& o, const Context&)
{
    auto e = std::make_unique<Ellipse>();
    e->center = P(o.fields.point("center"));
    e->majorAxis = P(o.fields.point("majoraxis"));
    e->ratio = o.fields.real("axisratio");
    e->startParam = o.fields.real("startangle");
    e->endParam = o.fields.real("endangle");
    e->normal = Normal(o.fields);
    return e;
}

std::unique_ptr<Entity> MakeSpline(const DwgObject& o, const Context&)
{
    const DwgRecord& f = o.fields;
    auto s = std::make_unique<Spline>();
    s->degree = static_cast<int>(f.integer("degree"));
    if (f.integer("closed"))
        s->flags |= Spline::kClosed;
    if (f.integer("periodic"))
        s->flags |= Spline::kPeriodic;
    if (f.integer("rational"))
        s->flags |= Spline::kRational;
    if (const DwgValue* knots = f.find("knots"))
        for (const auto& k : knots->array())
            s->knots.push_back(k.point.x);
    const bool weighted = f.integer("weighted") != 0;
    for (const auto& cp : f.list("ctrlpts")) {
        s->controlPoints.push_back(P(cp.point("point")));
        if (weighted)
            s->weights.push_back(cp.real("weight", 1.0));
    }
    if (const DwgValue* fit = f.find("fitpts"))
        for (const auto& p : fit->array())
            s->fitPoints.push_back(P(p.point));
    s->startTangent = P(f.point("begintangent"));
    s->endTangent = P(f.point("endtangent"));
    s->knotTolerance = f.real("knottolerance", 1e-10);
    s->controlTolerance = f.real("ctrltolerance", 1e-10);
    s->fitTolerance = f.real("fittolerance", 1e-10);
    return s;
}

std::unique_ptr<Entity> MakeSolid(const DwgObject& o, const Context&)
{
    auto s = std::make_unique<Solid>(o.typeName);
    const char* names[] = {"corner1", "corner2", "corner3", "corner4"};
    for (int i = 0; i < 4; ++i) {
        s->corners[i] = P(o.fields.point(names[i]));
        if (o.typeName != QLatin1String("3DFACE"))
            s->corners[i].z = o.fields.real("elevation");
    }
    s->thickness = o.fields.real("thickness");
    s->invisibleEdges = static_cast<int>(o.fields.integer("invisible"));
    s->normal = Normal(o.fields);
    return s;
}

void FillSplineEdge(Hatch::Edge& edge, const DwgRecord& s)
{
    edge.degree = static_cast<int>(s.integer("degree"));
    edge.rational = s.integer("rational") != 0;
    edge.periodic = s.integer("periodic") != 0;
    if (const DwgValue* knots = s.find("knots"))
        for (const DwgValue& knot : knots->array())
            edge.knots.push_back(knot.point.x);
    for (const DwgRecord& control : s.list("ctrlpts")) {
        edge.controlPoints.push_back(P(control.point("point")));
        if (edge.rational)
            edge.weights.push_back(control.real("weight", 1.0));
    }
    if (const DwgValue* fit = s.find("fitpts"))
        for (const DwgValue& point : fit->array())
            edge.fitPoints.push_back(Point3{point.point.x, point.point.y, 0});
    edge.startTangent = P(s.point("starttangent"));
    edge.endTangent = P(s.point("endtangent"));
    // The ends, for code that only needs the edge's chord.
    if (!edge.controlPoints.empty()) {
        edge.start = edge.controlPoints.front();
        edge.end = edge.controlPoints.back();
    }
}

std::unique_ptr<Entity> MakeHatch(const DwgObject& o, const Context&)
{
    const DwgRecord& f = o.fields;
    auto h = std::make_unique<Hatch>();
    h->patternName = f.text("pattern");
    h->solidFill = f.integer("solidfill") != 0;
    h->associative = f.integer("associative") != 0;
    h->style = static_cast<int>(f.integer("style"));
    h->patternType = static_cast<int>(f.integer("patterntype"));
    h->patternAngle = f.real("angle");
    h->patternScale = f.real("scale", 1.0);
    h->elevation = f.real("elevation");
    h->normal = Normal(f);
    for (const DwgRecord& path : f.list("paths")) {
        Hatch::Loop loop;
        loop.flags = static_cast<int>(path.integer("flag"));
        if (loop.flags & Hatch::Loop::kPolyline) {
            loop.closed = path.integer("closed") != 0;
            for (const DwgRecord& v : path.list("vertices")) {
                const DwgPoint p = v.point("point");
                loop.vertices.push_back(Point3{p.x, p.y, v.real("bulge")});
            }
        } else {
            for (const DwgRecord& s : path.list("segments")) {
                Hatch::Edge edge;
                edge.type = static_cast<int>(s.integer("type"));
                edge.start = P(s.point("start"));
                edge.end = P(s.point("end"));
                edge.center = P(s.point("center"));
                edge.majorAxis = P(s.point("majorend"));
                edge.radius = edge.type == Hatch::Edge::kEllipse ? s.real("ratio") : s.real("radius");
                edge.startAngle = s.real("startangle");
                edge.endAngle = s.real("endangle");
                edge.counterClockwise = s.integer("ccw", 1) != 0;
                if (edge.type == Hatch::Edge::kSpline)
                    FillSplineEdge(edge, s);
                loop.edges.push_back(std::move(edge));
            }
        }
        h->loops.push_back(std::move(loop));
    }
    if (const DwgValue* seeds = f.find("seeds"))
        for (const DwgValue& seed : seeds->array())
            h->seedPoints.push_back(Point3{seed.point.x, seed.point.y, 0});
    for (const DwgRecord& d : f.list("deflines")) {
        Hatch::PatternLine line;
        line.angle = d.real("angle");
        const DwgPoint base = d.point("basepoint");
        const DwgPoint offset = d.point("offset");
        line.base = Point3{base.x, base.y, 0};
        line.offset = Point3{offset.x, offset.y, 0};
        if (const DwgValue* dashes = d.find("dashes"))
            for (const DwgValue& dash : dashes->array())
                line.dashes.push_back(dash.point.x);
        h->patternLines.push_back(std::move(line));
    }
    return h;
}

// Dimension kind by DWG type, as DXF group 70 numbers it.
int DimensionKind(const QString& type)
{
    struct Entry {
        const char* type;
        int kind;
    };
    static constexpr Entry kKinds[] = {
        {"DIMENSION_LINEAR", Dimension::kRotated},      {"DIMENSION_ALIGNED", Dimension::kAligned},
        {"DIMENSION_ANG2LN", Dimension::kAngular2Line}, {"DIMENSION_DIAMETER", Dimension::kDiametric},
        {"DIMENSION_RADIUS", Dimension::kRadial},       {"DIMENSION_ANG3PT", Dimension::kAngular3Point},
        {"DIMENSION_ORDINATE", Dimension::kOrdinate},  {"ARC_DIMENSION", Dimension::kAngular3Point},
    };
    for (const auto& entry : kKinds)
        if (type == QLatin1String(entry.type))
            return entry.kind;
    return 0;
}

std::unique_ptr<Entity> MakeDimension(const DwgObject& o, const Context& c)
{
    const DwgRecord& f = o.fields;
    auto d = o.typeName == QLatin1String("ARC_DIMENSION") ? std::make_unique<Dimension>(o.typeName)
                                                          : std::make_unique<Dimension>();
    const int flags1 = static_cast<int>(f.integer("flags1"));
    d->dimType = DimensionKind(o.typeName) | 32;
    if (!(flags1 & 1))
        d->dimType |= 128;
    if (o.typeName == QLatin1String("DIMENSION_ORDINATE") && (f.integer("flags2") & 1))
        d->dimType |= 64;
    // Before R13 the file keeps the flags as DXF group 70 gives them.
    if (f.find("dxfflags"))
        d->dimType = static_cast<int>(f.integer("dxfflags"));
    d->blockName = c.name(f.handle("block"));
    // Files before R11 have no dimension styles: the default one.
    if (const QString style = c.name(f.handle("dimstyle")); !style.isEmpty())
        d->dimStyle = style;
    d->text = f.text("usertext");
    const double elevation = f.real("elevation");
    d->definitionPoint = P(f.point("pt10"));
    d->textMidpoint = P(f.point("textmidpoint"));
    d->textMidpoint.z = elevation;
    d->insertionPoint = P(f.point("pt12"));
    d->defPoint2 = P(f.point("pt13"));
    d->defPoint3 = P(f.point("pt14"));
    d->defPoint4 = P(f.point("pt15"));
    d->arcPoint = P(f.point("pt16"));
    d->measurement = f.real("measurement");
    d->leaderLength = f.real("leaderlength");
    d->rotation = f.real("dimrotation");
    d->obliqueAngle = f.real("extlinerotation");
    d->textRotation = f.real("textrotation");
    d->attachment = static_cast<int>(f.integer("attachment", 5));
    d->normal = Normal(f);
    return d;
}

// A leader that reaches its annotation off the horizontal ends in a hook line as long as an
// arrowhead: the file keeps the leader's end, DXF files and the display the hook's start too.
void AddHookLine(Leader& l, const DwgObject& o, const Context& c)
{
    const DwgRecord& f = o.fields;
    constexpr int kNoAnnotation = 3;
    if (f.integer("annottype") == kNoAnnotation || f.handle("annotation") == 0 || l.vertices.size() < 2)
        return;
    Point3 x = f.find("xdirection") ? P(f.point("xdirection")) : Point3{1, 0, 0};
    const double xLength = std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
    if (!(xLength > 0))
        return;
    x = Point3{x.x / xLength, x.y / xLength, x.z / xLength};
    const Point3 end = l.vertices.back();
    const Point3& before = l.vertices[l.vertices.size() - 2];
    const Point3 last{end.x - before.x, end.y - before.y, end.z - before.z};
    const double lastLength = std::sqrt(last.x * last.x + last.y * last.y + last.z * last.z);
    const double along = last.x * x.x + last.y * x.y + last.z * x.z;
    if (!(lastLength > 0) || std::fabs(std::fabs(along) - lastLength) <= 1e-9 * lastLength)
        return;   // the last segment runs along the horizontal already
    double size = 0.0;
    double scale = 1.0;
    if (const DwgObject* style = c.object(f.handle("dimstyle"))) {
        size = style->fields.real("$DIMASZ");
        scale = style->fields.real("$DIMSCALE", 1.0);
    }
    const std::map<int, double> overrides = DimensionOverrides(o, c);
    if (auto it = overrides.find(41); it != overrides.end())
        size = it->second;
    if (auto it = overrides.find(40); it != overrides.end())
        scale = it->second;
    size *= scale > 0 ? scale : 1.0;
    if (!(size > 0))
        return;
    const double side = f.integer("hooklineonxdir") ? 1.0 : -1.0;
    l.vertices.insert(l.vertices.end() - 1, Point3{end.x + side * size * x.x, end.y + side * size * x.y,
                                                   end.z + side * size * x.z});
}

std::unique_ptr<Entity> MakeLeader(const DwgObject& o, const Context& c)
{
    const DwgRecord& f = o.fields;
    auto l = std::make_unique<Leader>();
    l->dimStyle = c.name(f.handle("dimstyle"));
    l->hasArrowhead = f.integer("arrowheadon") != 0;
    l->pathType = static_cast<int>(f.integer("pathtype"));
    if (const DwgValue* points = f.find("points"))
        for (const auto& p : points->array())
            l->vertices.push_back(P(p.point));
    l->annotation = Handle(f.handle("annotation"));
    l->normal = Normal(f);
    AddHookLine(*l, o, c);
    return l;
}

// The content of a multileader (a text or a block) and the points of each leader line.
std::unique_ptr<Entity> MakeMLeader(const DwgObject& o, const Context&)
{
    const DwgRecord& f = o.fields;
    auto m = std::make_unique<MLeader>();
    for (const DwgRecord& text : f.list("text"))
        m->text = text.text("label");
    for (const DwgRecord& block : f.list("block"))
        m->block = Handle(block.handle("block"));
    for (const DwgRecord& root : f.list("roots"))
        for (const DwgRecord& line : root.list("lines")) {
            std::vector<Point3>& points = m->leaderLines.emplace_back();
            if (const DwgValue* stored = line.find("points"))
                for (const DwgValue& point : stored->array())
                    points.push_back(P(point.point));
        }
    return m;
}

std::unique_ptr<Entity> MakeViewport(const DwgObject& o, const Context&)
{
    const DwgRecord& f = o.fields;
    auto v = std::make_unique<Viewport>();
    v->center = P(f.point("center"));
    v->width = f.real("width");
    v->height = f.real("height");
    v->viewCenter = P(f.point("viewcenter"));
    v->snapBase = P(f.point("snapbase"));
    if (f.find("viewdirection"))
        v->viewDirection = P(f.point("viewdirection"));
    v->viewTarget = P(f.point("viewtarget"));
    v->lensLength = f.real("lenslength", 50.0);
    v->viewHeight = f.real("viewheight");
    v->twistAngle = f.real("twist");
    v->flags = static_cast<int>(f.integer("statusflags"));
    v->plotStyleSheet = f.text("stylesheet");
    v->renderMode = static_cast<int>(f.integer("rendermode"));
    return v;
}

std::unique_ptr<Entity> MakeImage(const DwgObject& o, const Context&)
{
    const DwgRecord& f = o.fields;
    auto i = std::make_unique<RasterImage>();
    i->origin = P(f.point("pt0"));
    i->uVector = P(f.point("uvector"));
    i->vVector = P(f.point("vvector"));
    i->widthPixels = f.point("size").x;
    i->heightPixels = f.point("size").y;
    i->imageDef = Handle(f.handle("imagedef"));
    i->imageDefReactor = Handle(f.handle("imagedefreactor"));
    i->displayFlags = static_cast<int>(f.integer("displayprops"));
    i->clipping = f.integer("clipping") != 0;
    i->brightness = static_cast<int>(f.integer("brightness"));
    i->contrast = static_cast<int>(f.integer("contrast"));
    i->fade = static_cast<int>(f.integer("fade"));
    if (f.integer("cliptype") == 1) {
        i->clipBoundary.push_back(P(f.point("clipcorner1")));
        i->clipBoundary.push_back(P(f.point("clipcorner2")));
    } else if (const DwgValue* verts = f.find("clipverts")) {
        for (const auto& p : verts->array())
            i->clipBoundary.push_back(P(p.point));
    }
    return i;
}

// WIPEOUT has no class of the kit: it is kept with the groups a DXF file gives it, so that it is
// drawn and written like one read from DXF.
std::unique_ptr<Entity> MakeWipeout(const DwgObject& o, const Context&)
{
    const DwgRecord& f = o.fields;
    auto w = std::make_unique<UnknownEntity>(QStringLiteral("WIPEOUT"));
    auto add = [&](int code, const QString& value) { w->groups.push_back(RawGroup{code, value}); };
    auto real = [&](int code, double value) { add(code, QString::number(value, 'g', 17)); };
    auto point = [&](int code, const DwgPoint& p, bool z) {
        real(code, p.x);
        real(code + 10, p.y);
        if (z)
            real(code + 20, p.z);
    };
    add(100, QStringLiteral("AcDbWipeout"));
    add(90, QString::number(f.integer("classversion")));
    point(10, f.point("pt0"), true);
    point(11, f.point("uvector"), true);
    point(12, f.point("vvector"), true);
    point(13, f.point("size"), false);
    add(340, Handle(f.handle("imagedef")).toString());
    add(70, QString::number(f.integer("displayprops")));
    add(280, QString::number(f.integer("clipping")));
    add(281, QString::number(f.integer("brightness")));
    add(282, QString::number(f.integer("contrast")));
    add(283, QString::number(f.integer("fade")));
    add(360, Handle(f.handle("imagedefreactor")).toString());
    const std::int64_t clipType = f.integer("cliptype");
    add(71, QString::number(clipType));
    std::vector<DwgPoint> vertices;
    if (clipType == 1) {
        vertices = {f.point("clipcorner1"), f.point("clipcorner2")};
    } else if (const DwgValue* verts = f.find("clipverts")) {
        for (const auto& p : verts->array())
            vertices.push_back(p.point);
        // DXF files give the outline closed.
        if (vertices.size() > 2 && (vertices.front().x != vertices.back().x || vertices.front().y != vertices.back().y))
            vertices.push_back(vertices.front());
    }
    add(91, QString::number(vertices.size()));
    for (const DwgPoint& p : vertices)
        point(14, p, false);
    return w;
}

// ENDREP (the end of what REPEAT repeats, in the first releases) has no class of the kit: it keeps
// the groups a DXF file gives it, its columns and rows and their spacing.
std::unique_ptr<Entity> MakeEndRepeat(const DwgObject& o, const Context&)
{
    const DwgRecord& f = o.fields;
    auto e = std::make_unique<UnknownEntity>(QStringLiteral("ENDREP"));
    e->groups = {{70, QString::number(f.integer("numcols"))},
                 {71, QString::number(f.integer("numrows"))},
                 {40, QString::number(f.real("colspacing"), 'g', 17)},
                 {41, QString::number(f.real("rowspacing"), 'g', 17)}};
    return e;
}

std::unique_ptr<Entity> MakeOle2Frame(const DwgObject& o, const Context&)
{
    auto f = std::make_unique<Ole2Frame>();
    f->objectType = static_cast<int>(o.fields.integer("flags"));
    if (const DwgValue* data = o.fields.find("data"))
        f->data = QByteArray(reinterpret_cast<const char*>(data->bytes().data()), static_cast<qsizetype>(data->bytes().size()));
    return f;
}

std::unique_ptr<Entity> MakeProxy(const DwgObject& o, const Context&)
{
    auto p = std::make_unique<ProxyEntity>();
    p->graphicsData = QByteArray(reinterpret_cast<const char*>(o.stored().graphics.data()), static_cast<qsizetype>(o.stored().graphics.size()));
    p->entityData = QByteArray(reinterpret_cast<const char*>(o.stored().opaqueData.data()), static_cast<qsizetype>(o.stored().opaqueData.size()));
    return p;
}

// The text a table cell value shows: its value string (2007 on), else its text data.
QString TextOfTableValue(const DwgRecord& cell)
{
    const auto& value = cell.list("value");
    if (value.empty())
        return {};
    const QString shown = value.front().text("valuestring");
    return shown.isEmpty() ? value.front().text("text") : shown;
}

// Up to 2007 the cells follow the grid row by row; a text cell keeps its text (before 2007) or
// its value.
std::vector<QString> TextsOfGridCells(const DwgRecord& f)
{
    std::vector<QString> texts;
    for (const DwgRecord& cell : f.list("cells")) {
        const QString text = cell.text("text");
        texts.push_back(text.isEmpty() ? TextOfTableValue(cell) : text);
    }
    return texts;
}

// From 2010 each cell has contents: the text is that of its first value.
std::vector<QString> TextsOfTableContent(const DwgRecord& f, int columns)
{
    std::vector<QString> texts;
    for (const DwgRecord& row : f.list("rows")) {
        const auto& cells = row.list("cells");
        for (int i = 0; i < columns; ++i) {
            QString text;
            if (static_cast<std::size_t>(i) < cells.size())
                for (const DwgRecord& content : cells[static_cast<std::size_t>(i)].list("contents"))
                    if (content.integer("contenttype") == 1) {
                        text = TextOfTableValue(content);
                        break;
                    }
            texts.push_back(text);
        }
    }
    return texts;
}

std::unique_ptr<Entity> MakeTable(const DwgObject& o, const Context& c)
{
    const DwgRecord& f = o.fields;
    auto t = std::make_unique<Table>();
    t->blockName = c.name(f.handle("block"));
    t->position = P(f.point("insertion"));
    t->direction = P(f.point("direction"));
    t->rows = static_cast<int>(f.integer("numrows"));
    t->columns = static_cast<int>(f.integer("numcols"));
    t->cellTexts = f.find("cells") ? TextsOfGridCells(f) : TextsOfTableContent(f, t->columns);
    return t;
}

using EntityMaker = std::unique_ptr<Entity> (*)(const DwgObject&, const Context&);

struct EntityKind {
    const char* type;
    EntityMaker make;
};

const EntityKind kEntityKinds[] = {
    {"TEXT", MakeText},
    {"ATTDEF", MakeAttdef},
    {"MTEXT", MakeMText},
    {"INSERT", MakeInsert},
    {"MINSERT", MakeMInsert},
    {"POLYLINE_2D", MakePolyline},
    {"POLYLINE_3D", MakePolyline},
    {"POLYLINE_PFACE", MakePolyline},
    {"POLYLINE_MESH", MakePolyline},
    {"LWPOLYLINE", MakeLwPolyline},
    {"LINE", MakeLine},
    {"ARC", MakeArc},
    {"CIRCLE", MakeCircle},
    {"POINT", MakePoint},
    {"ELLIPSE", MakeEllipse},
    {"SPLINE", MakeSpline},
    {"SOLID", MakeSolid},
    {"TRACE", MakeSolid},
    {"3DFACE", MakeSolid},
    {"HATCH", MakeHatch},
    {"DIMENSION_LINEAR", MakeDimension},
    {"DIMENSION_ALIGNED", MakeDimension},
    {"DIMENSION_ANG2LN", MakeDimension},
    {"DIMENSION_ANG3PT", MakeDimension},
    {"DIMENSION_RADIUS", MakeDimension},
    {"DIMENSION_DIAMETER", MakeDimension},
    {"DIMENSION_ORDINATE", MakeDimension},
    {"ARC_DIMENSION", MakeDimension},
    {"LEADER", MakeLeader},
    {"MULTILEADER", MakeMLeader},
    {"VIEWPORT", MakeViewport},
    {"IMAGE", MakeImage},
    {"WIPEOUT", MakeWipeout},
    {"ENDREP", MakeEndRepeat},
    {"OLE2FRAME", MakeOle2Frame},
    {"ACAD_PROXY_ENTITY", MakeProxy},
    {"ACAD_TABLE", MakeTable},
};

// The kind of an entity type, found by a table made once.
const EntityKind* EntityKindOf(const QString& type)
{
    static const QHash<QString, const EntityKind*> byType = [] {
        QHash<QString, const EntityKind*> all;
        for (const EntityKind& kind : kEntityKinds)
            all.insert(QString::fromLatin1(kind.type), &kind);
        return all;
    }();
    return byType.value(type, nullptr);
}

// Entities that live inside another entity or mark a block's ends, never in a block's list.
bool IsSubEntity(const QString& type)
{
    static const char* const kTypes[] = {"ATTRIB", "VERTEX_2D", "VERTEX_3D", "VERTEX_MESH", "VERTEX_PFACE",
                                         "VERTEX_PFACE_FACE", "SEQEND", "BLOCK", "ENDBLK"};
    for (const char* t : kTypes)
        if (type == QLatin1String(t))
            return true;
    return false;
}

// The view mode bits of VIEW and VPORT records as DXF group 71 numbers them.
int ViewMode(const DwgRecord& f)
{
    static constexpr struct {
        const char* field;
        int bit;
    } kBits[] = {{"viewmode0", 1}, {"viewmode1", 2}, {"viewmode2", 4}, {"viewmode3", 16}};
    int mode = 0;
    for (const auto& b : kBits)
        if (f.integer(b.field))
            mode |= b.bit;
    return mode;
}

// Frozen, locked, plotting and lineweight: one flags value from 2000, single switches before.
void SetLayerFlags(LayerRecord& layer, const DwgRecord& f)
{
    if (f.find("legacyflags")) {
        // Before R13 the flags are those of DXF group 70.
        const std::int64_t flags = f.integer("legacyflags");
        layer.flags |= (flags & 1 ? LayerRecord::kFrozen : 0) | (flags & 2 ? LayerRecord::kFrozenInNewViewports : 0)
            | (flags & 4 ? LayerRecord::kLocked : 0);
        return;
    }
    if (!f.find("flags")) {
        layer.flags |= (f.integer("frozen") ? LayerRecord::kFrozen : 0)
            | (f.integer("frozennew") ? LayerRecord::kFrozenInNewViewports : 0)
            | (f.integer("locked") ? LayerRecord::kLocked : 0);
        return;
    }
    const int flags = static_cast<int>(f.integer("flags"));
    layer.flags |= (flags & 1 ? LayerRecord::kFrozen : 0) | (flags & 4 ? LayerRecord::kFrozenInNewViewports : 0)
        | (flags & 8 ? LayerRecord::kLocked : 0);
    layer.plottable = (flags & 16) != 0;
    layer.lineweight = LineweightOfIndex((flags & 0x3E0) >> 5);
    layer.plotStyle = Handle(f.handle("plotstyle"));
}

// A record that depends on an external reference: a bit of its own from R13, DXF group 70
// before.
int XrefFlags(const DwgRecord& f)
{
    if (f.find("legacyflags"))
        return static_cast<int>(f.integer("legacyflags") & 0x30);
    return f.integer("xrefdependent") ? 16 : 0;
}

template <class Record>
std::unique_ptr<Record> NewRecord(const DwgObject& o)
{
    auto record = std::make_unique<Record>();
    record->handle = Handle(o.handle);
    record->ownerHandle = Handle(o.owner);
    record->extensionDictionary = Handle(o.xdictionary);
    record->name = o.fields.text("name");
    record->flags = XrefFlags(o.fields);
    return record;
}

} // namespace

DwgDatabaseBuilder::DwgDatabaseBuilder(DwgFile& file, std::vector<ReadWarning>& warnings)
    : m_file(file), m_warnings(warnings)
{
}

void DwgDatabaseBuilder::warn(std::uint64_t handle, const QString& message)
{
    m_warnings.push_back({Handle(handle), message});
}

std::unique_ptr<Database> DwgDatabaseBuilder::build()
{
    m_db = std::make_unique<Database>();
    const std::vector<std::uint8_t>& thumbnail = m_file.thumbnail();
    m_db->thumbnail = QByteArray(reinterpret_cast<const char*>(thumbnail.data()), static_cast<qsizetype>(thumbnail.size()));
    decodeAll();
    readHeader();
    readTables();
    readBlocks();
    readObjects();
    // Files before 2000 have no layouts: they get the two that every later drawing has, as
    // when their DXF form is read.
    BlockRecord* model = m_db->modelSpace();
    BlockRecord* paper = m_db->paperSpace();
    for (ReadWarning& warning : model && paper ? m_db->completeLayouts(*model, *paper)
                                               : m_db->removeLayoutEntriesWithoutLayout())
        m_warnings.push_back(std::move(warning));
    finishWarnings();
    return std::move(m_db);
}

void DwgDatabaseBuilder::decodeAll()
{
    if (m_file.isLegacy()) {
        // Files before R13 are read whole when they are parsed.
        const std::vector<DwgObject>& objects = m_file.legacyObjects();
        m_entries.reserve(objects.size());
        for (std::size_t i = 0; i < objects.size(); ++i)
            addDecoded(DwgObject(objects[i]), {}, i);
        shedUnusedFields();
        indexOwners();
        return;
    }
    // Entries keep where their records lie: the map is not needed after this walk.
    const std::vector<DwgObjectLocation> map = m_file.takeObjectMap();
    m_entries.reserve(map.size());
    m_index.reserve(static_cast<qsizetype>(map.size()));
    // Entities are linked one to the next before 2004.
    if (!(m_file.versionMask() & kDwgR2004))
        m_links.reserve(map.size());
    // Entities are read again from the file when they are made: only the objects that tables,
    // blocks and dictionaries are made of are kept decoded.
    DwgObject object;
    for (std::size_t i = 0; i < map.size(); ++i) {
        DwgFieldsCursor fieldsAt;
        QString problem;
        if (!m_file.decodeObject(map[i], object, problem, fieldsAt)) {
            warn(map[i].handle, problem);
            continue;
        }
        // An object whose fields do not fit its record keeps its common data (an entity its
        // layer, colour and owner) and becomes an unknown entity or object.
        if (!problem.isEmpty())
            warn(object.handle, problem);
        addDecoded(std::move(object), fieldsAt, map[i].offset);
    }
    shedUnusedFields();
    indexOwners();
}

void DwgDatabaseBuilder::addDecoded(DwgObject object, const DwgFieldsCursor& fieldsAt, std::uint64_t source)
{
    if (m_index.contains(object.handle)) {
        // Left out: whether its fields fit is said here, as for any other object.
        DwgRecord fields;
        QString problem;
        if (fieldsAt.type && !m_file.decodeFields(object, fieldsAt, fields, problem))
            warn(object.handle, problem);
        warn(object.handle, QStringLiteral("object %1 appears twice in the object map").arg(Hex(object.handle)));
        return;
    }
    // Records lie in the first 4 GB of the file (a page container's objects in its first GB).
    if (source > std::numeric_limits<std::uint32_t>::max()) {
        warn(object.handle, QStringLiteral("object record lies outside the file"));
        return;
    }
    const auto index = static_cast<std::uint32_t>(m_entries.size());
    const auto warnings = static_cast<std::uint32_t>(m_warnings.size());
    if (warnings != (m_warningMarks.empty() ? 0 : m_warningMarks.back().second))
        m_warningMarks.push_back({index, warnings});
    if (object.hasLinks) {
        m_links.resize(index);
        m_links.push_back(object.nextEntity);
    }
    Entry entry;
    entry.handle = object.handle;
    entry.owner = object.owner;
    // Type numbers have 16 bits, and so has the count of their names.
    auto type = m_typeNumbers.constFind(object.typeName);
    if (type == m_typeNumbers.constEnd() && m_typeNames.size() <= 0xFFFF) {
        type = m_typeNumbers.insert(object.typeName, static_cast<std::uint16_t>(m_typeNames.size()));
        m_typeNames.push_back(object.typeName);
    }
    entry.type = type == m_typeNumbers.constEnd() ? 0xFFFF : type.value();
    entry.source = static_cast<std::uint32_t>(source);
    entry.isEntity = object.isEntity;
    entry.hasLinks = object.hasLinks;
    entry.entityMode = object.entityMode;
    entry.deferred = fieldsAt.type != nullptr;
    if (!object.isEntity) {
        // A block's list of owned entities stays while the database fills: as plain handles,
        // not as decoded values (a fraction of the room).
        std::vector<DwgField>& fields = object.fields.fields;
        for (auto field = fields.begin(); field != fields.end(); ++field) {
            if (std::strcmp(field->name, "owned") != 0 || field->value.kind != DwgValue::Kind::Array)
                continue;
            std::vector<std::uint64_t> handles;
            handles.reserve(field->value.array().size());
            for (const DwgValue& item : field->value.array())
                handles.push_back(item.handle);
            m_owned.insert(object.handle, std::move(handles));
            fields.erase(field);
            break;
        }
        entry.source = static_cast<std::uint32_t>(m_kept.size());
        m_kept.push_back(std::move(object));
    }
    m_index.insert(entry.handle, m_entries.size());
    m_entries.push_back(std::move(entry));
}

void DwgDatabaseBuilder::fieldsFailed(std::size_t index, const QString& problem)
{
    Entry& entry = m_entries[index];
    entry.setFields(FieldsState::Failed);
    if (Live* live = findLive(index)) {
        live->fieldsDecoded = false;
        live->damaged = true;
        live->fields = DwgRecord{};
        live->at.type = nullptr;
    }
    m_lateWarnings.push_back({warningSlotOf(index), index, ReadWarning{Handle(entry.handle), problem}});
}

std::uint32_t DwgDatabaseBuilder::warningSlotOf(std::size_t index) const
{
    const auto mark = std::upper_bound(m_warningMarks.begin(), m_warningMarks.end(), index,
                                       [](std::size_t i, const auto& m) { return i < m.first; });
    return mark == m_warningMarks.begin() ? 0 : std::prev(mark)->second;
}

void DwgDatabaseBuilder::finishWarnings()
{
    dropLoadedFields();
    // Entities that were never made: whether their fields fit is still to be said.
    DwgRecord scratch;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i].deferred || m_entries[i].fields() != FieldsState::Pending)
            continue;
        DwgObject object;
        DwgFieldsCursor at;
        QString problem;
        scratch.fields.clear();
        if (!m_file.decodeObject({m_entries[i].handle, m_entries[i].source}, object, problem, at))
            continue;
        problem.clear();
        if (m_file.decodeFields(object, at, scratch, problem))
            m_entries[i].setFields(FieldsState::Read);
        else
            fieldsFailed(i, problem);
    }
    if (m_lateWarnings.empty())
        return;
    // Each goes where it would have gone had the fields been read with the rest of the object.
    std::stable_sort(m_lateWarnings.begin(), m_lateWarnings.end(), [](const LateWarning& a, const LateWarning& b) {
        return a.slot != b.slot ? a.slot < b.slot : a.object < b.object;
    });
    std::vector<ReadWarning> merged;
    merged.reserve(m_warnings.size() + m_lateWarnings.size());
    std::size_t late = 0;
    for (std::size_t i = 0; i <= m_warnings.size(); ++i) {
        while (late < m_lateWarnings.size() && m_lateWarnings[late].slot <= i)
            merged.push_back(std::move(m_lateWarnings[late++].warning));
        if (i < m_warnings.size())
            merged.push_back(std::move(m_warnings[i]));
    }
    m_warnings = std::move(merged);
    m_lateWarnings.clear();
}

std::size_t DwgDatabaseBuilder::entryOf(std::uint64_t handle) const
{
    const auto it = std::lower_bound(m_byHandle.begin(), m_byHandle.end(), handle,
                                     [this](std::uint32_t index, std::uint64_t h) { return m_entries[index].handle < h; });
    return it != m_byHandle.end() && m_entries[*it].handle == handle ? *it : kNone;
}

const DwgObject* DwgDatabaseBuilder::objectAt(std::size_t index) const
{
    if (index == kNone)
        return nullptr;
    const Entry& entry = m_entries[index];
    if (!entry.isEntity)
        return &m_kept[entry.source];
    if (Live* live = findLive(index))
        return live;
    // Read again as it was first decoded, with what became of its fields since.
    if (m_liveCount == m_live.size())
        m_live.push_back(std::make_unique<Live>());
    Live& live = *m_live[m_liveCount++];
    live.entry = index;
    if (m_file.isLegacy()) {
        static_cast<DwgObject&>(live) = m_file.legacyObjects()[entry.source];
        live.at = DwgFieldsCursor{};
    } else {
        QString problem;   // said when the object was first decoded
        m_file.decodeObject({entry.handle, entry.source}, live, problem, live.at);
    }
    if (entry.fields() == FieldsState::Failed) {
        live.fieldsDecoded = false;
        live.damaged = true;
        live.fields = DwgRecord{};
        live.at.type = nullptr;
    } else if (entry.fields() == FieldsState::Read) {
        live.fieldsDecoded = true;
    }
    if (m_liveCount > kLiveKept) {
        if (m_liveByEntry.isEmpty())
            for (std::size_t i = 0; i < m_liveCount; ++i)
                m_liveByEntry.insert(m_live[i]->entry, m_live[i].get());
        else
            m_liveByEntry.insert(index, &live);
    }
    return &live;
}

DwgDatabaseBuilder::Live* DwgDatabaseBuilder::findLive(std::size_t index) const
{
    if (!m_liveByEntry.isEmpty())
        return m_liveByEntry.value(index, nullptr);
    for (std::size_t i = 0; i < m_liveCount; ++i)
        if (m_live[i]->entry == index)
            return m_live[i].get();
    return nullptr;
}

const DwgObject* DwgDatabaseBuilder::withFields(const DwgObject* o)
{
    // Every entity the builder hands out is one read again (objects kept decoded are no
    // entities).
    if (!o || !o->isEntity)
        return o;
    Live* live = static_cast<Live*>(const_cast<DwgObject*>(o));
    const std::size_t index = live->entry;
    if (live->at.type && live->fields.fields.empty()) {
        // The room of a record dropped before is used again.
        if (!m_spareFields.empty()) {
            live->fields.fields = std::move(m_spareFields.back());
            m_spareFields.pop_back();
        }
        QString problem;
        if (m_file.decodeFields(*live, live->at, live->fields, problem)) {
            live->fieldsDecoded = true;
            m_entries[index].setFields(FieldsState::Read);
        } else {
            fieldsFailed(index, problem);
        }
    }
    return o;
}

void DwgDatabaseBuilder::dropLoadedFields()
{
    if (m_liveCount == 0)
        return;
    for (std::size_t i = 0; i < m_liveCount; ++i) {
        Live& live = *m_live[i];
        std::vector<DwgField>& fields = live.fields.fields;
        fields.clear();
        // A few are kept for the next entities; the vertices of a long polyline are not.
        if (m_spareFields.size() < 16 && fields.capacity() <= 256)
            m_spareFields.push_back(std::move(fields));
        static_cast<DwgObject&>(live) = DwgObject{};
    }
    m_liveCount = 0;
    if (m_live.size() > kLiveKept)
        m_live.resize(kLiveKept);
    if (!m_liveByEntry.isEmpty())
        m_liveByEntry.clear();
}

void DwgDatabaseBuilder::shedUnusedFields()
{
    // Tables, blocks and the objects that readObjects makes keep their fields; so does whatever
    // a table's control object lists, whatever its type.
    static const char* const kUsed[] = {"LAYER", "LTYPE", "STYLE", "VIEW", "VPORT", "DIMSTYLE", "UCS", "APPID",
                                        "BLOCK_HEADER", "DICTIONARY", "ACDBDICTIONARYWDFLT", "LAYOUT",
                                        "PLOTSETTINGS", "IMAGEDEF", "RASTERVARIABLES"};
    const auto used = [](const QString& type) {
        if (type.endsWith(QLatin1String("_CONTROL")))
            return true;
        for (const char* t : kUsed)
            if (type == QLatin1String(t))
                return true;
        return false;
    };
    std::vector<std::uint64_t> listed;
    for (const DwgObject& o : m_kept) {
        if (!o.typeName.endsWith(QLatin1String("_CONTROL")))
            continue;
        for (const DwgField& field : o.fields.fields) {
            if (field.value.kind == DwgValue::Kind::Handle)
                listed.push_back(field.value.handle);
            for (const DwgValue& item : field.value.array())
                listed.push_back(item.handle);
        }
    }
    std::sort(listed.begin(), listed.end());
    for (DwgObject& o : m_kept) {
        // Stored data (extended data, data of classes not decoded) is not taken from objects.
        o.dropStored();
        std::vector<DwgField>& fields = o.fields.fields;
        if (used(o.typeName) || std::binary_search(listed.begin(), listed.end(), o.handle)) {
            // Nor are a block's inserts or a layout's viewports (one handle for each).
            fields.erase(std::remove_if(fields.begin(), fields.end(),
                                        [](const DwgField& f) {
                                            return std::strcmp(f.name, "inserts") == 0
                                                || std::strcmp(f.name, "viewports") == 0;
                                        }),
                         fields.end());
            continue;
        }
        fields.erase(std::remove_if(fields.begin(), fields.end(),
                                    [](const DwgField& f) { return std::strcmp(f.name, "name") != 0; }),
                     fields.end());
        fields.shrink_to_fit();
    }
}

void DwgDatabaseBuilder::indexOwners()
{
    // Lookups by handle search the entries in handle order: far less room than a hash.
    m_index = {};
    m_byHandle.resize(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_byHandle[i] = static_cast<std::uint32_t>(i);
    const auto byHandle = [this](std::uint32_t a, std::uint32_t b) { return m_entries[a].handle < m_entries[b].handle; };
    // The map is mostly in handle order already.
    if (!std::is_sorted(m_byHandle.begin(), m_byHandle.end(), byHandle))
        std::sort(m_byHandle.begin(), m_byHandle.end(), byHandle);
    m_chainBudget = 8 * m_entries.size() + 1024;
    // Top-level entities by the block they belong to, found once for all blocks.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].isEntity && !IsSubEntity(typeOf(m_entries[i])))
            m_byOwner[ownerOf(m_entries[i])].push_back(static_cast<std::uint32_t>(i));
}

bool DwgDatabaseBuilder::isOwnedByObject(std::uint64_t owner) const
{
    const std::size_t index = entryOf(owner);
    return index != kNone && !m_entries[index].isEntity && typeOf(m_entries[index]) != QLatin1String("BLOCK_HEADER");
}

std::uint64_t DwgDatabaseBuilder::ownerOf(const Entry& entity) const
{
    // Entities of model and paper space do not store their owner; their mode says which.
    switch (entity.entityMode) {
    case 0: return entity.owner;
    case 1: return m_file.header().handle("paperspaceblock");
    default: return m_file.header().handle("modelspaceblock");
    }
}

QString DwgDatabaseBuilder::nameOf(std::uint64_t handle) const
{
    auto block = m_blockNames.constFind(handle);
    if (block != m_blockNames.constEnd())
        return block.value();
    // Entities mostly name the layer of the one before.
    if (handle == m_lastNameHandle && handle != 0)
        return m_lastName;
    const std::size_t index = entryOf(handle);
    const DwgObject* o = objectAt(index);
    if (!o)
        return QString();
    QString name = o->fields.text("name");
    if (!m_entries[index].isEntity) {
        m_lastNameHandle = handle;
        m_lastName = name;
    }
    return name;
}

std::vector<std::size_t> DwgDatabaseBuilder::chain(std::uint64_t first, std::uint64_t last) const
{
    std::vector<std::size_t> result;
    std::set<std::uint64_t> seen;
    std::uint64_t current = first;
    while (current != 0 && !seen.count(current)) {
        // Links of a hostile file could make every chain walk every object: the walks of one
        // file share a budget proportional to its size.
        if (m_chainBudget == 0)
            break;
        --m_chainBudget;
        seen.insert(current);
        const std::size_t index = entryOf(current);
        if (index == kNone)
            break;
        result.push_back(index);
        if (current == last)
            break;
        // Without stored links the next entity is the one with the next handle.
        const Entry& entry = m_entries[index];
        current = entry.hasLinks ? nextOf(index) : current + 1;
    }
    return result;
}

std::vector<std::size_t> DwgDatabaseBuilder::members(const DwgObject& owner, const char* first, const char* last) const
{
    std::vector<std::size_t> result;
    const auto add = [&](std::uint64_t handle) {
        if (const std::size_t index = entryOf(handle); index != kNone)
            result.push_back(index);
    };
    if (!owner.isEntity) {
        auto owned = m_owned.constFind(owner.handle);
        if (owned != m_owned.constEnd()) {
            result.reserve(owned.value().size());
            for (std::uint64_t handle : owned.value())
                add(handle);
            return result;
        }
    }
    const DwgRecord& f = owner.fields;
    const DwgValue* owned = f.find("owned");
    if (!owned)
        return chain(f.handle(first), f.handle(last));
    for (const DwgValue& item : owned->array())
        add(item.handle);
    return result;
}

void DwgDatabaseBuilder::readHeader()
{
    const DwgRecord& h = m_file.header();
    DatabaseHeader& d = m_db->header;
    d.version = m_file.version();
    d.codePage = m_file.codePage().name();
    d.maintenanceVersion = m_file.maintenanceVersion();
    d.insertionBase = P(h.point("$INSBASE"));
    d.extentsMin = P(h.point("$EXTMIN"));
    d.extentsMax = P(h.point("$EXTMAX"));
    d.limitsMin = P(h.point("$LIMMIN"));
    d.limitsMax = P(h.point("$LIMMAX"));
    d.paperInsertionBase = P(h.point("$PINSBASE"));
    d.paperExtentsMin = P(h.point("$PEXTMIN"));
    d.paperExtentsMax = P(h.point("$PEXTMAX"));
    d.paperLimitsMin = P(h.point("$PLIMMIN"));
    d.paperLimitsMax = P(h.point("$PLIMMAX"));
    // R2000 packs several switches in one long; its 0x200 bit is set when $LWDISPLAY is off.
    if (h.find("flags"))
        d.lineweightDisplay = (h.integer("flags") & 0x200) == 0;
    if (h.find("$INSUNITS"))
        d.insertUnits = static_cast<int>(h.integer("$INSUNITS"));
    if (m_file.measurement() >= 0)
        d.measurement = m_file.measurement();
    // Older files have fewer variables: the missing ones keep their defaults.
    d.linearUnits = static_cast<int>(h.integer("$LUNITS", d.linearUnits));
    d.linearPrecision = static_cast<int>(h.integer("$LUPREC", d.linearPrecision));
    d.linetypeScale = h.real("$LTSCALE", d.linetypeScale);
    d.textSize = h.real("$TEXTSIZE", d.textSize);
    d.pointMode = static_cast<int>(h.integer("$PDMODE", d.pointMode));
    d.pointSize = h.real("$PDSIZE", d.pointSize);
    d.fillMode = static_cast<int>(h.integer("$FILLMODE", d.fillMode));
    d.tileMode = static_cast<int>(h.integer("$TILEMODE", d.tileMode));
    d.handleSeed = h.handle("$HANDSEED");
    // Names of the current style and layer need the tables: set in readTables.
}

void DwgDatabaseBuilder::readTables()
{
    readLayers();
    readLinetypes();
    readTextStyles();
    readViews();
    readViewportRecords();
    readNamedOnlyTables();
    readCurrentLayerAndStyle();
}

Handle DwgDatabaseBuilder::tableHandle(const char* control) const
{
    return Handle(m_file.header().handle(control));
}

std::vector<const DwgObject*> DwgDatabaseBuilder::entriesOf(const char* control)
{
    std::vector<const DwgObject*> result;
    const DwgObject* table = object(m_file.header().handle(control));
    if (!table) {
        warn(0, QStringLiteral("the drawing has no %1 object").arg(QLatin1String(control)));
        return result;
    }
    // A record whose fields could not be decoded has no name to be kept by (its warning says so).
    for (std::uint64_t handle : table->fields.handles("entries"))
        if (const DwgObject* o = object(handle); o && o->fieldsDecoded)
            result.push_back(o);
    return result;
}

void DwgDatabaseBuilder::readLayers()
{
    m_db->layers.handle = tableHandle("layercontrol");
    for (const DwgObject* o : entriesOf("layercontrol")) {
        if (o->typeName != QLatin1String("LAYER"))
            continue;
        auto layer = NewRecord<LayerRecord>(*o);
        const DwgRecord& f = o->fields;
        const int color = static_cast<int>(f.integer("color"));
        layer->on = color >= 0;
        layer->color.index = std::abs(color);
        SetLayerFlags(*layer, f);
        layer->linetype = nameOf(f.handle("linetype"));
        m_db->addRecord(m_db->layers, std::move(layer));
    }
}

void DwgDatabaseBuilder::readLinetypes()
{
    m_db->linetypes.handle = tableHandle("linetypecontrol");
    std::vector<const DwgObject*> linetypes = entriesOf("linetypecontrol");
    // ByBlock and ByLayer are kept apart from the entries of the control object.
    if (const DwgObject* control = object(m_file.header().handle("linetypecontrol")))
        for (const char* extra : {"byblock", "bylayer"})
            if (const DwgObject* o = object(control->fields.handle(extra)))
                linetypes.insert(linetypes.begin(), o);
    for (const DwgObject* o : linetypes) {
        if (o->typeName != QLatin1String("LTYPE"))
            continue;
        auto linetype = NewRecord<LinetypeRecord>(*o);
        linetype->description = o->fields.text("description");
        linetype->patternLength = o->fields.real("patternlength");
        for (const DwgRecord& dash : o->fields.list("dashes"))
            linetype->dashes.push_back(dash.real("length"));
        m_db->addRecord(m_db->linetypes, std::move(linetype));
    }
}

void DwgDatabaseBuilder::readTextStyles()
{
    m_db->textStyles.handle = tableHandle("stylecontrol");
    for (const DwgObject* o : entriesOf("stylecontrol")) {
        if (o->typeName != QLatin1String("STYLE"))
            continue;
        auto style = NewRecord<TextStyleRecord>(*o);
        const DwgRecord& f = o->fields;
        style->flags |= (f.integer("shapefile") ? 1 : 0) | (f.integer("vertical") ? 4 : 0)
            | static_cast<int>(f.integer("legacyflags") & 5);
        style->fontFile = f.text("font");
        style->bigFontFile = f.text("bigfont");
        style->height = f.real("fixedheight");
        style->widthFactor = f.real("widthfactor", 1.0);
        style->oblique = f.real("oblique");
        style->generationFlags = static_cast<int>(f.integer("generation"));
        style->lastHeight = f.real("lastheight");
        m_db->addRecord(m_db->textStyles, std::move(style));
    }
}

void DwgDatabaseBuilder::readViews()
{
    m_db->views.handle = tableHandle("viewcontrol");
    for (const DwgObject* o : entriesOf("viewcontrol")) {
        auto view = NewRecord<ViewRecord>(*o);
        const DwgRecord& f = o->fields;
        view->flags |= f.integer("paperspace") ? 1 : 0;
        view->center = P(f.point("center"));
        view->height = f.real("height");
        view->width = f.real("width");
        if (f.find("direction"))
            view->direction = P(f.point("direction"));
        view->target = P(f.point("target"));
        view->lensLength = f.real("lenslength", 50.0);
        view->twistAngle = f.real("twist");
        view->viewMode = ViewMode(f);
        m_db->addRecord(m_db->views, std::move(view));
    }
}

void DwgDatabaseBuilder::readViewportRecords()
{
    m_db->viewports.handle = tableHandle("vportcontrol");
    for (const DwgObject* o : entriesOf("vportcontrol")) {
        auto vport = NewRecord<ViewportRecord>(*o);
        const DwgRecord& f = o->fields;
        vport->lowerLeft = P(f.point("lowerleft"));
        if (f.find("upperright"))
            vport->upperRight = P(f.point("upperright"));
        vport->center = P(f.point("center"));
        vport->height = f.real("height");
        // The file keeps the aspect ratio multiplied by the height (before R13 the ratio).
        if (f.find("aspectratio"))
            vport->aspectRatio = f.real("aspectratio");
        else
            vport->aspectRatio = vport->height != 0.0 ? f.real("aspectheight") / vport->height : 1.0;
        if (f.find("direction"))
            vport->direction = P(f.point("direction"));
        vport->target = P(f.point("target"));
        vport->lensLength = f.real("lenslength", 50.0);
        vport->twistAngle = f.real("twist");
        m_db->addRecord(m_db->viewports, std::move(vport));
    }
}

void DwgDatabaseBuilder::readNamedOnlyTables()
{
    // The database keeps only the names of these records.
    struct PlainTable {
        const char* control;
        SymbolTable<SymbolRecord>* table;
        const char* type;
    };
    const PlainTable plain[] = {
        {"dimstylecontrol", &m_db->dimStyles, "DIMSTYLE"},
        {"ucscontrol", &m_db->ucs, "UCS"},
        {"appidcontrol", &m_db->appIds, "APPID"},
    };
    for (const PlainTable& t : plain) {
        t.table->handle = tableHandle(t.control);
        for (const DwgObject* o : entriesOf(t.control)) {
            auto record = std::make_unique<SymbolRecord>(QLatin1String(t.type));
            record->handle = Handle(o->handle);
            record->ownerHandle = Handle(o->owner);
            record->name = o->fields.text("name");
            record->flags = XrefFlags(o->fields);
            m_db->addRecord(*t.table, std::move(record));
        }
    }
}

void DwgDatabaseBuilder::readCurrentLayerAndStyle()
{
    const QString layer = nameOf(m_file.header().handle("$CLAYER"));
    if (!layer.isEmpty())
        m_db->header.currentLayer = layer;
    const QString style = nameOf(m_file.header().handle("$TEXTSTYLE"));
    if (!style.isEmpty())
        m_db->header.textStyle = style;
}

void DwgDatabaseBuilder::setCommon(Entity& entity, const DwgObject& source) const
{
    entity.handle = Handle(source.handle);
    entity.ownerHandle = Handle(source.owner);
    entity.extensionDictionary = Handle(source.xdictionary);
    const QString layer = nameOf(source.layer);
    entity.layer = layer.isEmpty() ? QStringLiteral("0") : layer;
    switch (source.linetypeFlags) {
    case 0: entity.linetype = QStringLiteral("ByLayer"); break;
    case 1: entity.linetype = QStringLiteral("ByBlock"); break;
    case 2: entity.linetype = QStringLiteral("Continuous"); break;
    default: {
        const QString name = nameOf(source.linetype);
        entity.linetype = name.isEmpty() ? QStringLiteral("ByLayer") : name;
    }
    }
    entity.color.index = source.color;
    entity.lineweight = (m_file.versionMask() & kDwgR2000) ? LineweightOfIndex(source.lineweight) : kLineWeightByLayer;
    entity.linetypeScale = source.linetypeScale;
    entity.invisible = source.invisible;
    entity.inPaperSpace = source.entityMode == 1;
}

std::unique_ptr<Entity> DwgDatabaseBuilder::makeEntity(const DwgObject& source)
{
    Context context;
    context.name = [this](std::uint64_t handle) { return nameOf(handle); };
    context.chain = [this](std::uint64_t first, std::uint64_t last) {
        std::vector<const DwgObject*> found;
        for (std::size_t index : chain(first, last))
            found.push_back(withFields(objectAt(index)));
        return found;
    };
    context.common = [this](Entity& e, const DwgObject& o) { setCommon(e, o); };
    context.members = [this](const DwgObject& o, const char* first, const char* last) {
        std::vector<const DwgObject*> found;
        for (std::size_t index : members(o, first, last))
            found.push_back(withFields(objectAt(index)));
        return found;
    };
    context.object = [this](std::uint64_t handle) { return withFields(object(handle)); };
    withFields(&source);
    context.unicode = (m_file.versionMask() & kDwgR2007) != 0;
    std::unique_ptr<Entity> entity;
    if (source.fieldsDecoded || source.typeName == QLatin1String("ACAD_PROXY_ENTITY")) {
        if (const EntityKind* kind = EntityKindOf(source.typeName))
            entity = kind->make(source, context);
    }
    // Types without a class of the kit keep their type name and common data.
    if (!entity)
        entity = std::make_unique<UnknownEntity>(source.typeName);
    setCommon(*entity, source);
    return entity;
}

void DwgDatabaseBuilder::fillBlock(BlockRecord& block, const DwgObject& header)
{
    const DwgRecord& f = header.fields;
    std::vector<std::size_t> members;
    // Entities taken into this block are marked in their entries: each belongs to one block
    // only, so a mark is never another block's.
    const auto take = [this](std::size_t index) {
        Entry& entry = m_entries[index];
        if (entry.taken)
            return false;
        entry.taken = true;
        return true;
    };
    // The stored order first (links up to 2000, the owned list from 2004); an entity that the
    // links reach but that belongs elsewhere stays where it belongs, so that no entity lands
    // in two blocks.
    if (f.find("firstentity") || f.find("owned") || m_owned.contains(header.handle))
        for (std::size_t index : this->members(header, "firstentity", "lastentity")) {
            const Entry& o = m_entries[index];
            if (o.isEntity && !IsSubEntity(typeOf(o)) && ownerOf(o) == header.handle && take(index))
                members.push_back(index);
        }
    // Entities the links missed (damaged links, undecodable neighbours) still belong here.
    for (std::uint32_t index : m_byOwner.value(header.handle))
        if (take(index))
            members.push_back(index);
    int viewportId = 0;
    const bool activeSheet = block.name == QLatin1String("*Paper_Space");
    for (std::size_t index : members) {
        std::unique_ptr<Entity> entity = makeEntity(*objectAt(index));
        dropLoadedFields();
        // Only the active sheet's viewports are numbered (and stacked); the others have id 0,
        // as DXF files of the same drawing give them.
        if (auto* viewport = dynamic_cast<Viewport*>(entity.get()); viewport && activeSheet) {
            viewport->id = ++viewportId;
            viewport->status = viewport->id;
        }
        Entity* added = m_db->appendEntity(block, std::move(entity));
        added->ownerHandle = Handle(header.handle);
    }
}

void DwgDatabaseBuilder::readBlocks()
{
    const DwgRecord& h = m_file.header();
    m_db->blocks.handle = Handle(h.handle("blockcontrol"));
    std::vector<std::uint64_t> handles;
    if (const DwgObject* control = object(h.handle("blockcontrol"))) {
        handles.push_back(control->fields.handle("modelspace"));
        handles.push_back(control->fields.handle("paperspace"));
        for (std::uint64_t handle : control->fields.handles("entries"))
            handles.push_back(handle);
    } else {
        warn(0, QStringLiteral("the drawing has no block table"));
    }
    std::set<std::uint64_t> seen;
    // Every paper space block is stored as "*Paper_Space" and every anonymous block as "*D",
    // "*U", "*T", ...: as in DXF files, the active paper space keeps its name and the others
    // get their place in the block table counted after model and active paper space
    // ("*Paper_Space0", "*D3", ...).
    const DwgObject* control = object(h.handle("blockcontrol"));
    const std::uint64_t activePaperSpace = control ? control->fields.handle("paperspace") : 0;
    std::vector<const DwgObject*> headers;
    for (std::uint64_t handle : handles) {
        const DwgObject* o = object(handle);
        if (!o || o->isEntity || o->typeName != QLatin1String("BLOCK_HEADER") || !o->fieldsDecoded
            || !seen.insert(handle).second)
            continue;
        const QString number = QString::number(std::max<int>(0, static_cast<int>(headers.size()) - 2));
        headers.push_back(o);
        QString name = o->fields.text("name");
        if (name.compare(QLatin1String("*Model_Space"), Qt::CaseInsensitive) == 0) {
            name = QStringLiteral("*Model_Space");
        } else if (name.startsWith(QLatin1String("*Paper_Space"), Qt::CaseInsensitive)) {
            name = QStringLiteral("*Paper_Space") + name.mid(12);
            if (handle != activePaperSpace && name.size() == 12)
                name += number;
        } else if (name.size() == 2 && name.startsWith(QLatin1Char('*'))) {
            name += number;
        }
        // Inserts and dimensions of earlier blocks refer to later ones: names first.
        m_blockNames.insert(handle, name);
    }
    // Entities that an object owns (a dictionary, for one) are kept with the objects.
    std::size_t orphans = 0;
    for (auto it = m_byOwner.constBegin(); it != m_byOwner.constEnd(); ++it)
        if (!m_blockNames.contains(it.key()) && !isOwnedByObject(it.key()))
            orphans += it.value().size();
    if (orphans > 0)
        warn(0, QStringLiteral("%1 entities belong to no block of the block table and are left out").arg(orphans));
    for (const DwgObject* o : headers) {
        auto block = NewRecord<BlockRecord>(*o);
        block->name = m_blockNames.value(o->handle);
        const DwgRecord& f = o->fields;
        if (f.find("legacyflags"))
            block->flags |= static_cast<int>(f.integer("legacyflags")) & (BlockRecord::kAnonymous | BlockRecord::kHasAttributes
                                                                          | BlockRecord::kExternal | BlockRecord::kOverlay);
        block->flags |= (f.integer("anonymous") ? BlockRecord::kAnonymous : 0)
            | (f.integer("hasattribs") ? BlockRecord::kHasAttributes : 0)
            | (f.integer("isxref") ? BlockRecord::kExternal : 0)
            | (f.integer("xrefoverlaid") ? BlockRecord::kOverlay : 0);
        block->basePoint = P(f.point("basepoint"));
        block->description = f.text("description");
        block->xrefPath = f.text("xrefpath");
        // The "loaded" bit is clear for a reference that loads: set, the user unloaded it.
        block->xrefUnloaded = block->isExternalReference() && f.integer("loaded") != 0;
        block->blockEntityHandle = Handle(f.handle("block"));
        block->endBlockHandle = Handle(f.handle("endblock"));
        block->layout = Handle(f.handle("layout"));
        BlockRecord* added = m_db->addRecord(m_db->blocks, std::move(block));
        fillBlock(*added, *o);
    }
}

void DwgDatabaseBuilder::readObjects()
{
    m_db->namedObjectsHandle = Handle(m_file.header().handle("namedobjectsdictionary"));
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        // An entity read again for the one before is not needed any more.
        dropLoadedFields();
        const Entry& entry = m_entries[index];
        if ((entry.isEntity && !(entry.entityMode == 0 && isOwnedByObject(entry.owner)))
            || m_db->objectByHandle(Handle(entry.handle)))
            continue;
        const DwgObject& o = *objectAt(index);
        const QString& type = o.typeName;
        // Table records and their control objects are in the tables already.
        if (type.endsWith(QLatin1String("_CONTROL")) || type == QLatin1String("BLOCK_HEADER")
            || type == QLatin1String("LAYER") || type == QLatin1String("LTYPE") || type == QLatin1String("STYLE"))
            continue;
        const DwgRecord& f = o.fields;
        std::unique_ptr<Object> made;
        if (!o.fieldsDecoded) {
            made = std::make_unique<UnknownObject>(type);
        } else if (type == QLatin1String("DICTIONARY") || type == QLatin1String("ACDBDICTIONARYWDFLT")) {
            auto dict = std::make_unique<Dictionary>();
            const DwgValue* names = f.find("names");
            const std::vector<std::uint64_t> items = f.handles("items");
            std::vector<Dictionary::Entry> entries;
            if (names)
                for (std::size_t i = 0; i < names->array().size() && i < items.size(); ++i)
                    entries.push_back({names->array()[i].text(), Handle(items[i])});
            // In name order each entry goes to the end: no quadratic shuffling for a big one.
            std::stable_sort(entries.begin(), entries.end(),
                             [](const Dictionary::Entry& a, const Dictionary::Entry& b) { return a.name < b.name; });
            for (const Dictionary::Entry& entry : entries)
                dict->set(entry.name, entry.object);
            dict->hardOwner = f.integer("hardowner") != 0;
            dict->cloning = static_cast<int>(f.integer("cloning", 1));
            made = std::move(dict);
        } else if ((type == QLatin1String("LAYOUT") || type == QLatin1String("PLOTSETTINGS")) && o.fieldsDecoded) {
            std::unique_ptr<PlotSettings> settings;
            if (type == QLatin1String("LAYOUT")) {
                auto layout = std::make_unique<Layout>();
                layout->layoutName = f.text("layoutname");
                layout->layoutFlags = static_cast<int>(f.integer("layoutflags"));
                layout->tabOrder = static_cast<int>(f.integer("taborder"));
                layout->limitsMin = P(f.point("limmin"));
                layout->limitsMax = P(f.point("limmax"));
                layout->insertionBase = P(f.point("insbase"));
                layout->extentsMin = P(f.point("extmin"));
                layout->extentsMax = P(f.point("extmax"));
                layout->elevation = f.real("elevation");
                layout->blockRecord = Handle(f.handle("paperspaceblock"));
                layout->lastActiveViewport = Handle(f.handle("lastactiveviewport"));
                settings = std::move(layout);
            } else {
                settings = std::make_unique<PlotSettings>();
            }
            settings->pageSetupName = f.text("pagesetupname");
            settings->plotConfigurationName = f.text("printerconfig");
            settings->paperSizeName = f.text("papersize");
            settings->plotViewName = f.text("plotviewname");
            settings->styleSheet = f.text("stylesheet");
            settings->marginLeft = f.real("leftmargin");
            settings->marginBottom = f.real("bottommargin");
            settings->marginRight = f.real("rightmargin");
            settings->marginTop = f.real("topmargin");
            settings->paperWidth = f.real("paperwidth");
            settings->paperHeight = f.real("paperheight");
            settings->plotOrigin = P(f.point("plotorigin"));
            settings->windowMin = P(f.point("windowmin"));
            settings->windowMax = P(f.point("windowmax"));
            settings->customScaleNumerator = f.real("realworldunits", 1.0);
            settings->customScaleDenominator = f.real("drawingunits", 1.0);
            settings->plotFlags = static_cast<int>(f.integer("plotflags"));
            settings->paperUnits = static_cast<int>(f.integer("paperunits"));
            settings->plotRotation = static_cast<int>(f.integer("plotrotation"));
            settings->plotType = static_cast<int>(f.integer("plottype"));
            settings->standardScaleType = static_cast<int>(f.integer("scaletype"));
            settings->standardScale = f.real("scalefactor", 1.0);
            settings->paperImageOrigin = P(f.point("paperimageorigin"));
            made = std::move(settings);
        } else if (type == QLatin1String("IMAGEDEF") && o.fieldsDecoded) {
            auto def = std::make_unique<RasterImageDef>();
            def->fileName = f.text("filepath");
            def->widthPixels = f.point("imagesize").x;
            def->heightPixels = f.point("imagesize").y;
            def->pixelWidth = f.point("pixelsize").x;
            def->pixelHeight = f.point("pixelsize").y;
            def->loaded = f.integer("loaded") != 0;
            def->resolutionUnits = static_cast<int>(f.integer("resolutionunits"));
            made = std::move(def);
        } else if (type == QLatin1String("RASTERVARIABLES") && o.fieldsDecoded) {
            auto variables = std::make_unique<RasterVariables>();
            variables->classVersion = static_cast<int>(f.integer("classversion"));
            variables->imageFrame = static_cast<int>(f.integer("displayframe"));
            variables->imageQuality = static_cast<int>(f.integer("displayquality"));
            variables->units = static_cast<int>(f.integer("units"));
            made = std::move(variables);
        } else {
            made = std::make_unique<UnknownObject>(type);
        }
        made->handle = Handle(o.handle);
        made->ownerHandle = Handle(o.owner);
        made->extensionDictionary = Handle(o.xdictionary);
        m_db->addObject(std::move(made));
    }
}

} // namespace kit
