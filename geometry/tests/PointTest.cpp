#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "geometry/C3Point.h"
#include "geometry/CNormal.h"
#include "geometry/GeoRandom.h"

TEST(Point, ToleranceOfComparison)
{
    struct Case {
        C3Point q;
        int equal;
    } cases[] = {
        {{1 + 5e-10, 2, 3}, 1},
        {{1, 2 - 9.99e-10, 3}, 1},
        {{1, 2, 3 + 2e-9}, 0},
        {{1 + 1e-9 * 1.01, 2, 3}, 0},
    };
    const C3Point p(1, 2, 3);
    for (const Case& c : cases) {
        EXPECT_EQ(p == c.q, c.equal);
        EXPECT_EQ(p != c.q, !c.equal);
    }
    EXPECT_EQ(p.Equal(p, 0.0), 0); // strict: nothing is within 0
    EXPECT_EQ(p.Equal(C3Point(1 + 1e-16, 2, 3), 1e-15), 1);
}

// Squared lengths below 1e-15 count as zero; Unitize uses the exact root and 1e-9.
TEST(Point, NormAndUnitize)
{
    EXPECT_EQ(C3Point(1e-8, 0, 0).Norm(), 0.0);
    EXPECT_NEAR(C3Point(3, 4, 0).Norm(), 5.0, 1e-12);
    C3Point small(1e-8, 0, 0);
    EXPECT_EQ(small.Unitize(), 0);
    EXPECT_EQ(small, C3Point(1, 0, 0));
    C3Point tiny(1e-10, 0, 0);
    EXPECT_EQ(tiny.Unitize(), GEO_VANISHING);
    EXPECT_EQ(tiny.x, 1e-10);
}

TEST(Point, FastSquareRoot)
{
    EXPECT_EQ(GeoFsqrt(1.0), 1.0);
    EXPECT_EQ(GeoFsqrt(0.0), 0.0);
    EXPECT_LE(std::fabs(GeoFsqrt(2.0) - std::sqrt(2.0)), std::nextafter(std::sqrt(2.0), 2.0) - std::sqrt(2.0));
    for (double x : {1e-12, 0.25, 7.0, 1e9, 1e200})
        EXPECT_NEAR(GeoFsqrt(x) / std::sqrt(x), 1.0, 1e-14) << x;
}

TEST(Point, TurnsAndProducts)
{
    C3Point p(1, 0, 5);
    p.TurnLeft();
    EXPECT_EQ(p, C3Point(0, 1, 0));
    const C3Point axis(1, 0, 0);
    C3Point q(0, 1, 0);
    q.TurnLeft(&axis);
    EXPECT_EQ(q, C3Point(0, 0, 1));
    EXPECT_EQ((C3Point(1, 0, 0) ^ C3Point(0, 1, 0)), C3Point(0, 0, 1));
    EXPECT_EQ(C3Point(1, 2, 3) * C3Point(4, 5, 6), 32.0);
    EXPECT_EQ(C3Point(2, 4, 6) / 2.0, C3Point(1, 2, 3));
    EXPECT_EQ(2.0 * C3Point(1, 2, 3), C3Point(2, 4, 6));
    EXPECT_EQ(CNormal(), C3Point(0, 0, 1));
    const C3Point given(1, 0, 0);
    EXPECT_EQ(CNormal(&given), given);
    tagPOINT pixel{3, -4};
    EXPECT_EQ(C3Point(pixel), C3Point(3, -4, 0));
    C3Point fromWc;
    fromWc = tagWCPoint{1.5, 2.5};
    EXPECT_EQ(fromWc, C3Point(1.5, 2.5, 0));
}

TEST(Point, DeterminantsAndAngles)
{
    const C3Point x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    EXPECT_EQ(Determinant(x, y, nullptr), 1.0);
    EXPECT_EQ(Determinant(x, y, z), 1.0);
    EXPECT_EQ(Determinant(y, x, z), -1.0);

    struct Case {
        C3Point u, v;
        double angle;
        GeoStatus status;
    } cases[] = {
        {x, y, GEO_PI / 2, 0},
        {x, C3Point(0, -1, 0), -GEO_PI / 2, 0},
        {x, C3Point(-1, 0, 0), M_PI, 0},
        {C3Point(), C3Point(), 0.0, GEO_VANISHING},
    };
    for (const Case& c : cases) {
        double angle = 99;
        EXPECT_EQ(Angle(c.u, c.v, angle), c.status);
        EXPECT_NEAR(angle, c.angle, 1e-12);
    }
    double cosine = 42;
    EXPECT_EQ(CosAngle(x, C3Point(), cosine), GEO_VANISHING);
    EXPECT_EQ(cosine, 42);
    EXPECT_EQ(CosAngle(x, C3Point(1, 1, 0), cosine), 0);
    EXPECT_NEAR(cosine, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(PointDistance(C3Point(1, 1, 1), C3Point(4, 5, 1)), 5.0, 1e-12);
}

TEST(Point, Collinear)
{
    const C3Point p(0, 0, 0), q(10, 0, 0);
    EXPECT_EQ(Collinear(p, q, C3Point(5, 0.15, 0), 0.1), 1);
    EXPECT_EQ(Collinear(p, q, C3Point(5, 0.25, 0), 0.1), 0);
    EXPECT_EQ(Collinear(p, C3Point(0.05, 0, 0), C3Point(5, 5, 0), 0.1), 1); // p and q coincide
}

TEST(Point, PackedLayout)
{
    unsigned char buffer[24];
    unsigned char* cursor = buffer;
    EXPECT_EQ(C3Point(1.0, 2.0, -0.5).Pack(cursor), 0);
    EXPECT_EQ(cursor - buffer, C3Point::PackingSize());
    const unsigned char expected[24] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40,
                                        0, 0, 0, 0, 0, 0, 0xE0, 0xBF};
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(buffer[i], expected[i]) << i;
    C3Point back;
    cursor = buffer;
    EXPECT_EQ(back.Unpack(cursor), 0);
    EXPECT_EQ(back, C3Point(1.0, 2.0, -0.5));
}

// The classic sequence, per thread, restarted by seeding.
TEST(Random, RepeatsPerThread)
{
    GeoSrand(0);
    const int expected[] = {38, 7719, 21238, 2437, 8855, 11797, 8365, 32285};
    for (int e : expected)
        EXPECT_EQ(GeoRand(), e);
    GeoSrand(1);
    EXPECT_EQ(GeoRand(), 41);

    GeoSrand(0);
    std::vector<int> mine;
    for (int i = 0; i < 50; ++i)
        mine.push_back(GeoRand());
    std::vector<int> other;
    std::thread worker([&other] {
        GeoSrand(0);
        for (int i = 0; i < 50; ++i)
            other.push_back(GeoRand());
    });
    worker.join();
    EXPECT_EQ(mine, other);
    for (int v : mine) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, GEO_RAND_MAX);
    }
}

TEST(Point, RandomTurnLeftBetweenSixtyAndHundredTwentyDegrees)
{
    GeoSrand(0);
    for (int i = 0; i < 200; ++i) {
        C3Point p(1, 0, 3);
        p.RandomTurnLeft();
        EXPECT_EQ(p.z, 3);
        double angle = 0;
        ASSERT_EQ(Angle(C3Point(1, 0, 0), C3Point(p.x, p.y, 0), angle), 0);
        EXPECT_GE(angle, GEO_PI / 3 - 1e-9);
        EXPECT_LE(angle, 2 * GEO_PI / 3 + 1e-9);
    }
}
