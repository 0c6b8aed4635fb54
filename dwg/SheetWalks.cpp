#include "dwg/SheetWalks.h"

namespace {
thread_local SheetWalks* t_pInnermost = nullptr;
}

SheetWalks::SheetWalks(const CDWGDrawingDoc& document, std::size_t deliveryBudget)
    : m_pDocument(&document), m_pOuter(t_pInnermost), m_nDeliveryBudget(deliveryBudget)
{
    t_pInnermost = this;
}

SheetWalks::~SheetWalks()
{
    t_pInnermost = m_pOuter;
}

SheetWalks* SheetWalks::Of(const CDWGDrawingDoc* document)
{
    for (SheetWalks* walks = t_pInnermost; walks; walks = walks->m_pOuter)
        if (walks->m_pDocument == document)
            return walks;
    return nullptr;
}

const WalkRecord* SheetWalks::Find(const kit::Layout& layout, int mode) const
{
    const auto found = m_cRecords.find({&layout, mode});
    return found == m_cRecords.end() ? nullptr : found->second.get();
}

const WalkRecord* SheetWalks::Keep(const kit::Layout& layout, int mode, std::unique_ptr<WalkRecord> record)
{
    std::unique_ptr<WalkRecord>& slot = m_cRecords[{&layout, mode}];
    slot = std::move(record);
    return slot.get();
}
