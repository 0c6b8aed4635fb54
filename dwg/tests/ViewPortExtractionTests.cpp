#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelTable.h"
#include "core/extraction/CQuorelTableConfig.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/FrameViewPorts.h"
#include "dwg/tests/SheetTestDrawing.h"
#include "host/CHostAppProgressMeter.h"
#include "host/testing/CancellingContex.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using sheettest::Sheet;

namespace {

// Records the phases and steps it is given; may run an action when a phase starts.
class RecordingMeter : public CHostAppProgressMeter {
public:
    void start(const wchar_t* text) override
    {
        ++starts;
        if (depth++ == 0) {
            outerText = text ? QString::fromWCharArray(text) : QString();
            outerLimit = 0;
            outerSteps = 0;
        }
        if (onStart)
            onStart(starts);
    }
    void stop() override { --depth; }
    void meterProgress() override
    {
        if (depth == 1)
            ++outerSteps;
    }
    void setLimit(int steps) override
    {
        if (depth == 1)
            outerLimit = steps;
    }
    void setPrefix(const wchar_t*) override {}

    int starts = 0;
    int depth = 0;
    QString outerText;
    int outerLimit = 0;
    int outerSteps = 0;
    std::function<void(int)> onStart;
};

QString Value(const CViewPort& viewport, const QString& table, int record, const QString& field)
{
    const CQuorelTable* found = viewport.GetQuorelTableFromName(table);
    if (!found || record >= static_cast<int>(found->Records.size()))
        return QStringLiteral("<none>");
    const platform::Variant* value = found->Records[static_cast<std::size_t>(record)].ValueAt(
        found->Prototype.GetFieldIndex(field));
    return value ? value->ToString() : QStringLiteral("<none>");
}

const QString kTitleBlock = QStringLiteral("标题栏");
const QString kNumber = QStringLiteral("代号");
const QString kName = QStringLiteral("名称");

class ViewPortExtractionTest : public ::testing::Test {
protected:
    ViewPortExtractionTest()
    {
        config.Initial(1);
        contex.SetReport(std::make_unique<CReport>());
        auto recording = std::make_unique<RecordingMeter>();
        meter = recording.get();
        contex.SetProgressMeter(std::move(recording));
    }

    // The document of the drawing with its frame viewports; the drawing is used up.
    CDWGDrawingDoc& Recognise(walktest::Drawing& drawing)
    {
        document = sheettest::DocumentOf(drawing);
        document->SetFileName(QStringLiteral("/drawings/sheet.dwg"));
        NewFrameViewPorts(*document, nullptr);
        return *document;
    }

    CViewPort& Only()
    {
        EXPECT_EQ(document->GetViewPorts()->size(), 1u);
        return *document->GetViewPorts()->front();
    }

    sheettest::RoadSettings settings;
    CQuorelDelvanConfig config;
    hosttest::CancellingContex contex;
    RecordingMeter* meter = nullptr;
    std::unique_ptr<CDWGDrawingDoc> document;
};

TEST_F(ViewPortExtractionTest, TitleBlockIsFoundWhereTheFrameIsDrawn)
{
    struct Case {
        const char* what;
        std::function<void(walktest::Drawing&)> draw;
    };
    const Case cases[] = {
        {"sheet at 1:1",
         [](walktest::Drawing& d) {
             const Sheet sheet;
             sheettest::Draw(d, d.Model(), sheet);
             sheettest::DrawingNumber(d, d.Model(), sheet, QStringLiteral("QD-1"));
             sheettest::DrawingName(d, d.Model(), sheet, QStringLiteral("轴"));
         }},
        {"sheet at 1:2 away from the origin",
         [](walktest::Drawing& d) {
             const Sheet sheet{-5000, 3000, 420, 297, 2};
             sheettest::Draw(d, d.Model(), sheet);
             sheettest::DrawingNumber(d, d.Model(), sheet, QStringLiteral("QD-1"));
             sheettest::DrawingName(d, d.Model(), sheet, QStringLiteral("轴"));
         }},
        {"frame block inside a larger reference, values as attributes",
         [](walktest::Drawing& d) {
             kit::BlockRecord& block = d.Block(QStringLiteral("TK_A3"));
             sheettest::Draw(d, block, Sheet{});
             d.Line(block, -10, -10, 430, -10);
             d.Line(block, -10, -10, -10, 307);
             d.Line(block, -10, 307, 430, 307);
             kit::BlockReference& reference = d.Insert(d.Model(), QStringLiteral("TK_A3"), 1000, 500, 0, 2);
             const Sheet placed{1000, 500, 420, 297, 2};
             d.Attribute(reference, QStringLiteral("QD-1"), placed.InnerRight() - 90, placed.InnerBottom() + 12);
             d.Attribute(reference, QStringLiteral("轴"), placed.InnerRight() - 90, placed.InnerBottom() + 50);
         }},
        {"open frame lines: the title block stands in the outer corner",
         [](walktest::Drawing& d) {
             d.Line(d.Model(), 0, 0, 420, 0);
             d.Line(d.Model(), 0, 0, 0, 297);
             d.Line(d.Model(), 0, 297, 420, 297);
             d.Text(d.Model(), QStringLiteral("QD-1"), 375, 6);
             d.Text(d.Model(), QStringLiteral("轴"), 375, 25);
         }},
    };
    for (const Case& c : cases) {
        walktest::Drawing drawing;
        c.draw(drawing);
        Recognise(drawing);
        ASSERT_EQ(document->DelvInformation(1, &config, &contex), 0) << c.what;
        const CViewPort& viewport = Only();
        EXPECT_EQ(Value(viewport, kTitleBlock, 0, kNumber), QStringLiteral("QD-1")) << c.what;
        EXPECT_EQ(Value(viewport, kTitleBlock, 0, kName), QStringLiteral("轴")) << c.what;
        EXPECT_EQ(contex.GetReport()->nRecords(), 0u) << c.what;
    }
}

TEST_F(ViewPortExtractionTest, TextsOnTheOuterFrameLineBelongToTheSheet)
{
    // One cell that reaches past the sheet's lower-right corner: only the texts within the outer
    // frame, its lines included, may fill it.
    CQuorelTableConfig corner(QStringLiteral("CORNER"));
    corner.Flag = TABLE_PROPERTY;
    corner.AlignMode = ALIGN_LOWER_RIGHT;
    corner.Fields.emplace_back(QStringLiteral("VALUE"), QString(), platform::VT_BSTR, 0, ZPRect(-5, 0, 20, -20));
    config.TableConfigs() = {corner};
    struct Case {
        double x, y;
        bool inside;
    };
    const Case cases[] = {
        {419.9, 5, true}, {420, 5, true}, {420.001, 5, false}, {420, 0, true}, {415, -0.001, false},
    };
    for (const Case& c : cases) {
        walktest::Drawing drawing;
        sheettest::Draw(drawing, drawing.Model(), Sheet{});
        drawing.Text(drawing.Model(), QStringLiteral("X"), c.x, c.y);
        Recognise(drawing);
        ASSERT_EQ(document->DelvInformation(1, &config, &contex), 0);
        EXPECT_EQ(Value(Only(), QStringLiteral("CORNER"), 0, QStringLiteral("VALUE")), c.inside ? QStringLiteral("X") : QString())
            << c.x << " " << c.y;
    }
}

TEST_F(ViewPortExtractionTest, SixStepsOnTheMeterAndRepeatedExtractionMerges)
{
    walktest::Drawing drawing;
    sheettest::Draw(drawing, drawing.Model(), Sheet{});
    sheettest::DrawingNumber(drawing, drawing.Model(), Sheet{}, QStringLiteral("QD-1"));
    Recognise(drawing);
    CViewPort& viewport = Only();
    ASSERT_EQ(viewport.DelvInformation(1, &config, &contex), 0);
    EXPECT_EQ(meter->outerText, QStringLiteral("Delv Information..."));
    EXPECT_EQ(meter->outerLimit, 6);
    EXPECT_EQ(meter->outerSteps, 5);
    EXPECT_EQ(meter->starts, 3);   // the outer phase and one per walk
    EXPECT_EQ(meter->depth, 0);

    ASSERT_EQ(viewport.DelvInformation(1, &config, &contex), 0);
    ASSERT_TRUE(viewport.GetQuorelTableFromName(kTitleBlock));
    EXPECT_EQ(viewport.GetQuorelTableFromName(kTitleBlock)->Records.size(), 2u);
    EXPECT_EQ(Value(viewport, kTitleBlock, 1, kNumber), QStringLiteral("QD-1"));
}

TEST_F(ViewPortExtractionTest, CancellationStopsBeforeTheTablesAreStored)
{
    walktest::Drawing drawing;
    sheettest::Draw(drawing, drawing.Model(), Sheet{});
    sheettest::DrawingNumber(drawing, drawing.Model(), Sheet{}, QStringLiteral("QD-1"));
    Recognise(drawing);
    CViewPort& viewport = Only();

    // Already cancelled: nothing starts.
    contex.cancel = true;
    EXPECT_EQ(viewport.DelvInformation(1, &config, &contex), 0);
    EXPECT_EQ(contex.GetStatus(), DELV_CANCELLED);
    EXPECT_EQ(meter->starts, 0);

    // Cancelled while the lines are walked (second phase) or the field texts (third phase).
    for (int phase : {2, 3}) {
        contex.cancel = false;
        contex.SetStatus(DELV_STARTED);
        meter->starts = 0;
        meter->onStart = [&, phase](int started) { contex.cancel = started == phase; };
        EXPECT_EQ(viewport.DelvInformation(1, &config, &contex), 0) << phase;
        EXPECT_EQ(contex.GetStatus(), DELV_CANCELLED) << phase;
        EXPECT_EQ(viewport.GetQuorelTableCount(), 0) << phase;
        EXPECT_EQ(meter->depth, 0) << phase;
    }
    EXPECT_EQ(contex.GetReport()->nRecords(), 0u);
}

TEST_F(ViewPortExtractionTest, ViewPortWithoutItsLayoutFailsWithARecord)
{
    struct Case {
        const char* what;
        std::function<void(CDWGViewPort&)> breakIt;
    };
    const Case cases[] = {
        {"layout gone", [](CDWGViewPort& v) { v.SetLayout(nullptr); }},
        {"drawing read again",
         [this](CDWGViewPort&) { document->SetDatabase(std::shared_ptr<kit::Database>(kit::Database::createDefault())); }},
        {"no document", [](CDWGViewPort& v) { v.SetDrawingDoc(nullptr); }},
    };
    for (const Case& c : cases) {
        walktest::Drawing drawing;
        sheettest::Draw(drawing, drawing.Model(), Sheet{});
        Recognise(drawing);
        auto& viewport = static_cast<CDWGViewPort&>(Only());
        c.breakIt(viewport);
        contex.GetReport()->Empty();
        contex.SetStatus(DELV_STARTED);
        EXPECT_EQ(viewport.DelvInformation(1, &config, &contex), -1) << c.what;
        EXPECT_EQ(viewport.GetQuorelTableCount(), 0) << c.what;
        EXPECT_EQ(contex.GetStatus(), DELV_STARTED) << c.what;
        ASSERT_EQ(contex.GetReport()->nRecords(), 1u) << c.what;
        EXPECT_EQ(contex.GetReport()->recordCode(0), WARNCODE_EXTRACTION_FAILED) << c.what;
        EXPECT_FALSE(contex.GetReport()->recordDesc(0).isEmpty()) << c.what;
        EXPECT_EQ(meter->depth, 0) << c.what;
        // Without a context there is nothing to report to, and still nothing breaks.
        EXPECT_EQ(viewport.DelvInformation(1, &config, nullptr), -1) << c.what;
    }
    // The document's extraction passes the failure on.
    walktest::Drawing drawing;
    sheettest::Draw(drawing, drawing.Model(), Sheet{});
    Recognise(drawing);
    static_cast<CDWGViewPort&>(Only()).SetLayout(nullptr);
    EXPECT_EQ(document->DelvInformation(1, &config, &contex), -1);
}

} // namespace
