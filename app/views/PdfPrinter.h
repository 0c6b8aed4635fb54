#pragma once
// Batch PDF output: the view's jobs written one after the other as PDF files, each job continued
// by an event through the event loop, with a small progress window that can cancel the batch.
//
// The flow, driven by the view (PdfPrinterListener):
//   Start(jobs, sheets, openLast)      shows nothing yet; job 0 is current
//   per job: BeginPage(options) ...    one call per sheet; draw the sheet with the painter given
//            EndJob()                  writes the file
//   then through the event loop: kPdfNextJobMessage (print CurrentJob()), or kPdfErrorMessage (the
//   "E101:" line is written) followed by kPdfAllDoneMessage, or kPdfAllDoneMessage after the last file.
// Every batch ends with exactly one OnPdfAllDone: after the last job, after an error, after a
// job that could not be printed, or at once when the user cancels and confirms. Events of a
// batch that has ended are dropped, and events that come while the cancel question is open wait
// for its answer.
#include "office/output/PdfJobWriter.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class COutputPDFInfoDlg;
class PdfPrinterListener;
class QPainter;
class QWidget;

class PdfPrinter : public QObject {
    Q_OBJECT
public:
    // Receives a line for the output pane: a report code (101 for a failed PDF) and its text.
    using OutputLine = std::function<void(int code, const QString& text)>;

    static constexpr int kErrorCode = 101;

    explicit PdfPrinter(PdfPrinterListener& listener, QWidget* dialogParent = nullptr);
    ~PdfPrinter() override;
    PdfPrinter(const PdfPrinter&) = delete;
    PdfPrinter& operator=(const PdfPrinter&) = delete;

    void SetOutput(OutputLine output) { m_output = std::move(output); }

    // Starts a batch of jobCount jobs holding sheetCount sheets in all (each page moves the
    // progress by 100 / sheetCount). With openLastPdf the last file written is opened with the
    // desktop when the batch ends.
    void Start(int jobCount, int sheetCount, bool openLastPdf);
    bool IsRunning() const { return m_running; }
    int CurrentJob() const { return m_currentJob; }
    int JobCount() const { return m_jobCount; }

    // A page of the current job with its options (file name and folder, the paper of the sheet
    // printed on it, title, producer, quality); shows them in the progress window. nullptr when
    // the page cannot be printed (no batch, a paper that cannot be set, a file that cannot be
    // written): the job then fails when it ends.
    QPainter* BeginPage(const PdfPageOptions& options);
    // The current job's pages are done: its file is written and the batch goes on (or reports
    // the failure) through the event loop. True when the file was written.
    bool EndJob();

    // The progress window's Cancel: asks whether to end the batch (40064); yes ends it at once.
    void Cancel();
    // Ends the batch now: closes the progress window, opens the last file when asked, tells the
    // listener. Nothing when no batch runs.
    void EndBatch();

    // The file of the current job (named by its first page; empty until then) and its folder.
    const QString& CurrentPdfPath() const { return m_currentPath; }
    const QString& OutputFolder() const { return m_outputFolder; }
    // The progress window while a batch shows it.
    COutputPDFInfoDlg* Dialog() const { return m_dialog; }

protected:
    bool event(QEvent* event) override;

private:
    enum class JobState { Waiting, Printing, Ended };

    void Post(int message);
    void FileReady();
    void Deliver(int message);
    void ReportError();

    PdfPrinterListener& m_listener;
    QPointer<QWidget> m_dialogParent;
    QPointer<COutputPDFInfoDlg> m_dialog;
    OutputLine m_output;
    std::unique_ptr<PdfJobWriter> m_writer;

    bool m_running = false;
    int m_batch = 0;          // events carry the batch they belong to
    int m_jobCount = 0;
    int m_currentJob = -1;
    JobState m_jobState = JobState::Waiting;
    bool m_openLastPdf = false;
    QString m_currentPath;
    QString m_outputFolder;
    QString m_lastWritten;

    bool m_questionOpen = false;
    bool m_readyWaiting = false;      // a file became ready while the question was open
    std::vector<int> m_waiting;       // events that came while the question was open
};
