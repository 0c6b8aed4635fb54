#pragma once
// The context of one piece of work (reading one drawing and extracting its information, or a
// batch step): the project it works on, where its messages go, its progress meter and its outcome.
// Seen by the geometry library through the HostInterfaces target: it polls IsSignaledCancel,
// drives the progress meter and sets the status to DELV_CANCELLED when it gives up.
#include <memory>

class CQuorelProject;
class CReport;
class CHostAppProgressMeter;

// Outcome words of a context's status.
enum : int {
    DELV_INITIAL = -1,        // also after a kit error on write-back or a script error
    DELV_STARTED = -2,
    DELV_NO_VIEWPORT = -3,
    DELV_EXTRACT_FAILED = -4,
    DELV_CANCELLED = -5,      // also after an allocation failure
    DELV_SUCCESS = 0,
};

class CDelvanContex {
public:
    CDelvanContex();
    // Deletes the report and the meter that it still owns.
    virtual ~CDelvanContex();
    // A context owns its report and meter: it is never copied.
    CDelvanContex(const CDelvanContex&) = delete;
    CDelvanContex& operator=(const CDelvanContex&) = delete;

    // Nonzero when the work is to stop. The base never asks to stop.
    virtual int IsSignaledCancel();
    // Deletes the report and the progress meter; the project is left alone.
    virtual void Clear();

    CQuorelProject* GetProject() const { return m_pProject; }
    void SetProject(CQuorelProject* project) { m_pProject = project; }

    CReport* GetReport() const { return m_pReport.get(); }
    void SetReport(std::unique_ptr<CReport> report);

    CHostAppProgressMeter* GetProgressMeter() const { return m_pProgressMeter.get(); }
    void SetProgressMeter(std::unique_ptr<CHostAppProgressMeter> meter);

    int GetStatus() const { return m_nStatus; }
    void SetStatus(int status) { m_nStatus = status; }

private:
    CQuorelProject* m_pProject = nullptr;
    std::unique_ptr<CReport> m_pReport;
    std::unique_ptr<CHostAppProgressMeter> m_pProgressMeter;
    int m_nStatus = DELV_INITIAL;
};
