#pragma once
// A linearisation sink that watches for a test point: a sample within the tolerance, or a chord
// passing near enough that the curve, pulled back from there, comes within the tolerance, is a
// hit, and stops the linearisation (status 14).
#include "geometry/CCache.h"

class CCurve;

class CHitTestCache : public CCache {
public:
    CHitTestCache(const CCurve* curve, const C3Point& point, double tolerance);
    CHitTestCache(const CHitTestCache&) = delete;
    CHitTestCache& operator=(const CHitTestCache&) = delete;
    ~CHitTestCache() override;

    GeoStatus Accept(const C3Point& point, double t) override;
    using CCache::Accept;

    int Hit() const { return m_bHit; }

private:
    const CCurve* m_pCurve = nullptr;
    C3Point m_point;
    double m_dTolerance = 0.0;
    double m_dToleranceSq = 0.0;
    C3Point m_previous;
    double m_dPrevious = 0.0;
    bool m_bFirst = true;
    int m_bHit = 0;
};
