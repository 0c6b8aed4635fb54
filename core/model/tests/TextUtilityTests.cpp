#include "core/model/TextUtilities.h"

#include <gtest/gtest.h>

namespace {

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

TEST(TextUtilities, MeaningCompareIgnoresHowBlanksAreSpread)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int noCase;
        int sign;
    };
    const Case cases[] = {
        {u"  Steel  plate ", u"Steel plate", 0, 0},
        {u"Steelplate", u"Steel plate", 0, 1},
        {u"abc", u"ABC", 1, 0},
        {u"abc", u"ABC", 0, 1},
        {u"ABC", u"abc", 0, -1},
        {u"", u"   ", 0, 0},
        {u"a\tb", u"a b", 0, -1}, // only U+0020 counts as a blank
        {u"  Steel   Plate", u"steel plate  ", 1, 0},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf16(c.a), b = QString::fromUtf16(c.b);
        EXPECT_EQ(Sign(MeaningCompare(a, b, c.noCase)), c.sign) << a.toStdString() << " | " << b.toStdString();
    }
    EXPECT_EQ(MeaningCompare(QStringLiteral("abc"), QStringLiteral("ABC"), 0), 1);
    EXPECT_EQ(MeaningCompare(QStringLiteral("ABC"), QStringLiteral("abd"), 0), -1);
}

TEST(TextUtilities, ExtractFieldsCollectsBracketedNamesOnce)
{
    struct Case {
        QStringList before;
        const char* text;
        QStringList after;
    };
    const Case cases[] = {
        {{}, "[Qty]*[Mass]+[qty]", {"Qty", "Mass"}},
        {{}, "[A] [B", {"A"}},
        {{}, "[]", {""}},
        {{"MASS"}, "[Qty]*[mass]", {"MASS", "Qty"}},
        {{}, "no fields ] here [", {}},
        {{}, "[a[b]c]", {"a[b"}},
    };
    for (const Case& c : cases) {
        QStringList names = c.before;
        ExtractFields(QString::fromUtf8(c.text), names);
        EXPECT_EQ(names, c.after) << c.text;
    }
}

TEST(TextUtilities, IsVBAExpressionTellsSingleFieldsFromExpressions)
{
    struct Case {
        const char* text;
        int result;
    };
    const Case cases[] = {
        {" [Name] ", 0}, {"[Qty]*2", 1}, {"[A][B]", 1}, {"   ", 0}, {"", 0},
        {"[]", 0},       {"[", 1},       {"Name", 1},   {"[Name", 1}, {"\t[Name]\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsVBAExpression(QString::fromUtf8(c.text)), c.result) << '"' << c.text << '"';
}

TEST(TextUtilities, IsSysFieldMatchesTheSevenNamesExactly)
{
    for (const char* name : {"-FileDate-", "-FileName-", "-FilePath-", "-FormSize-", "-NormalFormSize-",
                             "-Proportion-", "-Signed-"})
        EXPECT_EQ(IsSysField(QString::fromLatin1(name)), 1) << name;
    for (const char* name : {"-filedate-", "FileName", "", "-Signed- "})
        EXPECT_EQ(IsSysField(QString::fromLatin1(name)), 0) << name;
}

TEST(TextUtilities, WildcardMatch)
{
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        unsigned short flags;
        int result;
    };
    const unsigned short exact = kWildcardExactCase;
    const Case cases[] = {
        {u"GB/T 1234", u"GB/T*", exact, 0}, // "/T" is an escaped T
        {u"GBT 1234", u"GB/T*", exact, 1},
        {u"GB/T 1234", u"GB//T*", exact, 1},
        {u"A1", u"[AB]#", 0, 1},
        {u"B2", u"[AB]#", 0, 1},
        {u"Q1", u"[AB]#", 0, 0},
        {u"AX", u"[AB]#", 0, 0},
        {u"A", u"A[B]", 0, 0},
        {u"abc", u"A?c", 0, 1},
        {u"abc", u"A?c", exact, 0},
        {u"ab", u"[AB][ab]", 0, 1}, // sets fold case too
        {u"]", u"[/]]", exact, 1},  // slash puts "]" into the set
        {u"a", u"[a", 0, 0},        // unclosed set
        {u"a", u"a/", 0, 0},        // slash ending the pattern
        {u"", u"?", 0, 0},
        {u"", u"#", 0, 0},
        {u"", u"*", 0, 1},
        {u"", u"", 0, 1},
        {u"x", u"", 0, 0},
        {u"abc", u"*", 0, 1},
        {u"abc", u"a*", 0, 1},
        {u"abc", u"*c", 0, 1},
        {u"abc", u"*b", 0, 0},
        {u"aXbYc", u"a*b*c", exact, 1},
        {u"abcabd", u"*abd", 0, 1},
        {u"M12x1.5", u"M##x#.#", 0, 1},
        {u"M1ax1.5", u"M##x#.#", 0, 0},
        {u"ab", u"a[]", 0, 0},
        {u"a*b", u"a/*b", exact, 1},
        {u"axb", u"a/*b", exact, 0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text), pattern = QString::fromUtf16(c.pattern);
        EXPECT_EQ(WildcardMatch(text, pattern, c.flags), c.result)
            << text.toStdString() << " ~ " << pattern.toStdString() << " flags " << c.flags;
    }
}

TEST(TextUtilities, WildcardMatchStaysFastOnManyStars)
{
    // Trying every split of the text among the stars would take ages here.
    const QString text(4000, u'a');
    const QString pattern = QString(QStringLiteral("*a")).repeated(30) + QStringLiteral("b");
    EXPECT_EQ(WildcardMatch(text, pattern, 0), 0);
    EXPECT_EQ(WildcardMatch(text + u'b', pattern, 0), 1);
}

TEST(TextUtilities, IsNumericString)
{
    struct Case {
        const char* text;
        int result;
    };
    const Case cases[] = {
        {"-12.5", 1}, {"1.2.3", 0}, {"1e5", 0}, {"", 1},  {"+", 1},  {".", 1},  {"12.", 1},
        {"+.5", 1},   {"--1", 0},   {" 1", 0},  {"1 ", 0}, {"0x1", 0}, {"007", 1}, {"1-", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNumericString(QString::fromUtf8(c.text)), c.result) << '"' << c.text << '"';
}

TEST(TextUtilities, SplitPathAtEitherSeparator)
{
    struct Case {
        const char* path;
        const char* fileName;
        const char* folder;
    };
    const Case cases[] = {
        {"C:\\drawings\\a.dwg", "a.dwg", "C:\\drawings"},
        {"/home/u/drawings/a.dwg", "a.dwg", "/home/u/drawings"},
        {"a.dwg", "a.dwg", ""},
        {"mixed\\dir/sub\\b.dxf", "b.dxf", "mixed\\dir/sub"},
        {"folder/", "", "folder"},
        {"/a.dwg", "a.dwg", ""},
    };
    for (const Case& c : cases) {
        QString fileName = QStringLiteral("old"), folder = QStringLiteral("old");
        SplitPath(QString::fromUtf8(c.path), &fileName, &folder);
        EXPECT_EQ(fileName, QString::fromUtf8(c.fileName)) << c.path;
        EXPECT_EQ(folder, QString::fromUtf8(c.folder)) << c.path;
    }
    // Long paths are no longer cut to a fixed buffer.
    const QString deep = QString(QStringLiteral("d/")).repeated(300) + QString(300, u'f');
    QString fileName;
    SplitPath(deep, &fileName, nullptr);
    EXPECT_EQ(fileName, QString(300, u'f'));
    SplitPath(deep, nullptr, nullptr);
}
