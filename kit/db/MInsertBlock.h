#pragma once
#include "kit/db/BlockReference.h"

namespace kit {

// INSERT with rows and columns. Spacings are in block units, not scaled.
class MInsertBlock : public BlockReference {
public:
    int columns = 1;
    int rows = 1;
    double columnSpacing = 0.0;
    double rowSpacing = 0.0;
};

} // namespace kit
