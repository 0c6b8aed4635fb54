#pragma once
// The context of one drawing operation (screen, preview pane, printer, PDF or PLT output).
#include <memory>

class CQuorelProject;
class CReport;

class CViewContex {
public:
    CViewContex();
    virtual ~CViewContex();
    // A context owns its report: it is never copied.
    CViewContex(const CViewContex&) = delete;
    CViewContex& operator=(const CViewContex&) = delete;

    // Nonzero when the drawing is to stop. The base never asks to stop.
    virtual int IsSignaledCancel();
    // Deletes the report.
    virtual void Clear();

    CQuorelProject* GetProject() const { return m_pProject; }
    void SetProject(CQuorelProject* project) { m_pProject = project; }
    // The output task (the "TaskType" preference's values): 0 printing, 1 PDF, ...
    int GetTaskType() const { return m_nTaskType; }
    void SetTaskType(int taskType) { m_nTaskType = taskType; }
    CReport* GetReport() const { return m_pReport.get(); }
    void SetReport(std::unique_ptr<CReport> report);
    int GetStatus() const { return m_nStatus; }
    void SetStatus(int status) { m_nStatus = status; }

private:
    CQuorelProject* m_pProject = nullptr;
    int m_nTaskType = 0;
    std::unique_ptr<CReport> m_pReport;
    int m_nStatus = -1;
};
