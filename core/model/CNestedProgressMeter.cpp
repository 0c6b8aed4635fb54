#include "core/model/CNestedProgressMeter.h"

#include <algorithm>
#include <cmath>

namespace {

QString FromWide(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

// Below this change the inner part is not passed on: a walk steps once per entity.
constexpr double kPartResolution = 0.001;

} // namespace

void CNestedProgressMeter::start(const wchar_t* text)
{
    if (m_nDepth++ > 0) {
        m_cInner.emplace_back();
        return;
    }
    m_cInner.clear();
    m_dShownPart = 0.0;
    const QString phase = FromWide(text);
    QString shown = m_strPrefix;
    if (!phase.isEmpty() && phase != m_strPrefix)
        shown += (shown.isEmpty() ? QString() : QStringLiteral("--")) + phase;
    ShowPhase(shown);
}

void CNestedProgressMeter::stop()
{
    if (m_nDepth == 0)
        return;
    if (--m_nDepth == 0) {
        HidePhase();
        return;
    }
    if (!m_cInner.empty())
        m_cInner.pop_back();
    InnerPartChanged();
}

void CNestedProgressMeter::meterProgress()
{
    if (m_nDepth == 1) {
        m_dShownPart = 0.0;
        Step();
    } else if (m_nDepth > 1 && !m_cInner.empty()) {
        ++m_cInner.back().position;
        InnerPartChanged();
    }
}

void CNestedProgressMeter::setLimit(int steps)
{
    if (m_nDepth == 1) {
        m_dShownPart = 0.0;
        SetSteps(steps);
    } else if (m_nDepth > 1 && !m_cInner.empty()) {
        m_cInner.back() = Level{steps, 0};
        InnerPartChanged();
    }
}

void CNestedProgressMeter::setPrefix(const wchar_t* text)
{
    m_strPrefix = FromWide(text);
}

double CNestedProgressMeter::InnerPart() const
{
    double part = 0.0;
    double share = 1.0;
    for (const Level& level : m_cInner) {
        // A phase without a range says nothing of how far it is, nor do the phases inside it.
        if (level.limit <= 0)
            break;
        share /= level.limit;
        part += share * std::min(level.position, level.limit);
    }
    return std::clamp(part, 0.0, 1.0);
}

void CNestedProgressMeter::InnerPartChanged()
{
    const double part = InnerPart();
    if (std::abs(part - m_dShownPart) < kPartResolution)
        return;
    m_dShownPart = part;
    ShowInnerPart(part);
}
