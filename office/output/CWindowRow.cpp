/*
 * Bakes a band's scale into the windows it refers to and into its own extent, and measures how far
 * right those windows reach.
 */
#include "office/output/CWindowRow.h"

#include "core/model/CDrawingWindow.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kEpsilon = 1e-10;

} // namespace

CWindowRow::CWindowRow(double top, double bottom, double left, double right, double gap, const CInfoDelvanProject* project)
    : m_pProject(project), m_dTop(top), m_dBottom(bottom), m_dGap(gap), m_dLeft(left), m_dRight(right)
{
}

void CWindowRow::ApplyScale()
{
    const double k = m_dScale;
    if (std::fabs(k - 1.0) < kEpsilon)
        return;
    for (CDrawingWindow* window : m_cWindows) {
        const ZPPoint p = window->GetPosition();
        window->SetPosition(ZPPoint(m_dLeft + (p.x - m_dLeft) * k, m_dTop + (p.y - m_dTop) * k));
        window->SetAutoFitScale(window->GetAutoFitScale() * k);
    }
    m_dRight = m_dLeft + (m_dRight - m_dLeft) * k;
    // The gap is taken out before scaling and added back unscaled: top 10, bottom 115, gap 5 and k
    // 0.5 give 5 + 10 + 0.5 * 100 = 65.
    m_dBottom = m_dGap + m_dTop + k * (m_dBottom - m_dGap - m_dTop);
    m_dScale = 1.0;
}

double CWindowRow::GetMaxRight() const
{
    if (m_cWindows.empty())
        return 0.0;
    // Starts from a real edge, not 0, so a band lying wholly at negative x still gives its true
    // right edge.
    double right = m_cWindows.front()->GetRect().right;
    for (const CDrawingWindow* window : m_cWindows)
        right = std::max(right, window->GetRect().right);
    return right;
}
