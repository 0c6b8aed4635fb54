#pragma once
// Report tests: tree grids filled as the product-structure and summary-BOM views fill them, what
// the output window received, and workbooks read back by an independent reader (openpyxl).
#include "app/views/CTreeGridCtrl.h"
#include "core/model/CReport.h"
#include "office/pool/MainWindowOutput.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A tree grid with a fixed header row and number column, the tree in column 1.
std::unique_ptr<CTreeGridCtrl> MakeReportGrid(const QStringList& headers);
// Appends a row under parent with the texts of columns 1, 2 ... and its number in column 0.
CTreeNode* AddReportRow(CTreeGridCtrl& grid, CTreeNode* parent, const QStringList& texts);

// The product tree:
//   装配体A (B1, 部件B2 (C1, C2), B3), D, 部件E (F)
// columns 名称, 代号, 数量, 比例, 材料; B1's scale is "1:2", C2's material "  Q235" (leading blanks).
std::unique_ptr<CTreeGridCtrl> MakeProductGrid();
// A summary BOM: subtotal rows with their detail rows ("Q235 小计" with three, "45 小计" with two),
// then one row without a subtotal; columns 名称, 材料, 数量, 单重, 总重.
std::unique_ptr<CTreeGridCtrl> MakeBomGrid();
// A two-level tree of rows x columns (columns - 1 text columns), texts "r<row>c<col>".
std::unique_ptr<CTreeGridCtrl> MakeLargeGrid(int rows, int columns);

// Records what is written into the output window while installed.
class RecordingOutput : public MainWindowOutput {
public:
    RecordingOutput() { MainWindowOutput::Install(this); }
    ~RecordingOutput() override { MainWindowOutput::Install(nullptr); }

    void OutputReport(const CReport& report) override
    {
        for (const ReportRecord& record : report.records())
            records.push_back(record);
    }
    void OnProgressStart(const QString& text) override { phases << text; }
    void OnProgressStop() override { ++stops; }
    void OnProgressStep() override { ++steps; }
    void OnProgressSetLimit(int limit) override { limits.push_back(limit); }

    // The descriptions of the records, in order.
    QStringList Descriptions() const;

    std::vector<ReportRecord> records;
    QStringList phases;
    std::vector<int> limits;
    int steps = 0;
    int stops = 0;
};

// What openpyxl reads from the workbook (app/views/tests/read_workbook.py); maxRows limits the
// cells listed to the first rows and the last row (-1: all). Empty, with a test failure, when the
// reader could not run.
QJsonObject ReadWorkbook(const QString& path, int maxRows = -1);
// One sheet of what ReadWorkbook gave.
QJsonObject Sheet(const QJsonObject& workbook, int index);
QStringList SheetNames(const QJsonObject& workbook);
// A cell of a sheet ("B4"); empty when the reader listed none.
QJsonObject Cell(const QJsonObject& sheet, const QString& reference);
