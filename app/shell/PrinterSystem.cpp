/*
 * Holds the program-wide choice of printer system: an installed one goes before the Qt one, which
 * Current creates on its first call.
 */
#include "app/shell/PrinterSystem.h"

#include "app/shell/QtPrinterSystem.h"

namespace {

PrinterSystem* g_installed = nullptr;

} // namespace

PrinterSystem& PrinterSystem::Current()
{
    static QtPrinterSystem qtPrinters;
    return g_installed ? *g_installed : qtPrinters;
}

void PrinterSystem::Install(PrinterSystem* system)
{
    g_installed = system;
}
