#pragma once
// Frame recognition of a drawing document: one viewport per drawing frame found on the layouts
// that the spaces-to-print setting selects, with its outer and inner border and its scale. The
// frame lines of each layout are gathered in a CFragment that identifies the closed rectangles;
// a layout without a closed frame falls back to one viewport per outermost block reference that
// gave frame lines, or one over the loose frame lines.
#include <memory>

class CDelvanContex;
class CDWGDrawingDoc;
class CFragment;
class CPathList;
class CPredefineDrawingFormList;
class CProportionList;
namespace kit {
class Layout;
}

// What frame recognition reads from the settings of one piece of work.
struct FrameSettings {
    int unitsSystem = 1;             // 0 inch, 1 metric
    double minFrameLineLength = 0;   // drawing units
    double minFormSize = 127;        // paper units: a recognised scale must make the frame larger
    const CPredefineDrawingFormList* forms = nullptr;
    const CProportionList* proportions = nullptr;

    // The project's settings when the context has a project that holds them, else the
    // process-wide ones.
    static FrameSettings Of(CDelvanContex* contex);
};

// Adds the frame viewports of every selected layout to the document in reading order. 0 when
// every selected layout was processed (also after a cancellation, which leaves the viewports of
// the layouts already done); otherwise the first non-zero result of frame identification.
int NewFrameViewPorts(CDWGDrawingDoc& document, CDelvanContex* contex);

// Builds and adds the viewports of one layout from its filled fragment. 0, or the status of a
// failed group query.
int NewFrameViewPortsOfLayout(CFragment& fragment, CDWGDrawingDoc& document,
                              const std::shared_ptr<kit::Layout>& layout, const FrameSettings& settings);
