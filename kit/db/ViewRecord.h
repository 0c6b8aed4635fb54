#pragma once
#include "kit/db/Point3.h"
#include "kit/db/SymbolRecord.h"

namespace kit {

// VIEW: a named view.
class ViewRecord : public SymbolRecord {
public:
    ViewRecord() : SymbolRecord(QStringLiteral("VIEW")) {}
    Point3 center;               // x, y in the view's display coordinates
    double height = 0.0;
    double width = 0.0;
    Point3 direction{0, 0, 1};
    Point3 target;
    double lensLength = 50.0;
    double twistAngle = 0.0;     // radians
    int viewMode = 0;
    bool paperSpace() const { return (flags & 1) != 0; }
};

} // namespace kit
