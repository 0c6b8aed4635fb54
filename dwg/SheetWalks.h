#pragma once
// The walks of the layouts of one drawing while all its sheets are extracted one after the other
// on one thread. The first sheet of a layout walks the layout and keeps a record of what the walk
// delivered; the other sheets of that layout take their shares from the record, so that a layout
// of many sheets is walked about once instead of once per sheet. A walk that changed the drawing
// is not kept: the next sheet walks again.
//
// While an object lives it is the walks of its document on the thread that made it; objects made
// inside each other's lifetime stack.
#include "dwg/WalkRecord.h"

#include <cstddef>
#include <map>
#include <memory>
#include <utility>

class CDWGDrawingDoc;
namespace kit {
class Layout;
}

class SheetWalks {
public:
    // Each record kept has the delivery budget given (WalkRecord).
    explicit SheetWalks(const CDWGDrawingDoc& document, std::size_t deliveryBudget = WalkRecord::kDeliveryBudget);
    ~SheetWalks();
    SheetWalks(const SheetWalks&) = delete;
    SheetWalks& operator=(const SheetWalks&) = delete;

    // The walks in use for the document on this thread, or null.
    static SheetWalks* Of(const CDWGDrawingDoc* document);

    // The kept record of a walk of the layout in that mode, or null.
    const WalkRecord* Find(const kit::Layout& layout, int mode) const;
    // Keeps the record (finished) for the next sheets of the layout.
    const WalkRecord* Keep(const kit::Layout& layout, int mode, std::unique_ptr<WalkRecord> record);
    // A new record for a walk of a sheet, with the budget of these walks.
    std::unique_ptr<WalkRecord> NewRecord() const { return std::make_unique<WalkRecord>(m_nDeliveryBudget); }
    // True the first time a replay of these walks finds its record's budget spent: the extraction
    // reports it once.
    bool FirstBudgetSpent() { return !std::exchange(m_bBudgetSpent, true); }

private:
    const CDWGDrawingDoc* m_pDocument;
    SheetWalks* m_pOuter;
    std::size_t m_nDeliveryBudget;
    bool m_bBudgetSpent = false;
    std::map<std::pair<const kit::Layout*, int>, std::unique_ptr<WalkRecord>> m_cRecords;
};
