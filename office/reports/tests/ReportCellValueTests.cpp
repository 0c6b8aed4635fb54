#include "office/reports/ReportCellValue.h"
#include "office/reports/ReportNames.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ReportCellValue, NumbersInTheUsersNotationAreNumbersAndOtherTextsStayAsTheyStand)
{
    struct Case {
        const char* locale;
        const char* text;
        bool isNumber;
        double number;
        const char* kept; // the text without blanks around it
    };
    const Case cases[] = {
        {"C", "6", true, 6, "6"},
        {"C", " 6 ", true, 6, "6"},
        {"C", "0.37", true, 0.37, "0.37"},
        {"C", "-2.5", true, -2.5, "-2.5"},
        {"C", "+3", true, 3, "+3"},
        {"C", ".5", true, 0.5, ".5"},
        {"C", "0", true, 0, "0"},
        {"C", "1e3", true, 1000, "1e3"},
        {"zh_CN", "1,250.5", true, 1250.5, "1,250.5"},
        {"de_DE", "1.250,5", true, 1250.5, "1.250,5"},
        {"de_DE", "0,37", true, 0.37, "0,37"},
        // Not numbers: codes, materials, scales, sizes, units, empty.
        {"C", "", false, 0, ""},
        {"C", "  ", false, 0, ""},
        {"C", "EX-200-00", false, 0, "EX-200-00"},
        {"C", "GB/T 5782-2000", false, 0, "GB/T 5782-2000"},
        {"C", "Q235", false, 0, "Q235"},
        {"C", "40Cr", false, 0, "40Cr"},
        {"C", "1:2", false, 0, "1:2"},
        {"C", "M10×40", false, 0, "M10×40"},
        {"C", "6件", false, 0, "6件"},
        {"C", "inf", false, 0, "inf"},
        {"C", "nan", false, 0, "nan"},
        {"C", "1.2.3", false, 0, "1.2.3"},
        // Numbers that would lose what the text says: leading zeros, more than 15 digits.
        {"C", "007", false, 0, "007"},
        {"C", "-0012", false, 0, "-0012"},
        {"C", "1234567890123456", false, 0, "1234567890123456"},
        {"C", "123456789012345", true, 123456789012345.0, "123456789012345"},
        // A notation that is not the user's stays text, as the spreadsheet program keeps it.
        {"de_DE", "1.5", false, 0, "1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        const ReportCellValue value = ReportCellValueOf(QString::fromUtf8(c.text), QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(value.isNumber, c.isNumber);
        if (c.isNumber)
            EXPECT_DOUBLE_EQ(value.number, c.number);
        EXPECT_EQ(value.text, QString::fromUtf8(c.kept));
    }
}

TEST(ReportProjectName, IsTheTitleWithoutTheProjectFilesExtension)
{
    EXPECT_EQ(ReportProjectName(QStringLiteral("gear-pump.bom")), QStringLiteral("gear-pump"));
    EXPECT_EQ(ReportProjectName(QStringLiteral("齿轮泵.BOM")), QStringLiteral("齿轮泵"));
    EXPECT_EQ(ReportProjectName(QStringLiteral("day.bom*")), QStringLiteral("day"));
    EXPECT_EQ(ReportProjectName(QStringLiteral("无标题1")), QStringLiteral("无标题1"));
    EXPECT_EQ(ReportProjectName(QStringLiteral("plant.rev")), QStringLiteral("plant.rev"));
    EXPECT_EQ(ReportProjectName(QStringLiteral(".bom")), QStringLiteral(".bom"));
}
