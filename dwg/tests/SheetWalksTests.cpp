// The sheets of a layout share its walks while a document is extracted: what each sheet gets must
// be what it gets when it walks the layout on its own.
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelTable.h"
#include "core/model/CReport.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/FrameViewPorts.h"
#include "dwg/SheetWalks.h"
#include "dwg/tests/SheetTestDrawing.h"
#include "dwg/testing/GbSheetLayout.h"
#include "host/CDelvanContex.h"
#include "kit/db/Entities.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSheets = 12;   // four columns, three rows: every detail list reaches the sheets above

// Every table of the sheet as text.
std::string SheetTables(CViewPort& viewport)
{
    std::string out = "sheet\n";
    for (const std::unique_ptr<CQuorelTable>& table : viewport.GetQuorelTables()) {
        out += " " + table->Name.toStdString() + ":";
        for (const CDrawingInfoField& field : table->Prototype)
            out += " " + field.Name.toStdString();
        out += "\n";
        for (const CTableRecord& record : table->Records) {
            out += "  ";
            for (int i = 0; i < record.GetSize(); ++i)
                out += "[" + record.GetAt(i).ToString().toStdString() + "]";
            out += "\n";
        }
    }
    return out;
}

// Every table of every sheet as text, then the report records.
std::string Extracted(CDWGDrawingDoc& document, const CReport& report)
{
    std::string out;
    for (const std::unique_ptr<CViewPort>& viewport : *document.GetViewPorts())
        out += SheetTables(*viewport);
    for (unsigned i = 0; i < report.nRecords(); ++i)
        out += "record " + std::to_string(report.recordCode(i)) + " " + report.recordDesc(i).toStdString() + " "
            + report.recordUserMessage1(i).toStdString() + "\n";
    return out;
}

// The generated sheets, with what makes walks differ: a block that holds a reference to itself
// (reported by every walk), a dashed line in a detail list, and detail lists that take lines from
// the sheets above them (their boxes are open upward).
std::unique_ptr<kit::Database> Drawing()
{
    std::unique_ptr<kit::Database> db = gbsheets::SheetLayout(kSheets);
    kit::BlockRecord& model = *db->modelSpace();
    const double step = gbsheets::kSheetWidth + gbsheets::kSheetGap;
    auto loop = std::make_unique<kit::BlockRecord>();
    loop->name = QStringLiteral("LOOP");
    kit::BlockRecord& block = *db->addRecord(db->blocks, std::move(loop));
    auto inner = std::make_unique<kit::BlockReference>();
    inner->blockName = block.name;
    db->appendEntity(block, std::move(inner));
    auto outer = std::make_unique<kit::BlockReference>();
    outer->blockName = block.name;
    outer->position = {2 * step + 100, 100, 0};
    db->appendEntity(model, std::move(outer));
    auto dashed = std::make_unique<kit::Line>();
    dashed->start = {235, 68, 0};
    dashed->end = {415, 68, 0};
    dashed->linetype = QStringLiteral("DASHED");
    auto linetype = std::make_unique<kit::LinetypeRecord>();
    linetype->name = QStringLiteral("DASHED");
    linetype->dashes = {5.0, -2.5};
    db->addRecord(db->linetypes, std::move(linetype));
    db->appendEntity(model, std::move(dashed));
    // Row lines from the first sheet's detail list up past its frame into the sheet above it:
    // that list takes them all, also those outside its sheet.
    for (double y = 117; y <= 390; y += 7) {
        auto row = std::make_unique<kit::Line>();
        row->start = {235, y, 0};
        row->end = {415, y, 0};
        db->appendEntity(model, std::move(row));
    }
    return db;
}

class SheetWalksTest : public ::testing::Test {
protected:
    SheetWalksTest() { config.Initial(1); }

    // A document of the drawing with its sheets recognised, and then texts with diameter signs
    // in the material fields of the first two sheets, which the first walk of the extraction
    // rewrites in the drawing.
    std::unique_ptr<CDWGDrawingDoc> Recognised()
    {
        auto document = std::make_unique<CDWGDrawingDoc>();
        document->SetDatabase(std::shared_ptr<kit::Database>(Drawing()));
        NewFrameViewPorts(*document, nullptr);
        EXPECT_EQ(document->GetViewPorts()->size(), static_cast<std::size_t>(kSheets));
        kit::Database& db = *document->GetDatabase();
        const double step = gbsheets::kSheetWidth + gbsheets::kSheetGap;
        auto text = [&](double x, double y, const QString& value) {
            auto entity = std::make_unique<kit::Text>();
            entity->text = value;
            entity->position = {x, y, 0};
            db.appendEntity(*db.modelSpace(), std::move(entity));
        };
        text(340, 47, QStringLiteral("\u2205" "20"));
        text(step + 340, 47, QStringLiteral("\u00D7%%c30"));
        return document;
    }

    // Each sheet extracted on its own, walking the layout itself.
    std::string SheetBySheet()
    {
        std::unique_ptr<CDWGDrawingDoc> document = Recognised();
        CDelvanContex contex;
        contex.SetReport(std::make_unique<CReport>());
        for (const std::unique_ptr<CViewPort>& viewport : *document->GetViewPorts())
            EXPECT_EQ(viewport->DelvInformation(1, &config, &contex), 0);
        return Extracted(*document, *contex.GetReport());
    }

    sheettest::RoadSettings settings;
    CQuorelDelvanConfig config;
};

TEST_F(SheetWalksTest, SheetsSharingTheWalksGetWhatTheirOwnWalksGive)
{
    const std::string expected = SheetBySheet();
    ASSERT_NE(expected.find("[QD-11-00]"), std::string::npos) << expected;
    ASSERT_NE(expected.find("[\u2205" "20]"), std::string::npos) << expected;
    ASSERT_NE(expected.find("[X\u2205" "30]"), std::string::npos) << expected;
    ASSERT_NE(expected.find("record -1"), std::string::npos) << expected;

    // The document's extraction; twice, so that the second run merges into the first's tables.
    std::unique_ptr<CDWGDrawingDoc> document = Recognised();
    CDelvanContex contex;
    contex.SetReport(std::make_unique<CReport>());
    ASSERT_EQ(document->DelvInformation(1, &config, &contex), 0);
    EXPECT_EQ(Extracted(*document, *contex.GetReport()), expected);

    std::unique_ptr<CDWGDrawingDoc> twice = Recognised();
    CDelvanContex contexTwice;
    contexTwice.SetReport(std::make_unique<CReport>());
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(twice->DelvInformation(1, &config, &contexTwice), 0);
    CDelvanContex contexOnce;
    contexOnce.SetReport(std::make_unique<CReport>());
    std::unique_ptr<CDWGDrawingDoc> sheetwise = Recognised();
    for (int run = 0; run < 2; ++run)
        for (const std::unique_ptr<CViewPort>& viewport : *sheetwise->GetViewPorts())
            ASSERT_EQ(viewport->DelvInformation(1, &config, &contexOnce), 0);
    EXPECT_EQ(Extracted(*twice, *contexTwice.GetReport()), Extracted(*sheetwise, *contexOnce.GetReport()));
}

TEST_F(SheetWalksTest, AWalkThatChangedTheDrawingIsNotReplayed)
{
    std::unique_ptr<CDWGDrawingDoc> document = Recognised();
    auto& first = static_cast<CDWGViewPort&>(*document->GetViewPorts()->front());
    const kit::Layout& layout = *first.GetLayout();
    CDelvanContex contex;
    contex.SetReport(std::make_unique<CReport>());
    const SheetWalks walks(*document);
    ASSERT_EQ(SheetWalks::Of(document.get()), &walks);
    EXPECT_EQ(SheetWalks::Of(nullptr), nullptr);

    // The first sheet's line walk rewrites the diameter signs: it is walked again for the next
    // sheet, whose walks change nothing and are kept.
    ASSERT_EQ(first.DelvInformation(1, &config, &contex), 0);
    EXPECT_EQ(walks.Find(layout, 2), nullptr);
    ASSERT_TRUE(walks.Find(layout, 8));
    auto second = std::next(document->GetViewPorts()->begin());
    ASSERT_EQ((*second)->DelvInformation(1, &config, &contex), 0);
    EXPECT_TRUE(walks.Find(layout, 2));
}

// Sheets that would take more of the shared walks than their budget leaves get nothing, and the
// extraction says so once; the sheets before them get what their own walks give.
TEST_F(SheetWalksTest, SheetsPastTheWalksBudgetGetNothingAndTheExtractionSaysSo)
{
    std::vector<std::string> expected;
    {
        std::unique_ptr<CDWGDrawingDoc> document = Recognised();
        CDelvanContex contex;
        contex.SetReport(std::make_unique<CReport>());
        const SheetWalks walks(*document);
        for (const std::unique_ptr<CViewPort>& viewport : *document->GetViewPorts()) {
            ASSERT_EQ(viewport->DelvInformation(1, &config, &contex), 0);
            expected.push_back(SheetTables(*viewport));
        }
    }
    std::unique_ptr<CDWGDrawingDoc> document = Recognised();
    document->SetFileName(QStringLiteral("overlapping.dwg"));
    CDelvanContex contex;
    contex.SetReport(std::make_unique<CReport>());
    const SheetWalks walks(*document, 200);
    std::vector<std::string> got;
    for (const std::unique_ptr<CViewPort>& viewport : *document->GetViewPorts()) {
        ASSERT_EQ(viewport->DelvInformation(1, &config, &contex), 0);
        got.push_back(SheetTables(*viewport));
    }
    ASSERT_EQ(got.size(), expected.size());
    std::size_t whole = 0;
    while (whole < got.size() && got[whole] == expected[whole])
        ++whole;
    EXPECT_GE(whole, 2u);
    EXPECT_LT(whole, got.size());
    EXPECT_EQ(got.back().find("QD-"), std::string::npos) << got.back();

    const CReport& report = *contex.GetReport();
    int notices = 0;
    for (unsigned i = 0; i < report.nRecords(); ++i)
        if (report.recordDesc(i) == QStringLiteral("图框重叠过多，其余图纸的信息没有提取")) {
            ++notices;
            EXPECT_EQ(report.recordCode(i), 801);
            EXPECT_EQ(report.recordUserMessage1(i), QStringLiteral("overlapping.dwg"));
        }
    EXPECT_EQ(notices, 1);
}

} // namespace
