#pragma once
// The drawing list pane "图纸列表" of the print mode: the drawing windows chosen for output in a
// check-box tree, listed by sheet format, by output page or by drawing file (the buttons of its
// small toolbar). Checking items selects windows in the sheet view (CViewTree); its context menu
// takes windows out of the output, switches their print flag and finds a window in the sheet
// view. The tree shows the document it was filled with last; every change made here fills it
// again.
#include "app/views/SheetViewPanes.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

class CDrawingDoc;
class CDrawingWindow;
class CQuorelDelvanDoc;
class CViewTree;
class Document;
class PaneHost;
class QAction;
class QMenu;
class QToolBar;
class QTreeWidgetItem;
class SheetSelectionInterface;

class CDrawingView : public QWidget, public SheetViewPanes {
    Q_OBJECT
public:
    // Commands: the list kinds of the toolbar and the context menu's commands.
    enum : int {
        ID_REMOVE = 349,
        ID_LIST_BY_FORMAT = 1321,
        ID_LIST_BY_PAGE = 1323,
        ID_LIST_BY_FILE = 1324,
        ID_NOT_PRINT = 1326,
        ID_ENABLE_PRINT = 1327,
        ID_ONLY_NOT_PRINT = 1328,
        ID_ONLY_PRINT = 1329,
        ID_FIND = 1330,
    };

    // Starts with the page list and only its root.
    explicit CDrawingView(QWidget* parent = nullptr);

    // The main frame, asked for the active sheet view and document; not owned.
    void SetHost(PaneHost* host) { m_pHost = host; }
    // Rebuilds the tree of the current list kind for the document; only the root for anything but
    // a project document.
    void FillTree(Document* document);
    // Sets the check box of the item that shows the window (in the file list: of the window's
    // drawing, checked while any of its windows is selected). Nothing without such an item.
    void CheckDrawingWindow(bool check, CDrawingWindow* window) override;

    // ---- SheetViewPanes: what the sheet view asks of the drawing list
    void FillDrawingList(CQuorelDelvanDoc* document) override;
    // The root's check box and with it the whole tree (the selection is the sheet view's).
    void CheckAllDrawings(bool check) override;
    // Runs a command of the toolbar or the context menu.
    void OnCommand(int id);
    // Escape in the pane: the sheet view's selection is cleared and the whole tree unchecked.
    void OnEscape();
    // Scrolls the active sheet view to the window the item shows (window items of the sheet-format
    // and page lists only).
    void ScrollToItemWindow(const QTreeWidgetItem* item);

    int ListKind() const { return m_nListKind; }
    CQuorelDelvanDoc* ShownDocument() const;
    SheetSelectionInterface* ActivePrintView() const;
    // The window or drawing document an item stands for, looked up by its handle in the shown
    // document's project; null for other items or when the object is gone.
    CDrawingWindow* WindowOf(const QTreeWidgetItem* item) const;
    CDrawingDoc* DrawingOf(const QTreeWidgetItem* item) const;

    CViewTree* Tree() const { return m_pTree; }
    QToolBar* ToolBar() const { return m_pToolBar; }
    QMenu* ContextMenu() const { return m_pMenu; }
    QAction* Action(int id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolBar();
    void CreateContextMenu();
    void ShowContextMenu(const QPoint& point, bool fromMouse);
    void UpdateListButtons();

    void FillFormatList(CQuorelDelvanDoc& doc, QTreeWidgetItem* root);
    void FillPageList(CQuorelDelvanDoc& doc, QTreeWidgetItem* root);
    void FillFileList(CQuorelDelvanDoc& doc, QTreeWidgetItem* root);
    QTreeWidgetItem* AddWindowItem(QTreeWidgetItem* parent, const CQuorelDelvanDoc& doc, CDrawingWindow* window,
                                   bool fileNameOnly);
    // The candidate paper group's text; empty without such a paper.
    QString PaperText(const CQuorelDelvanDoc& doc, int paperIndex) const;
    static bool UsesPaperGroups(const CQuorelDelvanDoc& doc);

    // The windows a command on the item reaches: the root all of the sheet list, a group or page
    // those under it, a window itself, a file the sheet list's windows of that drawing.
    std::vector<CDrawingWindow*> ScopeOf(const QTreeWidgetItem* item, const CQuorelDelvanDoc& doc) const;
    std::vector<CDrawingWindow*> WindowsOfDrawing(const CDrawingDoc* drawing, const CQuorelDelvanDoc& doc) const;
    void SetPrintFlag(int id);
    void OnlyPrintFlag(int id);
    void Rearrange(CQuorelDelvanDoc& doc);
    void RemoveDrawings();
    void FindDrawing();
    std::vector<QTreeWidgetItem*> Items() const;

    PaneHost* m_pHost = nullptr;
    CViewTree* m_pTree = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QMenu* m_pMenu = nullptr;
    std::map<int, QAction*> m_actions;
    int m_nListKind = ID_LIST_BY_PAGE;
    QPointer<Document> m_pDocument;
};
