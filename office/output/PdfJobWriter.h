#pragma once
// One PDF output job written as one PDF file (PdfPaintDevice): vector pages, each on the paper of
// the sheet printed on it, with the document's title and producer, the drawings' texts
// searchable. The file is named by the
// first page's options and replaces an existing file only when the job is complete.
#include <QPageLayout>
#include <QString>

#include <memory>

class QPainter;
class PdfPaintDevice;
class QSaveFile;

// The paper of one page, as the printer routines take it.
struct PdfPaper {
    int width = 0;       // 0.1 mm
    int length = 0;      // 0.1 mm
    int orientation = 1; // 1 portrait, 2 landscape (the page is length wide)
};

// What the output names for every page of a job.
struct PdfPageOptions {
    QString baseName;     // file name without ".pdf"
    QString folder;       // where the file goes (exists)
    PdfPaper paper;       // of the sheet printed on this page
    QString title;        // document title
    QString producer;     // program that made the file
    int resolution = 1200; // dots per inch of the page's coordinates (the print quality's)
};

class PdfJobWriter {
public:
    static constexpr int kMaxSide = 50800; // 0.1 mm: 200 inches, the largest PDF page

    PdfJobWriter();
    ~PdfJobWriter(); // an unfinished job is abandoned
    PdfJobWriter(const PdfJobWriter&) = delete;
    PdfJobWriter& operator=(const PdfJobWriter&) = delete;

    // Starts a page on the options' paper and gives the painter to draw it with; the first page
    // opens the file folder/baseName.pdf. nullptr when the page cannot be printed (a paper with
    // no size or beyond 200 inches, a file that cannot be written); the job has failed then.
    QPainter* BeginPage(const PdfPageOptions& options);
    // Ends the job: true when every page was printed and the file is written.
    bool Finish();
    // Abandons the job: nothing is written, an existing file stays.
    void Abort();

    bool Failed() const { return m_failed; }
    int Pages() const { return m_pages; }
    // folder/baseName.pdf of the first page; empty before it.
    const QString& FilePath() const { return m_path; }

    static bool IsValidPaper(const PdfPaper& paper);
    static QPageLayout LayoutFor(const PdfPaper& paper);

private:
    bool Open(const PdfPageOptions& options);

    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<PdfPaintDevice> m_writer;
    std::unique_ptr<QPainter> m_painter;
    QString m_path;
    int m_pages = 0;
    bool m_failed = false;
};
