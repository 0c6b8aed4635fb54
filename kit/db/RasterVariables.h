#pragma once
#include "kit/db/Object.h"

namespace kit {

// RASTERVARIABLES: how a drawing shows its pictures (named "ACAD_IMAGE_VARS" in the named-object
// dictionary).
class RasterVariables : public Object {
public:
    RasterVariables() : Object(QStringLiteral("RASTERVARIABLES")) {}
    int classVersion = 0;
    int imageFrame = 1;     // 0 no frames, 1 frames shown and plotted, 2 shown but not plotted
    int imageQuality = 1;   // 0 draft, 1 high
    int units = 0;          // insertion units: 0 none, 1 millimetre ... 5 inch ...
};

} // namespace kit
