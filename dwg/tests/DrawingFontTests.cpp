// The fonts of a drawing's text styles are looked for while the drawing is read: found shape fonts
// and big fonts draw its texts, a missing one is reported and replaced by the project's default
// font when that is set and present.
#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDwgSettingConfig.h"
#include "dwg/DWGFileModule.h"
#include "host/CDelvanContex.h"
#include "kit/db/Entities.h"
#include "kit/dxf/DxfWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kit::DisplayItem;

class DrawingFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DWGFileDelvanInitialize(), 1);
        CSharedGlobals::RegisterErrorWarningCodes();
        ASSERT_TRUE(program.isValid());
        const QString fonts = program.path() + QStringLiteral("/DWGFILETYPE/Fonts");
        ASSERT_TRUE(QDir().mkpath(fonts));
        for (const char* font : {"qdtest.shx", "qdbig.shx"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(QD_TEST_FONTS_DIR "/") + QLatin1String(font),
                                    fonts + QLatin1Char('/') + QLatin1String(font)));
        DwgModuleServices::SetProgramFolder(program.path());
        auto own = std::make_unique<CDwgSettingConfig>();
        settings = own.get();
        project.AddCustomConfig(std::move(own));
        contex.SetProject(&project);
        contex.SetReport(std::make_unique<CReport>());
    }
    void TearDown() override { DwgModuleServices::SetProgramFolder(QString()); }

    // A drawing with one text in the style, which names the font and big font.
    QString WriteDrawing(const QString& font, const QString& bigFont)
    {
        auto db = kit::Database::createDefault();
        auto style = std::make_unique<kit::TextStyleRecord>();
        style->name = QStringLiteral("S");
        style->fontFile = font;
        style->bigFontFile = bigFont;
        db->addRecord(db->textStyles, std::move(style));
        db->textStyle(QStringLiteral("Standard"))->fontFile = QStringLiteral("qdtest");
        auto text = std::make_unique<kit::Text>();
        text->text = QString::fromUtf8("H中");
        text->style = QStringLiteral("S");
        text->height = 5;
        db->appendEntity(*db->modelSpace(), std::move(text));
        const QString path = program.path() + QStringLiteral("/fonts.dxf");
        EXPECT_TRUE(kit::DxfWriter::writeFile(*db, path, nullptr));
        return path;
    }

    std::unique_ptr<CDWGDrawingDoc> Read(const QString& path)
    {
        auto doc = std::make_unique<CDWGDrawingDoc>();
        doc->SetFileName(path);
        EXPECT_EQ(doc->LoadDoc(&contex), 1);
        return doc;
    }

    // Kinds of the items the text is drawn with on screen.
    static std::vector<DisplayItem::Kind> TextItems(CDWGDrawingDoc& doc)
    {
        std::vector<DisplayItem::Kind> kinds;
        const auto list = doc.GetScreenContext()->displayList(*doc.GetDatabase()->modelSpace());
        for (const DisplayItem& item : list->items)
            if (item.flags & DisplayItem::kText)
                kinds.push_back(item.kind);
        return kinds;
    }

    const CReport& Report() const { return *contex.GetReport(); }

    QTemporaryDir program;
    CQuorelProject project;
    CDwgSettingConfig* settings = nullptr;
    CDelvanContex contex;
};

TEST_F(DrawingFontTest, FoundShapeFontsDrawTheTexts)
{
    auto doc = Read(WriteDrawing(QStringLiteral("QDTEST"), QStringLiteral("qdbig.shx")));
    EXPECT_EQ(Report().nRecords(), 0u);
    const kit::Database& db = *doc->GetDatabase();
    EXPECT_TRUE(db.foundFile(QStringLiteral("QDTEST")).endsWith(QLatin1String("/Fonts/qdtest.shx")));
    EXPECT_TRUE(db.foundFile(QStringLiteral("qdbig.shx")).endsWith(QLatin1String("/Fonts/qdbig.shx")));
    // Both characters are strokes: the H of the font, the Chinese character of the big font.
    EXPECT_EQ(TextItems(*doc), std::vector<DisplayItem::Kind>{DisplayItem::kStrokedPath});
}

TEST_F(DrawingFontTest, AMissingFontIsReplacedByTheProjectsDefaultFont)
{
    settings->UseDefaultFont = 1;
    settings->DefaultFont = QStringLiteral("qdtest.shx");
    const QString path = WriteDrawing(QStringLiteral("gone.shx"), QString());
    auto doc = Read(path);
    ASSERT_EQ(Report().nRecords(), 1u);
    EXPECT_EQ(Report().records()[0].code, WARNCODE_FONT_MISSING);
    EXPECT_EQ(Report().records()[0].userMessage1, QStringLiteral("gone.shx"));
    EXPECT_EQ(Report().records()[0].userMessage2, QString::fromUtf8("被替换为qdtest.shx"));
    EXPECT_TRUE(doc->GetDatabase()->foundFile(QStringLiteral("GONE.SHX")).endsWith(QLatin1String("/qdtest.shx")));
    // The H comes from the substitute; the Chinese character, which it lacks, from the
    // fallback family.
    EXPECT_EQ(TextItems(*doc), (std::vector<DisplayItem::Kind>{DisplayItem::kFilledPath, DisplayItem::kStrokedPath}));

    // Read again, the same font is not reported twice.
    Read(path);
    EXPECT_EQ(Report().nRecords(), 1u);
}

TEST_F(DrawingFontTest, WithoutASubstituteTheTextFallsBackAndTheRecordsSaySo)
{
    struct Case {
        const char* what;
        int useDefault;
        const char* defaultFont;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"no default font", 0, "", {WARNCODE_FONT_MISSING}},
        {"default font absent", 1, "absent.shx", {WARNCODE_SUBSTITUTE_FONT_MISSING, WARNCODE_FONT_MISSING}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        contex.SetReport(std::make_unique<CReport>());
        settings->UseDefaultFont = c.useDefault;
        settings->DefaultFont = QLatin1String(c.defaultFont);
        auto doc = Read(WriteDrawing(QStringLiteral("gone.shx"), QString()));
        std::vector<int> codes;
        for (const ReportRecord& record : Report().records())
            codes.push_back(record.code);
        EXPECT_EQ(codes, c.codes);
        EXPECT_TRUE(Report().records().back().userMessage2.isEmpty());
        EXPECT_EQ(TextItems(*doc), std::vector<DisplayItem::Kind>{DisplayItem::kFilledPath});
    }
}

TEST_F(DrawingFontTest, ABigFontFoundNowhereIsDrawnInItsCellAndItsRecordNamesTheSubstitute)
{
    auto doc = Read(WriteDrawing(QStringLiteral("qdtest"), QStringLiteral("gbcbig.shx")));
    ASSERT_EQ(Report().nRecords(), 1u);
    EXPECT_EQ(Report().records()[0].code, WARNCODE_FONT_MISSING);
    EXPECT_EQ(Report().records()[0].userMessage1, QStringLiteral("gbcbig.shx"));
    EXPECT_EQ(Report().records()[0].userMessage2, QString::fromUtf8("被替换为Noto Sans CJK SC"));
    // The H in strokes of the shape font, the Chinese character filled, in the cell of the big
    // font: on the base line, at most the text height (5) high, one text height beside the H.
    std::vector<DisplayItem::Kind> kinds = TextItems(*doc);
    std::sort(kinds.begin(), kinds.end());
    std::vector<DisplayItem::Kind> expected{DisplayItem::kStrokedPath, DisplayItem::kFilledPath};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kinds, expected);
    const auto list = doc->GetScreenContext()->displayList(*doc->GetDatabase()->modelSpace());
    QRectF chinese;
    for (const DisplayItem& item : list->items)
        if ((item.flags & DisplayItem::kText) && item.kind == DisplayItem::kFilledPath)
            chinese = list->paths[item.first].boundingRect();
    ASSERT_FALSE(chinese.isEmpty());
    EXPECT_NEAR(chinese.top(), 0.0, 0.4) << "the foot of the character on the base line";
    EXPECT_LE(chinese.bottom(), 5.0);
    EXPECT_GE(chinese.height(), 3.5);
}

TEST_F(DrawingFontTest, AMissingTrueTypeFontIsNotReported)
{
    auto doc = Read(WriteDrawing(QStringLiteral("nowhere.ttf"), QString()));
    EXPECT_EQ(Report().nRecords(), 0u);
    EXPECT_EQ(TextItems(*doc), std::vector<DisplayItem::Kind>{DisplayItem::kFilledPath});
}

} // namespace
