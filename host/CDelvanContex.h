#pragma once
// The context of one piece of work (reading one drawing and extracting its information, or a
// batch step): the project it works on, where its messages go, its progress meter and its outcome.
// The geometry library sees it too: it polls IsSignaledCancel, drives the progress meter and sets
// the status to DELV_CANCELLED when it gives up. It is declared whole in this header, so that a
// user links nothing for it.
#include "host/CHostAppProgressMeter.h"

#include <memory>

class CQuorelProject;
class CReport;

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
    CDelvanContex() = default;
    // Deletes the report and the meter that it still owns.
    virtual ~CDelvanContex() = default;
    // A context owns its report and meter: it is never copied.
    CDelvanContex(const CDelvanContex&) = delete;
    CDelvanContex& operator=(const CDelvanContex&) = delete;

    // Nonzero when the work is to stop. The base never asks to stop.
    virtual int IsSignaledCancel() { return 0; }
    // Deletes the report and the progress meter; the project is left alone.
    virtual void Clear()
    {
        m_pReport.reset();
        m_pProgressMeter.reset();
    }

    CQuorelProject* GetProject() const { return m_pProject; }
    void SetProject(CQuorelProject* project) { m_pProject = project; }

    CReport* GetReport() const { return m_pReport.get(); }
    // The report is deleted by code made where the caller hands it over, since only the callers
    // see the whole report class.
    template <class Report>
    void SetReport(std::unique_ptr<Report> report)
    {
        m_pReport = OwnedReport(report.release(), [](CReport* owned) {
            std::default_delete<Report>()(static_cast<Report*>(owned));
        });
    }
    void SetReport(std::nullptr_t) { m_pReport.reset(); }

    CHostAppProgressMeter* GetProgressMeter() const { return m_pProgressMeter.get(); }
    void SetProgressMeter(std::unique_ptr<CHostAppProgressMeter> meter) { m_pProgressMeter = std::move(meter); }

    int GetStatus() const { return m_nStatus; }
    void SetStatus(int status) { m_nStatus = status; }

private:
    using OwnedReport = std::unique_ptr<CReport, void (*)(CReport*)>;

    CQuorelProject* m_pProject = nullptr;
    OwnedReport m_pReport{nullptr, nullptr};
    std::unique_ptr<CHostAppProgressMeter> m_pProgressMeter;
    int m_nStatus = DELV_INITIAL;
};
