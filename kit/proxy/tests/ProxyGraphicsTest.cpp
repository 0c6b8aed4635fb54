// Proxy graphics decoded into entities: each primitive, the traits and transforms they are drawn
// with, and damaged graphics that give what came before the damage.
#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/proxy/ProxyGraphics.h"
#include "kit/testing/ProxyGraphicsTestWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using kittest::ProxyGraphicsWriter;

// Gives part i as a T, or null when the index is past the end or the part is of another type, so
// one ASSERT_TRUE covers both before the pointer is used. The pointer is borrowed: parts still
// owns the entity and must outlive it.
template <class T>
const T* As(const std::vector<std::unique_ptr<kit::Entity>>& parts, std::size_t i)
{
    return i < parts.size() ? dynamic_cast<const T*>(parts[i].get()) : nullptr;
}

// The expected entities follow the order of the writer's calls, so a primitive added to the chain
// shifts the index of those after it and changes the expected count of 10.
TEST(ProxyGraphicsTest, PrimitivesBecomeEntities)
{
    const QByteArray graphics = ProxyGraphicsWriter()
                                    .polyline({{0, 0, 0}, {100, 0, 0}})
                                    .polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}})
                                    .polygon({{0, 0, 5}, {4, 0, 5}, {4, 3, 5}})
                                    .polyline({{0, 0, 0}, {1, 1, 1}, {2, 0, 2}})
                                    .circle({5, 6, 0}, 2)
                                    .arc({0, 0, 0}, 3, {0, 1, 0}, std::numbers::pi / 2)
                                    .arcThrough({1, 0, 0}, {0, 1, 0}, {-1, 0, 0})
                                    .text({10, 20, 0}, 2.5, "QD-100")
                                    .unicodeText({10, 30, 0}, 3.5, QString::fromUtf8("减速器"))
                                    .lwPolyline({{0, 0}, {50, 0}, {50, 20}}, 1.0, true)
                                    .bytes();
    // Neither database nor owner is given, so this decoding has no tables, code page or version to
    // draw on.
    const auto parts = kit::ProxyGraphics::decode(graphics);
    ASSERT_EQ(parts.size(), 10u);

    // Two points become a Line; three or more points at one height, as in the next case, become a
    // light-weight polyline.
    const auto* line = As<kit::Line>(parts, 0);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->end.x, 100.0);
    const auto* open = As<kit::LwPolyline>(parts, 1);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->vertices.size(), 3u);
    EXPECT_FALSE(open->closed);
    const auto* closed = As<kit::LwPolyline>(parts, 2);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(closed->closed);
    // The three corners share z = 5, which becomes the elevation of the flat outline instead of a
    // coordinate of each vertex.
    EXPECT_EQ(closed->elevation, 5.0);
    const auto* spatial = As<kit::Polyline>(parts, 3);
    ASSERT_TRUE(spatial);
    // The heights 0, 1 and 2 differ, so one elevation cannot hold them and the points stay a 3D
    // polyline.
    EXPECT_EQ(spatial->kind(), kit::Polyline::Kind::Polyline3d);
    EXPECT_EQ(spatial->vertices.size(), 3u);

    const auto* circle = As<kit::Circle>(parts, 4);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->center.x, 5.0);
    EXPECT_EQ(circle->radius, 2.0);
    const auto* quarter = As<kit::Arc>(parts, 5);
    ASSERT_TRUE(quarter);
    // The arc is written with a start direction and a sweep. Direction (0, 1, 0) is the angle
    // pi/2, and a sweep of pi/2 from there ends at pi.
    EXPECT_NEAR(quarter->startAngle, std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(quarter->endAngle, std::numbers::pi, 1e-12);
    const auto* half = As<kit::Arc>(parts, 6);
    ASSERT_TRUE(half);
    EXPECT_NEAR(half->radius, 1.0, 1e-12);
    // The three points lie on the unit circle about the origin, at angles 0, pi/2 and pi. That
    // gives radius 1 and a sweep of pi, and going round counterclockwise makes the normal +z. The
    // angles are compared by their difference, so the test does not fix where the start angle is
    // measured from.
    EXPECT_NEAR(half->endAngle - half->startAngle, std::numbers::pi, 1e-12);
    EXPECT_NEAR(half->normal.z, 1.0, 1e-12);

    const auto* number = As<kit::Text>(parts, 7);
    ASSERT_TRUE(number);
    EXPECT_EQ(number->text, QStringLiteral("QD-100"));
    EXPECT_EQ(number->position.x, 10.0);
    EXPECT_EQ(number->height, 2.5);
    const auto* name = As<kit::Text>(parts, 8);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text, QString::fromUtf8("减速器"));

    const auto* packed = As<kit::LwPolyline>(parts, 9);
    ASSERT_TRUE(packed);
    ASSERT_EQ(packed->vertices.size(), 3u);
    EXPECT_TRUE(packed->closed);
    EXPECT_EQ(packed->vertices[1].x, 50.0);
    EXPECT_EQ(packed->vertices[2].y, 20.0);
    // The bulge of 1.0 belongs to the first vertex and so to the segment that leaves it; a bulge
    // of 1 is a half circle.
    EXPECT_EQ(packed->vertices[0].bulge, 1.0);
}

TEST(ProxyGraphicsTest, TraitsTransformsAndTheOwnersProperties)
{
    // The default database already has a layer at index 0, so FRAME gets index 1 and TEXTS index
    // 2. The calls layer(1) and layer(2) below depend on the order in which the records are added.
    auto db = kit::Database::createDefault();
    for (const char* name : {"FRAME", "TEXTS"}) {
        auto layer = std::make_unique<kit::LayerRecord>();
        layer->name = QLatin1String(name);
        db->addRecord(db->layers, std::move(layer));
    }
    auto style = std::make_unique<kit::TextStyleRecord>();
    style->name = QStringLiteral("HZ");
    // The text below names only its font file, in capitals. The style has to be found through this
    // field without regard to case, and the text then carries the style's name, HZ.
    style->fontFile = QStringLiteral("hztxt.shx");
    db->addRecord(db->textStyles, std::move(style));
    // The owner sets only a layer and a colour; these are what the first line must show, since it
    // is written before any trait.
    kit::ProxyEntity owner;
    owner.layer = QStringLiteral("PROXY");
    owner.color.index = 3;

    const QByteArray graphics = ProxyGraphicsWriter()
                                    .polyline({{0, 0, 0}, {1, 0, 0}})   // the owner's properties
                                    .layer(1)
                                    .color(1)
                                    .lineweight(50)
                                    .pushTranslation(100, 200)
                                    .polyline({{0, 0, 0}, {1, 0, 0}})
                                    .layer(2)
                                    .text2({0, 0, 0}, 5, "ABC", "HZTXT.SHX")
                                    .pop()
                                    .polyline({{0, 0, 0}, {1, 0, 0}})
                                    .layer(99)                              // no such layer
                                    .polyline({{0, 0, 0}, {1, 0, 0}})
                                    .bytes();
    const auto parts = kit::ProxyGraphics::decode(graphics, db.get(), &owner);
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[0]->layer, QStringLiteral("PROXY"));
    EXPECT_EQ(parts[0]->color.index, 3);
    const auto* moved = As<kit::Line>(parts, 1);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->layer, QStringLiteral("FRAME"));
    EXPECT_EQ(moved->color.index, 1);
    EXPECT_EQ(moved->lineweight, 50);
    // The line is drawn from (0, 0) to (1, 0) under a translation by (100, 200), so its start
    // moves to x = 100 and its end to y = 200.
    EXPECT_EQ(moved->start.x, 100.0);
    EXPECT_EQ(moved->end.y, 200.0);
    const auto* text = As<kit::Text>(parts, 2);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->layer, QStringLiteral("TEXTS"));
    EXPECT_EQ(text->style, QStringLiteral("HZ"));
    // The text is written at the origin between push and pop, so the translation alone puts it at
    // x = 100.
    EXPECT_EQ(text->position.x, 100.0);
    EXPECT_DOUBLE_EQ(text->widthFactor, 0.8);
    const auto* back = As<kit::Line>(parts, 3);
    ASSERT_TRUE(back);
    // The same line after the pop starts at 0 again, which shows that the translation ended with
    // it.
    EXPECT_EQ(back->start.x, 0.0);
    // Index 99 is past the end of the layer table. The line is still drawn, but on layer 0, not on
    // the owner's layer or on the last valid one.
    EXPECT_EQ(parts[4]->layer, QStringLiteral("0"));
}

TEST(ProxyGraphicsTest, DamagedGraphicsGiveWhatCameBeforeTheDamage)
{
    ProxyGraphicsWriter writer;
    writer.polyline({{0, 0, 0}, {1, 0, 0}}).text({0, 0, 0}, 1, "A").circle({0, 0, 0}, 1);
    const QByteArray whole = writer.bytes();
    ASSERT_EQ(kit::ProxyGraphics::decode(whole).size(), 3u);
    // Cut anywhere: the commands that end before the cut, never more.
    std::size_t previous = 0;
    // The loop includes the full length, where decoding gives 3 parts. As the number may not fall
    // from one cut to the next, no shorter cut can give more than 3.
    for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
        const std::size_t n = kit::ProxyGraphics::decode(QByteArrayView(whole).first(cut)).size();
        EXPECT_GE(n, previous);
        previous = n;
    }
    // Every byte flipped: no crash; nothing but lines, texts and circles comes out.
    for (qsizetype at = 0; at < whole.size(); ++at) {
        // Each round starts from a fresh copy, so just one byte is wrong at a time, with all eight
        // of its bits inverted.
        QByteArray flipped = whole;
        flipped[at] = static_cast<char>(flipped[at] ^ 0xFF);
        for (const auto& part : kit::ProxyGraphics::decode(flipped))
            EXPECT_TRUE(dynamic_cast<const kit::Line*>(part.get()) || dynamic_cast<const kit::Text*>(part.get())
                        || dynamic_cast<const kit::Circle*>(part.get()) || dynamic_cast<const kit::LwPolyline*>(part.get())
                        || dynamic_cast<const kit::Polyline*>(part.get()) || dynamic_cast<const kit::Arc*>(part.get()));
    }
    // Counts that promise more than the data holds, strings without their end, unknown kinds.
    QByteArray manyPoints(4, '\0');
    // Read as a little-endian 32-bit count, the bytes FF 00 00 7F are 2130706687 points, with no
    // point data behind them.
    manyPoints[0] = static_cast<char>(0xFF);
    manyPoints[3] = static_cast<char>(0x7F);
    const QByteArray hostile = ProxyGraphicsWriter()
                                   .raw(kit::ProxyGraphics::kPolyline, manyPoints)
                                   .raw(kit::ProxyGraphics::kText, QByteArray(80, 'x'))
                                   .raw(kit::ProxyGraphics::kLwPolyline, QByteArray(3, '\xFF'))
                                   .raw(999, QByteArray(16, '\0'))
                                   .circle({0, 0, 0}, 2)
                                   .bytes();
    // The four commands before the circle have bad contents or an unknown kind, but the decoder
    // can still step over them. They yield no entity, and the circle after them must still come
    // out.
    const auto parts = kit::ProxyGraphics::decode(hostile);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(As<kit::Circle>(parts, 0));
    EXPECT_TRUE(kit::ProxyGraphics::decode(QByteArray()).empty());
}

TEST(ProxyGraphicsTest, AProxyExplodesIntoItsGraphics)
{
    kit::ProxyEntity proxy;
    // A proxy without graphics explodes into nothing.
    EXPECT_TRUE(proxy.explode().empty());
    proxy.graphicsData = ProxyGraphicsWriter().polyline({{0, 0, 0}, {1, 0, 0}}).bytes();
    proxy.layer = QStringLiteral("P");
    const auto parts = proxy.explode();
    ASSERT_EQ(parts.size(), 1u);
    // No layer is passed to explode, so P can only come from the proxy itself, acting as the owner
    // of its parts.
    EXPECT_EQ(parts[0]->layer, QStringLiteral("P"));
}

} // namespace
