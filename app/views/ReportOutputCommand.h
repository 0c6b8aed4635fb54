#pragma once
// The report command ("报表输出") of the main frame, the product-structure view and the summary-BOM
// views: it runs the report dialog (CTableOutputDlg) over the window that received the command.
// The caller hands over what the dialog needs of the project document and its views.
#include "office/reports/ReportTable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CQuorelDelvanDoc;
class CTreeGridCtrl;
class QWidget;

// The window that ran the command; it decides which tables the dialog checks at first.
enum class ReportOrigin {
    MainFrame,  // every table
    TableView,  // the product-structure view or a summary-BOM view: the active tab's table
    Other,      // none
};

struct ReportSource {
    QString documentTitle;              // names the workbooks
    QString firstDrawingPath;           // the project's first drawing; empty when it has none
    std::vector<ReportTable> tables;    // the sheet view's tabs, in tab order
    QString activeTable;                // the label of the sheet view's active tab
    QStringList* writtenWorkbooks = nullptr; // the document's list of written workbooks
};

// What the dialog needs of the project document: its title, its first drawing and its list of
// written workbooks. The caller adds the tables of the sheet view's tabs and the active tab.
ReportSource ReportSourceOf(CQuorelDelvanDoc& document);

// The label of the product-structure tab.
inline constexpr int kProductStructureTabStringId = 40725;

// The tables of the sheet view's tabs, in tab order: the product-structure grid for the tab
// labelled "产品结构树" (string 40725), else the grid of the summary-BOM view that findBomGrid finds
// for the label (null when none).
std::vector<ReportTable> ReportTablesFromTabs(const QStringList& labels, const CTreeGridCtrl* productGrid,
                                              const std::function<const CTreeGridCtrl*(const QString&)>& findBomGrid);

// Tells the user that a workbook file could not be created (a message box); the report writers'
// not-created handler.
void WarnWorkbookNotCreated(const QString& path);

// Runs the report dialog modally over parent (through UserPrompts); its result
// (QDialog::Accepted once a report was written, else QDialog::Rejected).
int RunReportOutput(QWidget* parent, ReportOrigin origin, const ReportSource& source);
