/*
 * Lists the configuration sets in a combo box and, on OK, compares the chosen one with the active
 * project to see what has to change. The constructor fills the list as its last step; from then on
 * the edit button and OK both get their set through ChosenSet, which turns the worded entry back
 * into a set name. With no active project the list stays empty, and both commands return at once.
 * OK asks first, then applies the differences, then switches the set.
 */
#include "app/settings/CModifyCurConfig.h"

#include "app/settings/ApplyConfigDifferences.h"
#include "app/settings/CBomAllSettingDlg.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/UserPrompts.h"
#include "core/config/ConfigFolder.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CResourceString.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CModifyCurConfig::CModifyCurConfig(OpenProjects projects, QWidget* parent) : QDialog(parent), m_cProjects(std::move(projects))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("修改项目配置"));
    m_pSets = new QComboBox(this);
    m_pSets->setObjectName(QString::number(IDC_SETS));
    m_pSets->setMinimumWidth(220);
    auto* modify = new QPushButton(QStringLiteral("修改(&M)..."), this);
    modify->setObjectName(QString::number(IDC_MODIFY));
    // Push buttons in a Qt dialog are auto-default; without this, Enter could open the set editor
    // instead of confirming with OK.
    modify->setAutoDefault(false);
    connect(modify, &QPushButton::clicked, this, &CModifyCurConfig::OnModifyConfig);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CModifyCurConfig::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CModifyCurConfig::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("当前项目配置："), this));
    row->addWidget(m_pSets, 1);
    row->addWidget(modify);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // Comes last because it fills m_pSets, which must exist by now.
    OnInitDialog();
}

void CModifyCurConfig::OnInitDialog()
{
    const CInfoDelvanProject* project = m_cProjects.ActiveProject();
    if (!project)
        return;
    m_strProjectSet = project->m_strIndustryName;
    m_strOwnEntry = QStringLiteral("当前配置(") + m_strProjectSet + u')';
    QStringList entries{m_strOwnEntry};
    // The worded entry differs from the bare name, so a project set A can stand twice, as 当前配置(A)
    // and as A; both lead to set A.
    for (const QString& set : ListConfigSets())
        if (!entries.contains(set))
            entries << set;
    entries.sort(Qt::CaseInsensitive);
    m_pSets->addItems(entries);
    // Sorting has moved the project's entry, so it is found again by its text.
    m_pSets->setCurrentIndex(m_pSets->findText(m_strOwnEntry));
}

QString CModifyCurConfig::ChosenSet() const
{
    const QString entry = m_pSets->currentText();
    return entry == m_strOwnEntry ? m_strProjectSet : entry;
}

void CModifyCurConfig::OnModifyConfig()
{
    if (m_pSets->currentIndex() < 0)
        return;
    CBomAllSettingDlg settings(ChosenSet(), this);
    UserPrompts::Current().RunDialog(settings);
}

void CModifyCurConfig::accept()
{
    CQuorelDelvanDoc* doc = m_cProjects.active;
    if (!doc || m_pSets->currentIndex() < 0)
        return;
    const QString set = ChosenSet();
    const bool otherSet = set.compare(m_strProjectSet, Qt::CaseInsensitive) != 0;
    // Computed on OK, not when the dialog opens, so edits made through OnModifyConfig in between
    // are counted.
    const unsigned differences = GetConfigDifferences(set, doc);
    // Another set needs consent even with no differences, since the project will be switched; the
    // own set with none closes without a question.
    if (otherSet || differences != 0) {
        const CResourceString question(40717, QStringLiteral("是否将此配置应用于当前项目"));
        if (ShowMessage(question.Text(), QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::NoButton, this)
            != QMessageBox::Yes)
            return;
        if (!ApplyConfigDifferences(doc, set, differences))
            return;
    }
    if (otherSet) {
        // The project's copies are replaced even where nothing differed: the workers must be idle.
        if (!CancelExtractionAndWaitForIdle())
            return;
        MainUserPreference::m_strCurrentIndustry = set;
        ReloadProjectConfigs(doc->GetProject(), set);
        doc->SetModifiedFlag(true);
    }
    QDialog::accept();
}
