#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/tests/ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CPredefineDrawingFormList BuiltInForms()
{
    CPredefineDrawingFormList forms;
    forms.Initial();
    return forms;
}

} // namespace

TEST(DrawingForms, InitialGivesTheTenBuiltInForms)
{
    const CPredefineDrawingFormList forms = BuiltInForms();
    ASSERT_EQ(forms.Forms().size(), 10u);
    EXPECT_EQ(forms.Forms()[1].Name, "ISO A3");
    EXPECT_EQ(forms.Forms()[4].Length, 1189);
    EXPECT_EQ(forms.Forms()[5].Name, "ANSI A");
    EXPECT_EQ(forms.Forms()[5].StaplingMargin, 0.38);
    EXPECT_EQ(forms.Forms()[9].Unit, PAPER_INCH);
    EXPECT_EQ(forms.BasePaperNameForSum, "ISO A4");
    EXPECT_EQ(forms.LengthenMark, "+");
}

TEST(DrawingForms, QueryFormNameCases)
{
    const CPredefineDrawingFormList forms = BuiltInForms();
    struct Case {
        double width, length;
        int metricFirst;
        int result;
        const char* name;
        const char* fullName;
        double lengthening;
        int inexact;
    };
    const Case cases[] = {
        {420, 297, 1, 1, "ISO A3", "ISO A3", 0, 0},
        {297, 630, 1, 1, "ISO A3", "ISO A3+0.5", 0.5, 0},
        // The millimetre match ISO A4 is inexact; the exact inch match wins.
        {215.9, 279.4, 1, 1, "ANSI A", "ANSI A", 0, 0},
        {279.4, 431.8, 0, 1, "ANSI B", "ANSI B", 0, 0},
        // Inch first: the inexact ANSI B gives way to the exact ISO A3, but not to an inexact one.
        {297, 420, 0, 1, "ISO A3", "ISO A3", 0, 0},
        {300, 420, 0, 1, "ANSI B", "ANSI B", 0, 1},
        {100, 100, 1, 0, "未知大小", "未知大小", 0, 0},
        {0, 420, 1, 0, "未知大小", "未知大小", 0, 0},
        {594, 1682, 1, 1, "ISO A1", "ISO A1+1", 1, 0},
        {297, 472.5, 1, 1, "ISO A3", "ISO A3+0.125", 0.125, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.length);
        QString name, fullName;
        double lengthening = -1;
        int inexact = -1;
        EXPECT_EQ(forms.QueryFormName(c.width, c.length, c.metricFirst, name, fullName, lengthening, inexact), c.result);
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        EXPECT_EQ(fullName, QString::fromUtf8(c.fullName));
        EXPECT_DOUBLE_EQ(lengthening, c.lengthening);
        EXPECT_EQ(inexact, c.inexact);

        QString shortName;
        int lengthened = -1;
        int shortInexact = -1;
        EXPECT_EQ(forms.QueryFormName(c.width, c.length, c.metricFirst, shortName, lengthened, shortInexact), c.result);
        EXPECT_EQ(shortName, name);
        EXPECT_EQ(lengthened, c.lengthening > 0 ? 1 : 0);
    }
}

TEST(DrawingForms, MatchFlagsAndLimits)
{
    const CPredefineDrawingFormList forms = BuiltInForms();
    int lengthened = -1, inexact = -1;
    EXPECT_EQ(forms.Match(297, 630, PAPER_MILLIMETER, lengthened, inexact), 1);
    EXPECT_EQ(lengthened, 1);
    EXPECT_EQ(inexact, 0);
    // 100 mm misses ISO A4 by 110 %: no form.
    EXPECT_EQ(forms.Match(100, 100, PAPER_MILLIMETER, lengthened, inexact), -1);
    EXPECT_EQ(inexact, 1);
    EXPECT_EQ(forms.Match(1e-11, 100, PAPER_MILLIMETER, lengthened, inexact), -1);
    // Only forms of the unit asked for count.
    EXPECT_EQ(forms.Match(8.5, 11, PAPER_INCH, lengthened, inexact), 5);
    EXPECT_EQ(forms.Match(8.5, 11, PAPER_MILLIMETER, lengthened, inexact), -1);
}

TEST(DrawingForms, AbsurdlyLongSheetKeepsAFiniteLengthening)
{
    // A broken frame 1e300 mm long: the count of eighths must not overflow on its way to the text.
    const CPredefineDrawingFormList forms = BuiltInForms();
    QString name, fullName;
    double lengthening = -1;
    int inexact = -1;
    ASSERT_EQ(forms.QueryFormName(210, 1e300, 1, name, fullName, lengthening, inexact), 1);
    EXPECT_EQ(name, "ISO A4");
    EXPECT_GT(lengthening, 1e6);
    EXPECT_TRUE(std::isfinite(lengthening));
    EXPECT_TRUE(fullName.startsWith("ISO A4+"));
}

TEST(DrawingForms, QueryFormSizeByNamePrefix)
{
    const CPredefineDrawingFormList forms = BuiltInForms();
    double width = -1, length = -1;
    EXPECT_EQ(forms.QueryFormSize("iso a1", width, length), 1);
    EXPECT_EQ(width, 594);
    EXPECT_EQ(length, 841);
    EXPECT_EQ(forms.QueryFormSize("ANSI B+1", width, length), 1);
    EXPECT_DOUBLE_EQ(width, 279.4);
    EXPECT_DOUBLE_EQ(length, 431.8);
    EXPECT_EQ(forms.QueryFormSize("ISO A3+1.5", width, length), 1);
    EXPECT_EQ(width, 297);
    width = length = -1;
    EXPECT_EQ(forms.QueryFormSize("B5", width, length), 0);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(length, -1);
}

TEST(DrawingForms, LoadFallsBackToTheBuiltInForms)
{
    CPredefineDrawingFormList forms;
    forms.Forms().emplace_back("Mine", 100, 200, 5, PAPER_MILLIMETER);
    // No file: exactly the built-in forms.
    EXPECT_EQ(forms.Load("Mechanical"), 1);
    EXPECT_EQ(forms.Compare(BuiltInForms()), 0u);

    // "Papers" without any "Paper": the built-in forms as well.
    configtest::WriteSetFile("Mechanical", "PredefineDrawingFormList.xml", "<PaperList><Papers>\n</Papers></PaperList>");
    forms.Forms().resize(1);
    EXPECT_EQ(forms.Load("Mechanical"), 1);
    EXPECT_EQ(forms.Compare(BuiltInForms()), 0u);

    // An unparsable file leaves the list as it is.
    configtest::WriteSetFile("Mechanical", "PredefineDrawingFormList.xml", "<PaperList><Papers>");
    forms.Forms().resize(3);
    EXPECT_EQ(forms.Load("Mechanical"), 0);
    EXPECT_EQ(forms.Forms().size(), 3u);
}

TEST(DrawingForms, RoundTripThroughTheFile)
{
    CPredefineDrawingFormList forms = BuiltInForms();
    forms.Forms().emplace_back("Roll 1/3", 297, 1261.3333333333333, 0.1, PAPER_MILLIMETER);
    forms.BasePaperNameForSum = "ISO A3";
    forms.LengthenMark = " plus ";
    ASSERT_EQ(forms.Save("Mechanical"), 1);

    CPredefineDrawingFormList loaded;
    ASSERT_EQ(loaded.Load("Mechanical"), 1);
    EXPECT_EQ(loaded.Compare(forms), 0u);
    EXPECT_EQ(loaded.Forms().back().Length, 1261.3333333333333);

    // Copies keep everything but the handle; every member counts in the comparison.
    CPredefineDrawingFormList copy(forms);
    EXPECT_EQ(copy.Compare(forms), 0u);
    copy.Forms()[0].StaplingMargin = 24;
    EXPECT_EQ(copy.Compare(forms), 1u);
    copy = forms;
    copy.BasePaperNameForSum = "iso a3";
    EXPECT_EQ(copy.Compare(forms), 1u);
}
