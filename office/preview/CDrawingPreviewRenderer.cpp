/*
 * Runs preview drawings on one worker thread and keeps the newest result for the view. A fit, pan
 * or zoom changes the picture in m_requests, Post stores it as the one pending job under
 * m_csState, ThreadProc takes and renders it, and Deliver puts the image in m_picture back on the
 * user interface thread. STATE_CANCEL stops a drawing still running, while the serial number
 * rejects an image already on its way. Windows are held by bare pointer, so ForgetWindow or Stop
 * has to run before one is deleted.
 */
#include "office/preview/CDrawingPreviewRenderer.h"

#include "core/model/CDrawingWindow.h"

#include <QPainter>

#include <system_error>

CDrawingPreviewRenderer::CDrawingPreviewRenderer(QObject* parent) : QObject(parent)
{
    try {
        m_thread = std::thread([this] { ThreadProc(); });
        std::unique_lock lock(m_csState);
        // Waits for the first pass of ThreadProc, so State() already reads STATE_IDLE when the
        // constructor returns.
        m_cvIdle.wait(lock, [this] { return m_nState != STATE_NO_THREAD; });
    } catch (const std::system_error&) {
        m_nState = STATE_NO_THREAD;
    }
}

CDrawingPreviewRenderer::~CDrawingPreviewRenderer()
{
    {
        std::lock_guard lock(m_csState);
        // Set under the lock, or the thread could test its wait condition, miss the change and
        // sleep through the notification, leaving join() waiting forever.
        m_bQuit = true;
        m_pending.reset();
        if (m_nState == STATE_DRAWING)
            m_nState = STATE_CANCEL;
    }
    m_cvWork.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_nState = STATE_NO_THREAD;
}

// ---------------------------------------------------------------------------------------------
// Requests (user interface thread)

void CDrawingPreviewRenderer::Resize(int width, int height)
{
    m_requests.SetSize(width, height);
    {
        std::lock_guard lock(m_csState);
        if (m_nState == STATE_DRAWING)
            m_nState = STATE_CANCEL;
    }
    m_bReady = false;
}

bool CDrawingPreviewRenderer::StartRequest()
{
    if (!m_requests.HasRequest())
        return false;
    return Post(m_requests.TakeRequest());
}

bool CDrawingPreviewRenderer::FitAndDraw()
{
    if (!m_requests.HasRequest()) {
        Clear();
        return true;
    }
    if (!m_requests.Fit())
        return false;
    return StartRequest();
}

bool CDrawingPreviewRenderer::Pan(int dx, int dy)
{
    m_requests.Pan(dx, dy);
    return StartRequest();
}

bool CDrawingPreviewRenderer::Zoom(const QPoint& p, double factor)
{
    if (!m_requests.Zoom(p, factor))
        return false;
    return StartRequest();
}

bool CDrawingPreviewRenderer::ZoomToRect(const QPoint& a, const QPoint& b)
{
    if (!m_requests.ZoomToRect(a, b))
        return false;
    return StartRequest();
}

bool CDrawingPreviewRenderer::Redraw()
{
    m_bReady = false;
    if (m_requests.HasRequest())
        return FitAndDraw();
    if (!m_requests.Current().window) {
        m_bWaiting = false;
        return false;
    }
    return Post(m_requests.Current());
}

void CDrawingPreviewRenderer::Stop()
{
    {
        std::unique_lock lock(m_csState);
        // Outdates an image already queued for Deliver, which the cancel state can no longer
        // reach.
        ++m_nLatestSerial;
        m_pending.reset();
        if (m_nState == STATE_DRAWING)
            m_nState = STATE_CANCEL;
        // The wait releases the lock so that the thread can finish; with no pending job left it
        // then settles in STATE_IDLE.
        m_cvIdle.wait(lock, [this] { return m_nState == STATE_IDLE || m_nState == STATE_NO_THREAD; });
    }
    m_requests.ForgetWindows();
    if (m_bWaiting) {
        m_bWaiting = false;
        emit cleared();
    }
}

void CDrawingPreviewRenderer::ForgetWindow(const CDrawingWindow* window)
{
    if (window)
        ForgetWindows([window](const CDrawingWindow& candidate) { return &candidate == window; });
}

void CDrawingPreviewRenderer::ForgetWindows(const std::function<bool(const CDrawingWindow&)>& picked)
{
    const auto isPicked = [&picked](const CDrawingWindow* window) { return window && picked(*window); };
    const bool shown = isPicked(m_requests.Current().window) || isPicked(m_requests.Requested().window);
    {
        std::unique_lock lock(m_csState);
        // Dropped before the wait below, or the thread could go straight on to drawing the same
        // window again.
        if (m_pending && isPicked(m_pending->picture.window))
            m_pending.reset();
        // The window being drawn is only read, under the lock, while the thread draws it.
        if (isPicked(m_pDrawing)) {
            if (m_nState == STATE_DRAWING)
                m_nState = STATE_CANCEL;
            const CDrawingWindow* drawing = m_pDrawing;
            // Waits for this window only: a pending job for another window may start at once
            // without holding up the caller.
            m_cvIdle.wait(lock, [this, drawing] { return m_pDrawing != drawing; });
        }
    }
    if (shown)
        Clear();
}

bool CDrawingPreviewRenderer::Post(const PreviewPicture& picture)
{
    if (!picture.window)
        return false;
    {
        std::lock_guard lock(m_csState);
        if (m_nState == STATE_NO_THREAD)
            return false;
        // The job carries its own copy of picture and size, as the thread may not read m_requests.
        // Storing it overwrites a job not yet taken: if serial 5 is being drawn and two pans
        // follow, 6 is replaced by 7 and only 7 is drawn next.
        m_pending = Job{picture, m_requests.Width(), m_requests.Height(), ++m_nLatestSerial};
        if (m_nState == STATE_DRAWING)
            m_nState = STATE_CANCEL;
    }
    m_cvWork.notify_one();
    // Deliver is queued to this same thread, so it cannot run before these flags are set, however
    // fast the drawing is.
    m_bReady = false;
    m_bWaiting = true;
    emit waiting();
    return true;
}

void CDrawingPreviewRenderer::Clear()
{
    m_requests.ForgetWindows();
    {
        std::lock_guard lock(m_csState);
        ++m_nLatestSerial;
        m_pending.reset();
        if (m_nState == STATE_DRAWING)
            m_nState = STATE_CANCEL;
    }
    m_bReady = false;
    m_bWaiting = false;
    m_picture = QImage();
    emit cleared();
}

std::uint64_t CDrawingPreviewRenderer::RequestSerial() const
{
    std::lock_guard lock(m_csState);
    return m_nLatestSerial;
}

// ---------------------------------------------------------------------------------------------
// State (any thread)

int CDrawingPreviewRenderer::State() const
{
    std::lock_guard lock(m_csState);
    return m_nState;
}

bool CDrawingPreviewRenderer::IsCancelRequested() const
{
    std::lock_guard lock(m_csState);
    return m_nState == STATE_CANCEL;
}

bool CDrawingPreviewRenderer::IsIdle() const
{
    std::lock_guard lock(m_csState);
    // A posted job leaves the state at STATE_IDLE until the thread wakes, so the pending job
    // counts too.
    return m_nState == STATE_IDLE && !m_pending;
}

// ---------------------------------------------------------------------------------------------
// The thread

void CDrawingPreviewRenderer::ThreadProc()
{
    std::unique_lock lock(m_csState);
    for (;;) {
        // Also clears a STATE_CANCEL meant for the drawing just ended, so that the next job does
        // not start cancelled.
        m_nState = STATE_IDLE;
        m_pDrawing = nullptr;
        m_cvIdle.notify_all();
        m_cvWork.wait(lock, [this] { return m_bQuit || m_pending.has_value(); });
        if (m_bQuit)
            return;
        const Job job = *m_pending;
        m_pending.reset();
        m_nState = STATE_DRAWING;
        m_pDrawing = job.picture.window;
        lock.unlock();
        const QImage image = Render(job);
        lock.lock();
        const bool newest = m_nState != STATE_CANCEL && job.serial == m_nLatestSerial;
        if (newest) {
            // Handed over without the lock: the user interface thread takes it when it is still
            // the newest there.
            lock.unlock();
            // Queued on this object, so Deliver runs in its event loop, and Qt drops the call if
            // the renderer is destroyed first.
            QMetaObject::invokeMethod(
                this, [this, image, serial = job.serial] { Deliver(image, serial); }, Qt::QueuedConnection);
            lock.lock();
        }
    }
}

QImage CDrawingPreviewRenderer::Render(const Job& job)
{
    // An image smaller than 2 x 2 pixels is not drawn into.
    if (job.width < 2 || job.height < 2)
        return QImage();
    QImage image(job.width, job.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // An exception leaving the thread function would end the whole program.
    try {
        QPainter painter(&image);
        job.picture.window->Draw(&painter, job.picture.x, job.picture.y, job.picture.scale, 1.0, 1.0, 1, 0, &m_Contex);
    } catch (...) {
        // A drawing that fails leaves what was drawn; the thread goes on.
    }
    return image;
}

void CDrawingPreviewRenderer::Deliver(const QImage& image, std::uint64_t serial)
{
    // A request may have come in after the thread's own check: an image with serial 7 is dropped
    // once 8 has been issued.
    if (serial != RequestSerial())
        return;
    m_picture = image;
    m_nPictureSerial = serial;
    m_bReady = true;
    m_bWaiting = false;
    emit pictureReady();
}
