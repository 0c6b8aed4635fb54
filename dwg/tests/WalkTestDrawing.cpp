#include "dwg/tests/WalkTestDrawing.h"

#include "core/extraction/CQuorelTableFilter.h"
#include "geometry/CBooleanPath.h"
#include "geometry/CCurve.h"

#include <cmath>
#include <ostream>
#include <tuple>

namespace walktest {

Drawing::Drawing() : db(kit::Database::createDefault())
{
    auto dashed = std::make_unique<kit::LinetypeRecord>();
    dashed->name = QStringLiteral("DASHED");
    dashed->dashes = {5.0, -2.5};
    dashed->patternLength = 7.5;
    db->addRecord(db->linetypes, std::move(dashed));
}

kit::Line& Drawing::Line(kit::BlockRecord& block, double x1, double y1, double x2, double y2)
{
    auto line = std::make_unique<kit::Line>();
    line->start = {x1, y1, 0};
    line->end = {x2, y2, 0};
    return Add(block, std::move(line));
}

kit::LwPolyline& Drawing::Rectangle(kit::BlockRecord& block, double x, double y, double w, double h)
{
    auto polyline = std::make_unique<kit::LwPolyline>();
    polyline->vertices = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    polyline->closed = true;
    return Add(block, std::move(polyline));
}

kit::BlockRecord& Drawing::Block(const QString& name, double baseX, double baseY)
{
    auto block = std::make_unique<kit::BlockRecord>();
    block->name = name;
    block->basePoint = {baseX, baseY, 0};
    return *db->addRecord(db->blocks, std::move(block));
}

kit::BlockReference& Drawing::Insert(kit::BlockRecord& into, const QString& name, double x, double y, double rotation,
                                     double scale)
{
    auto reference = std::make_unique<kit::BlockReference>();
    reference->blockName = name;
    reference->position = {x, y, 0};
    reference->rotation = rotation;
    reference->scale = {scale, scale, scale};
    return Add(into, std::move(reference));
}

kit::Text& Drawing::Text(kit::BlockRecord& block, const QString& text, double x, double y)
{
    auto entity = std::make_unique<kit::Text>();
    entity->text = text;
    entity->position = {x, y, 0};
    return Add(block, std::move(entity));
}

kit::Attribute& Drawing::Attribute(kit::BlockReference& reference, const QString& text, double x, double y)
{
    auto attribute = std::make_unique<kit::Attribute>();
    attribute->tag = QStringLiteral("TAG");
    attribute->text = text;
    attribute->position = {x, y, 0};
    return *db->appendAttribute(reference, std::move(attribute));
}

kit::LayerRecord& Drawing::Layer(const QString& name, const QString& linetype)
{
    auto layer = std::make_unique<kit::LayerRecord>();
    layer->name = name;
    layer->linetype = linetype;
    return *db->addRecord(db->layers, std::move(layer));
}

namespace {
double Round(double v)
{
    const double r = std::round(v * 1e6) / 1e6;
    return r == 0.0 ? 0.0 : r;
}
} // namespace

bool Segment::operator==(const Segment& o) const
{
    return std::tie(x1, y1, x2, y2) == std::tie(o.x1, o.y1, o.x2, o.y2);
}

bool Segment::operator<(const Segment& o) const
{
    return std::tie(x1, y1, x2, y2) < std::tie(o.x1, o.y1, o.x2, o.y2);
}

std::ostream& operator<<(std::ostream& out, const Segment& s)
{
    return out << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
}

std::vector<Segment> SegmentsOf(const CPathList& list)
{
    std::vector<Segment> segments;
    for (int i = 0; i < list.Count(); ++i) {
        const CBooleanPath* path = list.Path(i);
        C3Point start;
        C3Point end;
        path->FirstCurve()->GetStartPoint(start);
        path->LastCurve()->GetEndPoint(end);
        segments.push_back({Round(start.x), Round(start.y), Round(end.x), Round(end.y)});
    }
    return segments;
}

TextCatcher::TextCatcher()
{
    CQuorelTableFilter table;
    table.SetName(QStringLiteral("all"));
    CQuorelFieldFilter field;
    field.SetName(QStringLiteral("F"));
    field.SetRect(-1e6, 1e6, 1e6, -1e6);
    table.AddFieldFilter(field);
    filter.AddQuorelTableFilter(table);
}

} // namespace walktest
