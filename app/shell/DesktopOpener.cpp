#include "app/shell/DesktopOpener.h"

#include <QDesktopServices>

#include <utility>

namespace {

DesktopOpener::Handler& Installed()
{
    static DesktopOpener::Handler handler;
    return handler;
}

} // namespace

bool DesktopOpener::Open(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    return Installed() ? Installed()(url) : QDesktopServices::openUrl(url);
}

DesktopOpener::Handler DesktopOpener::Install(Handler handler)
{
    return std::exchange(Installed(), std::move(handler));
}
