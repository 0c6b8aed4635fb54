#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CViewPort.h"
#include "core/model/DelvanRoot.h"
#include "host/CDelvanContex.h"
#include "platform/Xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// A viewport whose extraction and signing give set results, as a drawing module's would.
class TestViewPort : public CViewPort {
    QD_DECLARE_RUNTIME_CLASS(TestViewPort)
public:
    int DelvInformation(int, CQuorelDelvanConfig*, CDelvanContex* contex) override
    {
        ++calls;
        if (cancels && contex)
            contex->SetStatus(DELV_CANCELLED);
        return result;
    }
    int Sign(int, CQuorelTableConfig*, const QString&, CDelvanContex*) override { return result; }

    int result = 0;
    bool cancels = false;
    int calls = 0;
};
QD_IMPLEMENT_RUNTIME_CLASS(TestViewPort, CViewPort)

// A document that counts how often it was asked to open its file.
class TestDoc : public CDrawingDoc {
public:
    int LoadDoc(CDelvanContex*) override
    {
        openedPath = GetFileName();
        return 1;
    }
    QString openedPath;
};

std::unique_ptr<CViewPort> ViewPortAt(double x, double y)
{
    auto viewport = std::make_unique<CViewPort>();
    viewport->SetLowerLeft(ZPPoint(x, y));
    return viewport;
}

std::vector<ZPPoint> Corners(CDrawingDoc& doc)
{
    std::vector<ZPPoint> corners;
    for (const auto& viewport : *doc.GetViewPorts())
        corners.push_back(viewport->GetLowerLeft());
    return corners;
}

class DrawingDocXml : public ::testing::Test {
protected:
    void SetUp() override
    {
        DelvanRootInitialize();
        platform::ClassRegistry::Register(&TestViewPort::GetThisClass());
        contex.SetProject(&project);
    }
    CQuorelProject project;
    CDelvanContex contex;
};

} // namespace

TEST(DrawingDoc, SortedViewPortsKeepReadingOrder)
{
    const struct {
        std::vector<ZPPoint> added;
        std::vector<ZPPoint> order;
    } cases[] = {
        {{{0, 0}, {500, 0}, {0, 300}, {500, 301}}, {{0, 300}, {500, 301}, {0, 0}, {500, 0}}},
        {{{20, 100}, {10, 101}}, {{10, 101}, {20, 100}}},
        {{{20, 100}, {19, 100}}, {{20, 100}, {19, 100}}},
        // A row's tolerance works both ways: 2 units lower is still the same row.
        {{{50, 100}, {0, 98}, {0, 97.9}}, {{0, 98}, {50, 100}, {0, 97.9}}},
    };
    for (const auto& c : cases) {
        CDrawingDoc doc;
        for (const ZPPoint& p : c.added)
            doc.AddViewPort(ViewPortAt(p.x, p.y), 1);
        EXPECT_EQ(Corners(doc), c.order);
    }

    CDrawingDoc unsorted;
    unsorted.AddViewPort(ViewPortAt(0, 0), 0);
    unsorted.AddViewPort(ViewPortAt(0, 300), 0);
    unsorted.AddViewPort(nullptr, 1);
    EXPECT_EQ(Corners(unsorted), (std::vector<ZPPoint>{{0, 0}, {0, 300}}));
}

// Viewports added together take the places that adding them one by one gives them, also among
// viewports the document already holds, for corners on and around the row and column tolerances.
TEST(DrawingDoc, ViewPortsAddedTogetherReadAsAddedOneByOne)
{
    const auto text = [](CDrawingDoc& doc) {
        std::vector<std::string> corners;
        for (const ZPPoint& p : Corners(doc))
            corners.push_back(QString("%1 %2").arg(p.x).arg(p.y).toStdString());
        return corners;
    };
    std::mt19937 random(58);
    std::uniform_int_distribution<int> cell(0, 30);
    std::uniform_int_distribution<int> jitter(-5, 5);
    const auto corner = [&] {
        // Rows and columns a little apart, so that many pairs fall within 2 units of each other.
        return ZPPoint(cell(random) * 3.0 + jitter(random) * 0.5, cell(random) * 3.0 + jitter(random) * 0.5);
    };
    for (const int already : {0, 1, 300}) {
        CDrawingDoc oneByOne;
        CDrawingDoc together;
        for (int i = 0; i < already; ++i) {
            const ZPPoint p = corner();
            oneByOne.AddViewPort(ViewPortAt(p.x, p.y), 1);
            together.AddViewPort(ViewPortAt(p.x, p.y), 1);
        }
        std::vector<std::unique_ptr<CViewPort>> batch;
        for (int i = 0; i < 1500; ++i) {
            const ZPPoint p = i == 700 ? ZPPoint(std::nan(""), 10) : corner();
            oneByOne.AddViewPort(ViewPortAt(p.x, p.y), 1);
            batch.push_back(ViewPortAt(p.x, p.y));
        }
        batch.push_back(nullptr);
        together.AddViewPorts(std::move(batch), 1);
        EXPECT_EQ(text(together), text(oneByOne)) << already;
    }

    CDrawingDoc unsorted;
    unsorted.AddViewPort(ViewPortAt(0, 0), 0);
    std::vector<std::unique_ptr<CViewPort>> batch;
    batch.push_back(ViewPortAt(0, 300));
    batch.push_back(ViewPortAt(500, 300));
    unsorted.AddViewPorts(std::move(batch), 0);
    EXPECT_EQ(Corners(unsorted), (std::vector<ZPPoint>{{0, 0}, {0, 300}, {500, 300}}));
}

TEST(DrawingDoc, ExtractionKeepsLowestResultAndStopsOnCancel)
{
    CDelvanContex contex;
    CDrawingDoc empty;
    EXPECT_EQ(empty.DelvInformation(1, nullptr, &contex), 0);

    const struct {
        std::vector<int> results;
        bool cancelFirst;
        int expected;
        std::vector<int> calls;
    } cases[] = {
        {{0, -2, -1}, false, -2, {1, 1, 1}},
        {{3, 1}, false, 0, {1, 1}},
        {{-1, -4}, true, -1, {1, 0}},
    };
    for (const auto& c : cases) {
        CDrawingDoc doc;
        std::vector<TestViewPort*> viewports;
        for (int result : c.results) {
            auto viewport = std::make_unique<TestViewPort>();
            viewport->result = result;
            viewports.push_back(viewport.get());
            doc.AddViewPort(std::move(viewport), 0);
        }
        viewports.front()->cancels = c.cancelFirst;
        contex.SetStatus(DELV_STARTED);
        EXPECT_EQ(doc.DelvInformation(1, nullptr, &contex), c.expected);
        for (std::size_t i = 0; i < viewports.size(); ++i)
            EXPECT_EQ(viewports[i]->calls, c.calls[i]) << i;
        EXPECT_EQ(doc.Sign(0, nullptr, "x", &contex), std::min(0, *std::min_element(c.results.begin(), c.results.end())));
    }
}

TEST(DrawingDoc, ClearQuorelTablesEmptiesEveryViewport)
{
    CDrawingDoc doc;
    for (int i = 0; i < 2; ++i) {
        auto viewport = ViewPortAt(i * 500, 0);
        viewport->AddQuorelTable(std::make_unique<CQuorelTable>());
        doc.AddViewPort(std::move(viewport), 1);
    }
    doc.ClearQuorelTables(nullptr);
    for (const auto& viewport : *doc.GetViewPorts())
        EXPECT_EQ(viewport->GetQuorelTableCount(), 0);
}

TEST_F(DrawingDocXml, TwoViewPortsRoundTrip)
{
    TestDoc doc;
    doc.SetFileName("/drawings/shaft.dwg");
    auto first = std::make_unique<TestViewPort>();
    first->SetLowerLeft(ZPPoint(0, 300));
    first->SetFlage(VIEWPORT_SIGNED);
    doc.AddViewPort(std::move(first), 1);
    doc.AddViewPort(ViewPortAt(500, 0), 1);
    doc.AssignHandle(&project, 0);

    pugi::xml_document xml;
    pugi::xml_node element = xml.append_child("Doc");
    ASSERT_EQ(doc.SaveToXML(xml, element, 0), 1);
    const pugi::xml_node entry = element.child("ViewPortList").child("CQuorelObject");
    EXPECT_STREQ(entry.child("ClassName").text().get(), "TestViewPort");
    EXPECT_STREQ(entry.child("ClassName").previous_sibling().value(), "\n\t\t");
    EXPECT_EQ(entry.last_child().type(), pugi::node_element); // no indentation before its end

    pugi::xml_document parsed;
    ASSERT_TRUE(platform::xml::LoadString(parsed, platform::xml::SaveToBytes(xml)));
    CQuorelProject other;
    CDelvanContex otherContex;
    otherContex.SetProject(&other);
    TestDoc back;
    back.AddViewPort(ViewPortAt(1, 1), 0);
    ASSERT_EQ(back.LoadFromXML(parsed.child("Doc"), &otherContex, nullptr), 1);
    EXPECT_EQ(back.GetFileName(), "/drawings/shaft.dwg");
    EXPECT_EQ(back.openedPath, "/drawings/shaft.dwg");
    EXPECT_EQ(back.RetHandle(), doc.RetHandle());
    ASSERT_EQ(back.GetViewPorts()->size(), 2u);
    const CViewPort& read = *back.GetViewPorts()->front();
    EXPECT_NE(platform::RuntimeCast<TestViewPort>(&read), nullptr);
    EXPECT_EQ(read.GetDrawingDoc(), &back);
    EXPECT_EQ(read.GetLowerLeft(), ZPPoint(0, 300));
    EXPECT_EQ(read.GetFlage(), VIEWPORT_SIGNED);
    EXPECT_EQ(read.RetHandle(), doc.GetViewPorts()->front()->RetHandle());
    EXPECT_EQ(other.FromHandle(read.RetHandle()), &read);
    EXPECT_EQ(back.GetViewPorts()->back()->GetRuntimeClass(), &CViewPort::GetThisClass());
}

TEST_F(DrawingDocXml, EntriesOfUnknownOrForeignClassesAreSkipped)
{
    // An unknown class and a registered class that is no viewport are both skipped.
    for (const char* className : {"CNoSuchViewPort", "CQuorelDelvanConfig", "CDrawingDoc"}) {
        SCOPED_TRACE(className);
        const QByteArray xml = QByteArray("<Doc><FullPath>a.dwg</FullPath><ViewPortList>"
                                          "<CQuorelObject><ClassName>CViewPort</ClassName><Content>"
                                          "<LowerLeft>1,2</LowerLeft></Content></CQuorelObject>"
                                          "<CQuorelObject><ClassName>")
                               + className
                               + "</ClassName><Content><LowerLeft>3,4</LowerLeft></Content></CQuorelObject>"
                                 "<CQuorelObject><ClassName>TestViewPort</ClassName><Content>"
                                 "<LowerLeft>5,6</LowerLeft></Content></CQuorelObject>"
                                 "</ViewPortList></Doc>";
        pugi::xml_document doc;
        ASSERT_TRUE(platform::xml::LoadString(doc, xml));
        CDrawingDoc document;
        EXPECT_EQ(document.LoadFromXML(doc.child("Doc"), &contex, nullptr), 0);
        EXPECT_EQ(Corners(document), (std::vector<ZPPoint>{{1, 2}, {5, 6}}));
    }
}

TEST_F(DrawingDocXml, DocumentWithoutViewPorts)
{
    CDrawingDoc doc;
    pugi::xml_document xml;
    pugi::xml_node element = xml.append_child("Doc");
    ASSERT_EQ(doc.SaveToXML(xml, element, 0), 1);
    const pugi::xml_node list = element.child("ViewPortList");
    ASSERT_TRUE(list);
    EXPECT_FALSE(list.child("CQuorelObject"));

    CDrawingDoc back;
    back.AddViewPort(ViewPortAt(0, 0), 0);
    EXPECT_EQ(back.LoadFromXML(element, &contex, nullptr), 1);
    EXPECT_TRUE(back.GetViewPorts()->empty());
}
