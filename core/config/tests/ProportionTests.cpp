#include "core/config/CProportionList.h"
#include "core/config/tests/ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr int kMetric = 1;
constexpr int kInch = 0;

CProportionList BuiltInScales()
{
    CProportionList list;
    list.Initial();
    return list;
}

} // namespace

TEST(Proportions, ConstructorSeedAndBuiltInScales)
{
    CProportionList seeded;
    ASSERT_EQ(seeded.Proportions().size(), 1u);
    EXPECT_EQ(seeded.Proportions()[0].Compare(CDrawingProportion("1:1", 1, 1)), 0u);

    const CProportionList list = BuiltInScales();
    ASSERT_EQ(list.Proportions().size(), 38u);
    EXPECT_EQ(list.Proportions()[28].Name, "3/16\" = 1'-0\"");
    EXPECT_EQ(list.Proportions()[34].Paper, 1.5);
    EXPECT_EQ(list.Proportions()[37].Name, "1'-0\" = 1'-0\"");
}

TEST(Proportions, GetScale)
{
    EXPECT_EQ(CDrawingProportion("1:50", 1, 50).GetScale(), 50);
    EXPECT_EQ(CDrawingProportion("2:1", 2, 1).GetScale(), 0.5);
    EXPECT_EQ(CDrawingProportion("1/4\" = 1'-0\"", 0.25, 12).GetScale(), 48);
    EXPECT_EQ(CDrawingProportion("0:1", 0, 1).GetScale(), 1);
}

TEST(Proportions, MatchAndValidityFollowTheUnitsSystem)
{
    const CProportionList list = BuiltInScales();
    EXPECT_EQ(list.Match(0.5, kMetric), 1);
    EXPECT_EQ(list.Match(0.25 / 12, kMetric), -1);
    EXPECT_EQ(list.Match(0.25 / 12, kInch), 29);
    EXPECT_EQ(list.Match(0.5, kInch), 36);  // 6" = 1'-0"
    EXPECT_EQ(list.Match(1.0 / 3, kInch), -1);

    EXPECT_EQ(list.IsProportionValid(1.0 / 3, kMetric), 1);
    EXPECT_EQ(list.IsProportionValid(1 / 2.5, kMetric), 1);
    EXPECT_EQ(list.IsProportionValid(1 / 2.4, kMetric), 0);
    EXPECT_EQ(list.IsProportionValid(7, kMetric), 1);
    EXPECT_EQ(list.IsProportionValid(0, kMetric), 0);
}

TEST(Proportions, NormalizeProportion)
{
    const CProportionList list = BuiltInScales();
    struct Case {
        double paper, drawing;
        int result;
        const char* name;
        double paperAfter, drawingAfter;
    };
    const Case cases[] = {
        {2, 6, 1, "1:3", 1, 3},
        {3, 1.5, 1, "2:1", 2, 1},
        {1, 2.5, 1, "1:2.5", 1, 2.5},
        {1, 3, 1, "1:3", 1, 3},
        {1, 2, 1, "1:2", 1, 2},
        {7, 2, 1, "3.5:1", 3.5, 1},
        {0, 2, 0, "x", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paper << ":" << c.drawing);
        CDrawingProportion p("x", c.paper, c.drawing);
        EXPECT_EQ(list.NormalizeProportion(p, kMetric), c.result);
        EXPECT_EQ(p.Name, c.name);
        EXPECT_DOUBLE_EQ(p.Paper, c.paperAfter);
        EXPECT_DOUBLE_EQ(p.Drawing, c.drawingAfter);
    }
    // The metric form of the name is written in the inch system too.
    CDrawingProportion p("", 1, 7);
    EXPECT_EQ(list.NormalizeProportion(p, kInch), 1);
    EXPECT_EQ(p.Name, "1:7");
}

TEST(Proportions, ParseProportion)
{
    CProportionList list = BuiltInScales();
    // A listed name that holds letters, so that matching without regard to case shows.
    list.Proportions().push_back(CDrawingProportion(QStringLiteral("Half Size"), 1, 2));
    struct Case {
        const char* text;
        int result;
        double paper, drawing;
        const char* nameAfter;
    };
    const Case cases[] = {
        {"1:75", 1, 1, 75, "1:75"},
        {" 2 : 3", 1, 2, 3, " 2 : 3"},
        {"3/16\" = 1'-0\"", 1, 0.1875, 12, "3/16\" = 1'-0\""},
        {"1'-6\" = 1'-0\"", 1, 18, 12, "1'-6\" = 1'-0\""},
        {"1-1/2\" = 1'-0\"", 1, 1.5, 12, "1-1/2\" = 1'-0\""},
        // Not in the list: the mixed number still reads as one and a half.
        {"1-1/2\" = 2'-0\"", 1, 1.5, 24, "1-1/2\" = 2'-0\""},
        {"3/8\" = 1'", 1, 0.375, 12, "3/8\" = 1'"},
        // A listed name in another case takes the list's spelling and numbers.
        {"half SIZE", 1, 1, 2, "Half Size"},
        {"Quarter Size", 0, 7, 7, "Quarter Size"},
        {"abc", 0, 7, 7, "abc"},
        {"0\" = 1'-0\"", 0, 7, 7, "0\" = 1'-0\""},
        {"1/0\" = 1'-0\"", 0, 7, 7, "1/0\" = 1'-0\""},
        {"a:b", 1, 0, 0, "a:b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CDrawingProportion p(QString::fromUtf8(c.text), 7, 7);
        EXPECT_EQ(list.ParseProportion(p), c.result);
        EXPECT_DOUBLE_EQ(p.Paper, c.paper);
        EXPECT_DOUBLE_EQ(p.Drawing, c.drawing);
        EXPECT_EQ(p.Name, QString::fromUtf8(c.nameAfter));
    }
}

TEST(Proportions, LoadFallsBackToTheBuiltInScales)
{
    CProportionList list;
    EXPECT_EQ(list.Load("Mechanical"), 1);
    EXPECT_EQ(list.Compare(BuiltInScales()), 0u);

    configtest::WriteSetFile("Mechanical", "ProportionList.xml", "<ProportionList><Proportions/></ProportionList>");
    list.Proportions().resize(2);
    EXPECT_EQ(list.Load("Mechanical"), 1);
    EXPECT_EQ(list.Proportions().size(), 38u);

    const QByteArray broken = "<ProportionList><Proportions>";
    const QString path = configtest::WriteSetFile("Mechanical", "ProportionList.xml", broken);
    list.Proportions().resize(2);
    EXPECT_EQ(list.Load("Mechanical"), 0);
    EXPECT_EQ(list.Proportions().size(), 2u);
    EXPECT_EQ(configtest::ReadFile(path), broken);
}

TEST(Proportions, RoundTripCopyAndCompare)
{
    CProportionList list = BuiltInScales();
    list.Proportions().emplace_back("1:3.3333", 1, 10.0 / 3);
    ASSERT_EQ(list.Save("Mechanical"), 1);
    CProportionList loaded;
    ASSERT_EQ(loaded.Load("Mechanical"), 1);
    EXPECT_EQ(loaded.Compare(list), 0u);

    CProportionList copy(list);
    EXPECT_TRUE(copy.RetHandle().IsNull());
    EXPECT_EQ(copy.Compare(list), 0u);
    copy.Proportions().back().Name = "1:3.33333";
    EXPECT_EQ(copy.Compare(list), 1u);
    copy.Proportions().pop_back();
    EXPECT_EQ(copy.Compare(list), 2u);
}
