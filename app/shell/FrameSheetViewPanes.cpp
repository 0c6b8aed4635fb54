/*
 * Passes the sheet view's calls on to two docking panes or to the controls inside them. A control
 * is asked for and cast afresh at each call, so replacing it needs no change here. A pane that is
 * gone, or a control of another kind, turns the call into a no-op.
 */
#include "app/shell/FrameSheetViewPanes.h"

#include "app/shell/CMainFrame.h"
#include "app/shell/DockPane.h"

// Looks the panes up just once, so the frame must have made them by then.
FrameSheetViewPanes::FrameSheetViewPanes(CMainFrame& frame)
    : QObject(&frame), m_pDrawingList(frame.Pane(CMainFrame::PANE_DRAWING_LIST)),
      m_pDrawingProperties(frame.Pane(CMainFrame::PANE_DRAWING_PROPERTIES))
{
    Install(this);
}

FrameSheetViewPanes::~FrameSheetViewPanes()
{
    // Another instance may have installed itself since; it must stay in place.
    if (Current() == this)
        Install(nullptr);
}

SheetViewPanes* FrameSheetViewPanes::ControlOf(const DockPane* pane)
{
    return pane ? dynamic_cast<SheetViewPanes*>(pane->Control()) : nullptr;
}

void FrameSheetViewPanes::FillDrawingList(CQuorelDelvanDoc* document)
{
    if (SheetViewPanes* list = ControlOf(m_pDrawingList))
        list->FillDrawingList(document);
}

void FrameSheetViewPanes::CheckDrawingWindow(bool check, CDrawingWindow* window)
{
    if (SheetViewPanes* list = ControlOf(m_pDrawingList))
        list->CheckDrawingWindow(check, window);
}

void FrameSheetViewPanes::CheckAllDrawings(bool check)
{
    if (SheetViewPanes* list = ControlOf(m_pDrawingList))
        list->CheckAllDrawings(check);
}

bool FrameSheetViewPanes::IsDrawingListVisible() const
{
    return m_pDrawingList && m_pDrawingList->isVisible();
}

void FrameSheetViewPanes::ShowDrawingList(bool show)
{
    if (m_pDrawingList)
        m_pDrawingList->setVisible(show);
}

void FrameSheetViewPanes::SetDrawingPropValues(const DrawingPropValues* values)
{
    if (SheetViewPanes* properties = ControlOf(m_pDrawingProperties))
        properties->SetDrawingPropValues(values);
}
