#pragma once
// The drawing browser pane "图纸浏览": a small toolbar (real-time pan, window zoom, show all) over
// the browser view, which shows one drawing window as a picture drawn off the user interface
// thread. The product-structure view asks it to show the design drawing of its selected row;
// the pane also shows that drawing by itself when it becomes visible.
#include "app/shell/DrawingPreviewPane.h"

#include <QWidget>

#include <map>

class CBrowserView;
class CDrawingWindow;
class CQuorelProject;
class PaneHost;
class QAction;
class QToolBar;

class CDrawingBrowserBar : public QWidget, public DrawingPreviewPane {
    Q_OBJECT
public:
    // Commands of the toolbar.
    enum : int {
        ID_WINDOW_ZOOM = 196,
        ID_SHOW_ALL = 198,
        ID_PAN = 199,
    };

    explicit CDrawingBrowserBar(QWidget* parent = nullptr);

    // The main frame, asked for the active view's selection when the pane is shown; not owned.
    void SetHost(PaneHost* host) { m_pHost = host; }

    // Shows the window fitted into the view (null: an empty view): true when the pane has its
    // view.
    bool PreviewDrawingWindow(CDrawingWindow* window) override;
    // Stops the renderer: a drawing in progress is cancelled and waited for.
    void StopPreview() override;
    // The window is about to be deleted: the preview lets go of it.
    void ForgetDrawingWindow(const CDrawingWindow* window);
    void ForgetDrawingWindows(const std::vector<CDrawingWindow*>& windows) override;
    // The windows of a project that is going away: the preview lets go of every one of them.
    void ForgetProject(const CQuorelProject* project);

    CBrowserView* View() const { return m_pView; }
    QToolBar* ToolBar() const { return m_pToolBar; }
    QAction* Action(int id) const;
    // Runs a toolbar command; the buttons' states follow.
    void OnCommand(int id);
    // Pan and zoom are enabled with a picture and checked in their mode; show all is enabled with
    // a picture.
    void UpdateCommandStates();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddCommand(int id, int stringId, const QString& text, bool checkable);

    PaneHost* m_pHost = nullptr;
    QToolBar* m_pToolBar = nullptr;
    CBrowserView* m_pView = nullptr;
    std::map<int, QAction*> m_actions;
};
