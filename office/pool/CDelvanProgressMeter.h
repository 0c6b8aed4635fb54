#pragma once
// The program's progress meter. Bound to the bars of the multi-task progress dialog, each
// outermost phase holds one bar (what every extraction task does, from its worker thread), which
// the inner phases move on within each step; without bars it reports to the main window's status
// bar (MainWindowOutput), for work on the user-interface thread. Only the outermost of nested
// phases shows: its text is the prefix, "--" when there is a prefix, then the phase's text.
#include "core/model/CNestedProgressMeter.h"

class TaskProgressBars;

class CDelvanProgressMeter : public CNestedProgressMeter {
public:
    // The bars are not owned; null reports to the main window.
    explicit CDelvanProgressMeter(TaskProgressBars* dialog = nullptr);
    // Does not end an open phase.
    ~CDelvanProgressMeter() override;

    void SetDialog(TaskProgressBars* dialog) { m_pDialog = dialog; }
    TaskProgressBars* GetDialog() const { return m_pDialog; }
    // The bar held by the open phase; -1 when none.
    int GetBar() const { return m_nBar; }

protected:
    void ShowPhase(const QString& text) override;
    void HidePhase() override;
    void Step() override;
    void SetSteps(int steps) override;
    void ShowInnerPart(double part) override;

private:
    TaskProgressBars* m_pDialog = nullptr;
    int m_nBar = -1;
};
