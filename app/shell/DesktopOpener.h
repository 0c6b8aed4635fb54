#pragma once
// Opens a file or folder with the desktop's application for it (the output folder after PLT
// output, the last PDF after PDF output). Tests install a handler that records what would have
// been opened (app/testing/RecordedDesktop).
#include <QString>
#include <QUrl>

#include <functional>

class DesktopOpener {
public:
    using Handler = std::function<bool(const QUrl&)>;

    // Opens the local file or folder; false when the desktop could not, which the output pane
    // then says with the path.
    static bool Open(const QString& path);
    // Installs a handler in place of the desktop and returns the one it replaces; an empty
    // handler restores the desktop.
    static Handler Install(Handler handler);
};
