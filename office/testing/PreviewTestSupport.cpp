/*
 * Gives the preview tests a sheet whose drawings can be held, delayed and counted, and the picture
 * to compare a preview with. A drawing counts itself, wakes whoever waits for it, then waits until
 * the gate is open. One mutex and one condition variable serve both waits, so a wake-up has to
 * reach all waiters.
 */
#include "office/testing/PreviewTestSupport.h"

#include <QPainter>

#include <chrono>
#include <thread>

namespace previewtest {

int GateViewPort::OnDraw(QPainter* painter, const QRect&, const QRect& target, double, double, double, int, double,
                         double, double, double, CViewContex*)
{
    // Counted before the lock is taken, so a waiter that checks the count under the lock cannot
    // miss the notification below.
    const int number = ++entered;
    {
        std::unique_lock lock(m_mutex);
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return !m_bClosed; });
    }
    // With a limit of 1000, drawings 1, 2 and 3 sleep 919, 838 and 757 microseconds.
    if (const int most = maxSleepMicroseconds.load(); most > 0)
        std::this_thread::sleep_for(std::chrono::microseconds((number * 7919) % most));
    painter->fillRect(target, m_colour);
    painter->setPen(Qt::black);
    painter->drawRect(target.adjusted(0, 0, -1, -1));
    ++finished;
    return 1;
}

void GateViewPort::Close()
{
    std::lock_guard lock(m_mutex);
    m_bClosed = true;
}

void GateViewPort::Open()
{
    std::lock_guard lock(m_mutex);
    m_bClosed = false;
    m_cv.notify_all();
}

// The count is a running total: after two earlier drawings, waiting for the next one takes 3.
bool GateViewPort::WaitEntered(int count, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this, count] { return entered.load() >= count; });
}

std::unique_ptr<CDrawingWindow> WindowOn(GateViewPort& viewport)
{
    viewport.SetLowerLeft(ZPPoint(0.0, 0.0));
    viewport.SetUpperRight(ZPPoint(420.0, 297.0));
    viewport.SetScaleNumerator(1.0);
    viewport.SetScaleDenominator(1.0);
    auto window = std::make_unique<CDrawingWindow>();
    window->SetViewPort(&viewport);
    window->SetSize(ZPSize(420.0, 297.0));
    return window;
}

QImage Expected(const CDrawingWindow& window, int x, int y, double scale, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    window.Draw(&painter, x, y, scale, 1.0, 1.0, 1, 0, nullptr);
    return image;
}

} // namespace previewtest
