#pragma once
// The DWG module's own settings dialog: the recognition and DWG page on its own, over the
// module-wide DWG settings and the process-wide drawing forms. OK saves both into the current
// configuration set (never anywhere else) and hands them to the process; Cancel changes nothing.
// Installed as the module's settings entry (DWGUserPreference::ChangeSetting) by Install().
#include "core/config/CPredefineDrawingFormList.h"

#include <QDialog>

class CDwgSettingConfig;
class CShowDWGSetDlg;

class CDWGSetDlg : public QDialog {
    Q_OBJECT
public:
    // Edits the settings (normally DWGUserPreference::m_cDwgSettingConfig; not owned).
    explicit CDWGSetDlg(CDwgSettingConfig& settings, QWidget* parent = nullptr);

    CShowDWGSetDlg* Page() const { return m_pPage; }

    void accept() override;

    // Runs the dialog modally over the settings: 1 when confirmed.
    static int Run(CDwgSettingConfig& settings);
    // Makes Run the DWG module's settings dialog.
    static void Install();

private:
    CDwgSettingConfig& m_rSettings;
    CPredefineDrawingFormList m_cForms;
    CShowDWGSetDlg* m_pPage = nullptr;
};
