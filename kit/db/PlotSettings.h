#pragma once
#include "kit/db/Object.h"
#include "kit/db/Point3.h"

namespace kit {

// PLOTSETTINGS: a page setup. Paper sizes and margins are millimetres as the drawing stores them.
class PlotSettings : public Object {
public:
    // Plot layout flags (group 70).
    enum Flag : int {
        kPlotViewportBorders = 1, kShowPlotStyles = 2, kPlotCentered = 4, kPlotHidden = 8,
        kUseStandardScale = 16, kPlotPlotStyles = 32, kScaleLineweights = 64, kPrintLineweights = 128,
        kDrawViewportsFirst = 512, kModelType = 1024, kUpdatePaper = 2048, kZoomToPaperOnUpdate = 4096,
        kInitializing = 8192, kPrevPlotInit = 16384
    };
    enum PlotType : int { kDisplay = 0, kExtents = 1, kLimits = 2, kView = 3, kWindow = 4, kLayout = 5 };
    enum PaperUnits : int { kInches = 0, kMillimeters = 1, kPixels = 2 };

    PlotSettings() : PlotSettings(QStringLiteral("PLOTSETTINGS")) {}

    bool isModelType() const { return (plotFlags & kModelType) != 0; }
    bool plotPlotStyles() const { return (plotFlags & kPlotPlotStyles) != 0; }
    void setPlotPlotStyles(bool on) { plotFlags = on ? (plotFlags | kPlotPlotStyles) : (plotFlags & ~kPlotPlotStyles); }
    bool useStandardScale() const { return (plotFlags & kUseStandardScale) != 0; }

    QString pageSetupName;            // 1
    QString plotConfigurationName;    // 2: printer or plot configuration file
    QString paperSizeName;            // 4: canonical media name
    QString plotViewName;             // 6
    QString styleSheet;               // 7: plot-style table
    double marginLeft = 0.0;          // 40..43: unprintable margins
    double marginBottom = 0.0;
    double marginRight = 0.0;
    double marginTop = 0.0;
    double paperWidth = 0.0;          // 44, 45
    double paperHeight = 0.0;
    Point3 plotOrigin;                // 46, 47
    Point3 windowMin;                 // 48, 49
    Point3 windowMax;                 // 140, 141
    double customScaleNumerator = 1.0;   // 142: real-world units
    double customScaleDenominator = 1.0; // 143: drawing units
    int plotFlags = 0;                // 70
    int paperUnits = kMillimeters;    // 72
    int plotRotation = 0;             // 73: quarter turns 0..3
    int plotType = kLayout;           // 74
    int standardScaleType = 0;        // 75
    double standardScale = 1.0;       // 147
    int shadePlotMode = 0;            // 76
    int shadePlotResolution = 0;      // 77
    int shadePlotDpi = 300;           // 78
    Point3 paperImageOrigin;          // 148, 149

protected:
    explicit PlotSettings(QString typeName) : Object(std::move(typeName)) {}
};

} // namespace kit
