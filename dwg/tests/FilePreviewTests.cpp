// The preview of drawing files in the add-drawings dialog: which files are read, where the picture
// is fitted, which picture is drawn, and that damaged previews draw nothing.
#include "dwg/CDWGFilePreview.h"
#include "kit/testing/ThumbnailTestFiles.h"
#include "kit/thumbnail/ThumbnailPicture.h"
#include "platform/testing/TestSupport.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A colour no preview holds, so that every pixel drawn can be told from the canvas.
constexpr QRgb kCanvas = 0xFFFF00FF;

// kCanvas has full alpha and RGB32 reads back as opaque, so an untouched pixel compares equal to
// kCanvas exactly.
QImage Canvas(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kCanvas);
    return image;
}

// The box of the pixels drawn on the canvas; empty when nothing was.
QRect DrawnBox(const QImage& image)
{
    // A null rectangle united with another gives the other, so the box starts at the first drawn
    // pixel. Gaps inside the box go unseen: it gives the extent of the drawing, not its coverage.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kCanvas)
                box |= QRect(x, y, 1, 1);
    return box;
}

QImage Drawn(CDWGFilePreview& preview, const QSize& canvas, const QRect& box)
{
    QImage image = Canvas(canvas);
    QPainter painter(&image);
    preview.DrawPreview(&painter, box.x(), box.y(), box.width(), box.height());
    return image;
}

QString Write(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    // An existing file of the same name is truncated, so tests may reuse one name for case after
    // case. The bytes are flushed when the QFile goes out of scope on return, before a preview
    // opens the path. EXPECT is used because ASSERT cannot leave a function that returns a value.
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(FilePreviewTest, CalcFitsThePictureIntoTheBox)
{
    // The smaller of the two ratios gives the scale, capped at 1, and fractions are cut off. 400 x
    // 300 in 100 x 50: the height allows 50/300, so the width is 66.7, cut to 66, and the left
    // edge is (100 - 66) / 2 = 17.
    const struct {
        int pw, ph, bw, bh;
        QRect expected;
    } cases[] = {
        {64, 48, 200, 200, QRect(68, 76, 64, 48)},    // never larger than the picture, centred
        {400, 100, 200, 200, QRect(0, 75, 200, 50)},  // a wide picture fills the width
        {100, 400, 200, 200, QRect(75, 0, 50, 200)},  // an upright one the height
        {400, 300, 100, 50, QRect(17, 0, 66, 50)},    // wide, but the box's height limits it
        {300, 400, 50, 100, QRect(0, 17, 50, 66)},    // upright, but the box's width limits it
        {100, 100, 50, 80, QRect(0, 15, 50, 50)},
        // Pictures or boxes of no size are not fitted at all.
        {0, 48, 200, 200, QRect()},
        {64, 0, 200, 200, QRect()},
        {0, 0, 200, 200, QRect()},
        {64, 48, 0, 200, QRect()},
        {64, 48, 200, -5, QRect()},
        {-64, 48, 200, 200, QRect()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDWGFilePreview::Calc(c.pw, c.ph, c.bw, c.bh), c.expected)
            << c.pw << "x" << c.ph << " in " << c.bw << "x" << c.bh;
}

TEST(FilePreviewTest, OnlyDrawingFilesAreReadAndAnEmptyPathClears)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    // The numbers paired with the pictures tell their kind: 2 holds a bitmap here, and further
    // down 3 holds a metafile and 6 a PNG.
    const QByteArray file = kittest::DwgWithPictures({{2, kittest::DibOf(image)}});
    QTemporaryDir folder;
    CDWGFilePreview preview;
    for (const char* name : {"a.dwg", "B.DWG", "c.Dxf", "d.dWg"}) {
        preview.SetPreviewFile(Write(folder, QLatin1String(name), file));
        EXPECT_FALSE(preview.GetPreview().bitmap.isEmpty()) << name;
    }
    preview.SetPreviewFile(QString());
    EXPECT_TRUE(preview.GetPreview().isEmpty());
    // The bytes are the same valid drawing as before, so the name alone must cause the refusal.
    // "dwg" has the right letters but no dot, hence no extension.
    for (const char* name : {"e.dwt", "f.dwgx", "dwg", "g.bak"}) {
        preview.SetPreviewFile(Write(folder, QLatin1String(name), file));
        EXPECT_TRUE(preview.GetPreview().isEmpty()) << name;
    }
    preview.SetPreviewFile(folder.filePath(QStringLiteral("missing.dwg")));
    EXPECT_TRUE(preview.GetPreview().isEmpty());
    // Copies own their record.
    preview.SetPreviewFile(folder.filePath(QStringLiteral("a.dwg")));
    CDWGFilePreview copy(preview);
    preview.SetPreviewFile(QString());
    EXPECT_FALSE(copy.GetPreview().bitmap.isEmpty());
}

TEST(FilePreviewTest, EachSampleDrawsItsPictureInItsFittedRectangle)
{
    QD_REQUIRE_SHARED_DATA();
    const QString folder = platform::testing::SharedDataDir() + QStringLiteral("/drawings/");
    for (const char* file : {"example_r14.dwg", "example_2000.dwg", "example_2007.dwg", "example_2018.dwg",
                             "real/reducer_2010.dwg", "real/assembly_2013.dwg"}) {
        SCOPED_TRACE(file);
        CDWGFilePreview preview;
        preview.SetPreviewFile(folder + QLatin1String(file));
        const kit::Thumbnail& t = preview.GetPreview();
        // The size is taken from the bitmap first and from the PNG otherwise, the same preference
        // the drawing follows, so the expected rectangle belongs to the picture that is really
        // drawn.
        const QSize stated = t.bitmap.isEmpty() ? kit::ThumbnailPicture::pngSize(t.png)
                                                : kit::ThumbnailPicture::bitmapSize(t.bitmap);
        ASSERT_FALSE(stated.isEmpty());
        // The box is off the origin and the canvas is larger than the box on all sides (20 pixels
        // spare at the right and bottom). A picture drawn without the offset, or beyond the box,
        // therefore changes the drawn box.
        const QRect box(10, 20, 300, 250);
        const QRect expected = CDWGFilePreview::Calc(stated.width(), stated.height(), box.width(), box.height())
                                   .translated(box.topLeft());
        const QImage image = Drawn(preview, QSize(330, 290), box);
        EXPECT_EQ(DrawnBox(image), expected);
        // Every pixel of the rectangle is the picture's.
        for (const QPoint& corner : {expected.topLeft(), expected.bottomRight(), expected.center()})
            EXPECT_NE(image.pixel(corner), kCanvas);
    }
}

TEST(FilePreviewTest, TheBitmapIsDrawnBeforeThePngAndThePngBeforeTheMetafile)
{
    QImage red(200, 100, QImage::Format_RGB32), green(200, 100, QImage::Format_RGB32);
    red.fill(Qt::red);
    green.fill(Qt::green);
    // 1000 by 500 units at 1000 units per inch, so the metafile has the same 2:1 shape as the two
    // bitmaps and one expected rectangle serves all three cases.
    const QByteArray wmf = kittest::PlaceableWmf(1000, 500, 1000);
    QTemporaryDir folder;
    const struct {
        const char* what;
        QByteArray file;
        QRgb centre;
    } cases[] = {
        {"bitmap and metafile", kittest::DwgWithPictures({{1, QByteArray(80, 0)}, {2, kittest::DibOf(red)}, {3, wmf}}),
         qRgb(255, 0, 0)},
        {"png and metafile", kittest::DwgWithPictures({{6, kittest::PngOf(green)}, {3, wmf}}), qRgb(0, 255, 0)},
        {"metafile only", kittest::DwgWithPictures({{3, wmf}}), qRgb(0, 0, 255)},
    };
    for (const auto& c : cases) {
        CDWGFilePreview preview;
        preview.SetPreviewFile(Write(folder, QStringLiteral("p.dwg"), c.file));
        const QImage image = Drawn(preview, QSize(100, 100), QRect(0, 0, 100, 100));
        // The pictures are 2:1: 100 x 50 at the middle of the box; the metafile's blue line runs
        // across its middle.
        EXPECT_EQ(DrawnBox(image), QRect(0, 25, 100, 50)) << c.what;
        // The point lies on the middle row (25 + 50 / 2 = 50), where the metafile's line runs, but
        // off the centre column. Comparing channels against 128 tells red, green and blue apart
        // while allowing for colours softened by scaling.
        const QRgb centre = image.pixel(75, 50);
        EXPECT_EQ(qBlue(centre) > 128, qBlue(c.centre) > 128) << c.what;
        EXPECT_EQ(qRed(centre) > 128, qRed(c.centre) > 128) << c.what;
        EXPECT_EQ(qGreen(centre) > 128, qGreen(c.centre) > 128) << c.what;
    }
}

TEST(FilePreviewTest, TruncatedOrSizelessPreviewsDrawNothing)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray dib = kittest::DibOf(image);
    QByteArray zeroWidth = dib;
    // Bytes 4 to 7 of a bitmap info header are its width, so the rest of the header and the pixels
    // stay intact.
    zeroWidth[4] = zeroWidth[5] = zeroWidth[6] = zeroWidth[7] = 0;
    QByteArray noUnits = kittest::PlaceableWmf(400, 200, 1000);
    // Bytes 14 and 15 of a placeable metafile header are the units per inch, by which the size is
    // divided; zero leaves the picture without a usable size.
    noUnits[14] = noUnits[15] = 0;
    const QByteArray whole = kittest::DwgWithPictures({{2, dib}});
    QTemporaryDir folder;
    // The cuts fall at different depths. The first two damage the drawing file itself, the others
    // put a damaged picture into a whole file. Forty bytes of a PNG still hold its signature and
    // header (8 + 25 bytes), so its size can be read although its pixels cannot.
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"cut in the bitmap", whole.left(whole.size() - 100)},
        {"cut in the directory", whole.left(0x20 + 20)},
        {"a bitmap of no width", kittest::DwgWithPictures({{2, zeroWidth}})},
        {"a bitmap cut short of its pixels", kittest::DwgWithPictures({{2, dib.left(dib.size() - 2)}})},
        {"a metafile of no units per inch", kittest::DwgWithPictures({{3, noUnits}})},
        {"a png cut short", kittest::DwgWithPictures({{6, kittest::PngOf(image).left(40)}})},
    };
    for (const auto& c : cases) {
        CDWGFilePreview preview;
        preview.SetPreviewFile(Write(folder, QStringLiteral("cut.dwg"), c.file));
        // An intact 40 x 20 picture would show in this box, so an empty drawn box means that the
        // damaged one was refused as a whole, not drawn in part.
        EXPECT_TRUE(DrawnBox(Drawn(preview, QSize(100, 100), QRect(0, 0, 100, 100))).isEmpty()) << c.what;
    }
}

} // namespace
