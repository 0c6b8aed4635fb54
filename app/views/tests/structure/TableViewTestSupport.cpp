/*
 * Brings up a project document with the GB sample drawings in a shown sheet view, and reads or
 * clicks its tree grids the way a user sees them. SetUp builds in a fixed order: the document, the
 * subclass's changes to it, the drawings, then the view, which is constructed on the filled
 * document. The text helpers walk the rows after the fixed ones and compare displayed text, so
 * tests depend on what the grid shows. The point helpers turn a row into a position that can be
 * handed to ClickAt.
 */
#include "app/views/tests/structure/TableViewTestSupport.h"

#include "app/testing/SampleDrawings.h"
#include "app/views/CTreeCell.h"
#include "app/views/CTreeGridCellCheck.h"
#include "app/shell/SheetViewModule.h"
#include "core/extraction/CBomDefine.h"
#include "platform/testing/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

namespace tableviewtest {

QStringList Column(const CTreeGridCtrl& grid, int col)
{
    QStringList texts;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
        texts << grid.GetItemText(row, col);
    return texts;
}

QStringList Outline(const CTreeGridCtrl& grid, int col)
{
    QStringList lines;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
        // A row without a tree node counts as level 0, while a node at level 2 has its text
        // indented by four blanks.
        const CTreeNode* node = grid.GetRowTreeNode(row);
        const int level = node ? node->Level() : 0;
        lines << QString(2 * level, u' ') + grid.GetItemText(row, col);
    }
    return lines;
}

// The search starts below the fixed rows, so a heading equal to text is not found; among
// duplicates the topmost row wins.
int RowOf(const CTreeGridCtrl& grid, int col, const QString& text)
{
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
        if (grid.GetItemText(row, col) == text)
            return row;
    return -1;
}

int ColumnOf(const CTreeGridCtrl& grid, const QString& header)
{
    for (int col = 0; col < grid.GetColumnCount(); ++col)
        if (grid.GetItemText(0, col) == header)
            return col;
    return -1;
}

QPoint CellCentre(const CTreeGridCtrl& grid, int row, int col)
{
    QRect rect;
    grid.GetCellRect(row, col, rect);
    return rect.center();
}

QPoint CheckCentre(const CTreeGridCtrl& grid, int row)
{
    QRect rect;
    grid.GetCellRect(row, grid.GetTreeColumn(), rect);
    const CTreeGridCellCheck* cell = grid.GetRowCheckCell(row);
    // A row without a check cell gives a null point, which QTest takes as the middle of the
    // widget, so test for it before clicking.
    return cell ? cell->CheckBoxInCell(rect).center() : QPoint();
}

bool IsChecked(const CTreeGridCtrl& grid, int row)
{
    const CTreeGridCellCheck* cell = grid.GetRowCheckCell(row);
    return cell && cell->GetCheck();
}

QStringList CheckedTexts(const CTreeGridCtrl& grid, int col)
{
    QStringList texts;
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
        if (IsChecked(grid, row))
            texts << grid.GetItemText(row, col);
    return texts;
}

// The point is in viewport coordinates, since the event goes to the viewport and not to the grid
// itself.
void ClickAt(CTreeGridCtrl& grid, const QPoint& point)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

std::unique_ptr<CBomDefine> MaterialsDefinition()
{
    auto definition = std::make_unique<CBomDefine>(QStringLiteral("材料汇总"));
    definition->DetailSourceName = QStringLiteral("明细表");
    definition->SubClassifyMode = 0;
    definition->ClassifyField = QStringLiteral("[材料]");
    definition->SumExpressionDefines.emplace_back(QStringLiteral("[数量]"));
    // -Sum1- stands for the first entry of SumExpressionDefines, here [数量], so the order of the
    // entries matters.
    definition->TableFields = QStringLiteral("[材料/材料],[数量合计/-Sum1-],[代号/代号]");
    definition->DefaultSortField = QStringLiteral("材料");
    definition->AscendSort = 1;
    definition->InitialSummarizePrototype();
    return definition;
}

void GbTableViewTest::SetUp()
{
    ProjectTest::SetUp();
    QD_REQUIRE_SHARED_DATA();
    MainUserPreference::readFromRegistry();
    doc = std::make_unique<CQuorelDelvanDoc>();
    ASSERT_TRUE(doc->OnNewDocument());
    PrepareDocument(*doc);
    for (const QString& path : SampleDrawings::Gb(platform::testing::SharedDataDir())) {
        QString error;
        ASSERT_TRUE(SampleDrawings::AddTo(*doc, path, &error)) << error.toStdString();
    }
    host = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // host owns the sheet through the Qt parent; sheet and structure are plain pointers into that
    // widget tree.
    sheet = new CQuorelDelvanView(*doc, sheet_view_module::TableViewPages(), host.get());
    layout->addWidget(sheet);
    host->resize(1100, 520);
    host->show();
    QCoreApplication::processEvents();
    structure = dynamic_cast<CProductStructureView*>(sheet->StructurePage());
    ASSERT_TRUE(structure);
}

void GbTableViewTest::TearDown()
{
    // The views hold a reference to the document, so they must go first.
    host.reset();
    doc.reset();
    ProjectTest::TearDown();
}

QString GbTableViewTest::SavePictureOf(QWidget& widget, const QString& name)
{
    // Into the folder the test runs in (the build folder under ctest).
    const QString path = QDir(qEnvironmentVariable("QD_PICTURE_DIR", QDir::currentPath())).filePath(name);
    widget.grab().save(path, "PNG");
    return path;
}

} // namespace tableviewtest
