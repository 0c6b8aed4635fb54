#pragma once
// One table of a report: a tab of the sheet view (the product structure or a summary BOM) and the
// table it shows.
#include <QString>

class ReportTableSource;

struct ReportTable {
    QString name;                          // the tab's label; names the sheet or the workbook
    const ReportTableSource* source = nullptr;  // null when the tab shows no table
};
