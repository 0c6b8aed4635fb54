/*
 * Paints small drawings through QPainter onto an HpglPaintDevice and checks the plot file that
 * results. Most tests read the file back with ReadPlotFile and compare pens, strokes, fills and
 * commands in plotter units with y up; the sample sheet is also rendered by hp2xx and its ink
 * measured in millimetres. The file has to be read after the painter has ended, because until then
 * the path does not hold the new plot. PlotOf wraps that order for a 100 x 50 mm page, and Plotted
 * converts painted millimetres to the units expected in the file.
 */
#include "PlotFileReader.h"
#include "office/output/HpglPaintDevice.h"
#include "office/output/HpglPaintEngine.h"
#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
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

// 40 units a millimetre: the tests below expect 100 mm to be 4000 units.
constexpr double kUnits = HpglPaintDevice::kUnitsPerMm;

// The folder is made here because the device does not create missing folders. Equal names give
// equal paths, so a test that reuses a name replaces its earlier plot.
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
    // A picture left by an earlier run would otherwise be loaded as this plot's when hp2xx fails.
    QFile::remove(png);
    QProcess hp2xx;
    hp2xx.start(QStringLiteral("hp2xx"),
                {"-q", "-t", "-m", "png", "-d", QString::number(dpi), "-f", png, plotPath});
    if (!hp2xx.waitForFinished(30000))
        return QImage();
    // InkOf reads the scan lines as QRgb values, which needs a 32-bit format. When no PNG was
    // written the image is null and stays null here.
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

bool HaveHp2xx()
{
    return !QStandardPaths::findExecutable(QStringLiteral("hp2xx")).isEmpty();
}

// The box of the pixels that pass the test, in millimetres, and how many there are.
struct Ink {
    // Null when no pixel passed the test.
    QRectF boxMm;
    int pixels = 0;
};

template <typename Test>
Ink InkOf(const QImage& picture, int dpi, Test test, QRectF regionMm = QRectF())
{
    // Pixels a millimetre: 100 dpi gives about 3.94.
    const double perMm = dpi / 25.4;
    QRect region = picture.rect();
    if (!regionMm.isNull()) {
        // Intersecting with the picture keeps the scan below inside the image even when the region
        // asked for reaches over its edge.
        region &= QRect(QPoint(int(regionMm.left() * perMm), int(regionMm.top() * perMm)),
                        QPoint(int(regionMm.right() * perMm), int(regionMm.bottom() * perMm)));
    }
    // Start values that the first matching pixel replaces on all four sides.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1, pixels = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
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
    if (pixels == 0)
        return {};
    // The last pixel counts in full, hence the + 1: a single pixel at 100 dpi gives a box 0.254 mm
    // wide instead of an empty one.
    return {QRectF(QPointF(left / perMm, top / perMm), QPointF((right + 1) / perMm, (bottom + 1) / perMm)), pixels};
}

bool Inked(QRgb rgb) { return rgb != qRgb(255, 255, 255); }
// Thresholds instead of exact values, so that slightly differing shades in the picture still count
// as the colour.
bool Red(QRgb rgb) { return qRed(rgb) > 200 && qGreen(rgb) < 80 && qBlue(rgb) < 80; }
bool Blue(QRgb rgb) { return qBlue(rgb) > 200 && qRed(rgb) < 80 && qGreen(rgb) < 80; }

// Where a point of the painted page lands in hp2xx's picture (millimetres from its top left):
// a portrait page is plotted turned a quarter (RO90) onto paper that lies long side across.
QPointF InPicture(const QPointF& paintedMm, const QSizeF& pageMm)
{
    // On a 210 x 297 page the painted point (30, 40) lands at (40, 180): the distance from the top
    // becomes the distance from the left, and the left edge becomes the bottom.
    if (pageMm.height() > pageMm.width())
        return QPointF(paintedMm.y(), pageMm.width() - paintedMm.x());
    return paintedMm;
}

QRectF InPicture(const QRectF& paintedMm, const QSizeF& pageMm)
{
    // After the quarter turn the two mapped corners are bottom left and top right, which makes the
    // height negative until normalized() swaps them.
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

// Measures with the painter's current font on its own device, so the font has to be the one the
// text was drawn with. The metrics are in plotter units; the baseline is scaled up to match and
// the box then scaled back to millimetres.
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

    // The millimetre scale holds up to restore(); the texts after it are placed in plotter units.
    painter.save();
    painter.scale(kUnits, kUnits); // millimetres from here on
    painter.setPen(QPen(red, 0.35));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(sheet.frameMm);
    painter.setPen(QPen(blue, 0.7));
    // The diagonals stay 60 mm away from the frame's corners, which keeps them clear of the
    // triangle and the texts, whose surroundings are measured separately.
    painter.drawLine(sheet.frameMm.topLeft() + QPointF(60, 60), sheet.frameMm.bottomRight() - QPointF(60, 60));
    painter.drawLine(sheet.frameMm.topRight() + QPointF(-60, 60), sheet.frameMm.bottomLeft() + QPointF(60, -60));
    const QPointF centre = sheet.frameMm.center();
    // QPainter takes angles in sixteenths of a degree, so this is a half circle.
    painter.drawArc(QRectF(centre - QPointF(40, 40), QSizeF(80, 80)), 0, 180 * 16);

    sheet.triangleMm = QRectF(30, 30, 40, 30);
    // Without an outline the triangle adds a fill and no further line pen, which the test's pen
    // count relies on.
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawPolygon(QPolygonF{QPointF(30, 30), QPointF(70, 30), QPointF(30, 60)});
    painter.restore();

    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // 240 pixels, as one device pixel is one plotter unit.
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
    // The font is still set on the painter here, so the boxes belong to the texts just drawn.
    sheet.latinTextMm = TextBoxMm(painter, latinAt, latin);
    sheet.chineseTextMm = TextBoxMm(painter, chineseAt, chinese);
    return sheet;
}

// The two sizes differ for a portrait page: A4 is painted as 210 x 297 but shown as 297 x 210,
// since the paper lies long side across.
struct PaperCase {
    const char* name;
    QPageSize::PageSizeId paper;
    QPageLayout::Orientation orientation;
    QSizeF pageMm;    // as painted
    QSizeF pictureMm; // as hp2xx shows the plotter's paper
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// struct's bytes.
void PrintTo(const PaperCase& paper, std::ostream* out)
{
    *out << paper.name;
}

class HpglSampleSheet : public ::testing::TestWithParam<PaperCase> {};

// Follows one sheet through the whole chain: what the painter was told, what the file holds, and
// where hp2xx puts the ink.
TEST_P(HpglSampleSheet, Hp2xxDrawsItWhereItWasPainted)
{
    // A missing tool fails the test instead of skipping it, so a machine without hp2xx cannot
    // report success.
    if (!HaveHp2xx())
        FAIL() << "hp2xx is not installed (./dev installs it)";
    const PaperCase& paper = GetParam();
    const QString path = PlotPath(QString::fromLatin1(paper.name) + ".plt");
    HpglPaintDevice plot(path, QPageSize(paper.paper), paper.orientation);
    ASSERT_EQ(plot.pageSizeMm(), paper.pageMm);
    QPainter painter;
    ASSERT_TRUE(painter.begin(&plot)) << plot.errorString().toStdString();
    const SampleSheet sheet = PaintSampleSheet(painter, paper.pageMm);
    // The file is complete once end() has succeeded, so it is read after this.
    ASSERT_TRUE(painter.end()) << plot.errorString().toStdString();

    // Two colours and two widths make two pens for lines; fills and texts take a hairline
    // pen of their colour.
    const PlotFile file = ReadPlotFile(path);
    // Pens are compared as a set because their numbering does not matter here; a pen defined twice
    // would vanish in the set but show in penCount() below.
    std::set<std::tuple<int, int, int, double>> pens;
    for (const PlotPen& pen : file.pens)
        pens.insert({pen.red, pen.green, pen.blue, pen.widthMm});
    // In order: the frame, the diagonals and arc, the triangle with the Chinese text, and the
    // Latin text.
    const std::set<std::tuple<int, int, int, double>> expectedPens{
        {255, 0, 0, 0.35}, {0, 0, 255, 0.7}, {0, 0, 255, 0.0}, {255, 0, 0, 0.0}};
    EXPECT_EQ(pens, expectedPens);
    EXPECT_EQ(plot.penCount(), 4);
    // Both papers are recorded with the long side as the length: A4 gives 297 * 40 = 11880 by 210
    // * 40 = 8400 even though it was painted upright.
    EXPECT_EQ(file.paperLength, qRound(paper.pictureMm.width() * kUnits));
    EXPECT_EQ(file.paperWidth, qRound(paper.pictureMm.height() * kUnits));
    // The arc is a polyline of many points.
    const auto longest = std::max_element(file.strokes.begin(), file.strokes.end(), [](const auto& a, const auto& b) {
        return a.points.size() < b.points.size();
    });
    // max_element returns end() for an empty list, which must not be dereferenced.
    ASSERT_NE(longest, file.strokes.end());
    EXPECT_GT(longest->points.size(), 20);

    const int dpi = 100;
    const QImage picture = PictureOf(path, dpi);
    ASSERT_FALSE(picture.isNull());
    EXPECT_NEAR(picture.width() * 25.4 / dpi, paper.pictureMm.width(), 3.0);
    EXPECT_NEAR(picture.height() * 25.4 / dpi, paper.pictureMm.height(), 3.0);

    // About six pixels at 100 dpi, enough for line widths and pixel rounding but far less than a
    // misplaced or unturned page would cause.
    const double tolerance = 1.5;
    // The frame is the outermost thing drawn, so the box of all ink has to be the frame's.
    ExpectBoxNear(InkOf(picture, dpi, Inked).boxMm, InPicture(sheet.frameMm, paper.pageMm), tolerance);
    const QRectF triangle = InPicture(sheet.triangleMm, paper.pageMm);
    // The search area is 5 mm larger than the triangle, so a fill that spills over moves the
    // measured edges. The red frame is 10 mm away and does not count as blue.
    ExpectBoxNear(InkOf(picture, dpi, Blue, triangle.adjusted(-5, -5, 5, 5)).boxMm, triangle, tolerance);
    for (const QRectF& text : {sheet.latinTextMm, sheet.chineseTextMm}) {
        const QRectF expected = InPicture(text, paper.pageMm);
        // Accepts ink of any colour, as the two texts differ in colour; the 4 mm margin stays
        // clear of the frame and diagonals.
        const Ink ink = InkOf(picture, dpi, Inked, expected.adjusted(-4, -4, 4, 4));
        // A few stray pixels could span the right box, so a minimum amount of ink is asked for as
        // well.
        EXPECT_GT(ink.pixels, 50);
        ExpectBoxNear(ink.boxMm, expected, tolerance);
    }
    // The frame and text checks accept any colour, so this is what shows that red reaches the
    // picture.
    EXPECT_GT(InkOf(picture, dpi, Red).pixels, 0);
}

// One page that is plotted turned and one that is not, so that both branches of InPicture are
// used.
INSTANTIATE_TEST_SUITE_P(Papers, HpglSampleSheet,
                         ::testing::Values(PaperCase{"A4Portrait", QPageSize::A4, QPageLayout::Portrait,
                                                     QSizeF(210, 297), QSizeF(297, 210)},
                                           PaperCase{"A3Landscape", QPageSize::A3, QPageLayout::Landscape,
                                                     QSizeF(420, 297), QSizeF(420, 297)}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A plot of a 100 x 50 mm page painted in millimetres by the function.
template <typename Paint>
PlotFile PlotOf(const QString& name, Paint paint)
{
    const QString path = PlotPath(name);
    // The size is given upright as 50 x 100, and the landscape orientation turns it into a page
    // 100 mm wide and 50 mm high.
    HpglPaintDevice plot(path, QPageSize(QSizeF(50, 100), QPageSize::Millimeter), QPageLayout::Landscape);
    QPainter painter(&plot);
    painter.scale(kUnits, kUnits);
    paint(painter);
    EXPECT_TRUE(painter.end()) << plot.errorString().toStdString();
    return ReadPlotFile(path);
}

// Strokes and fill contours together, for checks that hold for whatever was plotted.
std::vector<QPoint> AllPoints(const PlotFile& plot)
{
    std::vector<QPoint> points;
    for (const PlotStroke& stroke : plot.strokes)
        points.insert(points.end(), stroke.points.begin(), stroke.points.end());
    for (const PlotFill& fill : plot.fills) {
        for (const QPolygon& contour : fill.contours)
            points.insert(points.end(), contour.begin(), contour.end());
    }
    return points;
}

// Millimetres on the painted page (y down) to plotter units (y up) of a page 50 mm high.
QPoint Plotted(double xMm, double yMm)
{
    // The y axis is flipped at the page height: (50, 10) becomes (2000, 1600). The 50 is fixed, so
    // this suits the pages of PlotOf and no other height.
    return QPoint(qRound(xMm * kUnits), qRound((50 - yMm) * kUnits));
}

} // namespace

TEST(HpglPaintDevice, LandscapePagesNeedNoRotationAndPortraitPagesAreTurned)
{
    // Nothing is painted; the paper size has to be in the file all the same.
    const PlotFile landscape = PlotOf("landscape.plt", [](QPainter&) {});
    EXPECT_EQ(landscape.paperLength, 4000);
    EXPECT_EQ(landscape.paperWidth, 2000);
    EXPECT_FALSE(landscape.rotated);

    const QString path = PlotPath("portrait.plt");
    HpglPaintDevice plot(path, QPageSize(QSizeF(50, 100), QPageSize::Millimeter), QPageLayout::Portrait);
    EXPECT_EQ(plot.pageSizeMm(), QSizeF(50, 100));
    // Towards the painter the page stays upright, 2000 x 4000; the turn shows up in the file
    // alone, where length and width are swapped and the rotation is set.
    EXPECT_EQ(plot.width(), 2000);
    EXPECT_EQ(plot.height(), 4000);
    // 40 units a millimetre times 25.4 millimetres an inch.
    EXPECT_EQ(plot.logicalDpiX(), 1016);
    // Beginning and ending a painter is enough to write an empty plot.
    QPainter(&plot).end();
    const PlotFile portrait = ReadPlotFile(path);
    EXPECT_EQ(portrait.paperLength, 4000);
    EXPECT_EQ(portrait.paperWidth, 2000);
    EXPECT_TRUE(portrait.rotated);
}

TEST(HpglPaintDevice, EverythingIsCutToThePage)
{
    const PlotFile plot = PlotOf("page.plt", [](QPainter& painter) {
        painter.setPen(QPen(Qt::black, 0.25));
        painter.drawLine(QPointF(-20, 25), QPointF(120, 25));   // across, both ends outside
        painter.drawLine(QPointF(50, -10), QPointF(50, 10));    // enters from the top
        painter.drawLine(QPointF(200, 200), QPointF(300, 300)); // wholly outside
        painter.setBrush(Qt::black);
        painter.drawRect(QRectF(80, 30, 40, 40)); // over the bottom right corner
    });
    // The page is 100 x 50 mm, so 4000 x 2000 units, with the edges themselves allowed.
    for (const QPoint& point : AllPoints(plot)) {
        EXPECT_GE(point.x(), 0);
        EXPECT_LE(point.x(), 4000);
        EXPECT_GE(point.y(), 0);
        EXPECT_LE(point.y(), 2000);
    }
    // The rectangle's outline starts at its top left corner, leaves the page at (100, 30) and
    // returns at (80, 50), so the top edge and the left edge are separate strokes. The line wholly
    // outside leaves no stroke.
    ASSERT_EQ(plot.strokes.size(), 4u); // two lines and the two pieces of the rectangle's outline on the page
    EXPECT_EQ(plot.strokes[0].points, QPolygon({Plotted(0, 25), Plotted(100, 25)}));
    EXPECT_EQ(plot.strokes[1].points, QPolygon({Plotted(50, 0), Plotted(50, 10)}));
    ASSERT_EQ(plot.fills.size(), 1u);
    // Both rectangles are made from their corner points, here (3200, 0) and (4000, 800), so they
    // can be compared exactly.
    EXPECT_EQ(plot.fills[0].contours.front().boundingRect(), QRect(Plotted(80, 50), Plotted(100, 30)).normalized());
}

TEST(HpglPaintDevice, ThePaintersClipCutsLinesAndFillsAndEndsWithRestore)
{
    const QRectF clipMm(20, 10, 40, 30);
    // The clip in plotter units, from (800, 400) to (2400, 1600). With y up, the clip's lower edge
    // on the page is the rectangle's top().
    const QRect clipUnits = QRect(Plotted(20, 40), Plotted(60, 10)).normalized();
    const PlotFile plot = PlotOf("clip.plt", [&](QPainter& painter) {
        painter.setPen(QPen(Qt::black, 0.25));
        painter.save();
        painter.setClipRect(clipMm);
        painter.drawLine(QPointF(0, 20), QPointF(100, 20));
        painter.setBrush(Qt::black);
        // Centred on the clip's bottom right corner, so what remains spans x 50 to 60 and y 30 to
        // 40 mm.
        painter.drawEllipse(QPointF(60, 40), 10, 10); // a quarter inside
        painter.restore();
        painter.drawLine(QPointF(0, 45), QPointF(100, 45)); // no clip any more
    });
    // At least two, because the number of pieces the ellipse's outline falls into is left open;
    // the first and last strokes are the two lines.
    ASSERT_GE(plot.strokes.size(), 2u);
    EXPECT_EQ(plot.strokes.front().points, QPolygon({Plotted(20, 20), Plotted(60, 20)}));
    EXPECT_EQ(plot.strokes.back().points, QPolygon({Plotted(0, 45), Plotted(100, 45)}));
    ASSERT_EQ(plot.fills.size(), 1u);
    const QRect quarter = plot.fills[0].contours.front().boundingRect();
    // The curve's leftmost point, 50 mm or 2000 units, comes from a flattened ellipse and may be
    // off by a unit or two.
    EXPECT_NEAR(quarter.left(), Plotted(50, 0).x(), 2);
    EXPECT_NEAR(quarter.right(), clipUnits.right(), 2);
    EXPECT_NEAR(quarter.top(), clipUnits.top(), 2);
    // Leaves out the last stroke, which was drawn after restore() and runs across the whole page.
    for (std::size_t i = 0; i + 1 < plot.strokes.size(); ++i) {
        for (const QPoint& point : plot.strokes[i].points)
            EXPECT_TRUE(clipUnits.adjusted(-1, -1, 1, 1).contains(point)) << point.x() << "," << point.y();
    }
}

TEST(HpglPaintDevice, AClipOfAnyShapeCutsLinesAtItsOutline)
{
    const PlotFile plot = PlotOf("clip-shape.plt", [](QPainter& painter) {
        QPainterPath circle;
        circle.addEllipse(QPointF(50, 25), 20, 20);
        painter.setClipPath(circle);
        painter.setPen(QPen(Qt::black, 0.25));
        for (int y = 0; y <= 50; y += 5)
            painter.drawLine(QPointF(0, y), QPointF(100, y));
    });
    ASSERT_EQ(plot.strokes.size(), 7u); // the lines at y 10 to 40 cross the circle; at 5 and 45 it is missed
    const QPoint centre = Plotted(50, 25);
    for (const PlotStroke& stroke : plot.strokes) {
        ASSERT_EQ(stroke.points.size(), 2);
        // Both ends of a line have to lie on the circle, 800 units from its centre; 3 units, less
        // than 0.1 mm, allow for flattening and rounding.
        for (const QPoint& end : stroke.points)
            EXPECT_NEAR(std::hypot(end.x() - centre.x(), end.y() - centre.y()), 20 * kUnits, 3);
    }
}

TEST(HpglPaintDevice, DashedPensArePlottedAsDashes)
{
    const PlotFile plot = PlotOf("dashes.plt", [](QPainter& painter) {
        QPen pen(Qt::black, 1.0, Qt::DashLine); // 4 widths on, 2 off
        // A flat cap adds nothing beyond the ends of a dash, so the lengths can be compared
        // exactly.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(10, 25), QPointF(70, 25));
    });
    // The pattern repeats every 4 + 2 = 6 mm, so the 60 mm line holds ten dashes. The last runs
    // from 64 to 68 mm and the line ends in a gap.
    ASSERT_EQ(plot.strokes.size(), 10u);
    for (std::size_t i = 0; i < plot.strokes.size(); ++i) {
        const QPolygon& dash = plot.strokes[i].points;
        ASSERT_EQ(dash.size(), 2);
        EXPECT_EQ(dash[0], Plotted(10 + 6.0 * i, 25));
        EXPECT_EQ(dash[1], Plotted(14 + 6.0 * i, 25));
    }
}

// The file's width is the pen's width times the painter's scale, divided by 40: 0.5 at a scale of
// 80 gives 1.0 mm. A cosmetic pen skips the scale, so 4 units are 0.1 mm, and one unit, 0.025 mm,
// comes back rounded to 0.03.
TEST(HpglPaintDevice, PenWidthsFollowThePaintersScaleUnlessCosmetic)
{
    struct Case {
        const char* name;
        QPen pen;
        double scale;
        double widthMm;
    };
    // Qt treats width 0 as the thinnest line at any scale.
    QPen hairline(Qt::black, 0);
    QPen cosmetic(Qt::black, 4);
    cosmetic.setCosmetic(true);
    const Case cases[] = {
        {"hairline", hairline, kUnits, 0.0},
        {"cosmetic 4 units", cosmetic, kUnits, 0.1},
        {"0.5 in millimetres", QPen(Qt::black, 0.5), kUnits, 0.5},
        {"0.5 doubled", QPen(Qt::black, 0.5), 2 * kUnits, 1.0},
        {"1 plotter unit", QPen(Qt::black, 1), 1, 0.03},
    };
    for (const Case& c : cases) {
        const QString path = PlotPath(QStringLiteral("width.plt"));
        HpglPaintDevice device(path, QPageSize(QPageSize::A4), QPageLayout::Portrait);
        QPainter painter(&device);
        painter.scale(c.scale, c.scale);
        painter.setPen(c.pen);
        painter.drawLine(QPointF(1, 1), QPointF(2, 2));
        ASSERT_TRUE(painter.end());
        const PlotFile plot = ReadPlotFile(path);
        // With a single pen in the file, first() is certain to be the one under test.
        ASSERT_EQ(plot.pens.size(), 1) << c.name;
        EXPECT_DOUBLE_EQ(plot.pens.first().widthMm, c.widthMm) << c.name;
    }
}

TEST(HpglPaintDevice, PensBeyondTheTableReuseTheNearestPen)
{
    const PlotFile plot = PlotOf("many-pens.plt", [](QPainter& painter) {
        for (int i = 0; i < 300; ++i) {
            // 300 different colours: red runs from 0 to 255 with green 0, then from 0 to 43 with
            // green 100, as i / 256 is an integer division.
            painter.setPen(QPen(QColor(i % 256, i / 256 * 100, 0), 0.25));
            painter.drawLine(QPointF(1, 1), QPointF(2, 2));
        }
    });
    EXPECT_EQ(plot.pens.size(), 255);
    // Each pen in the table gets its colour once; the 45 colours beyond it must not redefine a
    // pen.
    EXPECT_EQ(plot.CountOf("PC"), 255);
    // No selection may name a pen above the table's end. A command without a number counts as 0
    // and does not disturb the maximum.
    int highest = 0;
    for (const QByteArray& command : plot.commands) {
        if (command.startsWith("SP"))
            highest = std::max(highest, command.mid(2).toInt());
    }
    EXPECT_EQ(highest, 255);
}

TEST(HpglPaintDevice, NewPagesGoIntoTheSameFile)
{
    const QString path = PlotPath(QStringLiteral("pages.plt"));
    HpglPaintDevice device(path, QPageSize(QPageSize::A4), QPageLayout::Landscape);
    EXPECT_FALSE(device.newPage()); // no painter yet
    QPainter painter(&device);
    // The same line on all three pages, so a page that lost its drawing shows in the stroke count.
    // One painter stays active throughout.
    painter.drawLine(QPointF(100, 100), QPointF(400, 400));
    EXPECT_TRUE(device.newPage());
    painter.drawLine(QPointF(100, 100), QPointF(400, 400));
    EXPECT_TRUE(device.newPage());
    painter.drawLine(QPointF(100, 100), QPointF(400, 400));
    ASSERT_TRUE(painter.end());
    EXPECT_EQ(device.pageCount(), 3);
    const PlotFile plot = ReadPlotFile(path);
    EXPECT_EQ(plot.pages, 3);
    EXPECT_EQ(plot.strokes.size(), 3u);
    // Each page selects its pen again: a plotter may have put the pen away at the page change.
    EXPECT_EQ(plot.CountOf("SP1"), 3);
}

TEST(HpglPaintDevice, PicturesAreFilledWithTheirColoursWhereTheyArePainted)
{
    // Left half black, right half transparent; a red pixmap beside it; a picture larger than the
    // cells a picture may have, its rows of two colours.
    QImage halves(20, 20, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the right half has to be cleared explicitly.
    halves.fill(Qt::transparent);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            halves.setPixel(x, y, qRgba(0, 0, 0, 255));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    QImage large(1000, 600, QImage::Format_RGB32);
    // The colour changes at row 300 of 600, which is 9 mm down the 18 mm high target, at y 19.
    for (int y = 0; y < large.height(); ++y)
        for (int x = 0; x < large.width(); ++x)
            large.setPixel(x, y, y < 300 ? qRgb(0, 0, 255) : qRgb(0, 0, 0));
    const PlotFile plot = PlotOf("pictures.plt", [&](QPainter& painter) {
        painter.drawImage(QRectF(10, 10, 20, 20), halves);
        painter.drawPixmap(QRectF(40, 10, 10, 10), QPixmap::fromImage(red), QRectF(red.rect()));
        painter.drawImage(QRectF(60, 10, 30, 18), large);
    });
    // Pictures are made of fills alone, although the painter has a pen set.
    EXPECT_TRUE(plot.strokes.empty());
    struct Expected {
        QRgb colour;
        QRect area; // plotter units, y up
    };
    const Expected expected[] = {
        {qRgb(0, 0, 0), QRect(Plotted(10, 30), Plotted(20, 10)).normalized()},
        {qRgb(255, 0, 0), QRect(Plotted(40, 20), Plotted(50, 10)).normalized()},
        {qRgb(0, 0, 255), QRect(Plotted(60, 19), Plotted(90, 10)).normalized()},
        {qRgb(0, 0, 0), QRect(Plotted(60, 28), Plotted(90, 19)).normalized()},
    };
    for (const Expected& area : expected) {
        SCOPED_TRACE(QString::number(area.colour, 16).toStdString());
        // Grows to the box around the matching fills; it stays null when there are none, and the
        // edges below then fail.
        QRect covered;
        for (const PlotFill& fill : plot.fills) {
            const PlotPen pen = plot.pens.value(fill.pen);
            if (qRgb(pen.red, pen.green, pen.blue) != area.colour)
                continue;
            // Black occurs in two pictures, so the colour alone does not tell which one a fill
            // belongs to; contours outside this area are left to the other entry.
            for (const QPolygon& contour : fill.contours)
                if (area.area.adjusted(-2, -2, 2, 2).contains(contour.boundingRect()))
                    covered |= contour.boundingRect();
        }
        EXPECT_NEAR(covered.left(), area.area.left(), 2);
        EXPECT_NEAR(covered.right(), area.area.right(), 2);
        EXPECT_NEAR(covered.top(), area.area.top(), 2);
        EXPECT_NEAR(covered.bottom(), area.area.bottom(), 2);
    }
    // The transparent half is paper, and a large picture is coarsened: a run a row of cells.
    for (const PlotFill& fill : plot.fills)
        for (const QPolygon& contour : fill.contours)
            EXPECT_FALSE(QRect(Plotted(20.2, 29.8), Plotted(29.8, 10.2)).normalized().intersects(contour.boundingRect()));
    // A row of one colour needs one fill: 20 rows for the first picture, 8 for the red one, and no
    // more than kPictureCells for the large one instead of its 600.
    EXPECT_LE(plot.fills.size(), 20u + 8u + static_cast<std::size_t>(HpglPaintEngine::kPictureCells));
}

TEST(HpglPaintDevice, PatternBrushesFillWithHatchingOrShading)
{
    // Solid comes back after the patterns to show that the fill type is reset, and a gradient is
    // plotted as a solid fill. The hatch spacing of 80 units is 2 mm.
    const std::pair<Qt::BrushStyle, QByteArray> cases[] = {
        {Qt::SolidPattern, "FT1"},           {Qt::HorPattern, "FT3,80,0"},  {Qt::CrossPattern, "FT4,80,0"},
        {Qt::Dense4Pattern, "FT10,50"},      {Qt::BDiagPattern, "FT3,80,45"}, {Qt::SolidPattern, "FT1"},
        {Qt::LinearGradientPattern, "FT1"},
    };
    const PlotFile plot = PlotOf("brushes.plt", [&](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        double x = 5;
        for (const auto& [style, fillType] : cases) {
            // A gradient style has to come from a gradient object; QBrush cannot be built from a
            // colour and that style.
            QBrush brush = style == Qt::LinearGradientPattern ? QBrush(QLinearGradient(0, 0, 1, 1)) : QBrush(Qt::blue, style);
            painter.setBrush(brush);
            painter.drawRect(QRectF(x, 10, 8, 8));
            x += 10;
        }
    });
    // One fill a rectangle, in drawing order, so the index links each fill to its case.
    ASSERT_EQ(plot.fills.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(plot.fills[i].fillType, cases[i].second) << i;
}

TEST(HpglPaintDevice, AFileThatCannotBeWrittenIsReportedAndLeavesNothing)
{
    const QString folder = platform::testing::TestHomeDir() + "/unwritable";
    QDir().mkpath(folder + "/taken.plt"); // a folder where the file should go
    for (const QString& path : {folder + "/missing/sheet.plt", folder + "/taken.plt"}) {
        HpglPaintDevice device(path, QPageSize(QPageSize::A3), QPageLayout::Landscape);
        QPainter painter;
        // The failure has to appear at begin(), before anything is painted, and the message has to
        // name the path.
        EXPECT_FALSE(painter.begin(&device)) << path.toStdString();
        EXPECT_FALSE(device.errorString().isEmpty());
        EXPECT_TRUE(device.errorString().contains(path)) << device.errorString().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(folder + "/missing"));
    // Hidden entries are listed too, so a temporary file left beside the target would be noticed.
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList{"taken.plt"});
    EXPECT_TRUE(QFileInfo(folder + "/taken.plt").isDir());
}

TEST(HpglPaintDevice, AnEarlierFileIsReplacedOnlyWhenThePlotIsComplete)
{
    const QString path = PlotPath(QStringLiteral("replace.plt"));
    {
        // The inner scope closes the file, so the old content is on disk before the device starts.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old plot");
    }
    HpglPaintDevice device(path, QPageSize(QPageSize::A4), QPageLayout::Portrait);
    QPainter painter(&device);
    painter.drawLine(QPointF(100, 100), QPointF(400, 400));
    // Reads the path in the middle of painting: the old content must still be there. This handle
    // stays open across end(), so the replacement also has to work while a reader holds the
    // earlier file.
    QFile during(path);
    ASSERT_TRUE(during.open(QIODevice::ReadOnly));
    EXPECT_EQ(during.readAll(), QByteArray("old plot"));
    ASSERT_TRUE(painter.end());
    EXPECT_EQ(ReadPlotFile(path).strokes.size(), 1u);
}
