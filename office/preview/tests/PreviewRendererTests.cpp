// The preview renderer's hand-over between the user interface thread and its own: a newer
// request cancels the drawing in progress and only the newest picture arrives; a size change
// during a drawing draws again at the new size without fitting again; stopping and forgetting a
// window wait for the drawing of it.
#include "office/preview/CDrawingPreviewRenderer.h"
#include "office/testing/PreviewTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace previewtest;

namespace {

class PreviewRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = WindowOn(sheet);
        renderer.Resize(400, 300);
    }
    void TearDown() override { sheet.Open(); }

    // Opens the gate from another thread after a moment, while this one waits in the renderer.
    std::thread OpenLater()
    {
        return std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            sheet.Open();
        });
    }

    bool WaitForPicture()
    {
        return QTest::qWaitFor([this] { return renderer.IsReady(); }, 5000);
    }

    QImage ExpectedNow()
    {
        const PreviewPicture& picture = renderer.Requests().Current();
        return Expected(*window, picture.x, picture.y, picture.scale, renderer.Requests().Width(),
                        renderer.Requests().Height());
    }

    GateViewPort sheet;
    std::unique_ptr<CDrawingWindow> window;
    CDrawingPreviewRenderer renderer;
};

TEST_F(PreviewRendererTest, DrawsTheFittedWindowOffTheUserInterfaceThread)
{
    EXPECT_EQ(renderer.State(), CDrawingPreviewRenderer::STATE_IDLE);
    QSignalSpy waiting(&renderer, &CDrawingPreviewRenderer::waiting);
    renderer.RequestWindow(window.get());
    ASSERT_TRUE(renderer.FitAndDraw());
    EXPECT_EQ(waiting.count(), 1);
    EXPECT_TRUE(renderer.IsWaiting());
    ASSERT_TRUE(WaitForPicture());
    EXPECT_FALSE(renderer.IsWaiting());
    EXPECT_EQ(renderer.CurrentWindow(), window.get());
    EXPECT_EQ(renderer.Picture(), ExpectedNow());
    EXPECT_TRUE(QTest::qWaitFor([this] { return renderer.IsIdle(); }, 5000));
}

TEST_F(PreviewRendererTest, ARequestDuringADrawingCancelsIt)
{
    QSignalSpy pictures(&renderer, &CDrawingPreviewRenderer::pictureReady);
    sheet.Close();
    renderer.RequestWindow(window.get());
    renderer.FitAndDraw();
    ASSERT_TRUE(sheet.WaitEntered(1));
    EXPECT_EQ(renderer.State(), CDrawingPreviewRenderer::STATE_DRAWING);
    // The request starts at once: the drawing in progress is told to stop.
    ASSERT_TRUE(renderer.Pan(25, -10));
    EXPECT_EQ(renderer.State(), CDrawingPreviewRenderer::STATE_CANCEL);
    EXPECT_TRUE(renderer.IsCancelRequested());
    sheet.Open();
    ASSERT_TRUE(WaitForPicture());
    QTest::qWait(20);
    // The first picture never reached the view; the panned one did.
    EXPECT_EQ(pictures.count(), 1);
    EXPECT_EQ(sheet.finished.load(), 2);
    EXPECT_EQ(renderer.PictureSerial(), renderer.RequestSerial());
    EXPECT_EQ(renderer.Picture(), ExpectedNow());
}

TEST_F(PreviewRendererTest, OnlyTheNewestOfManyRequestsArrives)
{
    QSignalSpy pictures(&renderer, &CDrawingPreviewRenderer::pictureReady);
    sheet.Close();
    renderer.RequestWindow(window.get());
    renderer.FitAndDraw();
    ASSERT_TRUE(sheet.WaitEntered(1));
    // Requests made while the thread is busy replace one another.
    for (int i = 0; i < 10; ++i)
        renderer.Pan(3, 2);
    renderer.Zoom(QPoint(200, 150), 1.5);
    sheet.Open();
    ASSERT_TRUE(WaitForPicture());
    QTest::qWait(20);
    EXPECT_EQ(pictures.count(), 1);
    EXPECT_EQ(sheet.finished.load(), 2);
    EXPECT_EQ(renderer.Picture(), ExpectedNow());
}

TEST_F(PreviewRendererTest, AResizeDuringADrawingDrawsAgainAtTheNewSize)
{
    sheet.Close();
    renderer.RequestWindow(window.get());
    renderer.FitAndDraw();
    ASSERT_TRUE(sheet.WaitEntered(1));
    const PreviewPicture fitted = renderer.Requests().Current();
    renderer.Resize(200, 150);
    EXPECT_EQ(renderer.State(), CDrawingPreviewRenderer::STATE_CANCEL);
    ASSERT_TRUE(renderer.Redraw());
    sheet.Open();
    ASSERT_TRUE(WaitForPicture());
    EXPECT_EQ(renderer.Picture().size(), QSize(200, 150));
    // Position and scale as they were: not fitted again.
    EXPECT_EQ(renderer.Requests().Current(), fitted);
    EXPECT_EQ(renderer.Picture(), ExpectedNow());
}

TEST_F(PreviewRendererTest, AFitThatWaitedForASizeIsDrawnOnceThereIsOne)
{
    CDrawingPreviewRenderer unsized;
    unsized.RequestWindow(window.get());
    EXPECT_FALSE(unsized.FitAndDraw());
    unsized.Resize(300, 200);
    ASSERT_TRUE(unsized.Redraw());
    ASSERT_TRUE(QTest::qWaitFor([&unsized] { return unsized.IsReady(); }, 5000));
    EXPECT_EQ(unsized.Picture().size(), QSize(300, 200));
    EXPECT_NEAR(unsized.Requests().Current().scale, std::min(197.0 / 297.0, 297.0 / 420.0), 1e-12);
}

TEST_F(PreviewRendererTest, StopWaitsForTheDrawingAndLeavesTheRendererReady)
{
    QSignalSpy pictures(&renderer, &CDrawingPreviewRenderer::pictureReady);
    sheet.Close();
    renderer.RequestWindow(window.get());
    renderer.FitAndDraw();
    ASSERT_TRUE(sheet.WaitEntered(1));
    std::thread opener = OpenLater();
    renderer.Stop();
    opener.join();
    EXPECT_EQ(renderer.State(), CDrawingPreviewRenderer::STATE_IDLE);
    EXPECT_EQ(renderer.CurrentWindow(), nullptr);
    EXPECT_FALSE(renderer.IsWaiting());
    QTest::qWait(20);
    EXPECT_EQ(pictures.count(), 0);
    // The next request draws as usual.
    renderer.RequestWindow(window.get());
    ASSERT_TRUE(renderer.FitAndDraw());
    ASSERT_TRUE(WaitForPicture());
    EXPECT_EQ(renderer.Picture(), ExpectedNow());
}

TEST_F(PreviewRendererTest, AWindowAboutToGoIsLetGoOf)
{
    GateViewPort otherSheet(QColor(200, 40, 40));
    std::unique_ptr<CDrawingWindow> other = WindowOn(otherSheet);
    sheet.Close();
    renderer.RequestWindow(window.get());
    renderer.FitAndDraw();
    ASSERT_TRUE(sheet.WaitEntered(1));
    // Another window is shown meanwhile; the first is still being drawn when it goes.
    renderer.RequestWindow(other.get());
    renderer.FitAndDraw();
    std::thread opener = OpenLater();
    renderer.ForgetWindow(window.get());
    opener.join();
    window.reset();
    ASSERT_TRUE(WaitForPicture());
    EXPECT_EQ(renderer.CurrentWindow(), other.get());
    // Forgetting the window shown empties the view.
    QSignalSpy cleared(&renderer, &CDrawingPreviewRenderer::cleared);
    renderer.ForgetWindow(other.get());
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(renderer.CurrentWindow(), nullptr);
    EXPECT_FALSE(renderer.IsReady());
}

TEST_F(PreviewRendererTest, FitWithoutAWindowEmptiesThePicture)
{
    renderer.RequestWindow(window.get());
    renderer.FitAndDraw();
    ASSERT_TRUE(WaitForPicture());
    QSignalSpy cleared(&renderer, &CDrawingPreviewRenderer::cleared);
    EXPECT_TRUE(renderer.FitAndDraw());
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_FALSE(renderer.IsReady());
    EXPECT_EQ(renderer.CurrentWindow(), nullptr);
    // Nothing to pan or zoom then.
    EXPECT_FALSE(renderer.Pan(5, 5));
    EXPECT_FALSE(renderer.Zoom(QPoint(10, 10), 2.0));
}

} // namespace
