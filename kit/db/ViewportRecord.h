#pragma once
#include "kit/db/Point3.h"
#include "kit/db/SymbolRecord.h"

namespace kit {

// VPORT: a model-space tiled viewport ("*Active" is the current one).
class ViewportRecord : public SymbolRecord {
public:
    ViewportRecord() : SymbolRecord(QStringLiteral("VPORT")) {}
    Point3 lowerLeft;            // in screen fractions
    Point3 upperRight{1, 1, 0};
    Point3 center;
    double height = 0.0;
    double aspectRatio = 1.0;
    Point3 direction{0, 0, 1};
    Point3 target;
    double lensLength = 50.0;
    double twistAngle = 0.0;     // radians
};

} // namespace kit
