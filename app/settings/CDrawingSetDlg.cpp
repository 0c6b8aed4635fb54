#include "app/settings/CDrawingSetDlg.h"

#include "core/config/MainUserPreference.h"

CDrawingSetDlg::CDrawingSetDlg(QWidget* parent)
    : ConfigObjectPage<CQuorelDelvanConfig>(QStringLiteral("信息提取表"), QStringLiteral("QuorelDelvanConfig.xml"), MainUserPreference::m_cQuorelDelvanConfig, parent)
{
    setObjectName(QString::number(IDD));
}

QStringList CDrawingSetDlg::Summary() const
{
    QStringList names;
    for (const CQuorelTableConfig& table : WorkingCopy().TableConfigs())
        names << table.Name;
    return names;
}
