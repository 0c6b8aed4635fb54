#pragma once
// For tests: records the files and folders the program asks the desktop to open, instead of
// opening them; or a desktop without a launcher, which opens nothing. Installed for the object's lifetime.
#include "app/shell/DesktopOpener.h"

#include <QStringList>

class RecordedDesktop {
public:
    RecordedDesktop();
    ~RecordedDesktop();
    RecordedDesktop(const RecordedDesktop&) = delete;
    RecordedDesktop& operator=(const RecordedDesktop&) = delete;

    QStringList opened; // local paths, in order
    bool launcher = true; // false: a desktop that opens nothing (no launcher)

private:
    DesktopOpener::Handler m_previous;
};
