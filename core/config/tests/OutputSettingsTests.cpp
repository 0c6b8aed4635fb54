#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/CWaterMarkConfig.h"
#include "core/config/tests/ConfigTestSupport.h"
#include "core/model/CQuorelProject.h"
#include "platform/Xml.h"

#include <gtest/gtest.h>

namespace {

// Every member changed from its default.
CPrintSettingConfig ChangedPrintSettings()
{
    CPrintSettingConfig s;
    s.UnitsSystem = 0;
    s.PrinterName = "Plotter <HP> & Co";
    s.MediaType = 65535;
    s.PrinterOption = 1;
    s.PaperSize = 9;
    s.PaperWidth = -1;
    s.PaperLength = 1;
    s.AdditionalMargin = 1;
    s.ALMargin = s.ARMargin = s.ATMargin = s.ABMargin = 3;
    s.CanBeLandscape = 0;
    s.PrintToPltFile = 1;
    s.PaperLengthLimit = 3000;
    s.AutoFit = 0;
    s.HGap = s.VGap = 80;
    s.Deflate = 1;
    s.LeftDeflate = s.RightDeflate = s.TopDeflate = s.BottomDeflate = 7;
    s.OffsetX = -5;
    s.OffsetY = 5;
    s.ColorMode = 2;
    s.LineWithScale = -75;
    s.PrintQuility = 2;
    s.PrintPrecision = 32;
    s.ArrangeMode = 2;
    s.AlignMode = 4;
    s.MinFormSize = 1000;
    s.PDFPrintOption = 1;
    s.TaskToPLTOption = 1;
    s.PLTFilePathOption = 0;
    s.UseSubDirectory = 0;
    s.SubDirectoryName = "Plots";
    s.WholeTaskPLTFileName = "job";
    s.IndividualPLTFileName = "[DrawingNo]-[Name]";
    s.PLTFilePath = "/tmp/plots";
    s.AppendTimeToPLTName = 1;
    s.AutoOpenPLTFilePath = 0;
    s.WaterMarkConfig.WaterMarkType = 2;
    s.WaterMarkConfig.WaterMarkPictureName = "/pictures/stamp.png";
    s.WaterMarkConfig.WaterMarkText = "COPY";
    s.WaterMarkConfig.WaterMarkTextColor = -1;
    return s;
}

} // namespace

TEST(WaterMark, DefaultsAndElementReading)
{
    pugi::xml_document doc;
    ASSERT_TRUE(platform::xml::LoadString(doc, "<WaterMarkConfig><WaterMarkType>2</WaterMarkType></WaterMarkConfig>"));
    CWaterMarkConfig watermark;
    EXPECT_EQ(watermark.LoadFromXML(doc.first_child()), 1);
    EXPECT_EQ(watermark.WaterMarkType, 2);
    EXPECT_EQ(watermark.WaterMarkTextFont, "Arial");
    EXPECT_EQ(watermark.WaterMarkTextColor, 8421504);
    EXPECT_EQ(watermark.WaterMarkTextRotation, 450);
    EXPECT_EQ(watermark.WaterMarkTextVGapType, 2);
    EXPECT_EQ(watermark.WaterMarkTextHGapType, 2);
    EXPECT_EQ(watermark.WaterMarkTextHGapValue, "0");
}

TEST(WaterMark, CopyAndCompareKeepThePictureName)
{
    CWaterMarkConfig a;
    a.WaterMarkType = 1;
    a.WaterMarkPictureName = "/pictures/a.png";
    CWaterMarkConfig b;
    b.WaterMarkType = 1;
    b.WaterMarkPictureName = "/pictures/b.png";
    EXPECT_EQ(a.Compare(b), 1u);

    b = a;
    EXPECT_EQ(b.WaterMarkPictureName, "/pictures/a.png");
    EXPECT_EQ(b.Compare(a), 0u);
    const CWaterMarkConfig copy(a);
    EXPECT_EQ(copy.WaterMarkPictureName, "/pictures/a.png");

    CPrintSettingConfig print;
    print.WaterMarkConfig = a;
    CPrintSettingConfig other(print);
    EXPECT_EQ(other.WaterMarkConfig.WaterMarkPictureName, "/pictures/a.png");
    other.WaterMarkConfig.WaterMarkPictureName = "/pictures/c.png";
    EXPECT_EQ(other.Compare(print), 1u);
    other.WaterMarkConfig.WaterMarkPictureName = a.WaterMarkPictureName;
    other.WaterMarkConfig.WaterMarkTextColor = 0;
    EXPECT_EQ(other.Compare(print), 1u);
}

TEST(PrintSettings, RoundTripThroughTheFile)
{
    const CPrintSettingConfig changed = ChangedPrintSettings();
    CPrintSettingConfig saved(changed);
    ASSERT_EQ(saved.Save("Mechanical"), 1);

    // A default instance saved and loaded over a changed one makes it equal to the default.
    CPrintSettingConfig fresh;
    ASSERT_EQ(fresh.Load("Mechanical"), 1);
    EXPECT_EQ(fresh.Compare(changed), 0u);
    EXPECT_EQ(fresh.WaterMarkConfig.WaterMarkPictureName, "/pictures/stamp.png");

    CPrintSettingConfig defaults;
    ASSERT_EQ(defaults.Save("Mechanical"), 1);
    ASSERT_EQ(fresh.Load("Mechanical"), 1);
    EXPECT_EQ(fresh.Compare(CPrintSettingConfig()), 0u);

    const QByteArray text = configtest::ReadFile(GetConfigFilePath("Mechanical", "PrintSettingConfig.xml"));
    EXPECT_TRUE(text.contains("<AutoOpenPLTFilePath>1</AutoOpenPLTFilePath>\n\t<WaterMarkConfig>\n\t\t<WaterMarkType>0</WaterMarkType>"))
        << text.constData();
    EXPECT_TRUE(text.contains("<WaterMarkTextHGapValue>0</WaterMarkTextHGapValue>\n\t</WaterMarkConfig>\n\n</PrintSettingConfig>"))
        << text.constData();
}

TEST(PrintSettings, UnsignedMembersAreNarrowed)
{
    configtest::WriteSetFile("Mechanical", "PrintSettingConfig.xml",
                             "<PrintSettingConfig><MediaType>-1</MediaType><UnitsSystem>65537</UnitsSystem>"
                             "<HGap>12abc</HGap><VGap>abc</VGap><WaterMarkConfig/></PrintSettingConfig>");
    CPrintSettingConfig settings;
    settings.WaterMarkConfig.WaterMarkText = "kept";
    ASSERT_EQ(settings.Load("Mechanical"), 1);
    EXPECT_EQ(settings.MediaType, 65535);
    EXPECT_EQ(settings.UnitsSystem, 1);
    EXPECT_EQ(settings.HGap, 12);
    EXPECT_EQ(settings.VGap, 0);
    EXPECT_EQ(settings.WaterMarkConfig.WaterMarkText, "kept");
    ASSERT_EQ(settings.Save("Mechanical"), 1);
    EXPECT_TRUE(configtest::ReadFile(GetConfigFilePath("Mechanical", "PrintSettingConfig.xml")).contains("<MediaType>65535</MediaType>"));
}

TEST(PrintSettings, CopiesKeepOrResetTheHandle)
{
    CQuorelProject project;
    CPrintSettingConfig target;
    target.AssignHandle(&project, 1);
    const CInfoHandle handle = target.RetHandle();
    ASSERT_FALSE(handle.IsNull());

    const CPrintSettingConfig changed = ChangedPrintSettings();
    target = changed;
    EXPECT_EQ(target.RetHandle(), handle);
    EXPECT_EQ(target.Compare(changed), 0u);

    const CPrintSettingConfig copy(target);
    EXPECT_TRUE(copy.RetHandle().IsNull());
    EXPECT_EQ(copy.Compare(target), 0u);
}

TEST(PdfSettings, DefaultsRoundTripAndNoNarrowing)
{
    CPdfConvertConfig pdf;
    EXPECT_EQ(pdf.PrintPrecision, 25);
    EXPECT_EQ(pdf.LeftDeflate, 25);
    EXPECT_EQ(pdf.PaperWidth, 2100);
    EXPECT_TRUE(pdf.SubDirectoryName.isEmpty());

    CPdfConvertConfig other;
    other.PrintPrecision = 20;
    EXPECT_EQ(other.Compare(pdf), 1u);

    pdf.UnitsSystem = 0;
    pdf.VirtualPrinterName = "PDF Writer";
    pdf.IndividualPDFFileName = "[No] [Name]";
    pdf.BMargin = 0;
    pdf.WaterMarkConfig.WaterMarkTextSize = 55;
    ASSERT_EQ(pdf.Save("Mechanical"), 1);
    ASSERT_EQ(other.Load("Mechanical"), 1);
    EXPECT_EQ(other.Compare(pdf), 0u);

    configtest::WriteSetFile("Mechanical", "PdfConvertConfig.xml",
                             "<PdfConvertConfig><UnitsSystem>65537</UnitsSystem></PdfConvertConfig>");
    CPdfConvertConfig fresh;
    ASSERT_EQ(fresh.Load("Mechanical"), 1);
    EXPECT_EQ(fresh.UnitsSystem, 65537);
    EXPECT_TRUE(fresh.SubDirectoryName.isEmpty());
    EXPECT_TRUE(fresh.PDFFilePath.isEmpty());

    const QByteArray broken = "<PdfConvertConfig>";
    const QString path = configtest::WriteSetFile("Mechanical", "PdfConvertConfig.xml", broken);
    EXPECT_EQ(fresh.Load("Mechanical"), 0);
    EXPECT_EQ(fresh.UnitsSystem, 65537);
    EXPECT_EQ(configtest::ReadFile(path), broken);
}
