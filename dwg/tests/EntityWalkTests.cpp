#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "dwg/BlockAccepters.h"
#include "dwg/CDwgSettingConfig.h"
#include "dwg/EntityWalk.h"
#include "dwg/tests/WalkTestDrawing.h"
#include "geometry/COle2Frame.h"
#include "host/CHostAppProgressMeter.h"
#include "host/testing/CancellingContex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <numbers>
#include <string>

using walktest::Drawing;
using walktest::Segment;
using walktest::SegmentsOf;

namespace {

constexpr double kMinLength = 50.0;

// What a frame walk of the model layout delivered: the lines outside references and one list
// per top-level reference group.
struct FrameWalk {
    explicit FrameWalk(Drawing& drawing, CDelvanContex* contex = nullptr) : fragment(0.0001, nullptr)
    {
        const kit::Error error = WalkLayoutEntities(&fragment, nullptr, *drawing.db, drawing.ModelLayout(),
                                                    ACCEPT_FRAME_LINES, nullptr, contex, kMinLength);
        EXPECT_TRUE(error.isOk());
        fragment.EndGroupIn();
    }
    std::vector<Segment> Loose() { return SegmentsOf(fragment.FirstList()); }
    std::vector<Segment> All()
    {
        std::vector<Segment> all = Loose();
        for (int i = 0; i < fragment.GroupCount(); ++i) {
            const std::vector<Segment> group = SegmentsOf(*fragment.Group(i));
            all.insert(all.end(), group.begin(), group.end());
        }
        std::sort(all.begin(), all.end());
        return all;
    }
    CFragment fragment;
};

// A table-lines walk: the filter collects axis-parallel lines in its own lists.
struct LineWalk {
    explicit LineWalk(Drawing& drawing)
    {
        const CQuorelDelvanConfig none;
        filter.InitUsingConfig(ZPPoint(0, 0), ZPPoint(1000, 1000), 1.0, &none, FILTER_MODE_COLLECT_LINES);
        EXPECT_TRUE(WalkLayoutEntities(nullptr, &filter, *drawing.db, drawing.ModelLayout(), ACCEPT_TABLE_LINES,
                                       nullptr, nullptr)
                        .isOk());
    }
    int Count() const { return filter.GetHorizontalLines().Size() + filter.GetVerticalLines().Size(); }
    CQuorelFilter filter;
};

struct TextWalk {
    explicit TextWalk(Drawing& drawing, int mode = ACCEPT_FIELD_TEXTS, CExtents* box = nullptr)
    {
        EXPECT_TRUE(WalkLayoutEntities(nullptr, &catcher.filter, *drawing.db, drawing.ModelLayout(), mode, box,
                                       nullptr)
                        .isOk());
    }
    std::vector<QString> Contents()
    {
        std::vector<QString> texts;
        for (int i = 0; i < catcher.Field().GetTextCount(); ++i)
            texts.push_back(catcher.Field().GetTextAt(i).GetContents());
        return texts;
    }
    walktest::TextCatcher catcher;
};

class RecordingMeter : public CHostAppProgressMeter {
public:
    void start(const wchar_t* text) override { texts.emplace_back(text ? text : L""); }
    void stop() override { ++stops; }
    void meterProgress() override { ++steps; }
    void setLimit(int steps) override { limit = steps; }
    void setPrefix(const wchar_t*) override {}
    std::vector<std::wstring> texts;
    int stops = 0;
    int steps = 0;
    int limit = 0;
};

} // namespace

TEST(EntityWalk, LineAccepterTable)
{
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        const char* linetype;
        bool frame;   // delivered in the frame walk
        bool table;   // delivered in the table-lines walk (axis-parallel lines only are kept there)
    };
    const Case cases[] = {
        {"horizontal 49.9", 0, 0, 49.9, 0, "ByLayer", false, true},
        {"horizontal 50", 0, 0, 50, 0, "ByLayer", true, true},
        {"vertical 50", 0, 0, 0, 50, "Continuous", true, true},
        {"vertical 49.99", 0, 0, 0, 49.99, "Continuous", false, true},
        {"reversed 60", 60, 10, 0, 10, "ByLayer", true, true},
        {"almost horizontal", 0, 0, 100, 0.000005, "ByLayer", true, true},
        {"slanted", 0, 0, 100, 1, "ByLayer", false, false},
        {"dashed", 0, 0, 100, 0, "DASHED", false, false},
        {"ByBlock at the top level", 0, 0, 100, 0, "ByBlock", true, true},
    };
    for (const Case& c : cases) {
        Drawing drawing;
        drawing.Line(drawing.Model(), c.x1, c.y1, c.x2, c.y2).linetype = QString::fromLatin1(c.linetype);
        EXPECT_EQ(FrameWalk(drawing).Loose().size(), c.frame ? 1u : 0u) << c.what;
        EXPECT_EQ(LineWalk(drawing).Count(), c.table ? 1 : 0) << c.what;
    }
}

TEST(EntityWalk, LayerAndVisibilityTests)
{
    Drawing drawing;
    drawing.Layer(QStringLiteral("OFF")).on = false;
    drawing.Layer(QStringLiteral("FROZEN")).flags = kit::LayerRecord::kFrozen;
    drawing.Layer(QStringLiteral("*STAR"));
    drawing.Layer(QStringLiteral("HIDDEN"), QStringLiteral("DASHED"));
    drawing.Line(drawing.Model(), 0, 0, 100, 0).layer = QStringLiteral("OFF");
    drawing.Line(drawing.Model(), 0, 10, 100, 10).layer = QStringLiteral("FROZEN");
    drawing.Line(drawing.Model(), 0, 20, 100, 20).layer = QStringLiteral("*STAR");
    drawing.Line(drawing.Model(), 0, 30, 100, 30).layer = QStringLiteral("HIDDEN");   // ByLayer: dashed
    drawing.Line(drawing.Model(), 0, 40, 100, 40).invisible = true;
    kit::BlockRecord& block = drawing.Block(QStringLiteral("B"));
    drawing.Line(block, 0, 0, 100, 0);
    drawing.Insert(drawing.Model(), QStringLiteral("B"), 0, 100).layer = QStringLiteral("FROZEN");
    drawing.Line(drawing.Model(), 0, 50, 100, 50);
    drawing.Add(drawing.Model(), std::make_unique<kit::Circle>());
    drawing.Add(drawing.Model(), std::make_unique<kit::Arc>());
    drawing.Add(drawing.Model(), std::make_unique<kit::ProxyEntity>());
    drawing.Add(drawing.Model(), std::make_unique<kit::UnknownEntity>(QStringLiteral("HELIX")));
    // A table shows itself through a block, which is not walked into.
    auto table = std::make_unique<kit::Table>();
    table->blockName = QStringLiteral("B");
    drawing.Add(drawing.Model(), std::move(table));

    FrameWalk walk(drawing);
    EXPECT_EQ(walk.All(), (std::vector<Segment>{{0, 50, 100, 50}}));
    EXPECT_EQ(walk.fragment.GroupCount(), 0);
}

TEST(EntityWalk, NamesInAnyLetterCaseFindTheSameLayersAndLinetypes)
{
    // Runs of entities with the same name and names that differ only in letter case, so that
    // every name is found once and then remembered.
    Drawing drawing;
    drawing.Layer(QStringLiteral("Frozen")).flags = kit::LayerRecord::kFrozen;
    drawing.Layer(QStringLiteral("Hidden"), QStringLiteral("Dashed"));
    struct Case {
        const char* layer;
        const char* linetype;
        bool delivered;
    };
    const Case cases[] = {
        {"0", "ByLayer", true},        {"0", "BYLAYER", true},       {"FROZEN", "ByLayer", false},
        {"frozen", "ByLayer", false},  {"0", "dashed", false},       {"0", "DASHED", false},
        {"0", "continuous", true},     {"hidden", "bylayer", false}, {"HIDDEN", "Continuous", true},
        {"Hidden", "byblock", true},   {"0", "ByLayer", true},       {"FROZEN", "Continuous", false},
        {"unknown", "unknown", true},  {"frozen", "dashed", false},  {"0", "0", true},
    };
    std::vector<Segment> expected;
    double y = 0;
    for (const Case& c : cases) {
        kit::Line& line = drawing.Line(drawing.Model(), 0, y, 100, y);
        line.layer = QString::fromLatin1(c.layer);
        line.linetype = QString::fromLatin1(c.linetype);
        if (c.delivered)
            expected.push_back({0, y, 100, y});
        y += 10;
    }
    EXPECT_EQ(FrameWalk(drawing).All(), expected);
}

TEST(EntityWalk, PolylineAccepterTable)
{
    using V = kit::LwPolyline::Vertex;
    struct Case {
        const char* what;
        std::vector<V> vertices;
        bool closed;
        std::vector<Segment> delivered;
    };
    const Case cases[] = {
        {"closed rectangle", {{0, 0}, {420, 0}, {420, 297}, {0, 297}}, true,
         {{0, 0, 420, 0}, {0, 297, 0, 0}, {420, 0, 420, 297}, {420, 297, 0, 297}}},
        {"slanted side", {{0, 0}, {420, 0}, {420.0001, 297}, {0, 297}}, true, {}},
        {"short side", {{0, 0}, {420, 0}, {420, 40}, {0, 40}}, true, {}},
        {"tapered width", {{0, 0, 0, 0, 2}, {420, 0}, {420, 297}, {0, 297}}, true, {}},
        {"constant widths", {{0, 0, 0, 1, 1}, {420, 0, 0, 1, 1}, {420, 297, 0, 1, 1}}, false,
         {{0, 0, 420, 0}, {420, 0, 420, 297}}},
        {"arc between sides", {{0, 0}, {100, 0, 1}, {100, 100}, {0, 100}}, false,
         {{0, 0, 100, 0}, {100, 100, 0, 100}}},
        {"starting with an arc", {{0, 0, 1}, {0, 100}, {100, 100}, {100, 0}}, false,
         {{0, 100, 100, 100}, {100, 100, 100, 0}}},
        {"closing arc", {{0, 0}, {100, 0}, {100, 100, 0.5}}, true, {{0, 0, 100, 0}, {100, 0, 100, 100}}},
        {"repeated vertex", {{0, 0}, {100, 0}, {100, 0}, {100, 100}}, false, {{0, 0, 100, 0}, {100, 0, 100, 100}}},
    };
    for (const Case& c : cases) {
        Drawing drawing;
        auto polyline = std::make_unique<kit::LwPolyline>();
        polyline->vertices = c.vertices;
        polyline->closed = c.closed;
        drawing.Add(drawing.Model(), std::move(polyline));
        std::vector<Segment> expected = c.delivered;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FrameWalk(drawing).All(), expected) << c.what;
    }
}

TEST(EntityWalk, PolylinesOfOtherKinds)
{
    auto polyline = [](int flags, std::vector<kit::Point3> points, int vertexFlags = 0) {
        auto p = std::make_unique<kit::Polyline>();
        p->flags = flags;
        for (const kit::Point3& point : points) {
            kit::Polyline::Vertex v;
            v.position = point;
            v.flags = vertexFlags;
            p->vertices.push_back(v);
        }
        return p;
    };
    {
        Drawing drawing;   // a 2D polyline with curve-fit vertices
        drawing.Add(drawing.Model(),
                    polyline(kit::Polyline::kCurveFit, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}, kit::Polyline::kExtraVertex));
        EXPECT_TRUE(FrameWalk(drawing).All().empty());
    }
    {
        Drawing drawing;   // a plain closed 2D polyline
        drawing.Add(drawing.Model(), polyline(kit::Polyline::kClosed, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}));
        EXPECT_EQ(FrameWalk(drawing).All().size(), 4u);
    }
    {
        Drawing drawing;   // a 3D polyline with two coincident vertices
        drawing.Add(drawing.Model(), polyline(kit::Polyline::kIs3d, {{0, 0, 0}, {100, 0, 0}, {100, 0, 0}, {100, 100, 0}}));
        EXPECT_TRUE(FrameWalk(drawing).All().empty());
        EXPECT_EQ(LineWalk(drawing).Count(), 2);   // the point is no axis-parallel line
    }
    {
        Drawing drawing;   // a mesh accepts nothing
        drawing.Add(drawing.Model(), polyline(kit::Polyline::kIsMesh, {{0, 0, 0}, {100, 0, 0}}));
        EXPECT_TRUE(FrameWalk(drawing).All().empty());
    }
}

TEST(EntityWalk, BlockReferencesByRotation)
{
    struct Case {
        const char* what;
        double rotation;
        bool multiInsert;
        bool walked;
    };
    const Case cases[] = {
        {"0.5 rad", 0.5, false, false},
        {"quarter turn", 1.5707963, false, true},
        {"half turn", 3.1415926535898, false, true},
        {"three quarters", 4.7123889803847, false, true},
        {"full turn", 2 * std::numbers::pi, false, true},
        {"multi-insert half turn", 3.1415926535898, true, false},
        {"multi-insert quarter turn", 1.5707963, true, true},
    };
    for (const Case& c : cases) {
        Drawing drawing;
        kit::BlockRecord& block = drawing.Block(QStringLiteral("B"));
        drawing.Line(block, 0, 0, 100, 0);
        kit::BlockReference* reference = nullptr;
        if (c.multiInsert) {
            auto insert = std::make_unique<kit::MInsertBlock>();
            insert->blockName = QStringLiteral("B");
            insert->rotation = c.rotation;
            reference = &drawing.Add(drawing.Model(), std::move(insert));
        } else {
            reference = &drawing.Insert(drawing.Model(), QStringLiteral("B"), 500, 500, c.rotation);
        }
        drawing.Attribute(*reference, QStringLiteral("A1"), 500, 500);
        EXPECT_EQ(FrameWalk(drawing).All().size(), c.walked ? 1u : 0u) << c.what;
        // A multi-insert's attributes are never delivered; a skipped reference's neither.
        EXPECT_EQ(TextWalk(drawing).Contents().size(), c.walked && !c.multiInsert ? 1u : 0u) << c.what;
    }
}

TEST(EntityWalk, QuarterTurnReferencePlacesItsLines)
{
    Drawing drawing;
    kit::BlockRecord& block = drawing.Block(QStringLiteral("B"), 10, 0);
    drawing.Line(block, 10, 0, 110, 0);
    const kit::BlockReference& reference =
        drawing.Insert(drawing.Model(), QStringLiteral("B"), 500, 500, std::numbers::pi / 2, 2);
    FrameWalk walk(drawing);
    EXPECT_TRUE(walk.Loose().empty());
    ASSERT_EQ(walk.fragment.GroupCount(), 1);
    EXPECT_EQ(walk.fragment.Group(0)->ID(), static_cast<std::int64_t>(reference.handle.value()));
    EXPECT_EQ(SegmentsOf(*walk.fragment.Group(0)), (std::vector<Segment>{{500, 500, 500, 700}}));
}

TEST(EntityWalk, MultiInsertWalksEveryInstance)
{
    Drawing drawing;
    kit::BlockRecord& block = drawing.Block(QStringLiteral("CELL"));
    drawing.Line(block, 0, 0, 60, 0);
    auto insert = std::make_unique<kit::MInsertBlock>();
    insert->blockName = QStringLiteral("CELL");
    insert->position = {1000, 0, 0};
    insert->rows = 2;
    insert->columns = 3;
    insert->columnSpacing = 100;
    insert->rowSpacing = 50;
    insert->scale = {2, 2, 1};
    drawing.Add(drawing.Model(), std::move(insert));
    FrameWalk walk(drawing);
    std::vector<Segment> expected;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            expected.push_back({1000.0 + column * 100, row * 50.0, 1120.0 + column * 100, row * 50.0});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(walk.All(), expected);
    EXPECT_EQ(walk.fragment.GroupCount(), 0);   // a multi-insert opens no group of its own
}

TEST(EntityWalk, NestedReferencesStayInTheOuterGroup)
{
    Drawing drawing;
    kit::BlockRecord& inner = drawing.Block(QStringLiteral("INNER"));
    drawing.Line(inner, 0, 0, 60, 0);
    kit::BlockRecord& outer = drawing.Block(QStringLiteral("OUTER"));
    drawing.Insert(outer, QStringLiteral("INNER"), 100, 0, std::numbers::pi / 2, 2);
    drawing.Line(outer, 0, 0, 0, 80);
    auto definition = std::make_unique<kit::AttributeDefinition>();
    definition->text = QStringLiteral("default");
    drawing.Add(outer, std::move(definition));
    auto viewport = std::make_unique<kit::Viewport>();
    viewport->center = {10, 20, 0};
    viewport->width = 20;
    viewport->height = 10;
    drawing.Add(outer, std::move(viewport));
    const kit::BlockReference& reference = drawing.Insert(drawing.Model(), QStringLiteral("OUTER"), 1000, 0);

    FrameWalk walk(drawing);
    EXPECT_TRUE(walk.Loose().empty());
    ASSERT_EQ(walk.fragment.GroupCount(), 1);
    EXPECT_EQ(walk.fragment.Group(0)->ID(), static_cast<std::int64_t>(reference.handle.value()));
    std::vector<Segment> group = SegmentsOf(*walk.fragment.Group(0));
    std::sort(group.begin(), group.end());
    EXPECT_EQ(group, (std::vector<Segment>{{1000, 0, 1000, 80}, {1100, 0, 1100, 120}}));
    ASSERT_EQ(walk.fragment.m_cOleFrameArray.Size(), 1);
    auto* frame = static_cast<COle2Frame*>(walk.fragment.m_cOleFrameArray[0]);
    EXPECT_DOUBLE_EQ(frame->StartPoint().x, 1000);
    EXPECT_DOUBLE_EQ(frame->StartPoint().y, 15);
    EXPECT_DOUBLE_EQ(frame->EndPoint().x, 1020);
    EXPECT_DOUBLE_EQ(frame->EndPoint().y, 25);
    // The attribute definition inside the block is no text of the drawing.
    EXPECT_TRUE(TextWalk(drawing).Contents().empty());
}

TEST(EntityWalk, ViewportRectanglesOfALayout)
{
    Drawing drawing;
    auto viewport = std::make_unique<kit::Viewport>();
    viewport->center = {210, 148.5, 0};
    viewport->width = 420;
    viewport->height = 297;
    drawing.Add(drawing.Model(), std::move(viewport));
    FrameWalk walk(drawing);
    ASSERT_EQ(walk.fragment.m_cOleFrameArray.Size(), 1);
    auto* frame = static_cast<COle2Frame*>(walk.fragment.m_cOleFrameArray[0]);
    EXPECT_DOUBLE_EQ(frame->StartPoint().x, 0);
    EXPECT_DOUBLE_EQ(frame->StartPoint().y, 0);
    EXPECT_DOUBLE_EQ(frame->EndPoint().x, 420);
    EXPECT_DOUBLE_EQ(frame->EndPoint().y, 297);
    EXPECT_TRUE(walk.All().empty());
    EXPECT_EQ(LineWalk(drawing).Count(), 0);
}

TEST(EntityWalk, LinetypesInsideBlocks)
{
    struct Case {
        const char* what;
        const char* referenceLayerLinetype;
        const char* referenceLinetype;
        const char* lineLayer;
        const char* lineLinetype;
        bool delivered;
    };
    const Case cases[] = {
        {"ByLayer on 0, reference layer continuous", "Continuous", "ByLayer", "0", "ByLayer", true},
        {"ByLayer on 0, reference layer dashed", "DASHED", "ByLayer", "0", "ByLayer", false},
        {"ByBlock, reference dashed", "Continuous", "DASHED", "0", "ByBlock", false},
        {"ByBlock, reference ByLayer on a dashed layer", "DASHED", "ByLayer", "0", "ByBlock", false},
        {"ByBlock, reference continuous", "DASHED", "Continuous", "0", "ByBlock", true},
        {"own dashed linetype", "Continuous", "ByLayer", "0", "DASHED", false},
    };
    for (const Case& c : cases) {
        Drawing drawing;
        drawing.Layer(QStringLiteral("REF"), QString::fromLatin1(c.referenceLayerLinetype));
        kit::BlockRecord& block = drawing.Block(QStringLiteral("B"));
        kit::Line& line = drawing.Line(block, 0, 0, 100, 0);
        line.layer = QString::fromLatin1(c.lineLayer);
        line.linetype = QString::fromLatin1(c.lineLinetype);
        kit::BlockReference& reference = drawing.Insert(drawing.Model(), QStringLiteral("B"), 0, 0);
        reference.layer = QStringLiteral("REF");
        reference.linetype = QString::fromLatin1(c.referenceLinetype);
        EXPECT_EQ(FrameWalk(drawing).All().size(), c.delivered ? 1u : 0u) << c.what;
    }
    // ByBlock through two levels: the inner reference is ByBlock, the outer one dashed.
    Drawing drawing;
    kit::BlockRecord& inner = drawing.Block(QStringLiteral("IN"));
    drawing.Line(inner, 0, 0, 100, 0).linetype = QStringLiteral("ByBlock");
    kit::BlockRecord& outer = drawing.Block(QStringLiteral("OUT"));
    drawing.Insert(outer, QStringLiteral("IN"), 0, 0).linetype = QStringLiteral("ByBlock");
    drawing.Line(outer, 0, 100, 100, 100).linetype = QStringLiteral("ByBlock");
    drawing.Insert(drawing.Model(), QStringLiteral("OUT"), 0, 0).linetype = QStringLiteral("DASHED");
    EXPECT_TRUE(FrameWalk(drawing).All().empty());
}

TEST(EntityWalk, SelfReferencingBlocksAreWalkedOnceAndReported)
{
    for (bool indirect : {false, true}) {
        Drawing drawing;
        kit::BlockRecord& a = drawing.Block(QStringLiteral("A"));
        drawing.Line(a, 0, 0, 100, 0);
        if (indirect) {
            kit::BlockRecord& b = drawing.Block(QStringLiteral("B"));
            drawing.Line(b, 0, 0, 0, 100);
            drawing.Insert(b, QStringLiteral("A"), 0, 0);
            drawing.Insert(a, QStringLiteral("B"), 1000, 0);
        } else {
            drawing.Insert(a, QStringLiteral("A"), 1000, 0);
        }
        drawing.Insert(drawing.Model(), QStringLiteral("A"), 0, 0);
        drawing.Insert(drawing.Model(), QStringLiteral("A"), 0, 500);

        CDelvanContex contex;
        contex.SetReport(std::make_unique<CReport>());
        FrameWalk walk(drawing, &contex);
        EXPECT_EQ(walk.fragment.GroupCount(), 2) << indirect;
        EXPECT_EQ(walk.All().size(), indirect ? 4u : 2u) << indirect;
        ASSERT_EQ(contex.GetReport()->nRecords(), 1u) << indirect;
        EXPECT_EQ(contex.GetReport()->recordUserMessage1(0), "A");
        EXPECT_NE(contex.GetStatus(), DELV_CANCELLED);
    }
}

TEST(EntityWalk, DeepNestingIsCutOff)
{
    Drawing drawing;
    const int levels = kMaxBlockNesting + 50;
    for (int i = 0; i < levels; ++i) {
        kit::BlockRecord& block = drawing.Block(QStringLiteral("L%1").arg(i));
        drawing.Line(block, 0, 0, 100, 0);
        if (i + 1 < levels)
            drawing.Insert(block, QStringLiteral("L%1").arg(i + 1), 0, 10);
    }
    drawing.Insert(drawing.Model(), QStringLiteral("L0"), 0, 0);
    CDelvanContex contex;
    contex.SetReport(std::make_unique<CReport>());
    FrameWalk walk(drawing, &contex);
    EXPECT_EQ(walk.All().size(), static_cast<std::size_t>(kMaxBlockNesting));
    EXPECT_EQ(contex.GetReport()->nRecords(), 1u);
}

// Each block holds two references to the next: a few hundred bytes that expand to 2^40 lines.
// The walk gives up on blocks after its budget and says so once; what it met before stays.
TEST(EntityWalk, MultiplyingReferencesStop)
{
    Drawing drawing;
    const int levels = 40;
    for (int i = 0; i < levels; ++i) {
        kit::BlockRecord& block = drawing.Block(QStringLiteral("M%1").arg(i));
        if (i + 1 < levels) {
            drawing.Insert(block, QStringLiteral("M%1").arg(i + 1), 0, 0);
            drawing.Insert(block, QStringLiteral("M%1").arg(i + 1), 0, 0);
        } else {
            drawing.Line(block, 0, 0, 100, 0);
        }
    }
    drawing.Insert(drawing.Model(), QStringLiteral("M0"), 0, 0);
    drawing.Line(drawing.Model(), 0, 500, 100, 500);
    CDelvanContex contex;
    contex.SetReport(std::make_unique<CReport>());
    FrameWalk walk(drawing, &contex);
    EXPECT_EQ(walk.fragment.GroupCount(), 1);
    EXPECT_EQ(walk.Loose().size(), 1u);
    EXPECT_LT(walk.All().size(), static_cast<std::size_t>(kMaxBlockEntities));
    EXPECT_EQ(contex.GetReport()->nRecords(), 1u);
    EXPECT_NE(contex.GetStatus(), DELV_CANCELLED);
}

TEST(EntityWalk, ProgressAndCancellation)
{
    Drawing drawing;
    for (int i = 0; i < 5; ++i)
        drawing.Line(drawing.Model(), 0, i * 10.0, 100, i * 10.0);
    {
        CDelvanContex contex;
        auto meter = std::make_unique<RecordingMeter>();
        RecordingMeter* seen = meter.get();
        contex.SetProgressMeter(std::move(meter));
        FrameWalk walk(drawing, &contex);
        EXPECT_EQ(walk.All().size(), 5u);
        ASSERT_EQ(seen->texts.size(), 1u);
        EXPECT_EQ(seen->texts[0], L"分析图框...");
        EXPECT_EQ(seen->limit, 1000);
        EXPECT_EQ(seen->steps, 5);
        EXPECT_EQ(seen->stops, 1);
    }
    {
        hosttest::CancellingContex contex(1);
        auto meter = std::make_unique<RecordingMeter>();
        RecordingMeter* seen = meter.get();
        contex.SetProgressMeter(std::move(meter));
        FrameWalk walk(drawing, &contex);
        EXPECT_EQ(walk.All().size(), 2u);
        EXPECT_EQ(contex.GetStatus(), DELV_CANCELLED);
        EXPECT_EQ(seen->stops, 1);
    }
    {
        Drawing empty;
        CDelvanContex contex;
        auto meter = std::make_unique<RecordingMeter>();
        RecordingMeter* seen = meter.get();
        contex.SetProgressMeter(std::move(meter));
        FrameWalk walk(empty, &contex);
        EXPECT_EQ(seen->limit, 1000);
        EXPECT_EQ(seen->steps, 0);
        EXPECT_EQ(seen->stops, 1);
    }
}

TEST(EntityWalk, CancellationInsideABlockEndsTheWalk)
{
    Drawing drawing;
    kit::BlockRecord& block = drawing.Block(QStringLiteral("B"));
    for (int i = 0; i < 4; ++i)
        drawing.Line(block, 0, i * 10.0, 100, i * 10.0);
    drawing.Insert(drawing.Model(), QStringLiteral("B"), 0, 0);
    drawing.Line(drawing.Model(), 0, 500, 100, 500);
    hosttest::CancellingContex contex(2);
    FrameWalk walk(drawing, &contex);
    EXPECT_EQ(walk.All().size(), 2u);
    EXPECT_EQ(contex.GetStatus(), DELV_CANCELLED);
}

TEST(EntityWalk, LayoutWithoutBlockIsAnError)
{
    Drawing drawing;
    kit::Layout layout;
    layout.layoutName = QStringLiteral("Broken");
    CFragment fragment(0.0001, nullptr);
    EXPECT_FALSE(WalkLayoutEntities(&fragment, nullptr, *drawing.db, layout, ACCEPT_FRAME_LINES, nullptr, nullptr, 50)
                     .isOk());
}

TEST(EntityWalk, MinimumFrameLineLengthFromTheSettings)
{
    CDwgSettingConfig settings;
    EXPECT_DOUBLE_EQ(MinFrameLineLengthOf(settings, 1), 50.0);
    EXPECT_DOUBLE_EQ(MinFrameLineLengthOf(settings, 0), 2.0);
    settings.IsoFrameSideLimite = QStringLiteral("x");
    EXPECT_DOUBLE_EQ(MinFrameLineLengthOf(settings, 1), 0.0);
}

TEST(EntityWalk, MinimumFrameLineLengthBelongsToEachWalk)
{
    // The process-wide value is not what a walk measures with.
    const double processWide = CSharedGlobals::GetMinFrameLineLength();
    CSharedGlobals::SetMinFrameLineLength(1000.0);
    Drawing drawing;
    for (int i = 0; i < 200; ++i)
        drawing.Line(drawing.Model(), 0, i * 10.0, 60, i * 10.0);
    auto walk = [&](double minimum) {
        std::size_t delivered = 0;
        for (int round = 0; round < 20; ++round) {
            CFragment fragment(0.0001, nullptr);
            WalkLayoutEntities(&fragment, nullptr, *drawing.db, drawing.ModelLayout(), ACCEPT_FRAME_LINES, nullptr,
                               nullptr, minimum);
            delivered += fragment.FirstList().Count();
        }
        return delivered;
    };
    auto shortLines = std::async(std::launch::async, walk, 50.0);
    auto longLines = std::async(std::launch::async, walk, 100.0);
    EXPECT_EQ(shortLines.get(), 20u * 200u);
    EXPECT_EQ(longLines.get(), 0u);
    CSharedGlobals::SetMinFrameLineLength(processWide);
}
