#pragma once
#include "kit/db/SymbolRecord.h"

namespace kit {

// STYLE: a text style (flag 1 marks a shape file entry rather than a text style).
class TextStyleRecord : public SymbolRecord {
public:
    TextStyleRecord() : SymbolRecord(QStringLiteral("STYLE")) {}

    bool isShapeFile() const { return (flags & 1) != 0; }

    QString fontFile;
    QString bigFontFile;
    double height = 0.0;         // 0: not fixed
    double widthFactor = 1.0;
    double oblique = 0.0;        // radians
    int generationFlags = 0;
    double lastHeight = 2.5;
};

} // namespace kit
