#pragma once
// The scale page: the drawing scales of the set, loaded when the all-settings dialog opens.
#include "app/settings/ConfigObjectPage.h"
#include "core/config/CProportionList.h"

class CScaleListEditDlg : public ConfigObjectPage<CProportionList> {
    Q_OBJECT
public:
    static constexpr int IDD = 1032;
    explicit CScaleListEditDlg(QWidget* parent = nullptr);

protected:
    QStringList Summary() const override;
};
