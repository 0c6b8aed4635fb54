// The picture of a picture watermark prepared for the drawing windows: read from the named file,
// turned for turned sheets, washed out on request, read again when it changes, and a file that
// cannot be read named in the report.
#include "core/model/WaterMarkPicture.h"

#include "core/config/CWaterMarkConfig.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// 30 x 20: the top-left corner red, the rest blue.
QImage Logo()
{
    QImage logo(30, 20, QImage::Format_RGB32);
    logo.fill(QColor(0, 0, 255));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            logo.setPixel(x, y, qRgb(255, 0, 0));
    return logo;
}

CWaterMarkConfig PictureMark(const QString& path)
{
    CWaterMarkConfig config;
    config.WaterMarkType = 1;
    config.WaterMarkPictureName = path;
    return config;
}

class WaterMarkPictureTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Logo().save(LogoPath())); }
    void TearDown() override { watermark_picture::Prepare(CWaterMarkConfig(), nullptr); }

    QString LogoPath() const { return dir.filePath(QStringLiteral("logo.png")); }
    static const QImage* Upright() { return CSharedGlobals::GetWaterMarkBitmap(0); }
    static const QImage* Turned() { return CSharedGlobals::GetWaterMarkBitmap(1); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(WaterMarkPictureTest, ThePictureAndItsQuarterTurnAreHandedToTheDrawingWindows)
{
    CReport report;
    ASSERT_EQ(watermark_picture::Prepare(PictureMark(LogoPath()), &report), 1);
    EXPECT_EQ(report.nRecords(), 0u);
    ASSERT_TRUE(Upright() && Turned());
    EXPECT_EQ(Upright()->size(), QSize(30, 20));
    EXPECT_EQ(Upright()->pixel(0, 0), qRgb(255, 0, 0));
    // Turned a quarter clockwise, as a turned sheet's drawing: the top-left corner goes top right.
    EXPECT_EQ(Turned()->size(), QSize(20, 30));
    EXPECT_EQ(Turned()->pixel(19, 0), qRgb(255, 0, 0));
    EXPECT_EQ(Turned()->pixel(0, 0), qRgb(0, 0, 255));

    // A turned window stamps the turned picture.
    CDrawingWindow window;
    window.SetSize(ZPSize(100, 100));
    window.SetRotated(1, 1);
    QImage page(220, 220, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        window.DrawWaterMark(&painter, 10, 10, 2, 1, PictureMark(LogoPath()));
    }
    EXPECT_EQ(page.pixel(page.width() / 2, page.height() / 2), qRgb(0, 0, 255));
    int redLeft = page.width(), redRight = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) == qRgb(255, 0, 0)) {
                redLeft = std::min(redLeft, x);
                redRight = std::max(redRight, x);
            }
    EXPECT_GT(redLeft, page.width() / 2) << "the red corner is on the right of a turned stamp";
}

TEST_F(WaterMarkPictureTest, WashedOutPicturesKeepAQuarterOfTheirContrast)
{
    CWaterMarkConfig config = PictureMark(LogoPath());
    config.WaterMarkEffect = 1;
    ASSERT_EQ(watermark_picture::Prepare(config, nullptr), 1);
    ASSERT_TRUE(Upright());
    EXPECT_EQ(QColor(Upright()->pixel(10, 10)), QColor(192, 192, 255));
    EXPECT_EQ(QColor(Turned()->pixel(0, 0)), QColor(192, 192, 255));
}

TEST_F(WaterMarkPictureTest, AChangedFileIsReadAgain)
{
    ASSERT_EQ(watermark_picture::Prepare(PictureMark(LogoPath()), nullptr), 1);
    QImage other(8, 8, QImage::Format_RGB32);
    other.fill(Qt::green);
    ASSERT_TRUE(QFile::remove(LogoPath()));
    ASSERT_TRUE(other.save(LogoPath()));
    ASSERT_EQ(watermark_picture::Prepare(PictureMark(LogoPath()), nullptr), 1);
    ASSERT_TRUE(Upright());
    EXPECT_EQ(Upright()->size(), QSize(8, 8));
}

TEST_F(WaterMarkPictureTest, APictureThatCannotBeReadIsNamedAndNothingIsStamped)
{
    QFile broken(dir.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    const QString cases[] = {dir.filePath(QStringLiteral("missing.png")), broken.fileName(),
                             dir.filePath(QStringLiteral("图片\\水印.png"))};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_EQ(watermark_picture::Prepare(PictureMark(LogoPath()), nullptr), 1);
        CReport report;
        EXPECT_EQ(watermark_picture::Prepare(PictureMark(path), &report), 0);
        EXPECT_EQ(Upright(), nullptr);
        EXPECT_EQ(Turned(), nullptr);
        ASSERT_EQ(report.nRecords(), 1u);
        EXPECT_EQ(report.recordCode(0), ERRCODE_FILE_OPEN);
        EXPECT_TRUE(report.recordDesc(0).contains(QDir::toNativeSeparators(path)));
    }
}

TEST_F(WaterMarkPictureTest, ATextWatermarkOrNoneLeavesThePreparedPicture)
{
    ASSERT_EQ(watermark_picture::Prepare(PictureMark(LogoPath()), nullptr), 1);
    CWaterMarkConfig text;
    text.WaterMarkType = 2;
    text.WaterMarkText = QStringLiteral("样图");
    CReport report;
    EXPECT_EQ(watermark_picture::Prepare(text, &report), 1);
    EXPECT_EQ(watermark_picture::Prepare(CWaterMarkConfig(), &report), 1);
    EXPECT_EQ(report.nRecords(), 0u);
    EXPECT_NE(Upright(), nullptr);
}
