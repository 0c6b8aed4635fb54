// The kit's display on small drawings made in the test: what is drawn, in which colour, where.
#include "kit/db/Database.h"
#include "kit/db/Entities.h"
#include "kit/render/DisplayDevice.h"
#include "kit/render/DrawingContext.h"
#include "kit/render/HatchPattern.h"
#include "kit/render/IndexPalette.h"
#include "kit/render/LinetypeDasher.h"
#include "kit/render/MTextLayout.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using kit::Point3;

// A drawing of 100 x 100 model units painted into 200 x 200 pixels: one unit is two pixels,
// y up in the drawing and down in the image.
class DisplayTest : public ::testing::Test {
protected:
    // Makes a fresh drawing. The text alignment test calls it again for each of its cases, so it
    // must replace both members together.
    void SetUp() override
    {
        db = std::shared_ptr<kit::Database>(kit::Database::createDefault());
        model = db->modelSpace();
    }

    // Adds to model space unless a block is given. Tests go on setting the layer or colour through
    // the returned pointer, before the first display list is made.
    kit::Entity* add(std::unique_ptr<kit::Entity> e, kit::BlockRecord* block = nullptr)
    {
        return db->appendEntity(block ? *block : *model, std::move(e));
    }

    kit::Line* addLine(Point3 a, Point3 b, kit::BlockRecord* block = nullptr)
    {
        auto line = std::make_unique<kit::Line>();
        line->start = a;
        line->end = b;
        // The cast relies on appendEntity handing back the entity it was given.
        return static_cast<kit::Line*>(add(std::move(line), block));
    }

    kit::LayerRecord* addLayer(const QString& name, int color)
    {
        auto layer = std::make_unique<kit::LayerRecord>();
        layer->name = name;
        // A colour index, the switch for true colour, and the true colour's value, which does not
        // count while the switch is false.
        layer->color = kit::Color{color, false, 0};
        return db->addRecord(db->layers, std::move(layer));
    }

    // Without a context the call makes its own and so starts with no display list. Tests that
    // count builds or change a setting between two paints must pass the same context each time.
    QImage paint(int colorMode = kit::DisplayDevice::kColor, kit::DrawingContext* useContext = nullptr)
    {
        kit::DrawingContext own(db);
        kit::DrawingContext& context = useContext ? *useContext : own;
        kit::DisplayDevice device;
        EXPECT_TRUE(device.setupLayoutViews(*db->layoutOfBlock(*model), context));
        // Looks straight down on (50, 50) with y up and shows 100 by 100 units, which makes two
        // pixels per unit in the 200 pixel image. The lookup in at depends on this scale.
        device.activeView()->setView({50, 50, 1}, {50, 50, 0}, {0, 1, 0}, 100, 100);
        // The lineweight test picks its sample point by this scale.
        device.activeView()->setLineweightToDcScale(0.2);
        device.setColorMode(colorMode);
        device.onSize(QRect(0, 0, 200, 200));
        QImage image(200, 200, QImage::Format_RGB32);
        // White is what the tests read as nothing drawn.
        image.fill(Qt::white);
        QPainter painter(&image);
        device.update(painter);
        return image;
    }

    // The colour at a drawing point.
    static QRgb at(const QImage& image, double x, double y)
    {
        // A line at y = 10.25 falls on 200 - 20.5 = 179.5, the middle of pixel row 179, which is
        // why the test lines lie a quarter unit off: at 10 they would run between two rows. The
        // mask drops the alpha byte. y must be above 0, since 0 would ask for row 200, outside the
        // image.
        return image.pixel(static_cast<int>(x * 2), static_cast<int>(200 - y * 2)) & 0xFFFFFF;
    }

    std::shared_ptr<kit::Database> db;
    // Belongs to the drawing in db and is replaced with it.
    kit::BlockRecord* model = nullptr;
};

TEST(IndexPaletteTest, LightBackgroundColours)
{
    const auto& p = kit::IndexPalette::lightBackground();
    const struct {
        int index;
        QRgb rgb;
    } cases[] = {
        {0, qRgb(255, 255, 255)}, {1, qRgb(255, 0, 0)},   {2, qRgb(255, 255, 0)}, {3, qRgb(0, 255, 0)},
        {5, qRgb(0, 0, 255)},     {7, qRgb(0, 0, 0)},     {8, qRgb(128, 128, 128)}, {10, qRgb(255, 0, 0)},
        {11, qRgb(255, 127, 127)}, {12, qRgb(204, 0, 0)}, {30, qRgb(255, 127, 0)}, {250, qRgb(51, 51, 51)},
        {255, qRgb(255, 255, 255)},
    };
    // The index is printed on failure, because the colours alone would not tell which entry is
    // wrong.
    for (const auto& c : cases)
        EXPECT_EQ(p[static_cast<std::size_t>(c.index)] & 0xFFFFFF, c.rgb & 0xFFFFFF) << c.index;
    // Red counts for 0.299 of the brightness, and 0.299 * 255 is 76.2. A plain average would give
    // 85.
    EXPECT_EQ(kit::IndexPalette::toGrey(qRgb(255, 0, 0)) & 0xFFFFFF, qRgb(76, 76, 76) & 0xFFFFFF);
}

TEST(LinetypeDasherTest, DashesRunOnAcrossCornersAndFinePatternsStayWhole)
{
    const kit::LinetypeDasher dasher({10, -5});
    // The path is 40 long and the pattern repeats after 15, so dashes cover 0 to 10, 15 to 25 and
    // 30 to 40 of its length. The corner lies at 20, inside the second dash, which therefore has
    // three points and ends at (20, 5).
    const auto dashes = dasher.dash({{0, 0}, {20, 0}, {20, 20}}, false);
    ASSERT_EQ(dashes.size(), 3u);
    EXPECT_EQ(dashes[0], (std::vector<QPointF>{{0, 0}, {10, 0}}));
    EXPECT_EQ(dashes[1], (std::vector<QPointF>{{15, 0}, {20, 0}, {20, 5}}));   // round the corner
    EXPECT_EQ(dashes[2], (std::vector<QPointF>{{20, 10}, {20, 20}}));

    const kit::LinetypeDasher dots({0, -2});
    EXPECT_EQ(dots.dash({{0, 0}, {5, 0}}, false).size(), 3u);   // dots at 0, 2 and 4
    EXPECT_FALSE(kit::LinetypeDasher({}).isDashed());
    EXPECT_FALSE(kit::LinetypeDasher({5}).isDashed());          // continuous
    // Drawn in full, this pattern would need about fifty billion dashes, so the line is expected
    // back in one piece.
    EXPECT_EQ(kit::LinetypeDasher({1e-9, -1e-9}).dash({{0, 0}, {100, 0}}, false).size(), 1u);
}

TEST(HatchPatternTest, LinesStopAtTheBoundaryAndLeaveIslandsEmpty)
{
    // Vertical lines every 10 units through a 100 x 100 square with a 40 x 40 island in the middle.
    const std::vector<std::vector<QPointF>> loops = {
        {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
        {{30, 30}, {70, 30}, {70, 70}, {30, 70}},
    };
    // The angle, a point on the first line, the step to the next line, and no dashes, so the lines
    // are unbroken. The step points left from x = 5, so the lines inside the square are reached by
    // repeating it backwards as well.
    const kit::Hatch::PatternLine line{M_PI / 2, Point3{5, 0, 0}, Point3{-10, 0, 0}, {}};
    const auto segments = kit::HatchPattern::segments({line}, loops);
    int acrossIsland = 0, beside = 0;
    // The result is a flat list in which two points in a row are the ends of one segment.
    for (std::size_t i = 0; i + 1 < segments.size(); i += 2) {
        const QPointF a = segments[i], b = segments[i + 1];
        const double x = a.x();
        // A segment may run up or down, so its ends are sorted before they are compared.
        const double lo = std::min(a.y(), b.y()), hi = std::max(a.y(), b.y());
        EXPECT_GE(lo, -1e-9);
        EXPECT_LE(hi, 100 + 1e-9);
        if (x > 30 && x < 70) {
            // Each part must lie wholly below or wholly above the island.
            EXPECT_TRUE(hi <= 30 + 1e-9 || lo >= 70 - 1e-9) << x;
            ++acrossIsland;
        } else {
            EXPECT_NEAR(hi - lo, 100, 1e-9);
            ++beside;
        }
    }
    EXPECT_EQ(acrossIsland, 8);   // x = 35, 45, 55, 65 below and above the island
    EXPECT_EQ(beside, 6);         // x = 5, 15, 25, 75, 85, 95
}

TEST_F(DisplayTest, LayersOffOrFrozenHideTheirEntitiesAndColoursFollowLayerBlockAndEntity)
{
    addLayer(QStringLiteral("red"), 1);
    // A layer that is off and one that is frozen are separate settings, and either must hide its
    // line.
    addLayer(QStringLiteral("off"), 3)->on = false;
    addLayer(QStringLiteral("frozen"), 3)->flags = kit::LayerRecord::kFrozen;
    addLine({10, 10.25, 0}, {90, 10.25, 0})->layer = QStringLiteral("red");            // by layer: red
    addLine({10, 20.25, 0}, {90, 20.25, 0})->layer = QStringLiteral("off");
    addLine({10, 30.25, 0}, {90, 30.25, 0})->layer = QStringLiteral("frozen");
    auto* own = addLine({10, 40.25, 0}, {90, 40.25, 0});
    own->color = kit::Color{5, false, 0};                                           // blue
    auto* rgb = addLine({10, 50.25, 0}, {90, 50.25, 0});
    rgb->color = kit::Color{5, true, 0x00C000};                                     // true colour wins

    // A block whose line is ByBlock on layer 0, referenced on layer "red" with colour 3 (green),
    // and whose other line on layer 0 (ByLayer) takes the reference's layer: red.
    auto block = std::make_unique<kit::BlockRecord>();
    block->name = QStringLiteral("B");
    kit::BlockRecord* b = db->addRecord(db->blocks, std::move(block));
    // Carries no colour of its own and takes the green of the reference, not the red of the
    // reference's layer.
    addLine({0, 0.25, 0}, {40, 0.25, 0}, b)->color = kit::Color{kit::Color::kByBlock, false, 0};
    addLine({0, 10.25, 0}, {40, 10.25, 0}, b);
    auto ref = std::make_unique<kit::BlockReference>();
    ref->blockName = QStringLiteral("B");
    ref->position = {10, 60, 0};
    ref->layer = QStringLiteral("red");
    ref->color = kit::Color{3, false, 0};
    add(std::move(ref));

    // The reference moves the block's lines to y = 60.25 and 70.25, from x = 10 to 50, so they are
    // sampled at x = 30 and the long lines at x = 50.
    const QImage image = paint();
    EXPECT_EQ(at(image, 50, 10.25), qRgb(255, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(at(image, 50, 20.25), 0xFFFFFFu);
    EXPECT_EQ(at(image, 50, 30.25), 0xFFFFFFu);
    EXPECT_EQ(at(image, 50, 40.25), qRgb(0, 0, 255) & 0xFFFFFF);
    EXPECT_EQ(at(image, 50, 50.25), 0x00C000u);
    EXPECT_EQ(at(image, 30, 60.25), qRgb(0, 255, 0) & 0xFFFFFF);
    EXPECT_EQ(at(image, 30, 70.25), qRgb(255, 0, 0) & 0xFFFFFF);

    const QImage grey = paint(kit::DisplayDevice::kGrey);
    // The red line turns into the same grey that the palette test expects for red.
    EXPECT_EQ(at(grey, 50, 10.25), qRgb(76, 76, 76) & 0xFFFFFF);
}

TEST_F(DisplayTest, NestedReferencesComposeTheirTransforms)
{
    auto inner = std::make_unique<kit::BlockRecord>();
    inner->name = QStringLiteral("inner");
    // The base point is taken off before the turn, so it lands on the reference's position. Left
    // in place, the point (5, 0) would turn to (0, 5) and end at (10, 5) in "outer".
    inner->basePoint = {5, 0, 0};
    kit::BlockRecord* in = db->addRecord(db->blocks, std::move(inner));
    addLine({5, 0, 0}, {15, 0, 0}, in);   // from the base point along x
    auto outer = std::make_unique<kit::BlockRecord>();
    outer->name = QStringLiteral("outer");
    kit::BlockRecord* out = db->addRecord(db->blocks, std::move(outer));
    auto innerRef = std::make_unique<kit::BlockReference>();
    innerRef->blockName = QStringLiteral("inner");
    innerRef->position = {10, 0, 0};
    innerRef->rotation = M_PI / 2;        // turned to point up
    add(std::move(innerRef), out);
    auto outerRef = std::make_unique<kit::BlockReference>();
    outerRef->blockName = QStringLiteral("outer");
    outerRef->position = {20, 20, 0};
    outerRef->scale = {2, 2, 1};
    add(std::move(outerRef));

    kit::DrawingContext context(db);
    // Reads the display list itself rather than an image, so positions can be checked far more
    // finely than a pixel.
    const auto list = context.displayList(*model);
    // The references add no items of their own; the one line is what remains.
    ASSERT_EQ(list->items.size(), 1u);
    // An item holds the index of its first point in the list's common point array.
    const kit::DisplayItem& item = list->items.front();
    // (5,0)-(15,0) in "inner" -> (10,0)-(10,10) in "outer" -> (40,20)-(40,40) in model space.
    EXPECT_NEAR(list->points[item.first].x(), 40, 1e-9);
    EXPECT_NEAR(list->points[item.first].y(), 20, 1e-9);
    EXPECT_NEAR(list->points[item.first + 1].x(), 40, 1e-9);
    EXPECT_NEAR(list->points[item.first + 1].y(), 40, 1e-9);
}

TEST_F(DisplayTest, LinetypesAreScaledAndMultipleInsertsRepeatTheirBlock)
{
    auto dashed = std::make_unique<kit::LinetypeRecord>();
    dashed->name = QStringLiteral("DASHED");
    dashed->dashes = {5, -2.5};
    dashed->patternLength = 7.5;
    db->addRecord(db->linetypes, std::move(dashed));
    // The drawing's scale and the line's own are multiplied: 2 * 0.5 leaves the pattern at its
    // defined size. Using just one of them would give dashes of 10 or 2.5.
    db->header.linetypeScale = 2.0;
    auto* line = addLine({0, 0, 0}, {30, 0, 0});
    line->linetype = QStringLiteral("DASHED");
    line->linetypeScale = 0.5;   // with LTSCALE 2: dashes of 5, gaps of 2.5

    auto block = std::make_unique<kit::BlockRecord>();
    block->name = QStringLiteral("P");
    kit::BlockRecord* b = db->addRecord(db->blocks, std::move(block));
    addLine({0, 0, 0}, {1, 0, 0}, b);
    auto grid = std::make_unique<kit::MInsertBlock>();
    grid->blockName = QStringLiteral("P");
    grid->position = {0, 50, 0};
    grid->columns = 3;
    grid->rows = 2;
    grid->columnSpacing = 10;
    grid->rowSpacing = 20;
    grid->scale = {2, 2, 1};      // spacings are not scaled
    add(std::move(grid));

    kit::DrawingContext context(db);
    const auto list = context.displayList(*model);
    // The dashed line is one item, and 3 columns by 2 rows of the block make six more.
    ASSERT_EQ(list->items.size(), 7u);
    // Items keep the order in which the entities were added, so the dashed line comes first.
    const kit::DisplayItem& dashes = list->items[0];
    ASSERT_EQ(dashes.kind, kit::DisplayItem::kSegments);
    ASSERT_EQ(dashes.count, 8u);   // 0-5, 7.5-12.5, 15-20, 22.5-27.5
    EXPECT_EQ(list->points[dashes.first + 2], QPointF(7.5, 0));
    EXPECT_EQ(list->points[dashes.first + 3], QPointF(12.5, 0));
    std::vector<QPointF> starts;
    for (std::size_t i = 1; i < list->items.size(); ++i)
        starts.push_back(list->points[list->items[i].first]);
    // Columns run within a row. If the scale of 2 reached the spacings, the second column would
    // start at 20 instead of 10.
    EXPECT_EQ(starts, (std::vector<QPointF>{{0, 50}, {10, 50}, {20, 50}, {0, 70}, {10, 70}, {20, 70}}));
    EXPECT_EQ(list->points[list->items[1].first + 1], QPointF(2, 50));   // the block's line, scaled
}

TEST_F(DisplayTest, TheDisplayListIsMadeOnceUntilTheDrawingChanges)
{
    addLine({10, 10, 0}, {90, 90, 0});
    kit::DrawingContext context(db);
    // Painting goes through a new device each time, so the list can be kept by the context alone.
    for (int i = 0; i < 3; ++i)
        paint(kit::DisplayDevice::kColor, &context);
    EXPECT_EQ(context.displayListBuilds(), 1);
    // The drawing itself is left as it is; the call alone makes the next paint build the list
    // again.
    context.invalidate();
    paint(kit::DisplayDevice::kColor, &context);
    EXPECT_EQ(context.displayListBuilds(), 2);
}

TEST_F(DisplayTest, LineweightsShowOnlyWhenPlotting)
{
    auto* line = addLine({10, 50.25, 0}, {90, 50.25, 0});
    line->lineweight = 100;   // 1 mm: 20 pixels at 0.2 pixels per hundredth
    kit::DrawingContext context(db);
    QImage screen = paint(kit::DisplayDevice::kColor, &context);
    // The sample lies 2.75 units, or 5.5 pixels, above the line: beyond a thin screen line, but
    // within the 10 pixels that a 20 pixel wide line reaches to each side.
    EXPECT_EQ(at(screen, 50, 53), 0xFFFFFFu);
    // Set without a call to invalidate, so it must take effect on a context that has already
    // painted.
    context.plotGeneration = true;
    QImage plotted = paint(kit::DisplayDevice::kColor, &context);
    EXPECT_EQ(at(plotted, 50, 53), 0u);
}

TEST_F(DisplayTest, SolidsHatchesWideLinesAndWipeouts)
{
    auto solid = std::make_unique<kit::Solid>();
    solid->corners[0] = {10, 10, 0};
    solid->corners[1] = {30, 10, 0};
    // The corners of a solid go in zigzag, not round the edge: the third lies above the first and
    // the fourth above the second.
    solid->corners[2] = {10, 30, 0};
    solid->corners[3] = {30, 30, 0};
    add(std::move(solid));

    auto hatch = std::make_unique<kit::Hatch>();
    hatch->solidFill = true;
    kit::Hatch::Loop outer;
    outer.flags = kit::Hatch::Loop::kPolyline;
    outer.vertices = {{50, 10, 0}, {90, 10, 0}, {90, 50, 0}, {50, 50, 0}};
    // The copy has the same flags as the outer loop, so the hole comes from the nesting of the
    // loops and not from a mark on the island.
    kit::Hatch::Loop island = outer;
    island.vertices = {{60, 20, 0}, {80, 20, 0}, {80, 40, 0}, {60, 40, 0}};
    hatch->loops = {outer, island};
    add(std::move(hatch));

    auto wide = std::make_unique<kit::LwPolyline>();
    wide->vertices = {{10, 70, 0, 0, 0}, {40, 70, 0, 0, 0}};
    // Three units to each side of y = 70, so the band reaches from 67 to 73 and the sample at 72
    // lies inside it.
    wide->constantWidth = 6;
    add(std::move(wide));

    // A wipeout hides the line drawn before it.
    addLine({60, 70.25, 0}, {90, 70.25, 0});
    auto wipeout = std::make_unique<kit::UnknownEntity>(QStringLiteral("WIPEOUT"));
    // The corner is (70, 60) and the sides are (20, 0) and (0, 20), with a boundary of half a unit
    // to each side of the middle. The wipeout thus covers x from 70 to 90 and y from 60 to 80,
    // which takes in the line from x = 70 on and leaves its first ten units.
    const std::pair<int, const char*> groups[] = {{10, "70"}, {20, "60"}, {11, "20"}, {21, "0"}, {12, "0"},
                                                  {22, "20"}, {13, "1"}, {23, "1"}, {71, "1"}, {14, "-0.5"},
                                                  {24, "-0.5"}, {14, "0.5"}, {24, "0.5"}};
    for (const auto& [code, value] : groups)
        wipeout->groups.push_back({code, QString::fromLatin1(value)});
    // Must be added after the line, since it covers what was drawn before it.
    add(std::move(wipeout));

    const QImage image = paint();
    EXPECT_EQ(at(image, 20, 20), 0u);          // solid
    EXPECT_EQ(at(image, 55, 30), 0u);          // hatch
    EXPECT_EQ(at(image, 70, 30), 0xFFFFFFu);   // its island
    EXPECT_EQ(at(image, 25, 72), 0u);          // the wide polyline's band
    EXPECT_EQ(at(image, 75, 70.25), 0xFFFFFFu);   // the wiped-out part of the line
    EXPECT_EQ(at(image, 65, 70.25), 0u);          // the part outside the wipeout
}

TEST_F(DisplayTest, HatchSplineEdgesAreFilledAlongTheirCurve)
{
    // A line and a spline back over it: by its chord the boundary would enclose nothing.
    auto hatch = std::make_unique<kit::Hatch>();
    hatch->solidFill = true;
    kit::Hatch::Loop loop;
    kit::Hatch::Edge line;
    line.start = {50, 60, 0};
    line.end = {90, 60, 0};
    kit::Hatch::Edge spline;
    spline.type = kit::Hatch::Edge::kSpline;
    spline.degree = 3;
    // With the end knots repeated four times, the cubic is a Bezier curve on its four control
    // points. Halfway along, the end points weigh 1/8 each and the inner ones 3/8 each, so y is 60
    // / 4 + 95 * 3 / 4 = 86.25 at x = 70.
    spline.knots = {0, 0, 0, 0, 1, 1, 1, 1};
    spline.controlPoints = {{90, 60, 0}, {90, 95, 0}, {50, 95, 0}, {50, 60, 0}};
    // The spline starts where the line ends and ends where it starts, which closes the loop.
    spline.start = spline.controlPoints.front();
    spline.end = spline.controlPoints.back();
    loop.edges = {line, spline};
    hatch->loops = {loop};
    add(std::move(hatch));
    const QImage image = paint();
    EXPECT_EQ(at(image, 70, 75), 0u);          // inside the curve
    EXPECT_EQ(at(image, 70, 90), 0xFFFFFFu);   // past it (the curve peaks at 86.25)
}

TEST_F(DisplayTest, TextsAreAlignedAtTheirAlignmentPoint)
{
    struct Case {
        int horizontal, vertical;
        double cx, cy;   // where the text's box centre lies relative to the alignment point (in heights)
    };
    // Centred and middle, the single middle mode, and right with top. For the last the box centre
    // lies half a height below the point.
    const Case cases[] = {{1, 2, 0, 0}, {4, 0, 0, 0}, {2, 3, -1, -0.5}};
    for (const Case& c : cases) {
        // Starts each case with an empty drawing; otherwise the texts of earlier cases would add
        // to the item count below.
        SetUp();
        auto text = std::make_unique<kit::Text>();
        // Capitals with flat tops and no descenders, so the height of the box is the cap height.
        text->text = QStringLiteral("HHHH");
        text->height = 10;
        text->horizontalMode = c.horizontal;
        text->verticalMode = c.vertical;
        text->alignmentPoint = {50, 50, 0};
        add(std::move(text));
        kit::DrawingContext context(db);
        const auto list = context.displayList(*model);
        ASSERT_EQ(list->items.size(), 1u);
        const QRectF box = list->items[0].box.rect();
        EXPECT_NEAR(box.height(), 10, 0.5) << c.horizontal;   // cap height is the text height
        // A negative cx stands for right alignment, where the right edge is compared instead of
        // the centre; its size is not used.
        const double x = c.cx < 0 ? box.right() : box.center().x();
        EXPECT_NEAR(x, 50, 1.5) << c.horizontal;
        // For the top aligned case the centre is expected at 50 - 0.5 * 10 = 45.
        EXPECT_NEAR(box.center().y(), 50 + c.cy * 10, 0.6) << c.horizontal;
    }
}

TEST_F(DisplayTest, MultiLineTextBreaksParagraphsAndWrapsAtItsWidth)
{
    auto& fonts = *kit::FontProvider::defaultProvider();
    const kit::MTextLayout layout(fonts);
    // Returns the box around the outlines of the laid-out text, not just its height. Strokes are
    // left out, so the text needs a font with filled glyphs.
    auto height = [&](const QString& contents, double width) {
        kit::MTextLayout::Parameters p;
        p.contents = contents;
        p.family = kit::FontProvider::fallbackFamily();
        p.height = 10;
        p.width = width;
        QRectF box;
        for (const auto& piece : layout.layout(p))
            box |= piece.outline.boundingRect();
        return box;
    };
    // y points up here, so top(), the smaller y of a QRectF, is the lower edge of the text: for
    // one line of height 10 it is the base line at -10.
    const QRectF one = height(QStringLiteral("AB CD"), 0);
    const QRectF two = height(QStringLiteral("AB\\PCD"), 0);
    // The width of 15 is too small for both words at height 10, so the space becomes the break.
    const QRectF wrapped = height(QStringLiteral("AB CD"), 15);
    EXPECT_NEAR(one.height(), 10, 0.5);
    // The second line's base line is 5/3 of the height below the first.
    EXPECT_NEAR(two.height(), 10 + 10 * 5.0 / 3, 0.5);
    // A wrapped line and a paragraph of the same words must be spaced alike.
    EXPECT_NEAR(wrapped.height(), two.height(), 0.5);
    EXPECT_LE(wrapped.width(), one.width());
    // Top-left attachment: the text hangs below its insertion point.
    EXPECT_NEAR(one.top(), -10, 0.5);
    // Formatting codes are not drawn as text, a bigger height shows, colours split the pieces.
    const QRectF tall = height(QStringLiteral("{\\H2x;AB}CD"), 0);
    // "2x" doubles the height of 10 for "AB"; after the brace "CD" is back at 10 on the same base
    // line, so the box is as high as "AB".
    EXPECT_NEAR(tall.height(), 20, 1.0);
    kit::MTextLayout::Parameters p;
    p.contents = QStringLiteral("AB{\\C1;CD}");
    p.family = kit::FontProvider::fallbackFamily();
    const auto pieces = layout.layout(p);
    // The colour holds inside the braces only, so the text splits into "AB" without a colour and
    // "CD" with colour 1.
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_FALSE(pieces[0].color);
    EXPECT_EQ(pieces[1].color, kit::DisplayColor::index(1));
}

TEST_F(DisplayTest, PaperViewportsShowModelSpaceInsideTheirOutlineOnly)
{
    // Model: a filled square from (0,0) to (100,100).
    auto solid = std::make_unique<kit::Solid>();
    solid->corners[0] = {0, 0, 0};
    solid->corners[1] = {100, 0, 0};
    solid->corners[2] = {0, 100, 0};
    solid->corners[3] = {100, 100, 0};
    add(std::move(solid));
    kit::BlockRecord* paper = db->paperSpace();
    ASSERT_TRUE(paper);
    auto overall = std::make_unique<kit::Viewport>();
    // Number 1 is the viewport of the sheet itself; the windows onto model space have higher
    // numbers.
    overall->id = 1;
    overall->width = 100;
    overall->height = 100;
    add(std::move(overall), paper);
    // A 20 x 20 viewport at (50, 50) showing model (40..60, 40..60) at 1:1.
    auto vp = std::make_unique<kit::Viewport>();
    vp->id = 2;
    vp->center = {50, 50, 0};
    vp->width = 20;
    vp->height = 20;
    vp->viewCenter = {50, 50, 0};
    // Equal to the height of the viewport, which makes the scale 1:1.
    vp->viewHeight = 20;
    vp->status = 1;
    add(std::move(vp), paper);

    kit::DrawingContext context(db);
    kit::DisplayDevice device;
    ASSERT_TRUE(device.setupLayoutViews(*db->layoutOfBlock(*paper), context));
    EXPECT_FALSE(device.isModelLayout());
    // The sheet is seen through the overall view, set to the same 100 by 100 units as in paint, so
    // that at works on this image too.
    device.overallView()->setView({50, 50, 1}, {50, 50, 0}, {0, 1, 0}, 100, 100);
    device.onSize(QRect(0, 0, 200, 200));
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter ends with this block, so the drawing is finished before pixels are read.
        QPainter painter(&image);
        device.update(painter);
    }
    EXPECT_EQ(at(image, 50, 50), 0u);          // inside the viewport: model's square
    // The model's square covers (30, 30) too, and at 1:1 about the same centre it would be drawn
    // there, so it is the clipping that keeps this pixel white.
    EXPECT_EQ(at(image, 30, 30), 0xFFFFFFu);   // outside: clipped
    EXPECT_EQ(context.displayListBuilds(), 2); // the sheet and model space
}

} // namespace
