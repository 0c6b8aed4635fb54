#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "geometry/CCache.h"
#include "geometry/CStorage.h"
#include "geometry/CUser.h"
#include "host/testing/CancellingContex.h"

namespace {
// A sink that records the points it accepts.
class Recorder : public CCache {
public:
    using CCache::Accept;
    GeoStatus Accept(const C3Point& p, double) override
    {
        points.push_back(p);
        return GEO_OK;
    }
    std::vector<C3Point> points;
};

// Stands in for the keyboard queue of the user interface thread.
int g_pendingEscapes = 0;
int g_checks = 0;
int EscapePressed()
{
    ++g_checks;
    const int pressed = g_pendingEscapes > 0;
    g_pendingEscapes = 0; // the check consumes the pending key presses
    return pressed;
}

} // namespace

TEST(Cache, RayEndsAtTheCoordinateRange)
{
    struct Case {
        C3Point p, d, end;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {32767, 0, 0}},
        {{0, 0, 0}, {-1, -2, 0}, {-16384, -32768, 0}},
        {{100, 0, 5}, {0, 1, 0}, {100, 32767, 5}},
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 32767}},
    };
    for (const Case& c : cases) {
        Recorder r;
        EXPECT_EQ(r.Accept(c.p, c.d), 0);
        ASSERT_EQ(r.points.size(), 1u);
        EXPECT_EQ(r.points[0], c.end);
    }
    Recorder r;
    EXPECT_EQ(r.SkipTo(C3Point(1, 2, 3)), 0);
    EXPECT_EQ(r.points.back(), C3Point(1, 2, 3));

    CCache plain;
    EXPECT_EQ(plain.Accept(C3Point(), 0.5), -1);
    EXPECT_EQ(plain.Accept(C3Point(), C3Point(1, 0, 0)), -1);
    EXPECT_EQ(plain.Reset(), -1);
    EXPECT_EQ(plain.WrapUp(), -1);
    EXPECT_EQ(plain.Started(), 1);
}

TEST(Storage, DefaultsAreNotHandled)
{
    CStorage s;
    EXPECT_EQ(s.NewShape(), -1);
    EXPECT_EQ(s.NewPath(1), -1);
    EXPECT_EQ(s.AcceptCurve(nullptr, 7), -1);
    EXPECT_EQ(s.WrapUpPath(), -1);
    EXPECT_EQ(s.WrapUpShape(7, 0, 0), -1);
    EXPECT_EQ(s.AcceptLine(nullptr), -1);
    EXPECT_EQ(s.InitiateCurve(nullptr), -1);
}

TEST(User, EscapeCheckIsPerThreadAndSwitchedOffByTheReactorFlag)
{
    CUser& user = CUser::Default();
    EXPECT_EQ(user.Canceled(), 0); // nothing installed

    CUser::SetEscapeCheck(&EscapePressed);
    g_pendingEscapes = 1;
    g_checks = 0;
    user.SetIsDoingReactorUpdate(true);
    EXPECT_EQ(user.Canceled(), 0);
    EXPECT_EQ(g_checks, 0);           // the queue was not read ...
    EXPECT_EQ(g_pendingEscapes, 1);   // ... so the key press is still pending
    user.SetIsDoingReactorUpdate(false);
    EXPECT_EQ(GeoUserCancelled(), GEO_CANCELLED);
    EXPECT_EQ(g_pendingEscapes, 0);
    EXPECT_EQ(user.Canceled(), 0);

    // A worker thread has no check of its own and always answers no.
    g_pendingEscapes = 1;
    int workerAnswer = -1;
    std::thread worker([&workerAnswer] { workerAnswer = CUser::Default().Canceled(); });
    worker.join();
    EXPECT_EQ(workerAnswer, 0);
    EXPECT_EQ(g_pendingEscapes, 1);

    // The flag is one for the whole process.
    std::thread setter([] { CUser::Default().SetIsDoingReactorUpdate(true); });
    setter.join();
    EXPECT_EQ(user.Canceled(), 0);
    user.SetIsDoingReactorUpdate(false);

    CUser copy(user);
    EXPECT_FALSE(copy.IsDoingReactorUpdate());
    CUser::SetEscapeCheck(nullptr);
    g_pendingEscapes = 0;
}

TEST(User, ContextCancellation)
{
    EXPECT_EQ(GeoContextCancelled(nullptr), 0);
    hosttest::CancellingContex context;
    EXPECT_EQ(GeoContextCancelled(&context), 0);
    EXPECT_EQ(context.GetStatus(), DELV_INITIAL);
    context.cancel = true;
    EXPECT_EQ(GeoContextCancelled(&context), GEO_CANCELLED);
    EXPECT_EQ(context.GetStatus(), DELV_CANCELLED);
}
