#include "core/config/CPrintSettingConfig.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"

#include <gtest/gtest.h>

namespace {

// The built-in forms and scales in the preference lists; the lists and the current print
// settings are put back afterwards.
class SheetFormsAndScales : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_forms = MainUserPreference::m_cPredefineDrawingFormList;
        m_scales = MainUserPreference::m_cProportionList;
        MainUserPreference::m_cPredefineDrawingFormList.Initial();
        MainUserPreference::m_cProportionList.Initial();
    }
    void TearDown() override
    {
        MainUserPreference::m_cPredefineDrawingFormList = m_forms;
        MainUserPreference::m_cProportionList = m_scales;
        CSharedGlobals::SetCurrentPrintConfig(nullptr);
    }

    // Makes the current print settings use the given units system.
    void UseUnits(int unitsSystem)
    {
        m_current.UnitsSystem = static_cast<std::uint16_t>(unitsSystem);
        CSharedGlobals::SetCurrentPrintConfig(&m_current);
    }

private:
    CPredefineDrawingFormList m_forms;
    CProportionList m_scales;
    CPrintSettingConfig m_current;
};

} // namespace

TEST_F(SheetFormsAndScales, UnitsSystemComesFromTheCurrentPrintSettingsFirst)
{
    const int preference = MainUserPreference::m_cPrintSettingConfig.UnitsSystem;
    EXPECT_EQ(CSharedGlobals::GetCurrentUnitsSystem(), preference);
    UseUnits(0);
    EXPECT_EQ(CSharedGlobals::GetCurrentUnitsSystem(), 0);
    EXPECT_TRUE(CSharedGlobals::IsInchUnits(CSharedGlobals::GetCurrentUnitsSystem()));
    UseUnits(7);
    EXPECT_FALSE(CSharedGlobals::IsInchUnits(CSharedGlobals::GetCurrentUnitsSystem()));
}

TEST_F(SheetFormsAndScales, QueryFormSizeByNamePrefix)
{
    struct Case {
        const char* name;
        int result;
        double width, length;
    };
    const Case cases[] = {
        {"ISO A3+1.5", 1, 297, 420},
        {"ISO A3 extended", 1, 297, 420},
        {"iso a1", 1, 594, 841},
        {"ANSI B+1", 1, 279.4, 431.8},
        {"A3", 0, -1, -1},
        {"", 0, -1, -1},
    };
    for (const Case& c : cases) {
        double width = -1, length = -1;
        EXPECT_EQ(CSharedGlobals::QueryFormSize(QString::fromLatin1(c.name), width, length), c.result) << c.name;
        EXPECT_NEAR(width, c.width, 1e-9) << c.name;
        EXPECT_NEAR(length, c.length, 1e-9) << c.name;
    }
}

TEST_F(SheetFormsAndScales, QueryFormNameFollowsTheUnitsSystem)
{
    struct Case {
        int units;
        double width, length;
        int result;
        const char* name; // null: the text for an unknown size
        int lengthened, inexact;
    };
    const Case cases[] = {
        {1, 297, 420, 1, "ISO A3", 0, 0},
        {1, 420, 297, 1, "ISO A3", 0, 0},
        {1, 297, 630, 1, "ISO A3", 1, 0},
        {1, 300, 420, 1, "ISO A3", 0, 1},
        {1, 215.9, 279.4, 1, "ANSI A", 0, 0}, // inexact in millimetres, exact in inches
        {0, 215.9, 279.4, 1, "ANSI A", 0, 0},
        {0, 297, 420, 1, "ISO A3", 0, 0},     // inexact in inches, exact in millimetres
        {1, 0, 420, 0, nullptr, 0, 0},
        {1, 100, 100, 0, nullptr, 0, 0},
    };
    const CResourceString unknown(142, CPredefineDrawingFormList::UnknownSizeText());
    for (const Case& c : cases) {
        UseUnits(c.units);
        QString name = QStringLiteral("before");
        int lengthened = -1, inexact = -1;
        EXPECT_EQ(CSharedGlobals::QueryFormName(c.width, c.length, name, lengthened, inexact), c.result)
            << c.width << " x " << c.length << " units " << c.units;
        EXPECT_EQ(name, c.name ? QString::fromLatin1(c.name) : unknown.Text()) << c.width << " x " << c.length;
        EXPECT_EQ(lengthened, c.lengthened) << c.width << " x " << c.length;
        EXPECT_EQ(inexact, c.inexact) << c.width << " x " << c.length;
    }
}

TEST_F(SheetFormsAndScales, ScaleTexts)
{
    QString text;
    CSharedGlobals::ConvertScale2String(1, 2, text);
    EXPECT_EQ(text, QStringLiteral("1:2"));
    CSharedGlobals::ConvertScale2String(2, 4, text);
    EXPECT_EQ(text, QStringLiteral("1:2"));
    CSharedGlobals::ConvertScale2String(5, 1, text);
    EXPECT_EQ(text, QStringLiteral("5:1"));
    UseUnits(0);
    CSharedGlobals::ConvertScale2String(0.25, 12, text);
    EXPECT_EQ(text, QStringLiteral("1/4\" = 1'-0\""));

    struct Case {
        const char* text;
        int parsed; // nonzero or 0
        double numerator, denominator;
    };
    const Case cases[] = {
        {"1:50", 1, 1, 50},
        {"2:1", 1, 2, 1},
        {"1/4\" = 1'-0\"", 1, 0.25, 12},
        {"not a scale", 0, 1, 1},
        {"", 0, 1, 1},
    };
    for (const Case& c : cases) {
        double numerator = -1, denominator = -1;
        EXPECT_EQ(CSharedGlobals::ParseProportion(QString::fromLatin1(c.text), numerator, denominator) != 0,
                  c.parsed != 0)
            << c.text;
        EXPECT_DOUBLE_EQ(numerator, c.numerator) << c.text;
        EXPECT_DOUBLE_EQ(denominator, c.denominator) << c.text;
    }
}
