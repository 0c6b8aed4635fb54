#pragma once
// The extraction page: the information tables of the set, loaded on the page's first activation.
#include "app/settings/ConfigObjectPage.h"
#include "core/extraction/CQuorelDelvanConfig.h"

class CDrawingSetDlg : public ConfigObjectPage<CQuorelDelvanConfig> {
    Q_OBJECT
public:
    static constexpr int IDD = 1095;
    explicit CDrawingSetDlg(QWidget* parent = nullptr);

protected:
    QStringList Summary() const override;
};
