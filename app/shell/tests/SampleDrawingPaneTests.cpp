// The panes over the GB sample drawings as the program reads them: selecting the assembly's sheet
// shows its picture in the browser (the kit's drawing of that sheet, pixel for pixel), its
// title-block fields in the node-properties pane, its detail list in the information pane and
// its frame in the drawing properties; the drawing list lists the project. Pictures of every pane
// are written to $QD_PANE_PICTURES (a temporary folder when unset) for a look by eye.
#include "app/shell/CBrowserView.h"
#include "app/shell/CDrawingBrowserBar.h"
#include "app/shell/CDrawingPropGridCtrl.h"
#include "app/shell/CDrawingView.h"
#include "app/shell/CGeneralProperViewBar.h"
#include "app/shell/CPropertiesWnd.h"
#include "app/shell/CQuorelTableViewBar.h"
#include "app/shell/CViewTree.h"
#include "app/shell/PaneKey.h"
#include "app/shell/PropertyGrid.h"
#include "app/shell/tests/PaneTestSupport.h"
#include "app/testing/SampleDrawings.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/CProportionList.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductStructureNode.h"
#include "host/CDelvanContex.h"
#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QPainter>
#include <QTest>
#include <QTreeWidget>

using namespace panetest;

namespace {

// The fallback is used only when the variable is not set. mkpath() also succeeds when the folder
// exists already, so each picture may ask for it again.
QString PictureFolder()
{
    const QString folder = qEnvironmentVariable("QD_PANE_PICTURES", QDir::temp().filePath(QStringLiteral("panes")));
    QDir().mkpath(folder);
    return folder;
}

void SavePicture(QWidget& widget, const QString& name)
{
    // Laid out as the event loop lays it out before it paints.
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(QDir(PictureFolder()).filePath(name + QStringLiteral(".png"))));
}

// The mask drops the alpha byte, so opaque and transparent white both count as blank. Anything
// else is ink, including the pale edge pixels of smoothed lines.
int Ink(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    return ink;
}

// Each test gets a fresh project of the GB samples, with the assembly QD-100-00 looked up in it as
// both structure node and sheet.
class SampleDrawingPaneTest : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        // Without the sample data all three members stay null, which is why each test begins with
        // QD_REQUIRE_SHARED_DATA() before it touches them.
        if (platform::testing::SharedDataDir().isEmpty())
            return;
        doc = std::make_unique<PaneTestDoc>();
        for (const QString& path : SampleDrawings::Gb(platform::testing::SharedDataDir())) {
            QString error;
            ASSERT_TRUE(SampleDrawings::AddTo(*doc, path, &error)) << error.toStdString();
        }
        // The sheet list holds plain pointers to windows that the project owns. It is filled after
        // the last file has been added, so it covers the sheets of all of them.
        for (const auto& window : doc->GetProject().m_cDrawingWindows)
            doc->m_cSheetList.push_back(window.get());
        node = doc->GetProject().m_pProductStructure->FindNode(nullptr, QStringLiteral("QD-100-00"), 1, 1);
        ASSERT_TRUE(node);
        assembly = node->GetDesignArchive();
        ASSERT_TRUE(assembly);
    }

    std::unique_ptr<PaneTestDoc> doc;
    // node and assembly point into doc and are valid only as long as it lives.
    CProductStructureNode* node = nullptr;
    CDrawingWindow* assembly = nullptr;
};

TEST_F(SampleDrawingPaneTest, TheSelectedSheetShowsInTheBrowserAsTheKitDrawsIt)
{
    QD_REQUIRE_SHARED_DATA();
    CDrawingBrowserBar pane;
    pane.resize(520, 400);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    ASSERT_TRUE(pane.PreviewDrawingWindow(assembly));
    CBrowserView& view = *pane.View();
    // The picture is not ready as soon as a sheet is chosen; grabbing earlier could catch a view
    // without it.
    ASSERT_TRUE(QTest::qWaitFor([&view] { return view.Renderer().IsReady(); }, 10000));

    // The offset and scale that the view chose to fit the sheet are reused for the expected
    // picture. With other values the same sheet would differ in nearly every line.
    const PreviewPicture& picture = view.Renderer().Requests().Current();
    // QImage's comparison takes images of different formats as unequal, so both sides are RGB32
    // and start from the same white.
    QImage expected(view.width(), view.height(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        // The block ends the painter before the image is compared.
        QPainter painter(&expected);
        assembly->Draw(&painter, picture.x, picture.y, picture.scale, 1.0, 1.0, 1, 0, nullptr);
    }
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), expected.size());
    // Two blank pictures would be equal too; the ink count below rules that out.
    EXPECT_EQ(shown, expected);
    // The sheet's frame and title block: a fair amount of ink, inside the fitted window.
    EXPECT_GT(Ink(shown), 2000);
    SavePicture(pane, QStringLiteral("browser"));

    // Zoomed into the title block's corner, the picture is the kit's drawing of that part.
    view.Renderer().ZoomToRect(QPoint(view.width() / 2, view.height() / 2), QPoint(view.width() - 10, view.height() - 10));
    ASSERT_TRUE(QTest::qWaitFor([&view] { return view.Renderer().IsReady(); }, 10000));
    SavePicture(pane, QStringLiteral("browser-zoomed"));
    EXPECT_GT(Ink(view.Renderer().Picture()), 2000);
}

TEST_F(SampleDrawingPaneTest, TheSelectedSheetsFieldsShowInThePropertyAndInformationPanes)
{
    QD_REQUIRE_SHARED_DATA();
    CInfoDelvanProject& project = doc->GetProject();
    const CQuorelDelvanConfig& config = *project.m_pQuorelDelvanConfig;

    // The node-properties pane as the product-structure view fills it.
    CGeneralProperViewBar nodePane;
    nodePane.resize(320, 460);
    nodePane.show();
    nodePane.FillFieldOptions(PaneKey::Of(doc.get()), project.m_pProportionList.get(),
                              project.m_pPrintSettingConfig->UnitsSystem);
    CTablePrototype title;
    std::vector<CQuorelTable> prototypes;
    // Inactive tables are left out. The first active title table gives the title fields, as later
    // ones find title no longer empty. Every active table that is not a property table gets an
    // entry in prototypes, named so that the node can be asked for its rows.
    for (const CQuorelTableConfig& table : config.TableConfigs()) {
        if (!table.IsActive())
            continue;
        if (table.IsTitle() && title.empty())
            table.GetTablePrototype(title);
        if (!table.IsPropertyTable()) {
            prototypes.emplace_back();
            prototypes.back().Name = table.Name;
            table.GetTablePrototype(prototypes.back().Prototype);
        }
    }
    ASSERT_FALSE(title.empty());
    // The title rows have to exist before SetTitleValues() can fill them.
    nodePane.ShowTitleProperties(&title, PaneKey::Of(doc.get(), 1));
    CDelvanContex contex;
    contex.SetProject(&project);
    CTableRecord values;
    // values serves twice, so the general values are handed to the pane before the title's are
    // read into the same record.
    node->GetGeneralProperties(values, &contex);
    nodePane.SetGeneralValues(&values);
    node->GetTitleProperties(values, &contex);
    nodePane.SetTitleValues(&values);
    PropertyGrid& grid = *nodePane.Grid();
    // Only the end is compared, since the folder of the samples differs between machines.
    EXPECT_TRUE(grid.Value(CGeneralProperViewBar::PROP_FILE_NAME).endsWith(QStringLiteral("assembly_a3_r2000_gbk.dxf")));
    EXPECT_EQ(grid.Value(CGeneralProperViewBar::PROP_ORIGINAL_SHEET), QStringLiteral("ISO A3"));
    std::map<QString, QString> fields;
    // The title rows are gathered by their displayed name, so the checks do not depend on how the
    // grid numbers them.
    for (int data : grid.Children(CGeneralProperViewBar::GROUP_TITLE))
        fields[grid.Name(data)] = grid.Value(data);
    const int number = title.GetFieldIndex(QStringLiteral("代号"));
    const int name = title.GetFieldIndex(QStringLiteral("名称"));
    ASSERT_GE(number, 0);
    ASSERT_GE(name, 0);
    // A field without a label is shown under its name; the lookup has to follow the same rule to
    // hit the right row.
    const auto label = [&title](int i) {
        return title.GetAt(i).Label.isEmpty() ? title.GetAt(i).Name : title.GetAt(i).Label;
    };
    EXPECT_EQ(fields[label(number)], QStringLiteral("QD-100-00"));
    EXPECT_EQ(fields[label(name)], QStringLiteral("减速器"));
    SavePicture(nodePane, QStringLiteral("node-properties"));

    // The information pane: the detail list with its five rows.
    CQuorelTableViewBar infoPane;
    infoPane.resize(520, 240);
    infoPane.show();
    // The pointers lead into prototypes, which is complete by now. Adding another element later
    // could move the tables and leave these pointers dangling.
    std::vector<const CQuorelTable*> shapes;
    for (const CQuorelTable& table : prototypes)
        shapes.push_back(&table);
    infoPane.SetTablePrototypes(shapes, PaneKey::Of(&infoPane));
    // One table for each prototype, in the same order, so that shapes and contents match by
    // position.
    std::vector<const CQuorelTable*> tables;
    for (const CQuorelTable& table : prototypes)
        tables.push_back(node->GetQuorelTableFromName(table.Name));
    infoPane.SetQuorelTables(PaneKey::Of(doc.get(), node->RetHandle().ToHugeInt()), tables);
    // Checked before the cast below, which would turn a negative index into a huge one.
    ASSERT_GE(infoPane.CurrentIndex(), 0);
    EXPECT_EQ(infoPane.Tables()[static_cast<std::size_t>(infoPane.CurrentIndex())].Name, QStringLiteral("明细表"));
    ASSERT_EQ(infoPane.List()->topLevelItemCount(), 5);
    // Item 1 is the second row of the detail list. All its columns are gathered, so the checks
    // hold wherever the configuration puts the key and the name.
    QStringList second;
    for (int c = 0; c < infoPane.List()->columnCount(); ++c)
        second << infoPane.List()->topLevelItem(1)->text(c);
    EXPECT_TRUE(second.contains(QStringLiteral("QD-100-02"))) << second.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("箱盖")));
    SavePicture(infoPane, QStringLiteral("information"));

    // The drawing properties of the sheet selected in the sheet view.
    CPropertiesWnd propertiesPane;
    propertiesPane.resize(320, 300);
    propertiesPane.show();
    const DrawingPropValues common = CommonProperties(*doc, {assembly});
    propertiesPane.Grid()->SetDrawingPropValues(&common);
    EXPECT_EQ(propertiesPane.Grid()->Value(CDrawingPropGridCtrl::PROP_ORIGINAL_SHEET), QStringLiteral("ISO A3"));
    // An A3 sheet lying on its long side is 420 mm wide; the pane shows it with one decimal.
    EXPECT_EQ(propertiesPane.Grid()->Value(CDrawingPropGridCtrl::PROP_WIDTH), QStringLiteral("420.0"));
    EXPECT_EQ(propertiesPane.Grid()->Value(CDrawingPropGridCtrl::PROP_SCALE), QStringLiteral("1:1"));
    SavePicture(propertiesPane, QStringLiteral("drawing-properties"));
}

TEST_F(SampleDrawingPaneTest, TheDrawingListListsTheProject)
{
    QD_REQUIRE_SHARED_DATA();
    // The view and the host are declared before the pane, so they are destroyed after it and the
    // pointers it was given stay valid.
    FakeSheetView view(*doc);
    FakePaneHost host;
    host.printView = &view;
    host.document = doc.get();
    CDrawingView pane;
    pane.SetHost(&host);
    pane.resize(280, 420);
    pane.show();
    // The grouping is chosen before the tree is first filled.
    pane.OnCommand(CDrawingView::ID_LIST_BY_FORMAT);
    pane.FillTree(doc.get());
    QStringList groups;
    // The groups hang below a single top item. Their order is part of the check: A2, A3, A4.
    for (int i = 0; i < pane.Tree()->topLevelItem(0)->childCount(); ++i)
        groups << pane.Tree()->topLevelItem(0)->child(i)->text(0);
    EXPECT_EQ(groups, (QStringList{QStringLiteral("ISO A2"), QStringLiteral("ISO A3"), QStringLiteral("ISO A4")}));
    // The tree is filled again after the selection changes, so that the picture is taken with the
    // assembly's sheet selected.
    doc->m_cSelection = {assembly};
    pane.FillTree(doc.get());
    SavePicture(pane, QStringLiteral("drawing-list"));
    // The command alone regroups the tree, without another FillTree(). There is now one entry for
    // each of the four files, however many sheets a file has.
    pane.OnCommand(CDrawingView::ID_LIST_BY_FILE);
    EXPECT_EQ(pane.Tree()->topLevelItem(0)->childCount(), 4);
    SavePicture(pane, QStringLiteral("drawing-list-files"));
}

} // namespace
