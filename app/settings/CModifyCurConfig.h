#pragma once
// The configuration of the active project: the user picks a set for it (its own set is listed as
// "当前配置(<set>)"), may edit a set, and OK applies the set's differences to the project and,
// for another set, switches the project and the current-set preference to it.
#include "app/settings/OpenProjects.h"

#include <QDialog>
#include <QString>

class QComboBox;

class CModifyCurConfig : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 438;
    enum : int { IDC_SETS = 439, IDC_MODIFY = 440 };

    explicit CModifyCurConfig(OpenProjects projects, QWidget* parent = nullptr);

    QComboBox* Sets() const { return m_pSets; }

    void OnModifyConfig();
    // Stays open when there is no active project, when the user answers No, or when the pool
    // stayed busy; otherwise applies, switches and closes.
    void accept() override;

private:
    void OnInitDialog();
    // The set named by the chosen entry (the project's own entry without its wording).
    QString ChosenSet() const;

    OpenProjects m_cProjects;
    QString m_strProjectSet;
    QString m_strOwnEntry;
    QComboBox* m_pSets = nullptr;
};
