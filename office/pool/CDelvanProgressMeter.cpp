/*
 * Sends each progress call to the dialog's bars when there are any, else to the current main
 * window output; with neither, the call has no effect. The bar number obtained in ShowPhase is
 * what the later calls pass on, until HidePhase resets it to -1.
 */
#include "office/pool/CDelvanProgressMeter.h"

#include "office/pool/MainWindowOutput.h"
#include "office/pool/TaskProgressBars.h"

CDelvanProgressMeter::CDelvanProgressMeter(TaskProgressBars* dialog) : m_pDialog(dialog) {}

CDelvanProgressMeter::~CDelvanProgressMeter() = default;

void CDelvanProgressMeter::ShowPhase(const QString& text)
{
    if (m_pDialog) {
        // The number already held is passed in and replaced by the one returned.
        m_nBar = m_pDialog->StartBar(m_nBar, text);
        return;
    }
    m_nBar = -1;
    if (MainWindowOutput* output = MainWindowOutput::Current())
        output->OnProgressStart(text);
}

void CDelvanProgressMeter::HidePhase()
{
    if (m_pDialog)
        m_pDialog->EndBar(m_nBar);
    else if (MainWindowOutput* output = MainWindowOutput::Current())
        output->OnProgressStop();
    m_nBar = -1;
}

void CDelvanProgressMeter::Step()
{
    if (m_pDialog)
        m_pDialog->StepBar(m_nBar);
    else if (MainWindowOutput* output = MainWindowOutput::Current())
        output->OnProgressStep();
}

void CDelvanProgressMeter::ShowInnerPart(double part)
{
    // Parts of a step show only on bars; the main window gets whole steps.
    if (m_pDialog)
        m_pDialog->SetBarPart(m_nBar, part);
}

void CDelvanProgressMeter::SetSteps(int steps)
{
    if (m_pDialog)
        m_pDialog->SetBarRange(steps, m_nBar);
    else if (MainWindowOutput* output = MainWindowOutput::Current())
        output->OnProgressSetLimit(steps);
}
