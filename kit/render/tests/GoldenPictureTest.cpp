// Pictures of the sample drawings drawn by the kit's display, compared with reviewed reference
// pictures in tests/data. To make the references again after a deliberate change to the display,
// run the test with QD_UPDATE_REFERENCE_PICTURES=1 and look at every picture before committing it.
#include "kit/db/Viewport.h"
#include "kit/render/DrawingContext.h"
#include "kit/render/LayoutPicture.h"
#include "platform/testing/ProgramFonts.h"
#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace {

const QSize kPictureSize(800, 600);
// A pixel counts as different when a channel differs by more than this; a picture may have a
// few such pixels (edges of text and curves drawn a little differently).
constexpr int kChannelTolerance = 64;
constexpr double kDifferentPixelShare = 0.002;

struct GoldenCase {
    const char* file;        // below the shared drawings folder
    const char* layout;
    const char* reference;   // in tests/data
    bool paperViewport;      // add a viewport showing model space to the paper layout first
};

void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.file << " " << c.layout;
}

const GoldenCase kCases[] = {
    {"gb/assembly_a3_r2000_gbk.dxf", "Model", "gb_assembly_a3_model.png", false},
    {"gb/part_a4_2018.dxf", "Model", "gb_part_a4_model.png", false},
    {"gb/three_sheets_r2000_gbk.dxf", "Model", "gb_three_sheets_model.png", false},
    {"gb/fixture_blocks_2010.dxf", "Model", "gb_fixture_blocks_model.png", false},
    {"gb/assembly_a3_r2000_gbk.dxf", "Layout1", "gb_assembly_a3_paper_viewport.png", true},
    {"real/gearbox_assembly_2018.dwg", "Model", "gearbox_assembly_model.png", false},
    {"real/reducer_2010.dwg", "Model", "reducer_model.png", false},
    {"real/vehicle_assembly_2013.dwg", "Model", "vehicle_assembly_model.png", false},
};

QString ReferenceFolder()
{
    return QStringLiteral(QD_RENDER_TEST_DATA);
}

// A viewport of 200 x 141.4 paper units at the middle of the sheet showing the whole A3 frame.
void AddPaperViewport(kit::Database& db, const kit::Layout& layout)
{
    kit::BlockRecord* paper = db.blockOfLayout(layout);
    ASSERT_TRUE(paper);
    auto overall = std::make_unique<kit::Viewport>();
    overall->id = 1;
    overall->center = {148.5, 105, 0};
    overall->width = 297;
    overall->height = 210;
    db.appendEntity(*paper, std::move(overall));
    auto vp = std::make_unique<kit::Viewport>();
    vp->id = 2;
    vp->status = 1;
    vp->center = {148.5, 105, 0};
    vp->width = 220;
    vp->height = 160;
    vp->viewCenter = {210, 148.5, 0};
    vp->viewHeight = 320;
    db.appendEntity(*paper, std::move(vp));
}

int DifferentPixels(const QImage& a, const QImage& b)
{
    int different = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qRed(pa[x]) - qRed(pb[x])) > kChannelTolerance
                || std::abs(qGreen(pa[x]) - qGreen(pb[x])) > kChannelTolerance
                || std::abs(qBlue(pa[x]) - qBlue(pb[x])) > kChannelTolerance)
                ++different;
    }
    return different;
}

class GoldenPictureTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenPictureTest, LooksAsReviewed)
{
    QD_REQUIRE_SHARED_DATA();
    QD_LOAD_PROGRAM_FONTS();
    const GoldenCase& c = GetParam();
    const QString path = platform::testing::SharedDataDir() + QStringLiteral("/drawings/") + QLatin1String(c.file);
    kit::Error error;
    std::shared_ptr<kit::Database> db = kit::LayoutPicture::readDrawing(path, &error);
    ASSERT_TRUE(db) << error.description.toStdString();
    const kit::Layout* layout = kit::LayoutPicture::findLayout(*db, QLatin1String(c.layout));
    ASSERT_TRUE(layout);
    if (c.paperViewport)
        AddPaperViewport(*db, *layout);
    kit::DrawingContext context(db);
    const QImage picture =
        kit::LayoutPicture::render(context, *layout, kPictureSize).convertToFormat(QImage::Format_RGB32);

    const QString referencePath = ReferenceFolder() + QLatin1Char('/') + QLatin1String(c.reference);
    if (qEnvironmentVariableIsSet("QD_UPDATE_REFERENCE_PICTURES")) {
        ASSERT_TRUE(picture.save(referencePath, "PNG"));
        GTEST_SKIP() << "reference written: " << referencePath.toStdString();
    }
    const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull()) << "no reference picture " << referencePath.toStdString();
    ASSERT_EQ(reference.size(), picture.size());
    const int different = DifferentPixels(picture, reference);
    if (different > kDifferentPixelShare * picture.width() * picture.height()) {
        const QString actual = QDir::temp().filePath(QLatin1String(c.reference));
        picture.save(actual, "PNG");
        FAIL() << different << " pixels differ from " << referencePath.toStdString() << "; the picture drawn is "
               << actual.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(SampleDrawings, GoldenPictureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             std::string name = info.param.reference;
                             name = name.substr(0, name.find('.'));
                             return name;
                         });

} // namespace
