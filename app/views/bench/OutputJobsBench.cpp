// The output command over 100 A3 sheets (the GB A3 assembly sample, once per sheet): a PDF file
// per sheet through the PDF printer, and a PLT file per sheet through the plot device. Counters
// give sheets per second and the bytes written per sheet.
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/CommandIds.h"
#include "app/testing/FakePrinterSystem.h"
#include "app/testing/RecordedDesktop.h"
#include "app/testing/SampleDrawings.h"
#include "app/testing/ScriptedPrompts.h"
#include "app/views/CQuorelDelvanView.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/DelvanRoot.h"
#include "dwg/DWGFileModule.h"
#include "office/testing/SyntheticProject.h"
#include "platform/testing/FreshHome.h"
#include "platform/testing/SharedDataLocator.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSheets = 100;

// Everything both benchmarks share: the application, the fake printers, the document with its
// sample sheets and the view. The constructor stops at the first failure and leaves its text in
// error, which RunOutput checks before it touches the document or the view. Members are released
// in reverse order of declaration, so the view goes before the document, and the document before
// the application.
struct Environment {
    Environment()
    {
        // Qt reads this when the application is constructed, so it has to be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv, so they must live as long as it does;
        // hence the statics.
        static int argc = 1;
        static char name[] = "app_bench_output";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        DelvanRootInitialize();
        if (DWGFileDelvanInitialize() != 1) {
            error = "the DWG module did not start";
            return;
        }
        MainUserPreference::m_strCurrentIndustry = QStringLiteral("Mechanical");
        const QString data = platform::testing::LocateSharedDataDir();
        const QString a3 = data + QStringLiteral("/drawings/gb/assembly_a3_r2000_gbk.dxf");
        if (data.isEmpty() || !QFileInfo::exists(a3)) {
            error = "no shared sample data";
            return;
        }
        document = std::make_unique<CQuorelDelvanDoc>();
        SyntheticProject project;
        project.drawings = 0;
        project.bomTables = false;
        project.FillInto(document->GetProject());
        // The same file is added again for each sheet, so all sheets carry equal work and the
        // per-sheet figures are comparable.
        for (int i = 0; i < kSheets; ++i) {
            if (!SampleDrawings::AddTo(*document, a3)) {
                error = "the sample could not be added";
                return;
            }
        }
        printers.AddPrinter(QStringLiteral("Plotter")).description.maxExtent = QSize(9144, 20000);
        CPrintSettingConfig& print = *document->GetProject().m_pPrintSettingConfig;
        print.PrinterName = QStringLiteral("Plotter");
        print.PrinterOption = 0;
        print.MediaType = 1;
        print.PaperSize = 256;
        // Tenths of a millimetre: 2970 x 4200 is an A3 sheet, the size of the sample drawing, and
        // it fits the printer's maximum extent set above.
        print.PaperWidth = 2970;
        print.PaperLength = 4200;
        print.PrintToPltFile = 1;
        print.TaskToPLTOption = 0;
        print.PLTFilePathOption = 1;
        print.PLTFilePath = OutputFolder();
        print.AutoOpenPLTFilePath = 0;
        print.ColorMode = 1;
        CPdfConvertConfig& pdf = *document->GetProject().m_pPdfConvertConfig;
        pdf.TaskToPDFOption = 0;
        pdf.PDFFilePathOption = 1;
        // PDF and PLT output go to the same folder, so RunOutput can empty and count it without
        // knowing the mode.
        pdf.PDFFilePath = OutputFolder();
        pdf.AutoOpenPDFFilePath = 0;
        pdf.ColorMode = 1;
        view = new CQuorelDelvanView(*document);
        host.reset(view);
    }

    // A subfolder, so that RunOutput can remove it whole between iterations while the temporary
    // folder itself stays.
    QString OutputFolder() const { return QDir(folder.path()).filePath(QStringLiteral("output")); }

    // The sheets laid out for the output mode; an error text when they are not as many as wanted.
    const char* Enter(int mode)
    {
        // The list is rebuilt from the project's windows on each call; without the clear, the
        // second benchmark would add the same 100 windows again. It holds plain pointers, and the
        // project keeps ownership.
        document->m_cSheetList.clear();
        for (const auto& window : document->GetProject().m_cDrawingWindows)
            document->m_cSheetList.push_back(window.get());
        document->GetProject().m_nOutputToPDF = mode == CQuorelDelvanView::OUTPUT_PDF ? 1 : 0;
        view->SetOutputMode(mode);
        document->ArrangeDrawings(nullptr);
        return document->m_cSheets.size() == kSheets ? nullptr : "the sheets are not one per drawing";
    }

    bool Run()
    {
        view->OnCommand(ID_FILE_PRINT);
        // Ten minutes in milliseconds. The job is watched while events are pumped on this thread;
        // the limit keeps a stuck job from hanging the benchmark, and the result is then false.
        QDeadlineTimer deadline(600000);
        while (view->IsOutputRunning() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return !view->IsOutputRunning();
    }

    // Files and bytes in the output folder.
    std::pair<int, qint64> Written() const
    {
        int files = 0;
        qint64 bytes = 0;
        // Subfolders are searched too, so files count wherever below the output folder they were
        // written.
        for (QDirIterator it(OutputFolder(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            it.next();
            ++files;
            bytes += it.fileInfo().size();
        }
        return {files, bytes};
    }

    FreshHome home;
    QTemporaryDir folder;
    std::unique_ptr<QApplication> application;
    FakePrinterSystem printers;
    ScriptedPrompts prompts;
    RecordedDesktop desktop;
    std::unique_ptr<CQuorelDelvanDoc> document;
    std::unique_ptr<QWidget> host;
    CQuorelDelvanView* view = nullptr;
    // Null when the set-up succeeded; otherwise a string literal, so nobody frees it.
    const char* error = nullptr;
};

// Made at the first benchmark, released by main while Qt's own objects still exist (a static
// view destroyed after them crashes the exit).
std::unique_ptr<Environment>& SharedSlot()
{
    static std::unique_ptr<Environment> environment;
    return environment;
}

Environment& Shared()
{
    std::unique_ptr<Environment>& environment = SharedSlot();
    // A failed set-up is kept as well: the second benchmark finds the same error and is skipped
    // without another attempt.
    if (!environment)
        environment = std::make_unique<Environment>();
    return *environment;
}

void RunOutput(benchmark::State& state, int mode)
{
    Environment& env = Shared();
    if (env.error) {
        state.SkipWithError(env.error);
        return;
    }
    if (const char* error = env.Enter(mode)) {
        state.SkipWithError(error);
        return;
    }
    std::pair<int, qint64> written;
    for (auto _ : state) {
        // Emptying the folder is not timed. It must happen before each run, since files left from
        // an earlier iteration or from the other benchmark would be counted by Written.
        state.PauseTiming();
        QDir(env.OutputFolder()).removeRecursively();
        state.ResumeTiming();
        if (!env.Run()) {
            state.SkipWithError("the output did not end");
            return;
        }
        state.PauseTiming();
        written = env.Written();
        state.ResumeTiming();
    }
    // Checks the last iteration only, as written is overwritten each time; the two byte counters
    // below describe that iteration too.
    if (written.first != kSheets)
        state.SkipWithError("not one file per sheet");
    // kIsRate divides by the measured time: three iterations of 100 sheets give 300 divided by the
    // seconds taken.
    state.counters["sheets_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSheets, benchmark::Counter::kIsRate);
    state.counters["bytes_per_sheet"] = static_cast<double>(written.second) / kSheets;
    state.counters["bytes_total"] = static_cast<double>(written.second);
}

void BM_HundredA3SheetsToPdf(benchmark::State& state)
{
    RunOutput(state, CQuorelDelvanView::OUTPUT_PDF);
}
BENCHMARK(BM_HundredA3SheetsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HundredA3SheetsToPlt(benchmark::State& state)
{
    // The printer mode ends in PLT files because the set-up switched PrintToPltFile on.
    RunOutput(state, CQuorelDelvanView::OUTPUT_PRINTER);
}
BENCHMARK(BM_HundredA3SheetsToPlt)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Unknown options end the program before the shared environment is made, so there is nothing
    // to release.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The view, the document and the application go in this order, before the program's statics.
    SharedSlot().reset();
    return 0;
}
