// The GB sample drawings laid out on an A1 sheet and drawn as the sheet view shows it and as a
// printer page gets it (with a text watermark in the default font "Arial", which the program
// draws as "Liberation Sans"), compared with reviewed pictures in data/; the fonts are loaded
// from their files, so the pictures are the same whatever other fonts a machine has. After a
// deliberate change to the drawing, run with QD_UPDATE_REFERENCE_PICTURES=1 and look at every
// picture before committing it.
#include "app/shell/tests/ProjectTestSupport.h"
#include "app/testing/SampleDrawings.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CViewContex.h"
#include "office/output/CPrintSheet.h"
#include "platform/testing/ProgramFonts.h"
#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace projecttest;

namespace {

// A pixel counts as different when a channel differs by more than this; a picture may have a few
// such pixels (edges of text and curves drawn a little differently).
constexpr int kChannelTolerance = 64;
constexpr double kDifferentPixelShare = 0.003;
// Pixels per millimetre of both pictures: an A1 sheet of 594 x 841 mm is about 356 x 505 pixels.
constexpr double kScale = 0.6;

int DifferentPixels(const QImage& a, const QImage& b)
{
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            if (std::abs(qRed(pa) - qRed(pb)) > kChannelTolerance || std::abs(qGreen(pa) - qGreen(pb)) > kChannelTolerance
                || std::abs(qBlue(pa) - qBlue(pb)) > kChannelTolerance)
                ++different;
        }
    return different;
}

void ExpectLooksAsReviewed(const QImage& picture, const char* name)
{
    const QString reference = QStringLiteral(QD_SOURCE_DIR "/app/views/tests/sheets/data/") + QLatin1String(name);
    if (qEnvironmentVariableIsSet("QD_UPDATE_REFERENCE_PICTURES")) {
        ASSERT_TRUE(picture.save(reference, "PNG"));
        GTEST_SKIP() << "reference written: " << reference.toStdString();
    }
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "no reference picture " << reference.toStdString();
    ASSERT_EQ(expected.size(), picture.size());
    const int different = DifferentPixels(picture, expected);
    if (different > kDifferentPixelShare * picture.width() * picture.height()) {
        const QString actual = QDir::temp().filePath(QLatin1String(name));
        picture.save(actual, "PNG");
        FAIL() << different << " pixels differ from " << reference.toStdString() << "; the picture drawn is "
               << actual.toStdString();
    }
}

class GbPrintSheet : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        QD_REQUIRE_SHARED_DATA();
        QD_LOAD_PROGRAM_FONTS();
        MainUserPreference::readFromRegistry();
        ASSERT_TRUE(doc.OnNewDocument());
        for (const QString& path : SampleDrawings::Gb(platform::testing::SharedDataDir())) {
            QString error;
            ASSERT_TRUE(SampleDrawings::AddTo(doc, path, &error)) << error.toStdString();
        }
        CPrintSettingConfig& print = *doc.GetProject().m_pPrintSettingConfig;
        print.PrinterOption = 0;
        print.MediaType = 1;
        print.PaperWidth = 5940;
        print.PaperLength = 8410;
        print.AutoFit = 1;
        print.ArrangeMode = 0;
        print.AlignMode = 4;
        print.ColorMode = 1;
        auto& margins = doc.GetProject().m_cLayoutValues;
        for (auto& side : margins)
            side = {5.0, 5.0};
        doc.AddView(&sheetView);
        sheetView.printMode = true;
        for (const auto& window : doc.GetProject().m_cDrawingWindows)
            doc.m_cSheetList.push_back(window.get());
        doc.ArrangeDrawings(nullptr);
        ASSERT_FALSE(doc.m_cSheets.empty());

    }
    void TearDown() override
    {
        doc.RemoveView(&sheetView);
        ProjectTest::TearDown();
    }

    // The sheet holding most windows.
    CPrintSheet& FullestSheet() const
    {
        return **std::max_element(doc.m_cSheets.begin(), doc.m_cSheets.end(), [](const auto& a, const auto& b) {
            return a->Windows().size() < b->Windows().size();
        });
    }

    CQuorelDelvanDoc doc;
    FakeSheetView sheetView;
};

TEST_F(GbPrintSheet, SheetOnTheScreenLooksAsReviewed)
{
    std::size_t placed = 0;
    for (const auto& sheet : doc.m_cSheets)
        placed += sheet->Windows().size();
    EXPECT_EQ(placed, doc.m_cSheetList.size());
    CPrintSheet& sheet = FullestSheet();
    ASSERT_GE(sheet.Windows().size(), 3u);
    QImage picture(static_cast<int>(sheet.DisplayedWidth() * kScale) + 20,
                   static_cast<int>(sheet.DisplayedHeight() * kScale) + 20, QImage::Format_RGB32);
    picture.fill(QColor(160, 160, 160));
    CViewContex contex;
    contex.SetProject(&doc.GetProject());
    {
        QPainter dc(&picture);
        sheet.DrawOnScreen(1, 0, &contex, 5, 5, kScale, &dc);
    }
    ExpectLooksAsReviewed(picture, "gb_print_sheet_screen.png");
}

TEST_F(GbPrintSheet, PrinterPageWithWatermarkLooksAsReviewed)
{
    CPrintSettingConfig& print = *doc.GetProject().m_pPrintSettingConfig;
    print.PrintPrecision = 1;
    print.WaterMarkConfig.WaterMarkType = 2;
    print.WaterMarkConfig.WaterMarkText = QStringLiteral("QuorelDelvan");
    print.WaterMarkConfig.WaterMarkTextColor = 0x0000C0;
    print.WaterMarkConfig.WaterMarkTextTransparency = 60;
    CPrintSheet& sheet = FullestSheet();
    // The page is the printable area.
    QImage picture(static_cast<int>(sheet.GetPrintableWidth() * kScale),
                   static_cast<int>(sheet.GetPrintableLength() * kScale), QImage::Format_RGB32);
    picture.fill(Qt::white);
    CDrawingWindow::MarkAsPrintPage(picture);
    CViewContex contex;
    contex.SetProject(&doc.GetProject());
    {
        QPainter dc(&picture);
        sheet.DrawOnPrinter(&dc, 1, &contex, kScale);
    }
    ExpectLooksAsReviewed(picture.convertToFormat(QImage::Format_RGB32), "gb_print_sheet_printer.png");
}

} // namespace
