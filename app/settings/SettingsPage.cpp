/*
 * Keeps the two flags that decide whether a page is saved: LoadOnce marks it loaded, and a Load
 * that calls FileUnreadable marks it unreadable, after which the base Validate answers Skip. The
 * edited set is looked up through the parent chain on each call, so it follows the dialog's
 * current set name.
 */
#include "app/settings/SettingsPage.h"

#include "app/settings/CBomAllSettingDlg.h"
#include "app/shell/UserPrompts.h"
#include "core/config/ConfigFolder.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CResourceString.h"

#include <QDir>

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent) {}

CBomAllSettingDlg* SettingsPage::AllSettingsDialog() const
{
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (auto* dialog = qobject_cast<CBomAllSettingDlg*>(ancestor))
            return dialog;
    return nullptr;
}

QString SettingsPage::EditedSet() const
{
    const CBomAllSettingDlg* dialog = AllSettingsDialog();
    return dialog ? dialog->SetName() : static_cast<QString>(MainUserPreference::m_strCurrentIndustry);
}

bool SettingsPage::EditsCurrentSet() const
{
    return EditedSet().compare(MainUserPreference::m_strCurrentIndustry, Qt::CaseInsensitive) == 0;
}

void SettingsPage::LoadOnce()
{
    if (m_bLoaded)
        return;
    // Set before Load, so a call that comes back here while the page is loading returns at once.
    m_bLoaded = true;
    Load();
}

SettingsPage::Check SettingsPage::Validate()
{
    return m_bLoaded && m_bReadable ? Check::Save : Check::Skip;
}

void SettingsPage::FileUnreadable(const QString& fileName)
{
    m_bReadable = false;
    QString problem;
    // When the check leaves problem empty, the message falls back to the file's path.
    CheckConfigFile(EditedSet(), fileName, &problem);
    const CResourceString text(40910, QStringLiteral("配置文件无法读取，此页的设置不会保存：\n%1"));
    ShowMessage(text.Text().arg(problem.isEmpty() ? QDir::toNativeSeparators(GetConfigFilePath(EditedSet(), fileName)) : problem),
                QMessageBox::Ok, QMessageBox::Warning, QMessageBox::NoButton, this);
}
