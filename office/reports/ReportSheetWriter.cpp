/*
 * Writes one table into a worksheet: header, tree rows, then the two merged rows on top, and the
 * column widths last. The cell functions note the widest text of their column in m_widths, which
 * SetColumnWidths turns into widths once the rows are written. The library's answers pass through
 * Check, which keeps the first error; that error ends the walk over the rows and makes Write
 * answer false. The library keeps the cells in memory here, so the sheet's rows need not be
 * written from top to bottom.
 */
#include "office/reports/ReportSheetWriter.h"

#include "office/reports/ReportCellValue.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace {

// Rows of the sheet, counted from 0.
constexpr int kTitleRow = 0;
constexpr int kInfoRow = 1;
constexpr int kHeaderRow = 2;
// A table row r goes to sheet row r + kRowOffset (the header is row 0).
constexpr int kRowOffset = 2;

constexpr double kTitleRowHeight = 24;
constexpr int kTitleFontSize = 18;
constexpr int kFontSize = 13;
// The longest text a cell holds.
constexpr int kMaxCellText = 32767;
// Column width per unit of text (one half-width character of the report font, measured in the
// default font's digit widths), the margin, and the widest column.
constexpr double kWidthPerUnit = 1.25;
constexpr double kWidthMargin = 1.5;
constexpr double kMaxColumnWidth = 255;

const QString kNumberHeader = QStringLiteral("序号");
const QString kInfoText = QStringLiteral("部门：XXX       审核：XXX       负责：XXX                 日期（时间）：");

// Code points shown twice as wide as a Latin letter (East Asian wide and full-width forms).
struct CodeRange {
    char32_t first;
    char32_t last;
};
constexpr CodeRange kWideRanges[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x20000, 0x3FFFD},
};

bool IsWide(char32_t code)
{
    return std::any_of(std::begin(kWideRanges), std::end(kWideRanges),
                       [code](const CodeRange& range) { return code >= range.first && code <= range.last; });
}

QString DateText(const QDateTime& now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    return QString::asprintf("%4d年 %.2d月 %.2d日  %.2d时 %.2d分", date.year(), date.month(), date.day(),
                             time.hour(), time.minute());
}

QByteArray CellBytes(const QString& text)
{
    // Length is counted in UTF-16 units. If the last unit kept would be the first half of a
    // surrogate pair, the cut moves one unit back, so that no broken character reaches the UTF-8
    // text.
    if (text.size() <= kMaxCellText)
        return text.toUtf8();
    int count = kMaxCellText;
    if (text[count - 1].isHighSurrogate())
        --count;
    return text.left(count).toUtf8();
}

} // namespace

int ReportTextUnits(const QString& text)
{
    int units = 0;
    for (int i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        // A surrogate pair is one character and is looked up by its full code point; a lone
        // surrogate counts as one unit. "A序" gives 1 + 2 = 3.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        units += IsWide(code) ? 2 : 1;
    }
    return units;
}

bool ReportSheetWriter::Write(const QString& sheetName, const ReportTableSource& table, const QDateTime& now,
                              bool& leafAlternation, int stepUnit, const StepFunction& steps)
{
    m_error.clear();
    m_columns = table.ReportColumnCount();
    // A table without columns is no error: the sheet stays untouched and the leaf colour is
    // carried on unchanged.
    if (m_columns < 1)
        return true;
    if (m_columns > LXW_COL_MAX) {
        m_error = QStringLiteral("%1 columns, more than a sheet holds").arg(m_columns);
        return false;
    }
    // Widen indexes this without a check, so it needs an entry per column before the first cell is
    // written.
    m_widths.assign(static_cast<std::size_t>(m_columns), 0);

    WriteHeader(table);
    if (steps)
        steps(stepUnit);
    // Answering false after an error stops the walk, so the remaining rows are not read from the
    // table.
    table.ForEachReportRow([&](const ReportTableSource::Row& row) {
        WriteRow(table, row, leafAlternation);
        return m_error.isEmpty();
    });
    if (steps)
        steps(5 * stepUnit);

    // The merged texts do not go through Widen; otherwise a long sheet name, which spans the
    // table, would stretch the first column.
    const ReportCellStyle info{.fontSize = kFontSize, .fontColour = kTextFont, .fill = kTitleFill};
    WriteMergedRow(kInfoRow, kInfoText + DateText(now), info);
    const ReportCellStyle title{
        .bold = true, .fontSize = kTitleFontSize, .fontColour = kTitleFont, .fill = kTitleFill};
    WriteMergedRow(kTitleRow, sheetName, title);
    Check(worksheet_set_row(m_sheet, kTitleRow, kTitleRowHeight, nullptr));
    SetColumnWidths();
    return m_error.isEmpty();
}

void ReportSheetWriter::WriteHeader(const ReportTableSource& table)
{
    const ReportCellStyle header{.bold = true, .fontSize = kFontSize, .fontColour = kHeaderFont, .fill = kHeaderFill};
    // Column 0 holds the row numbers and gets a fixed header; the table is asked for its texts
    // from column 1 on.
    WriteText(kHeaderRow, 0, kNumberHeader, header);
    for (int col = 1; col < m_columns; ++col)
        WriteText(kHeaderRow, col, table.ReportText(0, col), header);
}

void ReportSheetWriter::WriteRow(const ReportTableSource& table, const ReportTableSource::Row& tableRow, bool& leafAlternation)
{
    int fill = kParentFill;
    // A row with children restarts the alternation, so the first leaf after it has kLeafFill. A
    // parent followed by three leaves gets the fills 17, 19, 24, 19.
    if (tableRow.hasChildren) {
        leafAlternation = false;
    } else {
        fill = leafAlternation ? kAlternateLeafFill : kLeafFill;
        leafAlternation = !leafAlternation;
    }
    // Table row 1 goes to sheet row 3 counted from 0, directly below the header in row 2.
    const int row = tableRow.number + kRowOffset;
    const ReportCellStyle number{.fontSize = kFontSize, .fontColour = kTextFont, .fill = fill};
    ReportCellStyle text = number;
    text.leftAligned = true;
    ReportCellStyle colonText = text;
    colonText.asText = true;

    WriteNumber(row, 0, tableRow.number, number);
    for (int col = 1; col < m_columns && m_error.isEmpty(); ++col) {
        // Numbers as numbers, texts without blanks around them, empty cells empty: what a user
        // sums, sorts and looks up. The tree's depth is the first column's indent.
        const ReportCellValue value = ReportCellValueOf(table.ReportText(tableRow.number, col));
        ReportCellStyle style = value.text.contains(u':') ? colonText : text;
        if (col == 1)
            style.indent = tableRow.depth;
        if (value.text.isEmpty())
            WriteBlank(row, col, style);
        else if (value.isNumber)
            WriteNumber(row, col, value.number, style);
        else
            WriteText(row, col, value.text, style);
        // Adds the room the indent takes, two units per level: "ab" at depth 3 needs 2 + 6 = 8
        // units. Widen keeps the maximum, so the smaller value noted when the cell was written
        // does no harm.
        if (col == 1)
            Widen(col, ReportTextUnits(value.text) + 2 * tableRow.depth);
    }
}

void ReportSheetWriter::WriteMergedRow(int row, const QString& text, const ReportCellStyle& style)
{
    lxw_format* format = m_formats.Get(style);
    // A range of one cell is no merge.
    if (m_columns < 2) {
        // The library refuses to merge a single cell, so a table of one column gets a plain cell
        // with the same format.
        Check(worksheet_write_string(m_sheet, row, 0, CellBytes(text).constData(), format));
        return;
    }
    Check(worksheet_merge_range(m_sheet, row, 0, row, static_cast<lxw_col_t>(m_columns - 1),
                                CellBytes(text).constData(), format));
}

void ReportSheetWriter::SetColumnWidths()
{
    for (int col = 0; col < m_columns; ++col) {
        // 10 units give 10 * 1.25 + 1.5 = 14. From 203 units on, the result of 255.25 or more is
        // held at 255.
        const double width = std::min(kMaxColumnWidth, m_widths[static_cast<std::size_t>(col)] * kWidthPerUnit + kWidthMargin);
        Check(worksheet_set_column(m_sheet, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col),
                                   std::round(width * 100) / 100, nullptr));
    }
}

void ReportSheetWriter::WriteText(int row, int col, const QString& text, const ReportCellStyle& style)
{
    Check(worksheet_write_string(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                 CellBytes(text).constData(), m_formats.Get(style)));
    Widen(col, ReportTextUnits(text));
}

void ReportSheetWriter::WriteNumber(int row, int col, double number, const ReportCellStyle& style)
{
    Check(worksheet_write_number(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), number,
                                 m_formats.Get(style)));
    // The width is estimated from the number's plain notation with up to 15 significant digits,
    // not from the user's text: "1,250.5" is written as 1250.5 and counts 6 units.
    Widen(col, static_cast<int>(QString::number(number, 'g', 15).size()));
}

void ReportSheetWriter::WriteBlank(int row, int col, const ReportCellStyle& style)
{
    // The cell gets a format but no value, so the row's colour runs through empty cells while
    // formulas still see them as empty.
    Check(worksheet_write_blank(m_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                m_formats.Get(style)));
}

void ReportSheetWriter::Widen(int col, int units)
{
    int& widest = m_widths[static_cast<std::size_t>(col)];
    widest = std::max(widest, units);
}

bool ReportSheetWriter::Check(int error)
{
    // A later failure does not replace the first message, and a later success does not clear it.
    // The result therefore tells whether the sheet is without error so far, not whether this one
    // call succeeded.
    if (error != LXW_NO_ERROR && m_error.isEmpty())
        m_error = QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)));
    return m_error.isEmpty();
}
