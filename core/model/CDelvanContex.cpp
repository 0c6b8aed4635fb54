#include "core/model/CDelvanContex.h"

#include "core/model/CHostAppProgressMeter.h"
#include "core/model/CReport.h"

CDelvanContex::CDelvanContex() = default;

CDelvanContex::~CDelvanContex() = default;

int CDelvanContex::IsSignaledCancel()
{
    return 0;
}

void CDelvanContex::Clear()
{
    m_pReport.reset();
    m_pProgressMeter.reset();
}

void CDelvanContex::SetReport(std::unique_ptr<CReport> report)
{
    m_pReport = std::move(report);
}

void CDelvanContex::SetProgressMeter(std::unique_ptr<CHostAppProgressMeter> meter)
{
    m_pProgressMeter = std::move(meter);
}
