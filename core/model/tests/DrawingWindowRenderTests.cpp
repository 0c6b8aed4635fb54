#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/CViewContex.h"
#include "core/model/CViewPort.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Records what the window hands over and paints everything it may paint black.
class RecordingViewPort : public CViewPort {
public:
    int OnDraw(QPainter* painter, const QRect& outer, const QRect& target, double angle, double p, double q,
               int colour, double left, double top, double right, double bottom, CViewContex* contex) override
    {
        ++calls;
        this->outer = outer;
        this->target = target;
        this->angle = angle;
        this->p = p;
        this->q = q;
        this->colour = colour;
        margins[0] = left;
        margins[1] = top;
        margins[2] = right;
        margins[3] = bottom;
        this->contex = contex;
        clip = painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect() : QRect();
        painter->fillRect(QRect(0, 0, 10000, 10000), Qt::black);
        return 0;
    }
    int calls = 0;
    QRect outer, target, clip;
    double angle = -1, p = 0, q = 0, margins[4] = {};
    int colour = -1;
    CViewContex* contex = reinterpret_cast<CViewContex*>(1);
};

QImage WhiteImage(int w = 400, int h = 300)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The bounding box of the pixels that are not white; empty when there are none.
QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The pixel farthest from white: the full ink colour of text drawn large.
QRgb DarkestPixel(const QImage& image)
{
    QRgb darkest = qRgb(255, 255, 255);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < qGray(darkest))
                darkest = image.pixel(x, y);
    return darkest;
}

CWaterMarkConfig TextWaterMark(const char* text)
{
    CWaterMarkConfig config;
    config.WaterMarkType = 2;
    config.WaterMarkText = text;
    config.WaterMarkTextFont = "DejaVu Sans";
    config.WaterMarkTextRotation = 0;
    return config;
}

class DrawingWindowRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.SetViewPort(&viewport);
        window.SetSize(ZPSize(100, 50));
    }
    RecordingViewPort viewport;
    CDrawingWindow window;
};

} // namespace

TEST_F(DrawingWindowRender, PrintFlagZeroOrMissingViewportDrawsNothing)
{
    QImage image = WhiteImage();
    window.SetEnablePrint(0);
    window.GetLogRectOnScreen() = QRect(10, 10, 50, 50);
    {
        QPainter painter(&image);
        window.Draw(&painter, 10, 10, 2, 1, 1, 1, 0, nullptr);
        window.DispMessage(&painter, 10, 10, 2);
        window.DrawGrip(&painter, 1);
        window.Hilight(&painter);
    }
    EXPECT_EQ(viewport.calls, 0);
    EXPECT_TRUE(InkBox(image).isNull());

    window.SetEnablePrint(1);
    window.SetViewPort(nullptr);
    {
        QPainter painter(&image);
        window.Draw(&painter, 10, 10, 2, 1, 1, 1, 0, nullptr);
        window.DispMessage(&painter, 10, 10, 2);
    }
    EXPECT_TRUE(InkBox(image).isNull());
}

TEST_F(DrawingWindowRender, ClipIsWidenedOnlyWithoutMargins)
{
    QImage image = WhiteImage();
    {
        QPainter painter(&image);
        window.Draw(&painter, 10, 20, 2, 0.5, 0.25, 1, 0, nullptr);
        EXPECT_FALSE(painter.hasClipping());
    }
    ASSERT_EQ(viewport.calls, 1);
    // Printable part (10, 20) to (210, 120), widened by trunc(2 x 2 + 0.5) = 4.
    EXPECT_EQ(viewport.target, QRect(QPoint(10, 20), QPoint(209, 119)));
    EXPECT_EQ(viewport.outer, viewport.target);
    EXPECT_EQ(InkBox(image), QRect(QPoint(6, 16), QPoint(213, 123)));
    EXPECT_EQ(viewport.p, 0.5);
    EXPECT_EQ(viewport.q, 0.25);
    EXPECT_EQ(viewport.contex, nullptr); // the viewport draws with its own settings
    EXPECT_EQ(viewport.angle, 0);

    window.SetDeflate(5, 0, 0, 0);
    image = WhiteImage();
    {
        QPainter painter(&image);
        window.Draw(&painter, 10, 20, 2, 1, 1, 1, 0, nullptr);
    }
    // Deflated width 95: the printable part ends at 10 + 190.
    EXPECT_EQ(InkBox(image), QRect(QPoint(10, 20), QPoint(199, 119)));
    EXPECT_EQ(viewport.outer, QRect(QPoint(0, 20), QPoint(199, 119)));
}

// Sizes and scales read from a file may be absurd; the window then covers the whole device
// instead of wrapping round to a rectangle somewhere else.
TEST_F(DrawingWindowRender, HugeSizesAreHeldAtTheDeviceRange)
{
    for (const double scale : {1e300, 1e12}) {
        SCOPED_TRACE(scale);
        viewport.calls = 0;
        window.SetAutoFitScale(scale);
        QImage image = WhiteImage();
        {
            QPainter painter(&image);
            window.Draw(&painter, 10, 20, 2, 1, 1, 1, 0, nullptr);
            window.DispMessage(&painter, 10, 20, 2);
        }
        ASSERT_EQ(viewport.calls, 1);
        EXPECT_EQ(viewport.target.topLeft(), QPoint(10, 20));
        EXPECT_GT(viewport.target.right(), image.width());
        EXPECT_GT(viewport.target.bottom(), image.height());
    }
}

TEST_F(DrawingWindowRender, RotatedWindowTurnsItsMarginsIntoPlace)
{
    window.SetSize(ZPSize(50, 100));
    window.SetRotated(1, 1);
    window.SetDeflate(1, 2, 3, 4); // left, right, top, bottom of the drawing
    QImage image = WhiteImage();
    {
        QPainter painter(&image);
        window.Draw(&painter, 100, 50, 1, 1, 1, 0, 0, nullptr);
    }
    EXPECT_EQ(viewport.angle, 90);
    EXPECT_EQ(viewport.colour, 0);
    // Placed 50 x 100: deflated 43 x 97. Left margin on the device is the bottom one (4), top the
    // left one (1), right the top one (3), bottom the right one (2).
    EXPECT_EQ(viewport.target, QRect(QPoint(100, 50), QPoint(142, 146)));
    EXPECT_EQ(viewport.outer, QRect(QPoint(96, 49), QPoint(145, 148)));
    EXPECT_EQ(viewport.margins[0], 1);
    EXPECT_EQ(viewport.margins[1], 3);
    EXPECT_EQ(viewport.margins[2], 2);
    EXPECT_EQ(viewport.margins[3], 4);
}

TEST_F(DrawingWindowRender, OutsideTheClipOrCancelledDrawsNothing)
{
    class Cancelled : public CViewContex {
    public:
        int IsSignaledCancel() override { return 1; }
    } cancelled;
    QImage image = WhiteImage();
    {
        QPainter painter(&image);
        window.Draw(&painter, 1000, 1000, 1, 1, 1, 1, 0, nullptr);
        window.Draw(&painter, 10, 10, 1, 1, 1, 1, 0, &cancelled);
    }
    EXPECT_EQ(viewport.calls, 0);
}

TEST_F(DrawingWindowRender, WatermarkOnlyOnPrintingDevices)
{
    CQuorelProject project;
    project.m_pPrintSettingConfig = std::make_unique<CPrintSettingConfig>();
    project.m_pPdfConvertConfig = std::make_unique<CPdfConvertConfig>();
    project.m_pPrintSettingConfig->WaterMarkConfig = TextWaterMark("PRINT");
    project.m_pPdfConvertConfig->WaterMarkConfig = TextWaterMark("PDF");
    project.m_pPdfConvertConfig->WaterMarkConfig.WaterMarkTextColor = 0x0000FF; // red
    CViewContex contex;
    contex.SetProject(&project);

    // The viewport paints nothing here, so only the watermark shows.
    class Quiet : public CViewPort {
    } quiet;
    window.SetViewPort(&quiet);

    QImage screen = WhiteImage();
    {
        QPainter painter(&screen);
        window.Draw(&painter, 10, 10, 2, 1, 1, 1, 0, &contex);
    }
    EXPECT_TRUE(InkBox(screen).isNull());

    for (int task : {0, 1}) {
        contex.SetTaskType(task);
        QImage page = WhiteImage();
        CDrawingWindow::MarkAsPrintPage(page);
        {
            QPainter painter(&page);
            EXPECT_TRUE(CDrawingWindow::IsPrinting(&painter));
            window.Draw(&painter, 10, 10, 2, 1, 1, 1, 0, &contex);
        }
        const QRect ink = InkBox(page);
        ASSERT_FALSE(ink.isNull()) << task;
        EXPECT_TRUE(QRect(10, 10, 200, 100).contains(ink)) << task;
        const QRgb darkest = DarkestPixel(page);
        if (task == 1)
            EXPECT_EQ(darkest, qRgb(255, 0, 0));
        else
            EXPECT_EQ(darkest, qRgb(128, 128, 128));
    }
}

TEST_F(DrawingWindowRender, TextColourTransparencyAndGreyOutput)
{
    const struct {
        int colour, transparency, colourOutput;
        QRgb expected;
    } cases[] = {
        {0x808080, 0, 1, qRgb(128, 128, 128)},
        {0x808080, 100, 1, qRgb(255, 255, 255)},
        {0x0000FF, 0, 0, qRgb(76, 76, 76)},
        {0xFF0000, 50, 1, qRgb(127, 127, 254)}, // blue halfway to white: 0 + 127, 255 x 0.5 + 127
    };
    for (const auto& c : cases) {
        CWaterMarkConfig config = TextWaterMark("W");
        config.WaterMarkTextColor = c.colour;
        config.WaterMarkTextTransparency = c.transparency;
        QImage image = WhiteImage();
        {
            QPainter painter(&image);
            window.DrawWaterMark(&painter, 10, 10, 2, c.colourOutput, config);
            EXPECT_FALSE(painter.hasClipping());
        }
        EXPECT_EQ(DarkestPixel(image), c.expected) << std::hex << c.colour << " " << std::dec << c.transparency;
    }
}

TEST_F(DrawingWindowRender, WatermarkTypesAndTheClipRegion)
{
    QImage image = WhiteImage();
    QPainter painter(&image);
    painter.setClipRect(QRect(0, 0, 300, 300));
    CWaterMarkConfig none;
    window.DrawWaterMark(&painter, 10, 10, 2, 1, none);
    EXPECT_TRUE(painter.hasClipping()); // type 0 leaves everything as it was

    CWaterMarkConfig picture;
    picture.WaterMarkType = 1;
    CSharedGlobals::SetWaterMarkBitmap(nullptr, 0);
    window.DrawWaterMark(&painter, 10, 10, 2, 1, picture);
    EXPECT_FALSE(painter.hasClipping()); // no picture: nothing drawn, clip removed
    EXPECT_TRUE(InkBox(image).isNull());

    QImage stamp(40, 20, QImage::Format_RGB32);
    stamp.fill(Qt::black);
    CSharedGlobals::SetWaterMarkBitmap(&stamp, 0);
    window.DrawWaterMark(&painter, 10, 10, 2, 1, picture);
    painter.end();
    CSharedGlobals::SetWaterMarkBitmap(nullptr, 0);
    // Printable 200 x 100; the window's height / width (0.5) is not below the picture's (0.5), so
    // the width is fitted: 140 x 70 centred.
    EXPECT_EQ(InkBox(image), QRect(40, 25, 140, 70));
}

TEST_F(DrawingWindowRender, TiledTextWritesOneCopyAtTheCentre)
{
    // A short text in a window much larger than it, tiled without rotation.
    window.SetSize(ZPSize(200, 140));
    CWaterMarkConfig config = TextWaterMark("X");
    config.WaterMarkTextSize = 40; // 4 output units high, 8 pixels at s = 2
    config.WaterMarkTextTile = 1;
    config.WaterMarkTextVGapType = 3;
    config.WaterMarkTextVGapValue = "100"; // rows 200 pixels apart: only the centre row fits
    config.WaterMarkTextHGapType = 3;
    config.WaterMarkTextHGapValue = "60"; // columns 120 pixels apart
    QImage image = WhiteImage(400, 280);
    {
        QPainter painter(&image);
        window.DrawWaterMark(&painter, 0, 0, 2, 1, config);
    }
    // Copies at x = 200 (centre), 80 and 320, all on the centre row y = 140.
    int copies = 0;
    for (int column : {80, 200, 320}) {
        const QRect cell = InkBox(image.copy(column - 20, 120, 40, 40));
        EXPECT_FALSE(cell.isNull()) << column;
        copies += !cell.isNull();
    }
    EXPECT_EQ(copies, 3);
    // Nothing between the copies, and nothing off the centre row.
    EXPECT_TRUE(InkBox(image.copy(120, 0, 40, 280)).isNull());
    EXPECT_TRUE(InkBox(image.copy(0, 0, 400, 100)).isNull());
    // The centre copy is written once: drawn twice it would show darker antialiased edges than
    // the other copies.
    EXPECT_EQ(image.copy(180, 120, 40, 40), image.copy(60, 120, 40, 40));
}

TEST_F(DrawingWindowRender, TiledRowsShiftEveryOtherRowByHalfAGap)
{
    window.SetSize(ZPSize(200, 140));
    CWaterMarkConfig config = TextWaterMark("X");
    config.WaterMarkTextSize = 40;
    config.WaterMarkTextTile = 1;
    config.WaterMarkTextVGapType = 3;
    config.WaterMarkTextVGapValue = "40"; // rows at y = 140 and 140 +- 80
    config.WaterMarkTextHGapType = 3;
    config.WaterMarkTextHGapValue = "100"; // columns 200 apart; odd rows at +-100
    QImage image = WhiteImage(400, 280);
    {
        QPainter painter(&image);
        window.DrawWaterMark(&painter, 0, 0, 2, 1, config);
    }
    EXPECT_FALSE(InkBox(image.copy(180, 120, 40, 40)).isNull()); // centre
    EXPECT_FALSE(InkBox(image.copy(80, 40, 40, 40)).isNull());   // row above, shifted left
    EXPECT_FALSE(InkBox(image.copy(280, 200, 40, 40)).isNull()); // row below, shifted right
    EXPECT_TRUE(InkBox(image.copy(180, 40, 40, 40)).isNull());   // nothing above the centre
}

TEST_F(DrawingWindowRender, DispMessageKeepsItsSizeAtEveryZoom)
{
    window.SetSize(ZPSize(400, 300));
    QImage small = WhiteImage(900, 700), large = WhiteImage(900, 700);
    {
        QPainter painter(&small);
        window.DispMessage(&painter, 0, 0, 1);
        EXPECT_FALSE(painter.hasClipping());
    }
    {
        QPainter painter(&large);
        window.DispMessage(&painter, 0, 0, 2);
    }
    const QRect a = InkBox(small), b = InkBox(large);
    ASSERT_FALSE(a.isNull());
    EXPECT_GE(a.top(), 20);
    EXPECT_LT(a.bottom(), 20 + 64 + 20);
    EXPECT_EQ(b.height(), a.height());
    EXPECT_EQ(b.top() - a.top(), 20);
    EXPECT_EQ(qBlue(DarkestPixel(small)), 255);
}

TEST_F(DrawingWindowRender, GripsAndHighlight)
{
    const int previousSize = CSharedGlobals::GetClipPointSize();
    CSharedGlobals::SetClipPointSize(3);
    window.GetLogRectOnScreen() = QRect(QPoint(20, 20), QPoint(99, 59)); // 20, 20, 100, 60
    QImage image = WhiteImage();
    {
        QPainter painter(&image);
        window.DrawGrip(&painter, 1);
    }
    CSharedGlobals::SetClipPointSize(previousSize);
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(60, 40), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(60, 17), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(102, 62), qRgb(0, 0, 255));
    EXPECT_EQ(InkBox(image), QRect(QPoint(17, 17), QPoint(102, 62)));

    std::vector<QRect> repaint;
    {
        QPainter painter(&image);
        painter.translate(5, 0);
        CSharedGlobals::SetClipPointSize(3);
        window.DrawGrip(&painter, 0, [&](const QRect& r) { repaint.push_back(r); });
        CSharedGlobals::SetClipPointSize(previousSize);
    }
    ASSERT_EQ(repaint.size(), 8u);
    EXPECT_EQ(repaint[0], QRect(22, 17, 6, 6));
    EXPECT_EQ(repaint[7], QRect(102, 57, 6, 6));

    QImage before = WhiteImage();
    QImage lit = before;
    {
        QPainter painter(&lit);
        window.Hilight(&painter);
    }
    EXPECT_NE(lit, before);
    EXPECT_TRUE(QRect(QPoint(19, 19), QPoint(101, 61)).contains(InkBox(lit)));
    {
        QPainter painter(&lit);
        window.Hilight(&painter);
    }
    EXPECT_EQ(lit, before);
}
