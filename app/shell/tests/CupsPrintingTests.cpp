// The printer layer against the private CUPS server of the tests (tools/cups-test-server): its
// queue has A4, A3, A2 and Letter, user-defined sizes up to 914 x 2000 mm, 300/600/1200 dpi, and
// unprintable margins of 5 mm at the left, right and top and 10 mm at the bottom.
#include "app/shell/PrinterRoutines.h"
#include "app/shell/QtPrinterSystem.h"
#include "app/testing/PdfTools.h"
#include "app/testing/PrivateCups.h"
#include "core/config/CCandidatePaper.h"

#include <QPainter>
#include <QPrinter>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr double kPointsPerTenth = 72.0 / 254.0;

QString UniqueTitle(const char* what)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(what), QUuid::createUuid().toString(QUuid::Id128).left(8));
}

} // namespace

TEST(CupsPrintingTest, TheQueueDescribesItsPapersAndLimits)
{
    QD_REQUIRE_CUPS();
    QtPrinterSystem system;
    EXPECT_TRUE(system.PrinterNames().contains(PrivateCups::QueueName()));
    EXPECT_FALSE(system.Describe(QStringLiteral("No-Such-Queue")).has_value());

    const std::optional<PrinterDescription> printer = system.Describe(PrivateCups::QueueName());
    ASSERT_TRUE(printer.has_value());
    QList<int> ids;
    for (const PrinterPaper& paper : printer->papers)
        ids.append(paper.id);
    EXPECT_EQ(ids, (QList<int>{9, 8, 66, 1})); // A4, A3, A2, Letter: their Windows numbers
    EXPECT_EQ(printer->papers[1].width, 2970);
    EXPECT_EQ(printer->papers[1].length, 4200);
    EXPECT_EQ(printer->defaultPaperId, 9);
    EXPECT_TRUE(printer->customSizes);
    EXPECT_NEAR(printer->maxExtent.width(), 9144, 1);
    EXPECT_NEAR(printer->maxExtent.height(), 20000, 1);
    EXPECT_EQ(printer->resolutions, (QList<int>{300, 600, 1200}));
}

TEST(CupsPrintingTest, MarginsOfARealPrinterKeepItsTopAtTheTop)
{
    QD_REQUIRE_CUPS();
    PrinterRoutines routines;
    CCandidatePaper paper;
    paper.Printer = PrivateCups::QueueName();
    paper.SizeId = 9;
    ASSERT_EQ(routines.QueryPaperMargins(paper), 1);

    // 5 mm at the top and 10 mm at the bottom, each with an eighth of their 15 mm sum added.
    using P = CCandidatePaper;
    EXPECT_NEAR(paper.Margins[P::Top][P::Portrait], 5 + 15 / 8.0, 0.05);
    EXPECT_NEAR(paper.Margins[P::Bottom][P::Portrait], 10 + 15 / 8.0, 0.05);
    EXPECT_NEAR(paper.Margins[P::Left][P::Portrait], 5 + 10 / 8.0, 0.05);
    EXPECT_NEAR(paper.Margins[P::Top][P::Landscape], 5 + 15 / 8.0, 0.05);
    EXPECT_NEAR(paper.Margins[P::Bottom][P::Landscape], 10 + 15 / 8.0, 0.05);
    EXPECT_EQ(paper.CanBeLandscape, 1);
}

TEST(CupsPrintingTest, PagesPrintedThroughTheProgramsPrinterReachTheQueue)
{
    QD_REQUIRE_CUPS();
    struct Case {
        const char* what;
        int width, sizeId, orientation, length;
        QSizeF pagePoints;
    };
    const Case cases[] = {
        {"A3 portrait", 2970, 8, 1, 4200, {841.89, 1190.55}},
        {"A4 landscape", 2100, 9, 2, 2970, {841.89, 595.28}},
        {"user-defined", 5000, 256, 1, 5010, {5000 * kPointsPerTenth, 5010 * kPointsPerTenth}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrinterRoutines routines;
        ASSERT_EQ(routines.SelectPrinterByName(PrivateCups::QueueName()), 1);
        ASSERT_EQ(routines.SetPrinterPaper(c.width, c.sizeId, c.orientation, 1, c.length), 1);

        QPrinter& printer = routines.Printer();
        const QString title = UniqueTitle("two pages");
        printer.setDocName(title);
        QPainter painter;
        ASSERT_TRUE(painter.begin(&printer));
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        // The painter's origin is the top-left corner of the printable area.
        painter.drawText(QRect(0, 0, 4000, 1000), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("FirstPage"));
        ASSERT_TRUE(printer.newPage());
        painter.drawText(QRect(0, 0, 4000, 1000), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("SecondPage"));
        ASSERT_TRUE(painter.end());

        const QString job = PrivateCups::WaitForJob(title);
        ASSERT_FALSE(job.isEmpty()) << "the queue wrote no job titled " << title.toStdString();
        const PdfFileInfo info = ReadPdfInfo(job);
        ASSERT_TRUE(info.ok);
        EXPECT_EQ(info.pages, 2);
        ASSERT_EQ(info.pageSizes.size(), 2);
        for (const QSizeF& size : info.pageSizes) {
            EXPECT_NEAR(size.width(), c.pagePoints.width(), 1.0);
            EXPECT_NEAR(size.height(), c.pagePoints.height(), 1.0);
        }

        const QList<PdfWord> words = ReadPdfWords(job);
        const auto first = std::find_if(words.begin(), words.end(),
                                        [](const PdfWord& w) { return w.text == QLatin1String("FirstPage"); });
        ASSERT_NE(first, words.end());
        EXPECT_EQ(first->page, 1);
        if (c.orientation == 1) {
            // The printable area starts 5 mm (14.2 points) from the sheet's top and left edges,
            // where the printer's top margin is, not 10 mm down where its bottom margin is.
            EXPECT_NEAR(first->xMin, 14.17, 2.0);
            EXPECT_GT(first->yMin, 14.17 - 2.0);
            EXPECT_LT(first->yMin, 28.35 - 4.0);
        }
        EXPECT_TRUE(std::any_of(words.begin(), words.end(), [](const PdfWord& w) {
            return w.page == 2 && w.text == QLatin1String("SecondPage");
        }));
    }
}
