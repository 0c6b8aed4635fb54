#pragma once
// The scale page: the drawing scales of the set, one line each in list order. Lines are added and
// edited through the scale dialog (CScaleEditDlg), moved, deleted, or replaced by the built-in
// scales; the page's confirmation writes the list into the set's scale file and, for the current
// set, into the process-wide scale list.
#include "app/settings/SettingsPage.h"
#include "core/config/CProportionList.h"

class QLabel;
class QListWidget;
class QPushButton;

class CScaleListEditDlg : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int IDD = 1032;
    enum : int {
        IDC_SCALES = 1033,
        IDC_ADD = 1034,
        IDC_EDIT = 1035,
        IDC_UP = 1036,
        IDC_DOWN = 1037,
        IDC_DELETE = 1038,
        IDC_RESET = 1039,
        IDC_DESCRIPTION = 1040,
    };

    explicit CScaleListEditDlg(QWidget* parent = nullptr);

    QListWidget* ScaleList() const { return m_pList; }
    const CProportionList& WorkingCopy() const { return m_cWorking; }

    // The list from the edited set's file (inside the all-settings dialog), else from the process.
    void LoadScales();

    // The buttons' commands.
    void OnAdd();
    void OnEdit();
    void OnMoveUp();
    void OnMoveDown();
    void OnDelete();
    void OnReset();

    bool SaveInto(const QString& set, QString* error) override;
    void Publish() override;

protected:
    void Load() override { LoadScales(); }

private:
    void OnSelectionChanged();
    void MoveLine(int step);
    void SelectOnly(int row);
    QList<int> SelectedRows() const;

    CProportionList m_cSaved;
    CProportionList m_cWorking;

    QListWidget* m_pList = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pEdit = nullptr;
    QPushButton* m_pUp = nullptr;
    QPushButton* m_pDown = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pReset = nullptr;
    QLabel* m_pDescription = nullptr;
};
