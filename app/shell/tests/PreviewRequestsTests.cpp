// The preview's picture maths without threads: fitting, zoom factors and their limits, zooming
// to a rectangle, panning, and the wheel's factors.
#include "app/shell/CBrowserView.h"
#include "office/preview/PreviewRequests.h"
#include "office/testing/PreviewTestSupport.h"

#include <gtest/gtest.h>

using namespace previewtest;

namespace {

class PreviewRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = WindowOn(sheet);
        requests.SetSize(400, 300);
        requests.RequestWindow(window.get());
        ASSERT_TRUE(requests.Fit());
        requests.TakeRequest();
    }

    GateViewPort sheet;
    std::unique_ptr<CDrawingWindow> window;
    PreviewRequests requests;
};

TEST_F(PreviewRequestsTest, FitCentresTheWindowAtTheLargestScale)
{
    // 420 x 297 mm in 400 x 300 pixels: min(297 / 297, 397 / 420).
    const PreviewPicture& fitted = requests.Current();
    EXPECT_EQ(fitted.window, window.get());
    EXPECT_NEAR(fitted.scale, 397.0 / 420.0, 1e-12);
    EXPECT_EQ(fitted.x, static_cast<int>((399 - 420 * fitted.scale) * 0.5));
    EXPECT_EQ(fitted.y, static_cast<int>((299 - 297 * fitted.scale) * 0.5));
    EXPECT_FALSE(requests.HasRequest());

    // The size the window is drawn at counts: its margins off, times its auto-fit scale.
    window->SetDeflate(10, 10, 0, 0);
    window->SetAutoFitScale(0.5);
    requests.RequestWindow(window.get());
    ASSERT_TRUE(requests.Fit());
    EXPECT_NEAR(requests.Requested().scale, std::min(297.0 / 148.5, 397.0 / 200.0), 1e-12);

    // Too small to draw into, or nothing requested: no fit.
    requests.SetSize(1, 300);
    EXPECT_FALSE(requests.Fit());
    requests.SetSize(400, 300);
    requests.TakeRequest();
    EXPECT_FALSE(requests.Fit());
}

TEST_F(PreviewRequestsTest, ZoomAboutAPointWithinItsLimits)
{
    const PreviewPicture before = requests.Current();
    struct Case {
        double factor;
        double applied;   // 0: not zoomed
    };
    for (const Case& c : {Case{0.8, 0.8}, Case{2.0, 2.0}, Case{1.00005, 0.0}, Case{0.99995, 0.0}, Case{0.0, 0.0001},
                          Case{-3.0, 0.0001}, Case{1e9, 10000.0}}) {
        PreviewRequests r = requests;
        const bool zoomed = r.Zoom(QPoint(100, 80), c.factor);
        EXPECT_EQ(zoomed, c.applied != 0.0) << c.factor;
        if (!zoomed) {
            EXPECT_FALSE(r.HasRequest()) << c.factor;
            continue;
        }
        EXPECT_DOUBLE_EQ(r.Requested().scale, c.applied * before.scale) << c.factor;
        EXPECT_EQ(r.Requested().x, static_cast<int>(c.applied * (before.x - 100) + 100)) << c.factor;
        EXPECT_EQ(r.Requested().y, static_cast<int>(c.applied * (before.y - 80) + 80)) << c.factor;
        EXPECT_EQ(r.Requested().window, window.get());
    }
}

TEST_F(PreviewRequestsTest, ZoomToARectangleBringsItsCentreToTheMiddle)
{
    const PreviewPicture before = requests.Current();
    // 100 x 50 pixels from right to left: normalised, the height limits (300 / 50 = 6 > 400 / 100).
    ASSERT_TRUE(requests.ZoomToRect(QPoint(250, 150), QPoint(150, 100)));
    const PreviewPicture& zoomed = requests.Requested();
    EXPECT_DOUBLE_EQ(zoomed.scale, 4.0 * before.scale);
    EXPECT_EQ(zoomed.x, static_cast<int>(200 + 4.0 * (before.x - 200)));
    EXPECT_EQ(zoomed.y, static_cast<int>(150 + 4.0 * (before.y - 125)));
    // A point of the drawing at the rectangle's centre lands at the view's centre.
    const double mmX = (200 - before.x) / before.scale;
    EXPECT_NEAR(zoomed.x + mmX * zoomed.scale, 200, 4.0);

    // Under 3 pixels either way: ignored.
    PreviewRequests narrow = requests;
    narrow.TakeRequest();
    EXPECT_FALSE(narrow.ZoomToRect(QPoint(10, 10), QPoint(12, 200)));
    EXPECT_FALSE(narrow.ZoomToRect(QPoint(10, 10), QPoint(200, 12)));
    EXPECT_FALSE(narrow.HasRequest());
}

TEST_F(PreviewRequestsTest, PanMovesTheCurrentPicture)
{
    const PreviewPicture before = requests.Current();
    ASSERT_TRUE(requests.Pan(-30, 12));
    EXPECT_EQ(requests.Requested().x, before.x - 30);
    EXPECT_EQ(requests.Requested().y, before.y + 12);
    EXPECT_EQ(requests.Requested().scale, before.scale);
    EXPECT_EQ(requests.TakeRequest().x, before.x - 30);
    EXPECT_EQ(requests.Current().x, before.x - 30);
    requests.ForgetWindows();
    EXPECT_EQ(requests.Current().window, nullptr);
}

TEST(BrowserWheelTest, NotchesGiveFactors)
{
    struct Case {
        int delta;
        double factor;
    };
    for (const Case& c : {Case{-120, 0.8}, Case{120, 1.2}, Case{240, 1.4}, Case{-480, 0.2}, Case{-600, 0.1},
                          Case{-1200, 0.1}, Case{60, 1.0}})
        EXPECT_NEAR(CBrowserView::WheelFactor(c.delta), c.factor, 1e-12) << c.delta;
}

} // namespace
