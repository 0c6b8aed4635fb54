// The sheet arrangement of a project document: paper choice, the wider packing width, bands of
// overlapping windows, sheets and roll pieces, turned sheets for wide windows that may not turn,
// PDF sheets, and the warnings for windows without a paper.
#include "app/shell/tests/ProjectTestSupport.h"
#include "core/config/CCandidatePaperList.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/CViewPort.h"
#include "office/output/CPrintSheet.h"
#include "office/output/SheetArrangement.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace projecttest;

namespace {

constexpr double kTolerance = 1e-9;

class SheetArrangementTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // The program registers the texts of its error and warning codes at start-up.
        CSharedGlobals::RegisterErrorWarningCodes();
        doc = std::make_unique<CQuorelDelvanDoc>();
        view = std::make_unique<FakeSheetView>();
        view->printMode = true;
        doc->AddView(view.get());
        doc->GetProject().EnsureUsable();
        // Cut A3 sheets, portrait 297 x 420, no printer margins unless a test sets them.
        CPrintSettingConfig& print = Print();
        print.MediaType = 1;
        print.PaperSize = 8;
        print.PaperWidth = 2970;
        print.PaperLength = 4200;
        print.HGap = 2;
        print.VGap = 2;
        print.AutoFit = 1;
        print.ArrangeMode = 0;
        print.AlignMode = 0;
    }
    void TearDown() override
    {
        view.reset();
        doc.reset();
        ProjectTest::TearDown();
    }

    CPrintSettingConfig& Print() { return *doc->GetProject().m_pPrintSettingConfig; }
    CPdfConvertConfig& Pdf() { return *doc->GetProject().m_pPdfConvertConfig; }
    std::vector<CCandidatePaper>& Papers() { return doc->GetProject().m_pCandidatePaperList->Papers(); }

    // A window of the sheet list, w x h millimetres.
    CDrawingWindow* Add(double w, double h, bool canRotate = true)
    {
        auto window = std::make_unique<CDrawingWindow>();
        window->SetSize(ZPSize(w, h));
        window->SetCanRotate(canRotate ? 1 : 0);
        doc->m_cSheetList.push_back(window.get());
        windows.push_back(std::move(window));
        return windows.back().get();
    }

    // A sheet paper with no margins, size in tenths of a millimetre.
    static CCandidatePaper Paper(int width, int length, int mediaType = 1)
    {
        const double none[2] = {0.0, 0.0};
        return CCandidatePaper(256, QStringLiteral("paper"), width, length, 1, none, none, none, none, QString(),
                               mediaType, 1);
    }

    // Number of windows on each sheet, in sheet order.
    std::vector<std::size_t> WindowsPerSheet() const
    {
        std::vector<std::size_t> counts;
        for (const auto& sheet : doc->m_cSheets)
            counts.push_back(sheet->Windows().size());
        return counts;
    }
    std::vector<std::size_t> BandsPerSheet() const
    {
        std::vector<std::size_t> counts;
        for (const auto& sheet : doc->m_cSheets)
            counts.push_back(sheet->m_cRows.size());
        return counts;
    }

    // Every printing window lies inside its sheet's printable area (layout millimetres relative to
    // the printable corner: the band's offset plus the window's place in the band).
    void ExpectInsidePrintableAreas() const
    {
        for (const auto& sheet : doc->m_cSheets) {
            const double across = sheet->m_bPortrait ? sheet->GetPrintableWidth() : sheet->GetPrintableLength();
            const double along = sheet->m_bPortrait ? sheet->GetPrintableLength() : sheet->GetPrintableWidth();
            for (const auto& row : sheet->m_cRows) {
                for (const CDrawingWindow* window : row->m_cWindows) {
                    const ZPRect r = window->GetRect();
                    EXPECT_GE(r.left - row->m_dLeft + row->m_ptOffset.x, -kTolerance);
                    EXPECT_LE(r.right - row->m_dLeft + row->m_ptOffset.x, across + 1e-6);
                    EXPECT_GE(r.top - row->m_dTop + row->m_ptOffset.y, -kTolerance);
                    EXPECT_LE(r.bottom - row->m_dTop + row->m_ptOffset.y, along + 1e-6);
                }
            }
        }
    }

    std::unique_ptr<CQuorelDelvanDoc> doc;
    std::unique_ptr<FakeSheetView> view;
    std::vector<std::unique_ptr<CDrawingWindow>> windows;
};

TEST(SheetArrangementWidth, PaperWidthsJustTooNarrowForAFormGrowBy15)
{
    const struct {
        double width;
        double adjusted;
    } cases[] = {{297, 312}, {210, 225}, {180, 195}, {250, 250}, {190, 205},  {190.5, 205.5},
                 {212, 212}, {270, 270}, {270.5, 285.5}, {305, 305}, {420, 420}, {0, 15}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(SheetArrangement::AdjustWidth(c.width), c.adjusted) << c.width;
}

// Two windows 150 wide need 302 mm side by side: on a candidate paper 297 wide they share a band
// (shrunk back to 297) only with auto-fit in the packing mode 0.
TEST_F(SheetArrangementTest, CandidatePaperIsWidenedOnlyWithAutoFitInModeZero)
{
    const struct {
        int autoFit;
        int mode;
        std::size_t bands;
    } cases[] = {{1, 0, 1}, {0, 0, 2}, {1, 1, 2}, {0, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "AutoFit " << c.autoFit << " mode " << c.mode);
        windows.clear();
        doc->m_cSheetList.clear();
        Print().PrinterOption = 1;
        Print().AutoFit = c.autoFit;
        Print().ArrangeMode = c.mode;
        Papers() = {Paper(2970, 4200)};
        // Windows and paper that may not turn keep the test to the packing width.
        Papers()[0].CanBeLandscape = 0;
        Add(150, 100, false);
        Add(150, 100, false);
        doc->ArrangeDrawings(nullptr);
        ASSERT_EQ(doc->m_cSheets.size(), 1u);
        EXPECT_EQ(doc->m_cSheets[0]->m_cRows.size(), c.bands);
        EXPECT_EQ(doc->m_cSheets[0]->m_nPaperIndex, 0);
        if (c.bands == 1) {
            EXPECT_NEAR(windows[1]->GetAutoFitScale(), 297.0 / 302.0, kTolerance);
        }
        ExpectInsidePrintableAreas();
    }
}

// The print settings' own paper: the wider packing only where the fitting shrinks it back, so that
// without auto-fit no window reaches beyond the printable width.
TEST_F(SheetArrangementTest, OwnPaperIsWidenedOnlyWhereFittingShrinksBack)
{
    for (int autoFit : {1, 0}) {
        SCOPED_TRACE(autoFit);
        windows.clear();
        doc->m_cSheetList.clear();
        Print().AutoFit = autoFit;
        Print().CanBeLandscape = 0;
        Add(150, 100, false);
        Add(150, 100, false);
        doc->ArrangeDrawings(nullptr);
        ASSERT_EQ(doc->m_cSheets.size(), 1u);
        EXPECT_EQ(doc->m_cSheets[0]->m_cRows.size(), autoFit ? 1u : 2u);
        EXPECT_EQ(doc->m_cSheets[0]->m_nPaperIndex, -1);
        ExpectInsidePrintableAreas();
    }
}

// A roll 420 wide limited to 1200 mm: windows 400 x 297 stack one a band; four bands (1194 mm)
// fit a piece, the fifth opens the next; a short last piece takes bands from the one before.
TEST_F(SheetArrangementTest, RollPiecesEndAtTheLengthLimitAndTheLastPieceIsBalanced)
{
    Print().MediaType = 0;
    Print().PaperWidth = 4200;
    Print().PaperLength = 2970;
    Print().PaperLengthLimit = 1200;
    const struct {
        int windows;
        std::vector<std::size_t> bands;
    } cases[] = {{4, {4}}, {5, {3, 2}}, {8, {4, 4}}, {9, {4, 3, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        windows.clear();
        doc->m_cSheetList.clear();
        for (int i = 0; i < c.windows; ++i)
            Add(400, 297, false);
        doc->ArrangeDrawings(nullptr);
        EXPECT_EQ(BandsPerSheet(), c.bands);
        for (const auto& sheet : doc->m_cSheets) {
            const double bands = static_cast<double>(sheet->m_cRows.size());
            // A piece is as long as its bands and the gaps between them.
            EXPECT_NEAR(sheet->m_dLength, bands * 297 + (bands - 1) * 2, kTolerance);
            EXPECT_NEAR(sheet->m_dWidth, 420, kTolerance);
            EXPECT_TRUE(sheet->m_bPortrait);
        }
        ExpectInsidePrintableAreas();
    }
}

// A roll piece of the custom size with one window is cut to the window's size and margins.
TEST_F(SheetArrangementTest, RollPieceOfOneWindowTakesItsSize)
{
    Print().MediaType = 0;
    Print().PaperSize = 256;
    Print().PaperWidth = 9140;
    auto& margins = doc->GetProject().m_cLayoutValues;
    margins[CCandidatePaper::Left].first = 5;
    margins[CCandidatePaper::Right].first = 5;
    margins[CCandidatePaper::Top].first = 3;
    margins[CCandidatePaper::Bottom].first = 4;
    Add(420, 297, false);
    doc->ArrangeDrawings(nullptr);
    ASSERT_EQ(doc->m_cSheets.size(), 1u);
    EXPECT_NEAR(doc->m_cSheets[0]->m_dWidth, 5 + 420 + 5, kTolerance);
    EXPECT_NEAR(doc->m_cSheets[0]->m_dLength, 3 + 297 + 4, kTolerance);
}

// Bands are cut where a window begins at or below the lowest bottom of the band so far.
TEST_F(SheetArrangementTest, WindowsOverlappingVerticallyShareABand)
{
    const struct {
        double secondTop;  // the first window spans 0 .. 100
        std::size_t bands;
    } cases[] = {{0, 1}, {99.999, 1}, {100 - 1e-9, 1}, {100, 2}, {130, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondTop);
        windows.clear();
        doc->m_cSheetList.clear();
        doc->m_cSheets.clear();
        CDrawingWindow* first = Add(100, 100);
        CDrawingWindow* second = Add(100, 50);
        CDrawingWindow* third = Add(50, 20);
        first->SetPosition(ZPPoint(0, 0));
        second->SetPosition(ZPPoint(120, c.secondTop));
        third->SetPosition(ZPPoint(0, 200));
        std::list<CDrawingWindow*> list{third, second, first};
        doc->BuildSheets(-1, list);
        ASSERT_EQ(doc->m_cSheets.size(), 1u);
        const auto& rows = doc->m_cSheets[0]->m_cRows;
        ASSERT_EQ(rows.size(), c.bands + 1);
        // The first band begins at 0 and ends where the next band's first window begins.
        EXPECT_DOUBLE_EQ(rows[0]->m_dTop, 0);
        const double lowest = std::max(100.0, c.secondTop + 50);
        const double nextTop = c.bands == 1 ? 200 : c.secondTop;
        EXPECT_NEAR(rows[0]->m_dBottom, nextTop, kTolerance);
        EXPECT_NEAR(rows[0]->m_dGap, nextTop - (c.bands == 1 ? lowest : 100.0), kTolerance);
        EXPECT_NE(std::find(rows[0]->m_cWindows.begin(), rows[0]->m_cWindows.end(), first), rows[0]->m_cWindows.end());
        // The last band ends at its lowest bottom without a gap.
        EXPECT_DOUBLE_EQ(rows.back()->m_dBottom, 220);
        EXPECT_DOUBLE_EQ(rows.back()->m_dGap, 0);
        EXPECT_DOUBLE_EQ(rows.back()->m_dLeft, 0);
        EXPECT_DOUBLE_EQ(rows.back()->m_dRight, 50);
    }
}

TEST_F(SheetArrangementTest, SortWindowsByTopKeepsTheOrderOfEqualTops)
{
    CDrawingWindow* a = Add(10, 10);
    CDrawingWindow* b = Add(10, 10);
    CDrawingWindow* c = Add(10, 10);
    CDrawingWindow* d = Add(10, 10);
    a->SetPosition(ZPPoint(0, 50));
    b->SetPosition(ZPPoint(0, 10));
    c->SetPosition(ZPPoint(5, 50));
    d->SetPosition(ZPPoint(9, 10));
    std::list<CDrawingWindow*> sorted;
    CQuorelDelvanDoc::SortWindowsByTop({a, b, c, d}, sorted);
    EXPECT_EQ(sorted, (std::list<CDrawingWindow*>{b, d, a, c}));
}

// PDF output with a standard A4 paper: a window that nearly fills it takes the paper, a smaller one
// keeps its size; landscape windows get landscape sheets; the margins are added around.
TEST_F(SheetArrangementTest, PdfSheetsOnA4)
{
    doc->GetProject().m_nOutputToPDF = 1;
    Pdf().OutputFormSizeOption = 1;
    Pdf().PaperWidth = 2100;
    Pdf().PaperLength = 2970;
    Pdf().HaveMargin = 1;
    Pdf().LMargin = Pdf().RMargin = Pdf().TMargin = Pdf().BMargin = 10;
    const struct {
        double w, h;
        bool portrait;
        double sheetWidth, sheetLength;  // mm, margins of 1 included
    } cases[] = {
        {150, 200, true, 152, 202},   // keeps its size
        {190, 250, true, 212, 299},   // wider than 85 % of 210: the whole paper
        {170, 260, true, 212, 299},   // longer than 85 % of 297
        {250, 150, false, 152, 252},  // landscape, small enough
        {290, 200, false, 212, 299},  // landscape, longer than 85 % of 297: the paper turned
    };
    for (const auto& c : cases)
        Add(c.w, c.h);
    doc->ArrangeDrawings(nullptr);
    ASSERT_EQ(doc->m_cSheets.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const CPrintSheet& sheet = *doc->m_cSheets[i];
        EXPECT_EQ(sheet.m_bPortrait != 0, cases[i].portrait);
        EXPECT_NEAR(sheet.m_dWidth, cases[i].sheetWidth, kTolerance);
        EXPECT_NEAR(sheet.m_dLength, cases[i].sheetLength, kTolerance);
        EXPECT_DOUBLE_EQ(sheet.m_dLeftMargin, 0);
        EXPECT_DOUBLE_EQ(sheet.m_dAddLeftMargin, 1);
        ASSERT_EQ(sheet.Windows(), std::vector<CDrawingWindow*>{windows[i].get()});
    }
    ExpectInsidePrintableAreas();
}

// Without a standard paper each window keeps its size; a window too large for nothing shrinks.
// With one, a window larger than the paper is shrunk into it; deflates come off the paper.
TEST_F(SheetArrangementTest, PdfWindowsLargerThanThePaperAreShrunkIntoIt)
{
    doc->GetProject().m_nOutputToPDF = 1;
    Pdf().HaveMargin = 0;
    Pdf().OutputFormSizeOption = 0;
    CDrawingWindow* big = Add(400, 600);
    doc->ArrangeDrawings(nullptr);
    ASSERT_EQ(doc->m_cSheets.size(), 1u);
    EXPECT_NEAR(doc->m_cSheets[0]->m_dWidth, 400.4, kTolerance);
    EXPECT_DOUBLE_EQ(big->GetAutoFitScale(), 1.0);

    Pdf().OutputFormSizeOption = 1;
    Pdf().Deflate = 1;
    doc->ArrangeDrawings(nullptr);
    ASSERT_EQ(doc->m_cSheets.size(), 1u);
    const CPrintSheet& sheet = *doc->m_cSheets[0];
    // 210 x 297 less the deflates 2.5 + 0.5 across and 0.5 + 0.5 along, with 0.2 margins.
    EXPECT_NEAR(sheet.m_dWidth, 207 + 0.4, kTolerance);
    EXPECT_NEAR(sheet.m_dLength, 296 + 0.4, kTolerance);
    EXPECT_LT(big->GetAutoFitScale(), 0.52);
    ExpectInsidePrintableAreas();
}

// A window that may not turn and is wider than the paper turns its sheet instead; landscape sheets
// follow the portrait ones.
TEST_F(SheetArrangementTest, WideWindowThatMayNotTurnGetsALandscapeSheetOfItsOwn)
{
    CDrawingWindow* wide = Add(400, 200, false);
    CDrawingWindow* small1 = Add(200, 150);
    CDrawingWindow* small2 = Add(200, 150);
    doc->ArrangeDrawings(nullptr);
    ASSERT_EQ(doc->m_cSheets.size(), 2u);
    const CPrintSheet& portrait = *doc->m_cSheets[0];
    const CPrintSheet& landscape = *doc->m_cSheets[1];
    EXPECT_TRUE(portrait.m_bPortrait);
    EXPECT_EQ(portrait.Windows().size(), 2u);
    EXPECT_FALSE(landscape.m_bPortrait);
    EXPECT_EQ(landscape.Windows(), std::vector<CDrawingWindow*>{wide});
    EXPECT_DOUBLE_EQ(wide->GetAutoFitScale(), 1.0);
    EXPECT_FALSE(wide->IsRotated());
    static_cast<void>(small1);
    static_cast<void>(small2);
    ExpectInsidePrintableAreas();

    // On a paper that may not be turned the window stays on a portrait sheet, shrunk to fit.
    Print().CanBeLandscape = 0;
    doc->ArrangeDrawings(nullptr);
    for (const auto& sheet : doc->m_cSheets)
        EXPECT_TRUE(sheet->m_bPortrait);
    EXPECT_NEAR(wide->GetAutoFitScale(), 297.0 / 400.0, kTolerance);
    ExpectInsidePrintableAreas();
}

// Windows for which no candidate paper is found are named in the report, and one record closes it;
// the others are arranged all the same.
TEST_F(SheetArrangementTest, WindowsWithoutAPaperAreReportedWith703)
{
    CInfoDelvanProject& project = doc->GetProject();
    auto drawing = std::make_unique<CDrawingDoc>();
    drawing->SetFileName(QStringLiteral("/projects/flat.dwg"));
    auto viewport = std::make_unique<CViewPort>();
    viewport->SetDrawingDoc(drawing.get());
    CViewPort* sheet = viewport.get();
    drawing->AddViewPort(std::move(viewport), 0);
    ASSERT_EQ(project.AppendQuorelObject(drawing.release()), 0);

    Print().PrinterOption = 1;
    Papers() = {Paper(2970, 4200)};
    Add(200, 150);
    CDrawingWindow* flat = Add(200, 0);
    flat->SetViewPort(sheet);
    CReport report;
    doc->ArrangeDrawings(&report);
    ASSERT_EQ(report.nRecords(), 2u);
    EXPECT_EQ(report.recordCode(0), WARNCODE_NOT_ARRANGED);
    EXPECT_EQ(report.recordDesc(0), CSharedGlobals::ErrorWarningText(WARNCODE_NOT_ARRANGED));
    EXPECT_EQ(report.recordUserMessage1(0), QStringLiteral("/projects/flat.dwg"));
    EXPECT_EQ(report.recordCode(1), WARNCODE_NOT_ARRANGED);
    EXPECT_TRUE(report.recordUserMessage1(1).isEmpty());
    EXPECT_EQ(WindowsPerSheet(), std::vector<std::size_t>{1});

    // No paper available at all: every window is reported.
    Papers()[0].Available = 0;
    report.Empty();
    doc->ArrangeDrawings(&report);
    EXPECT_EQ(report.nRecords(), 3u);
    EXPECT_TRUE(doc->m_cSheets.empty());
}

TEST_F(SheetArrangementTest, EmptySheetListGivesNoSheetsAndNoWarnings)
{
    for (int printerOption : {0, 1}) {
        for (int pdf : {0, 1}) {
            Print().PrinterOption = printerOption;
            doc->GetProject().m_nOutputToPDF = pdf;
            CReport report;
            doc->ArrangeDrawings(&report);
            EXPECT_TRUE(doc->m_cSheets.empty());
            EXPECT_EQ(report.nRecords(), 0u);
        }
    }
}

// Outside the print mode the document keeps its sheets; in it, deflates come from the output's
// settings.
TEST_F(SheetArrangementTest, ArrangesOnlyInPrintModeAndDeflatesByTheOutputsSettings)
{
    CDrawingWindow* window = Add(420, 297);
    view->printMode = false;
    doc->ArrangeDrawings(nullptr);
    EXPECT_TRUE(doc->m_cSheets.empty());

    view->printMode = true;
    Print().Deflate = 1;
    doc->ArrangeDrawings(nullptr);
    double left = 0, right = 0, top = 0, bottom = 0;
    window->GetDeflate(left, right, top, bottom);
    EXPECT_DOUBLE_EQ(left, 25);
    EXPECT_DOUBLE_EQ(right, 5);
    EXPECT_EQ(doc->m_cSheets.size(), 1u);

    doc->GetProject().m_nOutputToPDF = 1;
    Pdf().Deflate = 0;
    doc->ArrangeDrawings(nullptr);
    window->GetDeflate(left, right, top, bottom);
    EXPECT_DOUBLE_EQ(left, 0);
    EXPECT_DOUBLE_EQ(bottom, 0);
}

// PLT files of one drawing each: every band gets a sheet of its own.
TEST_F(SheetArrangementTest, PltFilesGetOneBandASheet)
{
    Print().PrintToPltFile = 1;
    Print().TaskToPLTOption = 0;
    for (int i = 0; i < 3; ++i)
        Add(100, 80);
    doc->ArrangeDrawings(nullptr);
    EXPECT_EQ(BandsPerSheet(), (std::vector<std::size_t>{1, 1, 1}));
}

} // namespace
