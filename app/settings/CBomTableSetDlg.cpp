#include "app/settings/CBomTableSetDlg.h"

#include "core/config/MainUserPreference.h"

CBomTableSetDlg::CBomTableSetDlg(QWidget* parent)
    : ConfigObjectPage<CBOMConfig>(QStringLiteral("汇总表定义"), QStringLiteral("BOMs"), MainUserPreference::m_cBomConfig, parent)
{
    setObjectName(QString::number(IDD));
}

QStringList CBomTableSetDlg::Summary() const
{
    QStringList names;
    for (int i = 0; i < WorkingCopy().GetBomDefineCount(); ++i)
        names << WorkingCopy().GetBomDefineAt(i)->Name;
    return names;
}
