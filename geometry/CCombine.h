#pragma once
// Collects paths and writes them out as one shape exactly as they were fed: no cutting, no loops,
// curves untrimmed.
#include "geometry/CBoolean.h"

class CCombine : public CBoolean {
public:
    CCombine();
    explicit CCombine(CStorage* storage);
    ~CCombine() override;

    int Trim() override;
    // Accepts any flags.
    GeoStatus NewPathIn(int closed, int fillable, std::int64_t id) override;
    // Keeps the curve whole.
    GeoStatus AcceptCurve(CCurve* curve, std::int64_t id) override;
    GeoStatus Operate(std::int64_t id) override;
    // Announces each path with its fillable flag.
    GeoStatus NewPathOut(CBooleanPath* path) override;
    GeoStatus WrapUp() override;
};
