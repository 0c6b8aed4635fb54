#pragma once
// The signature page: created by the all-settings dialog as a hidden child of its tab control,
// without a tab; it is never shown and the dialog's OK does not save it.
#include "app/settings/SettingsPage.h"

class CSignatureDlg : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int IDD = 1365;

    explicit CSignatureDlg(QWidget* parent = nullptr);

    Check Validate() override { return Check::Skip; }
    bool SaveInto(const QString&, QString*) override { return true; }
    void Publish() override {}

protected:
    void Load() override {}
};
