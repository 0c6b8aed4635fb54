#pragma once
// The linearisation sink: a curve being linearised hands it one point after another. Every
// default but the ray clipping returns -1; a real sink overrides Accept(point, parameter).
#include "geometry/C3Point.h"
#include "geometry/CGeoObject.h"
#include "geometry/GeoDefs.h"

class CCurve;

class CCache : public CGeoObject {
public:
    CCache() = default;
    CCache(const CCache&) = default;
    CCache& operator=(const CCache&) { return *this; }
    ~CCache() override;

    virtual GeoStatus Accept(CCurve* const curve);
    // An infinite ray from p along d, accepted as its end where it leaves the signed 16-bit
    // coordinate range.
    virtual GeoStatus Accept(const C3Point& p, const C3Point& d);
    virtual GeoStatus Accept(const C3Point& p, double parameter);
    virtual GeoStatus SkipTo(const C3Point& p);
    virtual GeoStatus Reset();
    virtual GeoStatus WrapUp();
    virtual int Started();
};
