#include "app/shell/PrinterMargins.h"

#include <gtest/gtest.h>

using namespace printer_margins;

namespace {

struct FormulaCase {
    const char* what;
    PrinterPageMetrics metrics;
    PaperMargins expected;
};

// Metrics at 254 dpi, so that 10 pixels are 1 mm.
PrinterPageMetrics At254(int physicalWidth, int horzRes, int offsetX, int physicalHeight, int vertRes, int offsetY)
{
    return {physicalWidth, physicalHeight, horzRes, vertRes, offsetX, offsetY, 254, 254};
}

} // namespace

TEST(PrinterMarginsTest, DeviceMarginsFollowTheFormula)
{
    const FormulaCase cases[] = {
        // U = 100 px (10 mm), V = 160 px: each side gets an eighth of U or V on top of its own part.
        {"ordinary page", At254(2100, 2000, 40, 2970, 2810, 50), {4 + 1.25, 6 + 1.25, 5 + 2, 11 + 2}},
        // U equals the left offset: nothing is left for the right, which takes the left offset.
        {"right from the left offset", At254(2100, 2040, 60, 2970, 2870, 50), {6 + 0.75, 6 + 0.75, 5 + 1.25, 5 + 1.25}},
        // V not above the top offset: the bottom is one and a half times the top offset.
        {"bottom from the top offset", At254(2100, 2000, 50, 2970, 2910, 60), {5 + 1.25, 5 + 1.25, 6 + 0.75, 9 + 0.75}},
        {"no unprintable border", At254(2100, 2100, 0, 2970, 2970, 0), {0, 0, 0, 0}},
        // 300 px of offset is 30 mm: capped.
        {"capped at 23 mm", At254(4200, 3600, 300, 5940, 5340, 300), {23, 23, 23, 23}},
    };
    for (const FormulaCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PaperMargins m = DeviceMargins(c.metrics);
        EXPECT_NEAR(m.left, c.expected.left, 1e-9);
        EXPECT_NEAR(m.right, c.expected.right, 1e-9);
        EXPECT_NEAR(m.top, c.expected.top, 1e-9);
        EXPECT_NEAR(m.bottom, c.expected.bottom, 1e-9);
    }
}

TEST(PrinterMarginsTest, MetricsWithoutResolutionGiveNoMargins)
{
    const PaperMargins m = DeviceMargins(PrinterPageMetrics{2100, 2970, 2000, 2810, 40, 50, 0, 0});
    EXPECT_EQ(m.left + m.right + m.top + m.bottom, 0.0);
}

TEST(PrinterMarginsTest, StoredMarginsMapDeviceSidesByOrientationAndRotation)
{
    const PaperMargins device{1, 2, 3, 4}; // left, right, top, bottom
    struct Row {
        int orientation;
        int rotation;
        PaperMargins stored;
    };
    const Row rows[] = {
        // Portrait keeps the printer's top at the top (the printer's bottom margin is the bottom).
        {1, 90, {1, 2, 3, 4}},
        {1, 0, {1, 2, 3, 4}},
        {2, 90, {4, 3, 2, 1}},
        {2, 270, {3, 4, 1, 2}},
        // A printer without landscape that still reports landscape takes the last row.
        {2, 0, {3, 4, 1, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "orientation " << row.orientation << " rotation " << row.rotation);
        const PaperMargins m = StoredMargins(device, row.orientation, row.rotation);
        EXPECT_EQ(m.left, row.stored.left);
        EXPECT_EQ(m.right, row.stored.right);
        EXPECT_EQ(m.top, row.stored.top);
        EXPECT_EQ(m.bottom, row.stored.bottom);
    }
}

TEST(PrinterMarginsTest, LandscapePagesTurnThePaperMarginsByTheRotation)
{
    // A4 with 2, 3, 4, 5 mm unprintable at the paper's left, top, right and bottom, at 254 dpi.
    const QSizeF a4(210, 297);
    const QMarginsF paper(2, 3, 4, 5);

    const PrinterPageMetrics portrait = PageMetricsFor(a4, paper, 1, 90, 254);
    EXPECT_EQ(portrait.physicalWidth, 2100);
    EXPECT_EQ(portrait.physicalHeight, 2970);
    EXPECT_EQ(portrait.physicalOffsetX, 20);
    EXPECT_EQ(portrait.physicalOffsetY, 30);
    EXPECT_EQ(portrait.horzRes, 2100 - 20 - 40);
    EXPECT_EQ(portrait.vertRes, 2970 - 30 - 50);

    // Turned a quarter to the left, the page's top lies along the paper's left edge and its left
    // along the paper's bottom.
    const PrinterPageMetrics left = PageMetricsFor(a4, paper, 2, 90, 254);
    EXPECT_EQ(left.physicalWidth, 2970);
    EXPECT_EQ(left.physicalHeight, 2100);
    EXPECT_EQ(left.physicalOffsetX, 50);
    EXPECT_EQ(left.physicalOffsetY, 20);
    EXPECT_EQ(left.horzRes, 2970 - 50 - 30);
    EXPECT_EQ(left.vertRes, 2100 - 20 - 40);

    // Turned to the right, the page's top lies along the paper's right edge.
    const PrinterPageMetrics right = PageMetricsFor(a4, paper, 2, 270, 254);
    EXPECT_EQ(right.physicalOffsetX, 30);
    EXPECT_EQ(right.physicalOffsetY, 40);
    EXPECT_EQ(right.horzRes, 2970 - 30 - 50);

    // Without landscape the page stays portrait.
    const PrinterPageMetrics none = PageMetricsFor(a4, paper, 2, 0, 254);
    EXPECT_EQ(none.physicalWidth, 2100);
    EXPECT_EQ(none.physicalOffsetY, 30);
}
