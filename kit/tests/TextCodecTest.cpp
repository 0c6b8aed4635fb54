// Drawing texts in their code pages: the one table of code pages, decoding, and the DWG and DXF
// readers reading the same bytes under the same code page alike.
#include "kit/db/Entities.h"
#include "kit/dwg/DwgFile.h"
#include "kit/dxf/DxfReader.h"
#include "kit/tests/DwgFixture.h"
#include "kit/text/CodePage.h"
#include "kit/text/TextCodec.h"

#include <QSet>

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

namespace {

QString Decode(int codePageNumber, const std::string& bytes)
{
    kit::TextCodec codec(kit::CodePage::ofNumber(codePageNumber));
    return codec.decode(bytes);
}

TEST(TextCodec, DecodesChineseAndWesternTexts)
{
    struct Case {
        int codePage;
        std::string bytes;
        QString expected;
    };
    const Case cases[] = {
        {39, "\xD6\xD0\xCE\xC4", QStringLiteral("中文")},                       // ANSI_936
        {39, "\xB2\xC4\xC1\xCF Q235", QStringLiteral("材料 Q235")},
        {39, "\xD0\xF2\xBA\xC5", QStringLiteral("序号")},
        {39, "\x80", QStringLiteral("€")},                                       // Windows' euro
        {31, "\xC3\xFB\xB3\xC6", QStringLiteral("名称")},                       // GB2312
        {41, "\xA4\xA4\xA4\xE5", QStringLiteral("中文")},                       // ANSI_950
        {24, "\xA4\xA4\xA4\xE5", QStringLiteral("中文")},                       // BIG5
        {30, "caf\xE9", QStringLiteral("café")},                                // ANSI_1252
        {29, "\xCF\xF0", QStringLiteral("Пр")},                                  // ANSI_1251
        {30, "plain", QStringLiteral("plain")},
        {39, "A\xD6", QStringLiteral("A") + QChar(0xFFFD)},                      // cut-off pair
        {39, "\xFF" "B", QString(QChar(0xFFFD)) + QStringLiteral("B")},          // no such byte
        {30, "\\U+4E2D\\U+6587", QStringLiteral("中文")},                          // escapes
        {999, "caf\xE9", QStringLiteral("café")},                               // unknown: 1252
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Decode(c.codePage, c.bytes)) << c.codePage << " " << c.bytes;
}

TEST(CodePage, NamesAndNumbersComeFromOneTable)
{
    EXPECT_EQ(QStringLiteral("ANSI_936"), kit::CodePage::ofNumber(39).name());
    EXPECT_EQ(QStringLiteral("ANSI_1252"), kit::CodePage::ofNumber(999).name());
    EXPECT_EQ(QStringLiteral("ANSI_1252"), kit::CodePage().name());
    kit::CodePage page;
    ASSERT_TRUE(kit::CodePage::ofName(QStringLiteral(" ansi_936 "), page));
    EXPECT_EQ(39, page.number());
    EXPECT_FALSE(kit::CodePage::ofName(QStringLiteral("ANSI_99999"), page));
    EXPECT_EQ(39, page.number());   // left as it was
    // Every name and number once, and every converter known to iconv.
    QSet<QString> names;
    QSet<int> numbers;
    for (const kit::CodePage& p : kit::CodePage::all()) {
        EXPECT_FALSE(names.contains(p.name())) << p.name().toStdString();
        names.insert(p.name());
        if (p.number() >= 0) {
            EXPECT_FALSE(numbers.contains(p.number())) << p.number();
            numbers.insert(p.number());
        }
        // A name iconv does not know would quietly decode as Latin-1.
        const iconv_t cd = iconv_open("UTF-16LE", p.iconvName());
        EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << p.iconvName();
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
}

// A 2000 DWG file of that code page with one class whose name has the bytes.
QString ReadAsDwg(const kit::CodePage& page, const std::string& bytes, QString* headerName)
{
    dwgtest::BitWriter classes;
    classes.bs(500);       // number
    classes.bs(0);         // proxy flags
    classes.tv("App");
    classes.tv("AcDbThing");
    classes.tv(bytes);     // DXF name
    classes.bits(0, 1);    // was a zombie
    classes.bs(0x1F3);     // an object class
    dwgtest::DwgFixture fixture;
    fixture.codePage = page.number();
    fixture.classes = classes.data();
    fixture.mapSections = {{}};
    kit::DwgFile file;
    if (!file.parse(fixture.build()) || file.classes().size() != 1)
        return QStringLiteral("<unreadable>");
    *headerName = file.codePage().name();
    return file.classes().front().dxfName;
}

// An R2000 DXF file of that code page with one text that has the bytes.
QString ReadAsDxf(const kit::CodePage& page, const std::string& bytes, QString* headerName)
{
    const QByteArray dxf = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$DWGCODEPAGE\n  3\n"
        + page.name().toLatin1() + "\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
        + "  0\nTEXT\n  5\n2A\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 40\n1\n  1\n" + QByteArray::fromStdString(bytes)
        + "\n  0\nENDSEC\n  0\nEOF\n";
    kit::Error error;
    const auto db = kit::DxfReader::readBytes(dxf, &error);
    if (!db)
        return QStringLiteral("<unreadable> ") + error.description;
    *headerName = db->header.codePage;
    for (const auto& entity : db->modelSpace()->entities())
        if (const auto* text = dynamic_cast<const kit::Text*>(entity.get()))
            return text->text;
    return QStringLiteral("<no text>");
}

TEST(CodePage, EveryCodePageReadsAlikeAsDwgAndAsDxf)
{
    // Lead bytes and trail bytes of the double-byte code pages, the euro sign of Windows 936,
    // bytes that few code pages map, and an escape.
    const std::string bytes = "A\xC4\xE3\xBA\xC3 \xA4\xA4\x80\xA1\xFE\xD6\xD0\xFF\xE9 \\U+2205";
    int compared = 0;
    for (const kit::CodePage& page : kit::CodePage::all()) {
        if (page.number() < 0)
            continue;   // a name that only DXF files use
        SCOPED_TRACE(page.name().toStdString());
        QString dwgName;
        QString dxfName;
        const QString asDwg = ReadAsDwg(page, bytes, &dwgName);
        const QString asDxf = ReadAsDxf(page, bytes, &dxfName);
        EXPECT_EQ(asDwg, asDxf);
        EXPECT_EQ(dwgName, page.name());
        EXPECT_EQ(dxfName, page.name());
        EXPECT_FALSE(asDwg.startsWith(QLatin1Char('<'))) << asDwg.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 40);
}

TEST(TextCodec, ResolvesEscapes)
{
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral("\\U+2205"), QStringLiteral("∅")},
        {QStringLiteral("a\\u+00b0b"), QStringLiteral("a°b")},
        {QStringLiteral("\\U+22"), QStringLiteral("\\U+22")},       // too short: left alone
        {QStringLiteral("\\U+ZZZZ"), QStringLiteral("\\U+ZZZZ")},   // no hexadecimal number
        {QStringLiteral("\\M+5C9E8x"), QStringLiteral("设x")},
        {QStringLiteral("\\M+18341"), QStringLiteral("ア")},         // Shift-JIS
        {QStringLiteral("\\M+9C9E8"), QStringLiteral("\\M+9C9E8")}, // no such code page digit
        {QStringLiteral("\\P\\U+2205"), QStringLiteral("\\P∅")},     // other codes stay
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::TextCodec::resolveEscapes(c.in), c.out) << c.in.toStdString();
}

TEST(TextCodec, EncodesWhatTheCodePageHasAndEscapesTheRest)
{
    kit::TextCodec codec(kit::CodePage::ofNumber(39));
    EXPECT_EQ(codec.encode(QStringLiteral("中文 Q235")), QByteArray("\xD6\xD0\xCE\xC4 Q235"));
    // Hangul has no place in code page 936.
    EXPECT_EQ(codec.encode(QStringLiteral("中한")), QByteArray("\xD6\xD0\\U+D55C"));
    codec.setUtf8(true);
    EXPECT_EQ(codec.encode(QStringLiteral("中")), QByteArray("\xE4\xB8\xAD"));
}

} // namespace
