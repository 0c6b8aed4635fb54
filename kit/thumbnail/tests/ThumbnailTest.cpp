// Previews embedded in drawing files: the pictures of the sample drawings at their stated sizes,
// DXF thumbnails, metafiles played, and damaged previews that give nothing.
#include "kit/db/Database.h"
#include "kit/dxf/DxfWriter.h"
#include "kit/testing/ThumbnailTestFiles.h"
#include "kit/thumbnail/MetafilePlayer.h"
#include "kit/thumbnail/Thumbnail.h"
#include "kit/thumbnail/ThumbnailPicture.h"
#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using kit::ThumbnailPicture;

// Gives empty bytes when the file cannot be opened, so a test must check for that before relying
// on them.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sizes as the pictures' own headers state them (read by an independent script).
struct SampleCase {
    const char* file;
    // Selects which picture the drawing must have; the other kind must be missing.
    bool png;
    int width, height;
};
// By the years in their names, the drawings up to 2010 carry a bitmap and those from 2013 on a PNG
// picture, so both ways of reading are covered.
const SampleCase kSamples[] = {
    {"example_r14.dwg", false, 216, 140},
    {"example_2000.dwg", false, 184, 126},
    {"example_2004.dwg", false, 216, 140},
    {"example_2007.dwg", false, 672, 448},
    {"example_2010.dwg", false, 672, 448},
    {"example_2013.dwg", true, 670, 448},
    {"example_2018.dwg", true, 852, 448},
    {"2000/Line.dwg", false, 256, 102},
    {"real/reducer_2010.dwg", false, 256, 127},
    {"real/assembly_2013.dwg", true, 256, 98},
    {"real/gearbox_assembly_2018.dwg", true, 256, 117},
    {"real/vehicle_assembly_2013.dwg", true, 612, 448},
};

QString SamplePath(const char* file)
{
    return platform::testing::SharedDataDir() + QStringLiteral("/drawings/") + QLatin1String(file);
}

// Follows each sample from the file to the decoded image, so a failure in the directory, the
// header check or the decoding shows up here.
TEST(ThumbnailTest, TheSampleDrawingsGiveTheirPicturesAtTheStatedSize)
{
    QD_REQUIRE_SHARED_DATA();
    for (const SampleCase& c : kSamples) {
        // Names the sample in any failure message of this pass.
        SCOPED_TRACE(c.file);
        const kit::Thumbnail t = kit::Thumbnail::fromFile(SamplePath(c.file));
        EXPECT_EQ(t.header.size(), 80);
        EXPECT_TRUE(t.metafile.isEmpty());
        const QByteArray& picture = c.png ? t.png : t.bitmap;
        EXPECT_TRUE((c.png ? t.bitmap : t.png).isEmpty());
        // The stated size comes from the header alone, the image's size further down from
        // decoding; both must match the table.
        const QSize stated = c.png ? ThumbnailPicture::pngSize(picture) : ThumbnailPicture::bitmapSize(picture);
        EXPECT_EQ(stated, QSize(c.width, c.height));
        const QImage image = c.png ? ThumbnailPicture::pngImage(picture) : ThumbnailPicture::bitmapImage(picture);
        EXPECT_EQ(image.size(), QSize(c.width, c.height));
    }
}

// Shortens real drawings to show that a picture is given whole or not at all.
TEST(ThumbnailTest, CutSampleFilesGiveOnlyPicturesThatLieWithinThem)
{
    QD_REQUIRE_SHARED_DATA();
    for (const char* file : {"example_2000.dwg", "example_2018.dwg"}) {
        SCOPED_TRACE(file);
        const QByteArray whole = ReadAll(SamplePath(file));
        ASSERT_FALSE(whole.isEmpty());
        const kit::Thumbnail full = kit::Thumbnail::fromDwg(whole);
        // Finds where the picture ends by searching for its bytes in the file. The samples used
        // have one picture each, so the larger of the two sizes is that picture's length.
        const qsizetype pictureEnd = whole.indexOf(full.bitmap.isEmpty() ? full.png : full.bitmap)
            + std::max(full.bitmap.size(), full.png.size());
        for (qsizetype cut = 0; cut <= pictureEnd; cut += 97) {
            const kit::Thumbnail t = kit::Thumbnail::fromDwg(QByteArrayView(whole).first(cut));
            EXPECT_TRUE(t.bitmap.isEmpty() && t.png.isEmpty()) << cut;
        }
        // Past the pictures the rest of the drawing is not needed.
        const kit::Thumbnail enough = kit::Thumbnail::fromDwg(QByteArrayView(whole).first(pictureEnd));
        // The exact end of the picture is enough: nothing may be lost when the last byte of the
        // file is the last byte of the picture.
        EXPECT_EQ(enough.bitmap, full.bitmap);
        EXPECT_EQ(enough.png, full.png);
    }
}

// Writes a drawing with a known bitmap and reads it back through fromFile, which must recognise
// the format by content.
TEST(ThumbnailTest, ADxfThumbnailIsItsBitmap)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray dib = kittest::DibOf(image);
    auto db = kit::Database::createDefault();
    db->thumbnail = dib;
    QTemporaryDir folder;
    // Text and binary DXF store the bitmap differently but must return identical bytes. The second
    // pass overwrites the file of the first.
    for (auto format : {kit::DxfWriter::Format::Ascii, kit::DxfWriter::Format::Binary}) {
        const QString path = folder.filePath(QStringLiteral("thumb.dxf"));
        ASSERT_TRUE(kit::DxfWriter::writeFile(*db, path, nullptr, format));
        const kit::Thumbnail t = kit::Thumbnail::fromFile(path);
        EXPECT_EQ(t.bitmap, dib);
        EXPECT_EQ(ThumbnailPicture::bitmapSize(t.bitmap), QSize(40, 30));
        // Checks a decoded pixel as well, since swapped colour channels would leave the size
        // correct.
        EXPECT_EQ(ThumbnailPicture::bitmapImage(t.bitmap).pixel(5, 5), qRgb(255, 0, 0));
    }
    // A drawing without one, and files that are no drawings.
    db->thumbnail.clear();
    // A valid drawing without a picture must give the same empty result as a path that cannot be
    // read.
    const QString plain = folder.filePath(QStringLiteral("plain.dxf"));
    ASSERT_TRUE(kit::DxfWriter::writeFile(*db, plain, nullptr));
    EXPECT_TRUE(kit::Thumbnail::fromFile(plain).isEmpty());
    EXPECT_TRUE(kit::Thumbnail::fromFile(folder.filePath(QStringLiteral("missing.dwg"))).isEmpty());
    // A folder cannot be opened as a file, so this takes the early return in fromFile.
    EXPECT_TRUE(kit::Thumbnail::fromFile(folder.path()).isEmpty());
}

// Bitmaps whose header states what their bytes do not hold have no size and no image.
TEST(ThumbnailTest, BitmapSizesAreCheckedAgainstTheirBytes)
{
    // Eight-bit pixels with a full palette give a bitmap with a colour table of 1024 bytes, so
    // that cuts in the table and in the pixels can be tested apart.
    QImage image(16, 8, QImage::Format_Indexed8);
    image.setColorCount(256);
    for (int i = 0; i < 256; ++i)
        image.setColor(i, qRgb(i, 0, 255 - i));
    image.fill(3);
    const QByteArray good = kittest::DibOf(image);
    // The undamaged bitmap must pass first; otherwise the refusals below would prove nothing.
    ASSERT_EQ(ThumbnailPicture::bitmapSize(good), QSize(16, 8));
    ASSERT_FALSE(ThumbnailPicture::bitmapImage(good).isNull());

    // Returns a copy with a little-endian value written over it, so the cases do not affect each
    // other. The offsets are those of the information header: 0 its size, 4 width, 8 height, 14
    // depth, 16 compression.
    auto patched = [&](qsizetype at, quint32 value, int bytes) {
        QByteArray b = good;
        for (int i = 0; i < bytes; ++i)
            b[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return b;
    };
    // Each case breaks one rule of the layout check. A width of 4000, for example, needs 4000 * 8
    // = 32000 bytes of pixels, and a header size of 20 is neither 12 nor at least 40.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"no width", patched(4, 0, 4)},
        {"no height", patched(8, 0, 4)},
        {"wider than the bytes", patched(4, 4000, 4)},
        {"a header larger than the bitmap", patched(0, 100000, 4)},
        {"a header of no known size", patched(0, 20, 4)},
        {"an unknown depth", patched(14, 7, 2)},
        {"an unknown compression", patched(16, 9, 4)},
        {"cut in its colour table", good.left(40 + 100)},
        {"cut in its pixels", good.left(good.size() - 1)},
        {"nothing but a header", good.left(40)},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases) {
        // Accepts an invalid size as well as an empty one; it fails just for a size that could be
        // used.
        EXPECT_FALSE(ThumbnailPicture::bitmapSize(c.bytes).isValid() && !ThumbnailPicture::bitmapSize(c.bytes).isEmpty())
            << c.what;
        EXPECT_TRUE(ThumbnailPicture::bitmapImage(c.bytes).isNull()) << c.what;
    }
    // A picture stored from the top down (negative height) keeps its size.
    EXPECT_EQ(ThumbnailPicture::bitmapSize(patched(8, static_cast<quint32>(-8), 4)), QSize(16, 8));
}

// Covers both defences: pngSize refuses impossible headers, and pngImage refuses a picture that
// does not decode to its stated size.
TEST(ThumbnailTest, PngSizesAreCheckedAgainstTheirBytes)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QByteArray png = kittest::PngOf(image);
    EXPECT_EQ(ThumbnailPicture::pngSize(png), QSize(20, 10));
    EXPECT_EQ(ThumbnailPicture::pngImage(png).size(), QSize(20, 10));
    QByteArray lying = png;
    // The width is big-endian in bytes 16 to 19, so 19 is its lowest byte. A width of 40 is within
    // limits and passes pngSize, which leaves the refusal to pngImage.
    lying[19] = 40;   // the header says 40 wide
    EXPECT_TRUE(ThumbnailPicture::pngImage(lying).isNull());
    QByteArray none = png;
    // Clearing all four bytes makes the width 0 whatever it was.
    none[16] = none[17] = none[18] = none[19] = 0;
    EXPECT_TRUE(ThumbnailPicture::pngSize(none).isEmpty());
    // Cut anywhere before its closing chunk (whose 12 bytes hold no pixels), it gives nothing.
    for (qsizetype cut = 0; cut < png.size() - 12; cut += 5)
        EXPECT_TRUE(ThumbnailPicture::pngImage(QByteArrayView(png).first(cut)).isNull()) << cut;
}

// Takes one metafile through both classes: metafileOf locates the records and MetafilePlayer draws
// them.
TEST(ThumbnailTest, PlaceableMetafilesStateTheirSizeAndPlay)
{
    // 1000 x 500 units at 1000 units per inch: 254 x 127 tenths of a millimetre.
    const QByteArray wmf = kittest::PlaceableWmf(1000, 500, 1000);
    const auto m = ThumbnailPicture::metafileOf(wmf);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->placeable);
    // The records start right after the 22 bytes of the placeable header.
    EXPECT_EQ(m->start, 22);
    EXPECT_EQ(m->size, wmf.size() - 22);
    EXPECT_EQ(m->pictureSize, QSize(254, 127));

    // The canvas is a tenth of the window's 1000 x 500 units, so unit 800, 250 lands on pixel 80,
    // 25.
    QImage canvas(100, 50, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The inner block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        const QByteArrayView records = QByteArrayView(wmf).sliced(m->start, m->size);
        // The player gets the bytes without the placeable header, since it expects the metafile's
        // own header first.
        EXPECT_EQ(kit::MetafilePlayer::window(records), QRect(0, 0, 1000, 500));
        ASSERT_TRUE(kit::MetafilePlayer::play(painter, records, QRectF(0, 0, 100, 50), m->bounds));
    }
    EXPECT_EQ(canvas.pixel(20, 10), qRgb(255, 0, 0));   // the rectangle over the left half
    EXPECT_EQ(canvas.pixel(80, 10), qRgb(255, 255, 255));
    EXPECT_EQ(qBlue(canvas.pixel(80, 25)), 255);         // the line across the middle
    // Blue alone would not tell the line from the white canvas, whose blue is 255 too; the low red
    // does.
    EXPECT_LT(qRed(canvas.pixel(80, 25)), 128);

    // No units per inch, a box of no size, sizes past the bytes, another type: no metafile.
    QByteArray noUnits = wmf;
    // Bytes 14 and 15 hold the units per inch, which metafileOf divides by.
    noUnits[14] = noUnits[15] = 0;
    QByteArray flat = kittest::PlaceableWmf(1000, 0, 1000);
    QByteArray longer = wmf;
    // Byte 6 of the metafile's own header is the lowest of its size in words; 127 words are at
    // least 254 bytes.
    longer[22 + 6] = static_cast<char>(0x7F);
    QByteArray otherType = wmf;
    // The type word starts the metafile's own header, and 3 is neither memory nor disk.
    otherType[22] = 3;
    for (const QByteArray& bad : {noUnits, flat, longer, otherType, wmf.left(30), wmf.left(21)})
        EXPECT_FALSE(ThumbnailPicture::metafileOf(bad));
    // Every cut of the records plays without harm.
    for (qsizetype cut = 0; cut < wmf.size(); ++cut) {
        QPainter painter(&canvas);
        // The result is not checked: with bounds given, play returns true even when no record can
        // be read. Cuts inside the placeable header all become empty bytes.
        kit::MetafilePlayer::play(painter, QByteArrayView(wmf).sliced(22).first(std::max<qsizetype>(0, cut - 22)),
                                  QRectF(0, 0, 100, 50), QRect(0, 0, 1000, 500));
    }
}

// Damages the directory's address and the bitmap's entry in turn; none of the values may lead to a
// read outside the file.
TEST(ThumbnailTest, ADwgDirectoryThatPointsOutsideTheFileGivesNothing)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    // Kind 1 is the header block and kind 2 the bitmap, so the bitmap is the second entry.
    const QByteArray file = kittest::DwgWithPictures({{1, QByteArray(80, 'h')}, {2, kittest::DibOf(image)}});
    const kit::Thumbnail t = kit::Thumbnail::fromDwg(file);
    // Shows that the unpatched file works, so the empty results below come from the patches.
    ASSERT_EQ(ThumbnailPicture::bitmapSize(t.bitmap), QSize(8, 8));

    auto patched = [&](qsizetype at, quint32 value) {
        QByteArray b = file;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return b;
    };
    // The directory starts at 0x20, followed by the 16-byte sentinel, 5 bytes of overall size and
    // entry count, and the first entry of 9 bytes: the bitmap's entry is at 62. Its address is at
    // + 1 and its size at + 5.
    const qsizetype bitmapEntry = 0x20 + 16 + 5 + 9;
    // The directory address is tried past the end and, with 4, inside the file header. The entry
    // gets an address past the end, then two sizes too large. Just the bitmap is checked, because
    // the header block's own entry stays valid in the last three cases.
    for (const QByteArray& bad : {patched(0x0D, 0xFFFFFFF0u), patched(0x0D, 4), patched(bitmapEntry + 1, 0xFFFFFFF0u),
                                  patched(bitmapEntry + 5, 0xFFFFFFF0u), patched(bitmapEntry + 5, 0x7FFFFFFFu)})
        EXPECT_TRUE(kit::Thumbnail::fromDwg(bad).bitmap.isEmpty());
}

} // namespace
