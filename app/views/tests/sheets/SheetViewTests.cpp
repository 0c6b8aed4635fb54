// The sheet view itself: its zoom (at the start, from the toolbar's combo, on activation), the
// extent and the empty paper, scrolling to a window, its tabs with the summary-BOM pages and their
// labels, the alignment and display commands, and a project without print settings.
#include "app/views/tests/sheets/SheetViewTestSupport.h"

#include "app/shell/ProductStructureViewInterface.h"
#include "app/shell/CommandIds.h"
#include "app/shell/UserBomViewInterface.h"
#include "office/output/CPrintSheet.h"
#include "app/views/SheetCanvas.h"
#include "core/config/CCandidatePaperList.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/MainUserPreference.h"
#include "core/extraction/CBOMConfig.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CBomDefine.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CSharedGlobals.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace sheettest;

namespace {

// Pages that count what the sheet view asks of them.
struct PageLog {
    int structureUpdates = 0;
    int initialUpdates = 0;
    int summaries = 0;
    int resummaries = 0;
    std::vector<CBOMTable*> tables;
};

class CountingStructurePage : public QWidget, public ProductStructureViewInterface {
public:
    explicit CountingStructurePage(PageLog& log) : m_log(log) {}
    void ResetTree() override {}
    void UpdateStructure() override { ++m_log.structureUpdates; }
    void OnInitialUpdate() override { ++m_log.initialUpdates; }

private:
    PageLog& m_log;
};

class CountingBomPage : public QWidget, public UserBomViewInterface {
public:
    explicit CountingBomPage(PageLog& log) : m_log(log) {}
    QString BomTableName() const override { return m_pTable ? m_pTable->GetName() : QString(); }
    void SetBomTable(CBOMTable* table) override
    {
        m_pTable = table;
        m_log.tables.push_back(table);
    }
    int Summarise() override { return ++m_log.summaries, 1; }
    void Resummarise() override { ++m_log.resummaries; }

private:
    PageLog& m_log;
    CBOMTable* m_pTable = nullptr;
};

SheetViewPages CountingPages(PageLog& log)
{
    SheetViewPages pages;
    pages.structure = [&log](CQuorelDelvanDoc&) -> QWidget* { return new CountingStructurePage(log); };
    pages.userBom = [&log](CQuorelDelvanDoc&) -> QWidget* { return new CountingBomPage(log); };
    return pages;
}

class SheetViewBasics : public SheetViewTest {};

TEST_F(SheetViewBasics, InitialZoomFollowsThePaperWidth)
{
    const struct {
        int printerOption;
        int paperWidth;     // print settings, tenths of a millimetre
        int candidateWidth; // the widest available candidate paper; 0: none
        double zoom;
    } cases[] = {
        {0, 4000, 0, 0.5}, {0, 4200, 0, 0.3}, {0, 8410, 0, 0.2}, {0, 200, 0, 1.0}, {0, 297, 0, 0.5},
        {1, 2100, 9140, 0.2}, {1, 8410, 2970, 0.5}, {1, 4200, 0, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.printerOption << " " << c.paperWidth << " " << c.candidateWidth);
        CQuorelDelvanDoc document;
        document.GetProject().EnsureUsable();
        CPrintSettingConfig& print = *document.GetProject().m_pPrintSettingConfig;
        print.PrinterOption = static_cast<std::uint16_t>(c.printerOption);
        print.PaperWidth = c.paperWidth;
        auto& papers = document.GetProject().m_pCandidatePaperList->Papers();
        papers.clear();
        if (c.candidateWidth) {
            papers.emplace_back();
            papers.back().Width = c.candidateWidth;
        }
        CQuorelDelvanView sheetView(document);
        sheetView.OnInitialUpdate();
        EXPECT_DOUBLE_EQ(sheetView.GetZoom(), c.zoom);
    }
}

// Without print settings the zoom stays 1, but the pages are set up all the same, so that their
// later updates find what they need; painting the print mode shows no paper and does not fail.
TEST_F(SheetViewBasics, MissingPrintSettingsStillSetUpThePages)
{
    CQuorelDelvanDoc document;
    document.GetProject().EnsureUsable();
    document.GetProject().m_pPrintSettingConfig.reset();
    PageLog log;
    CQuorelDelvanView sheetView(document, CountingPages(log));
    sheetView.resize(400, 300);
    sheetView.show();
    EXPECT_EQ(log.initialUpdates, 1);
    EXPECT_DOUBLE_EQ(sheetView.GetZoom(), 1.0);
    EXPECT_EQ(document.GetViews().size(), 2u);
    EXPECT_EQ(document.GetSheetView(), &sheetView);
    ASSERT_NE(document.GetProductStructureView(), nullptr);

    sheetView.SetOutputMode(CQuorelDelvanView::OUTPUT_PRINTER);
    document.ArrangeDrawings(nullptr);
    const QImage picture = sheetView.Canvas()->viewport()->grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(200, 100)), QColor(160, 160, 160));
}

TEST_F(SheetViewBasics, ZoomComboTexts)
{
    const struct {
        const char* text;
        double zoom;
    } cases[] = {{"75%", 0.75}, {"100%", 1.0}, {"", 0.05}, {"  30 %", 0.3}, {"12.5%", 0.125}, {"zoom", 0.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CQuorelDelvanView::ZoomFromText(QString::fromUtf8(c.text)), c.zoom) << c.text;

    Open(3);
    EnterPrintMode();
    QComboBox combo;
    combo.addItems({QStringLiteral("10%"), QStringLiteral("20%"), QStringLiteral("30%"), QStringLiteral("50%"),
                    QStringLiteral("100%")});
    view->SetZoomCombo(&combo);
    combo.setCurrentIndex(3);
    view->OnCommand(ID_ZOOM);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 0.5);
    const QSize half = view->Canvas()->TotalSize();
    combo.setCurrentIndex(4);
    view->OnZoomCombo();
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.0);
    EXPECT_NEAR(view->Canvas()->TotalSize().height(), 2 * half.height(), 2);

    // Activation shows the zoom, truncated: 0.3 is "30%".
    view->SetZoom(0.3);
    combo.setCurrentIndex(0);
    view->OnActivateView(true, false);
    EXPECT_EQ(combo.currentText(), QStringLiteral("30%"));
    EXPECT_EQ(panes.filled, doc.get());
    // Deactivated with no view taking over: the shared print settings are forgotten.
    CSharedGlobals::SetCurrentPrintConfig(&Print());
    view->OnActivateView(false, false);
    EXPECT_EQ(CSharedGlobals::GetCurrentPrintConfig(), nullptr);
    EXPECT_EQ(panes.filled, nullptr);
}

// The extent holds the sheets one below the other with 20 mm between them; windows get their
// places on the screen from it.
TEST_F(SheetViewBasics, ExtentAndScreenPlacesOfTheSheets)
{
    Open(6);
    EnterPrintMode();
    view->SetZoom(0.5);
    const double s = view->PixelsPerMillimetre();
    double height = 20;
    double width = 0;
    ASSERT_GE(doc->m_cSheets.size(), 2u);
    for (const auto& sheet : doc->m_cSheets) {
        height += sheet->DisplayedHeight() + 20;
        width = std::max(width, sheet->DisplayedWidth());
    }
    EXPECT_EQ(view->Canvas()->TotalSize(), QSize(static_cast<int>(width * s), static_cast<int>(height * s)));
    // The second sheet's paper begins 20 mm below the first one's end.
    static_cast<void>(Picture());
    const CPrintSheet& first = *doc->m_cSheets[0];
    const CPrintSheet& second = *doc->m_cSheets[1];
    EXPECT_EQ(second.m_nScreenY,
              static_cast<int>(20 * s) + static_cast<int>((first.DisplayedHeight() + 20) * s));

    // Scrolling to a window's corner brings it near the top of the window.
    CDrawingWindow* last = doc->m_cSheets.back()->Windows().back();
    view->ScrollToPoint(last->GetLogRectOnScreen().topLeft());
    const QScrollBar* bar = view->Canvas()->verticalScrollBar();
    EXPECT_GT(bar->value(), 0);
    const int expected = static_cast<int>(static_cast<double>(last->GetLogRectOnScreen().top())
                                          / view->Canvas()->TotalSize().height() * bar->maximum());
    EXPECT_EQ(bar->value(), std::min(expected, bar->maximum()));
}

// Without sheets the print mode shows the paper it would use, empty, 20 mm from the top and
// centred across.
TEST_F(SheetViewBasics, EmptyPaperWithoutSheets)
{
    Open(1);
    view->SetZoom(0.5);
    view->SetOutputMode(CQuorelDelvanView::OUTPUT_PRINTER);
    ASSERT_TRUE(doc->m_cSheets.empty());
    const double s = view->PixelsPerMillimetre();
    EXPECT_EQ(view->Canvas()->TotalSize(), QSize(static_cast<int>((594 + 150) * s), static_cast<int>((841 + 40) * s)));
    const QImage picture = Picture();
    const QPoint origin = view->Canvas()->LogicalOrigin();
    const int centre = origin.x() + static_cast<int>(view->Canvas()->TotalSize().width() / 2);
    const int top = origin.y() + static_cast<int>(20 * s);
    EXPECT_EQ(QColor(picture.pixel(centre, top + 3)), QColor(Qt::white));
    EXPECT_EQ(QColor(picture.pixel(centre, top - 3)), QColor(160, 160, 160));
    const int left = origin.x() + static_cast<int>((view->Canvas()->TotalSize().width() - 594 * s) / 2);
    EXPECT_EQ(QColor(picture.pixel(left + 3, top + 20)), QColor(Qt::white));
    EXPECT_NE(QColor(picture.pixel(left - 3, top + 20)), QColor(Qt::white));
}

TEST_F(SheetViewBasics, TabsOfSummaryBomsAndTheirLabels)
{
    doc = std::make_unique<CQuorelDelvanDoc>();
    doc->GetProject().EnsureUsable();
    doc->GetProject().m_cBomConfig.Initial(1);
    PageLog log;
    auto* sheetView = new CQuorelDelvanView(*doc, CountingPages(log));
    host = std::unique_ptr<QWidget>(sheetView);
    sheetView->resize(600, 400);
    sheetView->show();
    CBomDefine* first = doc->GetProject().m_cBomConfig.GetBomDefineAt(0);
    CBomDefine* second = doc->GetProject().m_cBomConfig.GetBomDefineAt(1);
    // Summed again, a definition sums into its own tab: one tab per definition.
    for (int i = 0; i < 3; ++i)
        sheetView->NewBomView(first);
    QTabWidget* tabs = sheetView->Tabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("产品结构树"));
    EXPECT_EQ(tabs->tabText(1), first->Name);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(log.summaries, 1);
    EXPECT_EQ(log.resummaries, 2);
    sheetView->NewBomView(second);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), second->Name);
    EXPECT_EQ(tabs->currentIndex(), 2);
    sheetView->NewBomView(first);
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->currentIndex(), 1) << "the definition's own tab comes to the front";
    EXPECT_EQ(log.resummaries, 3);
    // Each tab has a BOM table of the project named as its label, and summed.
    ASSERT_EQ(log.tables.size(), 2u);
    EXPECT_EQ(log.summaries, 2);
    EXPECT_EQ(log.tables[1]->GetName(), second->Name);
    EXPECT_EQ(doc->GetProject().m_cBomTables.back().get(), log.tables[1]);
    EXPECT_NE(doc->FindUserBomView(second->Name), nullptr);
    const QString name = second->Name;

    // The first tab offers no context menu; another does, and its command closes it.
    QTabBar* bar = tabs->tabBar();
    const auto rightClick = [bar](int tab) {
        const QPoint at = bar->tabRect(tab).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &event);
    };
    rightClick(0);
    EXPECT_FALSE(sheetView->TabMenu()->isVisible());
    rightClick(2);
    ASSERT_TRUE(sheetView->TabMenu()->isVisible());
    EXPECT_EQ(sheetView->ContextTab(), 2);
    sheetView->TabMenu()->actions().front()->trigger();
    sheetView->TabMenu()->hide();
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(doc->FindUserBomView(name), nullptr);
    rightClick(1);
    sheetView->OnCommand(CQuorelDelvanView::ID_DELETE_TAB);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

// Labels are made unique against every tab's label, and the search ends however the labels end.
TEST_F(SheetViewBasics, UniqueTabLabels)
{
    doc = std::make_unique<CQuorelDelvanDoc>();
    doc->GetProject().EnsureUsable();
    auto* sheetView = new CQuorelDelvanView(*doc);
    host = std::unique_ptr<QWidget>(sheetView);
    const struct {
        std::vector<const char*> labels;
        const char* name;
        const char* unique;
    } cases[] = {
        {{}, "BOM", "BOM"},
        {{"BOM"}, "BOM", "BOM1"},
        {{"BOM", "BOM1"}, "BOM", "BOM2"},
        {{"BOM7"}, "BOM", "BOM8"},
        {{"BOM1"}, "BOM1", "BOM11"},
        {{"BOM1", "BOM11", "BOM12"}, "BOM1", "BOM13"},
        {{"X", "QX1Q"}, "X", "X2"},
        {{"BOM1", "BOM11", "BOM111", "BOM1111"}, "BOM1", "BOM1112"},
        {{"A", "A99999999999999999999999"}, "A", "A1"},
        {{"零件表", "零件表3"}, "零件", "零件1"},
    };
    for (const auto& c : cases) {
        while (sheetView->Tabs()->count() > 1)
            delete sheetView->Tabs()->widget(1);
        for (const char* label : c.labels)
            sheetView->Tabs()->addTab(new QWidget, QString::fromUtf8(label));
        EXPECT_EQ(sheetView->UniqueTabLabel(QString::fromUtf8(c.name)), QString::fromUtf8(c.unique)) << c.name;
    }
}

TEST_F(SheetViewBasics, AlignmentAndDisplayCommands)
{
    Open(2);
    EnterPrintMode();
    const int savedAlign = MainUserPreference::m_cPrintSettingConfig.AlignMode;
    EXPECT_TRUE(view->OnCommand(ID_ALIGN_BOTTOM_RIGHT));
    EXPECT_EQ(Print().AlignMode, 3);
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.AlignMode, 3);
    // The last band ends at the far end of the printable length, each band at the far side.
    const CPrintSheet& sheet = *doc->m_cSheets.front();
    const CWindowRow& last = *sheet.m_cRows.back();
    EXPECT_NEAR(last.m_ptOffset.y + last.Height() * last.m_dScale, sheet.GetPrintableLength(), 1e-9);
    EXPECT_NEAR(last.m_ptOffset.x + last.Width() * last.m_dScale, sheet.GetPrintableWidth(), 1e-9);
    view->OnCommand(ID_ALIGN_CENTER);
    EXPECT_EQ(Print().AlignMode, 4);
    MainUserPreference::m_cPrintSettingConfig.AlignMode = savedAlign;

    CommandState state;
    ASSERT_TRUE(view->UpdateCommandUI(ID_SHOW_ALL_PROPERTIES, state));
    EXPECT_FALSE(state.checked);
    view->OnCommand(ID_SHOW_ALL_PROPERTIES);
    state = CommandState();
    view->UpdateCommandUI(ID_SHOW_ALL_PROPERTIES, state);
    EXPECT_TRUE(state.checked);
    EXPECT_EQ(view->ShowsAllProperties(), 1);
    // The windows' information lines are written over them: blue text inside the first window.
    const QRect window = OnScreen(Window(0));
    const QImage picture = Picture();
    int blue = 0;
    for (int y = window.top(); y < window.top() + window.height() / 2; ++y)
        for (int x = window.left(); x < window.left() + window.width(); ++x)
            if (QColor(picture.pixel(x, y)).blue() > 150 && QColor(picture.pixel(x, y)).red() < 100)
                ++blue;
    EXPECT_GT(blue, 30);

    view->OnCommand(ID_SHOW_DRAWING_LIST);
    EXPECT_FALSE(panes.listVisible);
    state = CommandState();
    view->UpdateCommandUI(ID_SHOW_DRAWING_LIST, state);
    EXPECT_FALSE(state.checked);
    EXPECT_FALSE(view->OnCommand(ID_ADD_DRAWINGS));

    Click(CentreOf(Window(0)));
    view->OnCommand(ID_CLOSE_PRINT_MODE);
    EXPECT_EQ(view->GetOutputMode(), 0);
    EXPECT_FALSE(view->IsInPrintMode());
    EXPECT_TRUE(Selection().empty());
    state = CommandState();
    EXPECT_TRUE(view->UpdateCommandUI(ID_CLOSE_PRINT_MODE, state));
    EXPECT_FALSE(state.enabled);
    EXPECT_FALSE(view->UpdateCommandUI(ID_ADD_DRAWINGS, state));
}

} // namespace
