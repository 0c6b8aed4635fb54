#pragma once
// A linearisation sink that grows a box by the samples of a spline and, where the samples turn in
// x or in y, by the spline's exact extreme there (Newton's method on the derivative along the
// axis, from the sample's parameter).
#include "geometry/CCache.h"

class CAffine;
class CExtents;
class CNURBS;

class CNURBSExtentsCache : public CCache {
public:
    // The samples arrive transformed by transform (when given); the extremes are sought along the
    // curve directions that the transform carries onto its x and y axes.
    CNURBSExtentsCache(const CNURBS* curve, CAffine* transform, CExtents* box);
    CNURBSExtentsCache(const CNURBSExtentsCache&) = delete;
    CNURBSExtentsCache& operator=(const CNURBSExtentsCache&) = delete;
    ~CNURBSExtentsCache() override;

    GeoStatus Accept(const C3Point& point, double t) override;
    using CCache::Accept;
    // 0: every sample is wanted, the first included.
    int Started() override { return 0; }

private:
    // The extreme along direction near t, when Newton's method finds one in the domain.
    void Refine(const C3Point& direction, double t);

    const CNURBS* m_pCurve = nullptr;
    C3Point m_xDirection{1.0, 0.0, 0.0};
    C3Point m_yDirection{0.0, 1.0, 0.0};
    CAffine* m_pTransform = nullptr;
    CExtents* m_pBox = nullptr;
    bool m_bFirst = true;
    double m_dPreviousX = 0.0;
    double m_dPreviousDx = 0.0;
    double m_dPreviousY = 0.0;
    double m_dPreviousDy = 0.0;
};
