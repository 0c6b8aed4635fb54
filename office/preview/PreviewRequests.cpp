/*
 * Works out where and at what scale a window is drawn. Fit, Pan, Zoom and ZoomToRect write the
 * requested picture, and TakeRequest makes it current, which is what the next pan or zoom starts
 * from.
 */
#include "office/preview/PreviewRequests.h"

#include "core/model/CDrawingWindow.h"

#include <algorithm>
#include <cmath>

namespace {

// The integer part, as the device position is kept in whole pixels; huge values are held.
int Trunc(double value)
{
    // Only NaN differs from itself; converting it, or a value beyond int, would be undefined.
    if (!(value == value))
        return 0;
    return static_cast<int>(std::clamp(value, -1e9, 1e9));
}

} // namespace

void PreviewRequests::SetSize(int width, int height)
{
    m_nWidth = std::max(0, width);
    m_nHeight = std::max(0, height);
}

void PreviewRequests::ResetRequestedOffsets()
{
    m_req.x = 0;
    m_req.y = 0;
}

bool PreviewRequests::Fit()
{
    if (!m_req.window || m_nWidth < 2 || m_nHeight < 2)
        return false;
    const ZPSize size = m_req.window->GetOutputSize();
    if (!(size.cx > 0.0) || !(size.cy > 0.0))
        return false;
    // The smaller ratio fits both ways: 420 x 297 in 300 x 200 gives 197 / 297 = 0.663, and x
    // becomes 10.
    const double scale = std::min((m_nHeight - 3) / size.cy, (m_nWidth - 3) / size.cx);
    m_req.scale = scale;
    m_req.x = Trunc((m_nWidth - 1 - size.cx * scale) * 0.5);
    m_req.y = Trunc((m_nHeight - 1 - size.cy * scale) * 0.5);
    return true;
}

bool PreviewRequests::Pan(int dx, int dy)
{
    m_req = m_cur;
    m_req.x += dx;
    m_req.y += dy;
    return true;
}

double PreviewRequests::ClampZoom(double factor)
{
    // std::clamp would return NaN unchanged; 1 makes Zoom do nothing.
    if (!(factor == factor))
        return 1.0;
    return std::clamp(factor, kMinZoom, kMaxZoom);
}

bool PreviewRequests::Zoom(const QPoint& p, double factor)
{
    factor = ClampZoom(factor);
    if (std::fabs(factor - 1.0) < 0.0001)
        return false;
    m_req.window = m_cur.window;
    // Keeps p in place: with x = 10, p.x() = 200 and factor 1.5, the distance 190 grows to 285 and
    // x becomes -85.
    m_req.x = Trunc(factor * (m_cur.x - p.x()) + p.x());
    m_req.y = Trunc(factor * (m_cur.y - p.y()) + p.y());
    m_req.scale = factor * m_cur.scale;
    return true;
}

bool PreviewRequests::ZoomToRect(const QPoint& a, const QPoint& b)
{
    const int left = std::min(a.x(), b.x());
    const int right = std::max(a.x(), b.x());
    const int top = std::min(a.y(), b.y());
    const int bottom = std::max(a.y(), b.y());
    if (right - left < 3 || bottom - top < 3)
        return false;
    // Smaller ratio again: a rectangle 100 wide and 50 high in a 400 x 300 image gives min(6, 4) =
    // 4.
    const double l = std::min(static_cast<double>(m_nHeight) / (bottom - top),
                              static_cast<double>(m_nWidth) / (right - left));
    m_req.window = m_cur.window;
    m_req.scale = l * m_req.scale;
    // Halves in whole pixels, as device positions are.
    m_req.x = Trunc(m_nWidth / 2 + l * (m_cur.x - (left + right) / 2));
    m_req.y = Trunc(m_nHeight / 2 + l * (m_cur.y - (top + bottom) / 2));
    return true;
}

PreviewPicture PreviewRequests::TakeRequest()
{
    m_cur = m_req;
    m_req.window = nullptr;
    return m_cur;
}

void PreviewRequests::ForgetWindows()
{
    m_cur.window = nullptr;
    m_req.window = nullptr;
}
