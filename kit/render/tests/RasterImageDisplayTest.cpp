// Raster images drawn with their pictures: placed by their pixel vectors the right way up, clipped
// by their boundary, framed as the drawing's raster variables say, and drawn as a frame when the
// picture cannot be had.
#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/render/DisplayDevice.h"
#include "kit/render/DrawingContext.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kit::DisplayItem;

// Gives each test a fresh database and a four-coloured PNG, places the PNG through a definition
// and an image entity, and checks the outcome in two ways. kinds() lists the display items,
// telling the picture from its frame, a polyline; paint() draws into a bitmap that at() samples.
// Both build their own context, so a test changes the database first and calls them afterwards.
class RasterImageDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::shared_ptr<kit::Database>(kit::Database::createDefault());
        // A picture of four quadrants: green and blue above, red and yellow below.
        QImage picture(40, 20, QImage::Format_RGB32);
        // Each quadrant has its own colour and none is white, so a flipped, mirrored or missing
        // picture changes a sampled pixel.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                picture.setPixel(x, y, y < 10 ? (x < 20 ? qRgb(0, 255, 0) : qRgb(0, 0, 255))
                                              : (x < 20 ? qRgb(255, 0, 0) : qRgb(255, 255, 0)));
        picturePath = folder.filePath(QStringLiteral("quadrants.png"));
        ASSERT_TRUE(picture.save(picturePath));
    }

    // An image 60 x 30 drawing units with its lower-left corner at (20, 20).
    kit::RasterImage* addImage(const QString& file)
    {
        auto def = std::make_unique<kit::RasterImageDef>();
        def->fileName = file;
        def->widthPixels = 40;
        def->heightPixels = 20;
        // The definition is added first because both the dictionary entry and the image entity
        // need its handle.
        kit::Object* added = db->addObject(std::move(def));
        db->imageDictionary(true)->set(QStringLiteral("quadrants"), added->handle);
        auto image = std::make_unique<kit::RasterImage>();
        image->origin = {20, 20, 0};
        // One picture pixel spans 1.5 drawing units, so 40 x 20 pixels cover x 20 to 80 and y 20
        // to 50, and the quadrants meet at (50, 35).
        image->uVector = {1.5, 0, 0};
        image->vVector = {0, 1.5, 0};
        image->widthPixels = 40;
        image->heightPixels = 20;
        image->imageDef = added->handle;
        return static_cast<kit::RasterImage*>(db->appendEntity(*db->modelSpace(), std::move(image)));
    }

    std::vector<DisplayItem::Kind> kinds()
    {
        kit::DrawingContext context(db);
        std::vector<DisplayItem::Kind> out;
        for (const DisplayItem& item : context.displayList(*db->modelSpace())->items)
            out.push_back(item.kind);
        return out;
    }

    // 100 x 100 drawing units into 200 x 200 pixels.
    QImage paint()
    {
        kit::DrawingContext context(db);
        kit::DisplayDevice device;
        EXPECT_TRUE(device.setupLayoutViews(*db->layoutOfBlock(*db->modelSpace()), context));
        device.activeView()->setView({50, 50, 1}, {50, 50, 0}, {0, 1, 0}, 100, 100);
        device.onSize(QRect(0, 0, 200, 200));
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        device.update(painter);
        return image;
    }

    // Takes drawing units and turns y over, since image rows run downwards: (30, 45) reads column
    // 60, row 110. y must be above 0, as 0 would give row 200, past the last one. The mask drops
    // alpha.
    static QRgb at(const QImage& image, double x, double y)
    {
        return image.pixel(static_cast<int>(x * 2), static_cast<int>(200 - y * 2)) & 0xFFFFFF;
    }

    QTemporaryDir folder;
    QString picturePath;
    std::shared_ptr<kit::Database> db;
};

TEST_F(RasterImageDisplayTest, ThePictureLiesWhereItsPixelVectorsPutIt)
{
    addImage(picturePath);
    const QImage image = paint();
    EXPECT_EQ(at(image, 30, 45), 0x00FF00u);
    EXPECT_EQ(at(image, 70, 45), 0x0000FFu);
    EXPECT_EQ(at(image, 30, 25), 0xFF0000u);
    EXPECT_EQ(at(image, 70, 25), 0xFFFF00u);
    EXPECT_EQ(at(image, 10, 10), 0xFFFFFFu);
    EXPECT_EQ(at(image, 85, 55), 0xFFFFFFu);
    // A drawing without raster variables frames its pictures.
    EXPECT_EQ(kinds(), (std::vector<DisplayItem::Kind>{DisplayItem::kImage, DisplayItem::kPolyline}));
}

TEST_F(RasterImageDisplayTest, TheClipBoundaryKeepsItsPartOnly)
{
    kit::RasterImage* image = addImage(picturePath);
    image->clipping = true;
    // Opposite corners in picture pixels, y counted from the top: -0.5 to 19.5 takes columns 0 to
    // 19, and -0.5 to 9.5 takes rows 0 to 9. That leaves x 20 to 50 and y 35 to 50 of the drawing.
    image->clipBoundary = {{-0.5, -0.5, 0}, {19.5, 9.5, 0}};   // the upper-left quadrant
    const QImage painted = paint();
    EXPECT_EQ(at(painted, 30, 45), 0x00FF00u);
    EXPECT_EQ(at(painted, 70, 45), 0xFFFFFFu);
    EXPECT_EQ(at(painted, 30, 25), 0xFFFFFFu);
}

TEST_F(RasterImageDisplayTest, RasterVariablesSayWhetherFramesAreDrawnAndPlotted)
{
    addImage(picturePath);
    kit::RasterVariables* variables = db->rasterVariables(true);
    variables->imageFrame = 0;
    EXPECT_EQ(kinds(), std::vector<DisplayItem::Kind>{DisplayItem::kImage});
    // With 2 the frame stays in the list, after the picture, but is not plottable; with 0 it is
    // not listed at all.
    variables->imageFrame = 2;
    kit::DrawingContext context(db);
    const auto list = context.displayList(*db->modelSpace());
    ASSERT_EQ(list->items.size(), 2u);
    EXPECT_TRUE(list->items[0].plottable);
    EXPECT_FALSE(list->items[1].plottable);
}

TEST_F(RasterImageDisplayTest, APictureThatCannotBeHadLeavesTheFrame)
{
    for (const QString& file : {folder.filePath(QStringLiteral("gone.png")), QStringLiteral("C:\\pictures\\gone.png"),
                                QString()}) {
        // A new database for each name keeps one image in the list; otherwise the frames of
        // earlier rounds would add up.
        db = std::shared_ptr<kit::Database>(kit::Database::createDefault());
        addImage(file);
        EXPECT_EQ(kinds(), std::vector<DisplayItem::Kind>{DisplayItem::kPolyline}) << file.toStdString();
    }
    // Unloaded definitions and hidden images show no picture either.
    db = std::shared_ptr<kit::Database>(kit::Database::createDefault());
    kit::RasterImage* hidden = addImage(picturePath);
    // The picture file exists here, so the cleared flags alone take the picture away.
    hidden->displayFlags = 0;
    EXPECT_EQ(kinds(), std::vector<DisplayItem::Kind>{DisplayItem::kPolyline});
}

} // namespace
