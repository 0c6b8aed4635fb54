// Drawings are never merged or shown without saying which file they are: a drawing whose number
// the project already has is named in the output pane with the number and the file that holds
// it, and the node that stands for both lists every file; a drawing without a number shows its
// file in the product structure and in its warning line.
#include "app/shell/CDrawingView.h"
#include "app/shell/CGeneralProperViewBar.h"
#include "app/shell/CommandIds.h"
#include "app/shell/PropertyGrid.h"
#include "app/shell/tests/FrameTestSupport.h"
#include "app/views/CProductStructureView.h"
#include "app/views/CTreeGridCtrl.h"
#include "app/views/tests/structure/TableViewTestSupport.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductUnit.h"
#include "office/project/MergedDrawings.h"
#include "platform/testing/TestSupport.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace frametest;

namespace {

const QStringList kGbDrawings = {"assembly_a3_r2000_gbk.dxf", "part_a4_2018.dxf", "three_sheets_r2000_gbk.dxf",
                                 "fixture_blocks_2010.dxf"};

class DrawingNumbers : public FrameTest {
protected:
    CProductStructureView& StructureView() const
    {
        return *dynamic_cast<CProductStructureView*>(Doc()->GetProductStructureView());
    }

    // A click on the row of the grid whose tree column shows the text.
    void ClickRow(const QString& text)
    {
        CTreeGridCtrl& grid = *StructureView().Grid();
        const int row = tableviewtest::RowOf(grid, 1, text);
        ASSERT_GT(row, 0) << text.toStdString();
        grid.EnsureVisible(row, 2);
        tableviewtest::ClickAt(grid, tableviewtest::CellCentre(grid, row, 2));
    }

    QTemporaryDir work;
};

} // namespace

TEST_F(DrawingNumbers, ADrawingOfANumberTheProjectHasIsNamedAndListedWithItsNode)
{
    QD_REQUIRE_SHARED_DATA();
    const QDir samples(platform::testing::SharedDataDir() + QStringLiteral("/drawings/gb"));
    // The samples, and copies of them under other names: every copy gives numbers already there.
    constexpr int kCopies = 50;
    QStringList names;
    for (int copy = 0; copy < kCopies; ++copy) {
        for (const QString& sample : kGbDrawings) {
            const QString name = copy == 0 ? sample : QStringLiteral("copy%1-%2").arg(copy).arg(sample);
            ASSERT_TRUE(QFile::copy(samples.filePath(sample), work.filePath(name)));
            names << name;
        }
    }
    Start(nullptr, 4);
    Frame().show();
    ASSERT_TRUE(AddThroughTheDialog(work.path(), names, 600000));

    const CInfoDelvanProject& project = Doc()->GetProject();
    const CProductStructure& structure = *project.m_pProductStructure;
    ASSERT_EQ(project.m_cDrawingWindows.size(), 6u * kCopies);
    // One line per drawing merged: its file, the number and the file that gave the number first.
    const QStringList merged = OutputLines().filter(QStringLiteral("W804:"));
    EXPECT_EQ(merged.size(), 6 * (kCopies - 1));
    std::size_t designs = 0;
    for (const auto& window : project.m_cDrawingWindows) {
        const CDrawingWindow* holder = MergedInto(structure, window.get());
        if (!holder) {
            ++designs;
            continue;
        }
        const QString line = QStringLiteral("W804:图号已有图纸，此图纸并入该图号的节点, %1, 图号“%2”已由“%3”给出")
                                 .arg(window->GetFileName(), window->GetKey(), holder->GetFileName());
        EXPECT_EQ(merged.count(line), 1) << line.toStdString();
    }
    // Each number has one node, whose drawing came first.
    EXPECT_EQ(designs, 6u);

    // The node's properties list the files merged into it.
    ClickRow(QStringLiteral("QD-100-04"));
    const PropertyGrid& properties = *Frame().NodePropertiesPane()->Grid();
    ASSERT_TRUE(properties.HasItem(CGeneralProperViewBar::PROP_MERGED_FILES));
    const QString listed = properties.Value(CGeneralProperViewBar::PROP_MERGED_FILES);
    EXPECT_TRUE(listed.startsWith(QStringLiteral("%1: ").arg(kCopies - 1))) << listed.toStdString();
    for (int copy = 1; copy < kCopies; ++copy)
        EXPECT_TRUE(listed.contains(work.filePath(QStringLiteral("copy%1-three_sheets_r2000_gbk.dxf").arg(copy))))
            << copy;
    // A node without drawings of its own lists none.
    ClickRow(QStringLiteral("GB/T 276-1994"));
    EXPECT_FALSE(properties.HasItem(CGeneralProperViewBar::PROP_MERGED_FILES));

    // The drawing list of the print mode shows the node's window with every file behind it.
    EXPECT_TRUE(Frame().RouteCommand(CProductStructureView::ID_SELECT_ALL));
    Action(ID_BATCH_PDF)->trigger();
    ASSERT_TRUE(Frame().IsPrintModeShown());
    const auto* tree = Frame().DrawingListPane()->findChild<QTreeWidget*>();
    ASSERT_TRUE(tree);
    QStringList windowItems;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        if ((*it)->text(0).startsWith(QStringLiteral("QD-100-04")))
            windowItems << (*it)->text(0) + u'|' + (*it)->toolTip(0);
    ASSERT_EQ(windowItems.size(), 1) << windowItems.join(u'\n').toStdString();
    EXPECT_TRUE(windowItems[0].startsWith(QStringLiteral("QD-100-04 (+%1)|").arg(kCopies - 1)));
    EXPECT_EQ(windowItems[0].count(QStringLiteral("three_sheets_r2000_gbk.dxf")), kCopies);
    Action(ID_CLOSE_PRINT_MODE)->trigger();
}

TEST_F(DrawingNumbers, ADrawingWithoutANumberShowsItsFile)
{
    // Part drawings whose title block gives no drawing number.
    QFile body(QStringLiteral(QD_SOURCE_DIR "/examples/pump-body.dxf"));
    ASSERT_TRUE(body.open(QIODevice::ReadOnly));
    QByteArray numberless = body.readAll();
    ASSERT_EQ(numberless.count("\nEX-200-01\n"), 1);
    numberless.replace("\nEX-200-01\n", "\n \n");
    const QStringList names = {"left-plate.dxf", "right-plate.dxf", "base-plate.dxf"};
    for (const QString& name : names) {
        QFile file(work.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(numberless) == numberless.size());
    }
    Start();
    Frame().show();
    ASSERT_TRUE(AddThroughTheDialog(work.path(), names));
    ASSERT_EQ(Doc()->GetProject().m_cDrawingWindows.size(), 3u);

    // Each row shows its file, greyed, under the number's header.
    const CTreeGridCtrl& grid = *StructureView().Grid();
    ASSERT_EQ(grid.GetItemText(0, 1), QStringLiteral("代号"));
    QStringList rows = tableviewtest::Column(grid, 1);
    rows.sort();
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(rows, sorted);
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        EXPECT_EQ(grid.GetCell(row, 1)->TextColour(), QColor(Qt::gray)) << row;
        // The file stands in for the number on screen only: a report leaves the number empty.
        EXPECT_EQ(grid.ReportText(row, 1), QString()) << row;
    }
    SaveScreenshot(Frame(), QStringLiteral("drawings-without-numbers.png"));
    // The warning of each names its file.
    const QStringList warnings = OutputLines().filter(QStringLiteral("W802:"));
    EXPECT_EQ(warnings.size(), 3);
    for (const QString& name : names)
        EXPECT_EQ(warnings.filter(name).size(), 1) << name.toStdString();
}
