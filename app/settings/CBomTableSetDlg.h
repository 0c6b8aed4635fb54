#pragma once
// The summary-table page: the BOM definitions of the set, listed by name, created and edited
// through the table definition dialog, renamed and deleted. Every change stays in the page's
// working list until the all-settings dialog commits: then the list is saved into the set (a file
// per definition; the files of definitions deleted or renamed since the set was read are removed),
// and Cancel leaves the set's files as they were. Outside an all-settings dialog the page edits a
// copy of the process-wide definitions.
#include "app/settings/SettingsPage.h"
#include "core/extraction/CBOMConfig.h"

class QLabel;
class QListWidget;
class QPushButton;

class CBomTableSetDlg : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int IDD = 1109;
    enum : int {
        IDC_TABLE_LIST = 1110,
        IDC_NEW = 1111,
        IDC_MODIFY = 1112,
        IDC_RENAME = 1113,
        IDC_DELETE = 1114,
        IDC_DESCRIPTION = 1115,
    };

    explicit CBomTableSetDlg(QWidget* parent = nullptr);
    ~CBomTableSetDlg() override;

    // The working definitions, in list order: what the page saves.
    CBOMConfig& WorkingCopy() { return m_cWorking; }
    const CBOMConfig& WorkingCopy() const { return m_cWorking; }
    QListWidget* TableList() const { return m_pList; }
    QPushButton* Button(int id) const;
    // The set the page edits inside an all-settings dialog; empty outside one (and before loading).
    QString GetSetName() const { return m_strSetName; }

    void OnNewTable();
    void OnEditTable();
    void OnRenameTable();
    void OnDeleteTable();

    bool SaveInto(const QString& set, QString* error) override;
    void Publish() override;

protected:
    void Load() override;

private:
    void FillList();
    void SelectRow(int row);
    void UpdateButtons();
    // Empty when the name may stand for the definition at `row` (-1 for a new one), else the
    // message that tells why not.
    QString NameProblem(const QString& name, int row) const;

    CBOMConfig m_cWorking;
    QString m_strSetName;
    QListWidget* m_pList = nullptr;
    QLabel* m_pDescription = nullptr;
};
