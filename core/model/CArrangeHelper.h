#pragma once
// Lays the printable drawing windows of a print job out on a paper sheet or roll: their positions,
// rotations and, for windows too large for the paper, auto-fit scales. Three modes: 0 packs with a
// recursive guillotine packing that also fills the space left free to the right of earlier rows;
// 1 packs with the plain recursive guillotine packing; 2 puts the windows one below the other in
// their given order. Sizes are the windows' deflated sizes in the output unit.
//
// The packings try both orientations of every window they place and keep the less wasteful one.
// Both trials branch again only where the strip beside the window is as high as the next window
// is wide, which the ordering by width keeps rare: the work grows about with the square of the
// number of windows (core_model_bench).
#include "core/model/CDrawingRect.h"
#include "core/model/ZPSize.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class CDrawingWindow;
class CReport;

class CArrangeHelper {
public:
    enum ArrangMode : int {
        ARRANGE_FILL_POCKETS = 0,
        ARRANGE_GUILLOTINE = 1,
        ARRANGE_COLUMN = 2,
    };

    CArrangeHelper() = default;
    CArrangeHelper(const CArrangeHelper&) = default;
    CArrangeHelper& operator=(const CArrangeHelper&) = default;
    ~CArrangeHelper() = default;

    // The paper's printable width (across which windows are packed) and length, the gaps between
    // windows side by side and between rows, and how far below the start of a band a row begun
    // at the left edge may reach while it uses or hands on a pocket from the row above.
    void InitSetting(const ZPSize& paper, double horizontalGap, double verticalGap, double lengthLimit);

    // Lays out the windows whose print flag is set. 1 when done; 0 when working memory ran out,
    // which is also reported as "Out of Memory!" (code 3) into report when one is given.
    int Arrange(std::list<CDrawingWindow*>* windows, ArrangMode mode, int autoFit, CReport* report = nullptr);

private:
    struct Packing;
    using Records = std::vector<CDrawingRect>;

    void ArrangeColumn(const std::vector<CDrawingWindow*>& windows, int autoFit) const;
    // Packs the region and appends the placed windows' records to placed; the placed area.
    double ArrangeSolution1(Packing& packing, double x, double y, double width, double height, double extraX,
                            double extraY, double extraWidth, double extraHeight, Records& placed);
    double ArrangeSolution2(Packing& packing, double x, double y, double width, double height, Records& placed);

    double m_dPaperWidth = 960.0;
    double m_dPaperHeight = 120.0;
    double m_dHGap = 2.0;
    double m_dVGap = 2.0;
    double m_dLengthLimit = 1200.0;
    double m_dOriginX = 0.0;
    double m_dOriginY = 0.0;
    double m_dBandStart = 0.0;
};
