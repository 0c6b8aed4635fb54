#include "app/settings/CScaleListEditDlg.h"

#include "core/config/MainUserPreference.h"

CScaleListEditDlg::CScaleListEditDlg(QWidget* parent)
    : ConfigObjectPage<CProportionList>(QStringLiteral("比例列表"), QStringLiteral("ProportionList.xml"), MainUserPreference::m_cProportionList, parent)
{
    setObjectName(QString::number(IDD));
}

QStringList CScaleListEditDlg::Summary() const
{
    QStringList names;
    for (const CDrawingProportion& proportion : WorkingCopy().Proportions())
        names << proportion.Name;
    return names;
}
