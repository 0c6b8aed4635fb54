// The drawing browser pane with real mouse, wheel and key events: zoom by the wheel about the
// mouse, window zoom by a drag or two clicks, the zoom rectangle drawn dotted or solid, pan,
// showing it all again, Escape, the "等待..." state, the toolbar's states and the pane showing
// the product-structure view's selection when it opens.
#include "app/shell/CBrowserView.h"
#include "app/shell/CDrawingBrowserBar.h"
#include "app/shell/tests/PaneTestSupport.h"
#include "office/testing/PreviewTestSupport.h"

#include <QAction>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace previewtest;

namespace {

// Holds an exposed 400 x 300 view whose renderer has finished the fitted picture, so each test
// starts from a known position and scale and can compare the next request with it.
class BrowserViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = WindowOn(sheet);
        view.resize(400, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // The window is requested before the fit, because the fit works on the requested window.
        // Waiting here means that no first drawing is still running when a test sends its events.
        renderer().RequestWindow(window.get());
        ASSERT_TRUE(renderer().FitAndDraw());
        ASSERT_TRUE(WaitForPicture());
        fitted = renderer().Requests().Current();
    }
    // Runs even when a failed ASSERT leaves a test between Close and Open, so the sheet is open
    // again before the view and its renderer are destroyed.
    void TearDown() override { sheet.Open(); }

    CDrawingPreviewRenderer& renderer() { return view.Renderer(); }
    // Runs the event loop while it waits, so queued work of the renderer can arrive. It returns
    // false if the picture is not ready after 5000 ms.
    bool WaitForPicture()
    {
        return QTest::qWaitFor([this] { return renderer().IsReady(); }, 5000);
    }
    void Wheel(const QPoint& point, int delta)
    {
        // The delta is the vertical angle delta, 120 to a notch, and the pixel delta stays empty.
        // sendEvent returns after the view has handled the event, so a test can check the new
        // request on the next line.
        QWheelEvent event(point, view.mapToGlobal(point), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &event);
    }
    // A move has no button of its own; the buttons held during it are passed apart. The left
    // button makes it a drag, the default a plain move between two clicks.
    void Move(const QPoint& point, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent event(QEvent::MouseMove, point, view.mapToGlobal(point), Qt::NoButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }
    // Painting goes through the widget, so the rectangle and the waiting text are included. The
    // fixed format matters because QImage's comparison also fails on images of different formats.
    QImage Grab() { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Members are destroyed in reverse order: the view goes before the window its renderer points
    // to, and the window before the sheet it was made on.
    GateViewPort sheet;
    std::unique_ptr<CDrawingWindow> window;
    CBrowserView view;
    PreviewPicture fitted;
};

TEST_F(BrowserViewTest, ShowsTheRenderersPicture)
{
    EXPECT_EQ(Grab(), Expected(*window, fitted.x, fitted.y, fitted.scale, 400, 300));
}

TEST_F(BrowserViewTest, OneWheelNotchTowardsTheUserZoomsOutAboutTheMouse)
{
    Wheel(QPoint(100, 80), -120);
    const PreviewPicture& zoomed = renderer().Requests().Current();
    EXPECT_DOUBLE_EQ(zoomed.scale, 0.8 * fitted.scale);
    // The point under the mouse stays where it is: its distance from the picture's origin shrinks
    // with the scale. With an origin of 50, 0.8 * (50 - 100) + 100 gives 60. The cast cuts the
    // fraction off.
    EXPECT_EQ(zoomed.x, static_cast<int>(0.8 * (fitted.x - 100) + 100));
    EXPECT_EQ(zoomed.y, static_cast<int>(0.8 * (fitted.y - 80) + 80));
    ASSERT_TRUE(WaitForPicture());
    // Five notches in one event scale by 0.1, taking 0.8 to 0.08. They do not count as five single
    // steps, which would give 0.8 to the fifth power, about 0.33.
    Wheel(QPoint(100, 80), -600);
    EXPECT_DOUBLE_EQ(renderer().Requests().Current().scale, 0.08 * fitted.scale);
}

TEST_F(BrowserViewTest, WindowZoomByDragOrByTwoClicks)
{
    view.SetMouseMode(CBrowserView::MODE_ZOOM);
    EXPECT_EQ(view.cursor().shape(), Qt::CrossCursor);
    // A drag of less than 2 pixels across does not zoom: the first corner stays set.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // Only 1 pixel across but 70 down: one side below the limit is enough to keep the release from
    // zooming.
    Move(QPoint(51, 120), Qt::LeftButton);
    EXPECT_TRUE(view.IsBandShown());
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(51, 120));
    EXPECT_EQ(renderer().Requests().Current(), fitted);
    EXPECT_TRUE(view.HasAnchor());
    // The second click finishes the rectangle.
    Move(QPoint(150, 130));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(150, 130));
    EXPECT_FALSE(view.HasAnchor());
    EXPECT_FALSE(view.IsBandShown());
    // A separate request object goes through the same size, window, fit and zoom, so the view's
    // result is checked against the rectangle's two corners without a copy of the arithmetic.
    // Taking the fit's request first leaves the zoom as the next one taken.
    PreviewRequests expected;
    expected.SetSize(400, 300);
    expected.RequestWindow(window.get());
    expected.Fit();
    expected.TakeRequest();
    ASSERT_TRUE(expected.ZoomToRect(QPoint(50, 50), QPoint(150, 130)));
    EXPECT_EQ(renderer().Requests().Current(), expected.TakeRequest());

    // A drag of at least 2 pixels both ways zooms on release.
    ASSERT_TRUE(WaitForPicture());
    const PreviewPicture before = renderer().Requests().Current();
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    // The drag runs up and to the left, 100 by 80 pixels, so the corners arrive in reverse order
    // and must still zoom in.
    Move(QPoint(200, 120), Qt::LeftButton);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 120));
    EXPECT_GT(renderer().Requests().Current().scale, before.scale);
    EXPECT_FALSE(view.HasAnchor());
}

TEST_F(BrowserViewTest, TheZoomRectangleIsDottedRightToLeftAndSolidLeftToRight)
{
    view.SetMouseMode(CBrowserView::MODE_ZOOM);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    // Counts the pixels of row 250 that differ from the renderer's own picture, which lacks the
    // rectangle. Callers leave out both corners, since the vertical edges would colour them in
    // either style.
    const auto edge = [this](int from, int to) {
        // Along the rectangle's lower edge, below the picture's sheet (white there or blue).
        const QImage image = Grab();
        const QImage plain = renderer().Picture();
        int changed = 0;
        for (int x = from; x <= to; ++x)
            changed += image.pixel(x, 250) != plain.pixel(x, 250) ? 1 : 0;

        return changed;
    };
    Move(QPoint(100, 250), Qt::LeftButton);
    EXPECT_TRUE(view.IsBandDotted());
    const int dotted = edge(101, 199);
    EXPECT_GT(dotted, 20);
    EXPECT_LT(dotted, 80);
    // The same drag crosses its starting x of 200, so the style follows the mouse's present side.
    // All 99 pixels from 201 to 299 must then differ, where the dotted edge changed between 21 and
    // 79.
    Move(QPoint(300, 250), Qt::LeftButton);
    EXPECT_FALSE(view.IsBandDotted());
    EXPECT_EQ(edge(201, 299), 99);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
}

TEST_F(BrowserViewTest, PanByDragAndEscapeEndsTheMode)
{
    view.SetMouseMode(CBrowserView::MODE_PAN);
    EXPECT_EQ(view.cursor().shape(), Qt::OpenHandCursor);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    Move(QPoint(30, 25), Qt::LeftButton);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 25));
    // The picture moves by exactly the mouse's way, 30 - 10 = 20 across and 25 - 10 = 15 down.
    EXPECT_EQ(renderer().Requests().Current().x, fitted.x + 20);
    EXPECT_EQ(renderer().Requests().Current().y, fitted.y + 15);
    EXPECT_EQ(renderer().Requests().Current().scale, fitted.scale);

    view.SetMouseMode(CBrowserView::MODE_ZOOM);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    Move(QPoint(120, 100), Qt::LeftButton);
    ASSERT_TRUE(view.IsBandShown());
    // Escape comes while the button is still down, so it has to drop the corner and the rectangle
    // as well as the mode. The release below only pairs the earlier press.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(view.MouseMode(), CBrowserView::MODE_NONE);
    EXPECT_FALSE(view.HasAnchor());
    EXPECT_FALSE(view.IsBandShown());
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(120, 100));
}

TEST_F(BrowserViewTest, MiddleDoubleClickShowsItAllAgain)
{
    // Three notches away from the user change the request; without that the comparison after the
    // double click would prove nothing.
    Wheel(QPoint(100, 80), 360);
    ASSERT_NE(renderer().Requests().Current(), fitted);
    QTest::mouseDClick(&view, Qt::MiddleButton, Qt::NoModifier, QPoint(40, 40));
    QTest::mouseRelease(&view, Qt::MiddleButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_EQ(renderer().Requests().Current(), fitted);
}

TEST_F(BrowserViewTest, WaitsVisiblyWhileTheDrawingRuns)
{
    // The sheet is closed before the wheel turns, so the new drawing cannot finish and the waiting
    // state is certain to be seen.
    sheet.Close();
    Wheel(QPoint(200, 150), 120);
    EXPECT_TRUE(renderer().IsWaiting());
    const QImage waiting = Grab();
    // White, with the text in the middle.
    int ink = 0;
    // The mask drops the alpha byte, so only colour counts. More than 10 coloured pixels show that
    // some text was painted.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            ink += (waiting.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    EXPECT_GT(ink, 10);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            if ((waiting.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                // The allowed box covers x 120 to 279 and y 110 to 189, around the view's centre.
                // A remnant of the old picture outside it would fail here too.
                ASSERT_TRUE(QRect(120, 110, 160, 80).contains(x, y)) << x << "," << y;
            }
        }
    }
    sheet.Open();
    ASSERT_TRUE(WaitForPicture());
    EXPECT_FALSE(renderer().IsWaiting());
}

TEST_F(BrowserViewTest, AResizeDrawsThePictureAgainAtTheNewSize)
{
    view.resize(300, 200);
    ASSERT_TRUE(WaitForPicture());
    EXPECT_EQ(renderer().Picture().size(), QSize(300, 200));
    // A resize does not fit again: the position and scale found for 400 x 300 stay, and only the
    // image's size changes.
    EXPECT_EQ(renderer().Requests().Current(), fitted);
}

// ---------------------------------------------------------------------------------------------

class BrowserPaneTest : public ::testing::Test {
protected:
    // The pane gets its host but stays hidden, because showing it is what makes it ask the host
    // for a selection. Each test sets the host up first.
    void SetUp() override
    {
        window = WindowOn(sheet);
        pane.SetHost(&host);
        pane.resize(400, 330);
    }

    GateViewPort sheet;
    std::unique_ptr<CDrawingWindow> window;
    panetest::FakePaneHost host;
    CDrawingBrowserBar pane;
};

TEST_F(BrowserPaneTest, ButtonsNeedAPictureAndShowTheMode)
{
    pane.show();
    for (int id : {CDrawingBrowserBar::ID_PAN, CDrawingBrowserBar::ID_WINDOW_ZOOM, CDrawingBrowserBar::ID_SHOW_ALL})
        EXPECT_FALSE(pane.Action(id)->isEnabled()) << id;
    ASSERT_TRUE(pane.PreviewDrawingWindow(window.get()));
    for (int id : {CDrawingBrowserBar::ID_PAN, CDrawingBrowserBar::ID_WINDOW_ZOOM, CDrawingBrowserBar::ID_SHOW_ALL})
        EXPECT_TRUE(pane.Action(id)->isEnabled()) << id;
    pane.Action(CDrawingBrowserBar::ID_WINDOW_ZOOM)->trigger();
    EXPECT_TRUE(pane.Action(CDrawingBrowserBar::ID_WINDOW_ZOOM)->isChecked());
    EXPECT_EQ(pane.View()->MouseMode(), CBrowserView::MODE_ZOOM);
    pane.Action(CDrawingBrowserBar::ID_PAN)->trigger();
    EXPECT_TRUE(pane.Action(CDrawingBrowserBar::ID_PAN)->isChecked());
    EXPECT_FALSE(pane.Action(CDrawingBrowserBar::ID_WINDOW_ZOOM)->isChecked());
    // The key goes to the view, not the toolbar, so the button can only come up if the view's
    // change of mode reaches the pane.
    QTest::keyClick(pane.View(), Qt::Key_Escape);
    EXPECT_FALSE(pane.Action(CDrawingBrowserBar::ID_PAN)->isChecked());

    // Show all fits the current window again.
    ASSERT_TRUE(QTest::qWaitFor([this] { return pane.View()->Renderer().IsReady(); }, 5000));
    const PreviewPicture fitted = pane.View()->Renderer().Requests().Current();
    // Moves the picture through the renderer directly, so the button has something to undo.
    pane.View()->Renderer().Pan(40, 40);
    pane.Action(CDrawingBrowserBar::ID_SHOW_ALL)->trigger();
    EXPECT_EQ(pane.View()->Renderer().Requests().Current(), fitted);

    // No window: an empty view and the buttons off.
    pane.PreviewDrawingWindow(nullptr);
    EXPECT_FALSE(pane.Action(CDrawingBrowserBar::ID_SHOW_ALL)->isEnabled());
    EXPECT_FALSE(pane.View()->Renderer().IsReady());
}

TEST_F(BrowserPaneTest, OpeningThePaneShowsTheProductViewsSelection)
{
    // The sheet view is active: nothing is shown.
    host.productViewActive = false;
    host.productSelection = window.get();
    pane.show();
    EXPECT_EQ(pane.View()->Renderer().CurrentWindow(), nullptr);
    // Hiding makes the next show a new opening; the selection is looked up again then, with the
    // host's changed state.
    pane.hide();
    // The product-structure view is active: its row's drawing is shown.
    host.productViewActive = true;
    pane.show();
    EXPECT_EQ(pane.View()->Renderer().CurrentWindow(), window.get());
    EXPECT_TRUE(QTest::qWaitFor([this] { return pane.View()->Renderer().IsReady(); }, 5000));
}

TEST_F(BrowserPaneTest, StopAndForgetLetGoOfTheWindow)
{
    pane.show();
    pane.PreviewDrawingWindow(window.get());
    // No wait comes first, so the preview may be stopped while its drawing is still running. The
    // pane can show the same window again afterwards.
    pane.StopPreview();
    EXPECT_EQ(pane.View()->Renderer().CurrentWindow(), nullptr);
    EXPECT_FALSE(pane.Action(CDrawingBrowserBar::ID_PAN)->isEnabled());
    pane.PreviewDrawingWindow(window.get());
    // The window is still alive here. Forgetting it must clear the renderer's pointer, so that the
    // window can be destroyed later while the pane stays open.
    pane.ForgetDrawingWindow(window.get());
    EXPECT_EQ(pane.View()->Renderer().CurrentWindow(), nullptr);
}

} // namespace
