#include "geometry/CCurvePair.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <numeric>
#include <vector>

#include "geometry/CCompositeCurve.h"
#include "geometry/CCurve.h"
#include "geometry/CCurveCompositeCompositeCurve.h"
#include "geometry/CCurveCompositeCurve.h"
#include "geometry/CEllipArc.h"
#include "geometry/CEllipArcEllipArc.h"
#include "geometry/CLineEllipArc.h"
#include "geometry/CCurvesDistance.h"
#include "geometry/CLineLine.h"
#include "geometry/CNURBS.h"
#include "geometry/COffsetCurve.h"
#include "geometry/CPlane.h"
#include "geometry/CRealArray.h"
#include "geometry/CUnboundedLine.h"
#include "geometry/CurveProximity.h"
#include "geometry/SpanPolynomials.h"

CCurvePair::CCurvePair(CCurve* first, CCurve* second, int swapped)
    : m_pFirst(first), m_pSecond(second), m_bSwapped(swapped)
{
}

CCurvePair::~CCurvePair() = default;

namespace {
// Whether x is listed within 1e-6; on a closed periodic curve values a period apart name one point
// (the start and the end of a whole circle), so they count as listed too.
bool Listed(const CRealArray& list, double x, const CCurve* curve)
{
    const double period = std::fabs(curve->Period());
    const bool wraps = period > 0.0 && curve->Closed();
    for (int i = 0; i < list.Size(); ++i) {
        double d = std::fabs(list[i] - x);
        if (wraps) {
            d = std::fmod(d, period);
            d = std::min(d, period - d);
        }
        if (d <= 1e-6)
            return true;
    }
    return false;
}
} // namespace

GeoStatus CCurvePair::Append(CRealArray& params1, CRealArray& params2, double t1, double t2) const
{
    if (m_bSwapped)
        std::swap(t1, t2);
    GeoStatus status = params1.Add(t1);
    if (status == GEO_OK) {
        status = params2.Add(t2);
        if (status != GEO_OK)
            params1.Pop(); // the lists stay paired
    }
    return status;
}

GeoStatus CCurvePair::Record(CRealArray& params1, CRealArray& params2, double t1, double t2) const
{
    const double u1 = m_bSwapped ? t2 : t1;
    const double u2 = m_bSwapped ? t1 : t2;
    const CCurve* c1 = m_bSwapped ? m_pSecond : m_pFirst;
    const CCurve* c2 = m_bSwapped ? m_pFirst : m_pSecond;
    if (Listed(params1, u1, c1) || Listed(params2, u2, c2))
        return GEO_OK;
    return Append(params1, params2, t1, t2);
}

namespace {
// The boxes where a seed's search may end in an intersection are cut down to this width, far
// below the reach of Record's duplicate test and below the hair below.
constexpr double kFinestNearBox = 1e-10;
// Steps of the box search at most: curves that run together for a stretch leave it unbounded.
constexpr std::size_t kNearBoxBudget = 2000;
// Boxes narrower than this hair, each holding an intersection recorded, make the order in which
// the seeds are tried immaterial: whichever seed finds an intersection there, it is the one
// recorded to the hair.
constexpr double kHair = 5e-10;
// The seeds nearest the boxes are tried first for at most this many boxes, gathered from at most
// this many.
constexpr std::size_t kMostBoxesNearestFirst = 64;
constexpr std::size_t kMostBoxesGathered = 1024;

// Whether Listed finds every parameter of [from, to] within 1e-6 of x (less a hair for the
// rounding of the differences).
bool Covers(double x, double from, double to)
{
    const double size = std::max({std::fabs(x), std::fabs(from), std::fabs(to)});
    const double reach = 1e-6 - (1e-12 + 16.0 * std::numeric_limits<double>::epsilon() * size);
    return x - from <= reach && to - x <= reach;
}

// Whether Record refuses every intersection in the box: within reach of a listed parameter of
// either curve.
bool Covered(const CurveProximity::Box& box, const CRealArray& own1, const CRealArray& own2)
{
    for (int i = 0; i < own1.Size(); ++i)
        if (Covers(own1[i], box.from[0], box.to[0]))
            return true;
    for (int i = 0; i < own2.Size(); ++i)
        if (Covers(own2[i], box.from[1], box.to[1]))
            return true;
    return false;
}

// Drops the boxes that the listed intersections cover; true when none is left.
bool AllCovered(std::vector<CurveProximity::Box>& boxes, const CRealArray& own1, const CRealArray& own2)
{
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(),
                               [&](const CurveProximity::Box& box) { return Covered(box, own1, own2); }),
                boxes.end());
    return boxes.empty();
}

bool WithinHair(double x, double from, double to)
{
    return x - from <= kHair && to - x <= kHair;
}

// Whether every box lies within the hair of one listed intersection in both parameters.
bool AllHeld(const std::vector<CurveProximity::Box>& boxes, const CRealArray& own1, const CRealArray& own2)
{
    for (const CurveProximity::Box& box : boxes) {
        bool held = false;
        for (int i = 0; i < own1.Size() && !held; ++i)
            held = WithinHair(own1[i], box.from[0], box.to[0]) && WithinHair(own2[i], box.from[1], box.to[1]);
        if (!held)
            return false;
    }
    return true;
}

// Whether the listed intersections lie further apart than Record's reach and two hairs in both
// parameters, so that no intersection within the hair of one can be refused for another.
bool WellApart(const CRealArray& own1, const CRealArray& own2)
{
    const double apart = 1e-6 + 4.0 * kHair;
    for (int i = 0; i < own1.Size(); ++i)
        for (int j = 0; j < i; ++j)
            if (std::fabs(own1[i] - own1[j]) <= apart || std::fabs(own2[i] - own2[j]) <= apart)
                return false;
    return true;
}

// The searches from every pair of seeds, pair k holding the first curve's seed k / n2 and the
// second's seed k % n2: each is made once and kept, since the pairs may be visited in two orders.
class SeedPairs {
public:
    // True with the intersection found from the two seeds.
    using Search = std::function<bool(double seed1, double seed2, double& t1, double& t2)>;

    SeedPairs(const CRealArray& seeds1, const CRealArray& seeds2, Search search)
        : m_seeds1(seeds1), m_seeds2(seeds2), m_search(std::move(search)),
          m_outcomes(static_cast<std::size_t>(seeds1.Size()) * seeds2.Size())
    {
    }
    int Count() const { return static_cast<int>(m_outcomes.size()); }
    double First(int k) const { return m_seeds1[k / m_seeds2.Size()]; }
    double Second(int k) const { return m_seeds2[k % m_seeds2.Size()]; }
    bool Found(int k, double& t1, double& t2)
    {
        Outcome& outcome = m_outcomes[k];
        if (!outcome.known) {
            outcome.found = m_search(First(k), Second(k), outcome.t1, outcome.t2);
            outcome.known = true;
        }
        t1 = outcome.t1;
        t2 = outcome.t2;
        return outcome.found;
    }

private:
    struct Outcome {
        bool known = false;
        bool found = false;
        double t1 = 0.0;
        double t2 = 0.0;
    };
    const CRealArray& m_seeds1;
    const CRealArray& m_seeds2;
    Search m_search;
    std::vector<Outcome> m_outcomes;
};

// Records the intersections of the seed pairs in their order. With boxes it stops once each box
// lies within reach of an intersection recorded: Record refuses whatever a later pair finds there.
GeoStatus RecordInOrder(const CCurvePair& pair, SeedPairs& seeds, std::vector<CurveProximity::Box>* boxes,
                        CRealArray& params1, CRealArray& params2)
{
    const CRealArray& own1 = pair.Swapped() ? params2 : params1;
    const CRealArray& own2 = pair.Swapped() ? params1 : params2;
    for (int k = 0; k < seeds.Count(); ++k) {
        double t1 = 0.0;
        double t2 = 0.0;
        if (!seeds.Found(k, t1, t2))
            continue;
        const int listed = params1.Size();
        const GeoStatus status = pair.Record(params1, params2, t1, t2);
        if (status != GEO_OK)
            return status;
        if (boxes && params1.Size() > listed && AllCovered(*boxes, own1, own2))
            return GEO_OK;
    }
    return GEO_OK;
}

// The boxes that meet (within the hair) gathered into boxes around each gathering: near a crossing
// the search leaves several adjacent boxes.
std::vector<CurveProximity::Box> Gathered(const std::vector<CurveProximity::Box>& boxes)
{
    const auto meet = [](const CurveProximity::Box& a, const CurveProximity::Box& b) {
        for (int i = 0; i < 2; ++i)
            if (a.from[i] > b.to[i] + kHair || b.from[i] > a.to[i] + kHair)
                return false;
        return true;
    };
    std::vector<std::size_t> root(boxes.size());
    std::iota(root.begin(), root.end(), 0);
    const auto find = [&](std::size_t i) {
        while (root[i] != i)
            i = root[i] = root[root[i]];
        return i;
    };
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (meet(boxes[i], boxes[j]))
                root[find(i)] = find(j);
    std::vector<CurveProximity::Box> gathered;
    std::vector<std::size_t> slot(boxes.size(), boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const std::size_t r = find(i);
        if (slot[r] == boxes.size()) {
            slot[r] = gathered.size();
            gathered.push_back(boxes[i]);
            continue;
        }
        CurveProximity::Box& box = gathered[slot[r]];
        for (int k = 0; k < 2; ++k) {
            box.from[k] = std::min(box.from[k], boxes[i].from[k]);
            box.to[k] = std::max(box.to[k], boxes[i].to[k]);
        }
    }
    return gathered;
}

// The seed pairs in the order of their distance (in shares of the curves' domains) from the
// nearest box's centre.
std::vector<int> NearestFirst(const SeedPairs& seeds, const std::vector<CurveProximity::Box>& boxes,
                              const double length[2])
{
    std::vector<double> distance(seeds.Count(), GEO_INFINITE);
    for (int k = 0; k < seeds.Count(); ++k)
        for (const CurveProximity::Box& box : boxes)
            distance[k] = std::min(distance[k], std::fabs(seeds.First(k) - (box.from[0] + box.to[0]) / 2.0) / length[0] +
                                                    std::fabs(seeds.Second(k) - (box.from[1] + box.to[1]) / 2.0) / length[1]);
    std::vector<int> order(seeds.Count());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return distance[a] < distance[b]; });
    return order;
}

// Where every box is narrower than the hair, tries the seed pairs nearest the boxes first until
// each box lies within the hair of an intersection recorded: every other pair's intersection is
// then one of those to the hair, so trying the rest in their order could only record the same
// intersections. The lists end in the order of the pairs that found them. done false when this
// cannot be shown; the lists are then to be made again.
GeoStatus RecordNearestFirst(const CCurvePair& pair, SeedPairs& seeds, const std::vector<CurveProximity::Box>& boxes,
                             const double length[2], CRealArray& params1, CRealArray& params2, bool& done)
{
    done = false;
    if (boxes.size() > kMostBoxesGathered || !(length[0] > 0.0 && length[1] > 0.0))
        return GEO_OK;
    const std::vector<CurveProximity::Box> gathered = Gathered(boxes);
    if (gathered.size() > kMostBoxesNearestFirst)
        return GEO_OK;
    for (const CurveProximity::Box& box : gathered)
        if (box.to[0] - box.from[0] > kHair || box.to[1] - box.from[1] > kHair)
            return GEO_OK;
    const CRealArray& own1 = pair.Swapped() ? params2 : params1;
    const CRealArray& own2 = pair.Swapped() ? params1 : params2;
    std::vector<int> finders;
    for (int k : NearestFirst(seeds, gathered, length)) {
        double t1 = 0.0;
        double t2 = 0.0;
        if (!seeds.Found(k, t1, t2))
            continue;
        const int listed = params1.Size();
        GeoStatus status = pair.Record(params1, params2, t1, t2);
        if (status != GEO_OK)
            return status;
        if (params1.Size() == listed)
            continue;
        finders.push_back(k);
        if (!AllHeld(gathered, own1, own2))
            continue;
        if (!WellApart(own1, own2))
            return GEO_OK;
        std::vector<int> order(finders.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return finders[a] < finders[b]; });
        const CRealArray found1(own1);
        const CRealArray found2(own2);
        params1.RemoveAll();
        params2.RemoveAll();
        for (int i : order)
            if ((status = pair.Append(params1, params2, found1[i], found2[i])) != GEO_OK)
                return status;
        done = true;
        return GEO_OK;
    }
    return GEO_OK;
}

// The span polynomials of a NURBS curve, which the seeded search evaluates many thousand times;
// null for other curves and for curves the form does not serve.
std::unique_ptr<SpanPolynomials> FastForm(const CCurve* curve)
{
    if (curve->Type() != TYPE_NURBS)
        return nullptr;
    const auto* nurbs = dynamic_cast<const CNURBS*>(curve);
    return nurbs ? SpanPolynomials::Of(*nurbs) : nullptr;
}

GeoStatus PointAt(const CCurve* curve, const SpanPolynomials* form, double t, C3Point& point)
{
    return form ? form->Evaluate(t, 0, &point) : curve->Evaluate(t, point);
}
} // namespace

GeoStatus CCurvePair::IntersectSeed(double seed1, double seed2, double& t1, double& t2, double tolerance)
{
    return IntersectSeed(seed1, seed2, t1, t2, tolerance, nullptr, nullptr);
}

GeoStatus CCurvePair::IntersectSeed(double seed1, double seed2, double& t1, double& t2, double tolerance,
                                    const SpanPolynomials* form1, const SpanPolynomials* form2)
{
    CCurvesDistance solver(m_pFirst, m_pSecond, tolerance);
    solver.UseSpanPolynomials(0, form1);
    solver.UseSpanPolynomials(1, form2);
    if (solver.Solve(seed1, seed2) != GEO_OK || solver.Singular() || solver.SqDist() > tolerance * tolerance)
        return GEO_NO_RESULT;
    double u1 = solver.Parameter(0);
    double u2 = solver.Parameter(1);
    if (!m_pFirst->PullIntoDomain(u1, 1e-9) || !m_pSecond->PullIntoDomain(u2, 1e-9))
        return GEO_NO_RESULT;
    t1 = u1;
    t2 = u2;
    return GEO_OK;
}

GeoStatus CCurvePair::Intersect(CRealArray& params1, CRealArray& params2, double tolerance)
{
    try {
        return SeededIntersect(params1, params2, tolerance);
    } catch (const std::bad_alloc&) {
        // Nothing leaves the library as an exception; what was recorded is not the whole answer.
        params1.RemoveAll();
        params2.RemoveAll();
        return GEO_NO_MEMORY;
    }
}

GeoStatus CCurvePair::SeededIntersect(CRealArray& params1, CRealArray& params2, double tolerance)
{
    params1.RemoveAll();
    params2.RemoveAll();
    CRealArray seeds1;
    CRealArray seeds2;
    GeoStatus status = m_pFirst->Seeds(seeds1, nullptr, nullptr);
    if (status == GEO_OK)
        status = m_pSecond->Seeds(seeds2, nullptr, nullptr);
    if (status != GEO_OK)
        return status;
    if (static_cast<long long>(seeds1.Size()) * seeds2.Size() > 80000)
        return GEO_NOT_AVAILABLE;
    const std::unique_ptr<SpanPolynomials> form1 = FastForm(m_pFirst);
    const std::unique_ptr<SpanPolynomials> form2 = FastForm(m_pSecond);
    SeedPairs seeds(seeds1, seeds2, [&](double seed1, double seed2, double& t1, double& t2) {
        if (IntersectSeed(seed1, seed2, t1, t2, tolerance, form1.get(), form2.get()) != GEO_OK)
            return false;
        C3Point p1, p2;
        if (PointAt(m_pFirst, form1.get(), t1, p1) != GEO_OK || PointAt(m_pSecond, form2.get(), t2, p2) != GEO_OK)
            return false;
        return p1.DistanceTo(p2) <= tolerance;
    });
    // A seed's search succeeds only where the curves come within the tolerance: without such
    // places no seed needs to be tried, and once the intersections found account for all of them
    // the rest cannot change the result.
    std::vector<CurveProximity::Box> near;
    if (!NearBoxes(form1.get(), form2.get(), tolerance, near))
        return RecordInOrder(*this, seeds, nullptr, params1, params2);
    if (near.empty())
        return GEO_OK;
    const double length[2] = {m_pFirst->End() - m_pFirst->Start(), m_pSecond->End() - m_pSecond->Start()};
    bool done = false;
    status = RecordNearestFirst(*this, seeds, near, length, params1, params2, done);
    if (status != GEO_OK || done)
        return status;
    params1.RemoveAll();
    params2.RemoveAll();
    return RecordInOrder(*this, seeds, &near, params1, params2);
}

bool CCurvePair::NearBoxes(const SpanPolynomials* form1, const SpanPolynomials* form2, double tolerance,
                           std::vector<CurveProximity::Box>& boxes) const
{
    if (!form1 || !form2)
        return false;
    const SpanPolynomials* const forms[2] = {form1, form2};
    const double from[2] = {m_pFirst->Start(), m_pSecond->Start()};
    const double to[2] = {m_pFirst->End(), m_pSecond->End()};
    return CurveProximity::Find(forms, from, to, tolerance, kFinestNearBox, kNearBoxBudget, boxes);
}

namespace {
// The parameter of the intersections of line and curve nearest to near; false when there is none.
bool LiftOnto(CUnboundedLine& line, CCurve* curve, double near, double& t)
{
    CRealArray onLine, onCurve;
    if (Intersect(&line, curve, onLine, onCurve, 1e-6, 0) != GEO_OK || onCurve.Size() == 0)
        return false;
    t = onCurve[0];
    for (int i = 1; i < onCurve.Size(); ++i)
        if (std::fabs(onCurve[i] - near) < std::fabs(t - near))
            t = onCurve[i];
    return true;
}
} // namespace

GeoStatus CCurvePair::ProjIntersect(const C3Vector& direction, CRealArray& params1, CRealArray& params2,
                                    double)
{
    params1.RemoveAll();
    params2.RemoveAll();
    const CPlane plane(direction.Negate());
    std::unique_ptr<CCurve> first(m_pFirst->ProjectTo(plane, nullptr, true));
    std::unique_ptr<CCurve> second(m_pSecond->ProjectTo(plane, nullptr, true));
    if (!first || !second)
        return GEO_NOT_AVAILABLE;
    CRealArray on1, on2;
    if (::Intersect(first.get(), second.get(), on1, on2, 1e-6, 0) != GEO_OK)
        return GEO_NOT_AVAILABLE;
    GeoStatus result = GEO_OK;
    for (int k = 0; k < on1.Size(); ++k) {
        // The crossing seen in the plane's own coordinates, back in the world, then along the
        // view onto both curves.
        C3Point seen, world;
        if (first->Evaluate(on1[k], seen) != GEO_OK || plane.Evaluate(seen.x, seen.y, world) != GEO_OK) {
            result = GEO_NOT_AVAILABLE;
            continue;
        }
        CUnboundedLine sight(world, plane.GetNormal().AsPoint());
        double t1 = 0.0;
        double t2 = 0.0;
        if (!LiftOnto(sight, m_pFirst, on1[k], t1) || !LiftOnto(sight, m_pSecond, on2[k], t2)) {
            result = GEO_NOT_AVAILABLE;
            continue;
        }
        const GeoStatus status = Append(params1, params2, t1, t2);
        if (status != GEO_OK)
            return status;
    }
    return result;
}

GeoStatus CCurvePair::RoundCorner(double a, double b, double& radius, double& t1, double& t2)
{
    if (!(a > 1e-6 && a <= 1.0) || !(b > 1e-6 && b <= 1.0))
        return GEO_NOT_AVAILABLE;
    const double end1 = m_pFirst->End();
    const double start2 = m_pSecond->Start();
    const double from1 = end1 - a * (end1 - m_pFirst->Start());
    const double to2 = start2 + b * (m_pSecond->End() - start2);
    int turn = 0;
    const GeoStatus status = RelativeDirection(*m_pFirst, *m_pSecond, end1, start2, turn);
    if (status != GEO_OK)
        return status;
    // The fillet's centre lies on both curves' offsets toward the turn, within the allowed ends.
    double delta = turn * radius;
    for (int attempt = 0; attempt < 3; ++attempt, delta /= 2.0) {
        COffsetCurve offset1(m_pFirst, delta, nullptr);
        COffsetCurve offset2(m_pSecond, delta, nullptr);
        CCurvePair centre(&offset1, &offset2, 0);
        const double seeds[2][2] = {{end1, start2}, {from1, to2}};
        for (const auto& seed : seeds) {
            double u1 = 0.0;
            double u2 = 0.0;
            if (centre.IntersectSeed(seed[0], seed[1], u1, u2, 1e-9) != GEO_OK)
                continue;
            if (u1 < from1 || u1 > end1 || u2 < start2 || u2 > to2)
                continue;
            t1 = u1;
            t2 = u2;
            radius = std::fabs(delta);
            return GEO_OK;
        }
    }
    return GEO_NO_RESULT;
}

GeoStatus CCurvePair::AreDuplicates(double tolerance, int& duplicates)
{
    duplicates = 0;
    for (int i = 0; i < 3; ++i) {
        double t = 0.0;
        C3Point point;
        if (m_pSecond->RandomPoint(t, point) != GEO_OK)
            return GEO_OK;
        C3Point nearest;
        double u = 0.0;
        double distance = 0.0;
        const GeoStatus status = m_pFirst->NearestPoint(point, nearest, u, distance, 0);
        if (status != GEO_OK)
            return status;
        if (distance > tolerance)
            return GEO_OK;
    }
    duplicates = 1;
    return GEO_OK;
}

// ---- free functions ---------------------------------------------------------------------------

GeoStatus GetCurvePair(CCurve* c1, CCurve* c2, int allowSwap, CCurvePair*& pair)
{
    pair = nullptr;
    const int t1 = c1->Type();
    const int t2 = c2->Type();
    if (t2 < t1 && !allowSwap) {
        pair = new (std::nothrow) CCurvePair(c1, c2, 0);
        return pair ? GEO_OK : GEO_NO_MEMORY;
    }
    const int swapped = t2 < t1 ? 1 : 0;
    CCurve* first = swapped ? c2 : c1;
    CCurve* second = swapped ? c1 : c2;
    const int a = first->Type();
    const int b = second->Type();
    if (IsLineType(a) && IsLineType(b))
        pair = new (std::nothrow) CLineLine(first, second, swapped);
    else if (IsLineType(a) && b == TYPE_ELLIPSE)
        pair = new (std::nothrow) CLineEllipArc(first, second, swapped);
    else if (a == TYPE_ELLIPSE && b == TYPE_ELLIPSE)
        pair = new (std::nothrow) CEllipArcEllipArc(first, second, swapped);
    else if (a == TYPE_COMPOSITE && b == TYPE_COMPOSITE)
        pair = new (std::nothrow) CCurveCompositeCompositeCurve(first, second, swapped);
    else if (b == TYPE_COMPOSITE)
        pair = new (std::nothrow) CCurveCompositeCurve(first, second, swapped);
    else if (a == TYPE_COMPOSITE)
        // A composite before a curve of a higher type: held the other way round, so that the
        // composite still meets the curve segment by segment.
        pair = new (std::nothrow) CCurveCompositeCurve(second, first, !swapped);
    else
        pair = new (std::nothrow) CCurvePair(first, second, swapped);
    return pair ? GEO_OK : GEO_NO_MEMORY;
}

namespace {
// Records each end of `own` that touches `other` within tolerance, in the caller's order.
// The closest point of the whole curve, a NURBS curve evaluated through its span polynomials.
GeoStatus PullBack(const CCurve& curve, const SpanPolynomials* form, const C3Point& point, C3Point& nearest,
                   double& t, double& distance)
{
    if (form)
        return static_cast<const CNURBS&>(curve).PullBack(point, nearest, t, distance, 1e-9, GEO_INFINITE, form);
    return curve.PullBack(point, nearest, t, distance, 1e-9, GEO_INFINITE);
}

GeoStatus AddTouchingEnds(const CCurvePair& pair, CCurve* own, CCurve* other, bool ownIsFirst,
                          CRealArray& params1, CRealArray& params2, double tolerance)
{
    const std::unique_ptr<SpanPolynomials> form = FastForm(other);
    const double ends[2] = {own->Start(), own->End()};
    for (int k = 0; k < 2; ++k) {
        C3Point end;
        const GeoStatus endStatus = k == 0 ? own->GetStartPoint(end) : own->GetEndPoint(end);
        if (endStatus != GEO_OK)
            continue;
        C3Point nearest;
        double u = 0.0;
        double distance = 0.0;
        if (PullBack(*other, form.get(), end, nearest, u, distance) != GEO_OK || distance > tolerance)
            continue;
        // The pair records in the caller's order already; undo its exchange for this direct call.
        const double t1 = ownIsFirst ? ends[k] : u;
        const double t2 = ownIsFirst ? u : ends[k];
        const GeoStatus status =
            pair.Swapped() ? pair.Record(params1, params2, t2, t1) : pair.Record(params1, params2, t1, t2);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}
} // namespace

GeoStatus Intersect(CCurve* c1, CCurve* c2, CRealArray& params1, CRealArray& params2, double tolerance,
                    int calcCoincident)
{
    if (!c1 || !c2)
        return GEO_BAD_ARGUMENT;
    CCurvePair* raw = nullptr;
    GeoStatus status = GetCurvePair(c1, c2, 1, raw);
    std::unique_ptr<CCurvePair> pair(raw);
    if (status != GEO_OK)
        return status;
    pair->SetCalcCoincidident(calcCoincident);
    status = pair->Intersect(params1, params2, tolerance);
    if (status != GEO_OK)
        return status;
    // A segment's ends are found by the pair itself; other curves may only touch with an end.
    if (c1->Type() != TYPE_LINE &&
        (status = AddTouchingEnds(*pair, c1, c2, true, params1, params2, tolerance)) != GEO_OK)
        return status;
    if (c2->Type() != TYPE_LINE)
        status = AddTouchingEnds(*pair, c2, c1, false, params1, params2, tolerance);
    return status;
}

GeoStatus Intersect(CCurve* c1, CCurve* c2, double seed1, double seed2, double& t1, double& t2, double tolerance)
{
    if (!c1 || !c2)
        return GEO_BAD_ARGUMENT;
    CCurvePair pair(c1, c2, 0);
    return pair.IntersectSeed(seed1, seed2, t1, t2, std::max(tolerance, 1e-9));
}

GeoStatus ProjIntersect(CCurve* c1, CCurve* c2, const C3Vector& direction, CRealArray& params1,
                        CRealArray& params2, double tolerance)
{
    if (!c1 || !c2)
        return GEO_BAD_ARGUMENT;
    CCurvePair* raw = nullptr;
    const GeoStatus status = GetCurvePair(c1, c2, 1, raw);
    std::unique_ptr<CCurvePair> pair(raw);
    if (status != GEO_OK)
        return status;
    return pair->ProjIntersect(direction, params1, params2, tolerance);
}

GeoStatus AreDuplicates(CCurve* c1, CCurve* c2, double tolerance, int& duplicates)
{
    duplicates = 0;
    if (!c1 || !c2)
        return GEO_BAD_ARGUMENT;
    CCurvePair* raw = nullptr;
    const GeoStatus status = GetCurvePair(c1, c2, 1, raw);
    std::unique_ptr<CCurvePair> pair(raw);
    if (status != GEO_OK)
        return status;
    return pair->CCurvePair::AreDuplicates(tolerance, duplicates);
}

GeoStatus RoundCorner(CCurve* c1, double a, CCurve* c2, double b, double radius, CEllipArc*& arc)
{
    arc = nullptr;
    if (!c1 || !c2)
        return GEO_BAD_ARGUMENT;
    if (c1->Type() == TYPE_GAP || c2->Type() == TYPE_GAP)
        return GEO_NO_RESULT;
    CCurvePair* raw = nullptr;
    GeoStatus status = GetCurvePair(c1, c2, 0, raw);
    std::unique_ptr<CCurvePair> pair(raw);
    if (status != GEO_OK)
        return status;
    double t1 = 0.0;
    double t2 = 0.0;
    if ((status = pair->RoundCorner(a, b, radius, t1, t2)) != GEO_OK)
        return status;
    C3Point p1, tangent, p2;
    if ((status = c1->Evaluate(t1, p1, tangent)) != GEO_OK || (status = c2->Evaluate(t2, p2)) != GEO_OK)
        return status;
    std::unique_ptr<CEllipArc> fillet(new (std::nothrow) CEllipArc(p1, tangent, p2, radius, status));
    if (!fillet)
        return GEO_NO_MEMORY;
    if (status != GEO_OK)
        return status;
    // Both curves are cut back or neither: the cuts are tried on copies first.
    std::unique_ptr<CCurve> trial1(c1->Clone());
    std::unique_ptr<CCurve> trial2(c2->Clone());
    if (!trial1 || !trial2)
        return GEO_NO_MEMORY;
    if ((status = trial1->ResetEnd(t1)) != GEO_OK || (status = trial2->ResetStart(t2)) != GEO_OK)
        return status;
    if ((status = c1->ResetEnd(t1)) != GEO_OK || (status = c2->ResetStart(t2)) != GEO_OK)
        return status;
    arc = fillet.release();
    return GEO_OK;
}

GeoStatus RelativeDirection(CCurve& c1, CCurve& c2, double t1, double t2, int& direction)
{
    direction = 0;
    C3Point p1, d1, p2, d2;
    GeoStatus status = c1.Evaluate(t1, p1, d1);
    if (status == GEO_OK)
        status = c2.Evaluate(t2, p2, d2);
    if (status != GEO_OK)
        return status;
    double x = Determinant(d1, d2, nullptr);
    if (std::fabs(x) <= 1e-9) {
        C3Point tangent;
        if ((status = c2.Evaluate(t2, p2, tangent, x, nullptr, nullptr)) != GEO_OK)
            return status;
    }
    direction = x > 0.0 ? 1 : -1;
    return GEO_OK;
}

void SortIntersections(CRealArray& params1, CRealArray& params2)
{
    const int n = std::min(params1.Size(), params2.Size());
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    const CRealArray& a = params1;
    const CRealArray& b = params2;
    std::stable_sort(order.begin(), order.end(), [&](int i, int j) { return a[i] < a[j]; });
    std::vector<double> first(n), second(n);
    for (int k = 0; k < n; ++k) {
        first[k] = a[order[k]];
        second[k] = b[order[k]];
    }
    for (int k = 0; k < n; ++k) {
        params1[k] = first[k];
        params2[k] = second[k];
    }
}
