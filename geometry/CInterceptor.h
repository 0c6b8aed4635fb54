#pragma once
// Tests one chain of points, segment by segment, against a line (a segment, ray or unbounded
// line): each call of FindIntercept takes the next point and says whether the segment from the
// previous point crosses the line. Short-lived: one object per chain.
#include "geometry/C3Point.h"
#include "geometry/GeoDefs.h"

class CLine;

class CInterceptor {
public:
    CInterceptor() = default;
    // Status 2103 when the line's direction has a squared length below 1e-9.
    CInterceptor(CLine* line, GeoStatus& status);

    // 1 when the segment from the previous point to p changes sides of the line strictly: s is
    // the crossing's parameter on the line and share the weight of the previous point; else 0 with
    // s = share = 0. p becomes the previous point in any case.
    int FindIntercept(const C3Point& p, double& s, double& share);
    // Whether the point last given lies on the line (within 1e-9 of its length), and where.
    bool LastOnLine() const;
    double LastParameter() const;

protected:
    CLine* m_pLine = nullptr;
    C3Point m_normal;        // the line's velocity turned left in the xy plane (not unit)
    double m_offset = 0.0;   // normal . origin
    double m_velocitySq = 0.0;
    C3Point m_previous;
    double m_previousValue = 0.0;
    bool m_bFirst = true;
};
