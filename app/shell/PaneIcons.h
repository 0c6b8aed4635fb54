#pragma once
// The small pictures of the docking panes, drawn rather than loaded: the images of the drawing
// list's items by their image index, and the toolbar buttons of the drawing list and the browser
// pane by command id. An unknown index or id gives an empty icon.
#include <QIcon>

class PaneIcons {
public:
    PaneIcons() = delete;

    // Image indexes of the drawing list.
    enum : int {
        IMAGE_PAGE_LIST = 0,
        IMAGE_FORMAT_LIST = 1,
        IMAGE_GROUP = 2,
        IMAGE_PRINTED = 3,
        IMAGE_PAGE = 4,
        IMAGE_NOT_PRINTED = 8,
        IMAGE_PAPER = 11,
    };

    static QIcon TreeImage(int index);
    static QIcon ToolButton(int commandId);
};
