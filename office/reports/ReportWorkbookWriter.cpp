/*
 * Writes report tables to workbook files, either as sheets of one workbook or as a workbook per
 * table. For each workbook a free name is chosen and an empty file created, the library's workbook
 * is opened on that path, sheets are added and filled, and Finish saves it. When filling or saving
 * fails, Abandon removes the file and m_error holds the reason. The names chosen and the leaf
 * colour are members, so they carry over from one workbook to the next.
 */
#include "office/reports/ReportWorkbookWriter.h"

#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "host/CDelvanContex.h"
#include "office/reports/ReportFormats.h"
#include "office/reports/ReportNames.h"
#include "office/reports/ReportSheetWriter.h"
#include "office/reports/ReportTableSource.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <memory>
#include <string>

namespace {

// Steps of one workbook's phases (the whole report counts about 1000).
constexpr int kPhaseSteps = 100;

// Guards WriteSheet, which dereferences the source. A table that fails this test still gets its
// sheet, which stays empty.
bool HasColumns(const ReportTable& table)
{
    return table.source && table.source->ReportColumnCount() >= 1;
}

bool HasRows(const ReportTable& table)
{
    bool found = false;
    // The visitor notes the row and answers false in one expression, so the walk ends at the first
    // row however large the table is.
    if (table.source)
        table.source->ForEachReportRow([&found](const ReportTableSource::Row&) { return !(found = true); });
    return found;
}

} // namespace

// Owns the library's workbook until Finish or Abandon sets the pointer to null; the destructor
// frees it if neither ran. The sheets and formats belong to that workbook and are not used after
// it is gone. sheets and sheetNames run in parallel: index i means the same sheet in both.
struct ReportWorkbookWriter::OpenWorkbook {
    QString path;
    QByteArray temporaryFolder;
    lxw_workbook* workbook = nullptr;
    std::unique_ptr<ReportFormats> formats;
    std::vector<lxw_worksheet*> sheets;
    QStringList sheetNames;

    OpenWorkbook() = default;
    OpenWorkbook(const OpenWorkbook&) = delete;
    OpenWorkbook& operator=(const OpenWorkbook&) = delete;
    ~OpenWorkbook()
    {
        if (workbook)
            lxw_workbook_free(workbook);
    }

    bool Open(const QString& file, QString& error)
    {
        path = file;
        // The writer's temporary files go to the program's temporary folder.
        temporaryFolder = QFile::encodeName(QDir::tempPath());
        lxw_workbook_options options{};
        // The library keeps this pointer and uses it when the workbook is closed, so the bytes
        // live in a member and not in a local variable.
        options.tmpdir = temporaryFolder.data();
        workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!workbook) {
            error = QStringLiteral("the workbook could not be started");
            return false;
        }
        formats = std::make_unique<ReportFormats>(workbook);
        return true;
    }

    bool AddSheet(const QString& name, QString& error)
    {
        // The names already in the book are passed along, so tables "BOM" and "bom" become sheets
        // "BOM" and "bom1".
        const QString valid = MakeValidSheetName(name, sheetNames);
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, valid.toUtf8().constData());
        if (!sheet) {
            error = QStringLiteral("no sheet named \"%1\" could be added").arg(valid);
            return false;
        }
        // This is the height for rows without one of their own; the sheet writer later gives the
        // title row a different one.
        worksheet_set_default_row(sheet, kRowHeight, LXW_FALSE);
        sheets.push_back(sheet);
        sheetNames << valid;
        return true;
    }
};

ReportWorkbookWriter::ReportWorkbookWriter(CDelvanContex& contex) : m_contex(contex) {}

ReportWorkbookWriter::Result ReportWorkbookWriter::WriteOneWorkbook(const QString& title,
                                                                     const std::vector<ReportTable>& tables,
                                                                     const QString& folder)
{
    m_error.clear();
    const QString path = CreateWorkbookFile(folder, ReportProjectName(title));
    if (path.isEmpty())
        return Result::NotCreated;
    OpenWorkbook book;
    // Finish runs only when filling succeeded. Abandon copes with both failures: after a failed
    // Finish the workbook is already freed and just the file is left to remove.
    if (!FillWorkbook(book, path, tables) || !Finish(book)) {
        Abandon(book);
        return Result::Failed;
    }
    Steps(kPhaseSteps);
    AddDoneRecord();
    return Result::Written;
}

ReportWorkbookWriter::Result ReportWorkbookWriter::WriteWorkbookPerTable(const QString& title,
                                                                          const std::vector<ReportTable>& tables,
                                                                          const QString& folder)
{
    m_error.clear();
    // A table with columns uses ten shares: four here and in FillTableWorkbook, six in its sheet.
    // Three tables have a share of 33 and make 990 steps; with more than 100 tables the share is 0
    // and the meter stands still.
    const int share = tables.empty() ? 0 : kPhaseSteps / static_cast<int>(tables.size());
    for (const ReportTable& table : tables) {
        const QString path = CreateWorkbookFile(folder, ReportProjectName(title) + u'(' + table.name + u')');
        // Ends the whole run: workbooks finished for earlier tables stay on disk and in m_paths,
        // but no completion record is added.
        if (path.isEmpty())
            return Result::NotCreated;
        OpenWorkbook book;
        if (!FillTableWorkbook(book, path, table, share) || !Finish(book)) {
            Abandon(book);
            return Result::Failed;
        }
        Steps(share);
    }
    AddDoneRecord();
    return Result::Written;
}

bool ReportWorkbookWriter::FillWorkbook(OpenWorkbook& book, const QString& path, const std::vector<ReportTable>& tables)
{
    if (!book.Open(path, m_error))
        return false;
    Steps(kPhaseSteps);
    // All sheets are added before the first is filled, without skipping a table, so that sheet i
    // belongs to table i in the loop below.
    for (const ReportTable& table : tables)
        if (!book.AddSheet(table.name, m_error))
            return false;
    Steps(kPhaseSteps);
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // Comes before the column test, so that a table without columns or source is reported too.
        NoteTableWithoutRows(tables[i]);
        if (!HasColumns(tables[i]))
            continue;
        SetMeterPrefix(tables[i].name);
        if (!WriteSheet(book, static_cast<int>(i), tables[i], kPhaseSteps))
            return false;
    }
    Steps(kPhaseSteps);
    return true;
}

bool ReportWorkbookWriter::FillTableWorkbook(OpenWorkbook& book, const QString& path, const ReportTable& table,
                                             int share)
{
    if (!book.Open(path, m_error))
        return false;
    Steps(share);
    if (!book.AddSheet(table.name, m_error))
        return false;
    Steps(share);
    NoteTableWithoutRows(table);
    if (HasColumns(table) && !WriteSheet(book, 0, table, share))
        return false;
    Steps(share);
    return true;
}

QString ReportWorkbookWriter::CreateWorkbookFile(const QString& folder, const QString& candidate)
{
    // The name is cleaned before it is compared, since the cleaned form is what lands on disk. The
    // folder must end with a separator, because the path is formed by joining the texts directly.
    const QString name = MakeUniqueWorkbookName(folder, WorkbookFileName(candidate), m_chosenNames);
    const QString path = folder + name + QString::fromLatin1(kWorkbookExtension);
    QFile file(path);
    // Creating the file now shows that the place is writable before any table is read, and makes
    // the name visible as taken to later searches of the folder.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (m_notCreated)
            m_notCreated(path);
        return {};
    }
    file.close();
    // The name stays listed even if the workbook is abandoned later, so this writer does not
    // choose it again.
    m_chosenNames << name;
    return path;
}

bool ReportWorkbookWriter::WriteSheet(OpenWorkbook& book, int sheet, const ReportTable& table, int stepUnit)
{
    ReportSheetWriter writer(book.sheets[static_cast<std::size_t>(sheet)], *book.formats);
    // m_leafAlternation is passed by reference, so a sheet starts with the leaf colour the
    // previous one left off at.
    if (writer.Write(book.sheetNames[sheet], *table.source, Now(), m_leafAlternation, stepUnit,
                     [this](int count) { Steps(count); }))
        return true;
    m_error = QStringLiteral("sheet \"%1\": %2").arg(book.sheetNames[sheet], writer.ErrorText());
    return false;
}

bool ReportWorkbookWriter::Finish(OpenWorkbook& book)
{
    // The cells are held in memory until this call writes the file, so a full disk, for example,
    // shows up here and not while the sheets are filled.
    const lxw_error error = workbook_close(book.workbook);
    book.workbook = nullptr; // closing frees it, whatever the outcome
    if (error != LXW_NO_ERROR) {
        m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(book.path),
                                              QString::fromUtf8(lxw_strerror(error)));
        return false;
    }
    // Reached only after a successful close, so the lists name no workbook that Abandon removes.
    m_paths << book.path;
    if (m_written)
        m_written->append(book.path);
    return true;
}

void ReportWorkbookWriter::Abandon(OpenWorkbook& book)
{
    if (book.workbook)
        lxw_workbook_free(book.workbook);
    // Keeps the destructor from freeing the workbook a second time.
    book.workbook = nullptr;
    QFile::remove(book.path);
}

void ReportWorkbookWriter::Steps(int count)
{
    CHostAppProgressMeter* meter = m_contex.GetProgressMeter();
    if (!meter)
        return;
    for (int i = 0; i < count; ++i)
        meter->meterProgress();
}

void ReportWorkbookWriter::SetMeterPrefix(const QString& text)
{
    if (CHostAppProgressMeter* meter = m_contex.GetProgressMeter())
        meter->setPrefix(text.toStdWString().c_str());
}

void ReportWorkbookWriter::NoteTableWithoutRows(const ReportTable& table)
{
    CReport* report = m_contex.GetReport();
    // The report is tested first, so that without one the table is not walked for nothing.
    if (!report || HasRows(table))
        return;
    const CResourceString text(kNoRowsStringId, QStringLiteral("表单“%1”没有数据行"));
    report->addRecord(-1, text.Text().arg(table.name));
}

void ReportWorkbookWriter::AddDoneRecord()
{
    CReport* report = m_contex.GetReport();
    if (!report)
        return;
    report->addRecord(-1, CResourceString(kDoneStringId, QStringLiteral("输出报表完成")).Text());
    report->Flush();
}

QDateTime ReportWorkbookWriter::Now() const
{
    // Asked once per sheet, so the sheets of a long report can bear different minutes. A clock
    // that is set replaces the system time.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}
