// The sheet view's output: the sheets grouped into jobs, each printed on its printer, written as
// a PLT file (HpglPaintDevice) or, through the PDF printer, as a PDF file; the print preview.
#include "app/views/CQuorelDelvanView.h"

#include "office/project/CInfoDelvanProject.h"
#include "app/shell/CQuorelDelvanApp.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/DesktopOpener.h"
#include "app/shell/MainFrameInterface.h"
#include "office/pool/MainWindowOutput.h"
#include "app/shell/PrinterChoice.h"
#include "app/shell/PrinterRoutines.h"
#include "app/shell/UserPrompts.h"
#include "office/output/CPrintSheet.h"
#include "office/output/HpglPaintDevice.h"
#include "office/output/OutputFileNaming.h"
#include "app/views/COutputPDFInfoDlg.h"
#include "app/views/PdfPrinter.h"
#include "core/config/CCandidatePaperList.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/MainUserPreference.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CEngineerArchive.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductUnit.h"
#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/CViewContex.h"
#include "core/model/WaterMarkPicture.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

namespace {

const QString kPdfProducer = QStringLiteral("QuorelDelvan");
// Pictures of the preview's pages: at most this resolution, and this many pixels on a side.
constexpr double kPreviewDpi = 150.0;
// Where the two limits meet is a page side of 406.4 mm (2400 * 25.4 / 150): shorter sheets get the
// full resolution, longer ones get less.
constexpr double kPreviewPixels = 2400.0;

// Without a current output pane the text is dropped, so callers need not test for one.
void OutputLine(int code, const QString& text)
{
    if (MainWindowOutput* output = MainWindowOutput::Current())
        output->OutputMessage(code, text);
}

// The result can be null when the fallback is, as in InputBlocked, which therefore tests the
// pointer before using it.
QWidget* DialogOwner(QWidget* fallback)
{
    const MainFrameInterface* frame = MainFrameInterface::Current();
    QWidget* window = frame ? frame->Window() : nullptr;
    return window ? window : fallback;
}

// The printable area's corner on a page that is the whole paper: the printer's margins of the
// sheet, turned with it.
QPointF PrintableCorner(const CPrintSheet& sheet)
{
    // On a landscape page the paper's top edge lies on the left and its right edge on top. With
    // margins left 3, top 5 and right 4 the corner is (3, 5) in portrait and (5, 4) in landscape.
    return sheet.m_bPortrait ? QPointF(sheet.m_dLeftMargin, sheet.m_dTopMargin)
                             : QPointF(sheet.m_dTopMargin, sheet.m_dRightMargin);
}

// SheetPaper counts in tenths of a millimetre, so 2100 x 2970 becomes 210 x 297 mm; orientation 2
// is landscape and other values give portrait. ExactMatch keeps Qt from replacing the size with a
// standard one that is merely close. The margins are zero because the page stands for the whole
// paper.
QPageLayout LayoutOf(const SheetPaper& paper)
{
    const QPageSize size(QSizeF(paper.width / 10.0, paper.length / 10.0), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, paper.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// The watermark's picture, read as output starts (its settings apply now): the watermark of the
// PDF settings for PDF output, of the print settings for printing and plot files, as the drawing
// windows choose it. A picture that cannot be read is named in the output pane.
void PrepareWaterMark(const CInfoDelvanProject& project)
{
    // The project's own settings win; the user's preferences stand in when the project has none.
    const bool pdf = project.m_nOutputToPDF == 1;
    const CWaterMarkConfig& config =
        pdf ? (project.m_pPdfConvertConfig ? project.m_pPdfConvertConfig->WaterMarkConfig
                                           : MainUserPreference::m_cPdfConvertConfig.WaterMarkConfig)
            : (project.m_pPrintSettingConfig ? project.m_pPrintSettingConfig->WaterMarkConfig
                                             : MainUserPreference::m_cPrintSettingConfig.WaterMarkConfig);
    CReport report;
    // A failure here does not stop the output: nothing is returned, and the callers go on.
    if (!watermark_picture::Prepare(config, &report))
        if (MainWindowOutput* output = MainWindowOutput::Current())
            output->OutputReport(report);
}

// The printing window of printer and PLT jobs: document, printer and page, with Cancel.
class PrintingProgress {
public:
    PrintingProgress(QWidget* owner, const QString& document, const QString& printer, int pages)
        : m_dialog(owner)
    {
        m_dialog.setWindowTitle(QStringLiteral("打印"));
        m_dialog.setWindowModality(Qt::NonModal);
        m_dialog.setRange(0, pages);
        // Zero shows the window at once; by default Qt waits to see whether the work takes long.
        m_dialog.setMinimumDuration(0);
        m_document = document;
        m_printer = printer;
    }
    // Called before a page is drawn. The bar's value starts one below its range, so the first call
    // sets 0 and the bar counts finished pages: three pages give 0, 1, 2. The maximum, at which
    // the dialog would reset and hide itself, is not reached.
    void Page(int page)
    {
        const CResourceString pageText(61507, QStringLiteral("页 %1"));
        m_dialog.setLabelText(QStringLiteral("%1\n%2\n%3").arg(m_document, m_printer, pageText.Text().arg(page)));
        m_dialog.setValue(m_dialog.value() + 1);
        // The dialog is not modal, so setValue handles no events itself. Without this call a click
        // on Cancel would not arrive before Cancelled is asked. It also lets other events in,
        // which is why the printing methods hold an InputBlocked.
        QCoreApplication::processEvents();
    }
    bool Cancelled() const { return m_dialog.wasCanceled(); }

private:
    QProgressDialog m_dialog;
    QString m_document;
    QString m_printer;
};

// While a job prints, the program's window and the view take no input: the sheets being printed
// must not change under the job.
class InputBlocked {
public:
    // Create it before the PrintingProgress: a dialog is a window of its own and stays enabled
    // under an owner that was disabled earlier, so its Cancel button works.
    explicit InputBlocked(QWidget* view) : m_view(view), m_window(DialogOwner(nullptr))
    {
        for (QWidget* widget : {m_window.data(), m_view.data()})
            if (widget)
                widget->setEnabled(false);
    }
    // Runs on early returns too, so a job that fails to start still gives the window back. The
    // QPointers turn null if a widget is destroyed while events are handled during the job.
    ~InputBlocked()
    {
        for (QWidget* widget : {m_window.data(), m_view.data()})
            if (widget)
                widget->setEnabled(true);
    }
    // A copy would enable the widgets when it is destroyed, while the job is still printing.
    InputBlocked(const InputBlocked&) = delete;
    InputBlocked& operator=(const InputBlocked&) = delete;

private:
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_window;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Jobs

PrinterRoutines& CQuorelDelvanView::Printers()
{
    // Selecting a printer, setting its paper and painting must act on one object, because the
    // choice is kept in it. The view's own object is made on first use, when there is no
    // application object to ask.
    if (CQuorelDelvanApp* app = CQuorelDelvanApp::Current())
        return app->Printers();
    if (!m_pOwnPrinters)
        m_pOwnPrinters = std::make_unique<PrinterRoutines>();
    return *m_pOwnPrinters;
}

// The pointers are borrowed from the project and may be null; they hold only while the project
// keeps these settings. Without a document the defaults are returned.
OutputJobSettings CQuorelDelvanView::JobSettings() const
{
    OutputJobSettings settings;
    if (const CQuorelDelvanDoc* doc = Document()) {
        const CInfoDelvanProject& project = doc->GetProject();
        settings.print = project.m_pPrintSettingConfig.get();
        settings.pdf = project.m_pPdfConvertConfig.get();
        settings.papers = project.m_pCandidatePaperList.get();
        settings.pdfTask = project.m_nOutputToPDF == 1;
    }
    return settings;
}

// The jobs point to sheets owned by the document, so they must be dropped before those sheets go,
// which is the task of AbandonOutput. Without a document the list stays empty, and OnFilePrint
// takes that as nothing to print.
void CQuorelDelvanView::PrepareOutputJobs()
{
    FreeJobs();
    CQuorelDelvanDoc* doc = Document();
    if (!doc)
        return;
    std::vector<CPrintSheet*> sheets;
    for (const auto& sheet : doc->m_cSheets)
        sheets.push_back(sheet.get());
    m_cJobs = output_jobs::Prepare(sheets, JobSettings());
    m_nJobLayout = doc->SheetLayouts();
}

// Clearing the orientations first matters: EndOutput calls FreeJobs, which would otherwise write
// m_bPortrait through pointers to sheets that no longer exist.
void CQuorelDelvanView::AbandonOutput()
{
    // The sheets the jobs and the remembered orientations name are gone.
    m_cOrientations.clear();
    m_cJobs.clear();
    m_nCurrentJob = -1;
    // Makes EndOutput leave out ArrangeDrawings for sheets that have just been replaced.
    m_bSheetsReplaced = true;
    if (m_pPdfPrinter && m_pPdfPrinter->IsRunning())
        m_pPdfPrinter->EndBatch();
    else
        EndOutput(false);
    // EndOutput resets the flag only when there is a document, so it is cleared here as well; a
    // flag left set would suppress the arranging after the next output.
    m_bSheetsReplaced = false;
}

// Orientations go back to the sheets here, so this must run while the sheets still exist. Index -1
// means no current job, which PrintJob and OnPreparePrinting test for.
void CQuorelDelvanView::FreeJobs()
{
    RestoreOrientations();
    m_cJobs.clear();
    m_nCurrentJob = -1;
}

// Call it before a job's paper is set or its pages are drawn, so that the values saved are those
// from before the output.
void CQuorelDelvanView::RememberOrientations(const CPrintTask& job)
{
    for (CPrintSheet* sheet : job.m_cSheets)
        m_cOrientations.emplace_back(sheet, sheet->m_bPortrait);
}

// A sheet saved first as portrait and later as landscape is set to landscape, then to portrait,
// its state before the output.
void CQuorelDelvanView::RestoreOrientations()
{
    // Put back in reverse, so that a sheet remembered twice ends with its first value.
    for (auto it = m_cOrientations.rbegin(); it != m_cOrientations.rend(); ++it)
        it->first->m_bPortrait = it->second;
    m_cOrientations.clear();
}

// Printer and PLT jobs run to their end inside this call; a PDF batch outlives it, so
// m_bOutputRunning and the jobs stay set until EndOutput. The flag also turns away a second print
// command that arrives while events are handled.
void CQuorelDelvanView::OnFilePrint()
{
    CQuorelDelvanDoc* doc = Document();
    if (!doc || m_bOutputRunning)
        return;
    m_bOutputRunning = true;
    PrepareWaterMark(doc->GetProject());
    PrepareOutputJobs();
    if (m_cJobs.empty()) {
        EndOutput(false);
        return;
    }
    // The first job's kind decides the route for the whole command.
    if (m_cJobs.front()->IsPdf()) {
        // The PDF printer writes the files itself: no printer to select. The batch goes on
        // through its events and ends in OnPdfAllDone.
        StartPdfPrinter();
        // The printer has to be started first, as PrintToPdf gives up when it is not running. This
        // prints the first job; OnPdfNextJob takes the following ones.
        m_nCurrentJob = 0;
        PrintJob();
        return;
    }

    const bool plt = m_cJobs.front()->m_nKind == CPrintTask::KIND_PLT;
    QStringList named; // missing printers the user has been told of
    for (std::size_t i = 0; i < m_cJobs.size(); ++i) {
        m_nCurrentJob = static_cast<int>(i);
        CPrintTask& job = *m_cJobs[i];
        // A missing printer does not end the job: the fallback is selected, if there is one, and
        // SetJobPaper decides whether to go on.
        if (!Printers().SelectPrinterByName(job.m_strPrinter)) {
            // Once per printer and command, not once per sheet; by its stored name, or that no
            // printer is installed at all.
            if (!named.contains(job.m_strPrinter)) {
                // Three jobs on one missing printer give one message, yet the fallback is selected
                // three times, since the loop selects anew for each job.
                named << job.m_strPrinter;
                const QString text = printer_choice::MissingPrinterText(job.m_strPrinter, plt);
                if (!text.isEmpty())
                    ShowMessage(text, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::NoButton, DialogOwner(this));
            }
            const QString fallback = printer_choice::FallbackPrinter();
            if (!fallback.isEmpty())
                Printers().SelectPrinterByName(fallback);
        }
        // Done before the paper is set, so FreeJobs can restore the sheets of a skipped job too.
        RememberOrientations(job);
        // A paper that cannot be set skips this job alone, while a 0 from PrintJob, such as a
        // cancelled print dialog or a plot file that cannot be opened, ends the loop.
        if (!SetJobPaper(job))
            continue;
        if (!PrintJob())
            break;
    }
    // The folder is opened here for plot files only; for PDF the matching setting is handed to the
    // PDF printer in StartPdfPrinter.
    EndOutput(plt && doc->GetProject().m_pPrintSettingConfig
              && doc->GetProject().m_pPrintSettingConfig->AutoOpenPLTFilePath);
}

// Fills m_cJobPaper, from which PrintToPlt builds its page, so it must run before PrintJob.
// Without print settings it refuses the job, plot files included.
bool CQuorelDelvanView::SetJobPaper(CPrintTask& job)
{
    const OutputJobSettings settings = JobSettings();
    if (job.m_cSheets.empty() || !settings.print)
        return false;
    const int sizeId = output_jobs::PaperSizeIdOf(job, settings);
    // The first sheet stands for the whole job: printer and PLT jobs have one paper for their
    // pages, unlike PDF jobs, where PrintToPdf asks for the paper of each sheet.
    m_cJobPaper = output_jobs::PaperOf(*job.m_cSheets.front(), sizeId, settings.print->CanBeLandscape != 0);
    const bool set = Printers().SetPrinterPaper(m_cJobPaper.width, sizeId, m_cJobPaper.orientation,
                                                settings.print->PrintQuility, m_cJobPaper.length) != 0;
    if (set) {
        // The printer may hold a paper of its list in place of the size asked for.
        const PrinterDevMode& mode = Printers().DevMode();
        m_cJobPaper = SheetPaper{mode.paperWidth, mode.paperLength, mode.orientation};
        return true;
    }
    // A plot file needs no printer: it is written on the sheet's own paper.
    return job.m_nKind == CPrintTask::KIND_PLT;
}

// The common end of the output routes. FreeJobs comes first so that ArrangeDrawings works on the
// restored orientations.
void CQuorelDelvanView::EndOutput(bool openFolder)
{
    FreeJobs();
    m_bOutputRunning = false;
    if (CQuorelDelvanDoc* doc = Document(); doc && !std::exchange(m_bSheetsReplaced, false))
        doc->ArrangeDrawings(nullptr);
    if (openFolder && !m_strOutputFolder.isEmpty())
        DesktopOpener::Open(m_strOutputFolder);
}

// Returns 1 when the job was carried out and 0 when it was refused, cancelled beforehand or
// failed; OnFilePrint stops its loop on 0.
int CQuorelDelvanView::PrintJob()
{
    if (m_nCurrentJob < 0 || m_nCurrentJob >= static_cast<int>(m_cJobs.size()))
        return 0;
    CPrintTask& job = *m_cJobs[static_cast<std::size_t>(m_nCurrentJob)];
    int first = 1;
    int last = output_jobs::PagesOf(job);
    // The page numbers start at 1 and may be narrowed by the print dialog.
    if (!OnPreparePrinting(first, last))
        return 0;
    switch (job.m_nKind) {
    case CPrintTask::KIND_PLT:
        return PrintToPlt(job, first, last);
    case CPrintTask::KIND_PDF_PRINTER:
    case CPrintTask::KIND_PDF_CREATOR:
        // No page range is passed: the dialog is shown for printer jobs alone, so a PDF job prints
        // its full list of sheets.
        return PrintToPdf(job);
    default:
        return PrintOnPrinter(job, first, last);
    }
}

bool CQuorelDelvanView::OnPreparePrinting(int& first, int& last)
{
    // With no current job the pages are the document's sheets, one to a page; otherwise they are
    // those of the job.
    if (m_nCurrentJob < 0) {
        const CQuorelDelvanDoc* doc = Document();
        first = 1;
        last = doc ? static_cast<int>(doc->m_cSheets.size()) : 0;
        return last > 0;
    }
    const CPrintTask& job = *m_cJobs[static_cast<std::size_t>(m_nCurrentJob)];
    first = 1;
    last = output_jobs::PagesOf(job);
    if (last < 1)
        return false;
    if (job.m_nKind != CPrintTask::KIND_PRINTER || !MainUserPreference::m_nShowPrintOptionDlg.Value())
        return true;
    // The print dialog: the user may choose the pages and the copies, or cancel.
    QPrinter& printer = Printers().Printer();
    // The printer object is shared between jobs, so the range chosen for an earlier one would
    // linger. Zero also marks "no range given" for the test after the dialog.
    printer.setFromTo(0, 0);
    QPrintDialog dialog(&printer, DialogOwner(this));
    dialog.setMinMax(1, last);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (UserPrompts::Current().RunDialog(dialog) != QDialog::Accepted)
        return false;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // Keeps 1 <= first <= last. In a job of 5 pages, 4 to 9 becomes 4 to 5, and 7 to 9 becomes
        // 5 to 5.
        first = std::clamp(printer.fromPage(), 1, last);
        last = std::clamp(printer.toPage(), first, last);
    }
    return true;
}

// Pages are drawn with file set to false, so DrawSheet does not add the margins as it does for
// plot files and PDF.
int CQuorelDelvanView::PrintOnPrinter(CPrintTask& job, int first, int last)
{
    QPrinter& printer = Printers().Printer();
    const QString title = Document() ? Document()->GetTitle() : QString();
    printer.setDocName(title.isEmpty() ? window()->windowTitle() : title);
    const InputBlocked blocked(this);
    PrintingProgress progress(DialogOwner(this), printer.docName(), Printers().PrinterName(), last - first + 1);
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowMessage(CResourceString(61702, QStringLiteral("无法开始打印。")).Text(), QMessageBox::Ok,
                    QMessageBox::Warning, QMessageBox::NoButton, DialogOwner(this));
        return 0;
    }
    bool stopped = false;
    for (int page = first; page <= last; ++page) {
        progress.Page(page);
        // painter.begin has already opened the first page, so newPage is called from the second
        // on; calling it earlier would give a blank sheet. A failed newPage stops the job like
        // Cancel.
        if (progress.Cancelled() || (page > first && !printer.newPage())) {
            stopped = true;
            break;
        }
        OnPrint(painter, page, false);
    }
    Q_UNUSED(job);
    // Abort has to come before painter.end, which would complete the job and leave nothing to
    // abort.
    if (stopped)
        printer.abort();
    painter.end();
    return 1;
}

int CQuorelDelvanView::PrintToPlt(CPrintTask& job, int first, int last)
{
    const QString path = MakeOutputFileName(true);
    // No message is needed here, because MakeOutputFileName has already written the reason for a
    // failed name to the output pane.
    if (path.isEmpty())
        return 0;
    const InputBlocked blocked(this);
    PrintingProgress progress(DialogOwner(this), QFileInfo(path).fileName(), Printers().PrinterName(),
                              last - first + 1);
    // The paper is what SetJobPaper left: the one the printer reported, or the sheet's own when
    // the printer refused it.
    const QPageLayout layout = LayoutOf(m_cJobPaper);
    HpglPaintDevice plot(path, layout.pageSize(), layout.orientation());
    QPainter painter;
    if (!painter.begin(&plot)) {
        OutputLine(ERRCODE_UNKNOWN, path + QLatin1Char(' ') + plot.errorString());
        return 0;
    }
    for (int page = first; page <= last; ++page) {
        progress.Page(page);
        if (progress.Cancelled())
            break;
        if (page > first)
            plot.newPage();
        OnPrint(painter, page, true);
    }
    Q_UNUSED(job);
    // Closing the plot can fail after its pages were drawn, so the success line waits for this
    // result.
    if (!painter.end()) {
        OutputLine(ERRCODE_UNKNOWN, path + QLatin1Char(' ') + plot.errorString());
        return 0;
    }
    // Code -1 goes with lines that report success, ERRCODE_UNKNOWN with failures.
    OutputLine(-1, printer_choice::PlotFileWrittenText(path));
    return 1;
}

int CQuorelDelvanView::PrintToPdf(CPrintTask& job)
{
    if (!m_pPdfPrinter || !m_pPdfPrinter->IsRunning())
        return 0;
    // PDF jobs do not pass through the loop in OnFilePrint, so their orientations are saved here;
    // FreeJobs restores them when the batch ends.
    RememberOrientations(job);
    const CQuorelDelvanDoc* doc = Document();
    const CPdfConvertConfig* pdf = doc ? doc->GetProject().m_pPdfConvertConfig.get() : nullptr;
    // One name for the whole job: a name with the time taken again at a later page could differ.
    PdfPageOptions options;
    // Must come before the folder is read: this call sets m_strOutputFolder and
    // m_strCurrentPdfPath as well as returning the base name.
    options.baseName = MakeOutputFileName(false);
    options.folder = m_strOutputFolder;
    options.title = doc ? doc->GetTitle() : QString();
    options.producer = kPdfProducer;
    options.resolution = PrinterRoutines::ResolutionForQuality(pdf ? pdf->PrintQuility : 0, {});
    // An empty name skips the pages but not EndJob below.
    bool printed = !options.baseName.isEmpty();
    for (int page = 1; printed && page <= job.GetSheetCount(); ++page) {
        CPrintSheet& sheet = *job.m_cSheets[static_cast<std::size_t>(page - 1)];
        // Every page on the paper of its own sheet.
        const SheetPaper paper = output_jobs::PaperOf(sheet, CPrintTask::kCustomPaper, true);
        // Built anew for each page, so sheets of different sizes can share one PDF file.
        options.paper = PdfPaper{paper.width, paper.length, paper.orientation};
        QPainter* painter = m_pPdfPrinter->BeginPage(options);
        if (!painter) {
            printed = false;
            break;
        }
        OnPrint(*painter, page, true);
    }
    // Copied before the job ends, since the next call of MakeOutputFileName overwrites the member.
    const QString path = m_strCurrentPdfPath;
    // EndJob stands on the left of && on purpose: the other way round, a failed page would
    // short-circuit it and the job would stay open.
    const bool written = m_pPdfPrinter->EndJob() && printed;
    if (written) {
        const CResourceString done(40065, QStringLiteral("输出PDF成功！"));
        OutputLine(-1, path + QLatin1Char(' ') + done.Text());
    }
    return written ? 1 : 0;
}

// The same page number means different sheets: in the preview it counts through the document, in a
// job through that job's sheets. Page 3 of a job with two sheets draws nothing.
void CQuorelDelvanView::OnPrint(QPainter& painter, int page, bool file)
{
    CQuorelDelvanDoc* doc = Document();
    if (!doc || page < 1)
        return;
    CPrintSheet* sheet = nullptr;
    if (m_bPreviewing) {
        if (page <= static_cast<int>(doc->m_cSheets.size()))
            sheet = doc->m_cSheets[static_cast<std::size_t>(page - 1)].get();
    } else if (m_nCurrentJob >= 0 && m_nCurrentJob < static_cast<int>(m_cJobs.size())) {
        const CPrintTask& job = *m_cJobs[static_cast<std::size_t>(m_nCurrentJob)];
        if (page <= job.GetSheetCount())
            sheet = job.m_cSheets[static_cast<std::size_t>(page - 1)];
    }
    if (sheet)
        DrawSheet(painter, *sheet, file);
}

// Relies on OnPrint having checked the document; it is not tested again here.
void CQuorelDelvanView::DrawSheet(QPainter& painter, CPrintSheet& sheet, bool file)
{
    CQuorelDelvanDoc* doc = Document();
    CInfoDelvanProject& project = doc->GetProject();
    const bool pdfTask = project.m_nOutputToPDF == 1;
    int colourMode = 0;
    int precision = 0;
    // Settings are taken from the side that matches the task. If that side is missing, colour mode
    // 0 applies and the precision falls to 20 below.
    if (pdfTask && project.m_pPdfConvertConfig) {
        colourMode = project.m_pPdfConvertConfig->ColorMode;
        precision = project.m_pPdfConvertConfig->PrintPrecision;
    } else if (!pdfTask && project.m_pPrintSettingConfig) {
        colourMode = project.m_pPrintSettingConfig->ColorMode;
        precision = project.m_pPrintSettingConfig->PrintPrecision;
    }
    if (precision <= 0)
        precision = 20;
    CViewContex contex;
    contex.SetProject(&project);
    contex.SetTaskType(project.m_nOutputToPDF);
    contex.SetReport(std::make_unique<CReport>());

    // One logical unit is 1/precision millimetre.
    const double dotsPerMm = painter.device()->logicalDpiX() / 25.4;
    // One painter serves the pages of a job, so without save and restore the shift and scale would
    // pile up from page to page.
    painter.save();
    if (file) {
        // The shift is in device dots and so must precede the scaling; after it, the same numbers
        // would be read as logical units.
        const QPointF corner = PrintableCorner(sheet);
        painter.translate(corner.x() * dotsPerMm, corner.y() * dotsPerMm);
    }
    // At 600 dpi there are 23.62 dots to a millimetre; with precision 20 a unit is 1.181 dots, so
    // a width of 210 mm is 4200 units, or about 4961 dots.
    painter.scale(dotsPerMm / precision, dotsPerMm / precision);
    sheet.DrawOnPrinter(&painter, colourMode, &contex, precision);
    painter.restore();
}

// ---------------------------------------------------------------------------------------------
// Names of output files

QString CQuorelDelvanView::FieldValue(const CDrawingWindow* window, const QString& field) const
{
    const CQuorelDelvanDoc* doc = Document();
    if (!window || !doc)
        return QString();
    CQuorelDelvanConfig* config = doc->GetProject().m_pQuorelDelvanConfig.get();
    if (!config)
        return QString();
    // The first field whose name matches, ignoring case, decides: if its value cannot be read the
    // result is empty, and later tables are not tried.
    for (const CQuorelTableConfig& table : config->TableConfigs()) {
        for (const CQuorelField& candidate : table.Fields) {
            if (candidate.Name.compare(field, Qt::CaseInsensitive) != 0)
                continue;
            CTablePrototype prototype;
            // The prototype holds this one field, so the first value returned belongs to it.
            prototype.push_back(CDrawingInfoField(candidate.Name, candidate.Label, candidate.Type, candidate.Flag));
            std::vector<platform::Variant> values;
            if (window->GetDrawingProperties(prototype, values, config) != 0 || values.empty())
                return QString();
            return values.front().ToString().trimmed();
        }
    }
    return QString();
}

// Returns the full path for a plot file but the base name for a PDF, whose folder travels
// separately in PdfPageOptions. An empty result means failure, and the output folder is then left
// as it was.
QString CQuorelDelvanView::MakeOutputFileName(bool plt)
{
    CQuorelDelvanDoc* doc = Document();
    if (!doc)
        return QString();
    CInfoDelvanProject& project = doc->GetProject();
    OutputNamingSettings settings;
    if (plt && project.m_pPrintSettingConfig)
        settings = OutputNamingSettings::ForPlt(*project.m_pPrintSettingConfig);
    else if (!plt && project.m_pPdfConvertConfig)
        settings = OutputNamingSettings::ForPdf(*project.m_pPdfConvertConfig);
    else
        settings.extension = plt ? QStringLiteral(".plt") : QStringLiteral(".pdf");

    // A per-sheet file is named after the first drawing of the job's first sheet.
    CDrawingWindow* window = nullptr;
    // Depends on m_nCurrentJob, so the index must be set before a name is asked for. Without a job
    // or a drawing the window stays null, and FieldValue then answers with empty strings.
    if (m_nCurrentJob >= 0 && m_nCurrentJob < static_cast<int>(m_cJobs.size())) {
        const CPrintTask& job = *m_cJobs[static_cast<std::size_t>(m_nCurrentJob)];
        if (!job.m_cSheets.empty()) {
            const std::vector<CDrawingWindow*> windows = job.m_cSheets.front()->Windows();
            if (!windows.empty())
                window = windows.front();
        }
    }
    OutputNameInput input;
    input.documentTitle = doc->GetTitle();
    input.drawingFile = window ? window->GetFileName() : QString();
    // The lambda holds the view and window pointers, which is sound because input lives no longer
    // than this call.
    input.field = [this, window](const QString& field) { return FieldValue(window, field); };
    input.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (input.documentsFolder.isEmpty())
        input.documentsFolder = QDir::homePath();
    input.now = QDateTime::currentDateTime();

    OutputName name;
    QString error;
    if (!output_naming::Prepare(settings, input, name, &error)) {
        OutputLine(ERRCODE_UNKNOWN, error);
        return QString();
    }
    // A file for the whole task belongs to no single drawing, so it gets no record.
    if (!settings.wholeTask && window)
        RecordOutputArchive(window, name.FilePath(), plt ? ARCHIVE_PLT : ARCHIVE_PDF);
    m_strOutputFolder = name.folder;
    if (plt)
        return name.FilePath();
    m_strCurrentPdfPath = name.FilePath();
    return name.baseName;
}

// A unit keeps one output record of a type: an earlier record with another path is replaced, so a
// drawing plotted to a new name has one PLT record, not two.
void CQuorelDelvanView::RecordOutputArchive(CDrawingWindow* window, const QString& path, int type)
{
    CInfoDelvanProject& project = Document()->GetProject();
    if (!project.m_pProductStructure)
        return;
    std::vector<CProductUnit*> units;
    // Zero means that no unit holds this drawing as its design; the return also guards
    // units.front().
    if (project.m_pProductStructure->FindProductUnit(CEngineerArchive(window, ARCHIVE_DESIGN), units) == 0)
        return;
    CProductUnit* unit = units.front();
    std::vector<CEngineerArchive>& archives = unit->m_cArchives;
    const auto old = std::find_if(archives.begin(), archives.end(),
                                  [type](const CEngineerArchive& archive) { return archive.GetType() == type; });
    if (old != archives.end()) {
        // A file written again under the same name keeps its record.
        const auto* file = dynamic_cast<const CDrawingDoc*>(old->m_pObject);
        // A record whose object is not a CDrawingDoc gives null here and is replaced like one with
        // another path.
        if (file && file->GetFileName() == path)
            return;
        archives.erase(old);
    }
    auto file = std::make_unique<CDrawingDoc>();
    file->SetFileName(path);
    file->AssignHandle(&project, 0);
    // The archive takes a plain pointer while the project's list becomes the owner. It must be
    // added before the move on the next line, after which file is empty.
    archives.emplace_back(file.get(), type);
    project.m_cDrawingDocs.push_back(std::move(file));
    Document()->SetModifiedFlag(true);
}

// ---------------------------------------------------------------------------------------------
// PDF batch

void CQuorelDelvanView::StartPdfPrinter()
{
    // The printer object is created once and used again for later batches.
    if (!m_pPdfPrinter) {
        m_pPdfPrinter = std::make_unique<PdfPrinter>(*this, this);
        m_pPdfPrinter->SetOutput([](int code, const QString& text) { OutputLine(code, text); });
    }
    const CQuorelDelvanDoc* doc = Document();
    const CPdfConvertConfig* pdf = doc ? doc->GetProject().m_pPdfConvertConfig.get() : nullptr;
    int sheets = 0;
    for (const auto& job : m_cJobs)
        sheets += job->GetSheetCount();
    // Jobs and sheets are counted apart: two jobs of 2 and 3 sheets start a batch of 2 jobs and 5
    // sheets. Without PDF settings the folder is not opened.
    m_pPdfPrinter->Start(static_cast<int>(m_cJobs.size()), sheets, pdf && pdf->AutoOpenPDFFilePath);
}

void CQuorelDelvanView::OnPdfNextJob()
{
    if (!m_pPdfPrinter)
        return;
    // The PDF printer keeps the count; an index beyond the list is turned away by PrintJob.
    m_nCurrentJob = m_pPdfPrinter->CurrentJob();
    PrintJob();
}

void CQuorelDelvanView::OnPdfAllDone()
{
    // False because the wish to open the folder was already given to the PDF printer at its start.
    EndOutput(false);
}

void CQuorelDelvanView::OnPdfError()
{
    // The printer has written the "E101:" line; the end of the batch follows.
}

// ---------------------------------------------------------------------------------------------
// Preview

void CQuorelDelvanView::OnFilePrintPreview()
{
    CQuorelDelvanDoc* doc = Document();
    if (!doc || doc->m_cSheets.empty() || m_bOutputRunning)
        return;
    // Drops jobs left from before and restores their orientations before the sheets are measured.
    FreeJobs();
    PrepareWaterMark(doc->GetProject());
    // A printer's paper cannot change while the preview paints: every page shows the paper that
    // holds the largest sheet, each sheet at its top-left corner.
    double width = 0.0;
    double height = 0.0;
    for (const auto& sheet : doc->m_cSheets) {
        // Width and height are maximised separately, so sheets of 420 x 297 and 297 x 420 mm give
        // a page of 420 x 420.
        width = std::max(width, sheet->DisplayedWidth());
        height = std::max(height, sheet->DisplayedHeight());
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(),
                                                QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPrintPreviewDialog preview(&printer, DialogOwner(this));
    preview.setWindowTitle(QStringLiteral("预览"));
    // The dialog asks again whenever it rebuilds its pages, so PaintPreview must be repeatable and
    // leave no state behind.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, &CQuorelDelvanView::PaintPreview);
    UserPrompts::Current().RunDialog(preview);
    doc->ArrangeDrawings(nullptr);
}

void CQuorelDelvanView::PaintPreview(QPrinter* printer)
{
    CQuorelDelvanDoc* doc = Document();
    if (!doc || !printer)
        return;
    m_nCurrentJob = -1;
    QPainter painter;
    if (!painter.begin(printer))
        return;
    // Makes OnPrint take sheets from the document. It is set after begin has succeeded and cleared
    // after the loop, which a failed newPage leaves by break, so the flag cannot stay set.
    m_bPreviewing = true;
    const QRectF page = printer->pageLayout().fullRectPixels(printer->resolution());
    const int pages = static_cast<int>(doc->m_cSheets.size());
    for (int n = 1; n <= pages; ++n) {
        if (n > 1 && !printer->newPage())
            break;
        // Each sheet is drawn as a picture of a print page: the preview shows pens at the width
        // they print with, which the preview's own painting (on the screen's pixels) would not.
        const CPrintSheet& sheet = *doc->m_cSheets[static_cast<std::size_t>(n - 1)];
        // At least 1 mm a side, so an empty sheet neither divides by zero below nor gives a
        // picture without pixels.
        const QSizeF paperMm(std::max(sheet.DisplayedWidth(), 1.0), std::max(sheet.DisplayedHeight(), 1.0));
        // A side of 297 mm keeps 150 dpi and takes about 1750 pixels; a side of 1189 mm is lowered
        // to about 51 dpi to stay near 2400.
        const double dpi = std::min(kPreviewDpi, kPreviewPixels * 25.4 / std::max(paperMm.width(), paperMm.height()));
        QImage picture(std::max(1, static_cast<int>(paperMm.width() * dpi / 25.4)),
                       std::max(1, static_cast<int>(paperMm.height() * dpi / 25.4)), QImage::Format_RGB32);
        // DrawSheet scales by the device's logical dpi, so the picture has to carry its own; with
        // the screen's value the sheet would come out at the wrong size.
        picture.setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
        picture.setDotsPerMeterY(static_cast<int>(dpi / 0.0254));
        // A new QImage holds undefined pixels, so the paper has to be painted white first.
        picture.fill(Qt::white);
        CDrawingWindow::MarkAsPrintPage(picture);
        {
            // The inner block ends this painter before the picture is drawn onto the page. File is
            // true because the picture is the whole paper, margins included.
            QPainter onPicture(&picture);
            OnPrint(onPicture, n, true);
        }
        const double pixelsPerMm = printer->resolution() / 25.4;
        // The target is computed from millimetres, not from the picture's pixels, so rounding and
        // the lowered resolution do not change the size shown.
        painter.drawImage(QRectF(page.topLeft(), paperMm * pixelsPerMm), picture);
    }
    m_bPreviewing = false;
    painter.end();
}
