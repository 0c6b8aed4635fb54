#include "dwg/LineAccepters.h"
#include "dwg/TextDecoding.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char16_t* input;
    const char16_t* mtext;    // DecodeMTextString
    const char16_t* text;     // DecodeTextString
};

const DecodeCase kDecodeCases[] = {
    {u"%%c25", u"\u220525", u"\u220525"},
    {u"%%C25", u"\u220525", u"\u220525"},
    {u"45%%d", u"45\u00B0", u"45\u00B0"},
    {u"%%p0.1", u"\u00B10.1", u"\u00B10.1"},
    {u"100%%%", u"100%", u"100%"},
    {u"%%", u"%%", u"%%"},
    {u"5%", u"5%", u"5%"},
    {u"%%x", u"%%x", u"%%x"},
    {u"\\A1;\\H2.5;Part\\PNo", u"Part\rNo", u"A1;H2.5;PartPNo"},
    {u"\\S1^2;", u"1/2", u"S1^2;"},
    {u"\\S1#2;", u"1/2", u"S1#2;"},
    {u"\\U+4E2D\\U+6587", u"\u4E2D\u6587", u"\u4E2D\u6587"},
    {u"\\u+4e2d", u"u+4e2d", u"u+4e2d"},
    {u"\\U+12", u"U+12", u"U+12"},
    {u"\\U04E2Dx", u"U04E2Dx", u"U04E2Dx"},   // without "+" no character
    {u"\\M05D6D0", u"M05D6D0", u"M05D6D0"},
    {u"\\\\b", u"b", u"b"},
    {u"\\\\\\P", u"\\P", u"\\P"},
    {u"\\{x\\}", u"\\{x\\}", u"\\{x\\}"},
    {u"{x}", u"x", u"x"},
    {u"\\\\{x}", u"{x", u"{x"},
    {u"a\\", u"a\\", u"a\\"},
    {u"\\P", u"\r", u"P"},
    {u"\\Fgbcbig.shx|b0;\u56FE\u53F7", u"\u56FE\u53F7", u"Fgbcbig.shx|b0;\u56FE\u53F7"},
    {u"\\pxqc;\\Lunder\\l\\Oover\\o", u"underover", u"pxqc;LunderlOovero"},
    {u"\\W0.8;\\Q15;\\T1.1;\\C1;\\ftxt|b1;x", u"x", u"W0.8;Q15;T1.1;C1;ftxt|b1;x"},
    {u"\\Hunterminated", u"", u"Hunterminated"},
    {u"\\Xy", u"Xy", u"Xy"},
    {u"{\\fGulim|b0|i0|c129|p34;%%C}20", u"\u220520", u"fGulim|b0|i0|c129|p34;\u220520"},
};

} // namespace

TEST(TextDecoding, DecodeTable)
{
    for (const DecodeCase& c : kDecodeCases) {
        const QString input = QString::fromUtf16(c.input);
        QString mtext = input;
        DecodeMTextString(mtext);
        EXPECT_EQ(mtext, QString::fromUtf16(c.mtext)) << input.toStdString();
        QString text = input;
        DecodeTextString(text);
        EXPECT_EQ(text, QString::fromUtf16(c.text)) << input.toStdString();
    }
}

TEST(TextDecoding, MultiByteEscapesUseTheDigitsCodePage)
{
    struct Case {
        const char16_t* input;
        const char16_t* decoded;
    };
    const Case cases[] = {
        {u"\\M+5D6D0", u"\u4E2D"},                       // GBK D6D0
        {u"\\M+5D6D0\\M+5CEC4", u"\u4E2D\u6587"},        // two in a row, nothing lost
        {u"\\M+182A0", u"\u3042"},                       // Shift-JIS 82A0
        {u"\\M+2A4A4", u"\u4E2D"},                       // Big5 A4A4
        {u"\\M+3B0A1", u"\uAC00"},                       // Wansung B0A1
        {u"\\M+0D6D0x", u"x"},                           // no single character: eight consumed
        {u"\\M+5FFFFx", u"x"},
        {u"\\M+5D6", u"M+5D6"},                          // too short
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf16(c.input);
        DecodeMTextString(text);
        EXPECT_EQ(text, QString::fromUtf16(c.decoded)) << QString::fromUtf16(c.input).toStdString();
        QString single = QString::fromUtf16(c.input);
        DecodeTextString(single);
        EXPECT_EQ(single, QString::fromUtf16(c.decoded)) << QString::fromUtf16(c.input).toStdString();
    }
    const int pages[][2] = {{1, 932}, {2, 950}, {3, 949}, {4, 1361}, {5, 936}, {0, 1252}, {9, 1252}};
    for (const auto& page : pages)
        EXPECT_EQ(GetMultiByteCodePage(page[0]), page[1]) << page[0];
}

TEST(TextDecoding, DiameterSymbolRewrite)
{
    struct Case {
        const char16_t* input;
        bool mtext;
        const char16_t* rewritten;
        bool changed;
    };
    const Case cases[] = {
        {u"4\u00D7%%C10", false, u"4X%%C10", true},
        {u"4\u00D7%%c10", true, u"4X%%c10", true},
        {u"\u220520", false, u"%%C20", true},
        {u"\u220520", true, u"{\\fGulim|b0|i0|c129|p34;%%C}20", true},
        {u"\u2205\u2205", false, u"%%C%%C", true},
        {u"4\u00D710", false, u"4\u00D710", false},
        {u"%%C20", true, u"%%C20", false},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf16(c.input);
        EXPECT_EQ(ReplaceDiameterSymbols(text, c.mtext), c.changed) << text.toStdString();
        EXPECT_EQ(text, QString::fromUtf16(c.rewritten));
    }
}

TEST(TextDecoding, RewrittenDiameterDecodesToTheSameText)
{
    for (bool mtext : {false, true}) {
        QString text = QString::fromUtf16(u"\u220520");
        ReplaceDiameterSymbols(text, mtext);
        mtext ? DecodeMTextString(text) : DecodeTextString(text);
        EXPECT_EQ(text, QString::fromUtf16(u"\u220520")) << mtext;
    }
}

TEST(TextDecoding, TtfFontSwitchesAreShortened)
{
    struct Case {
        const char* input;
        const char* shortened;
        bool changed;
    };
    const Case cases[] = {
        {"\\Farial.ttf|b0;A\\Farial.ttf|b0;B", "\\Farial|b0;A\\Farial|b0;B", true},
        {"\\Fsimsun.ttf;x\\Ftxt.shx;y", "\\Fsimsun;x\\Ftxt.shx;y", true},
        {"\\FARIAL.TTF;x", "\\FARIAL.TTF;x", false},
        {"\\Farial.ttf", "\\Farial.ttf", false},
        {"plain", "plain", false},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.input);
        EXPECT_EQ(ShortenTtfFontSwitches(text), c.changed) << c.input;
        EXPECT_EQ(text, QString::fromLatin1(c.shortened));
    }
}
