#include "app/settings/CPltSetDlg.h"

#include "core/config/MainUserPreference.h"

CPltSetDlg::CPltSetDlg(QWidget* parent)
    : ConfigObjectPage<CPrintSettingConfig>(QStringLiteral("打印/PLT输出设置"), QStringLiteral("PrintSettingConfig.xml"), MainUserPreference::m_cPrintSettingConfig, parent)
{
    setObjectName(QString::number(IDD));
}

QStringList CPltSetDlg::Summary() const
{
    return {QStringLiteral("打印机：") + WorkingCopy().PrinterName};
}
