#include "geometry/CPath.h"

#include <memory>
#include <new>
#include <utility>

#include "geometry/CAffine.h"
#include "geometry/CCache.h"
#include "geometry/CCurve.h"
#include "geometry/CExtents.h"
#include "geometry/CRay.h"
#include "geometry/CTransformedCurve.h"
#include "geometry/CUnboundedLine.h"

namespace {
// Clones every curve of source into target (which must be empty); on failure target holds the
// clones made so far.
GeoStatus CloneCurves(const CPath& source, CGeoObjectArray& target)
{
    GeoStatus status = GEO_OK;
    for (int i = 0; i < source.Size() && status == GEO_OK; ++i) {
        CCurve* copy = source.Curve(i)->Clone();
        status = copy ? target.Add(copy) : GEO_NO_MEMORY;
        if (status != GEO_OK)
            delete copy;
    }
    return status;
}
} // namespace

CPath::CPath(const CPath& source, GeoStatus& status)
    : m_nProperty(source.m_nProperty), m_dStartTrim(source.m_dStartTrim), m_dEndTrim(source.m_dEndTrim)
{
    status = CloneCurves(source, *this);
}

CPath& CPath::operator=(const CPath& source)
{
    Assign(source);
    return *this;
}

GeoStatus CPath::Assign(const CPath& source)
{
    if (this == &source)
        return GEO_OK;
    CGeoObjectArray copies;
    const GeoStatus status = CloneCurves(source, copies);
    if (status != GEO_OK)
        return status; // the clones go with `copies`; this path is untouched
    CGeoObjectArray::operator=(std::move(copies));
    m_nProperty = source.m_nProperty;
    m_dStartTrim = source.m_dStartTrim;
    m_dEndTrim = source.m_dEndTrim;
    return GEO_OK;
}

CPath::~CPath() = default;

void CPath::SetProperty(unsigned char bit, int on)
{
    if (on)
        m_nProperty |= bit;
    else
        m_nProperty &= static_cast<unsigned char>(~bit);
}

GeoStatus CPath::Add(CCurve* curve, int connected)
{
    const GeoStatus status = CGeoObjectArray::Add(curve);
    if (status == GEO_OK && !connected)
        SetProperty(HAS_GAPS, 1);
    return status;
}

GeoStatus CPath::GetStartPoint(C3Point& point) const
{
    return Size() > 0 ? Curve(0)->GetStartPoint(point) : GEO_NOT_AVAILABLE;
}

GeoStatus CPath::GetEndPoint(C3Point& point) const
{
    return Size() > 0 ? Curve(Size() - 1)->GetEndPoint(point) : GEO_NOT_AVAILABLE;
}

GeoStatus CPath::EndPoints(C3Point& start, C3Point& end) const
{
    const GeoStatus status = GetStartPoint(start);
    return status != GEO_OK ? status : GetEndPoint(end);
}

GeoStatus CPath::EndPointGeometry(int atEnd, C3Point& point, C3Point& tangent, double& curvature) const
{
    if (Size() == 0)
        return GEO_NOT_AVAILABLE;
    const CCurve* curve = Curve(atEnd ? Size() - 1 : 0);
    return curve->Evaluate(atEnd ? curve->End() : curve->Start(), point, tangent, curvature, nullptr, nullptr);
}

GeoStatus CPath::UpdateExtents(int tight, CExtents& box, CAffine* transform)
{
    for (int i = 0; i < Size(); ++i) {
        const GeoStatus status = Curve(i)->UpdateExtents(tight, i > 0, box, transform);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

GeoStatus CPath::Wireframe(CExtents& box, CAffine* transform)
{
    for (int i = 0; i < Size(); ++i) {
        const GeoStatus status = Curve(i)->Wireframe(i > 0, box, transform);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

int CPath::Complexity() const
{
    int sum = 0;
    for (int i = 0; i < Size(); ++i)
        sum += Curve(i)->Complexity();
    return sum;
}

GeoStatus CPath::Length(double& length) const
{
    length = 0.0;
    for (int i = 0; i < Size(); ++i) {
        double piece = 0.0;
        const GeoStatus status = Curve(i)->Length(piece);
        if (status != GEO_OK)
            return status;
        length += piece;
    }
    return GEO_OK;
}

GeoStatus CPath::Move(const C3Point& offset)
{
    for (int i = 0; i < Size(); ++i) {
        const GeoStatus status = Curve(i)->Move(offset);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

GeoStatus CPath::Transform(CTransform* transform)
{
    if (!transform)
        return GEO_OK;
    // Transformed copies first, so that a curve refusing the transform leaves the path whole.
    CGeoObjectArray copies;
    GeoStatus status = CloneCurves(*this, copies);
    for (int i = 0; i < copies.Size() && status == GEO_OK; ++i)
        status = static_cast<CCurve*>(copies[i])->Transform(*transform);
    if (status != GEO_OK)
        return status;
    CGeoObjectArray::operator=(std::move(copies));
    return GEO_OK;
}

GeoStatus CPath::Reverse()
{
    for (int i = 0; i < Size(); ++i) {
        const GeoStatus status = Curve(i)->Reverse();
        if (status != GEO_OK) {
            // A curve that cannot turn round leaves the path as it was.
            for (int k = 0; k < i; ++k)
                Curve(k)->Reverse();
            return status;
        }
    }
    CGeoObjectArray::Reverse();
    return GEO_OK;
}

GeoStatus CPath::Append(CPath& other)
{
    const int before = Size();
    GeoStatus status = MakeRoom(before, other.Size());
    if (status != GEO_OK)
        return status;
    for (int i = 0; i < other.Size(); ++i)
        m_pData[before + i] = other.m_pData[i];
    other.RemoveAll();
    if (Size() > 0)
        m_dEndTrim = Curve(Size() - 1)->End();
    return GEO_OK;
}

GeoStatus CPath::SplitAtCusps()
{
    CGeoObjectArray slices;
    GeoStatus status = GEO_OK;
    int next = 0;
    for (; next < Size() && status == GEO_OK; ++next) {
        CCurve* curve = Curve(next);
        m_pData[next] = nullptr; // the curve is handed to its own slicing
        int index = 0;
        for (;;) {
            CCurve* slice = nullptr;
            const GeoStatus sliced = curve->NextSlice(index, slice);
            if (slice && (status = slices.Add(slice)) != GEO_OK) {
                delete slice;
                if (sliced != GEO_NO_RESULT)
                    delete curve; // not yet consumed by its last slice
                break;
            }
            if (sliced == GEO_NO_RESULT)
                break;
            if (sliced != GEO_OK) {
                status = sliced;
                break;
            }
        }
    }
    // Curves not reached after a failure are kept behind the slices made so far.
    for (int i = next; i < Size(); ++i) {
        const GeoStatus kept = slices.Add(m_pData[i]);
        if (kept != GEO_OK) {
            delete m_pData[i];
            if (status == GEO_OK)
                status = kept;
        }
        m_pData[i] = nullptr;
    }
    CGeoObjectArray::operator=(std::move(slices));
    return status;
}

GeoStatus CPath::SnapEnds(const C3Point& start, const C3Point& end)
{
    if (Size() == 0)
        return GEO_BAD_ARGUMENT;
    GeoStatus status = Curve(0)->SnapEnd(SIDE_START, start);
    if (status == GEO_OK)
        status = Curve(Size() - 1)->SnapEnd(SIDE_END, end);
    SetClosed(start == end);
    return status;
}

GeoStatus CPath::WrapUp()
{
    if (Size() == 0) {
        RemoveAll();
        return GEO_NO_RESULT;
    }
    m_dStartTrim = Curve(0)->Start();
    m_dEndTrim = Curve(Size() - 1)->End();
    C3Point start, end;
    SetClosed(EndPoints(start, end) == GEO_OK && PointDistance(start, end) < 1e-6);
    return ReallocateToSize();
}

GeoStatus CPath::Linearize(double tolerance, CAffine* affine, CTransform* transform, CCache* cache) const
{
    if (!cache)
        return GEO_BAD_ARGUMENT;
    const int last = Size() - 1;
    for (int i = 0; i <= last; ++i) {
        const CCurve* curve = Curve(i);
        CTransformedCurve seen;
        if (transform) {
            GeoStatus status = GEO_OK;
            seen = CTransformedCurve(curve, transform, status);
            if (status != GEO_OK)
                return status;
            curve = &seen;
        }
        GeoStatus status = GEO_OK;
        if (i == 0)
            status = curve->LinearizePart(m_dStartTrim, last == 0 ? m_dEndTrim : curve->End(), tolerance, affine,
                                          *cache);
        else if (i == last)
            status = curve->LinearizePart(curve->Start(), m_dEndTrim, tolerance, affine, *cache);
        else
            status = curve->Linearize(tolerance, affine, *cache);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

GeoStatus CPath::NearestPoint(const C3Point& point, C3Point* nearest, double* distance, CCurve** curve,
                              double* parameter, int* index) const
{
    double best = GEO_INFINITE;
    int bestIndex = -1;
    C3Point bestPoint;
    double bestT = 0.0;
    for (int i = 0; i < Size(); ++i) {
        C3Point p;
        double t = 0.0;
        double d = GEO_INFINITE;
        // Only the first curve offers its start: every other start is its predecessor's end.
        if (Curve(i)->NearestPoint(point, p, t, d, i > 0) != GEO_OK || !(d < best))
            continue;
        best = d;
        bestIndex = i;
        bestPoint = p;
        bestT = t;
    }
    if (distance)
        *distance = best;
    if (curve)
        *curve = bestIndex >= 0 ? Curve(bestIndex) : nullptr;
    if (index)
        *index = bestIndex;
    if (bestIndex < 0)
        return GEO_NO_RESULT;
    if (nearest)
        *nearest = bestPoint;
    if (parameter)
        *parameter = bestT;
    return GEO_OK;
}

int CPath::HitTest(const C3Point& point, double tolerance) const
{
    if (Size() == 0)
        return 0;
    C3Point end;
    if (Curve(0)->GetStartPoint(end) == GEO_OK && end.DistanceTo(point) <= tolerance)
        return 1;
    for (int i = 0; i < Size(); ++i) {
        if (Curve(i)->GetEndPoint(end) == GEO_OK && end.DistanceTo(point) <= tolerance)
            return 1;
        if (Curve(i)->HitTest(point, tolerance))
            return 1;
    }
    return 0;
}

GeoStatus CPath::UpdateIntercepts(CRay* ray, int& count) const
{
    if (Hidden() || !Fillable())
        return GEO_OK;
    for (int i = 0; i < Size(); ++i) {
        const GeoStatus status = Curve(i)->UpdateIntercepts(ray, count);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

GeoStatus CPath::UpdateIntercepts(CUnboundedLine* line, int keepZero, double* minPositive, double* maxPositive,
                                  double* maxNegative, double* minNegative) const
{
    if (Hidden())
        return GEO_OK;
    for (int i = 0; i < Size(); ++i) {
        const GeoStatus status =
            Curve(i)->UpdateIntercepts(line, keepZero, minPositive, maxPositive, maxNegative, minNegative);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}
