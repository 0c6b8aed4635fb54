#pragma once
// The print and PLT page: the printer and PLT output settings of the set, loaded on the page's first activation.
#include "app/settings/ConfigObjectPage.h"
#include "core/config/CPrintSettingConfig.h"

class CPltSetDlg : public ConfigObjectPage<CPrintSettingConfig> {
    Q_OBJECT
public:
    static constexpr int IDD = 1399;
    explicit CPltSetDlg(QWidget* parent = nullptr);

protected:
    QStringList Summary() const override;
};
