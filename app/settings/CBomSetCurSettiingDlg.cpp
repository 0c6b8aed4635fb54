/*
 * Offers the subfolders of the configuration root as sets and, on OK, makes the chosen name the
 * current one. Only the name is changed here; no configuration object is reloaded. Cancel leaves
 * it alone.
 */
#include "app/settings/CBomSetCurSettiingDlg.h"

#include "core/config/ConfigFolder.h"
#include "core/config/MainUserPreference.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CBomSetCurSettiingDlg::CBomSetCurSettiingDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("当前配置"));
    m_pConfigList = new QListWidget(this);
    m_pConfigList->setObjectName(QStringLiteral("1425"));
    // Several rows can be marked, but accept looks only at the current item.
    m_pConfigList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pConfigList->setSortingEnabled(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CBomSetCurSettiingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CBomSetCurSettiingDlg::reject);
    connect(m_pConfigList, &QListWidget::itemDoubleClicked, this, &CBomSetCurSettiingDlg::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pConfigList);
    layout->addWidget(buttons);
    OnInitDialog();
}

void CBomSetCurSettiingDlg::OnInitDialog()
{
    const QString root = GetConfigRootFolder();
    if (!root.isEmpty())
        m_pConfigList->addItems(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden));
    const QString current = MainUserPreference::m_strCurrentIndustry;
    // The first row is the fallback when the current set has no folder. The name must match
    // exactly, including case. An empty list leaves this null and nothing is preselected.
    QListWidgetItem* chosen = m_pConfigList->count() > 0 ? m_pConfigList->item(0) : nullptr;
    for (int i = 0; i < m_pConfigList->count(); ++i)
        if (m_pConfigList->item(i)->text() == current)
            chosen = m_pConfigList->item(i);
    if (chosen)
        m_pConfigList->setCurrentItem(chosen);
}

void CBomSetCurSettiingDlg::accept()
{
    // Without a current item, as in an empty list, the old name stays and the dialog still closes
    // as accepted.
    if (QListWidgetItem* focused = m_pConfigList->currentItem(); focused && !focused->text().isEmpty())
        MainUserPreference::m_strCurrentIndustry = focused->text();
    QDialog::accept();
}
