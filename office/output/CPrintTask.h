#pragma once
// One output job of the sheet view: a kind (printer, PLT file, PDF), the candidate paper its
// sheets are on, the printer it goes to, and its sheets in document order (not owned). Each job
// becomes one print document whose pages are its sheets.
//
// The grouping of the document's sheets into jobs and the paper rule of a sheet live here, apart
// from the view, so that both are plain functions of the settings.
#include <QString>

#include <memory>
#include <vector>

class CCandidatePaperList;
class CPdfConvertConfig;
class CPrintSettingConfig;
class CPrintSheet;

class CPrintTask {
public:
    enum Kind : int {
        KIND_PRINTER = 0,     // printed on a printer
        KIND_PLT = 1,         // written to PLT files
        KIND_PDF_PRINTER = 2, // PDF, the PDF settings naming a printer of their own
        KIND_PDF_CREATOR = 3, // PDF, the default PDF printer
    };
    static constexpr int kCustomPaper = 256;

    bool IsPdf() const { return m_nKind == KIND_PDF_PRINTER || m_nKind == KIND_PDF_CREATOR; }
    int GetSheetCount() const { return static_cast<int>(m_cSheets.size()); }

    int m_nKind = KIND_PRINTER;
    int m_nPaperIndex = -1;
    QString m_strPrinter;
    std::vector<CPrintSheet*> m_cSheets;
};

// What the grouping reads: the project's settings and whether the output is PDF.
struct OutputJobSettings {
    const CPrintSettingConfig* print = nullptr;
    const CPdfConvertConfig* pdf = nullptr;
    const CCandidatePaperList* papers = nullptr;
    bool pdfTask = false;
};

// The paper a sheet is printed on: tenths of a millimetre, orientation 1 portrait / 2 landscape.
struct SheetPaper {
    int width = 0;
    int length = 0;
    int orientation = 1;
};

namespace output_jobs {

// The sheets grouped into jobs, in document order:
// - PDF output: kind 2 with the PDF settings' own printer, kind 3 with none or "PDFCreator";
//   printer or PLT output: kind 1 with PLT files, else 0, each to the print settings' printer, or
//   to the first sheet's candidate paper's printer with several printers.
// - A sheet without candidate paper joins the first job when the whole task is one document (PDF
//   with one file for the task; printer output on cut sheets; PLT with one file for the task on
//   cut sheets), else it starts a job of its own.
// - A sheet on candidate paper k joins the job of paper k when that paper is cut sheets, else it
//   starts a job of its own.
// - Output that makes one file per sheet (PLT or PDF without one file for the task) gives every
//   sheet a job of its own, so that each sheet gets its file.
std::vector<std::unique_ptr<CPrintTask>> Prepare(const std::vector<CPrintSheet*>& sheets, const OutputJobSettings& settings);

// The kind and printer of jobs without candidate paper.
int KindOf(const OutputJobSettings& settings);

// The paper rule of a sheet: width and length rounded up to tenths of a millimetre, the sheet's
// orientation. A user-defined paper (256) shorter than wide turns a portrait sheet landscape when
// that is allowed (its used size measured again), and is otherwise - or when still shorter than
// wide - made one millimetre longer than wide. The sheet's portrait flag may change: the caller
// restores it after the job.
SheetPaper PaperOf(CPrintSheet& sheet, int sizeId, bool landscapeAllowed);

// The paper id of a job's first sheet on a printer: the candidate paper's, else the print
// settings'; 256 for the PDF printers.
int PaperSizeIdOf(const CPrintTask& job, const OutputJobSettings& settings);

// The number of pages a job prints: all its sheets.
int PagesOf(const CPrintTask& job);

} // namespace output_jobs
