#pragma once
#include "kit/db/SymbolRecord.h"

#include <vector>

namespace kit {

// LTYPE: a dash pattern. Positive lengths are dashes, negative ones gaps, 0 dots.
class LinetypeRecord : public SymbolRecord {
public:
    LinetypeRecord() : SymbolRecord(QStringLiteral("LTYPE")) {}

    int numDashes() const { return static_cast<int>(dashes.size()); }

    QString description;
    double patternLength = 0.0;
    std::vector<double> dashes;
};

} // namespace kit
