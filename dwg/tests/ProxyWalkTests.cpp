// Proxy entities in the walks: a drawing whose frame, table lines and texts exist only in the
// graphics of proxy entities (written by the test's generator, stored in a DXF file and read
// back). The frame walk sees the lines when proxy explosion is on; extraction walks always.
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CReport.h"
#include "core/model/CViewPort.h"
#include "dwg/CDWGFileAcceptHelper.h"
#include "dwg/CDwgSettingConfig.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "dwg/EntityWalk.h"
#include "dwg/tests/WalkTestDrawing.h"
#include "host/CDelvanContex.h"
#include "kit/db/Entities.h"
#include "kit/dxf/DxfWriter.h"
#include "kit/testing/ProxyGraphicsTestWriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kittest::ProxyGraphicsWriter;
using walktest::Segment;

// Passed as the last argument of the frame walk in FrameLines. The shortest line of the test
// sheet, the ruled one from x 235 to x 415, is 180 long, so all nine lines are well above this
// length.
constexpr double kMinLength = 50.0;

// An A3 sheet drawn by two proxies: the borders and a ruled line in one, the texts in the other.
QString WriteProxyDrawing(const QTemporaryDir& folder)
{
    auto db = kit::Database::createDefault();
    auto frame = std::make_unique<kit::ProxyEntity>();
    // Three graphics records hold nine straight lines: two closed polygons with four sides each,
    // and one polyline with a single segment. The tests below count both ways, 3 parts and 9
    // lines.
    frame->graphicsData = ProxyGraphicsWriter()
                              .polygon({{0, 0, 0}, {420, 0, 0}, {420, 297, 0}, {0, 297, 0}})
                              .polygon({{25, 5, 0}, {415, 5, 0}, {415, 292, 0}, {25, 292, 0}})
                              .polyline({{235, 61, 0}, {415, 61, 0}})
                              .bytes();
    db->appendEntity(*db->modelSpace(), std::move(frame));
    auto texts = std::make_unique<kit::ProxyEntity>();
    // One text goes in by each of the writer's two text calls, the second with characters outside
    // ASCII, so both must survive the trip through the DXF file.
    texts->graphicsData = ProxyGraphicsWriter()
                              .text({300, 40, 0}, 5, "QD-300-00")
                              .unicodeText({300, 20, 0}, 5, QString::fromUtf8("夹具"))
                              .bytes();
    db->appendEntity(*db->modelSpace(), std::move(texts));
    const QString path = folder.filePath(QStringLiteral("proxies.dxf"));
    // A function that returns a value can't use ASSERT, so a failed write is only recorded here;
    // the path is still returned and the read in SetUp runs anyway.
    EXPECT_TRUE(kit::DxfWriter::writeFile(*db, path, nullptr));
    return path;
}

// The module-wide proxy setting for one test, put back afterwards.
class ExplodeScope {
public:
    // The whole configuration is copied in the initialiser, before the body changes two of its
    // fields, so the destructor restores the earlier values even when an ASSERT leaves the test
    // early.
    explicit ExplodeScope(int explode) : m_saved(DWGUserPreference::m_cDwgSettingConfig)
    {
        DWGUserPreference::m_cDwgSettingConfig.ExplodeProxyEnt = explode;
        DWGUserPreference::m_cDwgSettingConfig.CharacterizeMode = 1;
    }
    ~ExplodeScope() { DWGUserPreference::m_cDwgSettingConfig = m_saved; }

private:
    CDwgSettingConfig m_saved;
};

class ProxyWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DWGFileDelvanInitialize(), 1);
        contex.SetReport(std::make_unique<CReport>());
        path = WriteProxyDrawing(folder);
        kit::Error error;
        db = DwgModuleServices().readFile(path, &error);
        ASSERT_TRUE(db) << error.description.toStdString();
    }

    // Collects into a fragment, with no filter, under whatever proxy setting is in force at the
    // call, so the caller must have an ExplodeScope alive.
    std::vector<Segment> FrameLines()
    {
        CFragment fragment(0.0001, nullptr);
        EXPECT_TRUE(WalkLayoutEntities(&fragment, nullptr, *db, *db->layoutOfBlock(*db->modelSpace()),
                                       ACCEPT_FRAME_LINES, nullptr, &contex, kMinLength)
                        .isOk());
        std::vector<Segment> lines = walktest::SegmentsOf(fragment.FirstList());
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // Declared before the other members and therefore destroyed last: the DXF file stays on disk
    // as long as the database read from it.
    QTemporaryDir folder;
    QString path;
    std::unique_ptr<kit::Database> db;
    CDelvanContex contex;
};

TEST_F(ProxyWalkTest, TheProxiesGraphicsAreStoredAndReadBack)
{
    std::vector<const kit::ProxyEntity*> proxies;
    for (const auto& entity : db->modelSpace()->entities())
        if (auto* proxy = dynamic_cast<const kit::ProxyEntity*>(entity.get()))
            proxies.push_back(proxy);
    // Fatal on a mismatch, because the next lines index both entries. The frame proxy comes first,
    // as it was appended first.
    ASSERT_EQ(proxies.size(), 2u);
    EXPECT_EQ(proxies[0]->explode(db.get()).size(), 3u);
    EXPECT_EQ(proxies[1]->explode(db.get()).size(), 2u);
}

TEST_F(ProxyWalkTest, TheFrameWalkSeesProxyLinesOnlyWhenTheSettingSaysSo)
{
    {
        // The inner block ends this scope before the next one starts, so each saves and restores
        // the settings in turn.
        ExplodeScope off(0);
        EXPECT_TRUE(FrameLines().empty());
    }
    ExplodeScope on(1);
    const std::vector<Segment> lines = FrameLines();
    // Four sides of each border and the ruled line, each a path of its own.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), Segment{0, 0, 420, 0}) != lines.end());
    // This side closes the inner polygon, from its fourth point back to its first; the writer was
    // given no repeated point for it.
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), Segment{25, 292, 25, 5}) != lines.end());
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), Segment{235, 61, 415, 61}) != lines.end());
}

TEST_F(ProxyWalkTest, ExtractionWalksSeeTheLinesAndTextsWhateverTheSetting)
{
    ExplodeScope off(0);
    const CQuorelDelvanConfig none;
    CQuorelFilter lines;
    lines.InitUsingConfig(ZPPoint(0, 0), ZPPoint(1000, 1000), 1.0, &none, FILTER_MODE_COLLECT_LINES);
    ASSERT_TRUE(WalkLayoutEntities(nullptr, &lines, *db, *db->layoutOfBlock(*db->modelSpace()), ACCEPT_TABLE_LINES,
                                   nullptr, &contex)
                    .isOk());
    // Five horizontal lines (two per border and the ruled one) and four vertical.
    EXPECT_EQ(lines.GetHorizontalLines().Size() + lines.GetVerticalLines().Size(), 9);

    walktest::TextCatcher catcher;
    ASSERT_TRUE(WalkLayoutEntities(nullptr, &catcher.filter, *db, *db->layoutOfBlock(*db->modelSpace()),
                                   ACCEPT_FIELD_TEXTS, nullptr, &contex)
                    .isOk());
    QStringList texts;
    for (int i = 0; i < catcher.Field().GetTextCount(); ++i)
        texts << catcher.Field().GetTextAt(i).GetContents();
    // The texts are expected in the order in which they were written to the proxy.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("QD-300-00"), QString::fromUtf8("夹具")}));
    // The parts were handed to the walk, not added to the drawing.
    EXPECT_EQ(db->modelSpace()->entities().size(), 2u);
}

TEST_F(ProxyWalkTest, FramesDrawnByProxiesAreRecognised)
{
    ExplodeScope on(1);
    // AcceptFile reads the DXF file again from its path; the fixture's own database plays no part
    // here.
    CDWGFileAcceptHelper helper;
    std::unique_ptr<CDrawingDoc> doc = helper.AcceptFile(path, &contex);
    ASSERT_TRUE(doc);
    // Both borders must end up in one sheet, the inner rectangle as its inner corners and not as a
    // second viewport.
    ASSERT_EQ(doc->GetViewPorts()->size(), 1u);
    const CViewPort& sheet = *doc->GetViewPorts()->front();
    EXPECT_EQ(sheet.GetLowerLeft(), ZPPoint(0, 0));
    EXPECT_EQ(sheet.GetUpperRight(), ZPPoint(420, 297));
    EXPECT_EQ(sheet.GetInnerLowerLeft(), ZPPoint(25, 5));
    EXPECT_EQ(sheet.GetInnerUpperRight(), ZPPoint(415, 292));
}

} // namespace
