#pragma once
#include "kit/db/Color.h"
#include "kit/db/SymbolRecord.h"

namespace kit {

// LAYER.
class LayerRecord : public SymbolRecord {
public:
    enum Flag : int { kFrozen = 1, kFrozenInNewViewports = 2, kLocked = 4 };

    LayerRecord() : SymbolRecord(QStringLiteral("LAYER")) {}

    bool isOn() const { return on; }
    bool isOff() const { return !on; }
    bool isFrozen() const { return (flags & kFrozen) != 0; }
    bool isLocked() const { return (flags & kLocked) != 0; }

    bool on = true;           // a negative colour in the file means off
    Color color{7, false, 0};
    QString linetype = QStringLiteral("Continuous");
    int lineweight = kLineWeightDefault;
    bool plottable = true;
    Handle plotStyle;
};

} // namespace kit
