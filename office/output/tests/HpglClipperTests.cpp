/*
 * Checks that HpglClipper turns painter paths into polygons that can be filled one by one without
 * changing the filled area. Paths are built from squares or an ellipse and passed to FillPieces;
 * the result is judged by the number of pieces, their summed area and sample points that have to
 * stay empty. A second test combines a clip shape with the page rectangle.
 */
#include "office/output/HpglClipper.h"

#include <gtest/gtest.h>

namespace {

// The shoelace sum; the absolute value makes the direction of turn irrelevant. A hole joined into
// the same polygon runs the other way round and is subtracted, so a 400 square with a 100 hole
// gives 150000.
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

// Clockwise as seen with y down. The turn matters to the non-zero rule, where an inner contour
// turning back cancels the outer one.
QPolygonF Square(double left, double top, double size, bool clockwise)
{
    QPolygonF square{QPointF(left, top), QPointF(left + size, top), QPointF(left + size, top + size),
                     QPointF(left, top + size)};
    if (!clockwise)
        std::reverse(square.begin(), square.end());
    return square;
}

struct FillCase {
    const char* name;
    Qt::FillRule rule;
    std::vector<QPolygonF> contours;
    std::size_t pieces;
    double area;
    std::vector<QPointF> empty; // points that must stay unfilled
};

} // namespace

// Each piece is filled on its own, so together the pieces must cover exactly what the fill
// rule fills: their areas add up to it and no piece covers an unfilled point.
TEST(HpglClipper, FillPiecesCoverWhatTheFillRuleFills)
{
    // The island case adds up to 360000 - 80000 + 2500 = 282500, in two pieces because the island
    // touches nothing around it.
    const FillCase cases[] = {
        {"hole, even-odd", Qt::OddEvenFill, {Square(100, 100, 400, true), Square(200, 200, 100, true)}, 1,
         400.0 * 400 - 100 * 100, {QPointF(250, 250)}},
        {"hole turning back, non-zero", Qt::WindingFill, {Square(100, 100, 400, true), Square(200, 200, 100, false)},
         1, 400.0 * 400 - 100 * 100, {QPointF(250, 250)}},
        {"same turn inside, non-zero: no hole", Qt::WindingFill,
         {Square(100, 100, 400, true), Square(200, 200, 100, true)}, 1, 400.0 * 400, {}},
        {"two holes and an island in one", Qt::OddEvenFill,
         {Square(0, 0, 600, true), Square(50, 50, 200, true), Square(350, 50, 200, true), Square(100, 100, 50, true)},
         2, 600.0 * 600 - 2 * 200 * 200 + 50 * 50, {QPointF(75, 75), QPointF(400, 100)}},
        {"crossing squares, non-zero: the union", Qt::WindingFill,
         {Square(0, 0, 200, true), Square(100, 100, 200, true)}, 1, 2 * 200.0 * 200 - 100 * 100, {}},
        {"crossing squares, even-odd: the overlap stays empty", Qt::OddEvenFill,
         {Square(0, 0, 200, true), Square(100, 100, 200, true)}, 2, 2 * 200.0 * 200 - 2 * 100 * 100,
         {QPointF(150, 150)}},
        {"apart", Qt::OddEvenFill, {Square(0, 0, 100, true), Square(300, 0, 100, false)}, 2, 2 * 100.0 * 100, {}},
    };
    // Reaches from -1000 to 2000 both ways, so the page edge cuts none of the cases.
    const HpglClipper clipper(QRectF(-1000, -1000, 3000, 3000));
    for (const FillCase& c : cases) {
        QPainterPath area;
        area.setFillRule(c.rule);
        for (const QPolygonF& contour : c.contours) {
            area.addPolygon(contour);
            area.closeSubpath();
        }
        const std::vector<QPolygonF> pieces = clipper.FillPieces(area);
        EXPECT_EQ(pieces.size(), c.pieces) << c.name;
        double total = 0.0;
        for (const QPolygonF& piece : pieces) {
            total += Area(piece);
            for (const QPointF& point : c.empty)
                EXPECT_FALSE(piece.containsPoint(point, Qt::OddEvenFill)) << c.name;
        }
        EXPECT_NEAR(total, c.area, 1.0) << c.name;
    }
}

TEST(HpglClipper, FillsAreCutToTheVisibleArea)
{
    HpglClipper clipper(QRectF(0, 0, 1000, 1000));
    QPainterPath circle;
    circle.addEllipse(QPointF(500, 500), 200, 200);
    clipper.SetClips({circle});
    QPainterPath square;
    square.addRect(500, 500, 600, 600); // its corner at the circle's centre, over the page's edge
    const std::vector<QPolygonF> pieces = clipper.FillPieces(square);
    ASSERT_EQ(pieces.size(), 1u);
    // The square covers a quarter of the circle, 3.14159 * 200 * 200 / 4 = 31416; the tolerance of
    // 200 leaves room for the curve becoming a polygon.
    EXPECT_NEAR(Area(pieces.front()), 3.14159265 * 200 * 200 / 4, 200.0);
}
