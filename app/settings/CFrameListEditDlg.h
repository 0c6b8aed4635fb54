#pragma once
// The sheet-size page: the predefined drawing forms of the set, in the forms list that the
// all-settings dialog shares between this page and the recognition page, and saves itself. The
// page shows the forms; its confirmation refuses a list in which two forms have the same name.
#include "app/settings/SettingsPage.h"

class CPredefineDrawingFormList;
class QTableWidget;

class CFrameListEditDlg : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int IDD = 1023;
    static constexpr int IDC_FORMS = 1024;

    explicit CFrameListEditDlg(QWidget* parent = nullptr);

    // The shared forms list (not owned); set before the page is loaded.
    void SetFormList(CPredefineDrawingFormList* forms) { m_pForms = forms; }
    QTableWidget* FormTable() const { return m_pTable; }

    // Shows the forms of the shared list (the page becomes active after the recognition page).
    void LoadForms();
    // Writes the page's rows into the shared list (the recognition page becomes active after this
    // one). The rows are not edited here, so the list already holds them.
    void SaveForms() {}

    // A name that two forms share: message 40014 and the dialog stays open.
    Check Validate() override;
    // The shared list is saved and published by the all-settings dialog.
    bool SaveInto(const QString&, QString*) override { return true; }
    void Publish() override {}

protected:
    void Load() override { LoadForms(); }

private:
    CPredefineDrawingFormList* m_pForms = nullptr;
    QTableWidget* m_pTable = nullptr;
};
