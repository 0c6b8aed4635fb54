#pragma once
// An invisible segment joining two pieces of a path: it has no length, draws nothing (the pen moves
// over it) and is never the nearest curve.
#include "geometry/CLine.h"

class CGap : public CLine {
public:
    CGap() = default;
    CGap(const C3Point& start, const C3Point& end) : CLine(start, end) {}
    CGap(const CGap&) = default;
    CGap& operator=(const CGap&) = default;
    ~CGap() override;

    CCurve* Clone() const override;
    CURVETYPE Type() const override { return TYPE_GAP; }
    GeoStatus Length(double& length) const override;
    using CLine::PullBack;
    GeoStatus PullBack(C3Point point, C3Point& nearest, double& t, double& distance, double tolerance,
                       double avoid) const override;
    GeoStatus Persist(CStorage* storage) const override;
    // Only another gap continues a gap.
    int CoalescedWith(CCurve* next) override;
};
