#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "dwg/tests/DwgTestDrawing.h"
#include "host/CDelvanContex.h"
#include "host/CHostAppProgressMeter.h"
#include "platform/Xml.h"
#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Counts what is done to it.
class CountingDevice : public kit::DisplayDevice {
public:
    CountingDevice(int& erased, int& destroyed) : m_erased(erased), m_destroyed(destroyed) {}
    ~CountingDevice() override { ++m_destroyed; }
    void eraseAllViews() override { ++m_erased; }

private:
    int& m_erased;
    int& m_destroyed;
};

struct EntryView {
    QString name;
    bool model;
    bool operator==(const EntryView&) const = default;
};

std::vector<EntryView> Entries(const CDWGDrawingDoc& doc)
{
    std::vector<EntryView> entries;
    for (const auto& entry : doc.GetLayoutDevices())
        entries.push_back({entry->LayoutName, entry->ModeType});
    return entries;
}

const std::vector<EntryView> kTwoSheetEntries = {
    {QStringLiteral("Layout1"), false},
    {QStringLiteral("Layout2"), false},
    {QStringLiteral("Model"), true},
    {QString(), true},
};

QByteArray XmlOf(CDWGDrawingDoc& doc)
{
    pugi::xml_document xml;
    pugi::xml_node root = xml.append_child("Document");
    EXPECT_EQ(doc.SaveToXML(xml, root, 0), 1);
    return platform::xml::SaveToBytes(xml);
}

std::unique_ptr<CDWGDrawingDoc> DocFromXml(const QByteArray& bytes, CDelvanContex* contex)
{
    pugi::xml_document xml;
    EXPECT_TRUE(platform::xml::LoadString(xml, bytes));
    auto doc = std::make_unique<CDWGDrawingDoc>();
    EXPECT_EQ(doc->LoadFromXML(xml.child("Document"), contex, nullptr), 1);
    return doc;
}

class DWGDrawingDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DWGFileDelvanInitialize(), 1);
        ASSERT_TRUE(folder.isValid());
        path = dwgtest::WriteTwoSheetDrawing(folder.path());
        ASSERT_FALSE(path.isEmpty());
        contex.SetProject(&project);
        contex.SetReport(std::make_unique<CReport>());
    }

    // A document read from the fixture with a viewport for the second paper layout and one for
    // the model page setup.
    std::unique_ptr<CDWGDrawingDoc> LoadedDoc()
    {
        auto doc = std::make_unique<CDWGDrawingDoc>();
        doc->SetFileName(path);
        EXPECT_EQ(doc->LoadDoc(&contex), 1);
        const auto& entries = doc->GetLayoutDevices();
        EXPECT_EQ(entries.size(), 4u);
        if (entries.size() != 4u)
            return doc;
        const kit::Handle sheet = (*std::next(entries.begin()))->DwgHandle;
        const kit::Handle model = (*std::next(entries.begin(), 2))->DwgHandle;
        const kit::Handle setup = entries.back()->DwgHandle;

        auto paper = std::make_unique<CDWGViewPort>();
        paper->SetDrawingDoc(doc.get());
        paper->SetLayout(doc->ObjectRef<kit::Layout>(sheet));
        paper->SetPSet(doc->ObjectRef<kit::PlotSettings>(sheet));
        paper->SetUsingAcadPlotSetting(1);
        paper->SetHaveOle(1);
        doc->AddViewPort(std::move(paper), 0);

        auto named = std::make_unique<CDWGViewPort>();
        named->SetDrawingDoc(doc.get());
        named->SetLayout(doc->ObjectRef<kit::Layout>(model));
        named->SetPSet(doc->ObjectRef<kit::PlotSettings>(setup));
        named->SetUsingAcadPlotSetting(1);
        doc->AddViewPort(std::move(named), 0);
        return doc;
    }

    QTemporaryDir folder;
    QString path;
    CQuorelProject project;
    CDelvanContex contex;
};

TEST_F(DWGDrawingDocTest, LayoutsInDictionaryOrderThenModelPageSetups)
{
    CDWGDrawingDoc doc;
    doc.SetFileName(path);
    ASSERT_EQ(doc.LoadDoc(&contex), 1);
    ASSERT_TRUE(doc.GetDatabase());
    EXPECT_EQ(Entries(doc), kTwoSheetEntries);
    for (const auto& entry : doc.GetLayoutDevices()) {
        ASSERT_NE(entry->objectId, nullptr);
        EXPECT_EQ(entry->objectId->handle, entry->DwgHandle);
        EXPECT_EQ(doc.GetDatabase()->objectByHandle(entry->DwgHandle), entry->objectId);
    }
    EXPECT_EQ(static_cast<const kit::PlotSettings*>(doc.GetLayoutDevices().back()->objectId)->pageSetupName,
              "Model A3");
    EXPECT_NE(doc.GetPrintContext(), nullptr);
    EXPECT_NE(doc.GetScreenContext(), nullptr);
    EXPECT_EQ(doc.GetScreenContext()->paletteBackground, 0xFFFFFFu);
    EXPECT_EQ(dwgtest::RecordsBesideMissingFonts(*contex.GetReport()), 0u);

    // Reading again replaces the entries instead of adding to them.
    ASSERT_EQ(doc.LoadDoc(&contex), 1);
    EXPECT_EQ(Entries(doc), kTwoSheetEntries);
}

TEST_F(DWGDrawingDocTest, SampleDrawingHasItsLayoutsFirst)
{
    QD_REQUIRE_SHARED_DATA();
    CDWGDrawingDoc doc;
    doc.SetFileName(platform::testing::SharedDataDir() + QStringLiteral("/drawings/example_2018.dxf"));
    ASSERT_EQ(doc.LoadDoc(&contex), 1);
    const auto layouts = doc.GetDatabase()->layouts();
    ASSERT_GE(doc.GetLayoutDevices().size(), layouts.size());
    auto entry = doc.GetLayoutDevices().begin();
    for (const kit::Layout* layout : layouts) {
        EXPECT_EQ((*entry)->objectId, layout);
        EXPECT_EQ((*entry)->ModeType, layout->isModelType());
        ++entry;
    }
}

TEST_F(DWGDrawingDocTest, UnreadableFileGivesOneRecordAndKeepsTheDocument)
{
    struct Case {
        const char* what;
        QString file;
    };
    QFile junk(folder.path() + QStringLiteral("/junk.dwg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no drawing at all");
    junk.close();
    const Case cases[] = {
        {"missing", folder.path() + QStringLiteral("/gone.dwg")},
        {"not a drawing", junk.fileName()},
    };
    for (const Case& c : cases) {
        contex.GetReport()->Empty();
        CDWGDrawingDoc doc;
        doc.SetFileName(c.file);
        EXPECT_EQ(doc.LoadDoc(&contex), 0) << c.what;
        EXPECT_FALSE(doc.GetDatabase()) << c.what;
        ASSERT_EQ(contex.GetReport()->nRecords(), 1u) << c.what;
        EXPECT_EQ(contex.GetReport()->recordUserMessage1(0), c.file);
        EXPECT_EQ(contex.GetReport()->recordUserMessage2(0), QStringLiteral("文件加载失败"));
        EXPECT_FALSE(contex.GetReport()->recordDesc(0).isEmpty());
        EXPECT_EQ(g_cModuleServices.GetContex(), nullptr);
        EXPECT_EQ(doc.LoadDoc(nullptr), 0);
    }
}

TEST_F(DWGDrawingDocTest, XmlRoundTripRelinksViewportsAndDoesNotGrow)
{
    auto doc = LoadedDoc();
    doc->ChangePlotStyle(QStringLiteral("monochrome.ctb"));
    const QByteArray first = XmlOf(*doc);

    auto reread = DocFromXml(first, &contex);
    EXPECT_EQ(dwgtest::RecordsBesideMissingFonts(*contex.GetReport()), 0u);
    ASSERT_TRUE(reread->GetDatabase());
    EXPECT_EQ(Entries(*reread), kTwoSheetEntries);
    EXPECT_EQ(reread->GetPlotStyleName(), "monochrome.ctb");
    EXPECT_EQ(reread->GetFileName(), path);

    ASSERT_EQ(reread->GetViewPorts()->size(), 2u);
    auto original = doc->GetViewPorts()->begin();
    for (const auto& viewport : *reread->GetViewPorts()) {
        auto* dwg = platform::RuntimeCast<CDWGViewPort>(viewport.get());
        auto* before = static_cast<CDWGViewPort*>(original->get());
        ASSERT_NE(dwg, nullptr);
        EXPECT_EQ(dwg->GetDrawingDoc(), reread.get());
        EXPECT_EQ(dwg->GetLayoutHandle(), before->GetLayoutHandle());
        EXPECT_EQ(dwg->GetPSetHandle(), before->GetPSetHandle());
        EXPECT_EQ(dwg->IsUsingAcadPlotSetting(), 1);
        EXPECT_EQ(dwg->HaveOle(), before->HaveOle());
        // Relinked to the objects of the re-read drawing, not the old one.
        ASSERT_TRUE(dwg->GetLayout());
        ASSERT_TRUE(dwg->GetPSet());
        EXPECT_EQ(dwg->GetLayout().get(), reread->GetDatabase()->objectByHandle(dwg->GetLayoutHandle()));
        EXPECT_EQ(dwg->GetPSet().get(), reread->GetDatabase()->objectByHandle(dwg->GetPSetHandle()));
        EXPECT_EQ(dwg->GetLayout()->layoutName, before->GetLayout()->layoutName);
        EXPECT_EQ(dwg->GetLowerLeft(), before->GetLowerLeft());
        EXPECT_EQ(dwg->GetUpperRight(), before->GetUpperRight());
        ++original;
    }

    // Saved and loaded again and again, the project stays the same size.
    QByteArray again = XmlOf(*reread);
    for (int round = 0; round < 3; ++round) {
        auto next = DocFromXml(again, &contex);
        EXPECT_EQ(Entries(*next), kTwoSheetEntries);
        again = XmlOf(*next);
    }
    EXPECT_EQ(again.count("<LayoutDevice>"), 4);
}

TEST_F(DWGDrawingDocTest, GoneDrawingKeepsTheStoredEntriesAndHandles)
{
    auto doc = LoadedDoc();
    const QByteArray saved = XmlOf(*doc);
    doc.reset();
    ASSERT_TRUE(QFile::remove(path));

    auto reread = DocFromXml(saved, &contex);
    const CReport& report = *contex.GetReport();
    ASSERT_EQ(dwgtest::RecordsBesideMissingFonts(report), 1u);
    EXPECT_EQ(report.recordUserMessage2(report.nRecords() - 1), QStringLiteral("文件加载失败"));
    EXPECT_FALSE(reread->GetDatabase());
    EXPECT_EQ(Entries(*reread), kTwoSheetEntries);
    for (const auto& entry : reread->GetLayoutDevices()) {
        EXPECT_EQ(entry->objectId, nullptr);
        EXPECT_FALSE(entry->DwgHandle.isNull());
    }
    ASSERT_EQ(reread->GetViewPorts()->size(), 2u);
    auto* viewport = static_cast<CDWGViewPort*>(reread->GetViewPorts()->front().get());
    EXPECT_FALSE(viewport->GetLayout());
    EXPECT_FALSE(viewport->GetLayoutHandle().isNull());

    // Written without its drawing, it keeps the same entries and viewports.
    auto third = DocFromXml(XmlOf(*reread), &contex);
    EXPECT_EQ(Entries(*third), kTwoSheetEntries);
    EXPECT_EQ(static_cast<CDWGViewPort*>(third->GetViewPorts()->front().get())->GetLayoutHandle(),
              viewport->GetLayoutHandle());
}

TEST_F(DWGDrawingDocTest, EntryXmlForm)
{
    auto doc = LoadedDoc();
    pugi::xml_document xml;
    pugi::xml_node root = xml.append_child("Document");
    ASSERT_EQ(doc->SaveToXML(xml, root, 0), 1);
    std::vector<std::string> names;
    for (pugi::xml_node child : root.children())
        if (child.type() == pugi::node_element)
            names.emplace_back(child.name());
    EXPECT_EQ(names, (std::vector<std::string>{"CDrawingDoc", "LayoutDeviceList", "PlotStyleName"}));
    EXPECT_TRUE(root.child("CDrawingDoc").child("FullPath"));
    std::vector<std::string> modes;
    for (pugi::xml_node entry : root.child("LayoutDeviceList").children("LayoutDevice")) {
        modes.emplace_back(entry.child_value("ModeType"));
        const QString handle = QString::fromUtf8(entry.child_value("DwgHandle"));
        EXPECT_EQ(handle, handle.toUpper());
        EXPECT_FALSE(handle.startsWith(QLatin1Char('0')));
    }
    EXPECT_EQ(modes, (std::vector<std::string>{"0", "0", "-1", "-1"}));
}

TEST_F(DWGDrawingDocTest, ChangingThePlotStyleDropsPrinterAndPreviewDevicesOnly)
{
    auto doc = LoadedDoc();
    int erased = 0, destroyed = 0, screenDestroyed = 0, unused = 0;
    for (const auto& entry : doc->GetLayoutDevices()) {
        entry->screenDevice = std::make_unique<CountingDevice>(unused, screenDestroyed);
        entry->printerDevice = std::make_unique<CountingDevice>(erased, destroyed);
    }
    doc->GetLayoutDevices().front()->previewDevice = std::make_unique<CountingDevice>(erased, destroyed);
    const kit::DrawingContext* before = doc->GetPrintContext();
    const kit::DrawingContext* screen = doc->GetScreenContext();

    doc->ChangePlotStyle(QStringLiteral("Acad.ctb"));
    EXPECT_EQ(doc->GetPlotStyleName(), "Acad.ctb");
    EXPECT_EQ(erased, 5);
    EXPECT_EQ(destroyed, 5);
    EXPECT_EQ(screenDestroyed, 0);
    EXPECT_NE(doc->GetPrintContext(), before);
    EXPECT_EQ(doc->GetScreenContext(), screen);
    EXPECT_EQ(doc->GetPrintContext()->database(), doc->GetDatabase());

    doc.reset();
    EXPECT_EQ(screenDestroyed, 4);
}

TEST_F(DWGDrawingDocTest, ReleaseDropsTheDevicesOfOneLayoutOrOfAll)
{
    auto doc = LoadedDoc();
    int erased = 0, screen = 0, printer = 0, preview = 0;
    for (const auto& entry : doc->GetLayoutDevices()) {
        entry->screenDevice = std::make_unique<CountingDevice>(erased, screen);
        entry->printerDevice = std::make_unique<CountingDevice>(erased, printer);
        entry->previewDevice = std::make_unique<CountingDevice>(erased, preview);
    }
    const kit::PlotSettings* second = (*std::next(doc->GetLayoutDevices().begin()))->objectId;
    doc->ReleaseScreenDevices(second);
    EXPECT_EQ(screen, 1);
    EXPECT_FALSE((*std::next(doc->GetLayoutDevices().begin()))->screenDevice);
    doc->ReleasePrinterDevices(nullptr);
    EXPECT_EQ(printer, 4);
    doc->ReleasePreviewDevices(second);
    EXPECT_EQ(preview, 1);
    EXPECT_EQ(erased, 0);

    EXPECT_EQ(doc->FindLayoutDevice(second)->objectId, second);
    kit::PlotSettings stranger;
    EXPECT_EQ(doc->FindLayoutDevice(&stranger), doc->GetLayoutDevices().front().get());
}

TEST_F(DWGDrawingDocTest, NewDocumentTakesTheModuleWidePlotStyleWhenUsed)
{
    CDwgSettingConfig& settings = DWGUserPreference::m_cDwgSettingConfig;
    const CDwgSettingConfig saved(settings);
    settings.PlotStyleName = QStringLiteral("mono.ctb");
    settings.UsePlotStyle = 0;
    EXPECT_TRUE(CDWGDrawingDoc().GetPlotStyleName().isEmpty());
    settings.UsePlotStyle = 1;
    EXPECT_EQ(CDWGDrawingDoc().GetPlotStyleName(), "mono.ctb");
    settings = saved;

    auto created = std::unique_ptr<platform::RuntimeObject>(platform::ClassRegistry::Create(QStringLiteral("CDWGDrawingDoc")));
    EXPECT_NE(platform::RuntimeCast<CDWGDrawingDoc>(created.get()), nullptr);
    EXPECT_TRUE(platform::RuntimeCast<CDrawingDoc>(created.get()));
}

} // namespace

namespace {

class StepCounter : public CHostAppProgressMeter {
public:
    void start(const wchar_t*) override { ++starts; }
    void stop() override { ++stops; }
    void meterProgress() override { ++steps; }
    void setLimit(int) override {}
    void setPrefix(const wchar_t*) override {}
    int starts = 0, stops = 0, steps = 0;
};

TEST_F(DWGDrawingDocTest, ReadingShowsProgressAndTurnsLineweightDisplayOff)
{
    auto meter = std::make_unique<StepCounter>();
    StepCounter* counter = meter.get();
    contex.SetProgressMeter(std::move(meter));
    CDWGDrawingDoc doc;
    doc.SetFileName(path);
    ASSERT_EQ(doc.LoadDoc(&contex), 1);
    EXPECT_EQ(counter->starts, 1);
    EXPECT_EQ(counter->stops, 1);
    EXPECT_GE(counter->steps, 1);
    EXPECT_FALSE(doc.GetDatabase()->header.lineweightDisplay);
    // The services forget the context once the read is over.
    EXPECT_EQ(g_cModuleServices.GetContex(), nullptr);
}

TEST(DWGDrawingDocDatabase, LayoutEntryOfAnotherKindIsAnError)
{
    ASSERT_EQ(DWGFileDelvanInitialize(), 1);
    auto db = dwgtest::TwoSheetDrawing();
    kit::Object* stray = db->addObject(std::make_unique<kit::Dictionary>());
    db->layoutDictionary()->set(QStringLiteral("Broken"), stray->handle);
    CDWGDrawingDoc doc;
    const kit::Error error = doc.SetDatabase(std::shared_ptr<kit::Database>(std::move(db)));
    EXPECT_FALSE(error.isOk());
    EXPECT_TRUE(error.description.contains(QStringLiteral("Broken")));
    EXPECT_TRUE(doc.GetDatabase());

    // A document without a drawing has no drawing contexts and no entries.
    EXPECT_TRUE(doc.SetDatabase(nullptr).isOk());
    EXPECT_EQ(doc.GetPrintContext(), nullptr);
    EXPECT_TRUE(doc.GetLayoutDevices().empty());
}

TEST(DWGModule, StartUpRegistersTheStoredClassesAndMayRunTwice)
{
    ASSERT_EQ(DWGFileDelvanInitialize(), 1);
    ASSERT_EQ(DWGFileDelvanInitialize(), 1);
    for (const char* name : {"CDWGDrawingDoc", "CDWGViewPort", "CDwgSettingConfig"}) {
        std::unique_ptr<platform::RuntimeObject> object(platform::ClassRegistry::Create(QString::fromLatin1(name)));
        ASSERT_NE(object, nullptr) << name;
        EXPECT_STREQ(object->GetRuntimeClass()->name, name);
    }
    EXPECT_TRUE(platform::ClassRegistry::Find(QStringLiteral("CDWGViewPort"))->IsDerivedFrom(&CViewPort::GetThisClass()));
    DWGFileDelvanUninitialize();
    DWGFileDelvanUninitialize();
    EXPECT_EQ(DWGFileDelvanInitialize(), 1);
}

} // namespace
