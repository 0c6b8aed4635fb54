#pragma once
// The picture maths of the drawing preview: the picture shown (window, device position of its
// upper-left corner, pixels per millimetre) and the picture asked for, in an image of the view's
// size. Fitting, panning and zooming set the requested picture from the current one; taking the
// request makes it current. No threads, no drawing: the renderer builds on it.
#include <QPoint>

class CDrawingWindow;

struct PreviewPicture {
    CDrawingWindow* window = nullptr;
    int x = 1;
    int y = 1;
    double scale = 1.0;

    bool operator==(const PreviewPicture& other) const = default;
};

class PreviewRequests {
public:
    // Zoom factors are held within these.
    static constexpr double kMinZoom = 0.0001;
    static constexpr double kMaxZoom = 10000.0;

    // The image size: the view's client size.
    void SetSize(int width, int height);
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    const PreviewPicture& Current() const { return m_cur; }
    const PreviewPicture& Requested() const { return m_req; }
    // A request is pending while the requested picture has a window.
    bool HasRequest() const { return m_req.window != nullptr; }

    // The window to show next; position and scale stay as they were requested last.
    void RequestWindow(CDrawingWindow* window) { m_req.window = window; }
    // The requested position goes back to (0, 0).
    void ResetRequestedOffsets();

    // The requested window fitted into the image and centred: false when the image is smaller
    // than 2 pixels either way or nothing is requested. The window's output size counts (its
    // size less the margins, times its auto-fit scale), as that is the size it is drawn at.
    bool Fit();
    // The current picture moved by (dx, dy): true.
    bool Pan(int dx, int dy);
    // The current picture zoomed by factor (held within kMinZoom..kMaxZoom) about point p:
    // false, nothing requested, for a factor within 0.0001 of 1.
    bool Zoom(const QPoint& p, double factor);
    // The rectangle between the corners zoomed to fill the image, its centre at the image's
    // centre: false, nothing requested, when it is less than 3 pixels wide or high.
    bool ZoomToRect(const QPoint& a, const QPoint& b);

    // The requested picture becomes the current one; the request is forgotten (its position and
    // scale stay for the next request).
    PreviewPicture TakeRequest();
    // Neither a current nor a requested window any more.
    void ForgetWindows();

    static double ClampZoom(double factor);

private:
    PreviewPicture m_cur;
    PreviewPicture m_req;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
