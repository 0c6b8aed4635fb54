#pragma once
// The font of the property panes: the application's font with the size, weight and slant of the
// menu font, taken again whenever the system's fonts change.
#include <QFont>

class PaneFont {
public:
    PaneFont() = delete;

    static QFont Font();
};
