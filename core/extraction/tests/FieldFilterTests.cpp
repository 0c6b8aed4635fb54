#include "core/extraction/CQuorelFieldFilter.h"
#include "core/extraction/CText.h"
#include "core/model/DelvanRoot.h"
#include "platform/RuntimeClass.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

CText MakeText(double x, double y, const QString& contents)
{
    return CText(ZPPoint(x, y), contents, 0, 0);
}

CQuorelFieldFilter Field(const QString& name, double left, double top, double right, double bottom)
{
    CQuorelFieldFilter filter;
    filter.SetName(name);
    filter.SetRect(left, top, right, bottom);
    return filter;
}

// Catches texts at the given row coordinates of a horizontal column, in growth order.
CQuorelFieldFilter ColumnWithTextsAt(std::initializer_list<double> ys)
{
    CQuorelFieldFilter column = Field("C", 0, 1e38, 10, -1e38);
    for (double y : ys)
        column.Accept(MakeText(5, y, QString::number(y)), 0);
    column.Sort(0, 1);
    return column;
}

} // namespace

TEST(Text, CopyTakesNoHandleAndIsCreatableByName)
{
    DelvanRootInitialize();
    CText text(ZPPoint(1, 2), "A", 1, 2);
    text.SetXDirect(ZPPoint(1, 0));
    int source = 0;
    text.SetSourceObj(&source);
    CText copy(text);
    EXPECT_EQ(copy.GetContents(), "A");
    EXPECT_EQ(copy.GetAttachPoint(), ZPPoint(1, 2));
    EXPECT_EQ(copy.GetXDirect(), ZPPoint(1, 0));
    EXPECT_EQ(copy.GetHAlignMode(), 1);
    EXPECT_EQ(copy.GetVAlignMode(), 2);
    EXPECT_EQ(copy.GetSourceObj(), &source);
    EXPECT_TRUE(copy.RetHandle().IsNull());

    std::unique_ptr<platform::RuntimeObject> created(platform::ClassRegistry::Create("CText"));
    ASSERT_NE(platform::RuntimeCast<CText>(created.get()), nullptr);
    EXPECT_TRUE(created->IsKindOf(&CQuorelObject::GetThisClass()));
}

TEST(Text, StoredFormIsTheHandleOnly)
{
    pugi::xml_document source;
    pugi::xml_node node = source.append_child("CText");
    node.append_child("ObjHandle").text().set("1A");
    node.append_child("Contents").text().set("ignored");
    CText text(ZPPoint(5, 6), "kept", 0, 0);
    ASSERT_EQ(text.LoadFromXML(node, nullptr, nullptr), 1);
    EXPECT_EQ(text.RetHandle().ToAscii(), "1A");
    EXPECT_EQ(text.GetContents(), "kept");

    pugi::xml_document written;
    pugi::xml_node root = written.append_child("CText");
    ASSERT_EQ(text.SaveToXML(written, root, 0), 1);
    EXPECT_STREQ(root.child("ObjHandle").text().get(), "1A");
    EXPECT_FALSE(root.child("Contents"));

    // Assignment takes the handle along; a copy does not.
    CText assigned;
    assigned = text;
    EXPECT_EQ(assigned.RetHandle().ToAscii(), "1A");
    EXPECT_TRUE(CText(text).RetHandle().IsNull());
}

TEST(FieldFilter, HitTestIncludesEveryEdgeAndCorner)
{
    CQuorelFieldFilter field = Field("F", 0, 10, 20, 0);
    const struct {
        double x, y;
        bool hit;
    } cases[] = {
        {0, 0, true}, {20, 10, true}, {0, 10, true}, {20, 0, true}, {10, 5, true},
        {-1, 0, false}, {21, 10, false}, {0, 11, false}, {20, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(field.HitTest(ZPPoint(c.x, c.y)) != nullptr, c.hit) << c.x << "," << c.y;
}

// A catch area computed from a frame far from the origin (corner plus scaled offsets) and texts
// snapped to the drawn lines differ in the last places: a text on any edge of the cell, rounded
// to just outside it, still hits, and one a thousandth outside does not.
TEST(FieldFilter, TextOnAnEdgeHitsDespiteRoundingOfComputedCorners)
{
    const double innerRight = 4600.000000364276 + 20 + 1149; // a corner as frame recognition gives it
    const double left = innerRight - 180;
    const double bottom = 1629.9999999267689 + 56 + 14;
    const double right = left + 8;
    const double top = bottom + 7;
    CQuorelFieldFilter field = Field("F", left, top, right, bottom);
    const double inf = std::numeric_limits<double>::infinity();
    const double midX = (left + right) / 2;
    const double midY = (bottom + top) / 2;
    const struct {
        const char* edge;
        double x, y;
    } onEdges[] = {
        {"left", std::nextafter(std::nextafter(left, -inf), -inf), midY},
        {"right", std::nextafter(std::nextafter(right, inf), inf), midY},
        {"bottom", midX, std::nextafter(std::nextafter(bottom, -inf), -inf)},
        {"top", midX, std::nextafter(std::nextafter(top, inf), inf)},
        {"corner", std::nextafter(left, -inf), std::nextafter(top, inf)},
    };
    for (const auto& c : onEdges) {
        EXPECT_NE(field.HitTest(ZPPoint(c.x, c.y)), nullptr) << c.edge;
        const double dx = c.x < left ? -0.001 : c.x > right ? 0.001 : 0.0;
        const double dy = c.y < bottom ? -0.001 : c.y > top ? 0.001 : 0.0;
        EXPECT_EQ(field.HitTest(ZPPoint(c.x + dx, c.y + dy)), nullptr) << c.edge << " a thousandth outside";
    }

    // Row bands keep their rule for texts rounded off a bound: a text just below the header-side
    // bound belongs to the band, one just below the far bound to the next band.
    CQuorelFieldFilter column = Field("C", left, 1e38, right, -1e38);
    column.Accept(MakeText(midX, std::nextafter(bottom, -inf), "on the lower bound"), 0);
    column.Accept(MakeText(midX, std::nextafter(top, -inf), "on the upper bound"), 0);
    column.Sort(0, 1);
    EXPECT_EQ(column.SortOutCell(0, 1, bottom, top), "on the lower bound");
    EXPECT_EQ(column.SortOutCell(0, 1, top, top + 7), "on the upper bound");
    EXPECT_EQ(column.SortOutColumn(0, 1, {bottom, top, top + 7}),
              (std::vector<QString>{"on the lower bound", "on the upper bound"}));
    QStringList rows;
    EXPECT_EQ(column.SortOut(0, bottom, 7, 1, rows), 2);
    EXPECT_EQ(rows, (QStringList{"on the lower bound", "on the upper bound"}));
}

TEST(FieldFilter, AcceptByLabelNeedsTheWordsInOrderWithinTheName)
{
    const struct {
        const char* text;
        int accepted;
    } cases[] = {
        {"AB", 1}, {"CD", 1}, {"AB  CD", 1}, {"  ABCD ", 1}, {"CD AB", 0}, {"ABD", 0}, {"ab", 0}, {"   ", 0}, {"", 0},
    };
    for (const auto& c : cases) {
        CQuorelFieldFilter field = Field("ABCD", 0, 0, 0, 0);
        EXPECT_EQ(field.Accept(MakeText(100, 100, QString::fromUtf8(c.text)), 1), c.accepted) << c.text;
        EXPECT_EQ(field.GetTextCount(), c.accepted) << c.text;
    }
}

TEST(FieldFilter, GeometricModeTakesBlankTextsButNotEmptyOnes)
{
    CQuorelFieldFilter field = Field("F", 0, 10, 100, 0);
    EXPECT_EQ(field.Accept(MakeText(10, 5, ""), 0), 0);
    EXPECT_EQ(field.Accept(MakeText(10, 5, "A"), 0), 1);
    EXPECT_EQ(field.Accept(MakeText(20, 5, "  "), 0), 1);
    EXPECT_EQ(field.Accept(MakeText(30, 5, "B"), 0), 1);
    QString value;
    field.SortOut(0, value);
    // The blank text joins like any other; only the ends are trimmed.
    EXPECT_EQ(value, "A    B");
}

TEST(FieldFilter, PropertyValueJoinsInCellOrderWithSeparator)
{
    const struct {
        int options;
        QString separator;
        int upright;
        QString expected;
    } cases[] = {
        {0, " ", 0, "first second"},
        {FIELD_FILTER_NO_SEPARATOR, " ", 0, "firstsecond"},
        {0, " / ", 0, "first / second"},
        // Upright: ascending y, so the text at y 1 comes first.
        {0, " ", 1, "second first"},
    };
    for (const auto& c : cases) {
        CQuorelFieldFilter field = Field("F", 0, 100, 100, 0);
        field.SetOptions(c.options);
        field.SetSeparator(c.separator);
        // Accepted in reverse order of x.
        field.Accept(MakeText(20, 1, "second"), 0);
        field.Accept(MakeText(10, 5, "first"), 0);
        QString value = "stale";
        field.SortOut(c.upright, value);
        EXPECT_EQ(value, c.expected);
    }
    CQuorelFieldFilter empty;
    QString value = "stale";
    empty.SortOut(0, value);
    EXPECT_TRUE(value.isEmpty());
}

TEST(FieldFilter, RowBandIncludesHeaderSideBound)
{
    CQuorelFieldFilter column = ColumnWithTextsAt({99.9, 100, 103, 107});
    EXPECT_EQ(column.SortOutCell(0, 1, 100, 107), "100 103");
    EXPECT_EQ(column.SortOutCell(0, 1, 107, 100), "100 103");
    EXPECT_EQ(column.SortOutCell(0, 1, 107, 114), "107");

    // Reversed horizontal: descending y, band (lo, hi], the header at hi.
    CQuorelFieldFilter reversed = ColumnWithTextsAt({107, 103, 100, 99.9});
    reversed.Sort(0, 0);
    EXPECT_EQ(reversed.SortOutCell(0, 0, 100, 107), "107 103");
    EXPECT_EQ(reversed.SortOutCell(0, 0, 93, 100), "100 99.9");

    // Forward upright: descending x, band (lo, hi].
    CQuorelFieldFilter upright = Field("C", -1e38, 10, 1e38, 0);
    for (double x : {100.0, 107.0, 103.0})
        upright.Accept(MakeText(x, 5, QString::number(x)), 0);
    upright.Sort(1, 0);
    EXPECT_EQ(upright.SortOutCell(1, 1, 100, 107), "107 103");
    std::vector<CText*> texts;
    upright.GetCellConents(1, 1, 93, 100, texts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetContents(), "100");
}

TEST(FieldFilter, ColumnOfRowsEqualsEachCellAlone)
{
    // Texts on and between the bounds (several per row, some in one place), in growth order or not,
    // with a coordinate that is no number; bounds going on, turning back and of no height.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> ascending = {0, 7, 14, 14, 21, 35, 42};
    const std::vector<double> descending = {42, 35, 21, 14, 14, 7, 0};
    const std::vector<double> wandering = {0, 14, 7, 7, 28, 21, 42, -5};
    struct Case {
        const char* what;
        std::vector<double> coordinates;
        int byX, sortAscending, upright, forward;
        std::vector<double> bounds;
    };
    const std::vector<double> texts = {3, -1, 7, 10.5, 14, 13.9, 20, 21, 27, 36, 36, 50, 0};
    const Case cases[] = {
        {"forward horizontal", texts, 0, 1, 0, 1, ascending},
        {"forward horizontal, wandering bounds", texts, 0, 1, 0, 1, wandering},
        {"reversed horizontal", texts, 0, 0, 0, 0, descending},
        {"forward upright", texts, 1, 0, 1, 1, descending},
        {"reversed upright", texts, 1, 1, 1, 0, wandering},
        {"not in growth order", texts, 0, 0, 0, 1, ascending},
        {"a coordinate that is no number", {3, nan, 10, 20}, 0, 1, 0, 1, ascending},
        {"no texts", {}, 0, 1, 0, 1, ascending},
        {"one bound", texts, 0, 1, 0, 1, {7}},
    };
    for (const Case& c : cases) {
        CQuorelFieldFilter column = Field("C", -1e38, 1e38, 1e38, -1e38);
        int n = 0;
        for (double p : c.coordinates) {
            const QString label = QString::number(n++);
            column.Accept(c.byX ? MakeText(p, -n, label) : MakeText(-n, p, label), 0);
        }
        column.Sort(c.byX, c.sortAscending);
        const std::vector<QString> values = column.SortOutColumn(c.upright, c.forward, c.bounds);
        ASSERT_EQ(values.size(), c.bounds.empty() ? 0u : c.bounds.size() - 1) << c.what;
        for (std::size_t r = 1; r < c.bounds.size(); ++r)
            EXPECT_EQ(values[r - 1], column.SortOutCell(c.upright, c.forward, c.bounds[r - 1], c.bounds[r]))
                << c.what << " row " << r;
    }
}

TEST(FieldFilter, FixedRowsCutAtBoundsAndSkipTextsBeforeStart)
{
    CQuorelFieldFilter column = ColumnWithTextsAt({-1, 0, 6.9, 7, 20});
    QStringList rows;
    EXPECT_EQ(column.SortOut(0, 0.0, 7.0, 1, rows), 3);
    EXPECT_EQ(rows, QStringList({"0 6.9", "7", "20"}));

    // A gap leaves an empty row.
    CQuorelFieldFilter gap = ColumnWithTextsAt({1, 15});
    EXPECT_EQ(gap.SortOut(0, 0.0, 7.0, 1, rows), 3);
    EXPECT_EQ(rows, QStringList({"1", "", "15"}));

    CQuorelFieldFilter none;
    EXPECT_EQ(none.SortOut(0, 0.0, 7.0, 1, rows), 0);
    EXPECT_TRUE(rows.isEmpty());

    CQuorelFieldFilter before = ColumnWithTextsAt({-5, -1});
    EXPECT_EQ(before.SortOut(0, 0.0, 7.0, 1, rows), -1);
    EXPECT_TRUE(rows.isEmpty());
}

TEST(FieldFilter, FixedRowsRefuseHeightsThatNeverAdvance)
{
    for (double h : {0.0, -7.0, std::numeric_limits<double>::quiet_NaN(), 1e-300}) {
        CQuorelFieldFilter column = ColumnWithTextsAt({0, 3, 20});
        QStringList rows{"stale"};
        EXPECT_EQ(column.SortOut(0, 0.0, h, 1, rows), -1) << h;
        EXPECT_TRUE(rows.isEmpty());
    }
}

TEST(FieldFilter, FarthestTextNeverLandsPastTheLastRow)
{
    // 43 * 0.1 divided by 0.1 truncates to 42 (43 rows), while the 43rd bound 0.1 * 43 equals the
    // text: the bound rule alone would put it in a 44th row.
    for (double farthest : {0.3, 43 * 0.1, 81 * 0.1}) {
        CQuorelFieldFilter column = ColumnWithTextsAt({0.0, farthest});
        QStringList rows;
        const int n = column.SortOut(0, 0.0, 0.1, 1, rows);
        ASSERT_GT(n, 0);
        ASSERT_EQ(rows.size(), n);
        EXPECT_EQ(rows.front(), "0");
        EXPECT_EQ(rows.back(), QString::number(farthest)) << farthest;
    }
}

TEST(FieldFilter, RotateTurnsTheAreaAQuarterCounterClockwise)
{
    CQuorelFieldFilter field = Field("F", 0, 10, 20, 0);
    field.Rotate(ZPPoint(0, 0));
    EXPECT_EQ(field.GetRect(), ZPRect(-10, 20, 0, 0));
    field.Offset(5, -5);
    EXPECT_EQ(field.GetRect(), ZPRect(-5, 15, 5, -5));
    // Four turns about any centre bring it back.
    for (int i = 0; i < 4; ++i)
        field.Rotate(ZPPoint(3, 7));
    EXPECT_EQ(field.GetRect(), ZPRect(-5, 15, 5, -5));
}

TEST(FieldFilter, CopiesOwnTheirTexts)
{
    CQuorelFieldFilter field = Field("F", 0, 10, 20, 0);
    field.Accept(MakeText(1, 1, "A"), 0);
    CQuorelFieldFilter copy(field);
    field.Clear();
    ASSERT_EQ(copy.GetTextCount(), 1);
    EXPECT_EQ(copy.GetTextAt(0).GetContents(), "A");
    field = copy;
    copy.Clear();
    EXPECT_EQ(field.GetTextCount(), 1);
}
