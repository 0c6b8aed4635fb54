#pragma once
// Names of report workbooks and of their sheets.
#include <QString>
#include <QStringList>

// The extension of every report workbook.
inline constexpr char kWorkbookExtension[] = ".xlsx";

// The project's name in report workbook names: the document title without the modified mark
// "*" and without the project file's extension ".bom" ("gear-pump.bom" gives "gear-pump").
QString ReportProjectName(const QString& documentTitle);

// The candidate as a file name: path separators ('/' and '\') and control characters become
// '_', so a table name never leads out of the output folder.
QString WorkbookFileName(const QString& candidate);

// The candidate, or the next numbered names after it (MakeNextNumberedName), until the name plus
// ".xlsx" names no entry of the folder and the name is none of chosenEarlier; letter case is
// ignored in both comparisons, so no workbook is ever replaced, not even one differing in case.
QString MakeUniqueWorkbookName(const QString& folder, const QString& candidate, const QStringList& chosenEarlier);

// The name as a valid sheet name, unique among taken (letter case ignored, as spreadsheet
// programs compare sheet names): the characters []:*?/\ and control characters become '_', as
// does an apostrophe at either end; at most 31 characters; an empty name becomes "Sheet1"; a
// name already taken is numbered on (MakeNextNumberedName), shortened to keep within 31.
QString MakeValidSheetName(const QString& name, const QStringList& taken);
