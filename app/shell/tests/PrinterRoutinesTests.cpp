/*
 * Checks how a printer is selected, given a paper and measured, against a fake printer system
 * instead of real devices. A test sets up the fake first, usually changing a printer through the
 * reference AddPrinter returns, and then lets PrinterRoutines work on it. The calls answer 1 for
 * success and 0 for failure, and several failing cases also check that earlier values stay
 * untouched. Papers are given in tenths of a millimetre, while margins and limits come back in
 * millimetres.
 */
#include "app/shell/PrinterRoutines.h"
#include "app/testing/FakePrinterSystem.h"
#include "core/config/CCandidatePaper.h"
#include "core/config/CPrintSettingConfig.h"

#include <QPageLayout>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

const QString kPlotter = QStringLiteral("Plotter");

} // namespace

TEST(PrinterRoutinesTest, SelectingAPrinterTakesItsDefaults)
{
    FakePrinterSystem printers;
    // Paper 8 is A3, 297 x 420 mm, which the device mode below reports as a width of 2970.
    printers.AddPrinter(kPlotter).description.defaultPaperId = 8;
    PrinterRoutines routines;

    // A failed selection leaves no name behind and sends no settings to a printer.
    EXPECT_EQ(routines.SelectPrinterByName(QStringLiteral("Missing")), 0);
    EXPECT_TRUE(routines.PrinterName().isEmpty());
    EXPECT_TRUE(printers.configured.empty());

    ASSERT_EQ(routines.SelectPrinterByName(kPlotter), 1);
    EXPECT_EQ(routines.PrinterName(), kPlotter);
    EXPECT_EQ(routines.DevMode().paperSize, 8);
    EXPECT_EQ(routines.DevMode().paperWidth, 2970);
    EXPECT_EQ(routines.DevMode().orientation, PrinterDevMode::kPortrait);
    // The page of the QPrinter is read as well, since the device mode alone would not show that
    // the printer object followed. The full rectangle leaves margins out of the comparison.
    const QSizeF page = routines.Printer().pageLayout().fullRect(QPageLayout::Millimeter).size();
    EXPECT_NEAR(page.width(), 297, 0.01);
    EXPECT_NEAR(page.height(), 420, 0.01);
}

TEST(PrinterRoutinesTest, WritingAPaperWithoutAnyPrinterFails)
{
    FakePrinterSystem printers;
    PrinterRoutines routines;
    // The arguments are width, paper number, orientation, quality and length.
    EXPECT_EQ(routines.SetPrinterPaper(2100, 9, 1, 0, 2970), 0);

    // With a default printer and none selected, the default printer takes the paper.
    printers.AddPrinter(kPlotter);
    // The width and length are those of A4 while the number asks for A3; the number decides which
    // paper is taken.
    EXPECT_EQ(routines.SetPrinterPaper(2100, 8, 1, 0, 2970), 1);
    EXPECT_EQ(routines.PrinterName(), kPlotter);
    EXPECT_EQ(routines.DevMode().paperSize, 8);
}

TEST(PrinterRoutinesTest, WritingAPaperToAPrinterThatIsGoneFails)
{
    FakePrinterSystem printers;
    printers.AddPrinter(kPlotter);
    printers.AddPrinter(QStringLiteral("Other"));
    PrinterRoutines routines;
    ASSERT_EQ(routines.SelectPrinterByName(kPlotter), 1);
    const PrinterDevMode before = routines.DevMode();

    // The printer disappears after it was selected, so the routines still hold its name. "Other"
    // remains to show that the write fails rather than moving to another printer, and the old
    // settings must survive.
    printers.RemovePrinter(kPlotter);
    EXPECT_EQ(routines.SetPrinterPaper(2970, 8, 2, 0, 4200), 0);
    EXPECT_EQ(routines.DevMode().paperSize, before.paperSize);
    EXPECT_EQ(routines.DevMode().orientation, before.orientation);
}

TEST(PrinterRoutinesTest, PapersAreWrittenAsThePrinterTakesThem)
{
    // The five numbers are those passed to SetPrinterPaper, sorted differently from "expected",
    // which lists paper number, width, length, orientation and resolution.
    struct Case {
        const char* what;
        int width, sizeId, orientation, quality, length;
        int rotation; // of the printer
        PrinterDevMode expected;
    };
    // The fake printer: A4, A3, Letter; user-defined sizes 25.4 x 25.4 to 330 x 1000 mm;
    // 300, 600 and 1200 dpi.
    const Case cases[] = {
        {"a listed paper keeps its own size", 0, 8, 2, 0, 0, 90, {8, 2970, 4200, 2, 1200}},
        {"a user-defined size within the extents", 3000, 256, 1, 2, 4000, 90, {256, 3000, 4000, 1, 300}},
        {"wider than long and taken as it is", 3000, 256, 1, 1, 2000, 90, {256, 3000, 2000, 1, 600}},
        // Shrunk to 330 mm across: asked again 1 mm longer than wide, still too wide, so the
        // last request (the full width, that length) is what the printer makes of it.
        {"wider than long and too wide", 4000, 256, 1, 1, 2000, 90, {256, 3300, 4010, 1, 600}},
        {"longer than the printer takes", 3000, 256, 1, 1, 12000, 90, {256, 3000, 10000, 1, 600}},
        {"smaller than the printer takes", 100, 256, 1, 1, 100, 90, {256, 254, 254, 1, 600}},
        {"a standard paper the printer lacks", 0, 66, 1, 1, 0, 90, {256, 3300, 5940, 1, 600}},
        {"an unknown paper number", 0, 9999, 1, 1, 0, 90, {9, 2100, 2970, 1, 600}},
        {"quality 3 is medium", 2100, 9, 1, 3, 2970, 90, {9, 2100, 2970, 1, 600}},
        {"no landscape on a printer without it", 2100, 9, 2, 1, 2970, 0, {9, 2100, 2970, 1, 600}},
    };
    // Each case gets a new fake and new routines, so no paper or resolution carries over from the
    // case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePrinterSystem printers;
        FakePrinterSystem::Printer& printer = printers.AddPrinter(kPlotter);
        printer.description.resolutions = {300, 600, 1200};
        printer.description.landscapeRotation = c.rotation;
        PrinterRoutines routines;
        ASSERT_EQ(routines.SelectPrinterByName(kPlotter), 1);

        // Paper 66, for example, is A2, 420 x 594 mm. The printer does not list it, so it becomes
        // the user-defined size 256 with its width cut from 4200 to 3300 and its length kept at
        // 5940. The unknown number 9999 ends as A4 instead.
        ASSERT_EQ(routines.SetPrinterPaper(c.width, c.sizeId, c.orientation, c.quality, c.length), 1);
        const PrinterDevMode& mode = routines.DevMode();
        EXPECT_EQ(mode.paperSize, c.expected.paperSize);
        EXPECT_EQ(mode.paperWidth, c.expected.paperWidth);
        EXPECT_EQ(mode.paperLength, c.expected.paperLength);
        EXPECT_EQ(mode.orientation, c.expected.orientation);
        EXPECT_EQ(mode.resolution, c.expected.resolution);
        // The program's printer got the same settings.
        ASSERT_FALSE(printers.configured.empty());
        // The last entry is the one that counts, since a paper may be requested more than once, as
        // in the case that is too wide.
        EXPECT_EQ(printers.configured.back().second.paperLength, c.expected.paperLength);
        EXPECT_EQ(routines.Printer().resolution(), c.expected.resolution);
        // Landscape asked of a printer with rotation 0 must come out as portrait here too.
        EXPECT_EQ(routines.Printer().pageLayout().orientation(),
                  c.expected.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
}

TEST(PrinterRoutinesTest, ResolutionsFollowTheQuality)
{
    // Without a list of resolutions the quality alone decides, and -1 falls to the medium 600.
    // With a list the result is one of its entries: 360 is taken for quality 0 because there is
    // nothing else, and 600 is picked from the longer list for quality 1.
    EXPECT_EQ(PrinterRoutines::ResolutionForQuality(0, {}), 1200);
    EXPECT_EQ(PrinterRoutines::ResolutionForQuality(2, {}), 300);
    EXPECT_EQ(PrinterRoutines::ResolutionForQuality(-1, {}), 600);
    EXPECT_EQ(PrinterRoutines::ResolutionForQuality(0, {360}), 360);
    EXPECT_EQ(PrinterRoutines::ResolutionForQuality(1, {150, 300, 600, 1200}), 600);
}

TEST(PrinterRoutinesTest, PaperMarginsKeepThePrintersTopAtTheTop)
{
    FakePrinterSystem printers;
    FakePrinterSystem::Printer& printer = printers.AddPrinter(kPlotter);
    // Unprintable, with the paper held portrait: 5 mm left, 4 mm top, 6 mm right, 12 mm bottom.
    printer.paperMargins[9] = QMarginsF(5, 4, 6, 12);
    PrinterRoutines routines;

    CCandidatePaper paper;
    paper.Printer = kPlotter;
    paper.SizeId = 9;
    // Starts at 0 so that the 1 checked afterwards can only come from the query.
    paper.CanBeLandscape = 0;
    ASSERT_EQ(routines.QueryPaperMargins(paper), 1);
    EXPECT_EQ(paper.CanBeLandscape, 1);

    // Each side gets an eighth of the unprintable width (11 mm) or length (16 mm) on top.
    const double tolerance = 0.05; // pixel rounding at 600 dpi
    using P = CCandidatePaper;
    // Left is 5 + 1.375 = 6.375 mm and right 6 + 1.375 = 7.375 mm; top and bottom get 2 mm more
    // each, giving 6 and 14 mm.
    EXPECT_NEAR(paper.Margins[P::Left][P::Portrait], 5 + 11 / 8.0, tolerance);
    EXPECT_NEAR(paper.Margins[P::Right][P::Portrait], 6 + 11 / 8.0, tolerance);
    EXPECT_NEAR(paper.Margins[P::Top][P::Portrait], 4 + 16 / 8.0, tolerance);
    EXPECT_NEAR(paper.Margins[P::Bottom][P::Portrait], 12 + 16 / 8.0, tolerance);
    // Landscape, turned a quarter to the left: top and bottom are the paper's, as in portrait.
    EXPECT_NEAR(paper.Margins[P::Top][P::Landscape], 4 + 16 / 8.0, tolerance);
    EXPECT_NEAR(paper.Margins[P::Bottom][P::Landscape], 12 + 16 / 8.0, tolerance);
    // Left and right change places against portrait. With the page turned to the left, its bottom
    // lies along the paper's right edge, and that side is stored as left: 6 + 1.375 = 7.375 mm.
    EXPECT_NEAR(paper.Margins[P::Left][P::Landscape], 6 + 11 / 8.0, tolerance);
    EXPECT_NEAR(paper.Margins[P::Right][P::Landscape], 5 + 11 / 8.0, tolerance);
}

TEST(PrinterRoutinesTest, APrinterWithoutLandscapeFillsBothSlotsFromPortrait)
{
    FakePrinterSystem printers;
    FakePrinterSystem::Printer& printer = printers.AddPrinter(kPlotter);
    printer.description.landscapeRotation = 0;
    // These margins belong to the printer as a whole; no entry is made for paper 256.
    printer.margins = QMarginsF(3, 3, 3, 9);
    PrinterRoutines routines;

    CCandidatePaper paper;
    paper.Printer = kPlotter;
    paper.SizeId = 256;
    paper.Width = 3000;
    paper.Length = 4000;
    ASSERT_EQ(routines.QueryPaperMargins(paper), 1);
    EXPECT_EQ(paper.CanBeLandscape, 0);
    // Compared without the tolerance for pixel rounding, because both slots must hold the same
    // figures.
    for (int side = 0; side < 4; ++side)
        EXPECT_DOUBLE_EQ(paper.Margins[side][CCandidatePaper::Landscape], paper.Margins[side][CCandidatePaper::Portrait]);
    // The uneven border, 3 mm at the top and 9 mm at the bottom, shows that the margins were
    // really measured and not left equal.
    EXPECT_GT(paper.Margins[CCandidatePaper::Bottom][CCandidatePaper::Portrait],
              paper.Margins[CCandidatePaper::Top][CCandidatePaper::Portrait]);
}

TEST(PrinterRoutinesTest, MeasuringAPrinterThatCannotBeAskedFails)
{
    FakePrinterSystem printers;
    // This printer exists but cannot be measured, unlike "Missing", which is not there at all;
    // both must fail.
    printers.AddPrinter(kPlotter).measurable = false;
    PrinterRoutines routines;

    CCandidatePaper unknown;
    unknown.Printer = QStringLiteral("Missing");
    // A copy taken before the call, so that Compare can show with 0 that the failed query changed
    // nothing.
    const CCandidatePaper before = unknown;
    EXPECT_EQ(routines.QueryPaperMargins(unknown), 0);
    EXPECT_EQ(unknown.Compare(before), 0u);

    CCandidatePaper unmeasurable;
    unmeasurable.Printer = kPlotter;
    // A printer added with the fake's defaults can print landscape, as other tests show, so a 0
    // that stays proves that a failed measurement does not write the flag.
    unmeasurable.CanBeLandscape = 0;
    EXPECT_EQ(routines.QueryPaperMargins(unmeasurable), 0);
    EXPECT_EQ(unmeasurable.CanBeLandscape, 0);

    CPrintSettingConfig settings;
    PrinterLimits limits;
    EXPECT_EQ(routines.QueryPrinterLimits(settings, limits), 0); // no printer named
}

TEST(PrinterRoutinesTest, PrinterLimitsGiveMarginsAndTheLargestAndSmallestPaper)
{
    FakePrinterSystem printers;
    FakePrinterSystem::Printer& printer = printers.AddPrinter(kPlotter);
    // The margins are tied to paper 8, so they are found only if the query uses the paper named in
    // the settings.
    printer.paperMargins[8] = QMarginsF(5, 5, 5, 15);
    PrinterRoutines routines;

    CPrintSettingConfig settings;
    settings.PrinterName = kPlotter;
    settings.PaperSize = 8;
    settings.CanBeLandscape = 0;
    PrinterLimits limits;
    ASSERT_EQ(routines.QueryPrinterLimits(settings, limits), 1);
    EXPECT_EQ(settings.CanBeLandscape, 1);
    // The limits are the extents for user-defined sizes, not those of the largest listed paper,
    // A3, which is only 297 x 420 mm.
    EXPECT_DOUBLE_EQ(limits.largestWidth, 330);
    EXPECT_DOUBLE_EQ(limits.largestLength, 1000);
    EXPECT_DOUBLE_EQ(limits.smallestWidth, 25.4);
    EXPECT_DOUBLE_EQ(limits.smallestLength, 25.4);
    // Top and bottom together leave 20 mm unprintable, an eighth of which is 2.5 mm, so they come
    // to 7.5 and 17.5 mm. Left and right leave 10 mm, which gives 6.25 mm on the left.
    EXPECT_NEAR(limits.margins[CCandidatePaper::Top][0], 5 + 20 / 8.0, 0.05);
    EXPECT_NEAR(limits.margins[CCandidatePaper::Bottom][0], 15 + 20 / 8.0, 0.05);
    EXPECT_NEAR(limits.margins[CCandidatePaper::Left][0], 5 + 10 / 8.0, 0.05);
}
