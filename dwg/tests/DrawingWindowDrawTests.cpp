// Drawing windows draw their sheets through the DWG viewport: each sheet of a sample drawing
// fills its window's printable rectangle on screen.
#include "core/model/CDrawingWindow.h"
#include "core/model/CReport.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGFileAcceptHelper.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/DWGFileModule.h"
#include "dwg/tests/SheetTestDrawing.h"
#include "host/CDelvanContex.h"
#include "platform/testing/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The box of the pixels that are not white.
QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(DrawingWindowDrawTest, EachSheetFillsItsWindowOnScreen)
{
    QD_REQUIRE_SHARED_DATA();
    ASSERT_EQ(DWGFileDelvanInitialize(), 1);
    sheettest::RoadSettings settings(3);
    CDWGFileAcceptHelper helper;
    CDelvanContex contex;
    contex.SetReport(std::make_unique<CReport>());
    const QString path = platform::testing::SharedDataDir() + QStringLiteral("/drawings/gb/three_sheets_r2000_gbk.dxf");
    std::unique_ptr<CDrawingDoc> doc = helper.AcceptFile(path, &contex);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetViewPorts()->size(), 3u);
    const double s = 1.5;   // pixels per millimetre of paper
    for (const auto& viewport : *doc->GetViewPorts()) {
        std::unique_ptr<CDrawingWindow> window(viewport->CreateDefaultDrawingWindow(1));
        ASSERT_TRUE(window);
        const ZPSize size = window->GetSize(0);
        QImage image(static_cast<int>(size.cx * s) + 40, static_cast<int>(size.cy * s) + 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            window->Draw(&painter, 20, 20, s, 1, 1, 1, 0, nullptr);
        }
        // The sheet's outer border runs along the window's edges.
        const QRect ink = InkBox(image);
        const QRect printable(20, 20, static_cast<int>(size.cx * s), static_cast<int>(size.cy * s));
        EXPECT_NEAR(ink.left(), printable.left(), 3) << size.cx;
        EXPECT_NEAR(ink.top(), printable.top(), 3) << size.cx;
        EXPECT_NEAR(ink.right(), printable.right(), 3) << size.cx;
        EXPECT_NEAR(ink.bottom(), printable.bottom(), 3) << size.cx;
    }
    // The three sheets share the document's screen device of model space.
    auto* dwg = static_cast<CDWGDrawingDoc*>(doc.get());
    int devices = 0;
    for (const auto& entry : dwg->GetLayoutDevices())
        devices += entry->screenDevice ? 1 : 0;
    EXPECT_EQ(devices, 1);
    EXPECT_EQ(dwg->GetScreenContext()->displayListBuilds(), 1);
}

} // namespace
