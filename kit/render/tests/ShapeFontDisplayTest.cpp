// Texts of styles with shape fonts: drawn as the strokes of the fonts' characters (our test fonts,
// compiled from glyph tables at build time), Chinese characters from the big font, characters
// neither font has from the fallback family. The pictures are compared with reviewed ones.
#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/render/DisplayDevice.h"
#include "kit/render/DrawingContext.h"
#include "kit/render/FontProvider.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using kit::DisplayItem;
using kit::Point3;

// Finds shape fonts among the test fonts only.
class TestFontProvider : public kit::FontProvider {
protected:
    QString locateShapeFile(const QString& fontFile) override
    {
        const QString path = QStringLiteral(QD_TEST_FONTS_DIR "/") + QFileInfo(fontFile).fileName().toLower();
        return QFileInfo::exists(path) ? path : QString();
    }
};

class ShapeFontDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::shared_ptr<kit::Database>(kit::Database::createDefault());
        db->header.codePage = QStringLiteral("ANSI_936");
        model = db->modelSpace();
        context = std::make_unique<kit::DrawingContext>(db);
        context->setFontProvider(std::make_shared<TestFontProvider>());
    }

    void addStyle(const QString& name, const QString& font, const QString& bigFont)
    {
        auto style = std::make_unique<kit::TextStyleRecord>();
        style->name = name;
        style->fontFile = font;
        style->bigFontFile = bigFont;
        db->addRecord(db->textStyles, std::move(style));
    }

    kit::Text* addText(const QString& contents, const QString& style, Point3 at, double height)
    {
        auto text = std::make_unique<kit::Text>();
        text->text = contents;
        text->style = style;
        text->position = at;
        text->height = height;
        return static_cast<kit::Text*>(db->appendEntity(*model, std::move(text)));
    }

    std::shared_ptr<const kit::DisplayList> list() { return context->displayList(*model); }

    static std::vector<const DisplayItem*> itemsOf(const kit::DisplayList& list, DisplayItem::Kind kind)
    {
        std::vector<const DisplayItem*> out;
        for (const DisplayItem& item : list.items)
            if (item.kind == kind)
                out.push_back(&item);
        return out;
    }

    // 100 x 50 drawing units into 400 x 200 pixels.
    QImage paint()
    {
        kit::DisplayDevice device;
        EXPECT_TRUE(device.setupLayoutViews(*db->layoutOfBlock(*model), *context));
        device.activeView()->setView({50, 25, 1}, {50, 25, 0}, {0, 1, 0}, 100, 50);
        device.onSize(QRect(0, 0, 400, 200));
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        device.update(painter);
        return image;
    }

    // Compares with a reviewed picture; QD_UPDATE_REFERENCE_PICTURES=1 writes it anew.
    static void expectLooksAsReviewed(const QImage& picture, const char* name)
    {
        const QString path = QStringLiteral(QD_RENDER_TEST_DATA "/") + QLatin1String(name);
        if (qEnvironmentVariableIsSet("QD_UPDATE_REFERENCE_PICTURES")) {
            ASSERT_TRUE(picture.save(path, "PNG"));
            return;
        }
        const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(reference.isNull()) << "no reference picture " << path.toStdString();
        ASSERT_EQ(reference.size(), picture.size());
        int different = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qGray(picture.pixel(x, y)) / 64 != qGray(reference.pixel(x, y)) / 64)
                    ++different;
        if (different > picture.width() * picture.height() / 500) {
            picture.save(QDir::temp().filePath(QLatin1String(name)), "PNG");
            FAIL() << different << " pixels differ from " << path.toStdString();
        }
    }

    std::shared_ptr<kit::Database> db;
    kit::BlockRecord* model = nullptr;
    std::unique_ptr<kit::DrawingContext> context;
};

TEST_F(ShapeFontDisplayTest, TextOfAShapeFontIsDrawnWithItsStrokes)
{
    // The style names the font without its extension, as drawings often do.
    addStyle(QStringLiteral("SHX"), QStringLiteral("QDTEST"), QString());
    addText(QStringLiteral("HELLO 1%%d"), QStringLiteral("SHX"), {5, 20, 0}, 10);
    const auto display = list();
    ASSERT_TRUE(display);
    EXPECT_TRUE(itemsOf(*display, DisplayItem::kFilledPath).empty());
    const auto strokes = itemsOf(*display, DisplayItem::kStrokedPath);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_TRUE(strokes[0]->flags & DisplayItem::kText);
    // Capitals 8 units high in the font are 10 drawing units high; the 'H' starts at the
    // text's position; the 'O' reaches a font unit above the capitals and one below the base
    // line; the degree sign ends 54 font units to the right.
    const QRectF box = strokes[0]->box.rect();
    EXPECT_NEAR(box.left(), 5.0, 1e-9);
    EXPECT_NEAR(box.bottom(), 20 + 9 * 1.25, 1e-6);
    EXPECT_NEAR(box.top(), 20 - 1.25, 1e-6);
    EXPECT_NEAR(box.right(), 5 + 54 * 1.25, 1e-6);
    const QPainterPath& path = display->paths[strokes[0]->first];
    EXPECT_TRUE(path.elementAt(0).isMoveTo());
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(5, 20));
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(5, 30));
    expectLooksAsReviewed(paint(), "shx_text.png");
}

TEST_F(ShapeFontDisplayTest, ChineseTextTakesTheBigFont)
{
    addStyle(QStringLiteral("HZ"), QStringLiteral("qdtest.shx"), QStringLiteral("qdbig.shx"));
    addText(QString::fromUtf8("H中图"), QStringLiteral("HZ"), {5, 10, 0}, 16);
    // A character neither font has comes from the fallback family as a filled outline.
    addText(QString::fromUtf8("国"), QStringLiteral("HZ"), {70, 10, 0}, 16);
    const auto display = list();
    ASSERT_TRUE(display);
    const auto strokes = itemsOf(*display, DisplayItem::kStrokedPath);
    ASSERT_EQ(strokes.size(), 1u);
    // H, zhong and tu, 8 font units each at 2 drawing units a font unit: 48 units wide.
    const QRectF box = strokes[0]->box.rect();
    EXPECT_NEAR(box.left(), 5.0, 1e-9);
    EXPECT_NEAR(box.right(), 5 + 48.0, 1e-9);
    EXPECT_NEAR(box.top(), 10.0, 1e-9);
    EXPECT_NEAR(box.bottom(), 26.0, 1e-9);
    EXPECT_EQ(itemsOf(*display, DisplayItem::kFilledPath).size(), 1u);
    expectLooksAsReviewed(paint(), "shx_bigfont_text.png");
}

TEST_F(ShapeFontDisplayTest, MultiLineTextSwitchesToAShapeFontAndBigFont)
{
    auto mtext = std::make_unique<kit::MText>();
    mtext->contents = QString::fromUtf8("{\\Fqdtest.shx,qdbig.shx;H中}");
    mtext->location = {10, 40, 0};
    mtext->height = 8;
    mtext->attachment = 1;
    db->appendEntity(*model, std::move(mtext));
    const auto display = list();
    ASSERT_TRUE(display);
    const auto strokes = itemsOf(*display, DisplayItem::kStrokedPath);
    ASSERT_EQ(strokes.size(), 1u);
    const QRectF box = strokes[0]->box.rect();
    EXPECT_NEAR(box.left(), 10.0, 1e-9);
    EXPECT_NEAR(box.right(), 10 + 8 + 7.0, 1e-9);   // the H's 8 units, zhong's right side at 7
    EXPECT_NEAR(box.bottom(), 40.0, 1e-9);           // the top line hangs from the location
}

TEST_F(ShapeFontDisplayTest, AFontThatCannotBeFoundFallsBackToTheOutlineFamily)
{
    addStyle(QStringLiteral("GONE"), QStringLiteral("missing.shx"), QStringLiteral("missingbig.shx"));
    addText(QStringLiteral("HI"), QStringLiteral("GONE"), {5, 20, 0}, 10);
    const auto display = list();
    ASSERT_TRUE(display);
    EXPECT_TRUE(itemsOf(*display, DisplayItem::kStrokedPath).empty());
    EXPECT_EQ(itemsOf(*display, DisplayItem::kFilledPath).size(), 1u);
}

} // namespace
