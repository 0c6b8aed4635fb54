#pragma once
// The menus and toolbars of the main frame's two modes, as tables of command ids: the normal mode
// (menu 126, toolbar 127 "标准") and the print mode (menu 345, toolbar 345 "PDF").
#include <QIcon>
#include <QString>

#include <vector>

class QStyle;

struct PopupLayout {
    int titleId;                // string of the popup's title
    const char* title;          // built-in title
    std::vector<int> items;     // command ids; kSeparator, kRecentFiles and kBomDefinitions mark places
};

class MainFrameMenus {
public:
    static constexpr int kSeparator = 0;
    // The recent-file items (with a separator after them when there are any).
    static constexpr int kRecentFiles = -1;

    static const std::vector<PopupLayout>& NormalMenu();
    static const std::vector<PopupLayout>& PrintMenu();
    static const std::vector<int>& MainToolBar();
    static const std::vector<int>& PrintToolBar();
    // The items of the print toolbar's alignment button (menu 354).
    static const std::vector<int>& AlignMenu();
    // The zoom combo box's items.
    static const std::vector<const char*>& ZoomItems();

    static QString Title(const PopupLayout& popup);
    // The picture of a command's button; null for a command without one.
    static QIcon CommandIcon(int id, const QStyle& style);
};
