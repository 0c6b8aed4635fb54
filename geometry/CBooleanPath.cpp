/*
 * Keeps a chain of curves as one path of the boolean graph, joined to others by junctions, by
 * previous and next links, and by a twin that runs the opposite way. GetIntersections records
 * crossing parameters on the curves, and Split later cuts at them, so recording has to come first.
 * Orient and Classify cast rays from the path's own curves and turn crossing parity into direction
 * or status. Append, Extend and AddClosedPath merge paths by moving curve pointers and emptying
 * the source, so that a curve has one holder.
 */
#include "geometry/CBooleanPath.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "geometry/CBooleanCurve.h"
#include "geometry/CCurve.h"
#include "geometry/CCurvePair.h"
#include "geometry/CJunction.h"
#include "geometry/CPathList.h"
#include "geometry/CRay.h"
#include "geometry/CRealArray.h"
#include "geometry/CStorage.h"

namespace {
// Bounds the walk in AddClosedPath, which would not end on a chain that never comes back to its
// first path.
constexpr int kMaxMergedPaths = 50000;
// The repeat filter compares pairs of crossings, so its cost grows with the square of their
// number; longer lists go unfiltered.
constexpr int kMaxCrossingsFiltered = 100;

// True when a ray cannot meet the box (in x and y) grown by a margin for rounding. An empty or
// broken box is never skipped.
bool RayMissesBox(const CRay& ray, const CExtents& box)
{
    if (!(box.MinX() <= box.MaxX() && box.MinY() <= box.MaxY()))
        return false;
    const double margin =
        1e-9 * std::max({1.0, std::fabs(box.MinX()), std::fabs(box.MaxX()), std::fabs(box.MinY()), std::fabs(box.MaxY())});
    const C3Point origin = ray.Origin();
    const C3Point direction = ray.Direction();
    const double o[2] = {origin.x, origin.y};
    const double d[2] = {direction.x, direction.y};
    const double low[2] = {box.MinX() - margin, box.MinY() - margin};
    const double high[2] = {box.MaxX() + margin, box.MaxY() + margin};
    // The ray's parameter interval is narrowed by x, then by y, and starts at 0 because what lies
    // behind the origin does not count. From (0, 0) along (1, 1), a box with x 2..3 and y 5..6
    // gives [2, 3], then from 5 and to 3: a miss.
    double from = 0.0;
    double to = GEO_INFINITE;
    for (int k = 0; k < 2; ++k) {
        // A ray parallel to this pair of sides cannot be divided by d[k]; it misses when its
        // origin lies outside them.
        if (d[k] == 0.0) {
            if (o[k] < low[k] || o[k] > high[k])
                return true;
            continue;
        }
        double t0 = (low[k] - o[k]) / d[k];
        double t1 = (high[k] - o[k]) / d[k];
        if (t0 > t1)
            std::swap(t0, t1);
        from = std::max(from, t0);
        to = std::min(to, t1);
        if (from > to)
            return true;
    }
    return false;
}

// Whether two parameters of a curve name points within tolerance of each other.
bool SamePoint(const CCurve* curve, double s, double t, double tolerance)
{
    C3Point p, q;
    // A point that cannot be evaluated counts as different, so the crossing is kept.
    return curve->Evaluate(s, p) == GEO_OK && curve->Evaluate(t, q) == GEO_OK && PointDistance(p, q) <= tolerance;
}
} // namespace

CBooleanPath::CBooleanPath(int closed, int fillable, std::int64_t id)
    : m_bFillable(fillable), m_bClosed(closed), m_nID(id)
{
}

// Takes over the flags and the id, but no curves, status, links or junctions.
CBooleanPath::CBooleanPath(const CBooleanPath* model)
    : m_bFillable(model->m_bFillable), m_bClosed(model->m_bClosed), m_nID(model->m_nID)
{
}

CBooleanPath::~CBooleanPath()
{
    Unlink();
}

CBooleanCurve* CBooleanPath::Curve(int i) const
{
    return static_cast<CBooleanCurve*>(m_cCurves[i]);
}

CCurve* CBooleanPath::FirstCurve() const
{
    CBooleanCurve* curve = Curve(0);
    return curve ? curve->Curve() : nullptr;
}

CCurve* CBooleanPath::LastCurve() const
{
    CBooleanCurve* curve = Curve(CurveCount() - 1);
    return curve ? curve->Curve() : nullptr;
}

void CBooleanPath::StrikeOut()
{
    m_nStatus = PATH_STRUCK;
    if (m_pTwin)
        m_pTwin->m_nStatus = PATH_STRUCK;
}

// On failure the curve still belongs to the caller, which has to delete it.
GeoStatus CBooleanPath::Add(CBooleanCurve* curve)
{
    const GeoStatus status = m_cCurves.Add(curve);
    if (status == GEO_OK)
        m_cExtents.Update(curve->Extents());
    return status;
}

// Takes the curve over in each outcome: a degenerate one is deleted and reported as success, and
// after a failed Add the wrapper's destructor deletes it.
GeoStatus CBooleanPath::AcceptCurve(CCurve* curve, double tolerance, std::int64_t id)
{
    if (curve->Degenerate()) {
        delete curve;
        return GEO_OK;
    }
    CBooleanCurve* wrapper = new (std::nothrow) CBooleanCurve(curve, tolerance, id);
    if (!wrapper) {
        delete curve;
        return GEO_NO_MEMORY;
    }
    const GeoStatus status = Add(wrapper);
    if (status != GEO_OK)
        delete wrapper;
    return status;
}

GeoStatus CBooleanPath::Length(double& length) const
{
    length = 0.0;
    for (int i = 0; i < CurveCount(); ++i) {
        double piece = 0.0;
        if (Curve(i)->Curve()->Length(piece) != GEO_OK)
            return GEO_NOT_AVAILABLE;
        length += piece;
    }
    return GEO_OK;
}

int CBooleanPath::Bounded() const
{
    for (int i = 0; i < CurveCount(); ++i)
        if (!Curve(i)->Curve()->Bounded())
            return 0;
    return 1;
}

GeoStatus CBooleanPath::GetEndPoints(C3Point& start, C3Point& end) const
{
    if (CurveCount() == 0)
        return GEO_NOT_AVAILABLE;
    const GeoStatus status = FirstCurve()->GetStartPoint(start);
    return status != GEO_OK ? status : LastCurve()->GetEndPoint(end);
}

GeoStatus CBooleanPath::Reverse()
{
    for (int i = 0; i < CurveCount(); ++i) {
        const GeoStatus status = Curve(i)->Curve()->Reverse();
        if (status != GEO_OK)
            return status;
    }
    // The order has to turn along with the curves: A, B becomes B reversed, A reversed, so that
    // ends still meet.
    m_cCurves.Reverse();
    return GEO_OK;
}

GeoStatus CBooleanPath::UpdateExtents(double margin)
{
    m_cExtents.Reset();
    for (int i = 0; i < CurveCount(); ++i)
        m_cExtents.Update(Curve(i)->Extents());
    m_cExtents.Inflate(margin);
    return GEO_OK;
}

// Can set the closed flag but does not clear it; a path without end points keeps the flag it had.
void CBooleanPath::WrapUp(double tolerance)
{
    C3Point start, end;
    if (GetEndPoints(start, end) == GEO_OK && PointDistance(start, end) < tolerance)
        m_bClosed = 1;
}

// Moves the curves, the end junction and the successor of other to this path; other stays behind
// empty and is not deleted here.
void CBooleanPath::Append(CBooleanPath& other)
{
    for (int i = 0; i < other.CurveCount(); ++i)
        Add(other.Curve(i));
    other.m_cCurves.RemoveAll();
    m_pEndJunction = other.m_pEndJunction;
    CBooleanPath* successor = other.m_pNext;
    // Two paths that followed each other in a ring become one, which must not be its own
    // successor.
    if (successor == this)
        successor = nullptr;
    if (successor) {
        other.m_pNext = nullptr;
        successor->m_pPrevious = this;
    }
    m_pNext = successor;
}

void CBooleanPath::LinkTo(CBooleanPath* path)
{
    m_pPrevious = path;
    if (path)
        path->m_pNext = this;
}

// A neighbour's pointer is cleared when it still points back here; one that has since been linked
// to another path is left alone.
void CBooleanPath::Unlink()
{
    if (m_pPrevious && m_pPrevious->m_pNext == this)
        m_pPrevious->m_pNext = nullptr;
    if (m_pNext && m_pNext->m_pPrevious == this)
        m_pNext->m_pPrevious = nullptr;
    if (m_pTwin && m_pTwin->m_pTwin == this)
        m_pTwin->m_pTwin = nullptr;
    m_pPrevious = m_pNext = m_pTwin = nullptr;
}

// Follows the successors from path and tells whether they reach this one. The walk gives up at a
// missing successor or when it would come back to path.
bool CBooleanPath::Closes(const CBooleanPath* path) const
{
    for (const CBooleanPath* p = path; p; p = p->m_pNext) {
        if (p == this)
            return true;
        if (p->m_pNext == path)
            return false;
    }
    return false;
}

// Compares single-curve paths; longer ones are reported as no duplicate, with GEO_OK.
GeoStatus CBooleanPath::TestForDuplicate(CBooleanPath* other, double tolerance, int& duplicate)
{
    duplicate = 0;
    if (CurveCount() != 1 || other->CurveCount() != 1)
        return GEO_OK;
    return AreDuplicates(FirstCurve(), other->FirstCurve(), tolerance, duplicate);
}

GeoStatus CBooleanPath::AddCurvesToPath(int trim, CStorage* storage)
{
    for (int i = 0; i < CurveCount(); ++i) {
        CBooleanCurve* wrapper = Curve(i);
        CCurve* curve = wrapper->Curve();
        if (!curve)
            continue;
        if (trim) {
            // A curve that fails to restrict stays with its wrapper; a replaced one is already gone.
            CCurve* restricted = nullptr;
            const GeoStatus status = curve->ReplaceWithRestriction(curve->Start(), curve->End(), restricted);
            if (status != GEO_OK)
                return status;
            // The old curve was consumed by the restriction, so the wrapper must forget its
            // pointer or it would delete it again.
            wrapper->Release();
            curve = restricted;
        }
        const GeoStatus accepted = storage->AcceptCurve(curve, wrapper->ID());
        if (accepted != GEO_OK) {
            if (trim)
                delete curve;
            return accepted;
        }
        // Released after the storage has accepted the curve: until then a failure leaves it with
        // the wrapper.
        if (!trim)
            wrapper->Release();
    }
    return storage->WrapUpPath();
}

// Merges the ring of successors that starts here into this one path and hands it to the list. If
// the list refuses it, the path deletes itself, so the caller must not use it after an error. A
// current that names a merged path is set to null.
GeoStatus CBooleanPath::AddClosedPath(CPathList& list, CBooleanPath*& current)
{
    // The successor links are cleared by the removals: collect the loop first.
    CGeoObjectArray loop;
    for (CBooleanPath* p = m_pNext; p && p != this && loop.Size() < kMaxMergedPaths; p = p->m_pNext) {
        const GeoStatus status = loop.Add(p);
        if (status != GEO_OK) {
            // The array is emptied without deleting, since the paths still belong to the graph.
            loop.RemoveAll();
            return status;
        }
    }
    // A junction must not go on listing a path that is merged away or has left the graph.
    if (m_pStartJunction)
        m_pStartJunction->Remove(this);
    for (int i = 0; i < loop.Size(); ++i) {
        CBooleanPath* p = static_cast<CBooleanPath*>(loop[i]);
        if (p->m_pStartJunction)
            p->m_pStartJunction->Remove(p);
        for (int k = 0; k < p->CurveCount(); ++k)
            Add(p->Curve(k));
        p->m_cCurves.RemoveAll();
        m_pEndJunction = p->m_pEndJunction;
        if (current == p)
            current = nullptr;
        delete p;
    }
    loop.RemoveAll();
    // The loop leaves the graph: a walk must not go on from it.
    if (current == this)
        current = nullptr;
    m_bFillable = 1;
    const GeoStatus status = list.Add(this);
    if (status != GEO_OK)
        delete this;
    return status;
}

// Builds the same chain run backwards: curves A, B give a twin of B reversed, A reversed. The twin
// leaves from this path's end junction and ends at its start junction, so an end junction is
// required. The two are linked last, and a failure before that leaves this path without a twin.
GeoStatus CBooleanPath::CreateTwin(double tolerance)
{
    if (m_pTwin)
        return GEO_OK;
    CBooleanPath* twin = new (std::nothrow) CBooleanPath(this);
    if (!twin)
        return GEO_NO_MEMORY;
    for (int i = CurveCount() - 1; i >= 0; --i) {
        CCurve* copy = Curve(i)->Curve()->Clone();
        GeoStatus status = copy ? copy->Reverse() : GEO_NO_MEMORY;
        CBooleanCurve* wrapper = nullptr;
        if (status == GEO_OK) {
            wrapper = new (std::nothrow) CBooleanCurve(copy, tolerance, m_nID);
            status = wrapper ? twin->Add(wrapper) : GEO_NO_MEMORY;
        }
        if (status != GEO_OK) {
            // Once wrapped, the copy is deleted through its wrapper; deleting both would free it
            // twice.
            if (wrapper)
                delete wrapper;
            else
                delete copy;
            delete twin;
            return status == GEO_NO_MEMORY ? GEO_NO_MEMORY : status;
        }
    }
    const GeoStatus status = m_pEndJunction ? m_pEndJunction->Add(twin) : GEO_BAD_ARGUMENT;
    if (status != GEO_OK) {
        delete twin;
        return status;
    }
    twin->m_pEndJunction = m_pStartJunction;
    twin->m_pTwin = this;
    m_pTwin = twin;
    return GEO_OK;
}

// Makes one cut per call, searching from the last curve to the first. Curves behind the cut have
// used up their parameters, so the piece has none waiting, while this path may have more. GEO_OK
// with a null piece means that a closed path was opened; GEO_NO_RESULT means that no cut was left.
GeoStatus CBooleanPath::Split(double tolerance, CBooleanPath*& piece)
{
    piece = nullptr;
    const int last = CurveCount() - 1;
    for (int i = last; i >= 0; --i) {
        int kind = CUT_NONE;
        CBooleanCurve* second = nullptr;
        const int wasClosed = m_bClosed;
        int closed = m_bClosed;
        // A single closed curve on [0, 6] with crossings at 1 and 4 is first opened to [4, 10],
        // where 1 becomes 7; the same call then cuts it into [4, 7] and [7, 10]. The flag comes
        // back as 0, so the result is treated as two paths.
        GeoStatus status = Curve(i)->Split(i, last, tolerance, kind, second, closed);
        m_bClosed = closed;
        if (status == GEO_NO_RESULT || (status == GEO_OK && kind == CUT_NONE))
            continue;
        if (status != GEO_OK)
            return status;
        CBooleanPath* cut = new (std::nothrow) CBooleanPath(this);
        if (!cut) {
            delete second;
            return GEO_NO_MEMORY;
        }
        if (second && (status = cut->Add(second)) != GEO_OK) {
            delete second;
            delete cut;
            return status;
        }
        // With CUT_AT_START curve i itself moves to the piece; otherwise it stays, and the second
        // half, if there is one, already leads the piece.
        const int from = kind == CUT_AT_START ? i : i + 1;
        for (int k = from; k <= last; ++k)
            if ((status = cut->Add(Curve(k))) != GEO_OK)
                break;
        if (status != GEO_OK) {
            cut->m_cCurves.RemoveAll();
            delete cut;
            return status;
        }
        m_cCurves.Remove(from, last - from + 1);
        // With curves 0 to 3 cut inside curve 1, the tail 1b, 2, 3 is followed by 0, 1a. The five
        // curves then move back into this path, so pointers to it stay valid.
        if (wasClosed && closed) {
            // A closed path cut once is one open path that starts at the cut.
            for (int k = 0; k < CurveCount(); ++k)
                if ((status = cut->Add(Curve(k))) != GEO_OK)
                    return status;
            m_cCurves.RemoveAll();
            for (int k = 0; k < cut->CurveCount(); ++k)
                Add(cut->Curve(k));
            cut->m_cCurves.RemoveAll();
            delete cut;
            cut = nullptr;
        } else {
            m_bFillable = 0;
        }
        m_bClosed = 0;
        UpdateExtents(tolerance);
        if (cut) {
            cut->m_bClosed = 0;
            cut->UpdateExtents(tolerance);
        }
        piece = cut;
        return GEO_OK;
    }
    return GEO_NO_RESULT;
}

// Records crossings on the curves of both paths and cuts nothing. Passing the path itself finds
// its self-intersections.
GeoStatus CBooleanPath::GetIntersections(CBooleanPath& other, double tolerance)
{
    const bool self = &other == this;
    const int n = CurveCount();
    for (int i = 0; i < n; ++i) {
        CBooleanCurve* a = Curve(i);
        GeoStatus status = GEO_OK;
        if (self) {
            CRealArray own;
            // A curve type that offers no self-intersection is no error; its crossings with the
            // other curves are still looked for.
            if ((status = a->Curve()->SelfIntersect(own, tolerance)) != GEO_OK && status != GEO_NOT_AVAILABLE)
                return status;
            for (int k = 0; k < own.Size(); ++k)
                if ((status = a->UpdateIntersections(own[k], tolerance)) != GEO_OK)
                    return status;
        }
        // Within one path j starts behind i, so a pair of curves is intersected once.
        for (int j = self ? i + 1 : 0; j < other.CurveCount(); ++j) {
            CBooleanCurve* b = other.Curve(j);
            if (!a->Extents().Overlap(b->Extents(), 1))
                continue;
            CRealArray ta, tb;
            if ((status = Intersect(a->Curve(), b->Curve(), ta, tb, tolerance, 1)) != GEO_OK)
                return status;
            for (int k = 0; k < ta.Size(); ++k) {
                double u = ta[k];
                double v = tb[k];
                bool repeated = false;
                // A crossing listed twice names one point: near in parameter is not enough on a
                // long curve, where 0.001 of its parameter may be far apart in space.
                if (ta.Size() <= kMaxCrossingsFiltered)
                    for (int m = 0; m < k && !repeated; ++m)
                        repeated = std::fabs(ta[m] - u) <= 0.001 && std::fabs(tb[m] - v) <= 0.001 &&
                                   SamePoint(a->Curve(), ta[m], u, tolerance) &&
                                   SamePoint(b->Curve(), tb[m], v, tolerance);
                if (repeated)
                    continue;
                // Crossings near an end are moved onto it, which lets the joint test below compare
                // parameters exactly.
                if (!a->Curve()->SnapParameter(a->Start(), tolerance, u))
                    a->Curve()->SnapParameter(a->End(), tolerance, u);
                if (!b->Curve()->SnapParameter(b->Start(), tolerance, v))
                    b->Curve()->SnapParameter(b->End(), tolerance, v);
                if (self) {
                    // The joint of consecutive curves, and the closing joint, are no crossings.
                    const bool joint = (j == i + 1 && u == a->End() && v == b->Start()) ||
                                       (i == 0 && j == n - 1 && u == a->Start() && v == b->End());
                    if (joint)
                        continue;
                }
                if ((status = a->UpdateIntersections(u, tolerance)) != GEO_OK ||
                    (status = b->UpdateIntersections(v, tolerance)) != GEO_OK)
                    return status;
            }
        }
    }
    return GEO_OK;
}

// Adds to crossings and grazes without resetting them, so a caller can sum over several paths.
// With count set, hits at the ray's origin are added to grazes; with count 0 the first such hit
// ends the search, and grazes becomes 1 or -1 for the side of the curve the ray leaves on.
GeoStatus CBooleanPath::Intercept(const CRay& ray, int count, int& crossings, int& grazes) const
{
    // The path's box holds every curve's box.
    if (RayMissesBox(ray, m_cExtents))
        return GEO_OK;
    CRay probe(ray);
    const C3Point direction = probe.Direction();
    for (int i = 0; i < CurveCount(); ++i) {
        if (RayMissesBox(ray, Curve(i)->Extents()))
            continue;
        CCurve* curve = Curve(i)->Curve();
        CRealArray onRay, onCurve;
        GeoStatus status = Intersect(&probe, curve, onRay, onCurve, 1e-9, 0);
        if (status != GEO_OK)
            return status;
        for (int k = 0; k < onRay.Size(); ++k) {
            const double t = onRay[k];
            const double u = onCurve[k];
            if (CurveCount() >= 2 && std::fabs(u - curve->End()) <= 1e-9)
                continue; // a joint counts once, at the start of the next curve
            C3Point point, tangent;
            if ((status = curve->Evaluate(u, point, tangent)) != GEO_OK)
                return status;
            const double side = Determinant(tangent, direction, nullptr);
            // A touch does not change sides, so counting it would spoil the parity. The limit
            // grows with the vectors' lengths, since the determinant does too.
            if (std::fabs(side) <= 1e-6 * std::max(1.0, tangent.Norm() * direction.Norm()))
                continue; // the ray only touches the curve
            if (std::fabs(t) <= 1e-9) {
                if (count) {
                    ++grazes;
                    continue;
                }
                if (std::fabs(side) <= 1e-9)
                    return GEO_NO_RESULT;
                grazes = side > 0.0 ? 1 : -1;
                return GEO_OK;
            }
            ++crossings;
        }
    }
    return GEO_OK;
}

// Turns the path so that the region lies on its left. The ray starts to the left of a curve and
// counts the crossings with the whole list, this path included: a counterclockwise circle alone
// gives 1 and stays, a clockwise one gives 0 and is reversed. A counterclockwise hole inside
// another circle gives 2 and is reversed as well. A curve whose ray fails is passed over for the
// next.
GeoStatus CBooleanPath::Orient(CPathList& list)
{
    GeoStatus status = GEO_NOT_AVAILABLE;
    for (int i = 0; i < CurveCount(); ++i) {
        CRay ray;
        if ((status = Curve(i)->CastRay(ray)) != GEO_OK)
            continue;
        int crossings = 0;
        int grazes = 0;
        for (int k = 0; k < list.Count() && status == GEO_OK; ++k) {
            CBooleanPath* path = list.Path(k);
            int own = 0;
            status = path->Intercept(ray, 1, crossings, own);
            if (path == this)
                continue; // the ray starts on this path
            // Another path through the ray's origin coincides with this one there and is struck.
            if (own) {
                path->SetStatus(PATH_STRUCK);
                grazes += own;
            }
        }
        if (status != GEO_OK)
            continue;
        // Coincident paths cancel in pairs: with one other, both are struck; with two others,
        // those are struck and this one stays.
        if (grazes % 2)
            m_nStatus = PATH_STRUCK;
        else if (crossings % 2 == 0)
            status = Reverse();
        return status;
    }
    return status;
}

// Tries the curves in turn until a ray gives an answer. UpdateInOrOut receives the status and may
// settle it; if it is still unclassified, an odd number of crossings means inside, an even one
// outside.
GeoStatus CBooleanPath::Classify(CPathList& other)
{
    GeoStatus status = GEO_NOT_AVAILABLE;
    for (int i = 0; i < CurveCount(); ++i) {
        CRay ray;
        if ((status = Curve(i)->CastRay(ray)) != GEO_OK)
            continue;
        int crossings = 0;
        if ((status = other.UpdateInOrOut(ray, m_nStatus, crossings)) != GEO_OK)
            continue;
        if (m_nStatus == PATH_UNCLASSIFIED)
            m_nStatus = crossings % 2 ? PATH_INSIDE : PATH_OUTSIDE;
        return GEO_OK;
    }
    return status;
}

GeoStatus CBooleanPath::SignedArea(double& area) const
{
    area = 0.0;
    double sum = 0.0;
    for (int i = 0; i < CurveCount(); ++i) {
        const GeoStatus status = Curve(i)->Curve()->UpdateAreaIntegral(sum, nullptr);
        if (status != GEO_OK)
            return status;
    }
    C3Point start, end;
    // Adds the straight side from end to start, so an open path is measured as if closed. For
    // start (1, 0) and end (4, 3) the term is 4 * -3 - 3 * -3 = -3.
    if (GetEndPoints(start, end) == GEO_OK)
        sum += end.x * (start.y - end.y) - end.y * (start.x - end.x);
    area = sum / 2.0;
    return GEO_OK;
}

GeoStatus CBooleanPath::Orientation(int& orientation) const
{
    // The turn between the first two sides tells only for convex loops; the signed area tells
    // for any loop of any curves.
    orientation = 0;
    if (CurveCount() == 0)
        return GEO_NOT_AVAILABLE;
    double area = 0.0;
    const GeoStatus status = SignedArea(area);
    if (status != GEO_OK)
        return status;
    CExtents box;
    for (int i = 0; i < CurveCount(); ++i)
        box.Update(Curve(i)->Extents());
    const double size = std::max(box.MaxX() - box.MinX(), box.MaxY() - box.MinY());
    // The limit scales with the box: at size 100 an area up to 1e-8 counts as none, and
    // orientation stays 0 with GEO_OK. The negated test also catches an area that is not a number.
    if (!(std::fabs(area) > 1e-12 * size * size))
        return GEO_OK;
    orientation = area > 0.0 ? 1 : -1;
    return GEO_OK;
}

// Counts how often the ray crosses this path and finds the smallest ray parameter among the
// crossings. A path that is missed gives 0 and GEO_INFINITE.
GeoStatus CBooleanPath::CountCrossings(const CRay& ray, int& crossings, double& smallest) const
{
    CRay probe(ray);
    crossings = 0;
    smallest = GEO_INFINITE;
    if (RayMissesBox(ray, m_cExtents))
        return GEO_OK;
    for (int i = 0; i < CurveCount(); ++i) {
        if (RayMissesBox(ray, Curve(i)->Extents()))
            continue;
        CCurve* curve = Curve(i)->Curve();
        CRealArray onRay, onCurve;
        GeoStatus status = Intersect(&probe, curve, onRay, onCurve, 1e-9, 0);
        if (status != GEO_OK)
            return status;
        for (int k = 0; k < onRay.Size(); ++k) {
            if (CurveCount() >= 2 && std::fabs(onCurve[k] - curve->End()) <= 1e-9)
                continue;
            C3Point point, tangent;
            if ((status = curve->Evaluate(onCurve[k], point, tangent)) != GEO_OK)
                return status;
            if (std::fabs(Determinant(tangent, probe.Direction(), nullptr)) <= 1e-6)
                continue;
            // With the origin on the curve the parity says nothing about inside or outside, so no
            // count is returned.
            if (std::fabs(onRay[k]) <= 1e-9)
                return GEO_NO_RESULT;
            ++crossings;
            smallest = std::min(smallest, onRay[k]);
        }
    }
    return GEO_OK;
}

// Called over several paths with the same nearest, it keeps the closest one that contains the
// ray's origin. The caller sets nearest and inside beforehand, since a path that does not qualify
// leaves both unchanged.
GeoStatus CBooleanPath::Locate(const CRay& ray, double& nearest, int& inside) const
{
    int crossings = 0;
    double smallest = 0.0;
    const GeoStatus status = CountCrossings(ray, crossings, smallest);
    if (status != GEO_OK)
        return status;
    if (crossings % 2 && smallest < nearest) {
        inside = 1;
        nearest = smallest;
    }
    return GEO_OK;
}

// Reports ties as well. With nearest at 5, a crossing at 4.9 gives result 1 and moves nearest to
// 4.9; one at 5.0002 gives 2 and leaves nearest at 5; one at 5.01 sets inside alone.
GeoStatus CBooleanPath::Locate(const CRay& ray, double& nearest, int& result, int& inside) const
{
    int crossings = 0;
    double smallest = 0.0;
    const GeoStatus status = CountCrossings(ray, crossings, smallest);
    if (status != GEO_OK)
        return status;
    if (crossings % 2) {
        inside = 1;
        if (smallest <= nearest + 0.0003) {
            result = std::fabs(smallest - nearest) <= 0.0003 ? 2 : 1;
            nearest = std::min(nearest, smallest);
        }
    }
    return GEO_OK;
}

// Claims an unclassified path, and its twin with it, as PATH_ON_SAME. A path already in that state
// also answers 1; any other status gives 0.
int CBooleanPath::PathHead()
{
    if (m_nStatus == PATH_UNCLASSIFIED) {
        m_nStatus = PATH_ON_SAME;
        if (m_pTwin)
            m_pTwin->m_nStatus = PATH_ON_SAME;
        return 1;
    }
    return m_nStatus == PATH_ON_SAME ? 1 : 0;
}

// Joins other to the end of this path. Meeting itself means that the chain has closed: path and
// twin become inside and fillable, and GEO_NO_RESULT tells the caller that nothing was joined.
GeoStatus CBooleanPath::Extend(CBooleanPath* other)
{
    if (other == this) {
        m_nStatus = PATH_INSIDE;
        m_bFillable = 1;
        if (m_pTwin) {
            m_pTwin->m_nStatus = PATH_INSIDE;
            m_pTwin->m_bFillable = 1;
        }
        return GEO_NO_RESULT;
    }
    CBooleanPath* twin = m_pTwin;
    CBooleanPath* otherTwin = other->m_pTwin;
    other->m_nStatus = PATH_STRUCK;
    if (twin)
        twin->m_nStatus = PATH_STRUCK;
    if (otherTwin)
        otherTwin->m_nStatus = PATH_ON_SAME;
    for (int i = 0; i < other->CurveCount(); ++i)
        Add(other->Curve(i));
    other->m_cCurves.RemoveAll();
    m_pEndJunction = other->m_pEndJunction;
    if (twin && otherTwin) {
        // Running backwards, the joined chain begins with the other's twin, so this path's old
        // twin is added behind it: for A then B the twin is B reversed, A reversed.
        for (int i = 0; i < twin->CurveCount(); ++i)
            otherTwin->Add(twin->Curve(i));
        twin->m_cCurves.RemoveAll();
        otherTwin->m_pEndJunction = twin->m_pEndJunction;
        // The other's twin becomes this path's twin.
        twin->m_pTwin = nullptr;
        // The emptied paths must lose their twin pointers, or StrikeOut on one of them would
        // strike a path still in use.
        other->m_pTwin = nullptr;
        otherTwin->m_pTwin = this;
        m_pTwin = otherTwin;
    }
    return GEO_OK;
}
