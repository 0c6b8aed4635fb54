#include "core/config/CCandidatePaperList.h"
#include "core/config/tests/ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace {

CCandidatePaper Sheet(const char* name, int width, int length, int mediaType = 1, int available = 1)
{
    const double margins[2] = {10, 10};
    return CCandidatePaper(9, name, width, length, 1, margins, margins, margins, margins, "Plotter", mediaType, available);
}

} // namespace

TEST(CandidatePapers, PrintableSizeTakesTheMarginsOfTheUse)
{
    CCandidatePaper paper = Sheet("A3", 2970, 4200);
    paper.Margins[CCandidatePaper::Left][CCandidatePaper::Landscape] = 5;
    paper.SetAdditionalMargin(1, 2, 3, 4);
    EXPECT_DOUBLE_EQ(paper.GetPrintableWidth(0), 297 - 11 - 12);
    EXPECT_DOUBLE_EQ(paper.GetPrintableWidth(1), 297 - 6 - 12);
    EXPECT_DOUBLE_EQ(paper.GetPrintableLength(0), 420 - 13 - 14);
    double l, r, t, b;
    paper.GetAdditionalMargin(l, r, t, b);
    EXPECT_EQ(std::vector<double>({l, r, t, b}), std::vector<double>({1, 2, 3, 4}));
}

TEST(CandidatePapers, MatchChoosesTheLeastWasteOrANearPaper)
{
    CCandidatePaperList list;
    EXPECT_EQ(list.Match(420, 297, 0, 0), -1);
    EXPECT_EQ(list.MaxWidthPaper(0), -1);

    list.Papers() = {Sheet("A3", 2970, 4200), Sheet("A2", 4200, 5940)};
    EXPECT_EQ(list.Match(420, 297, 0, 0), 1);
    EXPECT_EQ(list.Match(420, 297, 0, 1), 0);
    EXPECT_EQ(list.Match(0, 297, 0, 0), -1);
    // A form no paper holds or nears: the widest available paper.
    EXPECT_EQ(list.Match(2000, 3000, 0, 1), 1);

    // A roll holds any form that fits its width; its waste counts only the width.
    list.Papers().push_back(Sheet("Roll", 9140, 0, 0));
    EXPECT_EQ(list.Match(890, 5000, 0, 0), 2);
    EXPECT_EQ(list.Match(400, 560, 0, 0), 1);

    // Unavailable papers are never chosen, but count for MaxWidthPaper (0).
    list.Papers()[2].Available = 0;
    EXPECT_EQ(list.Match(890, 5000, 0, 0), 1);
    EXPECT_EQ(list.MaxWidthPaper(1), 1);
    EXPECT_EQ(list.MaxWidthPaper(0), 2);
}

TEST(CandidatePapers, TiesGoToTheLowerIndex)
{
    CCandidatePaperList list;
    list.Papers() = {Sheet("A", 4200, 5940), Sheet("B", 4200, 5940)};
    EXPECT_EQ(list.Match(400, 500, 0, 0), 0);
    EXPECT_EQ(list.MaxWidthPaper(1), 0);
    // Equal width and length: the roll comes first.
    list.Papers()[1].MediaType = 0;
    EXPECT_EQ(list.MaxWidthPaper(1), 1);
}

TEST(CandidatePapers, RoundTripCopyAndCompare)
{
    CCandidatePaperList list;
    list.Papers() = {Sheet("A3 \"wide\" & <small>", 2970, 4200), Sheet("Roll", 9140, 0, 0, 0)};
    list.Papers()[0].Margins[CCandidatePaper::Bottom][CCandidatePaper::Landscape] = 0.1 + 0.2;
    list.Papers()[1].SetAdditionalMargin(1.5, 0, 0, 2.25);
    ASSERT_EQ(list.Save("Mechanical"), 1);

    CCandidatePaperList loaded;
    ASSERT_EQ(loaded.Load("Mechanical"), 1);
    EXPECT_EQ(loaded.Compare(list), 0u);

    CCandidatePaperList copy;
    copy = list;
    EXPECT_EQ(copy.Compare(list), 0u);
    copy.Papers()[1].AdditionalMargins[CCandidatePaper::Bottom] = 2.5;
    EXPECT_EQ(copy.Compare(list), 2u);
    copy.Papers().pop_back();
    EXPECT_EQ(copy.Compare(list), 2u);
}

TEST(CandidatePapers, MissingValuesTakeTheDefaults)
{
    configtest::WriteSetFile("Mechanical", "CandidatePaperList.xml",
                             "<PaperList><Papers><Paper><Name>Only</Name><RMarginL>3</RMarginL></Paper><Other/></Papers>"
                             "<Papers><Paper/></Papers></PaperList>");
    CCandidatePaperList list;
    ASSERT_EQ(list.Load("Mechanical"), 1);
    ASSERT_EQ(list.Papers().size(), 2u);
    CCandidatePaper expected;
    expected.Name = "Only";
    expected.Margins[CCandidatePaper::Right][CCandidatePaper::Landscape] = 3;
    EXPECT_EQ(list.Papers()[0].Compare(expected), 0u);
    EXPECT_EQ(list.Papers()[1].Compare(CCandidatePaper()), 0u);
}
