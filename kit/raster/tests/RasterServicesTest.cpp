// Picture files: formats Qt reads, TIFF through FreeImage, and files that are no pictures or are
// too large to read.
#include "kit/raster/RasterServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Put(QByteArray& out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// An uncompressed RGB TIFF of one colour, written by hand: Qt here has no TIFF reader.
QByteArray Tiff(int width, int height, QRgb colour)
{
    struct Tag {
        quint16 id, type;
        quint32 count, value;
    };
    const quint32 pixels = static_cast<quint32>(width * height * 3);
    const quint32 ifdAt = 8 + pixels;
    const quint32 bitsAt = ifdAt + 2 + 10 * 12 + 4;
    const Tag tags[] = {
        {256, 3, 1, static_cast<quint32>(width)},   // width
        {257, 3, 1, static_cast<quint32>(height)},  // height
        {258, 3, 3, bitsAt},                        // bits per sample: 8, 8, 8
        {259, 3, 1, 1},                             // no compression
        {262, 3, 1, 2},                             // RGB
        {273, 4, 1, 8},                             // where the strip begins
        {277, 3, 1, 3},                             // samples per pixel
        {278, 3, 1, static_cast<quint32>(height)},  // rows per strip
        {279, 4, 1, pixels},                        // strip bytes
        {284, 3, 1, 1},                             // samples side by side
    };
    QByteArray out("II*\0", 4);
    Put(out, ifdAt, 4);
    for (int i = 0; i < width * height; ++i) {
        out.append(static_cast<char>(qRed(colour)));
        out.append(static_cast<char>(qGreen(colour)));
        out.append(static_cast<char>(qBlue(colour)));
    }
    Put(out, 10, 2);
    for (const Tag& t : tags) {
        Put(out, t.id, 2);
        Put(out, t.type, 2);
        Put(out, t.count, 4);
        Put(out, t.value, 4);
    }
    Put(out, 0, 4);
    for (int i = 0; i < 3; ++i)
        Put(out, 8, 2);
    return out;
}

QString Write(const QTemporaryDir& folder, const char* name, const QByteArray& bytes)
{
    const QString path = folder.filePath(QLatin1String(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(RasterServicesTest, ReadsWhatQtReadsAndTiffThroughFreeImage)
{
    QTemporaryDir folder;
    QImage png(12, 7, QImage::Format_RGB32);
    png.fill(qRgb(10, 200, 30));
    const QString pngPath = folder.filePath(QStringLiteral("sign.png"));
    ASSERT_TRUE(png.save(pngPath));
    const kit::RasterServices services;
    const QImage fromPng = services.loadImage(pngPath);
    EXPECT_EQ(fromPng.size(), QSize(12, 7));
    EXPECT_EQ(fromPng.pixel(3, 3) & 0xFFFFFF, 0x0AC81Eu);

    const QImage fromTiff = services.loadImage(Write(folder, "scan.tif", Tiff(5, 4, qRgb(200, 20, 40))));
    ASSERT_EQ(fromTiff.size(), QSize(5, 4));
    EXPECT_EQ(fromTiff.pixel(0, 0) & 0xFFFFFF, 0xC81428u);
    EXPECT_EQ(fromTiff.pixel(4, 3) & 0xFFFFFF, 0xC81428u);
}

TEST(RasterServicesTest, WhatIsNoReadablePictureGivesNothingAndSaysWhy)
{
    QTemporaryDir folder;
    // A bitmap header that states 20000 x 20000 pixels: refused before its pixels are read.
    QByteArray huge("BM");
    Put(huge, 54, 4);
    Put(huge, 0, 4);
    Put(huge, 54, 4);
    Put(huge, 40, 4);
    Put(huge, 20000, 4);
    Put(huge, 20000, 4);
    Put(huge, 1, 2);
    Put(huge, 24, 2);
    huge.append(QByteArray(24, '\0'));
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"missing", folder.filePath(QStringLiteral("none.png"))},
        {"a folder", folder.path()},
        {"text", Write(folder, "note.png", "not a picture at all")},
        {"too large", Write(folder, "huge.bmp", huge)},
        {"cut", Write(folder, "cut.tif", Tiff(50, 50, qRgb(1, 2, 3)).left(200))},
    };
    const kit::RasterServices services;
    for (const auto& c : cases) {
        QString error;
        EXPECT_TRUE(services.loadImage(c.path, &error).isNull()) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
}

} // namespace
