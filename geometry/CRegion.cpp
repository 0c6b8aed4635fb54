#include "geometry/CRegion.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "geometry/CBoolean.h"
#include "geometry/CCurvesDistance.h"
#include "geometry/COverlapDetector.h"
#include "geometry/CRay.h"
#include "geometry/GeoRandom.h"

CRegion::CRegion(const CRegion& source, GeoStatus& status)
{
    status = GEO_OK;
    for (int i = 0; i < source.Size() && status == GEO_OK; ++i) {
        auto* copy = new (std::nothrow) CPath(*source.Path(i), status);
        if (!copy) {
            status = GEO_NO_MEMORY;
            break;
        }
        if (status == GEO_OK)
            status = Add(copy);
        if (status != GEO_OK)
            delete copy;
    }
}

CRegion::~CRegion() = default;

GeoStatus CRegion::Length(double& length) const
{
    length = 0.0;
    for (int i = 0; i < Size(); ++i) {
        double piece = 0.0;
        const GeoStatus status = Path(i)->Length(piece);
        if (status != GEO_OK)
            return status;
        length += piece;
    }
    return GEO_OK;
}

GeoStatus CRegion::Move(const C3Point& offset)
{
    for (int i = 0; i < Size(); ++i) {
        const GeoStatus status = Path(i)->Move(offset);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

GeoStatus CRegion::Transform(CTransform* transform)
{
    for (int i = 0; i < Size() && transform; ++i) {
        const GeoStatus status = Path(i)->Transform(transform);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

int CRegion::Complexity() const
{
    int sum = 0;
    for (int i = 0; i < Size(); ++i)
        sum += Path(i)->Complexity();
    return sum;
}

GeoStatus CRegion::UpdateExtents(int tight, CExtents& box, CAffine* transform)
{
    for (int i = 0; i < Size(); ++i)
        if (!Path(i)->Hidden())
            Path(i)->UpdateExtents(tight, box, transform);
    return GEO_OK;
}

GeoStatus CRegion::NearestPoint(int snappableOnly, const C3Point& point, C3Point& nearest, double* distance,
                                CCurve** curve, double* parameter, int* pathIndex, int* curveIndex) const
{
    double best = GEO_INFINITE;
    int bestPath = -1;
    for (int i = 0; i < Size(); ++i) {
        const CPath* path = Path(i);
        if (snappableOnly && !path->Snappable())
            continue;
        C3Point p;
        double d = GEO_INFINITE;
        CCurve* c = nullptr;
        double t = 0.0;
        int index = -1;
        if (path->NearestPoint(point, &p, &d, &c, &t, &index) != GEO_OK || !(d < best))
            continue;
        best = d;
        bestPath = i;
        nearest = p;
        if (curve)
            *curve = c;
        if (parameter)
            *parameter = t;
        if (curveIndex)
            *curveIndex = index;
    }
    if (distance)
        *distance = best;
    if (pathIndex)
        *pathIndex = bestPath;
    return bestPath >= 0 ? GEO_OK : GEO_NO_RESULT;
}

GeoStatus CRegion::TestIfContained(const C3Point& point, int rays, int& inside) const
{
    if (rays < 1)
        return GEO_BAD_ARGUMENT;
    GeoStatus last = GEO_OK;
    for (int r = 0; r < rays; ++r) {
        const double angle = static_cast<double>(GeoRand()) / GEO_RAND_MAX * GEO_TWO_PI;
        CRay ray(point, C3Point(std::cos(angle), std::sin(angle), 0.0));
        int count = 0;
        GeoStatus status = GEO_OK;
        for (int i = 0; i < Size() && status == GEO_OK; ++i)
            status = Path(i)->UpdateIntercepts(&ray, count);
        if (status == GEO_OK) {
            inside = count % 2;
            return GEO_OK;
        }
        last = status;
    }
    return last;
}

GeoStatus CRegion::HitTest(const C3Point& point, double tolerance, int& where) const
{
    tolerance = std::max(tolerance, 1e-6);
    GeoSrand(0);
    where = 0;
    for (int i = 0; i < Size(); ++i) {
        double d = GEO_INFINITE;
        if (!Path(i)->Hidden() && Path(i)->NearestPoint(point, nullptr, &d, nullptr, nullptr, nullptr) == GEO_OK &&
            d <= tolerance) {
            where = 1;
            break;
        }
    }
    int inside = 0;
    if (TestIfContained(point, 5, inside) == GEO_OK && inside)
        where = 2;
    return GEO_OK;
}

int CRegion::QuickHitTest(const C3Point& point, double tolerance, int skipInside) const
{
    tolerance = std::max(tolerance, 1e-6);
    int inside = 0;
    if (!skipInside && TestIfContained(point, 4, inside) == GEO_OK && inside)
        return 1;
    for (int i = 0; i < Size(); ++i)
        if (!Path(i)->Hidden() && Path(i)->HitTest(point, tolerance))
            return 1;
    return 0;
}

// ---- distances and proximity --------------------------------------------------------------------

GeoStatus PathDistance(CPath* a, CPath* b, double& distance, double tolerance)
{
    distance = GEO_INFINITE;
    if (!a || !b)
        return GEO_BAD_ARGUMENT;
    if (a->Size() == 0 || b->Size() == 0)
        return GEO_OK;
    const auto toB = [&](const C3Point& p) {
        double d = GEO_INFINITE;
        if (b->NearestPoint(p, nullptr, &d, nullptr, nullptr, nullptr) == GEO_OK)
            distance = std::min(distance, d);
    };
    C3Point end;
    if (a->GetStartPoint(end) == GEO_OK)
        toB(end);
    for (int i = 0; i < a->Size(); ++i)
        if (a->Curve(i)->GetEndPoint(end) == GEO_OK)
            toB(end);
    for (int i = 0; i < a->Size(); ++i) {
        for (int j = 0; j < b->Size(); ++j) {
            double d = distance;
            double t1 = 0.0;
            double t2 = 0.0;
            C3Point p1, p2;
            const GeoStatus status = Distance(a->Curve(i), b->Curve(j), d, t1, t2, p1, p2, tolerance);
            if (status == GEO_NO_RESULT)
                continue;
            if (status != GEO_OK)
                return status;
            distance = std::min(distance, d);
        }
    }
    return GEO_OK;
}

namespace {
struct Containment {
    bool empty = true;     // the inner region has no curve
    bool contained = false;
    bool fillable = false; // a contained path is fillable
};

// Whether every path of inner with curves has a random point of its first curve inside outer;
// the first path found outside (or without a usable point) decides no.
Containment RegionInRegion(const CRegion& inner, const CRegion& outer)
{
    Containment result;
    bool fillable = false;
    for (int i = 0; i < inner.Size(); ++i) {
        const CPath* path = inner.Path(i);
        if (path->Size() == 0)
            continue;
        result.empty = false;
        C3Point point;
        bool found = false;
        for (int k = 0; k < 5 && !found; ++k) {
            double t = 0.0;
            found = path->Curve(0)->RandomPoint(t, point) == GEO_OK;
        }
        int inside = 0;
        if (!found || outer.TestIfContained(point, 5, inside) != GEO_OK || !inside)
            return result;
        fillable = fillable || path->Fillable();
    }
    result.contained = !result.empty;
    result.fillable = result.contained && fillable;
    return result;
}

// Feeds every closed fillable path of region to the engine as clones of its curves.
GeoStatus FeedRegion(CBoolean& engine, const CRegion& region, std::int64_t id)
{
    for (int i = 0; i < region.Size(); ++i) {
        const CPath* path = region.Path(i);
        if (!path->Closed() || !path->Fillable() || path->Size() == 0)
            continue;
        GeoStatus status = engine.NewPathIn(1, 1, id);
        for (int k = 0; k < path->Size() && status == GEO_OK; ++k) {
            CCurve* clone = path->Curve(k)->Clone();
            status = clone ? engine.AcceptCurve(clone, id) : GEO_NO_MEMORY;
        }
        if (status == GEO_OK)
            status = engine.EndPathIn();
        if (status != GEO_OK)
            return status;
    }
    return engine.Operate(id);
}

// Runs the intersection of the two regions: 0 and flags 0x0001 when it is empty, 0 and flags
// 0x0102 when it holds a shape (the detector stops the engine at the first one with 14).
GeoStatus OverlapTest(CRegion& a, CRegion& b, double tolerance, int& flags)
{
    COverlapDetector detector;
    CBoolean engine(BOOLEAN_INTERSECTION, tolerance, &detector);
    GeoStatus status = FeedRegion(engine, a, 1);
    if (status == GEO_OK)
        status = FeedRegion(engine, b, 2);
    if (status != GEO_OK)
        return status;
    status = engine.WrapUp();
    if (status == GEO_NO_RESULT) {
        flags = PROXIMITY_OVERLAPPING;
        return GEO_OK;
    }
    if (status == GEO_OK)
        flags = PROXIMITY_TOUCHING;
    return status;
}
} // namespace

GeoStatus RegionsDistance(CRegion* a, CRegion* b, double& distance)
{
    distance = GEO_INFINITE;
    if (!a || !b)
        return GEO_BAD_ARGUMENT;
    for (int i = 0; i < a->Size(); ++i) {
        for (int j = 0; j < b->Size(); ++j) {
            double d = GEO_INFINITE;
            const GeoStatus status = PathDistance(a->Path(i), b->Path(j), d, 1e-6);
            if (status != GEO_OK)
                return status;
            distance = std::min(distance, d);
            if (distance < 1e-6)
                return GEO_OK;
        }
    }
    GeoSrand(0);
    if (RegionInRegion(*a, *b).contained || RegionInRegion(*b, *a).contained)
        distance = 0.0;
    return GEO_OK;
}

GeoStatus TestProximity(CRegion* a, CRegion* b, double tolerance, int& close, short* flags)
{
    tolerance = std::max(tolerance, 1e-6);
    close = 0;
    int result = 0;
    const auto write = [&] {
        if (flags)
            *flags = static_cast<short>(result & 0xFFFF);
    };
    if (!a || !b) {
        write();
        return GEO_BAD_ARGUMENT;
    }
    for (int i = 0; i < a->Size() && !close; ++i) {
        for (int j = 0; j < b->Size() && !close; ++j) {
            double d = GEO_INFINITE;
            const GeoStatus status = PathDistance(a->Path(i), b->Path(j), d, tolerance);
            if (status != GEO_OK) {
                write();
                return status;
            }
            close = d < tolerance;
        }
    }
    if (close && flags) {
        const GeoStatus status = OverlapTest(*a, *b, tolerance, result);
        write();
        return status;
    }
    // Apart (or near without flags to say how): does one lie inside the other?
    GeoSrand(0);
    const Containment aInB = RegionInRegion(*a, *b);
    close = aInB.contained;
    if (aInB.contained) {
        result = PROXIMITY_A_IN_B | (aInB.fillable ? PROXIMITY_FILLABLE : 0);
    } else {
        if (aInB.empty)
            result = PROXIMITY_EMPTY;
        const Containment bInA = RegionInRegion(*b, *a);
        close = bInA.contained;
        if (bInA.empty)
            result |= PROXIMITY_EMPTY;
        else if (bInA.contained)
            result = PROXIMITY_B_IN_A | (bInA.fillable ? PROXIMITY_FILLABLE : 0);
    }
    write();
    return GEO_OK;
}
