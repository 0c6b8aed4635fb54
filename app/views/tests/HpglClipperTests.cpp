/*
 * Fills a square with a square hole through the clipper and checks the pieces by their shoelace
 * area and by a point inside the hole.
 */
#include "app/views/HpglClipper.h"

#include <gtest/gtest.h>

namespace {

double Area(const QPolygonF& polygon)
{
    double twice = 0.0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF& p = polygon[i];
        const QPointF& q = polygon[(i + 1) % polygon.size()];
        twice += p.x() * q.y() - q.x() * p.y();
    }
    return std::abs(twice) / 2;
}

} // namespace

TEST(HpglClipper, HolesAreJoinedToTheirOutline)
{
    HpglClipper clipper(QRectF(0, 0, 1000, 1000));
    QPainterPath ring;
    ring.addRect(100, 100, 400, 400);
    ring.addRect(200, 200, 100, 100);
    const std::vector<QPolygonF> pieces = clipper.FillPieces(ring);
    double area = 0.0;
    for (const QPolygonF& piece : pieces) {
        area += Area(piece);
        EXPECT_FALSE(piece.containsPoint(QPointF(250, 250), Qt::OddEvenFill));
    }
    // A seam walked out and back cancels in the shoelace sum, so one joined piece measures 160,000
    // − 10,000 = 150,000.
    EXPECT_NEAR(area, 400.0 * 400 - 100 * 100, 1.0);
    EXPECT_EQ(pieces.size(), 1u);
}
