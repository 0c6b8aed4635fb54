#include "app/shell/DesktopOpener.h"

#include "office/pool/MainWindowOutput.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"

#include <QDesktopServices>
#include <QDir>

#include <utility>

namespace {

DesktopOpener::Handler& Installed()
{
    static DesktopOpener::Handler handler;
    return handler;
}

// A desktop without a launcher (a plain window manager) opens nothing: the output pane names the
// path, so that the user can open it by hand.
void ReportNotOpened(const QString& path)
{
    MainWindowOutput* output = MainWindowOutput::Current();
    if (!output)
        return;
    const CResourceString failed(41200, QStringLiteral("桌面无法打开“%1”，请手动打开"));
    output->OutputMessage(ERRCODE_UNKNOWN, failed.Text().arg(QDir::toNativeSeparators(path)));
}

} // namespace

bool DesktopOpener::Open(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    const bool opened = Installed() ? Installed()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        ReportNotOpened(path);
    return opened;
}

DesktopOpener::Handler DesktopOpener::Install(Handler handler)
{
    return std::exchange(Installed(), std::move(handler));
}
