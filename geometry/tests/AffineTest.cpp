#include <gtest/gtest.h>

#include <cmath>

#include "geometry/CAffine.h"
#include "geometry/CPointArray.h"

namespace {
C3Point Map(const CTransform& t, const C3Point& p)
{
    C3Point q;
    t.ApplyToPoint(p, q);
    return q;
}
} // namespace

TEST(Affine, RotationSnapsToQuarterTurns)
{
    struct Case {
        double angle, cosine, sine;
    } cases[] = {
        {-M_PI / 2, 0, -1},           {M_PI / 2 + 4e-6, 0, 1},  {M_PI, -1, 0},
        {3 * M_PI, -1, 0},            {-4 * M_PI + 1e-6, 1, 0}, {1e6 * GEO_TWO_PI + GEO_PI / 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        CAffine a;
        a.SetRotation(c.angle);
        EXPECT_EQ(a.Entry(0, 0), c.cosine);
        EXPECT_EQ(a.Entry(1, 0), c.sine);
        EXPECT_EQ(a.Entry(0, 1), -c.sine);
        EXPECT_EQ(a.Entry(1, 1), c.cosine);
    }
    CAffine nearFull;
    nearFull.SetRotation(2 * M_PI - 1e-7);
    EXPECT_NEAR(nearFull.Entry(1, 0), -1e-7, 1e-12);
    EXPECT_NE(nearFull.Entry(1, 0), 0.0);

    // Huge and non-finite angles finish.
    CAffine huge;
    huge.SetRotation(1e300);
    huge.SetRotation(INFINITY);
    huge.SetRotation(NAN);
}

TEST(Affine, CompositionOrder)
{
    CAffine move;
    move.SetMove(C3Point(1, 0, 0));
    CAffine turn;
    turn.SetRotation(GEO_PI / 2);
    // b first, then a.
    EXPECT_EQ(Map(CAffine(move, turn), C3Point(1, 0, 0)), C3Point(1, 1, 0));
    EXPECT_EQ(Map(CAffine(turn, move), C3Point(1, 0, 0)), C3Point(0, 2, 0));

    CAffine identity;
    identity.Combine(turn);
    EXPECT_TRUE(identity == turn);
    CAffine sequence = move;
    sequence.Combine(turn); // move, then turn
    EXPECT_EQ(Map(sequence, C3Point(1, 0, 0)), C3Point(0, 2, 0));

    CAffine about;
    about.RotateAbout(GEO_PI, C3Point(1, 1, 0));
    EXPECT_EQ(Map(about, C3Point(2, 1, 0)), C3Point(0, 1, 0));

    CAffine scaled;
    scaled.SetMove(C3Point(1, 2, 3));
    scaled.Scale(2, 3);
    EXPECT_EQ(scaled.GetTranslation(), C3Point(2, 6, 0));
    EXPECT_EQ(Map(scaled, C3Point(1, 1, 0)), C3Point(4, 9, 0));
}

TEST(Affine, InverseAndQueries)
{
    CAffine a;
    a.SetFromScratch(2, -1, 1, 3, 5, -7);
    CAffine inverse;
    ASSERT_EQ(inverse.SetInverse(a), 0);
    const C3Point p(3, -4, 0);
    EXPECT_TRUE(Map(inverse, Map(a, p)).Equal(p, 1e-12));
    C3Point back;
    EXPECT_EQ(a.ApplyInverseToPoint(Map(a, p), back), 0);
    EXPECT_TRUE(back.Equal(p, 1e-12));

    CAffine flat(1.0, 0.0);
    CAffine kept = inverse;
    EXPECT_EQ(kept.SetInverse(flat), GEO_DEGENERATE);
    EXPECT_TRUE(kept == inverse);
    C3Point untouched(7, 7, 7);
    flat.ApplyInverseToVector(C3Point(1, 1, 0), untouched);
    EXPECT_EQ(untouched, C3Point(7, 7, 7));

    CAffine scale(3.0, 4.0);
    EXPECT_EQ(scale.GetXScale(), 3.0);
    EXPECT_EQ(scale.GetYScale(), 4.0);
    EXPECT_EQ(scale.IsXY(), 1);
    EXPECT_EQ(scale.IsRotated(), 0);
    scale.ResetScale(1.0);
    EXPECT_EQ(scale.Entry(0, 0), 1.0);
    EXPECT_NEAR(scale.Entry(1, 1), 4.0 / 3.0, 1e-15);
}

TEST(Affine, FlipsAndRotationReading)
{
    struct Case {
        int flipX, flipY;
        FLIP_TYPE flip;
        double rotation;
    } cases[] = {{0, 0, FLIP_NONE, 0}, {1, 0, FLIP_X, 0}, {0, 1, FLIP_Y, 0}, {1, 1, FLIP_NONE, M_PI}};
    for (const Case& c : cases) {
        CAffine a;
        a.Set(c.flipX, c.flipY);
        FLIP_TYPE flip = FLIP_Y;
        EXPECT_NEAR(std::fabs(a.GetRotation(&flip)), c.rotation, 1e-13);
        EXPECT_EQ(flip, c.flip);
    }
    CAffine mirroredTurn;
    mirroredTurn.Set(1, 0);
    mirroredTurn.Rotate(0.3);
    FLIP_TYPE flip = FLIP_NONE;
    EXPECT_NEAR(mirroredTurn.GetRotation(&flip), 0.3, 1e-12);
    EXPECT_EQ(flip, FLIP_X);
}

TEST(Affine, ConstructionForms)
{
    CAffine ray;
    EXPECT_EQ(ray.RayToXAxis(C3Point(1, 1, 0), C3Point(0, 1, 0)), 0);
    EXPECT_EQ(Map(ray, C3Point(1, 1, 0)), C3Point(0, 0, 0));
    EXPECT_EQ(Map(ray, C3Point(1, 2, 0)), C3Point(1, 0, 0));

    C3Point axis(0, 0, 2);
    CAffine spin(&axis, GEO_PI / 2);
    EXPECT_EQ(axis, C3Point(0, 0, 1)); // normalised in place
    EXPECT_EQ(Map(spin, C3Point(1, 0, 0)), C3Point(0, 1, 0));

    // The arbitrary axis algorithm: +Z stays the identity, -Z mirrors x.
    EXPECT_TRUE(CAffine(C3Vector(0, 0, 1)) == CAffine());
    CAffine down{C3Vector(0, 0, -1)};
    EXPECT_EQ(Map(down, C3Point(1, 0, 0)), C3Point(-1, 0, 0));
    CAffine side{C3Vector(1, 0, 0)};
    EXPECT_EQ(Map(side, C3Point(1, 0, 0)), C3Point(0, 1, 0));
    EXPECT_EQ(Map(side, C3Point(0, 0, 1)), C3Point(1, 0, 0));

    C3Point origin(5, 5, 0), x(2, 0, 0), y(0, 3, 0);
    CAffine frame(&origin, &x, &y, nullptr);
    EXPECT_EQ(Map(frame, C3Point(1, 1, 1)), C3Point(6, 6, 1));

    CAffine twelve;
    twelve.SetFromScratch(1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 5, 6);
    EXPECT_EQ(Map(twelve, C3Point()), C3Point(4, 5, 6));
    CAffine along;
    along.SetOriginAndX(C3Point(1, 0, 0), C3Point(0, 2, 0));
    EXPECT_EQ(Map(along, C3Point(1, 0, 0)), C3Point(1, 2, 0));
}

TEST(Affine, PointPairFits)
{
    const C3Point source[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const C3Point target[3] = {{2, 3, 0}, {4, 3, 0}, {1, 5, 0}};
    CAffine fit;
    ASSERT_EQ(Affine3Pt(source, target, fit), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Map(fit, source[i]).Equal(target[i], 1e-12));

    const C3Point collinear[3] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}};
    EXPECT_EQ(Affine3Pt(collinear, target, fit), -1);
    const C3Point lifted[3] = {{0, 0, 0}, {1, 0, 1e-12}, {0, 1, 0}};
    EXPECT_EQ(Affine3Pt(lifted, target, fit), -1);

    const C3Point from[2] = {{0, 0, 0}, {1, 0, 0}};
    const C3Point to[2] = {{0, 0, 0}, {0, 2, 0}};
    CAffine similarity;
    ASSERT_EQ(Orthogonal2Pt(from, to, similarity), 0);
    EXPECT_NEAR(similarity.GetRotation(nullptr), GEO_PI / 2, 1e-12);
    EXPECT_NEAR(similarity.GetXScale(), 2.0, 1e-12);
    EXPECT_NEAR(similarity.GetYScale(), 2.0, 1e-12);
    const C3Point same[2] = {{1, 1, 0}, {1, 1 + 1e-7, 0}};
    EXPECT_EQ(Orthogonal2Pt(same, to, similarity), -1);
}

TEST(Affine, PointArrays)
{
    CAffine move;
    move.SetMove(C3Point(1, 2, 3));
    CPointArray in;
    in.Add(C3Point());
    in.Add(C3Point(1, 1, 1));
    CPointArray out;
    EXPECT_EQ(move.ApplyToPointArray(in, out), GEO_BAD_ARGUMENT);
    out.setSize(2);
    EXPECT_EQ(move.ApplyToPointArray(in, out), 0);
    EXPECT_EQ(out[1], C3Point(2, 3, 4));
    EXPECT_EQ(move.ApplyToPointArray(in), 0);
    EXPECT_EQ(in[0], C3Point(1, 2, 3));
    double m[4] = {0, -1, 1, 0};
    EXPECT_EQ(GeoApply2x2(m, C3Point(1, 0, 7)), C3Point(0, 1, 7));
}
