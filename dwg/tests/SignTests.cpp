// Signing a DWG sheet: texts and signature pictures written into the cells of the title block (or
// of a list over its copies) in the drawing the document holds.
#include "core/config/MainUserPreference.h"
#include "core/extraction/CQuorelCell.h"
#include "core/extraction/CQuorelTableConfig.h"
#include "core/model/CReport.h"
#include "core/model/CViewPort.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGQuorelUpdateHelper.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/DWGFileModule.h"
#include "host/CDelvanContex.h"
#include "kit/db/Entities.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

namespace {

// A title block of two cells at the lower right of the inner border: "设计" from 235 to 265 and
// "日期" from 265 to 295 across, 13 to 21 up.
CQuorelTableConfig TitleBlock(std::uint16_t rotate = 0)
{
    CQuorelTableConfig table(QStringLiteral("标题栏"));
    table.Flag = TABLE_PROPERTY | TABLE_TITLE;
    table.AlignMode = ALIGN_LOWER_RIGHT;
    table.RotateAngle = rotate;
    table.Fields = {
        CQuorelField(QStringLiteral("设计"), QStringLiteral("设计"), platform::VT_BSTR, 0, ZPRect(-180, 16, -150, 8)),
        CQuorelField(QStringLiteral("日期"), QStringLiteral("日期"), platform::VT_BSTR, 0, ZPRect(-150, 16, -120, 8)),
    };
    return table;
}

// A list of rows 7 high above a header 10 high, 130 wide, repeated across the 390 of the inner
// border (three copies), five rows to a copy.
CQuorelTableConfig DetailList()
{
    CQuorelTableConfig table(QStringLiteral("明细表"));
    table.Flag = TABLE_DETAIL_LIST | TABLE_SEGMENTED;
    table.AlignMode = ALIGN_LOWER_RIGHT;
    table.TitleHeight = 10;
    table.ItemHeight = 7;
    table.FixItemNum = 5;
    table.Fields = {
        CQuorelField(QStringLiteral("序号"), QStringLiteral("序号"), platform::VT_BSTR, 0, ZPRect(-130, 0, -100, 0)),
        CQuorelField(QStringLiteral("名称"), QStringLiteral("名称"), platform::VT_BSTR, 0, ZPRect(-100, 0, 0, 0)),
    };
    return table;
}

class SignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DWGFileDelvanInitialize(), 1);
        savedUnits = MainUserPreference::m_cPrintSettingConfig.UnitsSystem;
        MainUserPreference::m_cPrintSettingConfig.UnitsSystem = 1;
        db = std::shared_ptr<kit::Database>(kit::Database::createDefault());
        ASSERT_TRUE(doc.SetDatabase(db).isOk());
        viewport.SetDrawingDoc(&doc);
        viewport.SetLayout(std::shared_ptr<kit::Layout>(db, db->layoutOfBlock(*db->modelSpace())));
        viewport.SetInnerLowerLeft(ZPPoint(25, 5));
        viewport.SetInnerUpperRight(ZPPoint(415, 292));
        viewport.SetProportion(CDrawingProportion(QStringLiteral("1:1"), 1.0, 1.0));
        contex.SetReport(std::make_unique<CReport>());
        signature = Picture(QStringLiteral("sign.png"), 40, 20);
    }
    void TearDown() override
    {
        viewport.SetDrawingDoc(nullptr);
        MainUserPreference::m_cPrintSettingConfig.UnitsSystem = savedUnits;
    }

    QString Picture(const QString& name, int width, int height)
    {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::blue);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    int Sign(CQuorelTableConfig table, const QString& text) { return viewport.Sign(0, &table, text, &contex); }

    // What model space holds, erased entities left out.
    template <class T>
    std::vector<const T*> Written() const
    {
        std::vector<const T*> out;
        for (const auto& e : db->modelSpace()->entities())
            if (auto* t = dynamic_cast<const T*>(e.get()); t && !e->erased)
                out.push_back(t);
        return out;
    }
    bool Signed() const { return (viewport.GetFlage() & VIEWPORT_SIGNED) != 0; }
    const kit::RasterImageDef* Definition(const QString& name) const
    {
        const kit::Dictionary* images = db->imageDictionary();
        return images ? db->objectAs<kit::RasterImageDef>(images->find(name)) : nullptr;
    }

    QTemporaryDir folder;
    std::shared_ptr<kit::Database> db;
    CDWGDrawingDoc doc;
    CDWGViewPort viewport;
    CDelvanContex contex;
    QString signature;
    std::uint16_t savedUnits = 1;
};

TEST_F(SignTest, EachValueIsATextCentredInItsCell)
{
    EXPECT_EQ(Sign(TitleBlock(), QString::fromUtf8("[设计;张三][日期;2024-05-01]")), 0);
    const auto texts = Written<kit::MText>();
    ASSERT_EQ(texts.size(), 2u);
    const struct {
        const char* contents;
        double x;
    } expected[] = {{"张三", 250}, {"2024-05-01", 280}};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(texts[i]->contents, QString::fromUtf8(expected[i].contents));
        EXPECT_DOUBLE_EQ(texts[i]->location.x, expected[i].x);
        EXPECT_DOUBLE_EQ(texts[i]->location.y, 17);
        EXPECT_DOUBLE_EQ(texts[i]->height, 8 * 0.67);
        EXPECT_EQ(texts[i]->attachment, kit::MText::kMiddleCenter);
        EXPECT_EQ(texts[i]->color.index, 7);
        EXPECT_EQ(texts[i]->style, QStringLiteral("Standard"));
    }
    EXPECT_TRUE(Signed());
}

TEST_F(SignTest, ANameAndAPictureShareTheirCell)
{
    ASSERT_EQ(Sign(TitleBlock(), QString::fromUtf8("[设计;张三%%F") + signature + QStringLiteral("]")), 0);
    ASSERT_EQ(Written<kit::MText>().size(), 1u);
    const auto images = Written<kit::RasterImage>();
    ASSERT_EQ(images.size(), 1u);
    const kit::RasterImageDef* def = Definition(QStringLiteral("sign"));
    ASSERT_TRUE(def);
    EXPECT_EQ(def->fileName, signature);
    EXPECT_EQ(def->widthPixels, 40);
    EXPECT_EQ(images[0]->imageDef, def->handle);
    // 30 x 8 cell, 2:1 picture: it fills 0.8 of the height, 12.8 x 6.4, centred.
    EXPECT_DOUBLE_EQ(images[0]->uVector.x * 40, 12.8);
    EXPECT_DOUBLE_EQ(images[0]->vVector.y * 20, 6.4);
    EXPECT_DOUBLE_EQ(images[0]->origin.x, 250 - 6.4);
    EXPECT_DOUBLE_EQ(images[0]->origin.y, 17 - 3.2);
    EXPECT_TRUE(images[0]->displayFlags & kit::RasterImage::kTransparent);
    // A drawing that showed no pictures gets millimetres, no frames, high quality.
    ASSERT_TRUE(db->rasterVariables());
    EXPECT_EQ(db->rasterVariables()->units, 1);
    EXPECT_EQ(db->rasterVariables()->imageFrame, 0);
    // The sheet shows what was signed: the picture itself, without a frame.
    std::vector<kit::DisplayItem::Kind> kinds;
    for (const kit::DisplayItem& item : doc.GetScreenContext()->displayList(*db->modelSpace())->items)
        kinds.push_back(item.kind);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kit::DisplayItem::kImage), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kit::DisplayItem::kPolyline), 0);
}

TEST_F(SignTest, AValueThatStartsWithTheMarkerIsOnlyAPicture)
{
    EXPECT_EQ(Sign(TitleBlock(), QStringLiteral("[日期;%%f") + signature + QStringLiteral("]")), 0);
    EXPECT_TRUE(Written<kit::MText>().empty());
    EXPECT_EQ(Written<kit::RasterImage>().size(), 1u);
}

TEST_F(SignTest, TheSamePictureIsReadOnceAndAnotherFoldersPictureOfTheSameNameIsItsOwn)
{
    ASSERT_EQ(Sign(TitleBlock(), QStringLiteral("[设计;%%F") + signature + QStringLiteral("]")), 0);
    // The file is gone, and signing with it again still works: its definition is reused.
    ASSERT_TRUE(QFile::remove(signature));
    ASSERT_EQ(Sign(TitleBlock(), QStringLiteral("[日期;%%F") + signature + QStringLiteral("]")), 0);
    ASSERT_EQ(db->imageDictionary()->size(), 1u);

    const QString other = Picture(QStringLiteral("second/sign.png"), 10, 30);
    ASSERT_EQ(Sign(TitleBlock(), QStringLiteral("[设计;%%F") + other + QStringLiteral("]")), 0);
    ASSERT_EQ(db->imageDictionary()->size(), 2u);
    const kit::RasterImageDef* first = Definition(QStringLiteral("sign"));
    const kit::RasterImageDef* second = Definition(QStringLiteral("sign_2"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->fileName, signature);
    EXPECT_EQ(second->fileName, other);
    EXPECT_EQ(second->heightPixels, 30);
    const auto images = Written<kit::RasterImage>();
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[2]->imageDef, second->handle);
}

TEST_F(SignTest, AnUprightTableGetsTextRunningUpwardAndATurnedPicture)
{
    // Turned a quarter about the table's base point (415, 5): the 设计 cell runs from 399 to 407
    // across and from -175 to -145 up.
    ASSERT_EQ(Sign(TitleBlock(90), QString::fromUtf8("[设计;张三%%F") + signature + QStringLiteral("]")), 0);
    const auto texts = Written<kit::Text>();
    ASSERT_EQ(texts.size(), 1u);
    const double h = 8 * 0.67;
    EXPECT_DOUBLE_EQ(texts[0]->height, h);
    EXPECT_DOUBLE_EQ(texts[0]->rotation, std::numbers::pi / 2);
    EXPECT_EQ(texts[0]->horizontalMode, kit::Text::kCenter);
    EXPECT_EQ(texts[0]->verticalMode, kit::Text::kVMiddle);
    EXPECT_DOUBLE_EQ(texts[0]->alignmentPoint.x, 403);
    EXPECT_DOUBLE_EQ(texts[0]->alignmentPoint.y, -160);
    EXPECT_DOUBLE_EQ(texts[0]->position.x, 403 + h / 2);
    EXPECT_DOUBLE_EQ(texts[0]->position.y, -175);
    const auto images = Written<kit::RasterImage>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_DOUBLE_EQ(images[0]->uVector.y * 40, 12.8);
    EXPECT_DOUBLE_EQ(images[0]->vVector.x * 20, -6.4);
    EXPECT_DOUBLE_EQ(images[0]->origin.x, 403 + 3.2);
    EXPECT_DOUBLE_EQ(images[0]->origin.y, -160 - 6.4);
}

TEST_F(SignTest, RecordsAreSpreadOverTheListsCopiesByItsRowsPerCopy)
{
    QString text;
    for (int i = 1; i <= 12; ++i)
        text += QStringLiteral("[序号;%1][名称;N%1]").arg(i);
    ASSERT_EQ(Sign(DetailList(), text), 0);
    const auto texts = Written<kit::MText>();
    ASSERT_EQ(texts.size(), 24u);
    // Record i lies in copy i / 5 (each 130 further left), row i % 5 (7 higher each); the first
    // copy's rows stand on its header, the others' (which have none) on the inner border.
    for (const kit::MText* t : texts) {
        if (t->contents.startsWith(QLatin1Char('N')))
            continue;
        const int i = t->contents.toInt() - 1;
        const double header = i < 5 ? 10 : 0;
        EXPECT_DOUBLE_EQ(t->location.x, 300 - 130 * (i / 5)) << i;
        EXPECT_DOUBLE_EQ(t->location.y, 5 + header + 7 * (i % 5) + 3.5) << i;
    }
}

TEST_F(SignTest, ATextHZHSStyleIsPreferred)
{
    auto style = std::make_unique<kit::TextStyleRecord>();
    style->name = QStringLiteral("HZ-HS");
    db->addRecord(db->textStyles, std::move(style));
    ASSERT_EQ(Sign(TitleBlock(), QString::fromUtf8("[设计;张三]")), 0);
    ASSERT_EQ(Written<kit::MText>().size(), 1u);
    EXPECT_EQ(Written<kit::MText>()[0]->style, QStringLiteral("HZ-HS"));
}

TEST_F(SignTest, ASigningThatWritesNothingLeavesTheSheetUnsigned)
{
    for (const char* text : {"[设计;张三", "[设计 张三]", "[;张三]", "", "[未知;张三]"}) {
        EXPECT_EQ(Sign(TitleBlock(), QString::fromUtf8(text)), 0) << text;
        EXPECT_TRUE(Written<kit::Entity>().empty()) << text;
        EXPECT_FALSE(Signed()) << text;
    }
    EXPECT_EQ(viewport.Sign(0, nullptr, QStringLiteral("[设计;x]"), &contex), 0);
    EXPECT_FALSE(Signed());
}

TEST_F(SignTest, AFailedSigningTakesOutWhatItWrote)
{
    const QString missing = folder.filePath(QStringLiteral("gone.png"));
    EXPECT_EQ(Sign(TitleBlock(), QString::fromUtf8("[设计;张三][日期;李四%%F") + missing + QStringLiteral("]")), -1);
    EXPECT_TRUE(Written<kit::Entity>().empty());
    EXPECT_FALSE(Definition(QStringLiteral("gone")));
    EXPECT_FALSE(db->rasterVariables());
    EXPECT_FALSE(Signed());

    // A later signing that works marks the sheet.
    EXPECT_EQ(Sign(TitleBlock(), QString::fromUtf8("[设计;张三]")), 0);
    EXPECT_EQ(Written<kit::MText>().size(), 1u);
    EXPECT_TRUE(Signed());
}

TEST_F(SignTest, ASheetWithoutItsDrawingCannotBeWritten)
{
    CDWGViewPort alone;
    alone.SetInnerLowerLeft(ZPPoint(25, 5));
    alone.SetInnerUpperRight(ZPPoint(415, 292));
    alone.SetProportion(CDrawingProportion(QStringLiteral("1:1"), 1.0, 1.0));
    CQuorelTableConfig table = TitleBlock();
    EXPECT_EQ(alone.Sign(0, &table, QString::fromUtf8("[设计;张三]"), &contex), -1);
    EXPECT_EQ(alone.GetFlage() & VIEWPORT_SIGNED, 0u);
    CDWGQuorelUpdateHelper helper;
    CQuorelCell cell;
    EXPECT_EQ(helper.WriteCell(&alone, &cell, QStringLiteral("x"), QString(), &contex), -1);
}

} // namespace
