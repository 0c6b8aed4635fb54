#pragma once
// A linearisation sink that records every point it is given with its parameter (the closest-point
// search and the self-intersection of splines read the samples back).
#include "geometry/CCache.h"
#include "geometry/CPointArray.h"
#include "geometry/CRealArray.h"

class C4dPointArray : public CCache {
public:
    C4dPointArray() = default;
    C4dPointArray(const C4dPointArray&) = delete;
    C4dPointArray& operator=(const C4dPointArray&) = delete;
    ~C4dPointArray() override;

    // Appends the point and its parameter; 2 when memory runs out.
    GeoStatus Accept(const C3Point& point, double t) override;
    using CCache::Accept;

    int Size() const { return m_points.Size(); }
    const C3Point& Point(int i) const { return m_points[i]; }
    double Parameter(int i) const { return m_parameters[i]; }

private:
    CPointArray m_points;
    CRealArray m_parameters;
};
