#include "core/model/CNestedProgressMeter.h"

namespace {

QString FromWide(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

} // namespace

void CNestedProgressMeter::start(const wchar_t* text)
{
    if (m_nDepth++ > 0)
        return;
    QString shown = m_strPrefix;
    if (!shown.isEmpty())
        shown += QStringLiteral("--");
    ShowPhase(shown + FromWide(text));
}

void CNestedProgressMeter::stop()
{
    if (m_nDepth == 0)
        return;
    if (--m_nDepth == 0)
        HidePhase();
}

void CNestedProgressMeter::meterProgress()
{
    if (m_nDepth == 1)
        Step();
}

void CNestedProgressMeter::setLimit(int steps)
{
    if (m_nDepth == 1)
        SetSteps(steps);
}

void CNestedProgressMeter::setPrefix(const wchar_t* text)
{
    m_strPrefix = FromWide(text);
}
