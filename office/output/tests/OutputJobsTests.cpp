/*
 * Checks how sheets are grouped into jobs, which printer and paper size a job gets, how a sheet's
 * millimetres become paper dimensions, and that plotting to a file counts as printing. Prepare
 * takes plain sheet pointers plus a settings bundle that itself points at the configurations and
 * the candidate papers. The jobs refer back to the same sheet objects, so sheets, configurations
 * and paper list have to outlive the calls that use them.
 */
#include "office/output/CPrintSheet.h"
#include "office/output/CPrintTask.h"
#include "office/output/HpglPaintDevice.h"
#include "core/model/CDrawingWindow.h"
#include "core/config/CCandidatePaperList.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace output_jobs;

namespace {

// Sheets on the given candidate papers (-1: the print settings' own paper).
struct Sheets {
    // The sheets live on the heap, so the plain pointers stay valid while the owning vector grows.
    // Both vectors keep the order of the given papers, which makes a position in one the sheet's
    // index in the other.
    explicit Sheets(std::vector<int> papers)
    {
        for (int paper : papers) {
            owned.push_back(std::make_unique<CPrintSheet>(420, 297, 0, 0, 0, 0, 1));
            owned.back()->m_nPaperIndex = paper;
            pointers.push_back(owned.back().get());
        }
    }
    std::vector<std::unique_ptr<CPrintSheet>> owned;
    std::vector<CPrintSheet*> pointers;
};

CCandidatePaper Paper(const QString& printer, int mediaType, int sizeId)
{
    CCandidatePaper paper;
    paper.Printer = printer;
    paper.MediaType = mediaType;
    paper.SizeId = sizeId;
    return paper;
}

// The jobs as the indexes of their sheets.
std::vector<std::vector<int>> Shape(const std::vector<std::unique_ptr<CPrintTask>>& jobs, const Sheets& sheets)
{
    // Sheets are matched by address, not by content, since all of them have the same size. The
    // order of jobs and of sheets inside a job is kept, so the comparison checks order as well as
    // grouping.
    std::vector<std::vector<int>> shape;
    for (const auto& job : jobs) {
        std::vector<int> indexes;
        for (const CPrintSheet* sheet : job->m_cSheets)
            for (std::size_t i = 0; i < sheets.pointers.size(); ++i)
                if (sheets.pointers[i] == sheet)
                    indexes.push_back(static_cast<int>(i));
        shape.push_back(indexes);
    }
    return shape;
}

} // namespace

TEST(OutputJobsTest, SheetsAreGroupedAsTheOutputPrints)
{
    CCandidatePaperList papers;
    // A sheet's paper number is a position in this list: 0 and 1 are cut sheets on different
    // printers, 2 is a roll with media type 0.
    papers.Papers() = {Paper("Sheets A", 1, 8), Paper("Sheets B", 1, 9), Paper("Roll", 0, 256)};
    struct Case {
        const char* what;
        bool pdfTask;
        int printToPlt, taskToPlt, mediaType, printerOption, taskToPdf;
        QString virtualPrinter;
        std::vector<int> papers;
        std::vector<std::vector<int>> jobs;
        int kind;
    };
    // Grouping goes by paper, not by neighbourhood: papers 0, 1, 0, 1, 0 give sheets 0, 2, 4 in
    // one job and 1, 3 in another, ordered by their first sheet. In the last row 7 lies beyond the
    // three papers, so that sheet joins the one with -1. The media type column matters for sheets
    // with -1, while a listed paper brings its own, as the roll row shows with a column value of
    // 1.
    const Case cases[] = {
        {"cut sheets: one job of two pages", false, 0, 0, 1, 0, 0, "", {-1, -1}, {{0, 1}}, CPrintTask::KIND_PRINTER},
        {"roll: a job per sheet", false, 0, 0, 0, 0, 0, "", {-1, -1}, {{0}, {1}}, CPrintTask::KIND_PRINTER},
        {"PLT for the task on a roll: a job per sheet", false, 1, 1, 0, 0, 0, "", {-1, -1}, {{0}, {1}}, CPrintTask::KIND_PLT},
        {"PLT for the task on cut sheets: one job", false, 1, 1, 1, 0, 0, "", {-1, -1, -1}, {{0, 1, 2}}, CPrintTask::KIND_PLT},
        {"PLT per sheet: a job per sheet, even on one paper", false, 1, 0, 1, 1, 0, "", {0, 0}, {{0}, {1}}, CPrintTask::KIND_PLT},
        {"papers A and B alternately", false, 0, 0, 0, 1, 0, "", {0, 1, 0, 1, 0}, {{0, 2, 4}, {1, 3}}, CPrintTask::KIND_PRINTER},
        {"a roll paper never groups", false, 0, 0, 0, 1, 0, "", {2, 2}, {{0}, {1}}, CPrintTask::KIND_PRINTER},
        {"PDF for the task: one job", true, 0, 0, 0, 0, 1, "", {-1, -1, -1}, {{0, 1, 2}}, CPrintTask::KIND_PDF_CREATOR},
        {"PDF per sheet: a job per sheet", true, 0, 0, 1, 0, 0, "Office PDF", {-1, -1}, {{0}, {1}}, CPrintTask::KIND_PDF_PRINTER},
        {"PDFCreator named: kind 3", true, 0, 0, 1, 0, 1, "PDFCreator", {-1}, {{0}}, CPrintTask::KIND_PDF_CREATOR},
        {"an unknown paper counts as none", false, 0, 0, 1, 1, 0, "", {7, -1}, {{0, 1}}, CPrintTask::KIND_PRINTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPrintSettingConfig print;
        print.PrintToPltFile = c.printToPlt;
        print.TaskToPLTOption = c.taskToPlt;
        print.MediaType = static_cast<std::uint16_t>(c.mediaType);
        print.PrinterOption = static_cast<std::uint16_t>(c.printerOption);
        print.PrinterName = QStringLiteral("Office");
        CPdfConvertConfig pdf;
        pdf.TaskToPDFOption = c.taskToPdf;
        pdf.VirtualPrinterName = c.virtualPrinter;
        Sheets sheets(c.papers);
        // The bundle holds addresses of this round's local configurations, so they must stay alive
        // during the call.
        const auto jobs = Prepare(sheets.pointers, OutputJobSettings{&print, &pdf, &papers, c.pdfTask});
        EXPECT_EQ(Shape(jobs, sheets), c.jobs);
        for (const auto& job : jobs) {
            EXPECT_EQ(job->m_nKind, c.kind);
            // In these rows each sheet counts as one page.
            EXPECT_EQ(PagesOf(*job), job->GetSheetCount());
        }
    }
}

TEST(OutputJobsTest, JobsGoToTheirPrintersAndPapers)
{
    CCandidatePaperList papers;
    papers.Papers() = {Paper("Plotter", 1, 8), Paper("Laser", 1, 9)};
    CPrintSettingConfig print;
    print.PrinterName = QStringLiteral("Office");
    print.PrinterOption = 1;
    print.MediaType = 0;
    print.PaperSize = 66;
    CPdfConvertConfig pdf;
    // The order matters: the first sheet uses paper 1, so "Laser" is the printer that the sheet
    // without paper inherits, although "Plotter" comes first in the list.
    Sheets sheets({1, -1, 0});
    const OutputJobSettings settings{&print, &pdf, &papers, false};
    const auto jobs = Prepare(sheets.pointers, settings);
    ASSERT_EQ(jobs.size(), 3u);
    // Sheets without paper go to the first sheet's paper's printer with several printers.
    EXPECT_EQ(jobs[0]->m_strPrinter, QStringLiteral("Laser"));
    EXPECT_EQ(jobs[1]->m_strPrinter, QStringLiteral("Laser"));
    EXPECT_EQ(jobs[1]->m_nPaperIndex, -1);
    EXPECT_EQ(jobs[2]->m_strPrinter, QStringLiteral("Plotter"));
    EXPECT_EQ(PaperSizeIdOf(*jobs[0], settings), 9);
    // The job without a candidate paper takes its size from the print settings, here 66; its
    // neighbours use the size id of their own paper.
    EXPECT_EQ(PaperSizeIdOf(*jobs[1], settings), 66);
    EXPECT_EQ(PaperSizeIdOf(*jobs[2], settings), 8);

    // The settings point at this configuration, so the change takes effect without building them
    // again. With the option at 0 the configured printer replaces the inherited one.
    print.PrinterOption = 0;
    EXPECT_EQ(Prepare(sheets.pointers, settings)[1]->m_strPrinter, QStringLiteral("Office"));
    EXPECT_TRUE(Prepare({}, settings).empty());

    const OutputJobSettings pdfSettings{&print, &pdf, &papers, true};
    Sheets plain({-1});
    EXPECT_EQ(Prepare(plain.pointers, pdfSettings)[0]->m_strPrinter, QStringLiteral("PDFCreator"));
    // For PDF output the candidate paper is not used: the first sheet's paper has size id 9, yet
    // 256 is expected.
    EXPECT_EQ(PaperSizeIdOf(*Prepare(sheets.pointers, pdfSettings)[0], pdfSettings), 256);
}

// Dimensions are expected in tenths of a millimetre, rounded up: 297.01 mm is 2970.1 tenths and
// becomes 2971, and 419.999999999 mm becomes 4200. Orientation is 1 for portrait and 2 for
// landscape.
TEST(OutputJobsTest, PaperOfASheet)
{
    struct Case {
        const char* what;
        double width, length;
        int portrait, sizeId;
        bool landscape;
        SheetPaper paper;
        int portraitAfter;
    };
    // With size id 256, a sheet wider than it is long gets a length of its width plus 10 tenths,
    // so 500 by 400 becomes 5000 by 5010. The second row also has id 256 but is already longer
    // than wide, so it keeps its length. Id 66 keeps 5000 by 4000.
    const Case cases[] = {
        {"A3 portrait", 297, 420, 1, 8, true, {2970, 4200, 1}, 1},
        {"rounded up", 297.01, 419.999999999, 1, 256, true, {2971, 4200, 1}, 1},
        {"a standard paper is never lengthened", 500, 400, 1, 66, true, {5000, 4000, 1}, 1},
        {"custom, landscape not allowed: one millimetre longer", 500, 400, 1, 256, false, {5000, 5010, 1}, 1},
        {"custom, already landscape", 500, 400, 0, 256, true, {5000, 5010, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPrintSheet sheet(c.width, c.length, 0, 0, 0, 0, c.portrait);
        const SheetPaper paper = PaperOf(sheet, c.sizeId, c.landscape);
        EXPECT_EQ(paper.width, c.paper.width);
        EXPECT_EQ(paper.length, c.paper.length);
        EXPECT_EQ(paper.orientation, c.paper.orientation);
        // PaperOf receives the sheet itself, so the test also checks that its portrait flag still
        // has the starting value in these rows.
        EXPECT_EQ(sheet.m_bPortrait, c.portraitAfter);
    }
}

TEST(OutputJobsTest, APlotFileIsAPrintedPage)
{
    // Drawings choose their printing path (plot styles, line weights, no screen background) by
    // this: a plot file must take it like a printer page.
    QTemporaryDir dir;
    HpglPaintDevice plot(dir.filePath(QStringLiteral("page.plt")), QPageSize(QPageSize::A4), QPageLayout::Portrait);
    QPainter painter(&plot);
    EXPECT_TRUE(CDrawingWindow::IsPrinting(&painter));
    // Painting ends here, while the device and the temporary folder that holds its file still
    // exist.
    painter.end();
    // An in-memory image stands in for the screen, giving the opposite answer to compare with.
    QImage screen(10, 10, QImage::Format_RGB32);
    QPainter onScreen(&screen);
    EXPECT_FALSE(CDrawingWindow::IsPrinting(&onScreen));
}
