// Print sheets and their bands: scaling a band, fitting the bands into the printable area (with
// auto-fit, for PDF output, on a roll), aligning them, the paper a sheet needs, and drawing on the
// screen (clipped 2 mm beyond the printable area) and on a printer page (with the watermark).
#include "app/shell/tests/ProjectTestSupport.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CViewContex.h"
#include "core/model/CViewPort.h"
#include "office/output/CPrintSheet.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

using namespace projecttest;

namespace {

constexpr double kTolerance = 1e-9;

// A sheet that paints its whole frame black, so that clipping shows.
class BlackViewPort : public CViewPort {
public:
    int OnDraw(QPainter* painter, const QRect& outer, const QRect&, double, double unitsPerMillimetre, double lineweight,
               int, double, double, double, double, CViewContex*) override
    {
        painter->fillRect(outer, Qt::black);
        units = unitsPerMillimetre;
        weight = lineweight;
        return 1;
    }
    double units = 0;
    double weight = 0;
};

class PrintSheetTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        doc.GetProject().EnsureUsable();
        Print().AutoFit = 1;
        Print().AlignMode = 0;
    }

    CPrintSettingConfig& Print() { return *doc.GetProject().m_pPrintSettingConfig; }

    // A window of w x h at (x, y) on the layout.
    CDrawingWindow* Window(double x, double y, double w, double h)
    {
        auto window = std::make_unique<CDrawingWindow>();
        window->SetSize(ZPSize(w, h));
        window->SetPosition(ZPPoint(x, y));
        window->SetViewPort(&viewport);
        windows.push_back(std::move(window));
        return windows.back().get();
    }
    // A band holding the windows, from top to bottom (gap included) and across their extent.
    std::unique_ptr<CWindowRow> Band(std::vector<CDrawingWindow*> members, double top, double bottom, double gap)
    {
        double left = 1e38, right = -1e38;
        for (CDrawingWindow* window : members) {
            left = std::min(left, window->GetRect().left);
            right = std::max(right, window->GetRect().right);
        }
        auto band = std::make_unique<CWindowRow>(top, bottom, left, right, gap, &doc.GetProject());
        band->m_cWindows = std::move(members);
        return band;
    }
    // Two bands of one window w x 200 each, 10 apart, on a portrait sheet 200 x 300.
    std::unique_ptr<CPrintSheet> TwoBandSheet(double w)
    {
        auto sheet = std::make_unique<CPrintSheet>(200, 300, 0, 0, 0, 0, 1);
        sheet->m_cRows.push_back(Band({Window(0, 0, w, 200)}, 0, 210, 10));
        sheet->m_cRows.push_back(Band({Window(0, 210, w, 200)}, 210, 410, 0));
        return sheet;
    }

    CQuorelDelvanDoc doc;
    BlackViewPort viewport;
    std::vector<std::unique_ptr<CDrawingWindow>> windows;
};

TEST_F(PrintSheetTest, ApplyScaleScalesAboutTheBandsCorner)
{
    for (double k : {1.0 + 1e-11, 1.0 - 1e-11}) {
        auto band = Band({Window(30, 50, 100, 40)}, 20, 110, 10);
        band->m_dScale = k;
        band->ApplyScale();
        EXPECT_EQ(band->m_cWindows[0]->GetPosition(), ZPPoint(30, 50));
        EXPECT_DOUBLE_EQ(band->m_cWindows[0]->GetAutoFitScale(), 1.0);
        EXPECT_DOUBLE_EQ(band->m_dRight, 130);
        EXPECT_DOUBLE_EQ(band->m_dScale, k);
    }
    auto band = Band({Window(30, 50, 100, 40), Window(140, 20, 60, 60)}, 20, 110, 10);
    band->m_dScale = 0.5;
    band->ApplyScale();
    EXPECT_EQ(band->m_cWindows[0]->GetPosition(), ZPPoint(30, 35));
    EXPECT_EQ(band->m_cWindows[1]->GetPosition(), ZPPoint(85, 20));
    EXPECT_DOUBLE_EQ(band->m_cWindows[1]->GetAutoFitScale(), 0.5);
    EXPECT_DOUBLE_EQ(band->m_dRight, 30 + 85);
    EXPECT_DOUBLE_EQ(band->m_dBottom, 20 + 40 + 10);
    EXPECT_DOUBLE_EQ(band->m_dScale, 1.0);
    EXPECT_DOUBLE_EQ(band->GetMaxRight(), 115);
    EXPECT_DOUBLE_EQ(Band({}, 0, 0, 0)->GetMaxRight(), 0);
}

// Bands longer together than the printable length shrink with auto-fit, and always for PDF output.
TEST_F(PrintSheetTest, FittingShrinksBandsWithAutoFitOrForPdf)
{
    const struct {
        int autoFit;
        int pdf;
        bool shrunk;
    } cases[] = {{1, 0, true}, {0, 0, false}, {0, 1, true}, {1, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "AutoFit " << c.autoFit << " PDF " << c.pdf);
        Print().AutoFit = c.autoFit;
        doc.GetProject().m_nOutputToPDF = c.pdf;
        auto sheet = TwoBandSheet(150);
        sheet->FitWindowScales(0);
        const double factor = c.shrunk ? (300.0 - 10) / (410 - 10) : 1.0;
        for (const auto& band : sheet->m_cRows)
            EXPECT_NEAR(band->m_cWindows[0]->GetAutoFitScale(), factor, kTolerance);
        EXPECT_NEAR(sheet->m_cRows[1]->m_ptOffset.y, 200 * factor + 10, kTolerance);
        EXPECT_DOUBLE_EQ(sheet->m_dLength, 300);
    }
}

TEST_F(PrintSheetTest, FittingNarrowsWideBandsAndRollsGrow)
{
    auto wide = TwoBandSheet(250);
    wide->m_cRows.pop_back();
    wide->m_cRows.back()->m_dBottom = 200;
    wide->m_cRows.back()->m_dGap = 0;
    wide->FitWindowScales(0);
    EXPECT_NEAR(wide->m_cRows[0]->m_cWindows[0]->GetAutoFitScale(), 200.0 / 250, kTolerance);
    EXPECT_NEAR(wide->m_dUsedRight, 250, kTolerance);

    // A roll piece takes the length of its bands and the margins.
    auto roll = TwoBandSheet(150);
    roll->m_dTopMargin = 5;
    roll->m_dBottomMargin = 7;
    roll->FitWindowScales(1);
    EXPECT_DOUBLE_EQ(roll->m_dLength, 410 + 5 + 7);
    EXPECT_DOUBLE_EQ(roll->m_cRows[1]->m_cWindows[0]->GetAutoFitScale(), 1.0);
}

TEST_F(PrintSheetTest, AlignmentModesPlaceTheBands)
{
    // Bands 100 wide and 50 high, 10 apart, on a printable area of 200 x 300.
    const struct {
        int mode;
        double x, firstY, secondY;
    } cases[] = {{0, 0, 0, 60}, {1, 100, 0, 60}, {2, 0, 190, 250}, {3, 100, 190, 250}, {4, 50, 95, 155}, {9, 0, 0, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CPrintSheet sheet(220, 330, 5, 10, 5, 10, 1);
        sheet.m_dAddLeftMargin = sheet.m_dAddRightMargin = 5;
        sheet.m_dAddTopMargin = sheet.m_dAddBottomMargin = 5;
        sheet.m_cRows.push_back(Band({Window(0, 0, 100, 50)}, 0, 60, 10));
        sheet.m_cRows.push_back(Band({Window(0, 60, 100, 50)}, 60, 110, 0));
        ASSERT_DOUBLE_EQ(sheet.GetPrintableWidth(), 200);
        ASSERT_DOUBLE_EQ(sheet.GetPrintableLength(), 300);
        sheet.AlignRows(c.mode);
        for (const auto& band : sheet.m_cRows)
            EXPECT_DOUBLE_EQ(band->m_ptOffset.x, c.x);
        EXPECT_DOUBLE_EQ(sheet.m_cRows[0]->m_ptOffset.y, c.firstY);
        EXPECT_DOUBLE_EQ(sheet.m_cRows[1]->m_ptOffset.y, c.secondY);
    }
}

TEST_F(PrintSheetTest, UsedSizeOfASheet)
{
    CPrintSheet sheet(420, 900, 3, 4, 5, 6, 1);
    sheet.m_dAddLeftMargin = 1;
    sheet.m_cRows.push_back(Band({Window(0, 0, 100.01, 50)}, 0, 50, 0));
    double length = 0, width = 0;
    sheet.GetUsedSize(length, width);
    EXPECT_NEAR(width, 1 + 3 + 100.01 + 5, kTolerance);
    EXPECT_NEAR(length, 6 + 50 + 4, kTolerance);

    const struct {
        double used;
        int tenths;
    } cases[] = {{100.01, 1001}, {29.7, 297}, {100.0, 1000}, {0.04, 1}};
    for (const auto& c : cases) {
        CPrintSheet bare(1000, 1000, 0, 0, 0, 0, 1);
        bare.m_cRows.push_back(Band({Window(0, 0, c.used, c.used)}, 0, c.used, 0));
        int w = 0, l = 0;
        bare.GetUsedSizeTenths(w, l);
        EXPECT_EQ(w, c.tenths) << c.used;
        EXPECT_EQ(l, c.tenths) << c.used;
    }
    // The width never exceeds the paper's.
    CPrintSheet narrow(80, 900, 0, 0, 0, 0, 1);
    narrow.m_cRows.push_back(Band({Window(0, 0, 100, 50)}, 0, 50, 0));
    narrow.GetUsedSize(length, width);
    EXPECT_DOUBLE_EQ(width, 80);
}

// On the screen the windows are clipped 2 mm beyond the printable area; the paper and its shadow
// are drawn, and each window gets its rectangle on the screen.
TEST_F(PrintSheetTest, ScreenDrawingClipsTwoMillimetresBeyondThePrintableArea)
{
    const double s = 4.0;  // pixels per millimetre
    CPrintSheet sheet(100, 100, 10, 10, 10, 10, 1);
    CDrawingWindow* window = Window(0, 0, 100, 30);
    window->SetDeflate(1, 1, 1, 1);
    sheet.m_cRows.push_back(Band({window}, 0, 30, 0));
    QImage image(500, 500, QImage::Format_RGB32);
    image.fill(QColor(160, 160, 160));
    {
        QPainter dc(&image);
        sheet.DrawOnScreen(0, 0, nullptr, 20, 20, s, &dc);
    }
    const int y = 20 + 10 * 4 + 20;
    EXPECT_EQ(QColor(image.pixel(20 + 89 * 4, y)), QColor(Qt::black));  // inside the printable area
    EXPECT_EQ(QColor(image.pixel(20 + 91 * 4, y)), QColor(Qt::black));  // the 2 mm beyond it
    EXPECT_EQ(QColor(image.pixel(20 + 93 * 4, y)), QColor(Qt::white));  // the paper's margin
    EXPECT_EQ(QColor(image.pixel(20 + 5 * 4, 20 + 95 * 4)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(20 + 105 * 4, 20 + 50 * 4)), QColor(Qt::black));  // shadow
    EXPECT_EQ(QColor(image.pixel(20 + 105 * 4, 20 + 5 * 4)), QColor(160, 160, 160));
    EXPECT_EQ(sheet.m_nScreenX, 20);
    sheet.UpdateScreenRects(20, 20, s);
    EXPECT_EQ(window->GetLogRectOnScreen(), QRect(20 + 40, 20 + 40, 392, 112));
}

// A landscape sheet shows its length across; its windows start after the top margins across and
// after the right margins down.
TEST_F(PrintSheetTest, LandscapeSheetsTurnTheirMargins)
{
    CPrintSheet sheet(100, 200, 1, 2, 3, 4, 0);
    sheet.m_dAddTopMargin = 5;
    sheet.m_dAddRightMargin = 6;
    sheet.m_cRows.push_back(Band({Window(0, 0, 50, 20)}, 0, 20, 0));
    EXPECT_DOUBLE_EQ(sheet.DisplayedWidth(), 200);
    EXPECT_DOUBLE_EQ(sheet.DisplayedHeight(), 100);
    sheet.UpdateScreenRects(0, 0, 1.0);
    EXPECT_EQ(sheet.m_cRows[0]->m_cWindows[0]->GetLogRectOnScreen(), QRect(4 + 5, 6 + 3, 50, 20));
}

// On a printer page the windows are placed inside the printable area at the given precision, with
// the settings' line weight, and the output's watermark is stamped on them.
TEST_F(PrintSheetTest, PrinterDrawingPlacesWindowsAndStampsTheWatermark)
{
    CPrintSettingConfig& print = Print();
    print.PrintPrecision = 2;
    print.LineWithScale = 25;
    print.WaterMarkConfig.WaterMarkType = 2;
    print.WaterMarkConfig.WaterMarkText = QStringLiteral("WATERMARK");
    print.WaterMarkConfig.WaterMarkTextColor = 0x0000FF;
    print.WaterMarkConfig.WaterMarkTextRotation = 0;
    CPrintSheet sheet(100, 100, 10, 10, 10, 10, 1);
    sheet.m_dAddLeftMargin = 5;
    sheet.m_dAddTopMargin = 5;
    CDrawingWindow* window = Window(0, 0, 60, 40);
    window->SetDeflate(0.5, 0.5, 0.5, 0.5);
    sheet.m_cRows.push_back(Band({window}, 0, 40, 0));

    QImage page(200, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    CDrawingWindow::MarkAsPrintPage(page);
    CViewContex contex;
    contex.SetProject(&doc.GetProject());
    {
        QPainter dc(&page);
        sheet.DrawOnPrinter(&dc, 1, &contex, 2.0);
    }
    EXPECT_DOUBLE_EQ(viewport.units, 2.0);
    EXPECT_DOUBLE_EQ(viewport.weight, 0.5);
    // The window begins at the additional margins, 5 mm = 10 units, and covers 59 x 39 mm.
    EXPECT_EQ(QColor(page.pixel(9, 20)), QColor(Qt::white));
    EXPECT_EQ(QColor(page.pixel(11, 11)), QColor(Qt::black));
    EXPECT_EQ(QColor(page.pixel(10 + 117, 10 + 77)), QColor(Qt::black));
    EXPECT_EQ(QColor(page.pixel(10 + 121, 10 + 81)), QColor(Qt::white));

    // Without a viewport that paints, the watermark alone shows: red text in the window.
    viewport.SetScaleDenominator(1);
    QImage stamped(200, 200, QImage::Format_RGB32);
    stamped.fill(Qt::white);
    CDrawingWindow::MarkAsPrintPage(stamped);
    CViewPort plain;
    window->SetViewPort(&plain);
    {
        QPainter dc(&stamped);
        sheet.DrawOnPrinter(&dc, 1, &contex, 2.0);
    }
    int red = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (QColor(stamped.pixel(x, y)).red() > 150 && QColor(stamped.pixel(x, y)).green() < 100)
                ++red;
    EXPECT_GT(red, 20);
    // On the screen no watermark is stamped.
    QImage screen(200, 200, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QPainter dc(&screen);
        sheet.DrawOnScreen(1, 0, &contex, 0, 0, 2.0, &dc);
    }
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_FALSE(QColor(screen.pixel(x, y)).red() > 150 && QColor(screen.pixel(x, y)).green() < 100);
}

} // namespace
