#pragma once
// Writes one report sheet from a table (ReportTableSource: the tree grid of a view), as it shows it:
//   row 1  the sheet's name, merged across the table, bold, on light yellow, 24 high;
//   row 2  the department, reviewer and manager fields and the date of writing, merged;
//   row 3  the header: "序号", then the table's column headers (bold, blue on gold);
//   then   one row per tree row of the table, in tree order: the row's number, then the
//          cells of columns 1 ...: numbers (in the user's notation) as numbers, other texts
//          without blanks around them, empty cells empty; column 1 indented a level per depth
//          level. Rows with children are blue; the rows without children alternate light yellow
//          and lavender.
// Column widths follow the texts. The sheet's row height is its owner's business.
#include "office/reports/ReportFormats.h"
#include "office/reports/ReportTableSource.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

struct lxw_worksheet;

// The width of a text in report columns' units: one per character, two for a wide (CJK or
// full-width) character.
int ReportTextUnits(const QString& text);

class ReportSheetWriter {
public:
    // Progress: called with a number of steps.
    using StepFunction = std::function<void(int steps)>;

    ReportSheetWriter(lxw_worksheet* sheet, ReportFormats& formats) : m_sheet(sheet), m_formats(formats) {}

    // Writes the table (at least one column) into the sheet, dated now. leafAlternation chooses
    // the colour of the next row without children and is carried on to the next sheet.
    // stepUnit steps are made after the header row and 5 x stepUnit after the rows.
    // False when the writer refused a cell (ErrorText says why); the sheet is then incomplete.
    bool Write(const QString& sheetName, const ReportTableSource& table, const QDateTime& now, bool& leafAlternation,
               int stepUnit = 0, const StepFunction& steps = {});
    const QString& ErrorText() const { return m_error; }

    // Palette indexes of the sheet's colours.
    static constexpr int kTitleFill = 36;
    static constexpr int kTitleFont = 11;
    static constexpr int kHeaderFill = 44;
    static constexpr int kHeaderFont = 23;
    static constexpr int kTextFont = 1;
    static constexpr int kParentFill = 17;
    static constexpr int kLeafFill = 19;
    static constexpr int kAlternateLeafFill = 24;

private:
    void WriteHeader(const ReportTableSource& table);
    void WriteRow(const ReportTableSource& table, const ReportTableSource::Row& tableRow, bool& leafAlternation);
    void WriteMergedRow(int row, const QString& text, const ReportCellStyle& style);
    void SetColumnWidths();
    void WriteText(int row, int col, const QString& text, const ReportCellStyle& style);
    void WriteNumber(int row, int col, double number, const ReportCellStyle& style);
    void WriteBlank(int row, int col, const ReportCellStyle& style);
    void Widen(int col, int units);
    // Records the writer's answer; false after the first failure.
    bool Check(int error);

    lxw_worksheet* m_sheet;
    ReportFormats& m_formats;
    int m_columns = 0;
    std::vector<int> m_widths; // widest text of each column, in units
    QString m_error;
};
