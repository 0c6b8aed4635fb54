#pragma once
// The DWG module's extraction worker: turns what is drawn inside one recognised frame of a DWG or
// DXF drawing into information tables. It sets the frame filter up from the extraction
// configuration over the frame's inner border, walks the viewport's layout twice (lines, then
// texts), lets the filter analyse and sort, and fills the system fields. Built for one call.
// While the document's sheets share their walks (SheetWalks), a walk of the layout that another
// sheet has already made is replayed from its record instead.
#include "core/extraction/CQuorelDelvan.h"

class CDWGQuorelDelvan : public CQuorelDelvan {
public:
    // The tables found are merged into tables (which is not emptied first). The result of the
    // system-field step (0); 0 with the context's status cancelled when the work was cancelled;
    // -1 after one report record when the viewport has no layout in its drawing any more (say
    // after the drawing changed on disk) or the walk fails.
    int DelvViewPort(CViewPort* viewPort, int mode, CQuorelDelvanConfig* config,
                     std::vector<std::unique_ptr<CQuorelTable>>& tables, CDelvanContex* contex) override;
};
