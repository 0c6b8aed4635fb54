#pragma once
// Draws one drawing window into an image on a thread of its own, so that the drawing browser
// stays responsive while a large drawing is drawn. Requests (show a window fitted, pan, zoom,
// zoom to a rectangle, draw again at a new size) are worked out by PreviewRequests on the user
// interface thread and handed to the thread as a job; only the newest job is kept, and a drawing
// in progress is cancelled when a newer one is asked for. The thread never touches a widget: it
// hands the finished image back to the user interface thread, which keeps it as the picture
// when it is still the newest and tells the view (pictureReady).
//
// Locks: the renderer has one, m_csState, guarding the state, the job and the serial numbers;
// the thread never holds it while drawing (the drawing takes its document's drawing lock) or
// while handing an image over, so no other lock is ever taken inside it.
#include "office/preview/CMyViewContex.h"
#include "office/preview/PreviewRequests.h"

#include <QImage>
#include <QObject>
#include <QPoint>

#include <condition_variable>
#include <functional>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

class CDrawingWindow;

class CDrawingPreviewRenderer : public QObject {
    Q_OBJECT
public:
    // The renderer's state word.
    enum : int {
        STATE_NO_THREAD = 0,
        STATE_IDLE = 1,
        STATE_DRAWING = 2,
        STATE_CANCEL = 3,
    };

    // Starts the thread; without one (it could not be started) requests draw nothing.
    explicit CDrawingPreviewRenderer(QObject* parent = nullptr);
    // Cancels a drawing in progress and waits for the thread to end.
    ~CDrawingPreviewRenderer() override;
    CDrawingPreviewRenderer(const CDrawingPreviewRenderer&) = delete;
    CDrawingPreviewRenderer& operator=(const CDrawingPreviewRenderer&) = delete;

    // ---- User interface thread
    // The image size (the view's client size): a drawing in progress is cancelled and the
    // picture is stale until Redraw draws it again.
    void Resize(int width, int height);
    // The window that the next FitAndDraw shows.
    void RequestWindow(CDrawingWindow* window) { m_requests.RequestWindow(window); }
    void ResetRequestedOffsets() { m_requests.ResetRequestedOffsets(); }
    // Starts drawing the requested picture: true when a drawing was started (there was a request
    // and a thread).
    bool StartRequest();
    // With a requested window: fits it into the image and starts drawing it (false when the image
    // is too small; the request then waits for Redraw). Without one: no picture any more, true.
    bool FitAndDraw();
    bool Pan(int dx, int dy);
    bool Zoom(const QPoint& p, double factor);
    bool ZoomToRect(const QPoint& a, const QPoint& b);
    // After a size change: the current picture again, same position and scale (a request that
    // waited for a usable size is fitted instead). True when a drawing was started.
    bool Redraw();
    // Cancels a drawing in progress, waits for the thread to be idle and forgets the windows.
    void Stop();
    // The window is about to be deleted: a drawing of it is cancelled and waited for, and it is
    // forgotten when it is shown or requested.
    void ForgetWindow(const CDrawingWindow* window);
    // The same for every window that the test picks (the windows of a project going away).
    void ForgetWindows(const std::function<bool(const CDrawingWindow&)>& picked);

    CDrawingWindow* CurrentWindow() const { return m_requests.Current().window; }
    const PreviewRequests& Requests() const { return m_requests; }
    // A finished picture of the current request is there.
    bool IsReady() const { return m_bReady; }
    // A drawing was started and its picture has not arrived yet.
    bool IsWaiting() const { return m_bWaiting; }
    const QImage& Picture() const { return m_picture; }
    // The serial number of the newest drawing started and that of the picture held.
    std::uint64_t RequestSerial() const;
    std::uint64_t PictureSerial() const { return m_nPictureSerial; }

    // ---- Any thread
    int State() const;
    // True while the drawing in progress is to stop (read by the drawing's view context).
    bool IsCancelRequested() const;
    // True when the thread waits for work and none is queued.
    bool IsIdle() const;

signals:
    // A drawing was started: the view shows that it waits.
    void waiting();
    // There is no picture any more.
    void cleared();
    // The picture of the newest request has arrived.
    void pictureReady();

private:
    struct Job {
        PreviewPicture picture;
        int width = 0;
        int height = 0;
        std::uint64_t serial = 0;
    };

    // Hands the picture to the thread as the one job, cancelling a drawing in progress.
    bool Post(const PreviewPicture& picture);
    // No picture and no windows; nothing drawn any more.
    void Clear();
    void ThreadProc();
    QImage Render(const Job& job);
    // User interface thread: takes the finished image when it is still the newest.
    void Deliver(const QImage& image, std::uint64_t serial);

    // Guarded by m_csState.
    mutable std::mutex m_csState;
    std::condition_variable m_cvWork;
    std::condition_variable m_cvIdle;
    int m_nState = STATE_NO_THREAD;
    std::optional<Job> m_pending;
    const CDrawingWindow* m_pDrawing = nullptr;
    std::uint64_t m_nLatestSerial = 0;
    bool m_bQuit = false;

    // User interface thread only.
    PreviewRequests m_requests;
    QImage m_picture;
    std::uint64_t m_nPictureSerial = 0;
    bool m_bReady = false;
    bool m_bWaiting = false;

    CMyViewContex m_Contex{this};
    std::thread m_thread;
};
