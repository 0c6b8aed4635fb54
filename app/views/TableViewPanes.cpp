/*
 * Holds the table views' panes in one program-wide pointer that Install overwrites without freeing
 * anything.
 */
#include "app/views/TableViewPanes.h"

namespace {
TableViewPanes* g_pTablePanes = nullptr;
} // namespace

TableViewPanes* TableViewPanes::Current()
{
    return g_pTablePanes;
}

void TableViewPanes::Install(TableViewPanes* panes)
{
    g_pTablePanes = panes;
}
