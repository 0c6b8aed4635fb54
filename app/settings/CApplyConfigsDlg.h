#pragma once
// The choice of the open projects to which changed configuration sets are applied: one row per
// project (title and set), the active project's row checked and drawn in red. OK keeps the checked
// rows; Cancel keeps the map as it came.
#include <QDialog>
#include <QString>
#include <map>

class QTableWidget;

class CApplyConfigsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 445;
    enum : int { IDC_PROJECTS = 450, IDC_SELECT_ALL = 448, IDC_CLEAR_ALL = 449 };

    // Projects by title (ordered by title) with their set names; the title of the active project.
    CApplyConfigsDlg(std::map<QString, QString> projects, const QString& activeTitle, QWidget* parent = nullptr);

    // After OK: the projects the user kept checked.
    const std::map<QString, QString>& Projects() const { return m_cProjects; }
    QTableWidget* ProjectList() const { return m_pList; }
    // The row of the active project, drawn in red; -1 when none.
    int RedRow() const { return m_nRedRow; }

    void OnSelectAll();
    void OnClearAll();
    void accept() override;

private:
    void SetAllChecked(bool checked);

    std::map<QString, QString> m_cProjects;
    QTableWidget* m_pList = nullptr;
    int m_nRedRow = -1;
};
