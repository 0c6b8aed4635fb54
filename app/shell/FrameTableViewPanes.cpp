/*
 * Forwards what the table views ask to the main frame, which this object refers to but does not
 * own. Constructing it installs it as the current TableViewPanes, and destroying it withdraws it.
 * Two cases are decided here: a null drawing and a hidden information pane.
 */
#include "app/shell/FrameTableViewPanes.h"

#include "app/shell/CMainFrame.h"
#include "app/shell/CQuorelTableViewBar.h"
#include "app/shell/DockPane.h"
#include "app/shell/DrawingPreviewPane.h"

FrameTableViewPanes::FrameTableViewPanes(CMainFrame& frame) : QObject(&frame), m_frame(frame)
{
    Install(this);
}

FrameTableViewPanes::~FrameTableViewPanes()
{
    // When the frame deletes its children, CMainFrame's own destructor has already run, so nothing
    // here may call m_frame.
    if (Current() == this)
        Install(nullptr);
}

void FrameTableViewPanes::PreviewDrawingWindow(CDrawingWindow* window)
{
    if (window) {
        m_frame.PreviewDrawingWindow(window);
        return;
    }
    // No drawing: the browser lets go of the one it shows and draws an empty area.
    const DockPane* pane = m_frame.Pane(CMainFrame::PANE_BROWSER);
    if (auto* preview = pane ? dynamic_cast<DrawingPreviewPane*>(pane->Control()) : nullptr)
        preview->PreviewDrawingWindow(nullptr);
}

CGeneralProperViewBar* FrameTableViewPanes::NodeProperties() const
{
    return m_frame.NodePropertiesPane();
}

CQuorelTableViewBar* FrameTableViewPanes::Information() const
{
    return m_frame.InformationPane();
}

CQuorelTableViewBar* FrameTableViewPanes::VisibleInformation() const
{
    const DockPane* pane = m_frame.Pane(CMainFrame::PANE_INFORMATION);
    // A hidden pane counts as none here, whereas Information() passes on the frame's answer
    // without looking at visibility.
    return pane && pane->isVisible() ? m_frame.InformationPane() : nullptr;
}

void FrameTableViewPanes::BatchPdf()
{
    m_frame.OnBatchPdf();
}

void FrameTableViewPanes::BatchPlt()
{
    m_frame.OnBatchPlt();
}

void FrameTableViewPanes::DropFiles(const QStringList& paths)
{
    m_frame.OnDropFiles(paths);
}

SheetViewInterface* FrameTableViewPanes::ActivePrintView() const
{
    return m_frame.GetActivePrintView();
}
