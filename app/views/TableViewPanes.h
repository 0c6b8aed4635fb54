#pragma once
// What the product-structure view and the summary-BOM views need of the main frame: the browser
// pane (shows the selected row's drawing), the node-properties pane, the information pane and the
// batch output commands and dropped files. The main frame installs an implementation (FrameTableViewPanes); without
// one (tests of a view alone, start-up) nothing is shown and the commands do nothing.
#include <QStringList>

class CDrawingWindow;
class CGeneralProperViewBar;
class CQuorelTableViewBar;
class SheetViewInterface;

class TableViewPanes {
public:
    virtual ~TableViewPanes() = default;

    // Shows the window in the browser pane; null leaves the pane empty (a white area).
    virtual void PreviewDrawingWindow(CDrawingWindow* window) { static_cast<void>(window); }
    // The node-properties pane's control when the pane exists, else null.
    virtual CGeneralProperViewBar* NodeProperties() const { return nullptr; }
    // The information pane's control when the pane exists, respectively when it is visible.
    virtual CQuorelTableViewBar* Information() const { return nullptr; }
    virtual CQuorelTableViewBar* VisibleInformation() const { return nullptr; }
    // The main frame's batch PDF and PLT commands.
    virtual void BatchPdf() {}
    virtual void BatchPlt() {}
    // Files dropped on a view: drawings join the active project, other files open as projects.
    virtual void DropFiles(const QStringList& paths) { static_cast<void>(paths); }
    // The sheet view of the active project window, or null.
    virtual SheetViewInterface* ActivePrintView() const { return nullptr; }

    // The installed panes, or null.
    static TableViewPanes* Current();
    // Installs the panes (not owned); null removes them.
    static void Install(TableViewPanes* panes);
};
