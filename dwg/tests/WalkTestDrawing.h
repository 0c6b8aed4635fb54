#pragma once
// Drawings built in memory for the entity walk tests, and what a walk delivered.
#include "core/extraction/CQuorelFilter.h"
#include "geometry/CFragment.h"
#include "kit/db/Database.h"
#include "kit/db/Entities.h"

#include <QString>
#include <memory>
#include <vector>

class CDelvanContex;

namespace walktest {

class Drawing {
public:
    Drawing();

    kit::BlockRecord& Model() { return *db->modelSpace(); }
    kit::Layout& ModelLayout() { return *db->layoutOfBlock(*db->modelSpace()); }

    template <class T>
    T& Add(kit::BlockRecord& block, std::unique_ptr<T> entity)
    {
        return static_cast<T&>(*db->appendEntity(block, std::move(entity)));
    }
    kit::Line& Line(kit::BlockRecord& block, double x1, double y1, double x2, double y2);
    kit::LwPolyline& Rectangle(kit::BlockRecord& block, double x, double y, double w, double h);
    kit::BlockRecord& Block(const QString& name, double baseX = 0, double baseY = 0);
    kit::BlockReference& Insert(kit::BlockRecord& into, const QString& name, double x, double y, double rotation = 0,
                                double scale = 1);
    kit::Text& Text(kit::BlockRecord& block, const QString& text, double x, double y);
    kit::Attribute& Attribute(kit::BlockReference& reference, const QString& text, double x, double y);
    kit::LayerRecord& Layer(const QString& name, const QString& linetype = QStringLiteral("Continuous"));

    std::unique_ptr<kit::Database> db;
};

struct Segment {
    double x1, y1, x2, y2;
    bool operator==(const Segment& o) const;
    bool operator<(const Segment& o) const;
};
std::ostream& operator<<(std::ostream& out, const Segment& s);

// The segments of a list of paths, ends in stored order, rounded to 1e-6.
std::vector<Segment> SegmentsOf(const CPathList& list);

// A frame filter with one field over the whole plane, and one table field that takes texts by
// the label "*".
class TextCatcher {
public:
    TextCatcher();
    CQuorelFieldFilter& Field() { return filter.GetQuorelTableFilterAt(0).FieldFilters()[0]; }
    CQuorelFilter filter;
};

} // namespace walktest
