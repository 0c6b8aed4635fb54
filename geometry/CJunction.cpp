#include "geometry/CJunction.h"

#include <cmath>

#include "geometry/CBooleanCurve.h"
#include "geometry/CBooleanPath.h"
#include "geometry/CCurve.h"

namespace {
// A walk continues only with a right turn by a right angle, within this many radians.
constexpr double kRightAngleTolerance = 0.0003;

GeoStatus EndTangent(const CBooleanPath& path, C3Point& tangent, double& curvature)
{
    const CCurve* curve = path.LastCurve();
    C3Point point;
    return curve ? curve->Evaluate(curve->End(), point, tangent, curvature, nullptr, nullptr) : GEO_NOT_AVAILABLE;
}

GeoStatus StartTangent(const CBooleanPath& path, C3Point& tangent, double& curvature)
{
    const CCurve* curve = path.FirstCurve();
    C3Point point;
    return curve ? curve->Evaluate(curve->Start(), point, tangent, curvature, nullptr, nullptr)
                 : GEO_NOT_AVAILABLE;
}
} // namespace

CJunction::~CJunction() = default;

CBooleanPath* CJunction::Pop()
{
    return m_cPaths.Pop();
}

GeoStatus CJunction::Add(CBooleanPath* path)
{
    const GeoStatus status = m_cPaths.Add(path);
    if (status == GEO_OK)
        path->SetStartJunction(this);
    return status;
}

void CJunction::Remove(CBooleanPath* path)
{
    const int index = m_cPaths.Find(path);
    if (index >= 0)
        m_cPaths.Remove(index);
    path->Unlink();
}

int CJunction::Forward(CBooleanPath*& current, CBooleanPath*& next)
{
    next = nullptr;
    if (!current) {
        next = Path(0);
        if (next)
            next->SetPrevious(nullptr);
        return 0;
    }
    C3Point arriving;
    double curvature = 0.0;
    if (EndTangent(*current, arriving, curvature) != GEO_OK)
        return 0;
    double bestLength = 0.0;
    for (int i = 0; i < Count(); ++i) {
        CBooleanPath* candidate = Path(i);
        if (candidate == current->Twin())
            continue;
        C3Point leaving;
        double angle = 0.0;
        if (StartTangent(*candidate, leaving, curvature) != GEO_OK || Angle(arriving, leaving, angle) != GEO_OK)
            continue;
        if (!(std::fabs(angle + GEO_PI / 2.0) <= kRightAngleTolerance))
            continue; // also for broken input, whose angle is not a number
        double length = 0.0;
        candidate->Length(length);
        if (!next || length > bestLength) {
            next = candidate;
            bestLength = length;
        }
    }
    return next ? Continue(current, next) : 0;
}

int CJunction::Continue(CBooleanPath*& current, CBooleanPath* next)
{
    CBooleanPath* old = next->Previous();
    // The old predecessor no longer leads here: a loop path leaves the graph.
    if (old && old->Next() == next)
        old->SetNext(nullptr);
    next->SetPrevious(current);
    current->SetNext(next);
    if (!old)
        return 0;
    current = old;
    return 1;
}

namespace {
// Departures within this angle of the way back turn by a half turn to one side or the other, as
// their curvature says; departures within kTieAngle of each other are ordered by curvature.
constexpr double kReversalAngle = 1e-3;
constexpr double kTieAngle = 1e-6;

// Unit tangent and signed curvature (counter-clockwise positive) at the start or the end of a curve.
GeoStatus Departure(const CCurve* curve, bool atEnd, C3Point& tangent, double& curvature)
{
    C3Point d[3];
    const GeoStatus status = curve->Evaluate(atEnd ? curve->End() : curve->Start(), 2, d);
    if (status != GEO_OK)
        return status;
    const double speed = std::hypot(d[1].x, d[1].y);
    if (!(speed > 1e-12)) {
        // A curve that stops at its end leaves along its second derivative.
        const double bend = std::hypot(d[2].x, d[2].y);
        if (!(bend > 1e-12))
            return GEO_VANISHING;
        const double sense = atEnd ? -1.0 : 1.0;
        tangent = C3Point(sense * d[2].x / bend, sense * d[2].y / bend, 0.0);
        curvature = 0.0;
        return GEO_OK;
    }
    curvature = (d[1].x * d[2].y - d[1].y * d[2].x) / (speed * speed * speed);
    if (!std::isfinite(curvature))
        curvature = 0.0;
    tangent = C3Point(d[1].x / speed, d[1].y / speed, 0.0);
    return GEO_OK;
}
} // namespace

int CJunction::TurnLeft(CBooleanPath*& current, CBooleanPath*& next)
{
    next = nullptr;
    if (!current) {
        next = Path(0);
        if (next)
            next->SetPrevious(nullptr);
        return 0;
    }
    C3Point arriving;
    double arrivingCurvature = 0.0;
    if (!current->LastCurve() || Departure(current->LastCurve(), true, arriving, arrivingCurvature) != GEO_OK)
        return 0;
    double bestTurn = 0.0;
    double bestCurvature = 0.0;
    for (int i = 0; i < Count(); ++i) {
        CBooleanPath* candidate = Path(i);
        if (candidate == current->Twin() || !candidate->FirstCurve())
            continue;
        C3Point leaving;
        double curvature = 0.0;
        if (Departure(candidate->FirstCurve(), false, leaving, curvature) != GEO_OK)
            continue;
        double turn = std::atan2(arriving.x * leaving.y - arriving.y * leaving.x, arriving * leaving);
        if (!std::isfinite(turn))
            continue;
        // Going back the way it came: it lies to the left of the arriving curve when together
        // they bend clockwise.
        if (GEO_PI - std::fabs(turn) <= kReversalAngle && curvature + arrivingCurvature != 0.0)
            turn = curvature + arrivingCurvature < 0.0 ? GEO_PI : -GEO_PI;
        const bool better = !next || turn > bestTurn + kTieAngle ||
                            (turn >= bestTurn - kTieAngle && curvature > bestCurvature);
        if (better) {
            next = candidate;
            bestTurn = turn;
            bestCurvature = curvature;
        }
    }
    return next ? Continue(current, next) : 0;
}

CJunction* CJunction::BackTrack(CBooleanPath*& path)
{
    if (!path)
        return nullptr;
    CJunction* junction = path->StartJunction();
    CBooleanPath* previous = path->Previous();
    if (junction)
        junction->Remove(path);
    delete path;
    path = previous;
    return junction;
}

GeoStatus CJunction::Extend(CBooleanPath* path)
{
    C3Point arriving;
    double arrivingCurvature = 0.0;
    GeoStatus status = EndTangent(*path, arriving, arrivingCurvature);
    if (status != GEO_OK)
        return status;
    CBooleanPath* best = nullptr;
    double bestCos = 0.0;
    double bestCurvatureGap = 0.0;
    for (int i = 0; i < Count(); ++i) {
        CBooleanPath* candidate = Path(i);
        if (candidate == path->Twin() || !candidate->Available())
            continue;
        C3Point leaving;
        double curvature = 0.0;
        double c = 0.0;
        if (StartTangent(*candidate, leaving, curvature) != GEO_OK || CosAngle(arriving, leaving, c) != GEO_OK)
            continue;
        const double gap = std::fabs(curvature - arrivingCurvature);
        if (!best || c > bestCos + 0.0003 || (std::fabs(c - bestCos) <= 0.0003 && gap < bestCurvatureGap)) {
            best = candidate;
            bestCos = c;
            bestCurvatureGap = gap;
        }
    }
    if (!best)
        return GEO_NO_RESULT;
    return path->Extend(best);
}

GeoStatus CJunction::YieldPaths(CPathList& list)
{
    while (Count() > 0) {
        CBooleanPath* path = Pop();
        if (path->Status() == PATH_ON_SAME || path->Status() == PATH_INSIDE) {
            path->StrikeOut();
            const GeoStatus status = list.Add(path);
            if (status != GEO_OK) {
                delete path;
                return status;
            }
        } else {
            delete path;
        }
    }
    return GEO_OK;
}
