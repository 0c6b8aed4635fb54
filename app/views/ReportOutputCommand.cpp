/*
 * Collects what the report dialog needs and runs it. ReportSourceOf takes the document's part,
 * ReportTablesFromTabs pairs tab labels with grids, and the caller joins both in one ReportSource
 * before RunReportOutput shows the dialog.
 */
#include "app/views/ReportOutputCommand.h"

#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/UserPrompts.h"
#include "app/views/CTableOutputDlg.h"
#include "app/views/CTreeGridCtrl.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CResourceString.h"

void WarnWorkbookNotCreated(const QString&)
{
    ShowMessage(QStringLiteral("Couldn't create the file!"), QMessageBox::Ok, QMessageBox::Warning);
}

ReportSource ReportSourceOf(CQuorelDelvanDoc& document)
{
    ReportSource source;
    source.documentTitle = document.GetTitle();
    const auto& drawings = document.GetProject().m_cDrawingDocs;
    if (!drawings.empty())
        source.firstDrawingPath = drawings.front()->GetFileName();
    // This points into the document, so the source must not outlive it.
    source.writtenWorkbooks = &document.m_cWrittenWorkbooks;
    return source;
}

std::vector<ReportTable> ReportTablesFromTabs(const QStringList& labels, const CTreeGridCtrl* productGrid,
                                              const std::function<const CTreeGridCtrl*(const QString&)>& findBomGrid)
{
    // Tabs are recognised by their displayed text, so the label must come from the same string as
    // the tab's.
    const CResourceString productLabel(kProductStructureTabStringId, QStringLiteral("产品结构树"));
    std::vector<ReportTable> tables;
    for (const QString& label : labels) {
        const CTreeGridCtrl* grid = nullptr;
        if (label == productLabel.Text())
            grid = productGrid;
        else if (findBomGrid)
            grid = findBomGrid(label);
        // A label without a grid still gets an entry, with a null grid, so the result matches the
        // tabs one to one.
        tables.push_back({label, grid});
    }
    return tables;
}

int RunReportOutput(QWidget* parent, ReportOrigin origin, const ReportSource& source)
{
    CTableOutputDlg dialog(parent, origin, source);
    return UserPrompts::Current().RunDialog(dialog);
}
