/*
 * Drives a CQuorelTableFilter through the steps that turn drawn lines and texts into table
 * records. Accept takes the lines, AnalysisRowDivides merges and drops them and closes the open
 * side of the columns, then Accept files texts into those columns and SortOut or GetCell reads the
 * rows. The order matters, since a text accepted before the analysis meets columns still open on
 * one side. The last argument of SortOut and GetCell picks ruled lines (0) or the item height (1)
 * as the source of rows.
 */
#include "core/extraction/CQuorelTableConfig.h"
#include "core/extraction/CQuorelTableFilter.h"
#include "geometry/CLine.h"

#include <gtest/gtest.h>

namespace {

CText MakeText(double x, double y, const QString& contents)
{
    return CText(ZPPoint(x, y), contents, 0, 0);
}

CQuorelFieldFilter Field(const QString& name, double left, double top, double right, double bottom, int flag = 0)
{
    CQuorelFieldFilter filter;
    filter.SetName(name);
    filter.SetFlag(flag);
    filter.SetRect(left, top, right, bottom);
    return filter;
}

// A detail list growing upward from y 0: columns A (x 0 to 90) and B (90 to 180), rows of 7.
CQuorelTableFilter UpwardList()
{
    // The bottom at y 0 is the fixed start edge; kOpen leaves the top to be closed by the
    // analysis. Expected numbers in many tests below rest on the item height 7 and the tolerance
    // 1.5.
    CQuorelTableFilter table;
    table.SetName("list");
    table.SetFlags(TABLE_DETAIL_LIST);
    table.SetItemHeight(7);
    table.SetTableLineTolerance(1.5);
    table.AddFieldFilter(Field("A", 0, CQuorelTableFilter::kOpen, 90, 0));
    table.AddFieldFilter(Field("B", 90, CQuorelTableFilter::kOpen, 180, 0));
    return table;
}

// A failed ASSERT_EQ leaves only this helper, not the calling test; the streamed y tells which
// line was refused.
void AddRowLine(CQuorelTableFilter& table, double y, double from = 0, double to = 180)
{
    ASSERT_EQ(table.Accept(ZPPoint(from, y), ZPPoint(to, y)), 1) << y;
}

// Row coordinates of the lines left after the analysis.
std::vector<double> RemainingRows(const CQuorelTableFilter& table)
{
    // Null slots are skipped, so the result can be shorter than Size().
    std::vector<double> rows;
    const CGeoObjectArray& lines = table.GetHorizontalLines();
    for (int i = 0; i < lines.Size(); ++i)
        if (const auto* line = static_cast<const CLine*>(lines[i]))
            rows.push_back(line->StartPoint().y);
    return rows;
}

std::vector<QString> Texts(const CTableRecord& record)
{
    std::vector<QString> texts;
    for (const platform::Variant& value : record) {
        // EXPECT, because the ASSERT macros need a function returning void. Empty cells must be
        // strings too.
        EXPECT_EQ(value.Type(), platform::VT_BSTR);
        texts.push_back(value.ToString());
    }
    return texts;
}

} // namespace

TEST(TableFilter, LineAcceptance)
{
    // The tolerance 1.5 enlarges the box to x -1.5 to 181.5 and y from -1.5, so an end at 182 or a
    // line at y -2 is outside, while ends exactly on the border are kept.
    CQuorelTableFilter table = UpwardList();
    const struct {
        ZPPoint p1, p2;
        int kept;
    } cases[] = {
        {{10, 10}, {11, 11}, 0},     // shorter than the tolerance both ways
        {{0, 10}, {180, 20}, 0},     // slanted
        {{0, 10}, {182, 10}, 0},     // one end beyond the enlarged box
        {{0, -2}, {180, -2}, 0},
        {{-1.5, 10}, {181.5, 10}, 1}, // on the enlarged box
        {{0, 10}, {180, 10}, 1},
        {{90, 0}, {90, 50}, 1},      // vertical
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.Accept(c.p1, c.p2), c.kept) << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y;
    // The two kept lines at y 10 overlap but still count as two: merging waits for
    // AnalysisRowDivides.
    EXPECT_EQ(table.GetHorizontalLines().Size(), 2);
    EXPECT_EQ(table.GetVerticalLines().Size(), 1);
}

TEST(TableFilter, RowLinesMustSpanTheBoxWithinTheTolerance)
{
    // Accept takes all four lines; the analysis then drops those at 7 and 21, which miss a side by
    // 2, more than 1.5. The remaining gaps, 0 to 14 and 14 to 28, are exactly two rows and so do
    // not end the list.
    CQuorelTableFilter table = UpwardList();
    AddRowLine(table, 7, 0, 178);  // 2 short of the right side
    AddRowLine(table, 14, 0, 179); // 1 short
    AddRowLine(table, 21, 2, 180); // starts 2 inside
    AddRowLine(table, 28, 1, 180);
    EXPECT_EQ(table.AnalysisRowDivides(), 0);
    EXPECT_EQ(RemainingRows(table), (std::vector<double>{14, 28}));
}

// From 21 to 40 is 19, more than twice the item height 7, so the line at 40 goes and the box and
// its columns close at 21. The lines left come out in ascending order.
TEST(TableFilter, GapOfMoreThanTwoRowsEndsTheList)
{
    CQuorelTableFilter table = UpwardList();
    for (double y : {40.0, 21.0, 0.0, 14.0, 7.0}) // any order of arrival
        AddRowLine(table, y);
    table.AnalysisRowDivides();
    EXPECT_EQ(RemainingRows(table), (std::vector<double>{0, 7, 14, 21}));
    EXPECT_DOUBLE_EQ(table.GetBox().top, 21);
    for (const CQuorelFieldFilter& field : table.FieldFilters())
        EXPECT_DOUBLE_EQ(field.GetRect().top, 21);

    // Exactly twice the item height stays.
    CQuorelTableFilter exact = UpwardList();
    // The first gap counts from the start edge at 0 although no line is drawn there: 14 - 0 = 2 *
    // 7 passes.
    AddRowLine(exact, 14);
    exact.AnalysisRowDivides();
    EXPECT_EQ(RemainingRows(exact), (std::vector<double>{14}));

    // Without lines the columns close at the start edge.
    CQuorelTableFilter none = UpwardList();
    none.AnalysisRowDivides();
    EXPECT_DOUBLE_EQ(none.GetBox().top, 0);
}

// Merging has to come before the check that a line spans the box: the halves 0 to 90 and 90 to 180
// would each fail it alone. Differences of 0.00005, in y or where the ends overlap in x, do not
// prevent it.
TEST(TableFilter, CollinearPiecesMergeAndKeepTheLongerExtent)
{
    CQuorelTableFilter table = UpwardList();
    AddRowLine(table, 7, 90, 180);
    AddRowLine(table, 7, 0, 90);
    // A piece lying inside a whole line (a cell divider redrawn) must not shorten it.
    AddRowLine(table, 14.00005, 20, 50);
    AddRowLine(table, 14, 0, 180);
    // Reversed pieces are oriented first.
    AddRowLine(table, 21, 180, 100);
    AddRowLine(table, 21, 100.00005, 0);
    table.AnalysisRowDivides();
    EXPECT_EQ(RemainingRows(table), (std::vector<double>{7, 14, 21}));
    const CGeoObjectArray& lines = table.GetHorizontalLines();
    int kept = 0;
    for (int i = 0; i < lines.Size(); ++i)
        if (const auto* line = static_cast<const CLine*>(lines[i])) {
            ++kept;
            EXPECT_NEAR(line->StartPoint().x, 0, 1e-9);
            EXPECT_NEAR(line->EndPoint().x, 180, 1e-9);
        }
    EXPECT_EQ(kept, 3);
}

// Four lines bound three rows. A line belongs to the row above it, so y 7 falls in the second row,
// not the first.
TEST(TableFilter, RowsByRuleLinesTakeTextsOnALineIntoTheNextRow)
{
    CQuorelTableFilter table = UpwardList();
    for (double y : {0.0, 7.0, 14.0, 21.0})
        AddRowLine(table, y);
    table.AnalysisRowDivides();
    table.Accept(MakeText(5, 2, "a1"), 0);
    table.Accept(MakeText(95, 7, "b2"), 0); // on the line at 7
    table.Accept(MakeText(60, 10, "a2-right"), 0);
    table.Accept(MakeText(5, 10, "a2"), 0);
    table.Accept(MakeText(5, 20.9, "a3"), 0);
    table.Accept(MakeText(5, 22, "above"), 0); // beyond the last row: not caught
    std::unique_ptr<CQuorelTable> result = table.SortOut(0);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Name, "list");
    ASSERT_EQ(result->Prototype.GetSize(), 2);
    ASSERT_EQ(result->Records.size(), 3u);
    EXPECT_EQ(Texts(result->Records[0]), (std::vector<QString>{"a1", ""}));
    // Texts of one cell are joined with a space from left to right, not by arrival: x 5 precedes x
    // 60 though it was accepted later.
    EXPECT_EQ(Texts(result->Records[1]), (std::vector<QString>{"a2 a2-right", "b2"}));
    EXPECT_EQ(Texts(result->Records[2]), (std::vector<QString>{"a3", ""}));
}

// Five lines give three rows: 0 and 1 both count as the start edge and close nothing between them,
// while 7 and 7.5 stay two lines with an empty row between r1 and r3.
TEST(TableFilter, DoubledLineClosesAnEmptyRowButLinesAtTheStartEdgeDoNot)
{
    CQuorelTableFilter table = UpwardList();
    for (double y : {0.0, 1.0, 7.0, 7.5, 14.0})
        AddRowLine(table, y);
    table.AnalysisRowDivides();
    table.Accept(MakeText(5, 3, "r1"), 0);
    table.Accept(MakeText(5, 10, "r3"), 0);
    std::unique_ptr<CQuorelTable> result = table.SortOut(0);
    ASSERT_EQ(result->Records.size(), 3u);
    EXPECT_EQ(Texts(result->Records[0]), (std::vector<QString>{"r1", ""}));
    EXPECT_EQ(Texts(result->Records[1]), (std::vector<QString>{"", ""}));
    EXPECT_EQ(Texts(result->Records[2]), (std::vector<QString>{"r3", ""}));

    CQuorelTableFilter empty = UpwardList();
    AddRowLine(empty, 0);
    empty.AnalysisRowDivides();
    EXPECT_TRUE(empty.SortOut(0)->Records.empty());
}

// Lines drawn by hand: a row line drawn twice a few ten-thousandths apart, and one drawn in two
// pieces that do not meet on quite the same y, each rule one row.
TEST(TableFilter, LineDrawnTwiceOrInPiecesByHandRulesOneRow)
{
    // Six lines come down to four. Unmerged, 7 and 7.00016 would close an empty row as 7 and 7.5
    // do in the test above, and neither half at 14 would span the box.
    CQuorelTableFilter table = UpwardList();
    AddRowLine(table, 0);
    AddRowLine(table, 7);
    AddRowLine(table, 7.00016);
    AddRowLine(table, 14, 0, 90);
    AddRowLine(table, 14.0002, 90, 180);
    AddRowLine(table, 21);
    table.AnalysisRowDivides();
    EXPECT_EQ(RemainingRows(table).size(), 4u);
    table.Accept(MakeText(5, 3, "r1"), 0);
    table.Accept(MakeText(5, 10, "r2"), 0);
    table.Accept(MakeText(95, 17, "r3"), 0);
    std::unique_ptr<CQuorelTable> result = table.SortOut(0);
    ASSERT_EQ(result->Records.size(), 3u);
    EXPECT_EQ(Texts(result->Records[0]), (std::vector<QString>{"r1", ""}));
    EXPECT_EQ(Texts(result->Records[1]), (std::vector<QString>{"r2", ""}));
    EXPECT_EQ(Texts(result->Records[2]), (std::vector<QString>{"", "r3"}));
}

// Without lines or analysis the columns stay open and the row is the whole part of y / 7: 1 gives
// row 0, 8 row 1, 15 row 2. Column B reaches row 2, so three records are made and missing cells
// become empty strings.
TEST(TableFilter, RowsByItemHeightTakeTheLongestColumn)
{
    CQuorelTableFilter table = UpwardList();
    table.Accept(MakeText(5, 1, "a1"), 0);
    table.Accept(MakeText(95, 15, "b3"), 0);
    table.Accept(MakeText(95, 8, "b2"), 0);
    std::unique_ptr<CQuorelTable> result = table.SortOut(1);
    ASSERT_EQ(result->Records.size(), 3u);
    EXPECT_EQ(Texts(result->Records[0]), (std::vector<QString>{"a1", ""}));
    EXPECT_EQ(Texts(result->Records[1]), (std::vector<QString>{"", "b2"}));
    EXPECT_EQ(Texts(result->Records[2]), (std::vector<QString>{"", "b3"}));
}

// The start edge is now the top at 100 and the bottom is open, so the analysis moves the bottom to
// the last line. The rows are 100 to 93 and 93 to 86.
TEST(TableFilter, ReversedListGrowsDownward)
{
    CQuorelTableFilter table;
    table.SetFlags(TABLE_DETAIL_LIST | TABLE_ROWS_DOWNWARD);
    table.SetItemHeight(7);
    table.SetTableLineTolerance(1.5);
    table.AddFieldFilter(Field("A", 0, 100, 180, -CQuorelTableFilter::kOpen));
    for (double y : {100.0, 93.0, 86.0})
        AddRowLine(table, y);
    table.AnalysisRowDivides();
    EXPECT_DOUBLE_EQ(table.GetBox().bottom, 86);
    table.Accept(MakeText(5, 93, "second"), 0); // on the line: the row below it
    table.Accept(MakeText(5, 99, "first"), 0);
    std::unique_ptr<CQuorelTable> result = table.SortOut(0);
    ASSERT_EQ(result->Records.size(), 2u);
    EXPECT_EQ(Texts(result->Records[0]), (std::vector<QString>{"first"}));
    EXPECT_EQ(Texts(result->Records[1]), (std::vector<QString>{"second"}));
}

// A property table is not split into rows in either mode. The system field has no area but keeps
// its column, so the values after it stay aligned with the prototype.
TEST(TableFilter, PropertyTableGivesOneRecordEvenWithoutTexts)
{
    CQuorelTableFilter table;
    table.SetName("title");
    table.SetFlags(TABLE_PROPERTY | TABLE_TITLE);
    table.AddFieldFilter(Field("No", 0, 10, 50, 0));
    table.AddFieldFilter(Field("-FileName-", 0, 0, 0, 0, FIELD_SYSTEM));
    table.AddFieldFilter(Field("Name", 50, 10, 100, 0));
    EXPECT_EQ(table.GetBox(), ZPRect(0, 10, 100, 0));

    std::unique_ptr<CQuorelTable> empty = table.SortOut(0);
    ASSERT_EQ(empty->Records.size(), 1u);
    EXPECT_EQ(Texts(empty->Records[0]), (std::vector<QString>{"", "", ""}));
    EXPECT_EQ(empty->Prototype.GetAt(1).Flag, FIELD_SYSTEM);

    // A system field's zero area never catches the text at the origin.
    EXPECT_EQ(table.Accept(MakeText(0, 0, "origin"), 0), 1);
    EXPECT_EQ(table.FieldFilters()[1].GetTextCount(), 0);
    table.Accept(MakeText(70, 5, "gear"), 0);
    table.Accept(MakeText(60, 5, "reduction"), 0);
    std::unique_ptr<CQuorelTable> filled = table.SortOut(1);
    ASSERT_EQ(filled->Records.size(), 1u);
    EXPECT_EQ(Texts(filled->Records[0]), (std::vector<QString>{"origin", "", "reduction gear"}));
}

// The arguments are row, column, cell and row mode. For an index out of range GetCell returns 0
// and writes nothing, which the 123 set in left makes visible.
TEST(TableFilter, GetCellFillsOnlyCellsThatExist)
{
    CQuorelTableFilter table = UpwardList();
    for (double y : {0.0, 7.0, 14.0})
        AddRowLine(table, y);
    table.AnalysisRowDivides();
    table.Accept(MakeText(95, 9, "y"), 0);
    table.Accept(MakeText(93, 8, "x"), 0);

    CQuorelCell untouched;
    untouched.left = 123;
    EXPECT_EQ(table.GetCell(0, 2, untouched, 1), 0);
    EXPECT_EQ(table.GetCell(0, -1, untouched, 1), 0);
    EXPECT_EQ(table.GetCell(2, 0, untouched, 0), 0); // only two rows are ruled
    EXPECT_EQ(table.GetCell(-1, 0, untouched, 0), 0);
    EXPECT_EQ(untouched.left, 123);
    EXPECT_TRUE(untouched.texts.empty());

    // The lines are 7 apart, like the item height, so both modes must give the same cell: x 90 to
    // 180, y 7 to 14.
    for (int byItemHeight : {0, 1}) {
        CQuorelCell cell;
        ASSERT_EQ(table.GetCell(1, 1, cell, byItemHeight), 1);
        EXPECT_EQ(ZPRect(cell.left, cell.top, cell.right, cell.bottom), ZPRect(90, 14, 180, 7));
        EXPECT_EQ(cell.horizontal, 1);
        ASSERT_EQ(cell.texts.size(), 2u);
        EXPECT_EQ(cell.texts[0]->GetContents(), "x");
        EXPECT_EQ(cell.texts[1]->GetContents(), "y");
    }
}

// Rotate receives only the centre, so the angle must be set before it. A quarter turn about the
// origin takes (x, y) to (-y, x): x 0 to 20, y 0 to 10 becomes x -10 to 0, y 0 to 20.
TEST(TableFilter, RotatedTableTurnsItsBoxAndFields)
{
    CQuorelTableFilter table;
    table.SetFlags(TABLE_PROPERTY);
    table.SetRotateAngle(90);
    table.AddFieldFilter(Field("F", 0, 10, 20, 0));
    table.Rotate(ZPPoint(0, 0));
    EXPECT_EQ(table.GetBox(), ZPRect(-10, 20, 0, 0));
    EXPECT_EQ(table.FieldFilters()[0].GetRect(), ZPRect(-10, 20, 0, 0));
    table.Offset(1, 2);
    EXPECT_EQ(table.GetBox(), ZPRect(-9, 22, 1, 2));
    // Upright cell order is ascending y.
    table.Accept(MakeText(-5, 15, "top"), 0);
    table.Accept(MakeText(-5, 5, "bottom"), 0);
    CQuorelCell cell;
    ASSERT_EQ(table.GetCell(0, 0, cell, 0), 1);
    EXPECT_EQ(cell.horizontal, 0);
    ASSERT_EQ(cell.texts.size(), 2u);
    EXPECT_EQ(cell.texts[0]->GetContents(), "bottom");
}

// A copy-constructed table begins without lines, but an assigned one keeps those it already had,
// so reusing a table by assignment needs Clear when the old lines must go.
TEST(TableFilter, CopyStartsWithoutLinesButWithTexts)
{
    CQuorelTableFilter table = UpwardList();
    AddRowLine(table, 7);
    table.Accept(MakeText(5, 3, "t"), 0);
    CQuorelTableFilter copy(table);
    EXPECT_EQ(copy.GetHorizontalLines().Size(), 0);
    EXPECT_EQ(copy.FieldFilters()[0].GetTextCount(), 1);
    copy = UpwardList();
    table = copy;
    EXPECT_EQ(table.GetHorizontalLines().Size(), 1); // assignment leaves the target's lines
    table.Clear();
    EXPECT_EQ(table.GetHorizontalLines().Size(), 0);
}

// After the quarter turn the start edge is x 0 and rows grow to the left, ruled by vertical lines.
// The gap from -14 to -40 is 26, more than 14, so the list ends at -14 with two rows.
TEST(TableFilter, UprightListIsRuledByVerticalLinesAndGrowsLeftward)
{
    CQuorelTableFilter table = UpwardList();
    table.SetRotateAngle(90);
    table.Rotate(ZPPoint(0, 0));
    // Column A now spans y 0 to 90, column B y 90 to 180, both open to the left of x 0.
    EXPECT_EQ(table.FieldFilters()[1].GetRect(), ZPRect(-CQuorelTableFilter::kOpen, 180, 0, 90));
    for (double x : {-14.0, 0.0, -40.0, -7.0})
        ASSERT_EQ(table.Accept(ZPPoint(x, 180), ZPPoint(x, 0)), 1);
    EXPECT_EQ(table.Accept(ZPPoint(-20, 5), ZPPoint(-1, 5)), 1); // horizontal: kept, rules nothing
    table.AnalysisRowDivides();
    EXPECT_DOUBLE_EQ(table.GetBox().left, -14);
    EXPECT_DOUBLE_EQ(table.FieldFilters()[0].GetRect().left, -14);

    table.Accept(MakeText(-3, 50, "hi"), 0);
    table.Accept(MakeText(-3, 20, "lo"), 0);
    table.Accept(MakeText(-7, 100, "b2"), 0); // on the line at -7: the second row
    table.Accept(MakeText(-10, 20, "a2"), 0);
    std::unique_ptr<CQuorelTable> result = table.SortOut(0);
    ASSERT_EQ(result->Records.size(), 2u);
    EXPECT_EQ(Texts(result->Records[0]), (std::vector<QString>{"lo hi", ""}));
    EXPECT_EQ(Texts(result->Records[1]), (std::vector<QString>{"a2", "b2"}));

    // The first SortOut left the texts in the filter, so the rows can be read again. By item
    // height, x -7 and -10 lie 7 and 10 from the start edge, both in the second row.
    std::unique_ptr<CQuorelTable> byHeight = table.SortOut(1);
    ASSERT_EQ(byHeight->Records.size(), 2u);
    EXPECT_EQ(Texts(byHeight->Records[1]), (std::vector<QString>{"a2", "b2"}));

    CQuorelCell cell;
    ASSERT_EQ(table.GetCell(1, 0, cell, 1), 1);
    EXPECT_EQ(ZPRect(cell.left, cell.top, cell.right, cell.bottom), ZPRect(-14, 90, -7, 0));
    EXPECT_EQ(cell.horizontal, 0);
    ASSERT_EQ(cell.texts.size(), 1u);
    EXPECT_EQ(cell.texts[0]->GetContents(), "a2");
}
