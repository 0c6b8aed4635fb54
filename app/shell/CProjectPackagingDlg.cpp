/*
 * Lets the user name an archive and describe the project, then runs the packager on the document.
 * The constructor prepares one context with the project, a report and a progress meter, and OnOK
 * hands that same context to the packager at each attempt. Location and description are read from
 * the controls at the moment of use, so edits made after a failed attempt count in the next one.
 * The dialog is accepted solely after Pack has succeeded.
 */
#include "app/shell/CProjectPackagingDlg.h"

#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/DesktopOpener.h"
#include "app/shell/UserPrompts.h"
#include "core/model/CResourceString.h"
#include "office/pool/CDelvanProgressMeter.h"
#include "office/pool/CDelvanReport.h"
#include "office/project/ProjectPackager.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kFailedId = 40950;

void Warn(QWidget* parent, const QString& text)
{
    ShowMessage(text, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::NoButton, parent);
}

} // namespace

CProjectPackagingDlg::CProjectPackagingDlg(QWidget* parent, CQuorelDelvanDoc& document, const QString& location)
    : QDialog(parent), m_document(document)
{
    // The context gets the address of the document's own project, which is one reason why the
    // document must outlive the dialog.
    m_cContex.SetProject(&document.GetProject());
    m_cContex.SetReport(std::make_unique<CDelvanReport>());
    m_cContex.SetProgressMeter(std::make_unique<CDelvanProgressMeter>());
    BuildControls();
    m_pLocation->setText(location);
    // The instruction is a hint in the empty box, never text of its own that ends up in readme.txt.
    m_pDescription->setPlaceholderText(QStringLiteral("填写关于项目的描述，此内容将保存在项目目录下的readme.txt文件中"));
}

CProjectPackagingDlg::~CProjectPackagingDlg() = default;

void CProjectPackagingDlg::BuildControls()
{
    setWindowTitle(QStringLiteral("项目打包"));

    auto* locationLabel = new QLabel(QStringLiteral("位置："), this);
    m_pLocation = new QLineEdit(this);
    m_pLocation->setObjectName(QStringLiteral("location"));
    locationLabel->setBuddy(m_pLocation);
    m_pBrowse = new QPushButton(QStringLiteral("浏览..."), this);
    // Push buttons in a dialog are auto-default unless told otherwise. With this off here and on
    // the cancel button, Enter goes to the default button even when one of these two has the
    // focus.
    m_pBrowse->setAutoDefault(false);

    auto* descriptionLabel = new QLabel(QStringLiteral("描述："), this);
    m_pDescription = new QPlainTextEdit(this);
    m_pDescription->setObjectName(QStringLiteral("description"));
    // Tab leaves the description for the next control instead of putting a tab character into the
    // text.
    m_pDescription->setTabChangesFocus(true);
    descriptionLabel->setBuddy(m_pDescription);

    auto* fields = new QGridLayout;
    fields->addWidget(locationLabel, 0, 0);
    fields->addWidget(m_pLocation, 0, 1);
    fields->addWidget(m_pBrowse, 0, 2);
    fields->addWidget(descriptionLabel, 1, 0, Qt::AlignTop);
    fields->addWidget(m_pDescription, 1, 1, 1, 2);
    fields->setColumnStretch(1, 1);
    fields->setRowStretch(1, 1);

    m_pOk = new QPushButton(QStringLiteral("确定"), this);
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton(QStringLiteral("取消"), this);
    m_pCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);

    connect(m_pBrowse, &QPushButton::clicked, this, &CProjectPackagingDlg::OnBrowse);
    connect(m_pOk, &QPushButton::clicked, this, &CProjectPackagingDlg::OnOK);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(440, 300);
}

QString CProjectPackagingDlg::GetLocation() const
{
    return m_pLocation->text();
}

QString CProjectPackagingDlg::GetDescription() const
{
    return m_pDescription->toPlainText();
}

void CProjectPackagingDlg::OnBrowse()
{
    const QString location = GetLocation();
    // replace() changes the string it is called on, so it works on a copy. On Windows
    // "C:\jobs\a.zip" becomes "C:/jobs/a.zip", and the folder opened is "C:/jobs". An empty
    // location goes straight to the message.
    if (location.isEmpty() ||
        !DesktopOpener::Open(QFileInfo(QString(location).replace(u'\\', u'/')).absolutePath()))
        Warn(this, QStringLiteral("failed!"));
}

void CProjectPackagingDlg::OnOK()
{
    const QString location = GetLocation();
    // A location that yields no archive path is turned down before a packager exists, so nothing
    // has been written when the user corrects it.
    if (ProjectPackager::ArchivePath(location).isEmpty()) {
        Warn(this, QStringLiteral("failed!"));
        return;
    }
    ProjectPackager packager(m_document);
    // The packager is new for each attempt, so the error text shown below the general message
    // belongs to this attempt.
    if (!packager.Pack(location, GetDescription(), m_cContex)) {
        Warn(this, CResourceString(kFailedId, QStringLiteral("项目打包失败")).Text() + u'\n' + packager.ErrorText());
        return;
    }
    accept();
}
