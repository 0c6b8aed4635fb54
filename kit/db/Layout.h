#pragma once
#include "kit/db/PlotSettings.h"

namespace kit {

// LAYOUT: a sheet (paper space) or the model tab, with its own page setup.
class Layout : public PlotSettings {
public:
    Layout() : PlotSettings(QStringLiteral("LAYOUT")) {}

    QString layoutName;               // 1 of AcDbLayout: the tab's name
    int layoutFlags = 0;              // 70 of AcDbLayout
    int tabOrder = 0;                 // 71
    Point3 limitsMin;
    Point3 limitsMax;
    Point3 insertionBase;
    Point3 extentsMin;
    Point3 extentsMax;
    double elevation = 0.0;
    Handle blockRecord;               // 330 of AcDbLayout: its *Model_Space / *Paper_Space block
    Handle lastActiveViewport;        // 331

    bool isModelLayout() const { return layoutName.compare(QLatin1String("Model"), Qt::CaseInsensitive) == 0; }
};

} // namespace kit
