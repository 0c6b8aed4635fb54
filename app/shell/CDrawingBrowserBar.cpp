/*
 * Drives the browser view from a three-button toolbar and decides which drawing window its
 * renderer shows. A preview request resets the renderer's offsets, hands over the window and fits
 * it at once; a toolbar command sets the view's mouse mode or fits the current window again.
 * Button states are not kept here but derived from the renderer's current window and the view's
 * mode, so UpdateCommandStates must run after either changes, directly or through the view's
 * stateChanged signal.
 */
#include "app/shell/CDrawingBrowserBar.h"

#include "app/shell/CBrowserView.h"
#include "app/shell/PaneHost.h"
#include "app/shell/PaneIcons.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CResourceString.h"

#include <QAction>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

CDrawingBrowserBar::CDrawingBrowserBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DrawingBrowserBar"));
    // The pane offers no context menu of its own (not the main window's either).
    setContextMenuPolicy(Qt::PreventContextMenu);
    m_pToolBar = new QToolBar(this);
    m_pToolBar->setObjectName(QStringLiteral("BrowserToolBar"));
    m_pToolBar->setIconSize(QSize(16, 15));
    m_pToolBar->setMovable(false);
    m_pToolBar->setFloatable(false);
    AddCommand(ID_PAN, ID_PAN, QStringLiteral("实时平移"), true);
    AddCommand(ID_WINDOW_ZOOM, ID_WINDOW_ZOOM, QStringLiteral("窗口缩放"), true);
    AddCommand(ID_SHOW_ALL, ID_SHOW_ALL, QStringLiteral("显示全图"), false);

    m_pView = new CBrowserView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pToolBar);
    layout->addWidget(m_pView, 1);
    setFocusProxy(m_pView);
    connect(m_pView, &CBrowserView::stateChanged, this, &CDrawingBrowserBar::UpdateCommandStates);
    // Must come after the three AddCommand calls and the view, as it uses the action of each
    // command without a null test.
    UpdateCommandStates();
}

void CDrawingBrowserBar::AddCommand(int id, int stringId, const QString& text, bool checkable)
{
    const CResourceString label(stringId, text);
    QAction* action = m_pToolBar->addAction(PaneIcons::ToolButton(id), label.Text());
    action->setToolTip(label.Text());
    action->setCheckable(checkable);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions[id] = action;
}

QAction* CDrawingBrowserBar::Action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

bool CDrawingBrowserBar::PreviewDrawingWindow(CDrawingWindow* window)
{
    if (!m_pView)
        return false;
    CDrawingPreviewRenderer& renderer = m_pView->Renderer();
    renderer.ResetRequestedOffsets();
    renderer.RequestWindow(window);
    // FitAndDraw below draws at the current size, so a redraw still pending from a size change
    // would only repeat the work at the next resize event.
    m_pView->SetNeedsRedraw(false);
    renderer.FitAndDraw();
    UpdateCommandStates();
    return true;
}

void CDrawingBrowserBar::StopPreview()
{
    if (m_pView)
        m_pView->Renderer().Stop();
    UpdateCommandStates();
}

void CDrawingBrowserBar::ForgetDrawingWindow(const CDrawingWindow* window)
{
    if (m_pView)
        m_pView->Renderer().ForgetWindow(window);
    UpdateCommandStates();
}

void CDrawingBrowserBar::ForgetDrawingWindows(const std::vector<CDrawingWindow*>& windows)
{
    // The renderer's windows are matched by address against the list. An empty list could match
    // nothing, so the renderer is left alone.
    if (m_pView && !windows.empty())
        m_pView->Renderer().ForgetWindows([&windows](const CDrawingWindow& window) {
            return std::find(windows.begin(), windows.end(), &window) != windows.end();
        });
    UpdateCommandStates();
}

void CDrawingBrowserBar::ForgetProject(const CQuorelProject* project)
{
    // A null project is skipped, because the comparison would otherwise match windows that are
    // registered with no project.
    if (m_pView && project)
        m_pView->Renderer().ForgetWindows(
            [project](const CDrawingWindow& window) { return window.RegisteredProject() == project; });
    UpdateCommandStates();
}

void CDrawingBrowserBar::OnCommand(int id)
{
    if (!m_pView)
        return;
    switch (id) {
    case ID_PAN:
        m_pView->SetMouseMode(CBrowserView::MODE_PAN);
        break;
    case ID_WINDOW_ZOOM:
        m_pView->SetMouseMode(CBrowserView::MODE_ZOOM);
        break;
    case ID_SHOW_ALL: {
        CDrawingPreviewRenderer& renderer = m_pView->Renderer();
        // Asking for the window already shown and fitting it discards the user's pan and zoom; the
        // mouse mode stays as it is.
        renderer.RequestWindow(renderer.CurrentWindow());
        renderer.FitAndDraw();
        break;
    }
    default:
        break;
    }
    // Needed even when the mode did not change: clicking a checked button unchecks it, and
    // SetMouseMode sends no signal for the same mode, so this call checks it again.
    UpdateCommandStates();
}

void CDrawingBrowserBar::UpdateCommandStates()
{
    const bool picture = m_pView && m_pView->Renderer().CurrentWindow();
    const int mode = m_pView ? m_pView->MouseMode() : CBrowserView::MODE_NONE;
    Action(ID_PAN)->setEnabled(picture);
    Action(ID_PAN)->setChecked(mode == CBrowserView::MODE_PAN);
    Action(ID_WINDOW_ZOOM)->setEnabled(picture);
    Action(ID_WINDOW_ZOOM)->setChecked(mode == CBrowserView::MODE_ZOOM);
    Action(ID_SHOW_ALL)->setEnabled(picture);
}

void CDrawingBrowserBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown by the program (the pane opened), not the window system giving a window back.
    if (event->spontaneous())
        return;
    CDrawingWindow* window = nullptr;
    // On false the picture stays as it was; on true with a null window the view becomes empty.
    if (m_pHost && m_pHost->ProductStructureSelection(window))
        PreviewDrawingWindow(window);
}
