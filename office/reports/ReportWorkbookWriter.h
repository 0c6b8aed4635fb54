#pragma once
// Writes report tables into spreadsheet workbooks (".xlsx") in an output folder: all tables into
// one workbook named after the project document, one sheet per table, or each table into a
// workbook of its own named "<document>(<table>)". A workbook never replaces an existing one: its
// name is numbered on until it is free (ReportNames). Each workbook written is appended to the
// document's list of written workbooks, which project packaging reads.
//
// Progress goes to the context's meter (about 1000 steps in all), records to its report, which
// is flushed to the output window. Runs on the user-interface thread.
#include "office/reports/ReportTable.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CDelvanContex;

class ReportWorkbookWriter {
public:
    enum class Result {
        Written,        // every workbook was written
        NotCreated,     // a workbook file could not be created; the not-created handler was told
        Failed,         // writing a workbook failed (ErrorText says why); its file is removed
    };

    // The context's report and meter are used while writing; both may be null.
    explicit ReportWorkbookWriter(CDelvanContex& contex);

    // The list that receives the path of every workbook written (the project document's); none
    // when null.
    void SetWrittenWorkbooks(QStringList* written) { m_written = written; }
    // The time written into the sheets (default: the local time when a sheet is written).
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Told the path of a workbook file that could not be created (the program tells the user);
    // none: nobody is told.
    void SetNotCreatedHandler(std::function<void(const QString& path)> handler) { m_notCreated = std::move(handler); }

    // folder ends with '/'; workbooks are named after the project (ReportProjectName of title).
    // Tables without a source, or whose source has no columns, give empty sheets; a table without
    // rows gives its title and header rows; both are said in a report line each.
    // One workbook named after title; its sheets in the order of tables.
    Result WriteOneWorkbook(const QString& title, const std::vector<ReportTable>& tables, const QString& folder);
    // One workbook per table, in the order of tables; stops at the first that fails.
    Result WriteWorkbookPerTable(const QString& title, const std::vector<ReportTable>& tables, const QString& folder);

    const QString& ErrorText() const { return m_error; }
    // Every path written by this writer, in order.
    const QStringList& WrittenPaths() const { return m_paths; }

    // The sheets' row height, and the record texts.
    static constexpr double kRowHeight = 19;
    static constexpr int kDoneStringId = 40714;
    static constexpr int kNoRowsStringId = 41541;

private:
    struct OpenWorkbook;

    // Chooses a free name for candidate in folder and creates the empty file; empty when it
    // could not be created (the not-created handler has been told).
    QString CreateWorkbookFile(const QString& folder, const QString& candidate);
    // Opens the workbook at path and writes the tables into it, one sheet each; false on a
    // failure (m_error set).
    bool FillWorkbook(OpenWorkbook& book, const QString& path, const std::vector<ReportTable>& tables);
    bool FillTableWorkbook(OpenWorkbook& book, const QString& path, const ReportTable& table, int share);
    // Writes the table into the sheet; false on a failure (m_error set).
    bool WriteSheet(OpenWorkbook& book, int sheet, const ReportTable& table, int stepUnit);
    // Saves and closes the workbook and records its path; false on a failure.
    bool Finish(OpenWorkbook& book);
    // Drops an unfinished workbook and removes its file.
    void Abandon(OpenWorkbook& book);
    void Steps(int count);
    void SetMeterPrefix(const QString& text);
    // A report line for a table that has no rows to write.
    void NoteTableWithoutRows(const ReportTable& table);
    void AddDoneRecord();
    QDateTime Now() const;

    CDelvanContex& m_contex;
    QStringList* m_written = nullptr;
    std::function<QDateTime()> m_clock;
    std::function<void(const QString& path)> m_notCreated;
    // The colour of the next row without children alternates through a whole report.
    bool m_leafAlternation = false;
    QStringList m_paths;
    QStringList m_chosenNames;
    QString m_error;
};
