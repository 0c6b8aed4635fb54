#pragma once
// What a report cell holds for a text the grid shows: a number when the text is a number in the
// user's notation, as a spreadsheet program takes a text typed into a cell ("6", "0.37",
// "-2.5", "1,250.5" or "1e3" in a notation with those signs), so that sums and formulas work
// on it; otherwise the text itself.
//
// Texts that a number would change stay texts: a number with leading zeros ("007", a code whose
// zeros count) and one with more digits than a spreadsheet keeps (15).
#include <QLocale>
#include <QString>

struct ReportCellValue {
    bool isNumber = false;
    double number = 0;
    QString text; // the text without blanks around it
};

ReportCellValue ReportCellValueOf(const QString& text, const QLocale& locale = QLocale());
