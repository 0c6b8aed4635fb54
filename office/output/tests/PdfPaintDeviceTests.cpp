// PDF files written by PdfPaintDevice, read back by poppler (pdftotext, pdftoppm, pdfinfo): the
// words of the text layer come back character for character, the pages look as the same painting
// on an image, and every page has its own paper.
#include "office/output/PdfPaintDevice.h"
#include "platform/testing/ProgramFonts.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// The device, the reference images and pdftoppm all use this resolution, so one painter unit is
// one pixel in each of them and pictures can be compared without scaling.
constexpr int kDpi = 150;

// Waits for the tool to end and decodes its output as UTF-8. A tool that does not start, runs
// longer than 60 seconds or exits with an error gives an empty string, which callers notice as
// missing text.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A macro rather than a function, because GTEST_SKIP returns from the function it stands in and so
// has to expand inside the test body. Finding pdftotext stands for the whole package.
#define REQUIRE_POPPLER()                                                                          \
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())                     \
    GTEST_SKIP() << "poppler-utils are not installed"

// pdftotext breaks lines and sets spaces by its own layout rules, so both sides of a comparison
// drop all white space and only the characters and their order count.
QString Squeezed(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// A file of pages painted by paint (one call per page, on the page's layout).
struct PdfFile {
    explicit PdfFile(const QString& path) : path(path) {}

    // The list of pages must not be empty, since the first layout is read unconditionally. False
    // means that the file did not open, the painter was refused or the painting could not be
    // ended.
    bool Write(const std::vector<QPageLayout>& pages, const std::function<void(PdfPaintDevice&, QPainter&, int)>& paint,
               const QString& title = QString())
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // Declared after the file so that it is destroyed before the file it writes to.
        PdfPaintDevice pdf(&file);
        pdf.setResolution(kDpi);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("QuorelDelvan"));
        // The first page takes its paper before the painter begins; each later layout is set just
        // before newPage, so that the new page starts with it.
        pdf.setPageLayout(pages.front());
        QPainter painter;
        if (!painter.begin(&pdf))
            return false;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                pdf.setPageLayout(pages[i]);
                pdf.newPage();
            }
            paint(pdf, painter, static_cast<int>(i));
        }
        // Ended explicitly, while the device and the file still exist, so that a failure at the
        // end reaches the caller.
        return painter.end();
    }

    QString path;
};

QPageLayout Paper(double widthMm, double heightMm)
{
    // ExactMatch keeps the size as given instead of snapping to a near standard one. The
    // orientation stays Portrait even for 420 x 297, where the paper itself is wider than high and
    // nothing is turned.
    return QPageLayout(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF());
}

// The characters of the installed CJK font whose glyph is also the glyph of a radical or of a
// compatibility ideograph (the font's cmap maps both code points to one glyph), each followed by
// those forms: the characters a text layer that maps glyphs back to code points gets wrong.
QString CharactersSharingGlyphs()
{
    const QRawFont font = QRawFont::fromFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    // The empty result does not pass unnoticed: the test that uses it asserts that certain
    // characters are in the string.
    if (!font.isValid())
        return {};
    // Gives 0, the index of the missing glyph, for a character that does not map to exactly one
    // glyph.
    auto glyphOf = [&font](char32_t c) {
        const QString text = QString::fromUcs4(&c, 1);
        const QList<quint32> glyphs = font.glyphIndexesForString(text);
        return glyphs.size() == 1 ? glyphs.front() : 0u;
    };
    // Glyph to ideograph, the lowest code point winning. Glyph 0 is left out, so a form the font
    // lacks finds no partner in the search below.
    std::map<quint32, char32_t> unified;
    for (char32_t c = 0x4E00; c <= 0x9FFF; ++c)
        if (const quint32 g = glyphOf(c); g && !unified.count(g))
            unified[g] = c;
    const std::pair<char32_t, char32_t> forms[] = {{0x2E80, 0x2FDF}, {0xF900, 0xFAFF}, {0x2F800, 0x2FA1F}};
    // Keyed by the ideograph, which keeps the order of the result the same on each run. If 工
    // (U+5DE5) and the radical U+2F2F have one glyph, the entry is U+5DE5 with U+2F2F as its text,
    // and the two end up side by side.
    std::map<char32_t, QString> shared;
    for (const auto& [first, last] : forms)
        for (char32_t c = first; c <= last; ++c)
            if (const auto it = unified.find(glyphOf(c)); it != unified.end())
                shared[it->second] += QString::fromUcs4(&c, 1);
    QString characters;
    for (const auto& [character, others] : shared)
        characters += QString::fromUcs4(&character, 1) + others;
    return characters;
}

// Writes the texts one a line down the page as searchable words; the advance of each text is
// its character count times the height.
void WriteTexts(PdfPaintDevice& pdf, const QStringList& lines, double height)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QTransform toDevice = QTransform::fromScale(height, -height) *
                                    QTransform::fromTranslate(50, 100 + i * height * 1.5);
        // The advance is in the text's own units and counts code points: 𠀀 is two UTF-16 units but
        // one character, so size() of the string would make its line too wide.
        pdf.addSearchableText(lines[i], toDevice, lines[i].toUcs4().size());
    }
}

QImage Rendered(const QString& pdf, int page, int dpi)
{
    const QString prefix = pdf + QStringLiteral("-page");
    // With -singlefile the picture is named by the prefix alone, without a page number, which is
    // the name loaded below. Smoothing is off for fonts and vectors, to keep blended edge pixels
    // out of the comparison.
    RunTool(QStringLiteral("pdftoppm"), {"-r", QString::number(dpi), "-f", QString::number(page), "-l",
                                     QString::number(page), "-singlefile", "-png", "-aa", "no", "-aaVector", "no",
                                     pdf, prefix});
    // A failed run leaves no picture to load and the result is a null image, which callers have to
    // handle. RGB32 gives the 32-bit pixels that DifferentShare reads.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The share of pixels whose colours differ by more than tolerance in a channel.
double DifferentShare(const QImage& a, const QImage& b, int tolerance)
{
    // A missing picture counts as wholly different, so it fails an upper bound instead of passing
    // it.
    if (a.isNull() || b.isNull())
        return 1.0;
    qint64 different = 0;
    // Only the area common to both is compared, as the two sizes may differ by a pixel from
    // rounding.
    const int width = std::min(a.width(), b.width());
    const int height = std::min(a.height(), b.height());
    for (int y = 0; y < height; ++y) {
        // Reading a line as QRgb holds only for 32-bit formats; both images must be RGB32 or the
        // like.
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (std::abs(qRed(p[x]) - qRed(q[x])) > tolerance || std::abs(qGreen(p[x]) - qGreen(q[x])) > tolerance ||
                std::abs(qBlue(p[x]) - qBlue(q[x])) > tolerance)
                ++different;
    }
    return static_cast<double>(different) / (static_cast<double>(width) * height);
}

// Everything the sheets of the output paint: fills, strokes of widths, dashes, curves, clipping,
// transparency, pictures with and without alpha, texts as outlines, under a transform.
void PaintScene(QPainter& painter)
{
    painter.fillRect(QRectF(40, 40, 200, 120), QColor(200, 30, 30));
    painter.setPen(QPen(QColor(0, 0, 160), 12, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const QPointF zigzag[] = {{280, 60}, {340, 160}, {400, 60}, {460, 160}};
    painter.drawPolyline(zigzag, 4);
    painter.setPen(QPen(Qt::black, 4, Qt::DashLine, Qt::FlatCap));
    painter.drawLine(QPointF(40, 200), QPointF(500, 200));
    // The saved state keeps the clip, pen and brush of the ellipse from reaching the shapes that
    // follow.
    painter.save();
    painter.setClipRect(QRectF(60, 240, 120, 80));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 140, 20));
    painter.drawEllipse(QRectF(40, 220, 200, 140));
    painter.restore();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 255, 128));
    painter.drawRect(QRectF(300, 240, 160, 100));
    // The left half is opaque orange and the right half fully transparent, so the paper must show
    // through there. Drawn into 160 x 120, each picture pixel covers 4 x 4 units.
    QImage picture(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, x < 20 ? qRgba(255, 160, 0, 255) : qRgba(0, 0, 0, 0));
    painter.drawImage(QRectF(40, 400, 160, 120), picture);
    painter.save();
    painter.translate(300, 460);
    // Turned after the move, hence around (300, 460); the negative angle makes the text rise to
    // the right.
    painter.rotate(-30);
    QFont font(QStringLiteral("Liberation Sans"));
    // A size in pixels does not depend on the resolution of the paint device, so the letters are
    // equally large in the file and on the image.
    font.setPixelSize(60);
    painter.setFont(font);
    painter.setPen(QColor(90, 0, 90));
    painter.drawText(QPointF(0, 0), QStringLiteral("QD"));
    painter.restore();
    painter.setPen(QPen(QColor(0, 120, 120), 2));
    painter.setBrush(Qt::NoBrush);
    QPainterPath curve;
    curve.moveTo(520, 40);
    curve.cubicTo(620, 40, 520, 300, 620, 300);
    painter.drawPath(curve);
}

} // namespace

TEST(PdfPaintDeviceTest, TheTextLayerGivesBackEveryCharacterThatSharesItsGlyph)
{
    REQUIRE_POPPLER();
    QD_LOAD_PROGRAM_FONTS();
    const QString shared = CharactersSharingGlyphs();
    // The characters found reading title blocks as radicals, among all the font shares.
    for (const char* known : {"齿", "工", "长", "门", "见", "言", "金", "食", "马", "鱼", "鸟", "黄"})
        ASSERT_TRUE(shared.contains(QString::fromUtf8(known))) << known;

    QStringList lines;
    const QList<uint> characters = shared.toUcs4();
    // Cut by code points, not UTF-16 units, so that no surrogate pair is split between lines. The
    // last line takes the rest: 50 characters give lines of 24, 24 and 2.
    for (qsizetype i = 0; i < characters.size(); i += 24)
        lines << QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()) + i,
                                   std::min<qsizetype>(24, characters.size() - i));
    lines << QStringLiteral("齿轮泵 EX-200-00 李工") << QStringLiteral("𠀀𪚥 beyond the basic plane")
          << QStringLiteral("Ø20 ±0.05 45° M10×40 GB/T 5782-2000");

    QTemporaryDir dir;
    PdfFile pdf(dir.filePath(QStringLiteral("radicals.pdf")));
    // Several pages, so that a code is given back the same way on each.
    const int perPage = 40;
    std::vector<QPageLayout> pages;
    // One page for each started group of lines: 41 lines need two pages. In the callback, mid()
    // stops at the end of the list, so the last page may be shorter.
    for (qsizetype i = 0; i < lines.size(); i += perPage)
        pages.push_back(Paper(420, 297));
    ASSERT_TRUE(pdf.Write(pages, [&](PdfPaintDevice& device, QPainter&, int page) {
        WriteTexts(device, lines.mid(page * perPage, perPage), 30);
    }));
    // With -raw the text comes in the order it was written to the page, not in a guessed reading
    // order, so it can be compared with the lines joined in sequence.
    const QString text = RunTool(QStringLiteral("pdftotext"), {"-raw", "-enc", "UTF-8", pdf.path, "-"});
    EXPECT_EQ(Squeezed(text), Squeezed(lines.join(QString())));
}

TEST(PdfPaintDeviceTest, WordsLieWhereTheirCharactersAreDrawn)
{
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    PdfFile pdf(dir.filePath(QStringLiteral("words.pdf")));
    struct Word {
        QString text;
        QTransform toDevice; // the text's own space (height 1, y up) to the page's dots
        double advance;
    };
    // The first word starts at x = 300 dots and runs 6.3 * 40 = 252 dots. At 72 / 150 = 0.48
    // points a dot, its box should reach from 144 to about 265 points.
    const std::vector<Word> words = {
        {QStringLiteral("QD-100-01"), QTransform::fromScale(40, -40) * QTransform::fromTranslate(300, 600), 6.3},
        {QStringLiteral("箱体"), QTransform::fromScale(60, -60) * QTransform::fromTranslate(900, 300), 2.0},
    };
    ASSERT_TRUE(pdf.Write({Paper(297, 210)}, [&](PdfPaintDevice& device, QPainter&, int) {
        for (const Word& word : words)
            device.addSearchableText(word.text, word.toDevice, word.advance);
    }));
    const QString html = RunTool(QStringLiteral("pdftotext"), {"-bbox", "-enc", "UTF-8", pdf.path, "-"});
    for (const Word& word : words) {
        SCOPED_TRACE(word.text.toStdString());
        // The word is matched whole, so a text that poppler splits into several words fails here,
        // with the full output shown.
        const QRegularExpression box(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                                    "yMax=\"([0-9.]+)\">%1</word>")
                                         .arg(QRegularExpression::escape(word.text)));
        const QRegularExpressionMatch match = box.match(html);
        ASSERT_TRUE(match.hasMatch()) << html.toStdString();
        const double toPoints = 72.0 / kDpi;
        const QPointF start = word.toDevice.map(QPointF(0, 0)) * toPoints;
        const QPointF end = word.toDevice.map(QPointF(word.advance, 0)) * toPoints;
        // A point 0.8 of the height above the baseline. For the first word it lies at 600 - 32 =
        // 568 dots, or 272.64 points, and the box must start above 274.64 and end below the
        // baseline at 288.
        const QPointF top = word.toDevice.map(QPointF(0, 0.8)) * toPoints;
        EXPECT_NEAR(match.captured(1).toDouble(), start.x(), 1.0);
        EXPECT_NEAR(match.captured(3).toDouble(), end.x(), 1.0);
        // The box spans the characters' height around their baseline.
        EXPECT_LT(match.captured(2).toDouble(), top.y() + 2);
        EXPECT_GT(match.captured(4).toDouble(), start.y());
    }
}

TEST(PdfPaintDeviceTest, APageLooksAsTheSamePaintingOnAnImage)
{
    REQUIRE_POPPLER();
    QD_LOAD_PROGRAM_FONTS();
    QTemporaryDir dir;
    PdfFile pdf(dir.filePath(QStringLiteral("scene.pdf")));
    const QPageLayout paper = Paper(120, 100);
    ASSERT_TRUE(pdf.Write({paper}, [](PdfPaintDevice&, QPainter& painter, int) { PaintScene(painter); }));

    const QSize pixels = paper.fullRectPixels(kDpi).size();
    QImage expected(pixels, QImage::Format_RGB32);
    // Gives the image the device's resolution, 150 / 0.0254 rounded to 5906 dots a metre, so that
    // anything measured by resolution comes out alike.
    expected.setDotsPerMeterX(static_cast<int>(std::lround(kDpi / 0.0254)));
    expected.setDotsPerMeterY(static_cast<int>(std::lround(kDpi / 0.0254)));
    // A new QImage has undefined contents; white stands for the bare paper.
    expected.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&expected);
        PaintScene(painter);
    }
    const QImage rendered = Rendered(pdf.path, 1, kDpi);
    // pdftoppm rounds the page's pixels its own way.
    ASSERT_LE(std::abs(rendered.width() - expected.width()) + std::abs(rendered.height() - expected.height()), 2);
    // Edges may fall a pixel apart: the pictures agree everywhere else.
    EXPECT_LT(DifferentShare(rendered, expected, 60), 0.01);
}

TEST(PdfPaintDeviceTest, PatternBrushesShadeTheirAreaAsOnAnImage)
{
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    PdfFile pdf(dir.filePath(QStringLiteral("patterns.pdf")));
    const Qt::BrushStyle styles[] = {Qt::Dense2Pattern, Qt::Dense4Pattern, Qt::Dense6Pattern, Qt::HorPattern,
                                     Qt::VerPattern,    Qt::CrossPattern,  Qt::BDiagPattern,  Qt::DiagCrossPattern};
    // The same painting goes to the file and to the image: eight squares of 60 units, 70 apart,
    // without outlines.
    auto paint = [&](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 8; ++i) {
            painter.setBrush(QBrush(Qt::black, styles[i]));
            painter.drawRect(QRectF(20 + i * 70, 20, 60, 60));
        }
    };
    const QPageLayout paper = Paper(100, 20);
    ASSERT_TRUE(pdf.Write({paper}, [&](PdfPaintDevice&, QPainter& painter, int) { paint(painter); }));
    QImage expected(paper.fullRectPixels(kDpi).size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        paint(painter);
    }
    const QImage rendered = Rendered(pdf.path, 1, kDpi);
    ASSERT_FALSE(rendered.isNull());
    // The share of pixels darker than middle grey. Both QRect edges are inclusive, so the loops
    // cover exactly width times height pixels.
    auto ink = [](const QImage& image, const QRect& area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return static_cast<double>(dark) / (area.width() * area.height());
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Lies 4 pixels inside the square, so that an edge falling a pixel off does not count.
        // Square 1 spans 90 to 150 and its area 94 to 145.
        const QRect area(24 + i * 70, 24, 52, 52);
        const double drawn = ink(rendered, area);
        // The fixed bounds are needed beside the comparison: where the image has a share of 0.12,
        // an empty square would still be within 0.2 of it.
        EXPECT_GT(drawn, 0.02) << "the pattern shows";
        EXPECT_LT(drawn, 0.98) << "the pattern is no solid fill";
        // Shares are compared, not pixels, because the pattern may start at another offset in the
        // file.
        EXPECT_NEAR(drawn, ink(expected, area), 0.2);
    }
}

TEST(PdfPaintDeviceTest, EveryPageHasItsOwnPaperAndTheFileItsTitle)
{
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    PdfFile pdf(dir.filePath(QStringLiteral("papers.pdf")));
    const std::vector<QPageLayout> pages = {Paper(420, 297), Paper(210, 297), Paper(841, 1189)};
    ASSERT_TRUE(pdf.Write(pages, [](PdfPaintDevice& device, QPainter& painter, int page) {
        // The device measures the page being painted.
        painter.drawRect(QRect(0, 0, device.width() - 1, device.height() - 1));
        EXPECT_EQ(device.widthMM(), page == 0 ? 420 : page == 1 ? 210 : 841);
    }, QStringLiteral("图纸 Drawings")));
    // Given a page range, pdfinfo prints a numbered size line for each page instead of one for the
    // document.
    const QString info = RunTool(QStringLiteral("pdfinfo"), {"-f", "1", "-l", "3", pdf.path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+图纸 Drawings\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+QuorelDelvan\n"))));
    const QRegularExpression size(QStringLiteral("Page\\s+(\\d) size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    // Counted because the loop checks nothing when no line matches; the final comparison with 3
    // catches that.
    int found = 0;
    for (auto it = size.globalMatch(info); it.hasNext(); ++found) {
        const auto match = it.next();
        // pdfinfo numbers pages from 1, the list from 0.
        const QPageLayout& page = pages[static_cast<std::size_t>(match.captured(1).toInt() - 1)];
        const QSizeF points = page.fullRect(QPageLayout::Point).size();
        EXPECT_NEAR(match.captured(2).toDouble(), points.width(), 0.1);
        EXPECT_NEAR(match.captured(3).toDouble(), points.height(), 0.1);
    }
    EXPECT_EQ(found, 3);
}

TEST(PdfPaintDeviceTest, ADeviceThatCannotBeWrittenRefusesThePainter)
{
    // Never opened, so the device has nothing it can write to: begin must fail and leave a
    // message.
    QBuffer closed;
    PdfPaintDevice pdf(&closed);
    QPainter painter;
    EXPECT_FALSE(painter.begin(&pdf));
    EXPECT_FALSE(pdf.errorString().isEmpty());
}
