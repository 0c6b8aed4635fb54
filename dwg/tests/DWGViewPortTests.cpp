#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/DWGFileModule.h"
#include "dwg/tests/DwgTestDrawing.h"
#include "platform/Xml.h"

#include <gtest/gtest.h>

namespace {

class DWGViewPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DWGFileDelvanInitialize(), 1);
        ASSERT_FALSE(doc.SetDatabase(std::shared_ptr<kit::Database>(dwgtest::TwoSheetDrawing())).description.size());
        for (const auto& entry : doc.GetLayoutDevices()) {
            if (entry->LayoutName == QLatin1String("Layout2"))
                sheet = entry->DwgHandle;
            else if (entry->LayoutName.isEmpty())
                setup = entry->DwgHandle;
        }
        ASSERT_FALSE(sheet.isNull());
        ASSERT_FALSE(setup.isNull());
    }

    CDWGDrawingDoc doc;
    kit::Handle sheet;
    kit::Handle setup;
};

TEST_F(DWGViewPortTest, PlotSettingsGiveThePrintableAreaTurnedByTheRotation)
{
    struct Case {
        int rotation;
        ZPPoint lowerLeft;
        ZPPoint upperRight;
    };
    // Paper 297 x 210 with the margins left 5, bottom 6, right 7, top 8.
    const Case cases[] = {
        {0, ZPPoint(5, 6), ZPPoint(290, 202)},
        {1, ZPPoint(8, 5), ZPPoint(204, 290)},    // left <- top, bottom <- left, right <- bottom, top <- right
        {2, ZPPoint(5, 6), ZPPoint(290, 202)},
        {3, ZPPoint(6, 7), ZPPoint(202, 292)},    // left <- bottom, bottom <- right, right <- top, top <- left
        {7, ZPPoint(5, 6), ZPPoint(290, 202)},    // out of range: as unturned
    };
    auto settings = doc.ObjectRef<kit::Layout>(sheet);
    ASSERT_TRUE(settings);
    for (const Case& c : cases) {
        settings->plotRotation = c.rotation;
        CDWGViewPort viewport;
        viewport.SetProportion(CDrawingProportion(QStringLiteral("1:2"), 1.0, 2.0));
        viewport.SetPSet(settings);
        viewport.SetUsingAcadPlotSetting(1);
        EXPECT_EQ(viewport.GetLowerLeft(), c.lowerLeft) << c.rotation;
        EXPECT_EQ(viewport.GetInnerLowerLeft(), c.lowerLeft) << c.rotation;
        EXPECT_EQ(viewport.GetUpperRight(), c.upperRight) << c.rotation;
        EXPECT_EQ(viewport.GetInnerUpperRight(), c.upperRight) << c.rotation;
        EXPECT_EQ(viewport.GetScaleName(), "1:1");
        EXPECT_EQ(viewport.GetScaleNumerator(), 1.0);
        EXPECT_EQ(viewport.GetScaleDenominator(), 1.0);
        EXPECT_EQ(viewport.IsUsingAcadPlotSetting(), 1);
    }
}

TEST_F(DWGViewPortTest, ClearFlagOrNoPlotSettingsChangeOnlyTheFlag)
{
    CDWGViewPort viewport;
    viewport.SetPSet(doc.ObjectRef<kit::PlotSettings>(sheet));
    viewport.SetUsingAcadPlotSetting(0);
    EXPECT_EQ(viewport.IsUsingAcadPlotSetting(), 0);
    EXPECT_EQ(viewport.GetUpperRight(), ZPPoint(420, 297));

    CDWGViewPort bare;
    bare.SetUsingAcadPlotSetting(1);
    EXPECT_EQ(bare.IsUsingAcadPlotSetting(), 1);
    EXPECT_EQ(bare.GetLowerLeft(), ZPPoint(0, 0));
    EXPECT_EQ(bare.GetUpperRight(), ZPPoint(420, 297));
}

TEST_F(DWGViewPortTest, ReferencesCarryTheirHandlesAndCopiesShareThem)
{
    CDWGViewPort viewport;
    EXPECT_TRUE(viewport.GetLayoutHandle().isNull());
    EXPECT_EQ(viewport.HaveOle(), 0);
    viewport.SetLayout(doc.ObjectRef<kit::Layout>(sheet));
    viewport.SetPSet(doc.ObjectRef<kit::PlotSettings>(setup));
    viewport.SetHaveOle(1);
    EXPECT_EQ(viewport.GetLayoutHandle(), sheet);
    EXPECT_EQ(viewport.GetPSetHandle(), setup);

    const long before = viewport.GetLayout().use_count();
    {
        const CDWGViewPort copy(viewport);
        EXPECT_EQ(copy.GetLayout().get(), viewport.GetLayout().get());
        EXPECT_EQ(copy.GetPSet().get(), viewport.GetPSet().get());
        // Each reference counts on the drawing that holds its object.
        EXPECT_EQ(viewport.GetLayout().use_count(), before + 2);
        EXPECT_EQ(copy.HaveOle(), 1);
        EXPECT_EQ(copy.GetPSetHandle(), setup);
    }
    EXPECT_EQ(viewport.GetLayout().use_count(), before);

    viewport.SetLayout(nullptr);
    EXPECT_TRUE(viewport.GetLayoutHandle().isNull());
    EXPECT_EQ(CDWGViewPort::activeBackground(), 0xFFFFFFu);
}

TEST_F(DWGViewPortTest, ViewportKeepsItsDrawingAlive)
{
    CDWGViewPort viewport;
    {
        CDWGDrawingDoc other;
        other.SetDatabase(std::shared_ptr<kit::Database>(dwgtest::TwoSheetDrawing()));
        viewport.SetLayout(other.ObjectRef<kit::Layout>(sheet));
    }
    ASSERT_TRUE(viewport.GetLayout());
    EXPECT_EQ(viewport.GetLayout()->layoutName, "Layout2");
}

TEST_F(DWGViewPortTest, XmlKeepsFlagsAndHandlesAndRelinksOnlyWithADrawing)
{
    CDWGViewPort viewport;
    viewport.SetDrawingDoc(&doc);
    viewport.SetLayout(doc.ObjectRef<kit::Layout>(sheet));
    viewport.SetPSet(doc.ObjectRef<kit::PlotSettings>(setup));
    viewport.SetUsingAcadPlotSetting(1);
    viewport.SetHaveOle(1);

    pugi::xml_document xml;
    pugi::xml_node root = xml.append_child("Content");
    ASSERT_EQ(viewport.SaveToXML(xml, root, 0), 1);
    EXPECT_EQ(QString::fromUtf8(root.child_value("LayoutHandle")), sheet.toString());
    EXPECT_STREQ(root.child_value("UsingAcadPlotSetting"), "1");
    EXPECT_TRUE(root.child("CViewPort").child("CQuorelObject"));

    CDWGViewPort linked;
    linked.SetDrawingDoc(&doc);
    ASSERT_EQ(linked.LoadFromXML(root, nullptr, nullptr), 1);
    EXPECT_EQ(linked.GetLayout().get(), viewport.GetLayout().get());
    EXPECT_EQ(linked.GetPSet().get(), viewport.GetPSet().get());
    EXPECT_EQ(linked.IsUsingAcadPlotSetting(), 1);
    EXPECT_EQ(linked.HaveOle(), 1);
    EXPECT_EQ(linked.GetUpperRight(), viewport.GetUpperRight());

    CDWGViewPort unlinked;
    ASSERT_EQ(unlinked.LoadFromXML(root, nullptr, nullptr), 1);
    EXPECT_EQ(unlinked.GetLayoutHandle(), sheet);
    EXPECT_EQ(unlinked.GetPSetHandle(), setup);
    EXPECT_FALSE(unlinked.GetLayout());
    EXPECT_FALSE(unlinked.GetPSet());
}

TEST_F(DWGViewPortTest, StoredHandlesOfMissingOrOtherObjectsLeaveTheReferenceEmpty)
{
    struct Case {
        const char* layout;
        const char* pset;
        bool layoutFound;
        bool psetFound;
    };
    const std::string sheetText = sheet.toString().toStdString();
    const std::string setupText = setup.toString().toStdString();
    const std::string sheetLower = sheet.toString().toLower().toStdString();
    const Case cases[] = {
        {"FFFFF", "FFFFF", false, false},
        // A page setup is no layout; a layout is plot settings.
        {setupText.c_str(), sheetText.c_str(), false, true},
        {sheetLower.c_str(), setupText.c_str(), true, true},
        {"zz", "", false, false},
    };
    for (const Case& c : cases) {
        pugi::xml_document xml;
        pugi::xml_node root = xml.append_child("Content");
        root.append_child("LayoutHandle").text().set(c.layout);
        root.append_child("PSetHandle").text().set(c.pset);
        CDWGViewPort viewport;
        viewport.SetDrawingDoc(&doc);
        ASSERT_EQ(viewport.LoadFromXML(root, nullptr, nullptr), 1);
        EXPECT_EQ(bool(viewport.GetLayout()), c.layoutFound) << c.layout;
        EXPECT_EQ(bool(viewport.GetPSet()), c.psetFound) << c.pset;
        EXPECT_EQ(viewport.GetLayoutHandle().toString().toStdString(),
                  kit::Handle(std::strtoull(c.layout, nullptr, 16)).toString().toStdString());
    }
}

} // namespace
