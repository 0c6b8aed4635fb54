// The operations of the base class that hand out curves of other classes (arc-length, offset and
// transformed copies, NURBS approximations) or meet a line of sight: kept apart, so that the base
// class's own file depends on none of its subclasses.
#include "geometry/CCurve.h"

#include <cmath>
#include <memory>
#include <new>

#include "geometry/CAffine.h"
#include "geometry/CCurvePair.h"
#include "geometry/CCurvesXYDistance.h"
#include "geometry/CMappedCurve.h"
#include "geometry/CNURBS.h"
#include "geometry/COffsetCurve.h"
#include "geometry/CRealArray.h"
#include "geometry/CSpeed.h"
#include "geometry/CTransformedCurve.h"
#include "geometry/CUnboundedLine.h"

// Builds a table of arc length against parameter and hands it to CMappedCurve. Each of the 32
// steps is integrated separately and added to a running length, so from 0 to 8 the nodes lie at 0,
// 0.25, 0.5 and so on, and the first has length 0.
GeoStatus CCurve::ArcLengthCopy(double from, double to, CCurve*& copy)
{
    copy = nullptr;
    // 33 nodes: parameters, the arc lengths up to them and the inverse speeds there.
    constexpr int kSteps = 32;
    const double step = (to - from) / kSteps;
    CSpeed speed(this);
    CRealArray parameters;
    CRealArray lengths;
    CRealArray inverses;
    double u = from;
    double length = 0.0;
    for (int i = 0; i <= kSteps; ++i) {
        if (i > 0) {
            // The last node takes the given end itself, since from + 32 * step may differ from it
            // by rounding.
            const double next = i == kSteps ? to : from + i * step;
            double piece = 0.0;
            const GeoStatus status = Integrate(speed, u, next, piece);
            if (status != GEO_OK)
                return status;
            length += piece;
            u = next;
        }
        double inverse = 0.0;
        GeoStatus status = speed.EvaluateInverse(u, inverse);
        // The chain stops at the first failure, so the table passed on below has equally many
        // parameters, lengths and inverse speeds.
        if (status == GEO_OK && (status = parameters.Add(u)) == GEO_OK && (status = lengths.Add(length)) == GEO_OK)
            status = inverses.Add(inverse);
        if (status != GEO_OK)
            return status;
    }
    return CMappedCurve::ArcLengthCopy(*this, lengths, parameters, inverses, copy);
}

GeoStatus CCurve::GetApproximation(double tolerance, CCurve*& nurbs)
{
    nurbs = nullptr;
    GeoStatus status = GEO_OK;
    std::unique_ptr<CNURBS> curve(new (std::nothrow) CNURBS(*this, tolerance, status));
    // The null test comes first: when allocation fails the constructor never runs and status still
    // reads GEO_OK.
    if (!curve)
        return GEO_NO_MEMORY;
    if (status != GEO_OK)
        return status;
    nurbs = curve.release();
    return GEO_OK;
}

GeoStatus CCurve::Offset(double distance, CCurve*& offset, C3Point* normal) const
{
    offset = nullptr;
    std::unique_ptr<COffsetCurve> curve(new (std::nothrow) COffsetCurve(this, distance, normal));
    // The offset handed out keeps its own copy of this curve, so it outlives it safely.
    if (!curve || curve->OwnBase() != GEO_OK)
        return GEO_NO_MEMORY;
    offset = curve.release();
    return GEO_OK;
}

GeoStatus CCurve::TransformCopy(CTransform& transform, CCurve*& copy) const
{
    copy = nullptr;
    // Transforming a clone directly needs both an affine invariant curve and an affine transform;
    // otherwise the copy is a wrapper that applies the transform to the curve. The base
    // AffineInvariant returns 0, so a class that does not override it gets the wrapper even for a
    // plain translation.
    if (!AffineInvariant() || !transform.Affine()) {
        GeoStatus status = GEO_OK;
        std::unique_ptr<CTransformedCurve> seen(new (std::nothrow) CTransformedCurve(this, &transform, status));
        if (!seen)
            return GEO_NO_MEMORY;
        // The copy handed out keeps its own curve and transform: neither may outlive the caller's.
        if (status == GEO_OK)
            status = seen->OwnBase();
        if (status == GEO_OK)
            copy = seen.release();
        return status;
    }
    std::unique_ptr<CCurve> clone(Clone());
    if (!clone)
        return GEO_NO_MEMORY;
    const GeoStatus status = clone->Transform(transform);
    if (status != GEO_OK)
        return status;
    copy = clone.release();
    return GEO_OK;
}

// Turns the pick into a distance problem in the XY plane: curve and point are carried into a frame
// whose Z axis is the view direction, where the line of sight is vertical. Returns 0 for a miss
// and for any failed preparation, and t is written only on a hit.
int CCurve::HitTest(const C3Point& point, const C3Vector& direction, double tolerance, double& t)
{
    C3Point view = direction.AsPoint();
    if (view.Unitize() != GEO_OK)
        return 0;
    std::unique_ptr<CCurve> mapped;
    C3Point target = point;
    // A view already along +Z, such as (0, 0, 5) after unitizing, needs no change of frame, so a
    // plain clone serves. A view along -Z takes the other branch.
    if (std::fabs(view.x) <= 1e-9 && std::fabs(view.y) <= 1e-9 && std::fabs(view.z - 1.0) <= 1e-9) {
        mapped.reset(Clone());
    } else {
        const CAffine frame{C3Vector(view)};
        CAffine inverse;
        if (inverse.SetInverse(frame) != GEO_OK)
            return 0;
        inverse.ApplyToPoint(point, target);
        CCurve* copy = nullptr;
        if (TransformCopy(inverse, copy) != GEO_OK)
            return 0;
        mapped.reset(copy);
    }
    if (!mapped)
        return 0;
    CUnboundedLine sight(target, C3Point(0.0, 0.0, 1.0));
    CCurvesXYDistance solver(mapped.get(), &sight, tolerance);
    CRealArray curveSeeds;
    CRealArray lineSeeds;
    if (mapped->Seeds(curveSeeds, nullptr, nullptr) != GEO_OK || sight.Seeds(lineSeeds, nullptr, nullptr) != GEO_OK)
        return 0;
    // The solver reports squared distances, so the limit is squared too: a tolerance of 0.5 admits
    // values up to 0.25. Each accepted hit lowers the limit, leaving the closest one at the end.
    double best = tolerance * tolerance;
    int hit = 0;
    for (int i = 0; i < curveSeeds.Size(); ++i) {
        for (int j = 0; j < lineSeeds.Size(); ++j) {
            if (solver.Solve(curveSeeds[i], lineSeeds[j]) != GEO_OK || solver.Singular())
                continue;
            double u = solver.Parameter(0);
            // The solution may lie outside the curve, so it counts only if it can be wrapped or
            // snapped into the domain; t then receives the adjusted parameter.
            if (solver.SqDist() <= best && mapped->PullIntoDomain(u, 1e-9)) {
                best = solver.SqDist();
                t = u;
                hit = 1;
            }
        }
    }
    return hit;
}

GeoStatus CCurve::UpdateIntercepts(CUnboundedLine* line, int keepZero, double* minPositive, double* maxPositive,
                                   double* maxNegative, double* minNegative)
{
    CRealArray onLine;
    CRealArray onCurve;
    // The line goes first, so onLine holds the parameters that move the bounds; those on the curve
    // are not used. Hits at -2, 0.5 and 3 send -2 to the negative bounds and the other two to the
    // positive ones.
    const GeoStatus status = Intersect(line, this, onLine, onCurve, 1e-9, 0);
    for (int i = 0; i < onLine.Size(); ++i)
        UpdateIntercept(onLine[i], keepZero, minPositive, maxPositive, maxNegative, minNegative);
    return status;
}
