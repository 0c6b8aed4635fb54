/*
 * Edits one settings object, for PLT or for PDF output, through a common set of nine values, so
 * that the same controls serve both kinds. A setter picks the mode and the target and refills the
 * controls from Read; accept gathers the controls into the same structure and gives it to Write.
 * Until then the target is untouched, so Cancel has nothing to undo. The two radio buttons and the
 * location list decide which other controls are shown or enabled, but hidden controls keep their
 * text and are saved as well. Without a target, Read gives defaults and Write does nothing.
 */
#include "app/settings/CPltOutputSetingsDlg.h"

#include "app/shell/UserPrompts.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/model/CResourceString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

QString Resource(int id, const char16_t* text)
{
    return CResourceString(id, QString::fromUtf16(text)).Text();
}

// Uses the control's number as its Qt object name, by which findChild can reach it, and returns
// the pointer in its own type so that creating, naming and storing a control stay one expression.
template <class T>
T* Named(T* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// Stands on screen for an empty whole-task file name: OnInitDialog shows it when the stored name
// is empty, and accept turns it back into an empty string. Both sides must use this function, or
// the words themselves would be saved as a file name.
QString SameAsProjectText()
{
    return Resource(40053, u"与项目名相同");
}

} // namespace

// Replaces an empty stored rule on screen and is then saved like typed text, so an empty rule
// becomes this one once the dialog is accepted.
QString CPltOutputSetingsDlg::DefaultRule()
{
    return QStringLiteral("[项目号]-[文件号]-[版次]-[工程名称]");
}

CPltOutputSetingsDlg::CPltOutputSetingsDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("PLT文件输出设置"));
    m_pPerDrawing = Named(new QRadioButton(QStringLiteral("为每张图纸单独输出PLT文件"), this), IDC_PER_DRAWING);
    m_pWholeTask = Named(new QRadioButton(QStringLiteral("整个打印任务输出为PLT"), this), IDC_WHOLE_TASK);
    m_pLocation = Named(new QComboBox(this), IDC_LOCATION);
    m_pFileNameLabel = Named(new QLabel(QStringLiteral("文件名："), this), IDC_FILE_NAME_LABEL);
    m_pFileName = Named(new QComboBox(this), IDC_FILE_NAME);
    // The list offers a single ready entry and other names are typed; setEditText in OnInitDialog
    // also has an effect only on an editable box.
    m_pFileName->setEditable(true);
    m_pChooseFolder = Named(new QPushButton(QStringLiteral("指定保存位置..."), this), IDC_CHOOSE_FOLDER);
    m_pFolder = Named(new QLineEdit(this), IDC_FOLDER);
    m_pSubfolderLabel = Named(new QLabel(QStringLiteral("子文件夹名:"), this), IDC_SUBFOLDER_LABEL);
    m_pSubfolder = Named(new QLineEdit(this), IDC_SUBFOLDER);
    m_pAppendTime = Named(new QCheckBox(QStringLiteral("文件名后添加当前时间(_年月日时分)"), this), IDC_APPEND_TIME);
    m_pOpenFolder = Named(new QCheckBox(QStringLiteral("输出完成后，自动打开输出目录"), this), IDC_OPEN_FOLDER);
    m_pRuleLabel = Named(new QLabel(QStringLiteral("命名规则:"), this), IDC_RULE_LABEL);
    m_pRule = Named(new QLineEdit(this), IDC_RULE);
    m_pRule->setMinimumWidth(260);
    m_pFolder->setMinimumWidth(260);

    // The subfolder and the chosen folder have rows of their own, of which ShowLocationControls
    // shows at most one; a grid row whose widgets are all hidden collapses.
    auto* grid = new QGridLayout;
    grid->addWidget(m_pPerDrawing, 0, 0, 1, 3);
    grid->addWidget(m_pRuleLabel, 1, 0);
    grid->addWidget(m_pRule, 1, 1, 1, 2);
    grid->addWidget(m_pWholeTask, 2, 0, 1, 3);
    grid->addWidget(m_pFileNameLabel, 3, 0);
    grid->addWidget(m_pFileName, 3, 1, 1, 2);
    grid->addWidget(m_pLocation, 4, 0, 1, 3);
    grid->addWidget(m_pSubfolderLabel, 5, 0);
    grid->addWidget(m_pSubfolder, 5, 1, 1, 2);
    grid->addWidget(m_pChooseFolder, 6, 0);
    grid->addWidget(m_pFolder, 6, 1, 1, 2);
    grid->addWidget(m_pAppendTime, 7, 0, 1, 3);
    grid->addWidget(m_pOpenFolder, 8, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPltOutputSetingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPltOutputSetingsDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(buttons);

    // clicked reports the user's action and not setChecked, so OnInitDialog has to call the
    // matching handler itself after checking a button.
    connect(m_pPerDrawing, &QRadioButton::clicked, this, &CPltOutputSetingsDlg::OnPerDrawing);
    connect(m_pWholeTask, &QRadioButton::clicked, this, &CPltOutputSetingsDlg::OnWholeTask);
    // Unlike clicked, this signal is also sent when the program changes the index, which is why
    // OnInitDialog blocks it.
    connect(m_pLocation, &QComboBox::currentIndexChanged, this, &CPltOutputSetingsDlg::ShowLocationControls);
    connect(m_pChooseFolder, &QPushButton::clicked, this, &CPltOutputSetingsDlg::OnChooseFolder);
    // No settings object is known yet, so this first run shows the defaults in PLT mode; a setter
    // fills the controls again.
    OnInitDialog();
}

// Clearing the other pointer leaves one possible target. The pointer is used again in accept, so
// the object must live at least as long as the dialog runs.
void CPltOutputSetingsDlg::SetPrintSettings(CPrintSettingConfig* settings)
{
    m_nMode = kPlt;
    m_pPrint = settings;
    m_pPdf = nullptr;
    OnInitDialog();
}

void CPltOutputSetingsDlg::SetPdfSettings(CPdfConvertConfig* settings)
{
    m_nMode = kPdf;
    m_pPdf = settings;
    m_pPrint = nullptr;
    OnInitDialog();
}

// The braces fill Fields by position, so the values must stand in the order in which the header
// declares them: a moved member would silently put one flag into another's place.
CPltOutputSetingsDlg::Fields CPltOutputSetingsDlg::Read() const
{
    Fields f;
    if (m_nMode == kPlt && m_pPrint) {
        const CPrintSettingConfig& s = *m_pPrint;
        f = {s.TaskToPLTOption, s.PLTFilePathOption, s.UseSubDirectory, s.SubDirectoryName, s.WholeTaskPLTFileName,
             s.IndividualPLTFileName, s.PLTFilePath, s.AppendTimeToPLTName, s.AutoOpenPLTFilePath};
    } else if (m_nMode == kPdf && m_pPdf) {
        const CPdfConvertConfig& s = *m_pPdf;
        f = {s.TaskToPDFOption, s.PDFFilePathOption, s.UseSubDirectory, s.SubDirectoryName, s.WholeTaskPDFFileName,
             s.IndividualPDFFileName, s.PDFFilePath, s.AppendTimeToPDFName, s.AutoOpenPDFFilePath};
    }
    return f;
}

// The reverse of Read. A value added to Fields needs a place in both branches of both methods.
void CPltOutputSetingsDlg::Write(const Fields& f)
{
    if (m_nMode == kPlt && m_pPrint) {
        CPrintSettingConfig& s = *m_pPrint;
        s.TaskToPLTOption = f.wholeTask;
        s.PLTFilePathOption = f.chosenFolder;
        s.UseSubDirectory = f.subfolder;
        s.SubDirectoryName = f.subfolderName;
        s.WholeTaskPLTFileName = f.wholeTaskName;
        s.IndividualPLTFileName = f.rule;
        s.PLTFilePath = f.folder;
        s.AppendTimeToPLTName = f.appendTime;
        s.AutoOpenPLTFilePath = f.openFolder;
    } else if (m_nMode == kPdf && m_pPdf) {
        CPdfConvertConfig& s = *m_pPdf;
        s.TaskToPDFOption = f.wholeTask;
        s.PDFFilePathOption = f.chosenFolder;
        s.UseSubDirectory = f.subfolder;
        s.SubDirectoryName = f.subfolderName;
        s.WholeTaskPDFFileName = f.wholeTaskName;
        s.IndividualPDFFileName = f.rule;
        s.PDFFilePath = f.folder;
        s.AppendTimeToPDFName = f.appendTime;
        s.AutoOpenPDFFilePath = f.openFolder;
    }
}

// Runs from the constructor and again from each setter, so every step must replace what an earlier
// run left, including the list's entries and the button texts.
void CPltOutputSetingsDlg::OnInitDialog()
{
    // 1.
    {
        // Clearing and refilling move the current index to -1 and then to 0; unblocked,
        // ShowLocationControls would run on a half-built list.
        const QSignalBlocker quiet(m_pLocation);
        m_pLocation->clear();
        // The order is that of the Location values, because the current index is compared with
        // them directly.
        m_pLocation->addItems({Resource(40040, u"原图纸文件位置保存"), Resource(40041, u"原图纸文件位置子目录保存"),
                               Resource(40042, u"指定保存位置")});
    }
    // 2.
    if (m_nMode == kPdf) {
        setWindowTitle(Resource(40686, u"PDF文件输出设置"));
        m_pPerDrawing->setText(Resource(40687, u"为每张图纸单独输出PDF文件"));
        m_pWholeTask->setText(Resource(40688, u"整个打印任务输出为PDF"));
    } else {
        setWindowTitle(QStringLiteral("PLT文件输出设置"));
        m_pPerDrawing->setText(QStringLiteral("为每张图纸单独输出PLT文件"));
        m_pWholeTask->setText(QStringLiteral("整个打印任务输出为PLT"));
    }
    // 3.
    const Fields f = Read();
    // A set chosen-folder flag wins over a set subfolder flag.
    const int entry = f.chosenFolder ? kChosenFolder : f.subfolder ? kSubfolder : kBesideDrawing;
    {
        const QSignalBlocker quiet(m_pLocation);
        m_pLocation->setCurrentIndex(entry);
    }
    // 4.-5.
    if (f.wholeTask) {
        m_pWholeTask->setChecked(true);
        OnWholeTask();
    } else {
        // The radio buttons exclude each other, so this also unchecks the whole-task button, which
        // ShowLocationControls tests. The check must therefore come before the handler.
        m_pPerDrawing->setChecked(true);
        OnPerDrawing();
    }
    // 6.
    m_pRule->setText(f.rule.isEmpty() ? DefaultRule() : f.rule);
    // Adding the first item to an empty editable box also puts its text into the edit line, so the
    // stored name has to be set last.
    m_pFileName->clear();
    m_pFileName->addItem(SameAsProjectText());
    m_pFileName->setEditText(f.wholeTaskName.isEmpty() ? SameAsProjectText() : f.wholeTaskName);
    m_pSubfolder->setText(f.subfolderName.isEmpty() ? (m_nMode == kPdf ? QStringLiteral("PDF") : QStringLiteral("PLT"))
                                                    : f.subfolderName);
    m_pFolder->setText(f.folder.isEmpty()
                           ? QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                           : f.folder);
    m_pAppendTime->setChecked(f.appendTime != 0);
    m_pOpenFolder->setChecked(f.openFolder != 0);
}

// Undoes what OnWholeTask disabled and hid. Whether the subfolder or folder row appears depends on
// the list's entry and is left to ShowLocationControls.
void CPltOutputSetingsDlg::OnPerDrawing()
{
    m_pLocation->setEnabled(true);
    m_pSubfolderLabel->setEnabled(true);
    m_pSubfolder->setEnabled(true);
    m_pFileNameLabel->setEnabled(false);
    m_pFileName->setEnabled(false);
    m_pRuleLabel->setVisible(true);
    m_pRule->setVisible(true);
    ShowLocationControls();
}

void CPltOutputSetingsDlg::OnWholeTask()
{
    // The whole task's file goes into the chosen folder; the list keeps its entry.
    m_pLocation->setEnabled(false);
    m_pSubfolderLabel->setEnabled(false);
    m_pSubfolder->setEnabled(false);
    m_pFileNameLabel->setEnabled(true);
    m_pFileName->setEnabled(true);
    m_pSubfolderLabel->setVisible(false);
    m_pSubfolder->setVisible(false);
    m_pRuleLabel->setVisible(false);
    m_pRule->setVisible(false);
    m_pChooseFolder->setVisible(true);
    m_pFolder->setVisible(true);
}

void CPltOutputSetingsDlg::ShowLocationControls()
{
    // OnWholeTask has already set the visibility; going on would hide the folder row, which the
    // whole task's file needs, whenever the entry is not kChosenFolder.
    if (m_pWholeTask->isChecked())
        return;
    const int entry = m_pLocation->currentIndex();
    m_pSubfolderLabel->setVisible(entry == kSubfolder);
    m_pSubfolder->setVisible(entry == kSubfolder);
    m_pChooseFolder->setVisible(entry == kChosenFolder);
    m_pFolder->setVisible(entry == kChosenFolder);
}

void CPltOutputSetingsDlg::OnChooseFolder()
{
    const QString folder = UserPrompts::Current().ExistingDirectory(this, m_pChooseFolder->text(), m_pFolder->text());
    // An empty answer leaves the folder as it was.
    if (!folder.isEmpty())
        m_pFolder->setText(QDir::toNativeSeparators(folder));
}

void CPltOutputSetingsDlg::accept()
{
    Fields f;
    f.wholeTask = m_pWholeTask->isChecked() ? 1 : 0;
    // The entry is saved even when the list is disabled: with the whole task chosen and entry 1,
    // both wholeTask and subfolder become 1. At most one of the two location flags is set.
    const int entry = m_pLocation->currentIndex();
    f.subfolder = entry == kSubfolder ? 1 : 0;
    f.chosenFolder = entry == kChosenFolder ? 1 : 0;
    f.rule = m_pRule->text();
    f.wholeTaskName = m_pFileName->currentText() == SameAsProjectText() ? QString() : m_pFileName->currentText();
    f.subfolderName = m_pSubfolder->text();
    f.folder = m_pFolder->text();
    f.appendTime = m_pAppendTime->isChecked() ? 1 : 0;
    f.openFolder = m_pOpenFolder->isChecked() ? 1 : 0;
    // Written before the base class ends the dialog, so that the caller finds the new values as
    // soon as it learns of the acceptance.
    Write(f);
    QDialog::accept();
}
