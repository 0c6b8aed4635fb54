/*
 * Lets the user pick tables and an output folder, then writes them as report workbooks. The
 * constructor prepares the report context, builds the controls and fills them from its own copy of
 * the report source; row N of the list stands for entry N of that source's tables, which OnOK
 * relies on. OnOK checks the input, starts the messages and the progress meter through
 * StartReport, runs the writer, and then closes the dialog or leaves it open. The idle flag is
 * down while the writer works.
 */
#include "app/views/CTableOutputDlg.h"

#include "app/shell/DesktopOpener.h"
#include "app/shell/UserPrompts.h"
#include "office/reports/ReportWorkbookWriter.h"
#include "core/model/CResourceString.h"
#include "office/pool/CDelvanProgressMeter.h"
#include "office/pool/CDelvanReport.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Texts of the string table.
constexpr int kBrowseTitleId = 40705;
constexpr int kNoTableId = 40706;
constexpr int kBadFolderId = 40707;
constexpr int kStartedId = 40713;
constexpr int kFailedId = 40715;
constexpr int kProgressPrefixId = 40716;

constexpr int kMeterLimit = 1000;

QString Text(int id, const char16_t* builtIn)
{
    return CResourceString(id, QString::fromUtf16(builtIn)).Text();
}

void Warn(QWidget* parent, const QString& text)
{
    ShowMessage(text, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::NoButton, parent);
}

} // namespace

// The context gets its report and meter first, because StartReport and OnOK use both without a
// null test. BuildControls has to run before the folder box, the radio button and the table list
// are touched, as their pointers are null until then.
CTableOutputDlg::CTableOutputDlg(QWidget* parent, ReportOrigin origin, const ReportSource& source)
    : QDialog(parent), m_cSource(source)
{
    m_cContex.SetReport(std::make_unique<CDelvanReport>());
    m_cContex.SetProgressMeter(std::make_unique<CDelvanProgressMeter>());
    BuildControls();

    m_strDefaultFolder = DefaultFolder(m_cSource.firstDrawingPath);
    // An empty default, from a drawing path without a folder part, is not added as a blank choice.
    // The edit line then starts empty, and OnOK refuses it until a folder is entered.
    if (!m_strDefaultFolder.isEmpty())
        m_pFolderBox->addItem(m_strDefaultFolder);
    m_pFolderBox->setCurrentText(m_strDefaultFolder);
    m_pOneWorkbook->setChecked(true);
    FillTableList(origin);
}

CTableOutputDlg::~CTableOutputDlg() = default;

void CTableOutputDlg::BuildControls()
{
    setWindowTitle(QStringLiteral("报表输出"));

    m_pTableList = new QTableWidget(0, 1, this);
    m_pTableList->setObjectName(QStringLiteral("tableList"));
    auto* header = new QTableWidgetItem(QStringLiteral("待输出表单："));
    header->setTextAlignment(Qt::AlignCenter);
    m_pTableList->setHorizontalHeaderItem(0, header);
    m_pTableList->horizontalHeader()->setStretchLastSection(true);
    m_pTableList->verticalHeader()->hide();
    m_pTableList->setShowGrid(true);
    m_pTableList->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_pTableList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableList->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_pCheckAll = new QPushButton(QStringLiteral("全选"), this);
    m_pClearAll = new QPushButton(QStringLiteral("取消全选"), this);
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(m_pCheckAll);
    listButtons->addWidget(m_pClearAll);
    listButtons->addStretch(1);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(m_pTableList, 1);
    listRow->addLayout(listButtons);

    auto* options = new QGroupBox(QStringLiteral("输出选项"), this);
    m_pOneWorkbook = new QRadioButton(QStringLiteral("输出一个文件"), options);
    m_pPerTable = new QRadioButton(QStringLiteral("每表单一个文件"), options);
    auto* optionsLayout = new QHBoxLayout(options);
    optionsLayout->addWidget(m_pOneWorkbook);
    optionsLayout->addWidget(m_pPerTable);
    optionsLayout->addStretch(1);

    auto* folderLabel = new QLabel(QStringLiteral("输出位置："), this);
    m_pFolderBox = new QComboBox(this);
    m_pFolderBox->setEditable(true);
    // A folder typed by hand is read from the edit line but does not join the list; OnBrowse adds
    // its choices itself.
    m_pFolderBox->setInsertPolicy(QComboBox::NoInsert);
    m_pFolderBox->setMinimumContentsLength(32);
    m_pFolderBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    folderLabel->setBuddy(m_pFolderBox);
    m_pBrowse = new QPushButton(QStringLiteral("浏览..."), this);
    // In a dialog Qt makes push buttons auto-default, so Enter would press whichever of them has
    // the focus. With this off here and on the two check buttons, Enter goes to the OK button.
    m_pBrowse->setAutoDefault(false);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(m_pFolderBox, 1);
    folderRow->addWidget(m_pBrowse);

    m_pOk = new QPushButton(QStringLiteral("确定"), this);
    m_pOk->setDefault(true);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch(1);
    okRow->addWidget(m_pOk);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(listRow, 1);
    layout->addWidget(options);
    layout->addLayout(folderRow);
    layout->addLayout(okRow);

    m_pCheckAll->setAutoDefault(false);
    m_pClearAll->setAutoDefault(false);
    connect(m_pCheckAll, &QPushButton::clicked, this, &CTableOutputDlg::OnCheckAll);
    connect(m_pClearAll, &QPushButton::clicked, this, &CTableOutputDlg::OnClearAll);
    connect(m_pBrowse, &QPushButton::clicked, this, &CTableOutputDlg::OnBrowse);
    connect(m_pOk, &QPushButton::clicked, this, &CTableOutputDlg::OnOK);
    resize(460, 360);
}

// The origin decides the starting checks: the main frame checks every table, the table view only
// the one whose name equals the active table, and another origin checks none. Each row gets an
// item here, so the loops over the list can use item(row, 0) without a null test.
void CTableOutputDlg::FillTableList(ReportOrigin origin)
{
    m_pTableList->setRowCount(static_cast<int>(m_cSource.tables.size()));
    for (int row = 0; row < m_pTableList->rowCount(); ++row) {
        const QString& name = m_cSource.tables[static_cast<std::size_t>(row)].name;
        auto* item = new QTableWidgetItem(name);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        const bool checked = origin == ReportOrigin::MainFrame ||
                             (origin == ReportOrigin::TableView && name == m_cSource.activeTable);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        m_pTableList->setItem(row, 0, item);
    }
}

// Cuts the path at its last slash or backslash and turns the remaining backslashes into slashes,
// so "D:\jobs\a.dwg" gives "D:/jobs/". A file directly under the root, such as "/a.dwg", gives
// "/".
QString CTableOutputDlg::DefaultFolder(const QString& firstDrawingPath)
{
    if (firstDrawingPath.isEmpty())
        return QDir::homePath() + u'/';
    const auto separator = firstDrawingPath.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]")));
    if (separator < 0)
        return {};
    return firstDrawingPath.left(separator).replace(u'\\', u'/') + u'/';
}

QStringList CTableOutputDlg::CheckedTables() const
{
    QStringList names;
    for (int row = 0; row < m_pTableList->rowCount(); ++row)
        if (m_pTableList->item(row, 0)->checkState() == Qt::Checked)
            names << m_pTableList->item(row, 0)->text();
    return names;
}

void CTableOutputDlg::OnCheckAll()
{
    SetAllChecks(true);
}

void CTableOutputDlg::OnClearAll()
{
    SetAllChecks(false);
}

void CTableOutputDlg::SetAllChecks(bool checked)
{
    for (int row = 0; row < m_pTableList->rowCount(); ++row)
        m_pTableList->item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// A cancelled choice, or one that is no folder, leaves the box as it was. An accepted one gets the
// trailing '/' that OnOK demands.
void CTableOutputDlg::OnBrowse()
{
    const QString start = m_pFolderBox->currentText();
    QString chosen = UserPrompts::Current().ExistingDirectory(
        this, Text(kBrowseTitleId, u"选择EXCEL的导出路径"), start);
    if (chosen.isEmpty())
        return;
    if (!QFileInfo(chosen).isDir()) {
        Warn(this, QStringLiteral("failed!"));
        return;
    }
    if (!chosen.endsWith(u'/'))
        chosen += u'/';
    m_strChosenFolder = chosen;
    // A folder chosen a second time is selected again instead of being listed twice; names that
    // differ only in case count as different.
    int index = m_pFolderBox->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        m_pFolderBox->addItem(chosen);
        index = m_pFolderBox->count() - 1;
    }
    m_pFolderBox->setCurrentIndex(index);
}

void CTableOutputDlg::OnOK()
{
    // Refuses a second start while the writer is still at work, for example when a click is
    // delivered during the writing.
    if (!m_bIdle)
        return;
    // The tables are collected from the last item to the first.
    std::vector<ReportTable> tables;
    for (int row = m_pTableList->rowCount() - 1; row >= 0; --row)
        if (m_pTableList->item(row, 0)->checkState() == Qt::Checked)
            tables.push_back(m_cSource.tables[static_cast<std::size_t>(row)]);
    if (tables.empty()) {
        Warn(this, Text(kNoTableId, u"没有被选中的表项"));
        return;
    }
    const QString folder = m_pFolderBox->currentText();
    // Only the ending of the text is tested: "D:/out/" passes, "D:/out" is refused.
    if (folder.isEmpty() || !folder.endsWith(u'/')) {
        Warn(this, Text(kBadFolderId, u"路径无效，请重新填写"));
        return;
    }

    // The input errors return above this line, so they need no reset of the flag. From here on it
    // stays down until the writer has returned and the meter is stopped.
    m_bIdle = false;
    StartReport();
    ReportWorkbookWriter writer(m_cContex);
    writer.SetWrittenWorkbooks(m_cSource.writtenWorkbooks);
    writer.SetNotCreatedHandler(WarnWorkbookNotCreated);
    ReportWorkbookWriter::Result result;
    if (m_pOneWorkbook->isChecked()) {
        // The sheets stand in list order.
        std::reverse(tables.begin(), tables.end());
        result = writer.WriteOneWorkbook(m_cSource.documentTitle, tables, folder);
    } else {
        // The order is not turned here, so the writer gets the last checked table first.
        result = writer.WriteWorkbookPerTable(m_cSource.documentTitle, tables, folder);
    }
    m_cContex.GetProgressMeter()->stop();
    m_bIdle = true;

    if (result == ReportWorkbookWriter::Result::Failed) {
        CReport* report = m_cContex.GetReport();
        // The idle flag is up again by now, so the user can change the choice and press OK once
        // more.
        report->addRecord(0, Text(kFailedId, u"输出遇到错误！"), writer.ErrorText());
        report->Flush();
        return;
    }
    // The trailing '/' is cut off before the folder is opened, except when it is the whole path,
    // since "/" would become empty.
    DesktopOpener::Open(folder.size() > 1 ? folder.chopped(1) : folder);
    accept();
}

void CTableOutputDlg::StartReport()
{
    CHostAppProgressMeter* meter = m_cContex.GetProgressMeter();
    // The status bar shows the progress text alone (a table's name left as prefix by the last
    // report goes).
    meter->setPrefix(L"");
    // The wide string is a temporary that lives until this statement ends, so the pointer handed
    // over is valid just for the call.
    meter->start(Text(kProgressPrefixId, u"输出进度:").toStdWString().c_str());
    meter->setLimit(kMeterLimit);
    CReport* report = m_cContex.GetReport();
    report->addRecord(-1, Text(kStartedId, u"正在输出报表..."));
    report->Flush();
}
