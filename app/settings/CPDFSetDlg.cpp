#include "app/settings/CPDFSetDlg.h"

#include "core/config/MainUserPreference.h"

CPDFSetDlg::CPDFSetDlg(QWidget* parent)
    : ConfigObjectPage<CPdfConvertConfig>(QStringLiteral("PDF输出设置"), QStringLiteral("PdfConvertConfig.xml"), MainUserPreference::m_cPdfConvertConfig, parent)
{
    setObjectName(QString::number(IDD));
}

QStringList CPDFSetDlg::Summary() const
{
    return {QStringLiteral("PDF打印机：") + WorkingCopy().VirtualPrinterName};
}
