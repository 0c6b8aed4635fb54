#pragma once
// The main frame's print-mode panes as the sheet view reaches them: the drawing list pane and the
// drawing properties pane. Each call goes to the pane's control when the control takes it (is a
// SheetViewPanes); the drawing list pane's visibility is the pane's own. Installed for its lifetime,
// which is the frame's (it is the frame's child); it holds the panes themselves, so that views
// closing while the frame is taken down find what is left of them.
#include "app/views/SheetViewPanes.h"

#include <QObject>
#include <QPointer>

class CMainFrame;
class DockPane;

class FrameSheetViewPanes : public QObject, public SheetViewPanes {
    Q_OBJECT
public:
    explicit FrameSheetViewPanes(CMainFrame& frame);
    ~FrameSheetViewPanes() override;

    void FillDrawingList(CQuorelDelvanDoc* document) override;
    void CheckDrawingWindow(bool check, CDrawingWindow* window) override;
    void CheckAllDrawings(bool check) override;
    bool IsDrawingListVisible() const override;
    void ShowDrawingList(bool show) override;
    void SetDrawingPropValues(const DrawingPropValues* values) override;

private:
    // The control of the pane when it takes the sheet view's calls, else null.
    static SheetViewPanes* ControlOf(const DockPane* pane);

    QPointer<DockPane> m_pDrawingList;
    QPointer<DockPane> m_pDrawingProperties;
};
