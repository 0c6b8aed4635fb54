#include "app/views/ReportOutputCommand.h"

#include "app/views/CTableOutputDlg.h"
#include "core/model/CResourceString.h"

std::vector<ReportTable> ReportTablesFromTabs(const QStringList& labels, const CTreeGridCtrl* productGrid,
                                              const std::function<const CTreeGridCtrl*(const QString&)>& findBomGrid)
{
    const CResourceString productLabel(kProductStructureTabStringId, QStringLiteral("产品结构树"));
    std::vector<ReportTable> tables;
    for (const QString& label : labels) {
        const CTreeGridCtrl* grid = nullptr;
        if (label == productLabel.Text())
            grid = productGrid;
        else if (findBomGrid)
            grid = findBomGrid(label);
        tables.push_back({label, grid});
    }
    return tables;
}

int RunReportOutput(QWidget* parent, ReportOrigin origin, const ReportSource& source)
{
    CTableOutputDlg dialog(parent, origin, source);
    return dialog.exec();
}
