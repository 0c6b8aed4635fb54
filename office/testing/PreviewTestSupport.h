#pragma once
// A sheet for the preview tests: it paints its target rectangle in a colour of its own (so a
// picture shows where and how large the window was drawn), counts its drawings, and can hold a
// drawing at a gate until the test opens it, or sleep a while in each.
#include "core/model/CDrawingWindow.h"
#include "core/model/CViewPort.h"

#include <QColor>
#include <QImage>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace previewtest {

class GateViewPort : public CViewPort {
public:
    explicit GateViewPort(QColor colour = QColor(30, 90, 200)) : m_colour(colour) {}

    int OnDraw(QPainter* painter, const QRect& outer, const QRect& target, double angle, double unitsPerMillimetre,
               double lineweightFactor, int colourMode, double leftMargin, double topMargin, double rightMargin,
               double bottomMargin, CViewContex* contex) override;

    // Drawings wait at the gate while it is closed.
    void Close();
    void Open();
    // Waits until a drawing has reached the gate (or started, with the gate open): false after
    // timeoutMs.
    bool WaitEntered(int count, int timeoutMs = 5000);
    // Each drawing sleeps up to this many microseconds (0: none), by a simple per-drawing sequence.
    std::atomic<int> maxSleepMicroseconds{0};

    std::atomic<int> entered{0};
    std::atomic<int> finished{0};

private:
    QColor m_colour;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bClosed = false;
};

// A window of 420 x 297 mm on the sheet.
std::unique_ptr<CDrawingWindow> WindowOn(GateViewPort& viewport);

// What the renderer should have drawn for that picture: the window drawn into a white image.
QImage Expected(const CDrawingWindow& window, int x, int y, double scale, int width, int height);

} // namespace previewtest
