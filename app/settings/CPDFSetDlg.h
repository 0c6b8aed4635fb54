#pragma once
// The PDF page: the PDF output settings of the set, loaded on the page's first activation.
#include "app/settings/ConfigObjectPage.h"
#include "core/config/CPdfConvertConfig.h"

class CPDFSetDlg : public ConfigObjectPage<CPdfConvertConfig> {
    Q_OBJECT
public:
    static constexpr int IDD = 1400;
    explicit CPDFSetDlg(QWidget* parent = nullptr);

protected:
    QStringList Summary() const override;
};
