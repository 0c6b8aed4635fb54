#pragma once
// One phase of a progress meter for the length of a scope: started with its text and number of
// steps, stopped however the scope is left, an exception included, so that an outer phase never
// stays open behind it. A null meter does nothing.
#include "host/CHostAppProgressMeter.h"

class ProgressPhase {
public:
    ProgressPhase(CHostAppProgressMeter* meter, const wchar_t* text, int steps) : m_pMeter(meter)
    {
        if (!m_pMeter)
            return;
        m_pMeter->start(text);
        m_pMeter->setLimit(steps);
    }
    ~ProgressPhase()
    {
        if (m_pMeter)
            m_pMeter->stop();
    }
    ProgressPhase(const ProgressPhase&) = delete;
    ProgressPhase& operator=(const ProgressPhase&) = delete;

    void Step()
    {
        if (m_pMeter)
            m_pMeter->meterProgress();
    }

private:
    CHostAppProgressMeter* m_pMeter;
};
