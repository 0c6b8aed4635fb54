/*
 * Builds tree grids with known contents and reads saved workbooks back as JSON, so that tests can
 * compare the two. The grid makers share one empty layout and append rows depth first, which keeps
 * the numbers in column 0 in step with the row order. On the reading side, an external script's
 * output is parsed once and small lookup helpers walk the result, yielding empty values where
 * something is missing.
 */
#include "app/views/tests/ReportTestSupport.h"

#include "app/views/CTreeGridCellCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

std::unique_ptr<CTreeGridCtrl> MakeReportGrid(const QStringList& headers)
{
    // The fixed column comes before the headers, so these land in columns 1, 2 and so on, which
    // AddReportRow relies on.
    auto grid = std::make_unique<CTreeGridCtrl>();
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    grid->SetTreeColumnCellType<CTreeGridCellCheck>();
    grid->SetRedraw(false);
    for (const QString& header : headers)
        grid->InsertColumn(header);
    grid->SetRedraw(true);
    return grid;
}

CTreeNode* AddReportRow(CTreeGridCtrl& grid, CTreeNode* parent, const QStringList& texts)
{
    int row = -1;
    CTreeNode* node = grid.InsertTreeNode(parent, TVI_LAST, &row);
    if (!node)
        return nullptr;
    // The number is the row at insertion and is not updated here later, so a row inserted further
    // up would leave the numbers below it stale.
    grid.SetItemText(row, 0, QString::number(row));
    for (int i = 0; i < texts.size(); ++i)
        grid.SetItemText(row, i + 1, texts[i]);
    return node;
}

std::unique_ptr<CTreeGridCtrl> MakeProductGrid()
{
    auto grid = MakeReportGrid({"名称", "代号", "数量", "比例", "材料"});
    // Row numbers follow the order of these calls: 装配体A is 1, B1 2, 部件B2 3, C1 4, C2 5, B3 6, D 7,
    // 部件E 8 and F 9.
    CTreeNode* a = AddReportRow(*grid, TVI_ROOT, {"装配体A", "GB-100", "1", "1:1", ""});
    AddReportRow(*grid, a, {"B1", "GB-101", "2", "1:2", "45"});
    CTreeNode* b2 = AddReportRow(*grid, a, {"部件B2", "GB-102", "1", "1:1", ""});
    AddReportRow(*grid, b2, {"C1", "GB-102-1", "4", "2:1", "HT200"});
    AddReportRow(*grid, b2, {"C2", "GB-102-2", "8", "1:1", "  Q235"});
    AddReportRow(*grid, a, {"B3", "GB-103", "1", "1:5", "40Cr"});
    AddReportRow(*grid, TVI_ROOT, {"D", "GB-200", "3", "1:1", "H62"});
    CTreeNode* e = AddReportRow(*grid, TVI_ROOT, {"部件E", "GB-300", "1", "1:1", ""});
    AddReportRow(*grid, e, {"F", "GB-301", "6", "1:1", "Q235"});
    return grid;
}

std::unique_ptr<CTreeGridCtrl> MakeBomGrid()
{
    auto grid = MakeReportGrid({"名称", "材料", "数量", "单重", "总重"});
    // The sums are typed in, not computed, so keep them consistent: 8 + 4 + 1 = 13 pieces and 4 +
    // 20 + 2.5 = 26.5 in total weight.
    CTreeNode* q235 = AddReportRow(*grid, TVI_ROOT, {"Q235 小计", "Q235", "13", "", "26.5"});
    AddReportRow(*grid, q235, {"垫圈", "Q235", "8", "0.5", "4"});
    AddReportRow(*grid, q235, {"支架", "Q235", "4", "5", "20"});
    AddReportRow(*grid, q235, {"销", "Q235", "1", "2.5", "2.5"});
    CTreeNode* steel45 = AddReportRow(*grid, TVI_ROOT, {"45 小计", "45", "3", "", "9"});
    AddReportRow(*grid, steel45, {"轴", "45", "1", "7", "7"});
    AddReportRow(*grid, steel45, {"键", "45", "2", "1", "2"});
    AddReportRow(*grid, TVI_ROOT, {"标准件 M8", "", "20", "0.01", "0.2"});
    return grid;
}

std::unique_ptr<CTreeGridCtrl> MakeLargeGrid(int rows, int columns)
{
    QStringList headers;
    for (int col = 1; col < columns; ++col)
        headers << QStringLiteral("列%1").arg(col);
    auto grid = MakeReportGrid(headers);
    // MakeReportGrid has switched redrawing on again, so it is suspended a second time for the
    // rows.
    grid->SetRedraw(false);
    CTreeNode* parent = nullptr;
    for (int i = 0; i < rows; ++i) {
        const int row = i + 1;
        QStringList texts;
        for (int col = 1; col < columns; ++col)
            texts << QStringLiteral("r%1c%2").arg(row).arg(col);
        // An assembly every 100 rows, the rows between as its parts.
        if (i % 100 == 0)
            parent = AddReportRow(*grid, TVI_ROOT, texts);
        else
            AddReportRow(*grid, parent, texts);
    }
    grid->SetRedraw(true);
    return grid;
}

QStringList RecordingOutput::Descriptions() const
{
    QStringList texts;
    for (const ReportRecord& record : records)
        texts << record.description;
    return texts;
}

QJsonObject ReadWorkbook(const QString& path, int maxRows)
{
    QProcess reader;
    QStringList arguments{QStringLiteral(QD_SOURCE_DIR "/app/views/tests/read_workbook.py"), path};
    if (maxRows >= 0)
        arguments << QString::number(maxRows);
    reader.start(QStringLiteral("/usr/bin/python3"), arguments);
    // A reader that does not start or exceeds 60 seconds makes waitForFinished return false, so
    // the exit status is looked at only after a finished run.
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        // ADD_FAILURE does not end the test; the empty object returned lets the caller's lookups
        // go on with defaults.
        ADD_FAILURE() << "read_workbook.py failed on " << path.toStdString() << ": "
                      << reader.readAllStandardError().toStdString();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reader.readAllStandardOutput(), &error);
    if (error.error != QJsonParseError::NoError) {
        ADD_FAILURE() << "read_workbook.py printed no JSON: " << error.errorString().toStdString();
        return {};
    }
    return document.object();
}

QJsonObject Sheet(const QJsonObject& workbook, int index)
{
    // An index out of range gives an undefined value and thus an empty object, so check SheetNames
    // first where a missing sheet must not pass for an empty one.
    return workbook.value(QStringLiteral("sheets")).toArray().at(index).toObject();
}

QStringList SheetNames(const QJsonObject& workbook)
{
    QStringList names;
    for (const QJsonValue& sheet : workbook.value(QStringLiteral("sheets")).toArray())
        names << sheet.toObject().value(QStringLiteral("name")).toString();
    return names;
}

QJsonObject Cell(const QJsonObject& sheet, const QString& reference)
{
    return sheet.value(QStringLiteral("cells")).toObject().value(reference).toObject();
}
