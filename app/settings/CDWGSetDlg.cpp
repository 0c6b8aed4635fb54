/*
 * Wraps the drawing recognition page in a dialog that edits copies and writes them out in one
 * step. On OK the page is validated, the configuration set is snapshotted, and page and form list
 * are saved; a failure of either restores the snapshot and keeps the dialog open. The process-wide
 * values are replaced only after both saves succeed.
 */
#include "app/settings/CDWGSetDlg.h"

#include "app/settings/CShowDWGSetDlg.h"
#include "app/shell/MainFrameInterface.h"
#include "app/shell/UserPrompts.h"
#include "core/config/ConfigFolder.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CResourceString.h"
#include "dwg/DWGUserPreference.h"
#include "office/configsets/ConfigSetSnapshot.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QVBoxLayout>

CDWGSetDlg::CDWGSetDlg(CDwgSettingConfig& settings, QWidget* parent)
    : QDialog(parent), m_rSettings(settings), m_cForms(MainUserPreference::m_cPredefineDrawingFormList)
{
    setWindowTitle(CResourceString(40727, QStringLiteral("图纸识别")).Text());
    m_pPage = new CShowDWGSetDlg(this);
    m_pPage->SetFormList(&m_cForms);
    m_pPage->StartFrom(settings);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDWGSetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDWGSetDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPage, 1);
    layout->addWidget(buttons);
    m_pPage->LoadOnce();
}

void CDWGSetDlg::accept()
{
    // Any answer but Save keeps the dialog open, Skip as well as Refuse.
    if (m_pPage->Validate() != SettingsPage::Check::Save)
        return;
    // Outside the all-settings dialog the page edits the current set.
    const QString set = m_pPage->EditedSet();
    const ConfigSetSnapshot before(set);
    QString failed;
    // The forms are not written when the page's save fails. When the page succeeds and the forms
    // fail, `failed` is normally still empty, and the forms file is named instead.
    if (!m_pPage->SaveInto(set, &failed) || !m_cForms.Save(set)) {
        before.Restore();
        if (failed.isEmpty())
            failed = QDir::toNativeSeparators(GetConfigFilePath(set, QStringLiteral("PredefineDrawingFormList.xml")));
        ShowMessage(CResourceString(40633, QStringLiteral("文件保存错误")).Text() + u'\n' + failed, QMessageBox::Ok,
                    QMessageBox::Warning, QMessageBox::NoButton, this);
        return;
    }
    {
        // The block ends the life of `change` after both assignments and before the dialog closes.
        const MainUserPreference::ConfigurationChange change;
        m_rSettings = m_pPage->WorkingCopy();
        MainUserPreference::m_cPredefineDrawingFormList = m_cForms;
    }
    QDialog::accept();
}

int CDWGSetDlg::Run(CDwgSettingConfig& settings)
{
    const MainFrameInterface* frame = MainFrameInterface::Current();
    // Without a main frame the dialog has no parent window.
    CDWGSetDlg dialog(settings, frame ? frame->Window() : nullptr);
    return UserPrompts::Current().RunDialog(dialog) == QDialog::Accepted ? 1 : 0;
}

void CDWGSetDlg::Install()
{
    DWGUserPreference::SetSettingsDialog(&CDWGSetDlg::Run);
}
