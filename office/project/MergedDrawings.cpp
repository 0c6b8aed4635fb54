/*
 * Looks up which drawing windows share a unit with a design drawing, and which design drawing a
 * merged window stands under. Both lookups that start from a window walk the structure's units in
 * order and rely on the per-unit overload, so what counts as merged is decided in one place.
 */
#include "office/project/MergedDrawings.h"

#include "core/model/CDrawingWindow.h"
#include "core/model/CEngineerArchive.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductUnit.h"
#include "platform/RuntimeClass.h"

#include <algorithm>

std::vector<CDrawingWindow*> MergedDrawings(const CProductUnit& unit)
{
    std::vector<CDrawingWindow*> merged;
    const CDrawingWindow* design = unit.GetDesignArchive();
    for (const CEngineerArchive& archive : unit.m_cArchives) {
        // An archive of another type, or whose object is no drawing window, gives null here and is
        // left out.
        auto* window = archive.m_nType == ARCHIVE_DESIGN ? platform::RuntimeCast<CDrawingWindow>(archive.m_pObject) : nullptr;
        if (window && window != design)
            merged.push_back(window);
    }
    return merged;
}

std::vector<CDrawingWindow*> MergedDrawings(const CProductStructure& structure, const CDrawingWindow* design)
{
    if (!design)
        return {};
    for (const auto& unit : structure.m_cUnits)
        if (unit && unit->GetDesignArchive() == design)
            return MergedDrawings(*unit);
    return {};
}

CDrawingWindow* MergedInto(const CProductStructure& structure, const CDrawingWindow* window)
{
    if (!window)
        return nullptr;
    for (const auto& unit : structure.m_cUnits) {
        if (!unit)
            continue;
        CDrawingWindow* design = unit->GetDesignArchive();
        // Being a unit's design drawing ends the search, even if a later unit also lists the
        // window.
        if (design == window)
            return nullptr;
        const std::vector<CDrawingWindow*> merged = MergedDrawings(*unit);
        if (std::find(merged.begin(), merged.end(), window) != merged.end())
            return design;
    }
    return nullptr;
}
