#pragma once
// A set of paths (owned): an area with holes. Containment is decided by casting rays and counting
// crossings; the rays draw from the library's generator, which the hit test reseeds so that a
// test repeats for the same input.
#include "geometry/CGeoObjectArray.h"
#include "geometry/CPath.h"

class CAffine;
class CExtents;
class CTransform;

class CRegion : public CGeoObjectArray {
public:
    CRegion() = default;
    // A deep copy of every path; status 2 when memory runs out.
    CRegion(const CRegion& source, GeoStatus& status);
    CRegion(const CRegion&) = delete;
    CRegion& operator=(const CRegion&) = delete;
    ~CRegion() override;

    // The caller keeps i in range.
    CPath* Path(int i) const { return static_cast<CPath*>(m_pData[i]); }
    using CGeoObjectArray::Add;
    GeoStatus Add(CPath* path) { return CGeoObjectArray::Add(path); }

    GeoStatus Length(double& length) const;
    GeoStatus Move(const C3Point& offset);
    // A null transform does nothing.
    GeoStatus Transform(CTransform* transform);
    int Complexity() const;
    // Every path that is not hidden adds its extents; 0.
    GeoStatus UpdateExtents(int tight, CExtents& box, CAffine* transform);
    // The nearest point over all paths (snappable ones only when asked); 14 when none answered.
    GeoStatus NearestPoint(int snappableOnly, const C3Point& point, C3Point& nearest, double* distance,
                           CCurve** curve, double* parameter, int* pathIndex, int* curveIndex) const;
    // Casts up to `rays` random rays from point; the first ray that every path could count
    // decides: inside when the crossings are odd. When every ray failed, the last failure.
    GeoStatus TestIfContained(const C3Point& point, int rays, int& inside) const;
    // where: 0 outside, 1 on an unhidden border (within tolerance, at least 1e-6), 2 inside by
    // the rays (which may also say so for a point on the border). 0.
    GeoStatus HitTest(const C3Point& point, double tolerance, int& where) const;
    // 1 when point lies inside (unless skipInside) or on an unhidden path.
    int QuickHitTest(const C3Point& point, double tolerance, int skipInside) const;
};

// The distance of two paths: the nearest approach of their curves and their end points (1e30 and
// 0 when either is empty). A curve pair's failure other than 14 is returned.
GeoStatus PathDistance(CPath* a, CPath* b, double& distance, double tolerance);
// The smallest path distance of two regions; 0 when one lies inside the other.
GeoStatus RegionsDistance(CRegion* a, CRegion* b, double& distance);
// Whether two regions come within tolerance of each other, and how they lie: `close` and the
// flags below in the low 16 bits of *flags.
GeoStatus TestProximity(CRegion* a, CRegion* b, double tolerance, int& close, short* flags);

enum : int {
    PROXIMITY_TOUCHING = 0x0001,  // within the tolerance but not overlapping
    PROXIMITY_OVERLAPPING = 0x0102,
    PROXIMITY_A_IN_B = 0x0010,
    PROXIMITY_B_IN_A = 0x0020,
    PROXIMITY_FILLABLE = 0x0100,  // the contained region's path is fillable
    PROXIMITY_EMPTY = 0x0200,     // a region has no curves
};
