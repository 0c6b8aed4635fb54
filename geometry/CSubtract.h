#pragma once
// The first operand less the second: what of the first boundary lies outside the second, and what
// of the second lies inside the first, turned round so that the difference stays on the left.
#include "geometry/CBoolean.h"

class CSubtract : public CBoolean {
public:
    CSubtract(double tolerance, CStorage* storage);
    ~CSubtract() override;

    // First call: prepares the first operand. Second call: cuts both, keeps and turns the pieces of
    // the difference and gathers them in the first list.
    GeoStatus Operate(std::int64_t id) override;
};
