#pragma once
// The header variables section of R13 to 2018 files as one field list, in file order.
#include "kit/dwg/DwgFieldDef.h"

#include <span>

namespace kit {

class DwgHeaderVariables {
public:
    // Names are the DXF names ("$LTSCALE"); values with no DXF name have a lower-case name.
    static std::span<const DwgFieldDef> fields();
};

} // namespace kit
