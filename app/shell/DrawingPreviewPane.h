#pragma once
// What the main frame asks of the contents of the drawing browser pane: show a drawing window
// fitted into the preview, and stop the preview renderer. The browser pane's control implements
// it (DockPane::Control); while it does not, nothing is previewed.
#include <vector>

class CDrawingWindow;

class DrawingPreviewPane {
public:
    virtual ~DrawingPreviewPane() = default;

    // Resets the pan offsets, takes the window, fits and draws it: true when it is shown.
    virtual bool PreviewDrawingWindow(CDrawingWindow* window) = 0;
    // Stops the renderer's drawing, if it draws.
    virtual void StopPreview() = 0;
    // The windows are about to be deleted: a preview of one of them ends and lets go of it.
    virtual void ForgetDrawingWindows(const std::vector<CDrawingWindow*>& windows) { static_cast<void>(windows); }
};
