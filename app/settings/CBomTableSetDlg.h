#pragma once
// The summary-table page: the BOM definitions of the set, loaded on the page's first activation.
#include "app/settings/ConfigObjectPage.h"
#include "core/extraction/CBOMConfig.h"

class CBomTableSetDlg : public ConfigObjectPage<CBOMConfig> {
    Q_OBJECT
public:
    static constexpr int IDD = 1109;
    explicit CBomTableSetDlg(QWidget* parent = nullptr);

protected:
    QStringList Summary() const override;
};
