#include "core/model/CViewContex.h"

#include "core/model/CReport.h"

CViewContex::CViewContex() = default;

CViewContex::~CViewContex() = default;

int CViewContex::IsSignaledCancel()
{
    return 0;
}

void CViewContex::Clear()
{
    m_pReport.reset();
}

void CViewContex::SetReport(std::unique_ptr<CReport> report)
{
    m_pReport = std::move(report);
}
