#pragma once
#include "kit/db/Point3.h"

#include <QString>

#include <cstdint>

namespace kit {

// The header values of a drawing that the system reads.
struct DatabaseHeader {
    QString version = QStringLiteral("AC1015");  // $ACADVER: AC1009 (R12) ... AC1032 (2018)
    QString codePage = QStringLiteral("ANSI_1252"); // $DWGCODEPAGE
    int maintenanceVersion = 0;
    Point3 insertionBase;      // $INSBASE
    Point3 extentsMin;         // $EXTMIN
    Point3 extentsMax;         // $EXTMAX
    Point3 limitsMin;          // $LIMMIN
    Point3 limitsMax{420, 297, 0}; // $LIMMAX
    Point3 paperInsertionBase; // $PINSBASE
    Point3 paperExtentsMin;    // $PEXTMIN
    Point3 paperExtentsMax;    // $PEXTMAX
    Point3 paperLimitsMin;     // $PLIMMIN
    Point3 paperLimitsMax{420, 297, 0}; // $PLIMMAX
    bool lineweightDisplay = false; // $LWDISPLAY
    int insertUnits = 4;       // $INSUNITS: 1 inches, 4 millimetres, ...
    int measurement = 1;       // $MEASUREMENT: 0 imperial, 1 metric
    int linearUnits = 2;       // $LUNITS
    int linearPrecision = 4;   // $LUPREC
    double linetypeScale = 1.0; // $LTSCALE
    double textSize = 2.5;     // $TEXTSIZE
    QString textStyle = QStringLiteral("Standard"); // $TEXTSTYLE
    QString currentLayer = QStringLiteral("0");     // $CLAYER
    int pointMode = 0;         // $PDMODE
    double pointSize = 0.0;    // $PDSIZE
    int fillMode = 1;          // $FILLMODE
    int tileMode = 1;          // $TILEMODE
    std::uint64_t handleSeed = 0; // $HANDSEED: new objects get handles from here up

    // Release number of the version, for comparisons: 12 (AC1009), 13, 14, 2000, 2004, 2007,
    // 2010, 2013, 2018; 0 when unknown.
    int release() const;
    // Whether strings of the drawing are UTF-8 (2007 and later) rather than in the code page.
    bool isUnicode() const { return release() >= 2007; }
};

} // namespace kit
