#pragma once
// The output visitor: curves describe themselves to it and the boolean engine writes its shapes
// through it. Every default returns -1 (not handled); a subclass overrides what it needs.
#include <cstdint>

#include "geometry/CGeoObject.h"
#include "geometry/GeoDefs.h"

class CCurve;
class CNURBS;
class CLine;
class CEllipArc;
class CPolyLine;
class CGap;

class CStorage : public CGeoObject {
public:
    CStorage() = default;
    CStorage(const CStorage&) = default;
    CStorage& operator=(const CStorage&) = default;
    ~CStorage() override;

    virtual GeoStatus InitiateCurve(const CCurve* curve);
    virtual GeoStatus InitiateNURBS(const CNURBS* nurbs);
    virtual GeoStatus AcceptLine(const CLine* line);
    virtual GeoStatus AcceptUnboundedLine(const CLine* line);
    virtual GeoStatus AcceptEllipArc(const CEllipArc* arc);
    virtual GeoStatus AcceptEllipse(const CEllipArc* arc);
    virtual GeoStatus AcceptNURBS(const CNURBS* nurbs);
    virtual GeoStatus AcceptPolyLine(const CPolyLine* polyline);
    virtual GeoStatus AcceptGap(const CGap* gap);
    virtual GeoStatus NewShape();
    virtual GeoStatus NewPath(int fillableOrClosed);
    // On 0 the visitor owns the curve; any other result leaves it with the caller.
    virtual GeoStatus AcceptCurve(CCurve* curve, std::int64_t id);
    virtual GeoStatus WrapUpPath();
    virtual GeoStatus WrapUpShape(std::int64_t id, int, int);
};
