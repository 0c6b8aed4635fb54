#include "app/settings/CSignatureDlg.h"

CSignatureDlg::CSignatureDlg(QWidget* parent) : SettingsPage(parent)
{
    setObjectName(QString::number(IDD));
}
