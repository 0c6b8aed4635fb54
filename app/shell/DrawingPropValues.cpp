/*
 * Reduces a set of drawing windows to the properties they share. ValuesOf reads one window into a
 * plain record; Common takes the first record as the pattern, compares the others with it, and at
 * the end turns the results into mask bits and blanks what differs.
 */
#include "app/shell/DrawingPropValues.h"

#include "core/model/CDrawingWindow.h"
#include "core/model/CViewPort.h"

#include <cmath>

namespace {

constexpr double kTolerance = 1e-10;

bool Same(double a, double b)
{
    // The tolerance is absolute and does not grow with the size of the numbers.
    return std::fabs(a - b) <= kTolerance;
}

DrawingPropValues ValuesOf(const CDrawingWindow& window)
{
    DrawingPropValues values;
    values.fileName = window.GetFileName();
    // The form name calls need these two outputs; their values are not used here.
    int lengthened = 0;
    int inexact = 0;
    window.GetOriginalFormName(values.originalSheet, lengthened, inexact);
    window.GetOutputFormName(values.outputSheet, lengthened, inexact);
    if (const CViewPort* viewport = window.GetViewPort()) {
        const ZPSize size = viewport->GetRecomendDrawingWindowSize(1);
        values.width = size.cx;
        values.height = size.cy;
        values.scalePaper = viewport->GetScaleNumerator();
        values.scaleDrawing = viewport->GetScaleDenominator();
    }
    // An auto-fit scale of 0.5 with an output scale of 2 gives 1, so windows with different
    // factors can still agree.
    values.outputScale = window.GetAutoFitScale() * window.GetOutputScale();
    return values;
}

} // namespace

DrawingPropValues DrawingPropValues::Common(const std::vector<CDrawingWindow*>& windows)
{
    DrawingPropValues common;
    bool first = true;
    bool sameFile = true, sameOriginal = true, sameSize = true, sameScale = true, sameOutput = true,
         sameOutputScale = true;
    for (const CDrawingWindow* window : windows) {
        if (!window)
            continue;
        const DrawingPropValues values = ValuesOf(*window);
        if (first) {
            common = values;
            first = false;
            continue;
        }
        // A flag that has turned false stays false. Comparing with the first window, not the
        // previous one, keeps small differences from adding up along the set.
        sameFile = sameFile && values.fileName == common.fileName;
        sameOriginal = sameOriginal && values.originalSheet == common.originalSheet;
        sameSize = sameSize && Same(values.width, common.width) && Same(values.height, common.height);
        sameScale = sameScale && Same(values.scalePaper, common.scalePaper) && Same(values.scaleDrawing, common.scaleDrawing);
        sameOutput = sameOutput && values.outputSheet == common.outputSheet;
        sameOutputScale = sameOutputScale && Same(values.outputScale, common.outputScale);
    }
    // Covers a list of nulls as well as an empty one; without it the untouched flags would set the
    // whole mask.
    if (first)
        return DrawingPropValues();
    common.mask = 0;
    if (sameFile)
        common.mask |= MASK_FILE_NAME;
    else
        common.fileName.clear();
    if (sameOriginal)
        common.mask |= MASK_ORIGINAL_SHEET;
    else
        common.originalSheet.clear();
    // One differing side drops both: 420 x 297 and 420 x 594 give -1 for width and height, and
    // with the rest equal the mask is 0xF3 instead of 0xFF.
    if (sameSize) {
        common.mask |= MASK_WIDTH | MASK_HEIGHT;
    } else {
        common.width = -1.0;
        common.height = -1.0;
    }
    if (sameScale) {
        common.mask |= MASK_SCALE;
    } else {
        common.scalePaper = -1.0;
        common.scaleDrawing = -1.0;
    }
    if (sameOutput)
        common.mask |= MASK_OUTPUT_SHEET;
    else
        common.outputSheet.clear();
    if (sameOutputScale)
        common.mask |= MASK_OUTPUT_SCALE;
    else
        common.outputScale = -1.0;
    return common;
}
