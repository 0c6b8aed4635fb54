/*
 * Runs the settings pages of one configuration set as a single edit. Opening loads the shared
 * forms list and creates the pages; page changes then load pages on demand and pass the forms list
 * between its two editors. OK collects the last edits of that list, validates all pages, writes
 * the files with a snapshot to fall back on, and finally updates the process-wide objects if the
 * edited set is the current one.
 */
#include "app/settings/CBomAllSettingDlg.h"

#include "app/settings/CAllsetTabCtrl.h"
#include "app/settings/CBomTableSetDlg.h"
#include "app/settings/CDrawingSetDlg.h"
#include "app/settings/CFrameListEditDlg.h"
#include "app/settings/CPDFSetDlg.h"
#include "app/settings/CPltSetDlg.h"
#include "app/settings/CScaleListEditDlg.h"
#include "app/settings/CShowDWGSetDlg.h"
#include "app/settings/CSignatureDlg.h"
#include "app/shell/UserPrompts.h"
#include "core/config/ConfigFolder.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CResourceString.h"
#include "office/configsets/ConfigSetSnapshot.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// m_strSetName is settled before OnInitDialog runs, because that loads from it. An empty argument
// is replaced by the current set's name, so later code always works with the member.
CBomAllSettingDlg::CBomAllSettingDlg(const QString& set, QWidget* parent)
    : QDialog(parent), m_strSetName(set.isEmpty() ? static_cast<QString>(MainUserPreference::m_strCurrentIndustry) : set)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("图纸信息提取及汇总表设置"));
    m_pSetName = new QLabel(this);
    m_pSetName->setObjectName(QString::number(IDC_SET_NAME));
    m_pTabCtrl = new CAllsetTabCtrl(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CBomAllSettingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CBomAllSettingDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pSetName);
    layout->addWidget(m_pTabCtrl, 1);
    layout->addWidget(buttons);
    OnInitDialog();
    // Without a set name the dialog edits the current set, and does not name it.
    if (set.isEmpty())
        m_pSetName->clear();
}

CBomAllSettingDlg::~CBomAllSettingDlg() = default;

void CBomAllSettingDlg::OnInitDialog()
{
    // 1.-2.
    if (!m_strSetName.isEmpty())
        m_pSetName->setText(CResourceString(40726, QStringLiteral("配置名称")).Text() + u'\t' + m_strSetName);
    // Both editing pages get a pointer to this one object, so it is filled before they load and
    // neither keeps a separate list to be merged later.
    m_cForms.Load(m_strSetName);

    // 4. The pages, children of the tab control, in the order of creation.
    m_pDwgPage = new CShowDWGSetDlg(m_pTabCtrl);
    // Must come before LoadOnce below, so the page has its list when it loads.
    m_pDwgPage->SetFormList(&m_cForms);
    m_pExtractionPage = new CDrawingSetDlg(m_pTabCtrl);
    m_pSignaturePage = new CSignatureDlg(m_pTabCtrl);
    m_pSignaturePage->hide();
    m_pPrintPage = new CPltSetDlg(m_pTabCtrl);
    m_pPdfPage = new CPDFSetDlg(m_pTabCtrl);
    m_pSummaryPage = new CBomTableSetDlg(m_pTabCtrl);
    m_pSheetSizePage = new CFrameListEditDlg(m_pTabCtrl);
    m_pSheetSizePage->SetFormList(&m_cForms);
    m_pScalePage = new CScaleListEditDlg(m_pTabCtrl);

    // 5. The recognition page, shown first, holds the shared list.
    m_nFormsOwner = kDwgPage;

    // 6. The seven tabs; the signature page gets none.
    const struct {
        SettingsPage* page;
        int textId;
        const char16_t* text;
    } tabs[] = {
        {m_pDwgPage, 40727, u"图纸识别"},       {m_pExtractionPage, 40728, u"图信息提取"},
        {m_pSummaryPage, 40729, u"汇总表"},     {m_pPrintPage, 40730, u"图纸打印/PLT"},
        {m_pPdfPage, 40731, u"PDF转换"},        {m_pSheetSizePage, 40732, u"图纸幅面"},
        {m_pScalePage, 40733, u"图纸比例"},
    };
    {
        // Adding the first tab makes it current, which would announce a page activation. Blocking
        // the signals, and connecting the handler only at the end, keeps activation steps from
        // running on a half-built dialog.
        const QSignalBlocker quiet(m_pTabCtrl);
        for (const auto& tab : tabs)
            m_pTabCtrl->addTab(tab.page, CResourceString(tab.textId, QString::fromUtf16(tab.text)).Text());
        m_pTabCtrl->setCurrentIndex(0);
    }
    // The pages that load when the dialog opens.
    m_pDwgPage->LoadOnce();
    m_pSheetSizePage->LoadOnce();
    m_pScalePage->LoadOnce();
    connect(m_pTabCtrl, &CAllsetTabCtrl::pageActivated, this, &CBomAllSettingDlg::OnPageActivated);
}

// m_nFormsOwner changes only on the two forms pages, so a detour does not lose track: going from
// recognition to PDF to sheet sizes still finds kDwgPage and hands the list over. Returning to the
// page that already owns the list reloads nothing, which keeps its edits.
void CBomAllSettingDlg::OnPageActivated(SettingsPage* page)
{
    if (page == m_pSheetSizePage) {
        if (m_nFormsOwner == kDwgPage) {
            // The open edit has to reach the shared list before the other page reads it; swapping
            // these two calls would show old values there.
            m_pDwgPage->CommitFrameSizeEdit();
            m_pSheetSizePage->LoadForms();
        }
        m_nFormsOwner = kSheetSizePage;
    } else if (page == m_pDwgPage) {
        if (m_nFormsOwner == kSheetSizePage) {
            // Same rule in the other direction: write the list first, then refill from it.
            m_pSheetSizePage->SaveForms();
            m_pDwgPage->RefillFrameSizeList();
        }
        m_nFormsOwner = kDwgPage;
    } else if (page == m_pExtractionPage || page == m_pPrintPage || page == m_pPdfPage || page == m_pSummaryPage) {
        page->LoadOnce();
    }
}

void CBomAllSettingDlg::accept()
{
    if (Commit())
        QDialog::accept();
}

// Returns true only when everything has been written; accept closes the dialog on nothing else.
bool CBomAllSettingDlg::Commit()
{
    // The latest edits of the shared forms list go into it first.
    if (m_nFormsOwner == kSheetSizePage)
        m_pSheetSizePage->SaveForms();
    else
        m_pDwgPage->CommitFrameSizeEdit();

    // Every page is checked before anything is written.
    SettingsPage* const order[] = {m_pSummaryPage, m_pExtractionPage, m_pDwgPage, m_pPrintPage,
                                   m_pPdfPage,     m_pSheetSizePage,  m_pScalePage};
    // Holds just the pages that answered Save. A page that neither refuses nor asks to be saved is
    // left out of both writing and publishing.
    std::vector<SettingsPage*> saved;
    for (SettingsPage* page : order) {
        const SettingsPage::Check check = page->Validate();
        if (check == SettingsPage::Check::Refuse) {
            // Brings the refusing page to the front. The handler for page changes runs as for a
            // click, so the forms list may change hands here.
            m_pTabCtrl->setCurrentWidget(page);
            return false;
        }
        if (check == SettingsPage::Check::Save)
            saved.push_back(page);
    }

    // Then all files are written, or, when one cannot be, the set is put back as it was.
    const ConfigSetSnapshot before(m_strSetName);
    // Receives the failure text from SaveInto, or the path of the forms file set below, and goes
    // into the message.
    QString failed;
    bool written = true;
    // Stops at the first failure, so failed names that one. The forms list is then not saved
    // either, since its condition tests written first.
    for (SettingsPage* page : saved)
        if (!(written = page->SaveInto(m_strSetName, &failed)))
            break;
    if (written && !m_cForms.Save(m_strSetName)) {
        written = false;
        failed = QDir::toNativeSeparators(GetConfigFilePath(m_strSetName, QStringLiteral("PredefineDrawingFormList.xml")));
    }
    if (!written) {
        // Put back before the message appears, so the files are already restored while the user
        // reads it.
        before.Restore();
        ShowMessage(CResourceString(40633, QStringLiteral("文件保存错误")).Text() + u'\n' + failed, QMessageBox::Ok,
                    QMessageBox::Warning, QMessageBox::NoButton, this);
        return false;
    }

    // The process-wide objects take the saved ones while no extraction worker reads them.
    if (m_strSetName.compare(MainUserPreference::m_strCurrentIndustry, Qt::CaseInsensitive) == 0) {
        // Lives until the end of this block and so covers every page and the forms list together.
        // Publishing comes after the last write, so a failed save never reaches the running
        // process.
        const MainUserPreference::ConfigurationChange change;
        for (SettingsPage* page : saved)
            page->Publish();
        MainUserPreference::m_cPredefineDrawingFormList = m_cForms;
    }
    // Also reached when another set was edited: its files are saved, but the objects in use stay
    // as they are.
    return true;
}
