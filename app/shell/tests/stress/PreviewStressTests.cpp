// The preview renderer under a storm of requests: 500 random pans, zooms, fits, window changes,
// size changes and stops, with drawings of random length, and the user interface thread handling
// its events now and then. Whatever the order, nothing deadlocks, and the picture that stays is
// the newest request's, drawn as asked. And a window deleted while it is being drawn. Built and
// run under the sanitizers as well.
#include "app/shell/CBrowserView.h"
#include "app/shell/CDrawingBrowserBar.h"
#include "office/preview/CDrawingPreviewRenderer.h"
#include "office/testing/PreviewTestSupport.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

using namespace previewtest;

namespace {

TEST(PreviewStressTest, FiveHundredRandomRequestsEndWithTheLastOneDrawn)
{
    GateViewPort firstSheet(QColor(30, 90, 200));
    GateViewPort secondSheet(QColor(200, 60, 30));
    firstSheet.maxSleepMicroseconds = 3000;
    secondSheet.maxSleepMicroseconds = 3000;
    std::unique_ptr<CDrawingWindow> first = WindowOn(firstSheet);
    std::unique_ptr<CDrawingWindow> second = WindowOn(secondSheet);
    second->SetSize(ZPSize(297.0, 420.0));

    for (const unsigned seed : {1u, 29u, 4711u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto between = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        CDrawingPreviewRenderer renderer;
        int width = 400;
        int height = 300;
        renderer.Resize(width, height);
        int delivered = 0;
        QObject::connect(&renderer, &CDrawingPreviewRenderer::pictureReady, [&delivered] { ++delivered; });
        for (int i = 0; i < 500; ++i) {
            switch (between(0, 9)) {
            case 0:
            case 1:
                renderer.RequestWindow(between(0, 1) ? first.get() : second.get());
                renderer.FitAndDraw();
                break;
            case 2:
            case 3:
                renderer.Pan(between(-50, 50), between(-50, 50));
                break;
            case 4:
            case 5:
                renderer.Zoom(QPoint(between(0, width), between(0, height)), between(5, 20) / 10.0);
                break;
            case 6:
                renderer.ZoomToRect(QPoint(between(0, width), between(0, height)),
                                    QPoint(between(0, width), between(0, height)));
                break;
            case 7:
                width = between(50, 500);
                height = between(50, 400);
                renderer.Resize(width, height);
                renderer.Redraw();
                break;
            case 8:
                if (between(0, 9) == 0)
                    renderer.Stop();
                else
                    QCoreApplication::processEvents();
                break;
            default:
                std::this_thread::sleep_for(std::chrono::microseconds(between(0, 2000)));
                QCoreApplication::processEvents();
                break;
            }
        }
        // The last request is a plain one, so that there is something to draw.
        renderer.RequestWindow(first.get());
        ASSERT_TRUE(renderer.FitAndDraw());
        renderer.Pan(7, -3);
        ASSERT_TRUE(QTest::qWaitFor([&renderer] { return renderer.IsReady() && renderer.IsIdle(); }, 20000));
        QTest::qWait(10);
        EXPECT_EQ(renderer.PictureSerial(), renderer.RequestSerial());
        EXPECT_GT(delivered, 0);
        const PreviewPicture& last = renderer.Requests().Current();
        EXPECT_EQ(renderer.Picture(), Expected(*last.window, last.x, last.y, last.scale, width, height));
    }
}

// A window that goes while it is being drawn: the browser pane is told first, waits for the
// drawing to end, and holds nothing of it afterwards (the sanitizers watch the deletion).
TEST(PreviewStressTest, AWindowDeletedWhileItIsDrawnIsLetGoOfFirst)
{
    auto sheet = std::make_unique<GateViewPort>();
    std::unique_ptr<CDrawingWindow> window = WindowOn(*sheet);
    CDrawingBrowserBar pane;
    pane.resize(400, 330);
    pane.show();
    sheet->Close();
    ASSERT_TRUE(pane.PreviewDrawingWindow(window.get()));
    ASSERT_TRUE(sheet->WaitEntered(1));
    std::thread opener([&sheet] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sheet->Open();
    });
    pane.ForgetDrawingWindows({window.get()});
    opener.join();
    window.reset();
    sheet.reset();
    CDrawingPreviewRenderer& renderer = pane.View()->Renderer();
    EXPECT_EQ(renderer.CurrentWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&renderer] { return renderer.IsIdle(); }, 5000));
    // Asked to show it all again, the pane has nothing to draw.
    pane.OnCommand(CDrawingBrowserBar::ID_SHOW_ALL);
    QTest::qWait(20);
    EXPECT_FALSE(renderer.IsReady());
}

} // namespace
