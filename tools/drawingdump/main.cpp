// drawing-dump FILE: prints what the drawing kit read from a drawing, one JSON object per line.
#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/file/DrawingFile.h"
#include "kit/file/ExternalReferences.h"
#include "tools/drawingdump/JsonLine.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <numbers>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace {

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

void print(const JsonLine& line)
{
    const QByteArray text = line.text();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    std::fputc('\n', stdout);
}

void dumpLine(const kit::Entity& e, JsonLine& j)
{
    const auto& l = static_cast<const kit::Line&>(e);
    j.add("start", l.start).add("end", l.end);
}

void dumpCircle(const kit::Entity& e, JsonLine& j)
{
    const auto& c = static_cast<const kit::Circle&>(e);
    j.add("center", c.center).add("radius", c.radius);
}

void dumpArc(const kit::Entity& e, JsonLine& j)
{
    const auto& a = static_cast<const kit::Arc&>(e);
    j.add("center", a.center).add("radius", a.radius);
    j.add("start_angle", degrees(a.startAngle)).add("end_angle", degrees(a.endAngle));
}

void dumpLwPolyline(const kit::Entity& e, JsonLine& j)
{
    const auto& p = static_cast<const kit::LwPolyline&>(e);
    QByteArray points = "[";
    for (const kit::LwPolyline::Vertex& v : p.vertices) {
        if (points.size() > 1)
            points += ',';
        points += "[" + JsonLine::number(v.x) + "," + JsonLine::number(v.y) + "," + JsonLine::number(v.bulge) + "]";
    }
    j.addRaw("points", points + "]").add("closed", p.closed);
}

void dumpPolyline(const kit::Entity& e, JsonLine& j)
{
    const auto& p = static_cast<const kit::Polyline&>(e);
    QByteArray points = "[";
    for (const kit::Polyline::Vertex& v : p.vertices) {
        if (points.size() > 1)
            points += ',';
        points += "[" + JsonLine::number(v.position.x) + "," + JsonLine::number(v.position.y) + ","
            + JsonLine::number(v.position.z) + "]";
    }
    j.addRaw("points", points + "]").add("closed", p.closed());
}

void dumpTextPart(const kit::Text& t, JsonLine& j)
{
    j.add("insert", t.position).add("height", t.height).add("rotation", degrees(t.rotation));
    j.add("text", t.text).add("halign", t.horizontalMode).add("valign", t.verticalMode).add("style", t.style);
}

void dumpText(const kit::Entity& e, JsonLine& j)
{
    dumpTextPart(static_cast<const kit::Text&>(e), j);
}

void dumpAttdef(const kit::Entity& e, JsonLine& j)
{
    const auto& d = static_cast<const kit::AttributeDefinition&>(e);
    j.add("tag", d.tag);
    dumpTextPart(d, j);
}

void dumpMText(const kit::Entity& e, JsonLine& j)
{
    const auto& m = static_cast<const kit::MText&>(e);
    j.add("insert", m.location).add("height", m.height).add("attachment", m.attachment).add("text", m.contents);
}

void dumpInsert(const kit::Entity& e, JsonLine& j)
{
    const auto& r = static_cast<const kit::BlockReference&>(e);
    j.add("name", r.blockName).add("insert", r.position).add("scale", r.scale).add("rotation", degrees(r.rotation));
    QByteArray attribs = "[";
    for (const auto& a : r.attributes) {
        if (attribs.size() > 1)
            attribs += ',';
        JsonLine item;
        item.add("tag", a->tag).add("text", a->mtext ? a->mtext->contents : a->text);
        attribs += item.text();
    }
    j.addRaw("attribs", attribs + "]");
    if (const auto* m = dynamic_cast<const kit::MInsertBlock*>(&r))
        j.add("columns", m->columns).add("rows", m->rows);
}

void dumpViewport(const kit::Entity& e, JsonLine& j)
{
    const auto& v = static_cast<const kit::Viewport&>(e);
    j.add("center", v.center).add("width", v.width).add("height", v.height);
}

void dumpDimension(const kit::Entity& e, JsonLine& j)
{
    const auto& d = static_cast<const kit::Dimension&>(e);
    j.add("block", d.blockName).add("text", d.text);
}

void dumpTable(const kit::Entity& e, JsonLine& j)
{
    const auto& t = static_cast<const kit::Table&>(e);
    j.add("block", t.blockName).add("rows", t.rows).add("columns", t.columns);
    QByteArray cells = "[";
    for (const QString& text : t.cellTexts) {
        if (cells.size() > 1)
            cells += ',';
        cells += JsonLine::quoted(text);
    }
    j.addRaw("cells", cells + "]");
}

// [[x,y,z], ...]
QByteArray PointList(const std::vector<kit::Point3>& points)
{
    QByteArray list = "[";
    for (const kit::Point3& p : points) {
        if (list.size() > 1)
            list += ',';
        list += "[" + JsonLine::number(p.x) + "," + JsonLine::number(p.y) + "," + JsonLine::number(p.z) + "]";
    }
    return list + "]";
}

QByteArray NumberList(const std::vector<double>& numbers)
{
    QByteArray list = "[";
    for (const double n : numbers) {
        if (list.size() > 1)
            list += ',';
        list += JsonLine::number(n);
    }
    return list + "]";
}

// A boundary loop: a polyline's vertex count, or the kinds of its edges in order.
QByteArray HatchLoop(const kit::Hatch::Loop& loop)
{
    JsonLine item;
    if (loop.flags & kit::Hatch::Loop::kPolyline) {
        item.add("vertices", static_cast<int>(loop.vertices.size()));
        return item.text();
    }
    static const char* const kEdgeKinds[] = {"", "line", "arc", "ellipse", "spline"};
    QByteArray edges = "[";
    for (const kit::Hatch::Edge& edge : loop.edges) {
        if (edges.size() > 1)
            edges += ',';
        const bool known = edge.type >= kit::Hatch::Edge::kLine && edge.type <= kit::Hatch::Edge::kSpline;
        edges += JsonLine::quoted(known ? QString::fromLatin1(kEdgeKinds[edge.type]) : QString::number(edge.type));
    }
    item.addRaw("edges", edges + "]");
    return item.text();
}

void dumpHatch(const kit::Entity& e, JsonLine& j)
{
    const auto& h = static_cast<const kit::Hatch&>(e);
    j.add("pattern", h.patternName).add("solid", h.solidFill);
    QByteArray loops = "[";
    for (const kit::Hatch::Loop& loop : h.loops) {
        if (loops.size() > 1)
            loops += ',';
        loops += HatchLoop(loop);
    }
    j.addRaw("loops", loops + "]");
    QByteArray seeds = "[";
    for (const kit::Point3& seed : h.seedPoints) {
        if (seeds.size() > 1)
            seeds += ',';
        seeds += "[" + JsonLine::number(seed.x) + "," + JsonLine::number(seed.y) + "]";
    }
    j.addRaw("seeds", seeds + "]");
}

void dumpSpline(const kit::Entity& e, JsonLine& j)
{
    const auto& s = static_cast<const kit::Spline&>(e);
    j.add("degree", s.degree).addRaw("knots", NumberList(s.knots));
    j.addRaw("control_points", PointList(s.controlPoints)).addRaw("weights", NumberList(s.weights));
    j.addRaw("fit_points", PointList(s.fitPoints));
}

void dumpEllipse(const kit::Entity& e, JsonLine& j)
{
    const auto& el = static_cast<const kit::Ellipse&>(e);
    j.add("center", el.center).add("major_axis", el.majorAxis).add("ratio", el.ratio);
    j.add("start_param", el.startParam).add("end_param", el.endParam);
}

void dumpLeader(const kit::Entity& e, JsonLine& j)
{
    const auto& l = static_cast<const kit::Leader&>(e);
    j.addRaw("points", PointList(l.vertices)).add("arrow", l.hasArrowhead);
    j.add("annotation", l.annotation.isNull() ? QString() : l.annotation.toString());
}

void dumpMLeader(const kit::Entity& e, JsonLine& j)
{
    const auto& m = static_cast<const kit::MLeader&>(e);
    j.add("text", m.text).add("block", m.block.isNull() ? QString() : m.block.toString());
    QByteArray lines = "[";
    for (const std::vector<kit::Point3>& line : m.leaderLines) {
        if (lines.size() > 1)
            lines += ',';
        lines += PointList(line);
    }
    j.addRaw("leader_lines", lines + "]");
}

struct EntityDump {
    const char* type;
    void (*dump)(const kit::Entity&, JsonLine&);
};

const EntityDump kEntityDumps[] = {
    {"LINE", dumpLine},         {"CIRCLE", dumpCircle},       {"ARC", dumpArc},
    {"LWPOLYLINE", dumpLwPolyline}, {"POLYLINE", dumpPolyline}, {"TEXT", dumpText},
    {"ATTDEF", dumpAttdef},     {"MTEXT", dumpMText},         {"INSERT", dumpInsert},
    {"VIEWPORT", dumpViewport}, {"DIMENSION", dumpDimension}, {"ARC_DIMENSION", dumpDimension},
    {"ACAD_TABLE", dumpTable},
    {"HATCH", dumpHatch},       {"SPLINE", dumpSpline},       {"ELLIPSE", dumpEllipse},
    {"LEADER", dumpLeader},     {"MULTILEADER", dumpMLeader},
};

void dumpHeader(const kit::Database& db)
{
    const kit::DatabaseHeader& h = db.header;
    JsonLine j;
    j.add("kind", "header").add("version", h.version).add("codepage", h.codePage);
    j.add("insbase", h.insertionBase).add("extmin", h.extentsMin).add("extmax", h.extentsMax);
    j.add("limmin", {h.limitsMin.x, h.limitsMin.y}).add("limmax", {h.limitsMax.x, h.limitsMax.y});
    j.add("lwdisplay", h.lineweightDisplay).add("insunits", h.insertUnits).add("measurement", h.measurement);
    j.add("thumbnail_bytes", static_cast<int>(db.thumbnail.size()));
    print(j);
}

void dumpLayouts(const kit::Database& db)
{
    for (const kit::Layout* layout : db.layouts()) {
        const kit::BlockRecord* block = db.blockOfLayout(*layout);
        JsonLine j;
        j.add("kind", "layout").add("name", layout->layoutName).add("handle", layout->handle.toString());
        j.add("block", block ? block->name : QString()).add("tab_order", layout->tabOrder);
        j.add("page_setup", layout->pageSetupName).add("paper", layout->paperSizeName);
        j.add("paper_size", {layout->paperWidth, layout->paperHeight});
        j.add("margins", {layout->marginLeft, layout->marginBottom, layout->marginRight, layout->marginTop});
        j.add("rotation", layout->plotRotation).add("plot_type", layout->plotType);
        j.add("paper_units", layout->paperUnits).add("standard_scale", layout->useStandardScale());
        j.add("scale", {layout->customScaleNumerator, layout->customScaleDenominator});
        j.add("origin", {layout->plotOrigin.x, layout->plotOrigin.y});
        j.add("window", {layout->windowMin.x, layout->windowMin.y, layout->windowMax.x, layout->windowMax.y});
        j.add("view", layout->plotViewName).add("style_sheet", layout->styleSheet).add("flags", layout->plotFlags);
        print(j);
    }
}

// What became of each external reference, nested ones after the reference that holds them.
void dumpReferences(const kit::Database& db)
{
    for (const kit::ExternalReference& reference : db.externalReferences) {
        JsonLine j;
        j.add("kind", "xref").add("name", reference.blockName).add("path", reference.savedPath);
        j.add("state", kit::ExternalReferences::stateName(reference.state));
        if (!reference.foundPath.isEmpty())
            j.add("found", reference.foundPath);
        if (!reference.isLoaded())
            j.add("reason", reference.reason);
        j.add("level", reference.level);
        print(j);
    }
}

void dumpEntities(const kit::Database& db)
{
    for (const auto& block : db.blocks.records())
        for (const auto& entity : block->entities()) {
            JsonLine j;
            j.add("kind", "entity").add("owner", block->name).add("handle", entity->handle.toString());
            j.add("type", entity->typeName()).add("layer", entity->layer);
            // An entity whose fields could not be decoded keeps its type name but not its class:
            // only its common data is printed.
            const bool decoded = typeid(*entity) != typeid(kit::UnknownEntity);
            for (const EntityDump& d : kEntityDumps)
                if (decoded && entity->typeName() == QLatin1String(d.type)) {
                    d.dump(*entity, j);
                    break;
                }
            print(j);
        }
}

// What the reader left out or could not decode in a drawing that still read.
void dumpWarnings(const std::vector<kit::ReadWarning>& warnings)
{
    for (const kit::ReadWarning& warning : warnings) {
        JsonLine j;
        j.add("kind", "warning").add("handle", warning.handle.isNull() ? QString() : warning.handle.toString());
        j.add("message", warning.message);
        print(j);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawing-dump FILE\n");
        return 2;
    }
    kit::Error error;
    std::vector<kit::ReadWarning> warnings;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const std::unique_ptr<kit::Database> db = kit::DrawingFile::read(path, &error, &warnings);
    if (!db) {
        JsonLine j;
        j.add("kind", "error").add("code", error.number()).add("description", error.description);
        print(j);
        return 1;
    }
    kit::ExternalReferences::load(*db, path, {}, &warnings);
    dumpHeader(*db);
    dumpLayouts(*db);
    dumpReferences(*db);
    dumpEntities(*db);
    dumpWarnings(warnings);
    return 0;
}
