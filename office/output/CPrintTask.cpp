/*
 * Turns an ordered list of sheets and the output settings into print jobs, and works out the paper
 * for a sheet. Prepare gets one kind for the whole batch from KindOf, derives two grouping flags
 * from it, then walks the sheets once, adding a sheet to an existing job or starting a new one.
 * The returned vector owns the jobs, but these hold plain sheet pointers, so the sheets must
 * outlive them. PaperOf is the one function here that changes its sheet.
 */
#include "office/output/CPrintTask.h"

#include "core/config/CCandidatePaperList.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"
#include "office/output/CPrintSheet.h"

#include <cmath>

namespace {

const QString kPdfCreator = QStringLiteral("PDFCreator");

// An index outside the list, such as -1, means no candidate paper and gives null. The result
// points into the settings' list, so it must not be kept across a change to that list.
const CCandidatePaper* PaperAt(const OutputJobSettings& settings, int index)
{
    if (!settings.papers || index < 0 || index >= static_cast<int>(settings.papers->Papers().size()))
        return nullptr;
    return &settings.papers->Papers()[static_cast<std::size_t>(index)];
}

// The task prints as one document: sheets without candidate paper share the first job.
bool WholeTaskInOneDocument(int kind, const OutputJobSettings& settings)
{
    // Missing settings give false here but true in FilePerSheet for PDF and PLT, so they lead to
    // separate jobs. An option that is neither 0 nor 1 makes both functions false: sheets without
    // candidate paper stay apart, while those on the same cut-sheet paper can still share a job.
    switch (kind) {
    case CPrintTask::KIND_PDF_PRINTER:
    case CPrintTask::KIND_PDF_CREATOR:
        return settings.pdf && settings.pdf->TaskToPDFOption == 1;
    case CPrintTask::KIND_PLT:
        return settings.print && settings.print->TaskToPLTOption == 1 && settings.print->MediaType == 1;
    default:
        return settings.print && settings.print->MediaType == 1;
    }
}

// Every sheet gets a file of its own.
bool FilePerSheet(int kind, const OutputJobSettings& settings)
{
    switch (kind) {
    case CPrintTask::KIND_PDF_PRINTER:
    case CPrintTask::KIND_PDF_CREATOR:
        return !settings.pdf || settings.pdf->TaskToPDFOption == 0;
    case CPrintTask::KIND_PLT:
        return !settings.print || settings.print->TaskToPLTOption == 0;
    default:
        return false;
    }
}

int Tenths(double millimetres)
{
    // Lengths computed in millimetres carry noise in the last bits: 297.00000000001 is 2970.
    return static_cast<int>(std::ceil(millimetres * 10.0 - 1e-6));
}

} // namespace

namespace output_jobs {

// KIND_PDF_PRINTER is returned only when the PDF settings exist and name a printer, and Prepare
// relies on that when it reads settings.pdf without a check.
int KindOf(const OutputJobSettings& settings)
{
    if (settings.pdfTask) {
        const QString printer = settings.pdf ? settings.pdf->VirtualPrinterName : QString();
        return !printer.isEmpty() && printer != kPdfCreator ? CPrintTask::KIND_PDF_PRINTER : CPrintTask::KIND_PDF_CREATOR;
    }
    return settings.print && settings.print->PrintToPltFile ? CPrintTask::KIND_PLT : CPrintTask::KIND_PRINTER;
}

std::vector<std::unique_ptr<CPrintTask>> Prepare(const std::vector<CPrintSheet*>& sheets, const OutputJobSettings& settings)
{
    std::vector<std::unique_ptr<CPrintTask>> jobs;
    if (sheets.empty())
        return jobs;
    const int kind = KindOf(settings);
    QString printer;
    if (kind == CPrintTask::KIND_PDF_PRINTER) {
        printer = settings.pdf->VirtualPrinterName;
    } else if (kind == CPrintTask::KIND_PDF_CREATOR) {
        printer = kPdfCreator;
    } else if (settings.print) {
        const CCandidatePaper* first = PaperAt(settings, sheets.front()->m_nPaperIndex);
        printer = settings.print->PrinterOption == 1 && first ? first->Printer : settings.print->PrinterName;
    }
    const bool oneDocument = WholeTaskInOneDocument(kind, settings);
    const bool filePerSheet = FilePerSheet(kind, settings);

    // The sheet is added before the job is stored, so each job has at least one sheet.
    const auto startJob = [&jobs, kind](const QString& jobPrinter, int paperIndex, CPrintSheet* sheet) {
        auto job = std::make_unique<CPrintTask>();
        job->m_nKind = kind;
        job->m_strPrinter = jobPrinter;
        job->m_nPaperIndex = paperIndex;
        job->m_cSheets.push_back(sheet);
        jobs.push_back(std::move(job));
    };
    for (CPrintSheet* sheet : sheets) {
        if (!sheet)
            continue;
        const CCandidatePaper* paper = PaperAt(settings, sheet->m_nPaperIndex);
        if (!paper) {
            // With one document, sheets on papers none, 2, none give two jobs: the first holds
            // sheets one and three, the second holds sheet two. Pages can therefore print in
            // another order than the document's.
            if (!filePerSheet && oneDocument && !jobs.empty())
                jobs.front()->m_cSheets.push_back(sheet);
            else
                startJob(printer, -1, sheet);
            continue;
        }
        const int index = sheet->m_nPaperIndex;
        // A linear search for the job already open on this paper. Jobs without candidate paper
        // carry -1 and cannot match, since an index that found a paper is at least 0.
        CPrintTask* same = nullptr;
        if (!filePerSheet && paper->MediaType != 0) {
            for (const auto& job : jobs)
                if (job->m_nPaperIndex == index) {
                    same = job.get();
                    break;
                }
        }
        if (same)
            same->m_cSheets.push_back(sheet);
        else
            startJob(paper->Printer, index, sheet);
    }
    return jobs;
}

SheetPaper PaperOf(CPrintSheet& sheet, int sizeId, bool landscapeAllowed)
{
    SheetPaper paper;
    paper.width = Tenths(sheet.m_dWidth);
    paper.length = Tenths(sheet.m_dLength);
    paper.orientation = sheet.m_bPortrait ? 1 : 2;
    // Only a custom paper is adjusted, and only when it is shorter than wide; equal sides pass
    // unchanged.
    if (sizeId != CPrintTask::kCustomPaper || paper.length >= paper.width)
        return paper;
    if (landscapeAllowed && sheet.m_bPortrait) {
        // The flag has to change before measuring, because GetUsedSizeTenths picks the landscape
        // margins and axes by it.
        sheet.m_bPortrait = 0;
        paper.orientation = 2;
        sheet.GetUsedSizeTenths(paper.width, paper.length);
        if (paper.length < paper.width)
            paper.length = paper.width + 10;
        return paper;
    }
    // The lengths are tenths, so 10 is one millimetre: a sheet 300 mm wide and 200 mm long becomes
    // 3000 by 3010.
    paper.length = paper.width + 10;
    return paper;
}

int PaperSizeIdOf(const CPrintTask& job, const OutputJobSettings& settings)
{
    // PDF is tested first, so a candidate paper's own size id has no effect on PDF jobs.
    if (job.IsPdf())
        return CPrintTask::kCustomPaper;
    if (const CCandidatePaper* paper = PaperAt(settings, job.m_nPaperIndex))
        return paper->SizeId;
    return settings.print ? settings.print->PaperSize : CPrintTask::kCustomPaper;
}

int PagesOf(const CPrintTask& job)
{
    return job.GetSheetCount();
}

} // namespace output_jobs
