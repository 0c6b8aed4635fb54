// The output command of the sheet view on a project of drawings without files: PDF batches
// (files, names, pages, archives, cancel, a failed file), PLT files, a printer, the preview.
#include "app/shell/CommandIds.h"
#include "app/testing/FakePrinterSystem.h"
#include "app/testing/PdfTools.h"
#include "app/testing/PrivateCups.h"
#include "app/testing/RecordedDesktop.h"
#include "app/views/COutputPDFInfoDlg.h"
#include "office/output/CPrintSheet.h"
#include "app/views/PdfPrinter.h"
#include "app/views/tests/sheets/SheetViewTestSupport.h"
#include "app/shell/PrinterRoutines.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductUnit.h"
#include "core/model/CSharedGlobals.h"
#include "core/config/CWaterMarkConfig.h"
#include "platform/testing/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTest>
#include <QUuid>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

using namespace sheettest;

namespace {

// A PDF point is 1/72 inch and an inch is 25.4 mm, so a 594 mm side becomes about 1683.8 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// A test opens drawings with Open, changes the live settings through Pdf() or Print(), enters
// print mode and calls RunOutput. Printer and PLT output is over when RunOutput returns, but a PDF
// batch has done only its first job by then, so WaitForEnd must come before a look at the
// remaining files. The desktop member records what the program opens, and frame and prompts hold
// the output lines and questions.
class OutputCommand : public SheetViewTest {
protected:
    void SetUp() override
    {
        SheetViewTest::SetUp();
        outputDir = platform::testing::TestHomeDir() + QStringLiteral("/output");
        // Files left by an earlier run would satisfy the existence checks or be moved aside as old
        // output. The folder itself is gone afterwards, so a test that puts its own file there
        // calls mkpath first.
        QDir(outputDir).removeRecursively();
    }

    CPdfConvertConfig& Pdf() { return *doc->GetProject().m_pPdfConvertConfig; }

    // PDF output into outputDir/<代号>/, a file per sheet, opened at the end.
    void PdfIntoFieldFolders()
    {
        Pdf().PDFFilePathOption = 1;
        // The bracketed field is filled in for each drawing. The file name is not set here and
        // comes out as the same code, so the second drawing goes to output/QD-1/QD-1.pdf.
        Pdf().PDFFilePath = outputDir + QStringLiteral("/[代号]");
        Pdf().TaskToPDFOption = 0;
        Pdf().AutoOpenPDFFilePath = 1;
    }

    // The sheets' papers as pdfinfo reports pages: points, width across.
    std::vector<QSizeF> SheetPagesInPoints() const
    {
        // The sizes are copied, so take them before RunOutput: output lays the sheets out again
        // and replaces the objects they came from. A side of 297 mm gives about 841.9 points.
        std::vector<QSizeF> pages;
        for (const auto& sheet : doc->m_cSheets)
            pages.emplace_back(sheet->DisplayedWidth() * kPointsPerMm, sheet->DisplayedHeight() * kPointsPerMm);
        return pages;
    }

    // A failed ASSERT leaves only this helper, not the calling test, which goes on with its next
    // line.
    void RunOutput() { ASSERT_TRUE(view->OnCommand(ID_FILE_PRINT)); }

    // Lets the batch run through the event loop until it has ended.
    bool WaitForEnd(int ms = 30000)
    {
        // The jobs are driven by posted events, so a plain sleep would never let them run. With
        // nothing running this returns true at once, so it may follow any kind of output; false
        // means the time ran out. The last processEvents handles what the final job left in the
        // queue.
        QDeadlineTimer deadline(ms);
        while (view->IsOutputRunning() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        return !view->IsOutputRunning();
    }

    // The output file recorded for the window's product unit as an archive of the type.
    QString ArchivedFile(CDrawingWindow* window, int type) const
    {
        // The window is looked up by its design archive, and the first product unit found is
        // searched for an archive of the wanted type. An empty result means that no unit was found
        // or that no file of that type is recorded for it.
        std::vector<CProductUnit*> units;
        doc->GetProject().m_pProductStructure->FindProductUnit(CEngineerArchive(window, ARCHIVE_DESIGN), units);
        if (units.empty())
            return QString();
        // An archive of the right type whose object is not a CDrawingDoc is passed over, and the
        // search goes on.
        for (const CEngineerArchive& archive : units.front()->m_cArchives)
            if (archive.GetType() == type)
                if (const auto* file = dynamic_cast<const CDrawingDoc*>(archive.m_pObject))
                    return file->GetFileName();
        return QString();
    }

    QString outputDir;
    RecordedDesktop desktop;
};

} // namespace

// Follows one batch from start to end: the command is enabled before it, disabled while it runs,
// and afterwards there is a one-page file for each sheet, recorded with its drawing, and an empty
// job list.
TEST_F(OutputCommand, APdfBatchWritesAFilePerSheetNamedByItsTitleBlock)
{
    Open(3);
    EnterPrintMode(CQuorelDelvanView::OUTPUT_PDF);
    PdfIntoFieldFolders();
    doc->SetTitle(QStringLiteral("图纸 Drawings"));
    ASSERT_EQ(doc->m_cSheets.size(), 3u);
    const std::vector<QSizeF> pages = SheetPagesInPoints();
    CommandState state;
    ASSERT_TRUE(view->UpdateCommandUI(ID_FILE_PRINT, state));
    EXPECT_TRUE(state.enabled);

    RunOutput();
    EXPECT_TRUE(view->IsOutputRunning()) << "the batch goes on through the event loop";
    ASSERT_TRUE(view->UpdateCommandUI(ID_FILE_PRINT, state));
    EXPECT_FALSE(state.enabled) << "no second output while one runs";
    ASSERT_TRUE(WaitForEnd());

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // arg replaces both %1 markers with the same number, so i = 1 gives /QD-1/QD-1.pdf.
        const QString path = outputDir + QStringLiteral("/QD-%1/QD-%1.pdf").arg(i);
        const PdfFileInfo info = ReadPdfInfo(path);
        ASSERT_TRUE(info.ok) << path.toStdString();
        EXPECT_EQ(info.pages, 1);
        ASSERT_EQ(info.pageSizes.size(), 1);
        // The tolerance of one point is about 0.35 mm, enough for rounding but not for a wrong
        // paper size.
        EXPECT_NEAR(info.pageSizes[0].width(), pages[static_cast<std::size_t>(i)].width(), 1.0);
        EXPECT_NEAR(info.pageSizes[0].height(), pages[static_cast<std::size_t>(i)].height(), 1.0);
        EXPECT_EQ(info.title, QStringLiteral("图纸 Drawings"));
        EXPECT_EQ(ArchivedFile(Window(i), ARCHIVE_PDF), path);
    }
    EXPECT_TRUE(view->Jobs().empty());
    EXPECT_EQ(view->CurrentJob(), -1);
    // Three files are written but only the last one is opened, once at the end of the batch.
    EXPECT_EQ(desktop.opened, QStringList{outputDir + QStringLiteral("/QD-2/QD-2.pdf")});
    EXPECT_EQ(frame.Lines().filter(QStringLiteral("输出PDF成功")).size(), 3);
    EXPECT_EQ(doc->m_cSheets.size(), 3u) << "the sheets are laid out again";

    // A second batch moves the first files aside.
    RunOutput();
    ASSERT_TRUE(WaitForEnd());
    // The counter goes between the base name and the extension. The plain name then belongs to the
    // new file, which the next line reads to show that it is complete.
    EXPECT_TRUE(QFileInfo::exists(outputDir + QStringLiteral("/QD-0/QD-0{01}.pdf")));
    EXPECT_TRUE(ReadPdfInfo(outputDir + QStringLiteral("/QD-0/QD-0.pdf")).ok);
}

// With TaskToPDFOption at 1 the batch makes a single file named by the document title, and the
// page order follows the sheet order.
TEST_F(OutputCommand, AWholeTaskPdfHoldsEverySheetOnItsOwnPaper)
{
    Open(3);
    EnterPrintMode(CQuorelDelvanView::OUTPUT_PDF);
    doc->SetTitle(QStringLiteral("项目 Whole"));
    Pdf().TaskToPDFOption = 1;
    Pdf().PDFFilePath = outputDir;
    Pdf().AutoOpenPDFFilePath = 0;
    // Sheets of different sizes: every page takes its sheet's paper.
    doc->m_cSheets[1]->m_dWidth = 297;
    // The size is set on the laid-out sheet itself, so it has to come after EnterPrintMode and
    // before SheetPagesInPoints; another layout would replace the sheet and lose it. The page
    // expected for 297 x 420 mm measures about 841.9 x 1190.6 points.
    doc->m_cSheets[1]->m_dLength = 420;
    const std::vector<QSizeF> pages = SheetPagesInPoints();
    RunOutput();
    ASSERT_TRUE(WaitForEnd());
    const PdfFileInfo info = ReadPdfInfo(outputDir + QStringLiteral("/项目 Whole.pdf"));
    ASSERT_TRUE(info.ok);
    ASSERT_EQ(info.pages, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(info.pageSizes[i].width(), pages[static_cast<std::size_t>(i)].width(), 1.0) << i;
        EXPECT_NEAR(info.pageSizes[i].height(), pages[static_cast<std::size_t>(i)].height(), 1.0) << i;
    }
    EXPECT_TRUE(desktop.opened.isEmpty());
}

// RunOutput returns after the first job, which leaves the batch halted between two jobs until
// events are processed. The test uses this gap to try edits and to press the cancel button.
TEST_F(OutputCommand, CancelInTheMiddleEndsTheBatchAtOnce)
{
    Open(3);
    EnterPrintMode(CQuorelDelvanView::OUTPUT_PDF);
    PdfIntoFieldFolders();
    RunOutput();
    // The first file is written; the next job waits for the event loop.
    ASSERT_TRUE(QFileInfo::exists(outputDir + QStringLiteral("/QD-0/QD-0.pdf")));
    ASSERT_NE(view->GetPdfPrinter()->Dialog(), nullptr);
    QPushButton* cancel = view->GetPdfPrinter()->Dialog()->findChild<QPushButton*>(QStringLiteral("cancel"));
    ASSERT_NE(cancel, nullptr);

    // Meanwhile the sheets being printed stay as they are.
    const std::size_t sheets = doc->m_cSheets.size();
    // A window is selected first, so that the remove command cannot be disabled merely for want of
    // a selection.
    view->SelectWindow(Window(2), true);
    CommandState state;
    ASSERT_TRUE(view->UpdateCommandUI(ID_REMOVE_DRAWING, state));
    EXPECT_FALSE(state.enabled);
    // The handlers are called directly, past the disabled command, to show that they refuse by
    // themselves while output runs: sheets and drawing list keep their sizes and no question
    // appears.
    view->OnRemoveDrawing();
    view->OnAlign(3);
    EXPECT_EQ(doc->m_cSheets.size(), sheets);
    EXPECT_EQ(doc->m_cSheetList.size(), 3u);
    EXPECT_TRUE(prompts.messages.empty());

    // The answer is queued before the click because the question is asked and answered inside
    // mouseClick.
    prompts.buttonAnswers = {QMessageBox::No};
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(view->IsOutputRunning()) << "No changes nothing";

    prompts.buttonAnswers = {QMessageBox::Yes};
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(view->IsOutputRunning());
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(prompts.messages[1].text.contains(QStringLiteral("结束PDF输出")));
    QCoreApplication::processEvents();
    // A job still scheduled after the cancel would get its turn in this wait and write the later
    // file checked next.
    QTest::qWait(50);
    EXPECT_FALSE(QFileInfo::exists(outputDir + QStringLiteral("/QD-2/QD-2.pdf")));
    EXPECT_TRUE(view->Jobs().empty());
    // The last file written is opened.
    EXPECT_EQ(desktop.opened.size(), 1);
}

TEST_F(OutputCommand, SheetsLaidOutAgainUnderABatchEndIt)
{
    Open(3);
    EnterPrintMode(CQuorelDelvanView::OUTPUT_PDF);
    PdfIntoFieldFolders();
    RunOutput();
    ASSERT_TRUE(view->IsOutputRunning());
    // Applied settings lay the sheets out again: the jobs' sheets are gone.
    doc->ArrangeDrawings(nullptr);
    // The batch ends inside ArrangeDrawings itself, before any event is processed, so no job can
    // reach a sheet that is gone.
    EXPECT_FALSE(view->IsOutputRunning());
    EXPECT_TRUE(view->Jobs().empty());
    ASSERT_TRUE(WaitForEnd());
    // Gives a leftover event the chance to start the second job; the missing QD-1.pdf shows that
    // none did.
    QTest::qWait(50);
    EXPECT_TRUE(QFileInfo::exists(outputDir + QStringLiteral("/QD-0/QD-0.pdf")));
    EXPECT_FALSE(QFileInfo::exists(outputDir + QStringLiteral("/QD-1/QD-1.pdf")));
    EXPECT_EQ(doc->m_cSheets.size(), 3u);

    // The next batch runs as usual.
    RunOutput();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(QFileInfo::exists(outputDir + QStringLiteral("/QD-2/QD-2.pdf")));
}

TEST_F(OutputCommand, AJobThatCannotBeWrittenEndsTheBatchWithTheErrorLine)
{
    // Each case breaks only the second of three jobs. The first file shows that the batch had
    // started, and the missing third one that it ended there instead of skipping to the next
    // sheet.
    struct Case {
        const char* what;
        std::function<void()> spoil; // makes the second sheet's job fail
        bool pathInLine;
    };
    // In the first case a plain file named QD-1 takes the place of the folder the job needs. In
    // the second the sheet is 6000 mm long, about 17008 points, while a PDF page side is limited
    // to 14400 units of 1/72 inch, or 5080 mm.
    const Case cases[] = {
        {"its folder cannot be made",
         [this] {
             QDir().mkpath(outputDir);
             QFile blocker(outputDir + QStringLiteral("/QD-1"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         false},
        {"its paper is beyond any PDF page",
         [this] { doc->m_cSheets[1]->m_dLength = 6000.0; }, true},
    };
    Open(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the first case's QD-0.pdf and the blocking file would still be there for
        // the second case; the output lines are cleared for the same reason.
        QDir(outputDir).removeRecursively();
        frame.output.clear();
        EnterPrintMode(CQuorelDelvanView::OUTPUT_PDF);
        PdfIntoFieldFolders();
        // Runs after EnterPrintMode because one case changes a sheet of the current layout.
        c.spoil();
        RunOutput();
        ASSERT_TRUE(WaitForEnd());
        EXPECT_TRUE(QFileInfo::exists(outputDir + QStringLiteral("/QD-0/QD-0.pdf")));
        EXPECT_FALSE(QFileInfo::exists(outputDir + QStringLiteral("/QD-1/QD-1.pdf")));
        EXPECT_FALSE(QFileInfo::exists(outputDir + QStringLiteral("/QD-2/QD-2.pdf"))) << "the batch ended";
        const auto failed = std::find_if(frame.output.begin(), frame.output.end(),
                                         [](const ReportRecord& r) { return r.code == PdfPrinter::kErrorCode; });
        // Must stop the test, since the iterator is dereferenced below.
        ASSERT_NE(failed, frame.output.end());
        if (c.pathInLine)
            EXPECT_TRUE(failed->description.startsWith(outputDir + QStringLiteral("/QD-1/QD-1.pdf")))
                << failed->description.toStdString();
        EXPECT_TRUE(view->Jobs().empty());
        EXPECT_FALSE(view->IsOutputRunning());
    }
}

TEST_F(OutputCommand, PltFilesAreWrittenWithoutAPrinter)
{
    // No printer is added to this system, so the name "Plotter" set below matches nothing.
    FakePrinterSystem noPrinters;
    Open(3);
    Print().PrintToPltFile = 1;
    Print().TaskToPLTOption = 0;
    Print().PLTFilePathOption = 1;
    Print().PLTFilePath = outputDir;
    Print().IndividualPLTFileName = QStringLiteral("[代号]_plot");
    Print().PrinterName = QStringLiteral("Plotter");
    EnterPrintMode();
    const std::size_t sheets = doc->m_cSheets.size();
    ASSERT_GE(sheets, 2u);
    // Checked before the output, so that the record found afterwards can only come from this run.
    const QString firstNamed = ArchivedFile(doc->m_cSheets[0]->Windows().front(), ARCHIVE_PLT);
    EXPECT_TRUE(firstNamed.isEmpty());

    RunOutput();
    EXPECT_FALSE(view->IsOutputRunning());
    // The missing printer is named once; the files are written all the same.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("Plotter")));
    for (std::size_t i = 0; i < sheets; ++i) {
        CDrawingWindow* first = doc->m_cSheets[i]->Windows().front();
        // A sheet may hold several windows, but its file is named after the first. The path is cut
        // to the file name and loses its four-character extension: a name like QD-0.dwg leaves
        // QD-0, and the file is QD-0_plot.plt.
        const QString code = first->GetFileName().section(u'/', -1).chopped(4);
        const QString path = outputDir + u'/' + code + QStringLiteral("_plot.plt");
        EXPECT_TRUE(QFileInfo(path).size() > 0) << path.toStdString();
        EXPECT_EQ(ArchivedFile(first, ARCHIVE_PLT), path);
        // The output pane says where each file went.
        const QString said = QStringLiteral("已输出PLT文件：") + path;
        EXPECT_TRUE(std::any_of(frame.output.begin(), frame.output.end(),
                                [&said](const ReportRecord& r) { return r.description == said; }))
            << said.toStdString();
    }
    EXPECT_EQ(desktop.opened, QStringList{outputDir + u'/'});
}

TEST_F(OutputCommand, AWholeTaskPltOnCutSheetsIsOneFileOfEverySheet)
{
    FakePrinterSystem printers;
    printers.AddPrinter(QStringLiteral("Plotter")).description.maxExtent = QSize(9144, 20000);
    Open(6);
    Print().PrinterName = QStringLiteral("Plotter");
    Print().PaperSize = 256;
    Print().PrintToPltFile = 1;
    Print().TaskToPLTOption = 1;
    Print().PLTFilePath = outputDir;
    Print().WholeTaskPLTFileName = QStringLiteral("全部");
    EnterPrintMode();
    const int sheets = static_cast<int>(doc->m_cSheets.size());
    ASSERT_GE(sheets, 2);
    RunOutput();
    EXPECT_TRUE(prompts.messages.empty());
    QFile plot(outputDir + QStringLiteral("/全部.plt"));
    ASSERT_TRUE(plot.open(QIODevice::ReadOnly));
    const QByteArray commands = plot.readAll();
    // A page ends with PG: one per sheet.
    EXPECT_EQ(commands.count("PG"), sheets);
    EXPECT_TRUE(commands.startsWith("IN;PS"));
    // A file for the whole task documents no single drawing.
    EXPECT_TRUE(ArchivedFile(Window(0), ARCHIVE_PLT).isEmpty());
    EXPECT_EQ(desktop.opened, QStringList{outputDir + u'/'});
}

TEST_F(OutputCommand, APrinterJobOfCutSheetsPrintsEverySheetAsAPage)
{
    FakePrinterSystem printers;
    FakePrinterSystem::Printer& office = printers.AddPrinter(QStringLiteral("Office"));
    office.description.maxExtent = QSize(9144, 20000);
    Open(6);
    Print().PrinterName = QStringLiteral("Office");
    Print().PaperSize = 256;
    EnterPrintMode();
    ASSERT_GE(doc->m_cSheets.size(), 2u);
    const std::vector<QSizeF> pages = SheetPagesInPoints();
    const QString file = outputDir + QStringLiteral("/printed.pdf");
    // SetUp removed the folder, and the printer needs it to exist when it writes the file.
    QDir().mkpath(outputDir);
    // With a .pdf output file name QPrinter writes a PDF instead of sending a job to a printer, so
    // the pages can be measured.
    view->Printers().Printer().setOutputFileName(file);

    RunOutput();
    EXPECT_FALSE(view->IsOutputRunning());
    EXPECT_TRUE(prompts.messages.empty());
    const PdfFileInfo info = ReadPdfInfo(file);
    ASSERT_TRUE(info.ok);
    EXPECT_EQ(info.pages, static_cast<int>(pages.size()));
    EXPECT_NEAR(info.pageSizes[0].width(), pages[0].width(), 1.0);
    EXPECT_NEAR(info.pageSizes[0].height(), pages[0].height(), 1.0);
    ASSERT_FALSE(printers.configured.empty());
    // Paper sizes in the device mode are in tenths of a millimetre: 5940 is 594 mm.
    EXPECT_EQ(printers.configured.back().second.paperWidth, 5940);
}

TEST_F(OutputCommand, ARollSheetShorterThanWideIsPrintedLandscape)
{
    FakePrinterSystem printers;
    FakePrinterSystem::Printer& plotter = printers.AddPrinter(QStringLiteral("Roll"));
    plotter.description.maxExtent = QSize(9144, 20000);
    Open(1);
    Print().PrinterName = QStringLiteral("Roll");
    Print().MediaType = 0;
    Print().PaperSize = 256;
    Print().PaperWidth = 5000;
    Print().PaperLength = 20000;
    // The same short sheet is printed with and without leave to turn it. The roll is 5000 tenths,
    // or 500 mm, wide and the sheet is shorter than that, so it is wider than long.
    for (const int landscape : {1, 0}) {
        SCOPED_TRACE(landscape);
        Print().CanBeLandscape = landscape;
        EnterPrintMode();
        ASSERT_EQ(doc->m_cSheets.size(), 1u);
        ASSERT_LT(doc->m_cSheets[0]->m_dLength, 500.0);
        view->Printers().Printer().setOutputFileName(outputDir + QStringLiteral("/roll%1.pdf").arg(landscape));
        QDir().mkpath(outputDir);
        // Makes back() below a configuration of this round, not one left from the round before.
        printers.configured.clear();
        RunOutput();
        ASSERT_FALSE(printers.configured.empty());
        const PrinterDevMode& mode = printers.configured.back().second;
        if (landscape) {
            EXPECT_EQ(mode.orientation, PrinterDevMode::kLandscape);
            EXPECT_GE(mode.paperLength, mode.paperWidth);
        } else {
            EXPECT_EQ(mode.orientation, PrinterDevMode::kPortrait);
            // One millimetre longer than wide.
            EXPECT_EQ(mode.paperWidth, static_cast<int>(std::ceil(doc->m_cSheets[0]->m_dWidth * 10 - 1e-6)));
            EXPECT_EQ(mode.paperLength, mode.paperWidth + 10);
        }
        EXPECT_EQ(doc->m_cSheets[0]->m_bPortrait, 1) << "the sheet is laid out again";
    }
}

TEST_F(OutputCommand, PrintingTwoSheetsThroughCups)
{
    QD_REQUIRE_CUPS();
    Open(4);
    Print().PrinterName = PrivateCups::QueueName();
    Print().PaperSize = 256;
    EnterPrintMode();
    ASSERT_EQ(doc->m_cSheets.size(), 2u);
    const std::vector<QSizeF> pages = SheetPagesInPoints();
    // Eight random hex digits make the title unique, so WaitForJob cannot pick up a job from an
    // earlier run.
    const QString title = QStringLiteral("Output %1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    doc->SetTitle(title);
    view->Printers().Printer().setOutputFileName(QString());

    RunOutput();
    EXPECT_TRUE(prompts.messages.empty());
    const QString job = PrivateCups::WaitForJob(title);
    ASSERT_FALSE(job.isEmpty()) << "the queue wrote no job titled " << title.toStdString();
    const PdfFileInfo info = ReadPdfInfo(job);
    ASSERT_TRUE(info.ok);
    EXPECT_EQ(info.pages, 2);
    for (const QSizeF& size : info.pageSizes) {
        // Both pages are compared with the first sheet, so the two sheets are expected to have the
        // same paper.
        EXPECT_NEAR(size.width(), pages[0].width(), 2.0);
        EXPECT_NEAR(size.height(), pages[0].height(), 2.0);
    }
}

TEST_F(OutputCommand, ThePreviewShowsEverySheet)
{
    Open(6);
    EnterPrintMode();
    const int sheets = static_cast<int>(doc->m_cSheets.size());
    // No page count is -1, so the comparison also fails if the dialog never opens or holds no
    // preview widget.
    int shown = -1;
    // The callback stands in for the user. The dialog has to be shown and events processed before
    // the preview has laid out its pages and can count them; Rejected then closes it without
    // printing.
    prompts.dialogAnswers.push_back([&shown](QDialog& dialog) {
        dialog.show();
        QCoreApplication::processEvents();
        if (auto* preview = dialog.findChild<QPrintPreviewWidget*>())
            shown = preview->pageCount();
        return QDialog::Rejected;
    });
    ASSERT_TRUE(view->OnCommand(ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(shown, sheets);
    EXPECT_EQ(static_cast<int>(doc->m_cSheets.size()), sheets);
}

namespace {

// Where pixels of a kind lie on a page picture of dpi dots per inch, in millimetres.
QRectF BoxOf(const QImage& page, double dpi, const std::function<bool(QRgb)>& kind)
{
    // Starts as a null rectangle, and uniting that with a pixel gives just the pixel. If nothing
    // matches it stays null and an empty QRectF is returned.
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (kind(page.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    // At 20 dpi a pixel is 1.27 mm, so column 100 begins at 127 mm.
    const double mm = 25.4 / dpi;
    return box.isNull() ? QRectF() : QRectF(box.left() * mm, box.top() * mm, box.width() * mm, box.height() * mm);
}

// The limits leave room for slightly altered colours, while an even blend of the logo's red and
// blue, about (127, 0, 127), counts as neither.
bool Bluish(QRgb p) { return qBlue(p) > 160 && qRed(p) < 100 && qGreen(p) < 100; }
bool Reddish(QRgb p) { return qRed(p) > 160 && qBlue(p) < 100 && qGreen(p) < 100; }
// Pure blue has a qGray of 39 and pure red 87, so both halves of the logo count as ink, while
// near-white does not.
bool Inked(QRgb p) { return qGray(p) < 240; }

QImage RenderedPdf(const QString& pdf, int dpi)
{
    // The PDF's own path is passed as the output root and -singlefile leaves out the page number,
    // so the picture is printed.pdf.png for printed.pdf. If the tool fails to write it, the
    // returned image is null, which the caller checks.
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {"-r", QString::number(dpi), "-singlefile", "-png", pdf, pdf});
    pdftoppm.waitForFinished(60000);
    return QImage(pdf + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QImage RenderedPlot(const QString& plt, int dpi)
{
    // The plot is drawn in true size (-t), so that pixels divided by the dpi are positions on the
    // paper, as with the PDF pages.
    QProcess hp2xx;
    hp2xx.start(QStringLiteral("hp2xx"), {"-q", "-t", "-m", "png", "-d", QString::number(dpi), "-f", plt + ".png", plt});
    hp2xx.waitForFinished(60000);
    return QImage(plt + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_F(OutputCommand, APictureWatermarkIsStampedOnPrintedPdfAndPlottedPages)
{
    for (const char* tool : {"pdftoppm", "hp2xx"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    // A logo twice as wide as high: blue on the left, red on the right.
    QImage logo(400, 200, QImage::Format_RGB32);
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, x < 200 ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
    QDir().mkpath(outputDir);
    const QString logoPath = outputDir + QStringLiteral("/水印 logo.png");
    ASSERT_TRUE(logo.save(logoPath));
    FakePrinterSystem printers;
    printers.AddPrinter(QStringLiteral("Office")).description.maxExtent = QSize(9144, 20000);
    Open(1);
    // Printing and PDF output have separate watermark settings, so both get the logo.
    for (CWaterMarkConfig* mark : {&Print().WaterMarkConfig, &Pdf().WaterMarkConfig}) {
        mark->WaterMarkType = 1;
        mark->WaterMarkPictureName = logoPath;
    }
    Print().PrinterName = QStringLiteral("Office");
    Print().PaperSize = 256;
    Print().PLTFilePathOption = 1;
    Print().PLTFilePath = outputDir;
    Pdf().PDFFilePathOption = 1;
    Pdf().PDFFilePath = outputDir;
    Pdf().TaskToPDFOption = 0;

    // mode is passed to EnterPrintMode, while plot switches PrintToPltFile and chooses the tool
    // that renders the file.
    struct Output {
        const char* name;
        int mode;
        bool plot;
        QString file;
    };
    const Output outputs[] = {
        {"printed", CQuorelDelvanView::OUTPUT_PRINTER, false, outputDir + QStringLiteral("/printed.pdf")},
        {"pdf", CQuorelDelvanView::OUTPUT_PDF, false, outputDir + QStringLiteral("/QD-0.pdf")},
        {"plot", CQuorelDelvanView::OUTPUT_PRINTER, true, outputDir + QStringLiteral("/QD-0.plt")},
    };
    const int dpi = 20;
    for (const Output& output : outputs) {
        SCOPED_TRACE(output.name);
        Print().PrintToPltFile = output.plot ? 1 : 0;
        EnterPrintMode(output.mode);
        ASSERT_EQ(doc->m_cSheets.size(), 1u);
        view->Printers().Printer().setOutputFileName(output.file);
        RunOutput();
        ASSERT_TRUE(WaitForEnd());
        // The window on the sheet's paper, in millimetres.
        CPrintSheet& sheet = *doc->m_cSheets.front();
        // Screen rectangles hold whole numbers, so the sheet is laid out at 10 units per
        // millimetre and divided again: a left edge of 1234 means 123.4 mm, where a scale of 1
        // would lose the fraction.
        sheet.UpdateScreenRects(0, 0, 10.0);
        const QRect r = sheet.Windows().front()->GetLogRectOnScreen();
        const QRectF windowMm(r.left() / 10.0, r.top() / 10.0, r.width() / 10.0, r.height() / 10.0);
        QImage page = output.plot ? RenderedPlot(output.file, dpi) : RenderedPdf(output.file, dpi);
        ASSERT_FALSE(page.isNull()) << output.file.toStdString();
        if (output.plot && sheet.DisplayedHeight() > sheet.DisplayedWidth()) // hp2xx lays the long side across
            page = page.transformed(QTransform().rotate(90));
        // For a look: QD_GRAB_DIR keeps the pictures.
        page.save(QDir(qEnvironmentVariable("QD_GRAB_DIR", platform::testing::TestHomeDir()))
                      .filePath(QStringLiteral("watermark-%1.png").arg(QLatin1String(output.name))));
        // Automatic size: seven tenths of the window's width (the picture is wider than the
        // window's proportion), centred on it.
        const QRectF stamp = BoxOf(page, dpi, Bluish) | BoxOf(page, dpi, Reddish);
        EXPECT_EQ(BoxOf(page, dpi, Inked), stamp) << "nothing else on the page";
        // For a window 400 mm wide the stamp should be 280 mm wide and, as the logo is twice as
        // wide as high, 140 mm high. The tolerance of 4 mm is about three pixels at this
        // resolution.
        EXPECT_NEAR(stamp.width(), 0.7 * windowMm.width(), 4.0);
        EXPECT_NEAR(stamp.height(), 0.35 * windowMm.width(), 4.0);
        EXPECT_NEAR(stamp.center().x(), windowMm.center().x(), 4.0);
        EXPECT_NEAR(stamp.center().y(), windowMm.center().y(), 4.0);
        // The 2 mm allow for the pixel where the colours meet. A mirrored or upside-down stamp
        // would have red on the left and fail here, though its box is the same.
        EXPECT_LT(BoxOf(page, dpi, Bluish).right(), BoxOf(page, dpi, Reddish).left() + 2) << "blue left of red";
    }

    // A picture that is gone: named in the output pane, the files written all the same.
    ASSERT_TRUE(QFile::remove(logoPath));
    // Drops the lines of the three outputs above, so the error found below belongs to the run
    // without the picture.
    frame.output.clear();
    Print().PrintToPltFile = 0;
    EnterPrintMode(CQuorelDelvanView::OUTPUT_PDF);
    RunOutput();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(std::any_of(frame.output.begin(), frame.output.end(), [&](const ReportRecord& record) {
        return record.code == ERRCODE_FILE_OPEN && record.description.contains(logoPath);
    }));
    EXPECT_TRUE(QFileInfo::exists(outputDir + QStringLiteral("/QD-0.pdf")));
}
