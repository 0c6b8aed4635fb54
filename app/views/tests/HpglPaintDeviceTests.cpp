/*
 * Paints a sample sheet onto the HPGL paint device and checks the plot twice: by reading its pens,
 * strokes and paper size back, and by letting hp2xx draw it and measuring the coloured pixels.
 * PaintSampleSheet returns the boxes of what it painted, InPicture turns them into the picture's
 * coordinates, and InkOf measures the matching region for ExpectBoxNear to compare. Boxes are
 * passed between these helpers in millimetres, and painting has to end before either check reads
 * the plot.
 */
#include "PlotFileReader.h"
#include "app/views/HpglPaintDevice.h"
#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace {

constexpr double kUnits = HpglPaintDevice::kUnitsPerMm;

QString PlotPath(const QString& name)
{
    const QString folder = platform::testing::TestHomeDir() + "/plots";
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

// hp2xx's picture of the plot at its true size: the paper as the plotter takes it, long side
// across. Empty when hp2xx is missing or fails.
QImage PictureOf(const QString& plotPath, int dpi)
{
    const QString png = plotPath + ".png";
    // An earlier run's picture must go first, or a failed hp2xx run would leave it to be read as
    // the new one.
    QFile::remove(png);
    QProcess hp2xx;
    hp2xx.start(QStringLiteral("hp2xx"),
                {"-q", "-t", "-m", "png", "-d", QString::number(dpi), "-f", png, plotPath});
    // This is false when hp2xx does not start or runs past 30 seconds. The exit code is not looked
    // at: a run that writes no picture gives a null QImage below, and converting that stays null.
    if (!hp2xx.waitForFinished(30000))
        return QImage();
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

bool HaveHp2xx()
{
    return !QStandardPaths::findExecutable(QStringLiteral("hp2xx")).isEmpty();
}

// The box of the pixels that pass the test, in millimetres, and how many there are.
struct Ink {
    QRectF boxMm;
    int pixels = 0;
};

// Scans the region for pixels that pass the test and keeps their outermost columns and rows. A
// null region, the default, means the whole picture.
template <typename Test>
Ink InkOf(const QImage& picture, int dpi, Test test, QRectF regionMm = QRectF())
{
    const double perMm = dpi / 25.4;
    QRect region = picture.rect();
    if (!regionMm.isNull()) {
        // The intersection keeps the scan inside the picture even when the widened region reaches
        // over its edge, so the scan line is never read out of range.
        region &= QRect(QPoint(int(regionMm.left() * perMm), int(regionMm.top() * perMm)),
                        QPoint(int(regionMm.right() * perMm), int(regionMm.bottom() * perMm)));
    }
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1, pixels = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        // Reading the line as QRgb relies on the 32-bit format that PictureOf converts to.
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = region.left(); x <= region.right(); ++x) {
            if (!test(line[x]))
                continue;
            ++pixels;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Without this the untouched start values, INT_MAX and -1, would be turned into a meaningless
    // box.
    if (pixels == 0)
        return {};
    // The far edges take one pixel more because a pixel covers an area: at 100 dpi, columns 0 to
    // 99 span 100 / 3.937 = 25.4 mm, not 25.1.
    return {QRectF(QPointF(left / perMm, top / perMm), QPointF((right + 1) / perMm, (bottom + 1) / perMm)), pixels};
}

bool Inked(QRgb rgb) { return rgb != qRgb(255, 255, 255); }
bool Red(QRgb rgb) { return qRed(rgb) > 200 && qGreen(rgb) < 80 && qBlue(rgb) < 80; }
bool Blue(QRgb rgb) { return qBlue(rgb) > 200 && qRed(rgb) < 80 && qGreen(rgb) < 80; }

// Where a point of the painted page lands in hp2xx's picture (millimetres from its top left):
// a portrait page is plotted turned a quarter (RO90) onto paper that lies long side across.
QPointF InPicture(const QPointF& paintedMm, const QSizeF& pageMm)
{
    // On a 210 x 297 page the painted point (20, 30) lands at (30, 190): the distance from the top
    // becomes the distance from the left.
    if (pageMm.height() > pageMm.width())
        return QPointF(paintedMm.y(), pageMm.width() - paintedMm.x());
    return paintedMm;
}

QRectF InPicture(const QRectF& paintedMm, const QSizeF& pageMm)
{
    // The quarter turn swaps which corner is upper. The A4 frame from (20, 20) to (190, 277) maps
    // to (20, 190) and (277, 20), a negative height that normalized() puts right.
    return QRectF(InPicture(paintedMm.topLeft(), pageMm), InPicture(paintedMm.bottomRight(), pageMm)).normalized();
}

void ExpectBoxNear(const QRectF& actual, const QRectF& expected, double toleranceMm)
{
    EXPECT_NEAR(actual.left(), expected.left(), toleranceMm) << "left";
    EXPECT_NEAR(actual.top(), expected.top(), toleranceMm) << "top";
    EXPECT_NEAR(actual.right(), expected.right(), toleranceMm) << "right";
    EXPECT_NEAR(actual.bottom(), expected.bottom(), toleranceMm) << "bottom";
}

// The sample sheet: a red frame 0.35 mm 20 mm inside the page, blue 0.7 mm diagonals and an arc,
// a blue filled triangle at the top left, a Latin text in red and a Chinese text in blue.
struct SampleSheet {
    QRectF frameMm;
    QRectF triangleMm;
    QRectF latinTextMm;   // the glyphs' tight box
    QRectF chineseTextMm;
};

// The tight box is relative to the baseline's start and in device units, so the baseline is scaled
// up before the shift and the result scaled back down. It measures with the painter's current
// font, which must therefore already be set.
QRectF TextBoxMm(QPainter& painter, const QPointF& baselineMm, const QString& text)
{
    const QRectF tight = QFontMetricsF(painter.font(), painter.device()).tightBoundingRect(text);
    const QRectF device = tight.translated(baselineMm * kUnits);
    return QRectF(device.topLeft() / kUnits, device.size() / kUnits);
}

SampleSheet PaintSampleSheet(QPainter& painter, const QSizeF& pageMm)
{
    SampleSheet sheet;
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    sheet.frameMm = QRectF(20, 20, pageMm.width() - 40, pageMm.height() - 40);

    painter.save();
    painter.scale(kUnits, kUnits); // millimetres from here on
    painter.setPen(QPen(red, 0.35));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(sheet.frameMm);
    painter.setPen(QPen(blue, 0.7));
    // The diagonals stop 60 mm short of the frame's corners in both directions, which keeps them
    // out of the regions later searched for the triangle and the texts.
    painter.drawLine(sheet.frameMm.topLeft() + QPointF(60, 60), sheet.frameMm.bottomRight() - QPointF(60, 60));
    painter.drawLine(sheet.frameMm.topRight() + QPointF(-60, 60), sheet.frameMm.bottomLeft() + QPointF(60, -60));
    const QPointF centre = sheet.frameMm.center();
    // QPainter counts angles in sixteenths of a degree, so this is the upper half of a circle of
    // 40 mm radius.
    painter.drawArc(QRectF(centre - QPointF(40, 40), QSizeF(80, 80)), 0, 180 * 16);

    sheet.triangleMm = QRectF(30, 30, 40, 30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawPolygon(QPolygonF{QPointF(30, 30), QPointF(70, 30), QPointF(30, 60)});
    painter.restore();

    // The texts are drawn after restore(), in device units, so the pixel size and the positions
    // are multiplied by kUnits here instead of by the painter's scale.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(qRound(6 * kUnits)); // 6 mm
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.setFont(font);
    const QPointF latinAt(30, pageMm.height() - 40);
    const QPointF chineseAt(pageMm.width() / 2, pageMm.height() - 40);
    const QString latin = QStringLiteral("PLOT 123");
    const QString chinese = QStringLiteral("图纸名称");
    painter.setPen(red);
    painter.drawText(latinAt * kUnits, latin);
    painter.setPen(blue);
    painter.drawText(chineseAt * kUnits, chinese);
    sheet.latinTextMm = TextBoxMm(painter, latinAt, latin);
    sheet.chineseTextMm = TextBoxMm(painter, chineseAt, chinese);
    return sheet;
}

struct PaperCase {
    const char* name;
    QPageSize::PageSizeId paper;
    QPageLayout::Orientation orientation;
    QSizeF pageMm;    // as painted
    QSizeF pictureMm; // as hp2xx shows the plotter's paper
};

class HpglSampleSheet : public ::testing::TestWithParam<PaperCase> {};

TEST_P(HpglSampleSheet, Hp2xxDrawsItWhereItWasPainted)
{
    // A missing hp2xx fails the test rather than skipping it, so the picture checks cannot drop
    // out unnoticed.
    if (!HaveHp2xx())
        FAIL() << "hp2xx is not installed (./dev installs it)";
    const PaperCase& paper = GetParam();
    const QString path = PlotPath(QString::fromLatin1(paper.name) + ".plt");
    HpglPaintDevice plot(path, QPageSize(paper.paper), paper.orientation);
    ASSERT_EQ(plot.pageSizeMm(), paper.pageMm);
    QPainter painter;
    ASSERT_TRUE(painter.begin(&plot)) << plot.errorString().toStdString();
    const SampleSheet sheet = PaintSampleSheet(painter, paper.pageMm);
    ASSERT_TRUE(painter.end()) << plot.errorString().toStdString();

    // Two colours and two widths make two pens for lines; fills and texts take a hairline
    // pen of their colour.
    const PlotFile file = ReadPlotFile(path);
    // The set drops repeated pens, so it only shows which colours and widths occur; the count of 4
    // below shows that the device made no pen twice.
    std::set<std::tuple<int, int, int, double>> pens;
    for (const PlotPen& pen : file.pens)
        pens.insert({pen.red, pen.green, pen.blue, pen.widthMm});
    const std::set<std::tuple<int, int, int, double>> expectedPens{
        {255, 0, 0, 0.35}, {0, 0, 255, 0.7}, {0, 0, 255, 0.0}, {255, 0, 0, 0.0}};
    EXPECT_EQ(pens, expectedPens);
    EXPECT_EQ(plot.penCount(), 4);
    // The length follows the long side: the A4 portrait page, 210 mm wide as painted, must still
    // give a length of 297 mm.
    EXPECT_EQ(file.paperLength, qRound(paper.pictureMm.width() * kUnits));
    EXPECT_EQ(file.paperWidth, qRound(paper.pictureMm.height() * kUnits));
    // The arc is a polyline of many points.
    const auto longest = std::max_element(file.strokes.begin(), file.strokes.end(), [](const auto& a, const auto& b) {
        return a.points.size() < b.points.size();
    });
    // max_element returns end() for a plot without strokes, which must not be dereferenced.
    ASSERT_NE(longest, file.strokes.end());
    EXPECT_GT(longest->points.size(), 20);

    const int dpi = 100;
    const QImage picture = PictureOf(path, dpi);
    ASSERT_FALSE(picture.isNull());
    EXPECT_NEAR(picture.width() * 25.4 / dpi, paper.pictureMm.width(), 3.0);
    EXPECT_NEAR(picture.height() * 25.4 / dpi, paper.pictureMm.height(), 3.0);

    const double tolerance = 1.5;
    // Everything else lies inside the frame, so the box of all ink is the frame's box. Half the
    // 0.35 mm line falls outside it, well within the tolerance.
    ExpectBoxNear(InkOf(picture, dpi, Inked).boxMm, InPicture(sheet.frameMm, paper.pageMm), tolerance);
    const QRectF triangle = InPicture(sheet.triangleMm, paper.pageMm);
    // Widening by 5 mm lets a triangle that is shifted or too large show up, while the frame, 10
    // mm away, stays outside.
    ExpectBoxNear(InkOf(picture, dpi, Blue, triangle.adjusted(-5, -5, 5, 5)).boxMm, triangle, tolerance);
    for (const QRectF& text : {sheet.latinTextMm, sheet.chineseTextMm}) {
        const QRectF expected = InPicture(text, paper.pageMm);
        const Ink ink = InkOf(picture, dpi, Inked, expected.adjusted(-4, -4, 4, 4));
        // A minimum of ink rules out a few stray pixels standing in for a text.
        EXPECT_GT(ink.pixels, 50);
        ExpectBoxNear(ink.boxMm, expected, tolerance);
    }
    EXPECT_GT(InkOf(picture, dpi, Red).pixels, 0);
}

// The portrait case covers the quarter turn and the landscape case the page that is left as it is.
// The lambda's names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Papers, HpglSampleSheet,
                         ::testing::Values(PaperCase{"A4Portrait", QPageSize::A4, QPageLayout::Portrait,
                                                     QSizeF(210, 297), QSizeF(297, 210)},
                                           PaperCase{"A3Landscape", QPageSize::A3, QPageLayout::Landscape,
                                                     QSizeF(420, 297), QSizeF(420, 297)}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
