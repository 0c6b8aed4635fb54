#pragma once
// Drawings of one drawing number. The product structure makes the first drawing window that gives
// a number the design drawing of that number's unit and merges every later window of the number
// into the same unit, as a further design archive: one node stands for all of them. These are the
// windows a node stands for besides its own drawing.
#include <vector>

class CDrawingWindow;
class CProductStructure;
class CProductUnit;

// The unit's design archives after its design drawing, in the order they came.
std::vector<CDrawingWindow*> MergedDrawings(const CProductUnit& unit);
// The same for the unit whose design drawing the window is; none when it is no unit's.
std::vector<CDrawingWindow*> MergedDrawings(const CProductStructure& structure, const CDrawingWindow* design);
// The design drawing of the unit the window was merged into; null when the window is the design
// drawing of its unit, or of none.
CDrawingWindow* MergedInto(const CProductStructure& structure, const CDrawingWindow* window);
