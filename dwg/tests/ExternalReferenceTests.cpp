// Drawings that attach their frame from another file, read as the program reads them: the records
// of references that do not load, the support folders as the last place to look, a reopened
// document reading a changed frame file anew, the display, and workers reading side by side.
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelTable.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGFileAcceptHelper.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "dwg/testing/XrefFixtures.h"
#include "dwg/tests/SheetTestDrawing.h"
#include "host/CDelvanContex.h"
#include "kit/db/Entities.h"
#include "kit/dxf/DxfWriter.h"
#include "kit/file/DrawingFile.h"
#include "kit/render/LayoutPicture.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A report record cut down to what these tests compare. Only the presence of a reason is kept, so
// the wording of a reason can change without breaking a test.
struct Record {
    int code;
    QString message1;
    bool withReason;

    friend bool operator==(const Record&, const Record&) = default;
};

// GoogleTest prints records through this when two lists differ; without it a failure would show
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Record& r)
{
    return out << r.code << " " << r.message1.toStdString() << (r.withReason ? " (reason)" : "");
}

class ExternalReferenceRoad : public ::testing::Test {
protected:
    // The fixtures are written again into a new folder for each test, so a test may overwrite or
    // add files without another test seeing it. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override
    {
        ASSERT_EQ(DWGFileDelvanInitialize(), 1);
        ASSERT_TRUE(folder.isValid());
        kit::Error error;
        ASSERT_TRUE(xreffixtures::WriteAll(folder.path(), &error)) << error.description.toStdString();
        config.Initial(1);
    }

    QString Path(const QString& file) const { return folder.path() + QLatin1Char('/') + file; }

    // Gives the contex a new report before the read, so the records found afterwards belong to
    // this read alone. Callers declare the contex before the document, so the document is
    // destroyed first.
    std::unique_ptr<CDrawingDoc> Accept(const QString& path, CDelvanContex& contex)
    {
        contex.SetReport(std::make_unique<CReport>());
        return helper.AcceptFile(path, &contex);
    }

    // The records of references (605, and -1 for those refused) that a read gave.
    static std::vector<Record> ReferenceRecords(const CReport& report)
    {
        std::vector<Record> records;
        // Records with other codes are left out, so they cannot upset the comparison. The order of
        // the report is kept, and the comparison depends on it.
        for (const ReportRecord& r : report.records())
            if (r.code == WARNCODE_XREF_MISSING || r.code == -1)
                records.push_back({r.code, r.userMessage1, !r.userMessage2.isEmpty()});
        return records;
    }

    // The value of a field of the first sheet's title block, extracted anew.
    QString TitleField(CDrawingDoc& doc, CDelvanContex& contex, const QString& field)
    {
        // Cleared first, so that a second call on the same document cannot answer from tables of
        // an earlier extraction.
        doc.ClearQuorelTables(&contex);
        // EXPECT and not ASSERT, because ASSERT can only return from a void function. For the same
        // reason each step that fails below returns a bracketed text, which then shows in the
        // caller's comparison where the lookup stopped.
        EXPECT_EQ(doc.DelvInformation(1, &config, &contex), 0);
        if (doc.GetViewPorts()->empty())
            return QStringLiteral("<no sheet>");
        const CQuorelTable* title = doc.GetViewPorts()->front()->GetQuorelTableFromName(QStringLiteral("标题栏"));
        if (!title || title->Records.empty())
            return QStringLiteral("<no title block>");
        const platform::Variant* value = title->Records[0].ValueAt(title->Prototype.GetFieldIndex(field));
        return value ? value->ToString() : QStringLiteral("<no field>");
    }

    // Declared first and so destroyed last: the files stay on disk until the helper and the
    // settings are gone.
    QTemporaryDir folder;
    sheettest::RoadSettings settings{1};
    CQuorelDelvanConfig config;
    CDWGFileAcceptHelper helper;
};

// What the user is told of each reference that does not load; each drawing reads all the same.
TEST_F(ExternalReferenceRoad, ReferencesThatDoNotLoadGiveTheirRecordsAndTheDrawingReads)
{
    // A file that exists but cannot be read as a drawing, in contrast to frame_gone.dxf, which is
    // not there at all.
    QFile junk(Path(QStringLiteral("frame_bad.dxf")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a drawing\n");
    junk.close();
    // sheet_bad.dxf is sheet_missing.dxf with its FRAME_A3 block pointed at the junk file. The
    // path is relative, so it has to be found beside the drawing.
    auto bad = kit::DrawingFile::read(Path(QStringLiteral("sheet_missing.dxf")), nullptr);
    ASSERT_TRUE(bad);
    bad->block(QStringLiteral("FRAME_A3"))->xrefPath = QStringLiteral("frame_bad.dxf");
    ASSERT_TRUE(kit::DxfWriter::writeFile(*bad, Path(QStringLiteral("sheet_bad.dxf")), nullptr));

    struct Case {
        const char* file;
        std::vector<Record> records;
    };
    // A file that is not found gives the missing code without a reason, while one that is found
    // but fails to read gives the same code with a reason. A cycle is refused with -1. The
    // unloaded and the nested references must leave no record, so their lists are empty.
    const std::vector<Case> cases = {
        {"sheet_missing.dxf", {{WARNCODE_XREF_MISSING, QStringLiteral("frame_gone.dxf"), false}}},
        {"sheet_bad.dxf", {{WARNCODE_XREF_MISSING, QStringLiteral("frame_bad.dxf"), true}}},
        {"cycle_a.dxf", {{-1, QStringLiteral("cycle_a.dxf"), false}}},
        {"sheet_unloaded.dxf", {}},
        {"sheet_nested_overlay.dxf", {}},
        {"sheet_nested.dxf", {}},
    };
    for (const Case& c : cases) {
        CDelvanContex contex;
        std::unique_ptr<CDrawingDoc> doc = Accept(Path(QString::fromLatin1(c.file)), contex);
        ASSERT_TRUE(doc) << c.file;
        EXPECT_EQ(ReferenceRecords(*contex.GetReport()), c.records) << c.file;
    }
}

// A reference found nowhere near the drawing is looked for in the support folders, never in the
// process's current folder.
TEST_F(ExternalReferenceRoad, SupportFoldersAreTheLastPlaceToLookAndTheCurrentFolderNone)
{
    // The sheet is copied alone, so the frame is not beside it and only a wider search can find
    // it.
    const QString elsewhere = Path(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::copy(Path(QStringLiteral("sheet_windows.dxf")), elsewhere + QStringLiteral("/sheet.dxf")));
    const QString previous = QDir::currentPath();
    // The current folder now holds the fixtures, frame_a3.dxf among them. A search that fell back
    // to the current folder would find the frame and fail the checks below.
    QDir::setCurrent(folder.path());
    {
        CDelvanContex contex;
        std::unique_ptr<CDrawingDoc> doc = Accept(elsewhere + QStringLiteral("/sheet.dxf"), contex);
        ASSERT_TRUE(doc);
        // The record carries the reference's full path as written, drive and folder included, not
        // just the file name.
        EXPECT_EQ(ReferenceRecords(*contex.GetReport()),
                  (std::vector<Record>{{WARNCODE_XREF_MISSING, QStringLiteral("D:\\CAD\\模板\\FRAME_A3.DXF"), false}}));
        // Any other answer will do here, including the bracketed texts of TitleField, since
        // without the frame there may be no title block to read.
        EXPECT_NE(TitleField(*doc, contex, QStringLiteral("代号")), QStringLiteral("QD-100-00"));
    }
    // The current folder belongs to the whole process. It is put back before the second read, so
    // that a frame found there can only come from the support folder.
    QDir::setCurrent(previous);
    // The helper is the one that made the first read, so the setting has to be looked up at each
    // read. The folder D:\CAD\模板 does not match the support folder, so only the last part of the
    // reference, FRAME_A3.DXF, can lead to the file.
    DWGUserPreference::m_cDwgSettingConfig.SupportFilePath3 = folder.path();
    CDelvanContex contex;
    std::unique_ptr<CDrawingDoc> doc = Accept(elsewhere + QStringLiteral("/sheet.dxf"), contex);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(ReferenceRecords(*contex.GetReport()).empty());
    EXPECT_EQ(TitleField(*doc, contex, QStringLiteral("代号")), QStringLiteral("QD-100-00"));
}

// A project opened again reads its drawings again, and with them their references as they are now.
TEST_F(ExternalReferenceRoad, ReopeningADocumentReadsAChangedFrameFileAnew)
{
    CDelvanContex contex;
    CQuorelProject project;
    contex.SetProject(&project);
    std::unique_ptr<CDrawingDoc> first = Accept(Path(QStringLiteral("sheet_absolute.dxf")), contex);
    ASSERT_TRUE(first);
    // Fixes the starting value, so the different name at the end proves a change.
    ASSERT_EQ(TitleField(*first, contex, QStringLiteral("设计")), QStringLiteral("李工"));
    pugi::xml_document xml;
    // Saved before the frame changes, so nothing in the XML can already hold the new designer.
    pugi::xml_node root = xml.append_child("Document");
    ASSERT_EQ(first->SaveToXML(xml, root, 0), 1);

    // The template changes: another designer signs the frame.
    auto frame = kit::DrawingFile::read(Path(QStringLiteral("frame_a3.dxf")), nullptr);
    ASSERT_TRUE(frame);
    // Only texts directly in model space that equal the old name exactly are changed. If none
    // matched, the file would keep the old name and the last check would fail.
    for (const auto& entity : frame->modelSpace()->entities())
        if (auto* text = dynamic_cast<kit::Text*>(entity.get()); text && text->text == QStringLiteral("李工"))
            text->text = QStringLiteral("王工");
    ASSERT_TRUE(kit::DxfWriter::writeFile(*frame, Path(QStringLiteral("frame_a3.dxf")), nullptr));

    // The first document is still alive here, so a frame shared with it or kept from its read
    // would show up as the old name.
    auto reopened = std::make_unique<CDWGDrawingDoc>();
    ASSERT_EQ(reopened->LoadFromXML(root, &contex, nullptr), 1);
    ASSERT_TRUE(reopened->GetDatabase());
    // The frame must come back as one attached reference.
    EXPECT_EQ(reopened->GetDatabase()->externalReferences.size(), 1u);
    EXPECT_EQ(TitleField(*reopened, contex, QStringLiteral("设计")), QStringLiteral("王工"));
}

// The display draws an attached frame as the same frame drawn in place.
TEST_F(ExternalReferenceRoad, AttachedFramesDrawAsTheirInPlaceTwins)
{
    const std::pair<const char*, const char*> pairs[] = {
        {"sheet_absolute.dxf", "sheet_inplace.dxf"},
        {"sheet_nested.dxf", "sheet_nested_inplace.dxf"},
    };
    // Reads and draws one file with a contex and document of its own. A failed step gives a null
    // image, because a lambda that returns a value cannot use ASSERT.
    auto picture = [&](const char* file) {
        CDelvanContex contex;
        std::unique_ptr<CDrawingDoc> doc = Accept(Path(QString::fromLatin1(file)), contex);
        auto* dwg = dynamic_cast<CDWGDrawingDoc*>(doc.get());
        EXPECT_TRUE(dwg) << file;
        if (!dwg)
            return QImage();
        const kit::Layout* model = kit::LayoutPicture::findLayout(*dwg->GetDatabase(), QStringLiteral("Model"));
        return model ? kit::LayoutPicture::render(*dwg->GetScreenContext(), *model, QSize(600, 425)) : QImage();
    };
    for (const auto& [attached, inPlace] : pairs) {
        const QImage got = picture(attached);
        const QImage want = picture(inPlace);
        // Two null images compare equal, so without this check a pair that both failed to draw
        // would pass.
        ASSERT_FALSE(want.isNull()) << inPlace;
        // Two blank pictures would also be equal, so the pixels that are not white are counted.
        // The threshold of 2000 is under one percent of the 255000 pixels in a 600 by 425 picture.
        int drawn = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                drawn += want.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        EXPECT_GT(drawn, 2000) << inPlace << ": the frame is drawn";
        // The comparison is exact, pixel for pixel, with no tolerance.
        EXPECT_TRUE(got == want) << attached;
    }
}

// Workers, each with its own reader, read drawings with nested references at the same time.
TEST_F(ExternalReferenceRoad, WorkersReadAttachingDrawingsSideBySide)
{
    // Sized before the threads start and never resized, so each worker can write to its own
    // element without a lock.
    std::vector<QString> numbers(4);
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < numbers.size(); ++w)
        workers.emplace_back([&, w] {
            // The reader belongs to the worker, but config is the fixture's and is shared by all
            // four.
            CDWGFileAcceptHelper reader;
            for (int round = 0; round < 3; ++round) {
                CDelvanContex contex;
                contex.SetReport(std::make_unique<CReport>());
                std::unique_ptr<CDrawingDoc> doc = reader.AcceptFile(Path(QStringLiteral("sheet_nested.dxf")), &contex);
                // A worker that fails just stops. Its text stays short, and the check after the
                // join reports it on the main thread.
                if (!doc || doc->DelvInformation(1, &config, &contex) != 0 || doc->GetViewPorts()->empty())
                    return;
                const CQuorelTable* title = doc->GetViewPorts()->front()->GetQuorelTableFromName(QStringLiteral("标题栏"));
                if (!title || title->Records.empty())
                    return;
                // Each round appends, so three good rounds give the number three times; a worker
                // that stopped in its second round would leave a single QD-100-00.
                numbers[w] += title->Records[0].ValueAt(title->Prototype.GetFieldIndex(QStringLiteral("代号")))->ToString();
            }
        });
    // The texts may be read only after the join, which also has to come before the threads are
    // destroyed.
    for (std::thread& worker : workers)
        worker.join();
    for (const QString& number : numbers)
        EXPECT_EQ(number, QStringLiteral("QD-100-00QD-100-00QD-100-00"));
}

} // namespace
