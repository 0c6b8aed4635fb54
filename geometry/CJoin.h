#pragma once
// Chains curves that meet end to end into paths, each continued by the smoothest way on at every
// junction; a chain that comes back to its start is closed and fillable.
#include "geometry/CFragment.h"

class CJoin : public CFragment {
public:
    CJoin(double tolerance, CStorage* storage);
    ~CJoin() override;

    int Trim() override;
    // Keeps the curve whole.
    GeoStatus AcceptCurve(CCurve* curve, std::int64_t id) override;
    GeoStatus Operate(std::int64_t id) override;
    // Announces each chain with its closed flag.
    GeoStatus NewPathOut(CBooleanPath* path) override;
    // Graph, twins, chains, and the chains written as one shape.
    GeoStatus WrapUp() override;
    // Grows every chain from its head and gathers the chains in the second operand list.
    GeoStatus Assemble();
    using CFragment::Assemble;
};
