#include "app/settings/EditPlotStyleTable.h"

#include "app/shell/DesktopOpener.h"

void editPStyleTable(const QString& path, QWidget*)
{
    DesktopOpener::Open(path);
}
