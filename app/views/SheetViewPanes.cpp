/*
 * Keeps one program-wide pointer to the installed panes, which Install replaces without deleting
 * the previous object.
 */
#include "app/views/SheetViewPanes.h"

namespace {

SheetViewPanes* g_pPanes = nullptr;

} // namespace

SheetViewPanes* SheetViewPanes::Current()
{
    return g_pPanes;
}

void SheetViewPanes::Install(SheetViewPanes* panes)
{
    g_pPanes = panes;
}
