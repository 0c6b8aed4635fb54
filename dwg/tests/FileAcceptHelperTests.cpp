/*
 * Checks what accepting a drawing file yields: which viewports the document gets from its layouts
 * and page setups, and what remains after a cancelled or failed read. Most tests build a database
 * in memory, write it as DXF to a temporary folder and read it back through the helper, then
 * reduce the viewports to plain pairs for comparison. The selection depends on module-wide
 * settings, so a SettingsScope must be in place before the file is accepted. The last test reads
 * shared sample drawings instead and walks their entities for frame lines and texts.
 */
#include "core/model/CReport.h"
#include "dwg/tests/DwgTestDrawing.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGFileAcceptHelper.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "dwg/EntityWalk.h"
#include "dwg/tests/WalkTestDrawing.h"
#include "host/testing/CancellingContex.h"
#include "kit/dxf/DxfWriter.h"
#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>

using walktest::Segment;

namespace {

// The module-wide settings for one test, put back afterwards.
class SettingsScope {
public:
    // The copy is taken in the initializer list, before the body changes anything. In these tests
    // mode 2 gives viewports and mode 1 gives none; spaces is 1 for model, 2 for paper, 3 for both
    // and 0 for neither; currentOnly 0 also brings in the named page setups.
    SettingsScope(int mode, int spaces, int currentOnly) : m_saved(DWGUserPreference::m_cDwgSettingConfig)
    {
        CDwgSettingConfig& settings = DWGUserPreference::m_cDwgSettingConfig;
        settings.CharacterizeMode = mode;
        settings.SpaceToPrint = spaces;
        settings.UsingCurPageSetting = currentOnly;
    }
    // Runs as well when an ASSERT leaves the test early, so changed settings do not reach the next
    // test.
    ~SettingsScope() { DWGUserPreference::m_cDwgSettingConfig = m_saved; }

private:
    CDwgSettingConfig m_saved;
};

// Adds a paper space sheet. Its block record and its layout refer to each other by handle, and the
// layout is also entered in the layout dictionary under its name.
kit::BlockRecord& AddSheet(kit::Database& db, const QString& name, const QString& pageSetup)
{
    auto block = std::make_unique<kit::BlockRecord>();
    // The count of block records serves as the number, which stays unique as long as records are
    // only added.
    block->name = QStringLiteral("*Paper_Space%1").arg(db.blocks.size());
    // The record goes in before the layout is built, because the layout stores the record's
    // handle.
    kit::BlockRecord* sheet = db.addRecord(db.blocks, std::move(block));
    kit::Dictionary* layouts = db.layoutDictionary();
    auto layout = std::make_unique<kit::Layout>();
    layout->layoutName = name;
    layout->pageSetupName = pageSetup;
    layout->blockRecord = sheet->handle;
    layout->ownerHandle = layouts->handle;
    layout->plotFlags = 688;
    layout->paperWidth = 297;
    layout->paperHeight = 210;
    kit::Object* added = db.addObject(std::move(layout));
    // The link back from the sheet can only be set now, with the handle of the layout that was
    // added.
    sheet->layout = added->handle;
    layouts->set(name, added->handle);
    return *sheet;
}

// Adds a named page setup that belongs to no layout. The model flag decides whether it applies to
// model space, and a width of 0 makes a setup without paper.
void AddPageSetup(kit::Database& db, const QString& name, bool model, double width, double height)
{
    kit::Dictionary* setups = db.plotSettingsDictionary();
    auto settings = std::make_unique<kit::PlotSettings>();
    settings->pageSetupName = name;
    settings->plotFlags = model ? kit::PlotSettings::kModelType : 0;
    settings->paperWidth = width;
    settings->paperHeight = height;
    settings->ownerHandle = setups->handle;
    setups->set(name, db.addObject(std::move(settings))->handle);
}

// Hands the entity to the database and returns it under its own type, so a caller can go on
// setting fields. The cast relies on appendEntity returning the entity it was given.
template <class T>
T& Append(kit::Database& db, kit::BlockRecord& block, std::unique_ptr<T> entity)
{
    return static_cast<T&>(*db.appendEntity(block, std::move(entity)));
}

std::unique_ptr<kit::Line> Line()
{
    auto line = std::make_unique<kit::Line>();
    line->end = {100, 0, 0};
    return line;
}

// Model space with a line (unless empty); "Layout1" with its overall viewport and a block
// reference; "Layout2" with a viewport and a line, its page setup named "Used"; "Layout3" with a
// line on a paper of no width; named page setups
// "Model A3", "Sheet A4" (paper space), "Used" and "Zero" (no paper).
std::unique_ptr<kit::Database> PageSetupDrawing(bool emptyModel)
{
    auto db = kit::Database::createDefault();
    if (!emptyModel)
        Append(*db, *db->modelSpace(), Line());
    auto block = std::make_unique<kit::BlockRecord>();
    block->name = QStringLiteral("B");
    db->addRecord(db->blocks, std::move(block));
    // Layout1 gets only a viewport and a reference to block B, which has no entities. It appears
    // in none of the expected lists, whereas Layout2, with a viewport and a line, does.
    Append(*db, *db->paperSpace(), std::make_unique<kit::Viewport>());
    Append(*db, *db->paperSpace(), std::make_unique<kit::BlockReference>()).blockName = QStringLiteral("B");
    kit::BlockRecord& sheet = AddSheet(*db, QStringLiteral("Layout2"), QStringLiteral("Used"));
    Append(*db, sheet, std::make_unique<kit::Viewport>());
    Append(*db, sheet, Line());
    kit::BlockRecord& noPaper = AddSheet(*db, QStringLiteral("Layout3"), QString());
    // AddSheet gave a width of 297; setting it to 0 leaves the line as content but no paper, and
    // the layout is then expected nowhere.
    db->objectAs<kit::Layout>(noPaper.layout)->paperWidth = 0;
    Append(*db, noPaper, Line());
    AddPageSetup(*db, QStringLiteral("Model A3"), true, 420, 297);
    AddPageSetup(*db, QStringLiteral("Sheet A4"), false, 297, 210);
    // Spelled in lower case on purpose, while Layout2 names it "Used": the two must be matched
    // without regard to case.
    AddPageSetup(*db, QStringLiteral("used"), true, 420, 297);
    AddPageSetup(*db, QStringLiteral("Zero"), true, 0, 297);
    return db;
}

// Returns the path even if writing failed; the failure is already noted, and the read that follows
// will show it too.
QString Write(const kit::Database& db, const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name;
    kit::Error error;
    EXPECT_TRUE(kit::DxfWriter::writeFile(db, path, &error)) << error.description.toStdString();
    return path;
}

struct ViewPortView {
    QString name;   // the layout's name, or the page setup's
    // Expected as 1 for Layout2, which holds just a viewport and a line, so a 1 does not prove
    // that the sheet has an OLE object.
    int haveOle;
    bool operator==(const ViewPortView&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ViewPortView& v)
{
    return out << v.name.toStdString() << "/" << v.haveOle;
}

// Reduces the document's viewports to comparable pairs, in their order, and checks on the way that
// each one points back to this document.
std::vector<ViewPortView> ViewPorts(const CDrawingDoc& doc)
{
    std::vector<ViewPortView> views;
    for (const auto& viewport : *doc.GetViewPorts()) {
        const auto* dwg = dynamic_cast<const CDWGViewPort*>(viewport.get());
        EXPECT_TRUE(dwg);
        EXPECT_EQ(viewport->GetDrawingDoc(), &doc);
        // A viewport made from a layout uses the layout itself as its page settings, so both
        // pointers are the same object and the layout's name is taken. Otherwise the settings are
        // a separate page setup, and its name is taken.
        const bool own = dwg->GetLayout() && dwg->GetPSet().get() == dwg->GetLayout().get();
        views.push_back({own ? dwg->GetLayout()->layoutName : dwg->GetPSet()->pageSetupName, dwg->HaveOle()});
    }
    return views;
}

// The helper, contex and report last for a whole test, so several reads in one test share them.
class FileAcceptHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DWGFileDelvanInitialize(), 1);
        ASSERT_TRUE(folder.isValid());
        contex.SetReport(std::make_unique<CReport>());
    }
    CReport& Report() { return *contex.GetReport(); }

    QTemporaryDir folder;
    CDelvanContex contex;
    CDWGFileAcceptHelper helper;
};

} // namespace

TEST_F(FileAcceptHelperTest, PageSetupModes)
{
    const QString path = Write(*PageSetupDrawing(false), folder.path(), QStringLiteral("sheets.dxf"));
    const QString emptyModel = Write(*PageSetupDrawing(true), folder.path(), QStringLiteral("empty_model.dxf"));
    struct Case {
        const char* what;
        const QString* file;
        int spaces;
        int currentOnly;
        std::vector<ViewPortView> expected;
    };
    // Paper sheets come before model space, and named setups follow only when model space is
    // selected. With all setups and both spaces, Layout2 is selected and uses "Used", so only
    // "Model A3" is added. "Sheet A4" is for paper space and "Zero" has no paper, so neither is
    // listed. An empty model space loses its own entry but keeps its named setups.
    const Case cases[] = {
        {"current, both spaces", &path, 3, 1, {{"Layout2", 1}, {"Model", 0}}},
        {"current, model", &path, 1, 1, {{"Model", 0}}},
        {"current, paper", &path, 2, 1, {{"Layout2", 1}}},
        {"current, none", &path, 0, 1, {}},
        {"all, both spaces", &path, 3, 0, {{"Layout2", 1}, {"Model", 0}, {"Model A3", 0}}},
        // Layout2 is not selected, so its page setup is no longer taken.
        {"all, model", &path, 1, 0, {{"Model", 0}, {"Model A3", 0}, {"used", 0}}},
        {"all, paper", &path, 2, 0, {{"Layout2", 1}}},
        {"all, none", &path, 0, 0, {}},
        {"empty model space", &emptyModel, 3, 1, {{"Layout2", 1}}},
        {"empty model space, all", &emptyModel, 1, 0, {{"Model A3", 0}, {"used", 0}}},
    };
    for (const Case& c : cases) {
        SettingsScope settings(2, c.spaces, c.currentOnly);
        std::unique_ptr<CDrawingDoc> doc = helper.AcceptFile(*c.file, &contex);
        ASSERT_TRUE(doc) << c.what;
        EXPECT_EQ(doc->GetFileName(), *c.file);
        EXPECT_EQ(ViewPorts(*doc), c.expected) << c.what;
        // The test does not empty the report between cases, so a record left by one case can also
        // fail the ones after it.
        EXPECT_EQ(dwgtest::RecordsBesideMissingFonts(Report()), 0u) << c.what;
    }
}

TEST_F(FileAcceptHelperTest, ModelLayoutNameIgnoresCase)
{
    auto db = PageSetupDrawing(false);
    kit::Layout* model = db->layoutOfBlock(*db->modelSpace());
    kit::Dictionary* layouts = db->layoutDictionary();
    // The layout's name becomes "MODEL" and its dictionary key "model", so a search for either in
    // the spelling "Model" would miss it unless case is ignored.
    model->layoutName = QStringLiteral("MODEL");
    auto entries = layouts->entries();
    // The dictionary is rebuilt with one key changed and the other entries kept in their order.
    kit::Dictionary renamed;
    for (const kit::Dictionary::Entry& e : entries)
        if (e.object == model->handle)
            renamed.set(QStringLiteral("model"), e.object);
        else
            renamed.set(e.name, e.object);
    // Handle and owner are carried over because the assignment below replaces the whole object.
    // Without them the dictionary would lose its identity and whatever refers to it by handle
    // would no longer find it.
    renamed.handle = layouts->handle;
    renamed.ownerHandle = layouts->ownerHandle;
    *layouts = renamed;
    const QString path = Write(*db, folder.path(), QStringLiteral("upper.dxf"));
    for (int currentOnly : {1, 0}) {
        SettingsScope settings(2, 1, currentOnly);
        std::unique_ptr<CDrawingDoc> doc = helper.AcceptFile(path, &contex);
        ASSERT_TRUE(doc);
        // Must hold before the first element is read. Only that one is compared, since with
        // currentOnly 0 named page setups follow the model layout.
        ASSERT_FALSE(ViewPorts(*doc).empty()) << currentOnly;
        EXPECT_EQ(ViewPorts(*doc)[0], (ViewPortView{"MODEL", 0})) << currentOnly;
    }
}

TEST_F(FileAcceptHelperTest, FrameModeLeavesTheDocumentWithoutViewPorts)
{
    const QString path = Write(*PageSetupDrawing(false), folder.path(), QStringLiteral("sheets.dxf"));
    // Both spaces are selected, so the empty viewport list below comes from mode 1 and not from
    // the selection.
    SettingsScope settings(1, 3, 1);
    std::unique_ptr<CDrawingDoc> doc = helper.AcceptFile(path, &contex);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->GetViewPorts()->empty());
    auto* dwg = dynamic_cast<CDWGDrawingDoc*>(doc.get());
    ASSERT_TRUE(dwg);
    // The drawing is still loaded in this mode; only the viewports are left out, and the header
    // must have lineweight display turned off.
    ASSERT_TRUE(dwg->GetDatabase());
    EXPECT_FALSE(dwg->GetDatabase()->header.lineweightDisplay);
}

TEST_F(FileAcceptHelperTest, CancellationBeforeAndAfterTheRead)
{
    const QString path = Write(*PageSetupDrawing(false), folder.path(), QStringLiteral("sheets.dxf"));
    SettingsScope settings(2, 3, 1);
    for (int after : {0, 1}) {
        hosttest::CancellingContex cancelling(after);
        cancelling.SetReport(std::make_unique<CReport>());
        // Cancelling yields no document, but unlike a failed read it sets the cancelled status and
        // writes no failure record.
        EXPECT_FALSE(helper.AcceptFile(path, &cancelling)) << after;
        EXPECT_EQ(cancelling.GetStatus(), DELV_CANCELLED) << after;
        EXPECT_EQ(dwgtest::RecordsBesideMissingFonts(*cancelling.GetReport()), 0u) << after;
        // The contex lives only for this round of the loop, so a pointer kept by the helper would
        // dangle in the next one.
        EXPECT_FALSE(helper.Services().GetContex());
    }
}

TEST_F(FileAcceptHelperTest, FilesThatAreNoDrawingGiveOneRecordAndReleaseTheLock)
{
    // The extension says DXF but the content does not, so the file has to be judged by what is in
    // it.
    QFile text(folder.path() + QStringLiteral("/notes.dxf"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("these are notes, not a drawing\n");
    text.close();
    QFile truncated(folder.path() + QStringLiteral("/truncated.dxf"));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // The first 2000 bytes of a valid drawing: it starts as proper DXF and breaks off, which must
    // be told apart from a file that is no drawing at all.
    truncated.write(kit::DxfWriter::write(*PageSetupDrawing(false)).left(2000));
    truncated.close();
    // The user reads the kit's failure in the program's language, whatever the kit's English says.
    const struct {
        QString path;
        const char* description;
    } cases[] = {
        {text.fileName(), "文件不是图纸：既不是DWG文件，也不是DXF文件，或者是空文件"},
        {truncated.fileName(), "图纸文件不完整，意外结束"},
        {folder.path() + QStringLiteral("/missing.dxf"), "文件不存在"},
    };
    for (const auto& [path, description] : cases) {
        // Emptied for each file, so that the count of one below belongs to this read.
        Report().Empty();
        EXPECT_FALSE(helper.AcceptFile(path, &contex));
        ASSERT_EQ(Report().nRecords(), 1u) << path.toStdString();
        EXPECT_GT(Report().recordCode(0), 0);
        EXPECT_EQ(Report().recordDesc(0), QString::fromUtf8(description)) << path.toStdString();
        EXPECT_EQ(Report().recordUserMessage1(0), path);
        EXPECT_EQ(Report().recordUserMessage2(0), QStringLiteral("文件加载失败"));
        // A failed read and a cancelled one both return no document, so the status has to tell
        // them apart.
        EXPECT_NE(contex.GetStatus(), DELV_CANCELLED);
        EXPECT_FALSE(helper.Services().GetContex());

        // Another worker gets the module lock at once.
        auto other = std::async(std::launch::async, [] {
            // Taken on another thread, because a lock that its holder may take again would not
            // show that this thread still had it.
            SingleThreadGuard guard(g_cModuleLock);
            return true;
        });
        // The wait is limited, so a lock that is still held is reported as a timeout of the wait.
        ASSERT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_TRUE(other.get());
    }
    // Without a context nothing is reported and nothing breaks.
    EXPECT_FALSE(helper.AcceptFile(text.fileName(), nullptr));
}

TEST_F(FileAcceptHelperTest, SampleDrawingsDeliverFrameLinesAndTexts)
{
    QD_REQUIRE_SHARED_DATA();
    const QString folderPath = platform::testing::SharedDataDir() + QStringLiteral("/drawings/gb/");
    struct Case {
        const char* file;
        std::size_t frameLines;
        int groups;
        std::vector<const char16_t*> texts;
    };
    // The groups column is the number of groups the walk makes, which is not zero only for the
    // drawing with blocks. Each text must equal a whole entry, so "45" is not satisfied by a
    // longer text that contains it.
    const Case cases[] = {
        {"assembly_a3_r2000_gbk.dxf", 36, 0, {u"减速器", u"QD-100-00", u"序号"}},
        {"part_a4_2018.dxf", 29, 0, {u"输入轴", u"45"}},
        {"three_sheets_r2000_gbk.dxf", 87, 0, {u"箱体", u"HT200"}},
        {"fixture_blocks_2010.dxf", 25, 5, {u"夹具", u"QD-200-00", u"螺钉 M8×25", u"序号"}},
    };
    // Model space with its current setup only, which is why each drawing must give exactly one
    // viewport.
    SettingsScope settings(2, 1, 1);
    for (const Case& c : cases) {
        const QString path = folderPath + QString::fromLatin1(c.file);
        std::unique_ptr<CDrawingDoc> doc = helper.AcceptFile(path, &contex);
        ASSERT_TRUE(doc) << c.file;
        auto* dwg = static_cast<CDWGDrawingDoc*>(doc.get());
        ASSERT_EQ(doc->GetViewPorts()->size(), 1u) << c.file;
        auto* viewport = static_cast<CDWGViewPort*>(doc->GetViewPorts()->front().get());
        ASSERT_TRUE(viewport->GetLayout());

        CFragment fragment(0.0001, nullptr);
        // The first walk gets a fragment and no text filter, so it collects lines only; the second
        // walk below does the reverse.
        ASSERT_TRUE(WalkLayoutEntities(&fragment, nullptr, *dwg->GetDatabase(), *viewport->GetLayout(),
                                       ACCEPT_FRAME_LINES, nullptr, &contex, 50.0)
                        .isOk());
        // Lines may lie in the first list or in a group, so both are added up. For
        // fixture_blocks_2010.dxf the 25 are the total of the first list and its five groups.
        std::size_t lines = walktest::SegmentsOf(fragment.FirstList()).size();
        for (int i = 0; i < fragment.GroupCount(); ++i)
            lines += walktest::SegmentsOf(*fragment.Group(i)).size();
        EXPECT_EQ(lines, c.frameLines) << c.file;
        EXPECT_EQ(fragment.GroupCount(), c.groups) << c.file;

        walktest::TextCatcher catcher;
        ASSERT_TRUE(WalkLayoutEntities(nullptr, &catcher.filter, *dwg->GetDatabase(), *viewport->GetLayout(),
                                       ACCEPT_FIELD_TEXTS, nullptr, &contex)
                        .isOk());
        QStringList texts;
        for (int i = 0; i < catcher.Field().GetTextCount(); ++i)
            texts << catcher.Field().GetTextAt(i).GetContents();
        for (const char16_t* expected : c.texts)
            EXPECT_TRUE(texts.contains(QString::fromUtf16(expected))) << c.file << " " << QString::fromUtf16(expected).toStdString();
    }
    // Checked once after the loop, so it covers the reads and walks of all four drawings.
    EXPECT_EQ(dwgtest::RecordsBesideMissingFonts(Report()), 0u);
}
