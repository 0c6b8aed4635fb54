// Shape fonts: the three kinds read from fonts compiled from our glyph tables, the programs of their
// characters run into strokes, and damaged or hostile fonts read without harm.
#include "kit/fonts/ShxFont.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// QD_TEST_FONTS_DIR has to be a string literal from the build, as it is joined to the "/" at
// compile time.
QString FontPath(const char* name)
{
    return QStringLiteral(QD_TEST_FONTS_DIR "/") + QLatin1String(name);
}

// Gives an empty array when the file cannot be read, so callers must check for that before looping
// over the bytes.
QByteArray FontBytes(const char* name)
{
    QFile file(FontPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An ordinary shape font of the given programs (each ending with its 0), shape 0 included.
QByteArray ShapesFont(std::initializer_list<std::pair<int, std::vector<int>>> shapes)
{
    // Lays the bytes out as readShapes expects them: header, three 16-bit numbers, the whole
    // index, then the bodies in index order.
    QByteArray out("AutoCAD-86 shapes 1.0\r\n\x1A");
    auto put16 = [&out](int v) {
        out.append(static_cast<char>(v & 0xFF));
        out.append(static_cast<char>((v >> 8) & 0xFF));
    };
    std::vector<QByteArray> bodies;
    for (const auto& [number, bytes] : shapes) {
        // The NUL after the name is required: without it addShape would take the first 0 inside
        // the program for the end of the name and drop the commands before it.
        QByteArray body("n");
        body.append('\0');
        for (int b : bytes)
            body.append(static_cast<char>(b & 0xFF));
        bodies.push_back(body);
    }
    // The first and last number. The reader does not use them, so they need not match the shapes
    // given.
    put16(0);
    put16(255);
    put16(static_cast<int>(shapes.size()));
    std::size_t i = 0;
    for (const auto& shape : shapes)
        put16(shape.first), put16(static_cast<int>(bodies[i++].size()));
    for (const QByteArray& body : bodies)
        out += body;
    return out;
}

double DistanceTo(const QPointF& p, const QPointF& centre)
{
    return std::hypot(p.x() - centre.x(), p.y() - centre.y());
}

// The expected shape counts leave out the font's own entry, which the readers turn into name and
// measures instead of storing it as a shape.
TEST(ShxFontTest, ReadsEachKindWithItsMeasures)
{
    struct Case {
        const char* file;
        kit::ShxFont::Kind kind;
        const char* name;
        int above, below, shapes;
    };
    const Case cases[] = {
        {"qdtest.shx", kit::ShxFont::Kind::Shapes, "qdtest", 8, 2, 9},
        {"qduni.shx", kit::ShxFont::Kind::Unifont, "qduni", 8, 2, 3},
        {"qdbig.shx", kit::ShxFont::Kind::BigFont, "qdbig", 8, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto font = kit::ShxFont::fromFile(FontPath(c.file));
        ASSERT_TRUE(font);
        EXPECT_EQ(font->kind(), c.kind);
        EXPECT_EQ(font->name(), QLatin1String(c.name));
        EXPECT_EQ(font->above(), c.above);
        EXPECT_EQ(font->below(), c.below);
        EXPECT_EQ(font->shapeCount(), c.shapes);
    }
}

TEST(ShxFontTest, VectorsAndDisplacementsGiveStrokesAndTheAdvance)
{
    const auto font = kit::ShxFont::fromFile(FontPath("qdtest.shx"));
    ASSERT_TRUE(font);
    // Three strokes show that lifting the pen separates them, and the advance that a last move
    // with the pen up still counts. These coordinates are small whole numbers, so they are
    // compared exactly; the arcs below need a tolerance.
    const kit::ShxFont::Glyph h = font->shape('H');
    ASSERT_EQ(h.strokes.size(), 3u);
    EXPECT_EQ(h.strokes[0], (std::vector<QPointF>{{0, 0}, {0, 8}}));
    EXPECT_EQ(h.strokes[1], (std::vector<QPointF>{{0, 4}, {6, 4}}));
    EXPECT_EQ(h.strokes[2], (std::vector<QPointF>{{6, 8}, {6, 0}}));
    EXPECT_EQ(h.advance, QPointF(8, 0));

    // Several vectors with the pen down make one stroke.
    const kit::ShxFont::Glyph e = font->shape('E');
    ASSERT_EQ(e.strokes.size(), 2u);
    EXPECT_EQ(e.strokes[0], (std::vector<QPointF>{{6, 8}, {0, 8}, {0, 0}, {6, 0}}));
    EXPECT_EQ(e.advance, QPointF(8, 0));
    // The space moves the pen without drawing.
    const kit::ShxFont::Glyph space = font->shape(' ');
    EXPECT_TRUE(space.strokes.empty());
    EXPECT_EQ(space.advance, QPointF(6, 0));
}

TEST(ShxFontTest, ArcsFollowTheirCircles)
{
    const auto font = kit::ShxFont::fromFile(FontPath("qdtest.shx"));
    ASSERT_TRUE(font);
    // 'O': up the left side, a half circle over the top (bulge), down, a half circle below.
    const kit::ShxFont::Glyph o = font->shape('O');
    ASSERT_EQ(o.strokes.size(), 1u);
    const std::vector<QPointF>& points = o.strokes[0];
    double highest = -1e9, lowest = 1e9;
    for (const QPointF& p : points) {
        // Only points clearly above the straight sides belong to the upper half circle. The margin
        // keeps the joints at y = 6 out, where rounding could put a point on either side.
        if (p.y() > 6 + 1e-9) {
            EXPECT_NEAR(DistanceTo(p, {3, 6}), 3.0, 1e-9);
        }
        if (p.y() < 2 - 1e-9) {
            EXPECT_NEAR(DistanceTo(p, {3, 2}), 3.0, 1e-9);
        }
        highest = std::max(highest, p.y());
        lowest = std::min(lowest, p.y());
    }
    // The arc tops out at 6 + 3 = 9 and bottoms out at 2 - 3 = -1. The tight tolerance needs a
    // chord to end exactly at the top, as the twelfth of 24 does; an odd number of chords would
    // miss it, so a change of kArcStep can break this.
    EXPECT_NEAR(highest, 9.0, 1e-9);
    EXPECT_NEAR(lowest, -1.0, 1e-9);
    EXPECT_NEAR(points.back().x(), 0.0, 1e-9);
    EXPECT_NEAR(points.back().y(), 2.0, 1e-9);
    EXPECT_EQ(o.advance, QPointF(8, 0));

    // The degree sign: a whole octant circle of radius 1 about (1, 7), back where it began.
    const kit::ShxFont::Glyph degree = font->shape(127);
    ASSERT_EQ(degree.strokes.size(), 1u);
    for (const QPointF& p : degree.strokes[0])
        EXPECT_NEAR(DistanceTo(p, {1, 7}), 1.0, 1e-9);
    // The circle starts and ends at (2, 7), its centre plus the radius at angle 0.
    EXPECT_NEAR(degree.strokes[0].back().x(), 2.0, 1e-9);
    EXPECT_NEAR(degree.strokes[0].back().y(), 7.0, 1e-9);
}

TEST(ShxFontTest, UnicodeAndBigFontsFindTheirCharacters)
{
    const auto unicode = kit::ShxFont::fromFile(FontPath("qduni.shx"));
    ASSERT_TRUE(unicode);
    const kit::ShxFont::Glyph delta = unicode->shape(0x394);
    ASSERT_EQ(delta.strokes.size(), 1u);
    EXPECT_EQ(delta.strokes[0], (std::vector<QPointF>{{0, 0}, {3, 8}, {6, 0}, {0, 0}}));

    const auto big = kit::ShxFont::fromFile(FontPath("qdbig.shx"));
    ASSERT_TRUE(big);
    EXPECT_TRUE(big->isLeadByte(0xD6));
    EXPECT_TRUE(big->isLeadByte(0x81));
    EXPECT_FALSE(big->isLeadByte(0x41));
    // zhong: the box, then the stroke through it.
    const kit::ShxFont::Glyph zhong = big->shape(0xD6D0);
    ASSERT_EQ(zhong.strokes.size(), 2u);
    EXPECT_EQ(zhong.strokes[0], (std::vector<QPointF>{{1, 2}, {1, 6}, {7, 6}, {7, 2}, {1, 2}}));
    EXPECT_EQ(zhong.strokes[1], (std::vector<QPointF>{{4, 0}, {4, 8}}));
    EXPECT_EQ(zhong.advance, QPointF(8, 0));
    // A code the font lacks gives an empty glyph from shape(), not an error.
    EXPECT_FALSE(big->hasShape(0xB0A1));
    EXPECT_TRUE(big->shape(0xB0A1).strokes.empty());
}

TEST(ShxFontTest, OtherBytesAreNoFont)
{
    // In turn: no bytes at all, the right text without the closing 0x1A, the beginning of another
    // format, and a complete header followed by one byte where readShapes needs six.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("AutoCAD-86 shapes 1.0"), QByteArray("PK\x03\x04"),
                                    QByteArray("AutoCAD-86 shapes 1.0\r\n\x1A\x01")})
        EXPECT_FALSE(kit::ShxFont::fromBytes(bytes));
    EXPECT_FALSE(kit::ShxFont::fromFile(QStringLiteral("/nonexistent/font.shx")));
}

// Reads each font cut at every length and with each byte changed in turn. Nothing is expected of
// the results, as a damaged font may be null or give odd strokes; the test passes if every read
// and run returns.
TEST(ShxFontTest, CutAndFlippedFontsReadWithoutHarm)
{
    for (const char* name : {"qdtest.shx", "qduni.shx", "qdbig.shx"}) {
        SCOPED_TRACE(name);
        const QByteArray whole = FontBytes(name);
        // Without this an unreadable file would make both loops run zero times and the test pass
        // without testing anything.
        ASSERT_FALSE(whole.isEmpty());
        for (qsizetype cut = 0; cut < whole.size(); ++cut)
            if (const auto font = kit::ShxFont::fromBytes(QByteArrayView(whole).first(cut)))
                for (std::uint32_t n : {0x48u, 0x4Fu, 0x394u, 0xD6D0u, 0xCDBCu})
                    font->shape(n);
        for (qsizetype at = 0; at < whole.size(); ++at) {
            QByteArray flipped = whole;
            // XOR with a nonzero value changes the byte whatever it was, so no round repeats the
            // intact font.
            flipped[at] = static_cast<char>(flipped[at] ^ 0xA5);
            if (const auto font = kit::ShxFont::fromBytes(flipped))
                for (std::uint32_t n : {0x48u, 0x45u, 0x4Fu, 127u, 0x394u, 0xD6D0u, 0xCDBCu})
                    font->shape(n);
        }
    }
}

TEST(ShxFontTest, HostileProgramsEnd)
{
    // 'A' calls itself, 'B' multiplies its scale without end, 'C' repeats displacements with no
    // (0,0) to end them, 'D' pushes far more positions than the stack holds.
    std::vector<int> pushes(200, 5);
    // One vector of length 1 to the east, then the end of the shape.
    pushes.push_back(0x10);
    pushes.push_back(0);
    const QByteArray bytes = ShapesFont({
        {'A', {0x14, 7, 'A', 0}},
        {'B', {4, 255, 4, 255, 4, 255, 4, 255, 4, 255, 4, 255, 0xF0, 0}},
        {'C', {9, 1, 1, 2, 2, 3, 3}},
        {'D', pushes},
    });
    const auto font = kit::ShxFont::fromBytes(bytes);
    ASSERT_TRUE(font);
    // Each level goes up by 1 before calling itself, so the levels that run before the depth limit
    // leave a visible stroke.
    const kit::ShxFont::Glyph a = font->shape('A');
    EXPECT_FALSE(a.strokes.empty());
    const kit::ShxFont::Glyph b = font->shape('B');
    ASSERT_EQ(b.strokes.size(), 1u);
    EXPECT_TRUE(std::isfinite(b.strokes[0].back().x()));
    // 255 cubed is about 16.6 million, so the third factor already reaches the cap of 1e6. The
    // vector 0xF0 then goes 15 units east at that scale.
    EXPECT_LE(b.strokes[0].back().x(), 15 * 1e6);
    const kit::ShxFont::Glyph c = font->shape('C');
    ASSERT_EQ(c.strokes.size(), 1u);
    // The displacements add up to 1 + 2 + 3 = 6 on both axes. The program then runs out of bytes,
    // and take() still delivers the stroke drawn so far.
    EXPECT_EQ(c.strokes[0].back(), QPointF(6, 6));
    // The pushes beyond the stack's limit are ignored and the vector after them still runs.
    EXPECT_EQ(font->shape('D').advance, QPointF(1, 0));
}

} // namespace
