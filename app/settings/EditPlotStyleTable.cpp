/*
 * Tries the desktop first and returns at once on success; only a failed opening reaches the
 * warning, which shows the path with the platform's own separators.
 */
#include "app/settings/EditPlotStyleTable.h"

#include "app/shell/DesktopOpener.h"
#include "app/shell/UserPrompts.h"
#include "core/model/CResourceString.h"

#include <QDir>

bool editPStyleTable(const QString& path, QWidget* parent)
{
    if (DesktopOpener::Open(path))
        return true;
    const CResourceString failed(41201, QStringLiteral("没有可以修改打印样式表的程序，未能打开“%1”。"));
    ShowMessage(failed.Text().arg(QDir::toNativeSeparators(path)), QMessageBox::Ok, QMessageBox::Warning,
                QMessageBox::NoButton, parent);
    return false;
}
