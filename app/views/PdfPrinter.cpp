/*
 * Runs a batch of PDF jobs as a state machine whose steps are events the printer posts to itself.
 * The view's pages go to a PdfJobWriter made for the job; EndJob finishes the file and posts the
 * next message, which event() passes to Deliver and so to the listener. m_running, m_batch and
 * m_jobState decide which calls and events still count, so Start must come before BeginPage and
 * EndJob. While the cancel question is open, a finished file and arriving events are held back,
 * and Cancel replays them when the answer is no.
 */
#include "app/views/PdfPrinter.h"

#include "app/shell/DesktopOpener.h"
#include "app/shell/UserPrompts.h"
#include "app/views/COutputPDFInfoDlg.h"
#include "app/views/PdfPrinterListener.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>

#include <utility>

namespace {

// One of the batch's messages, posted to the printer itself.
class PdfEvent final : public QEvent {
public:
    PdfEvent(int message, int batch) : QEvent(static_cast<QEvent::Type>(message)), batch(batch) {}
    const int batch;
};

bool IsPdfMessage(int type)
{
    return type == kPdfNextJobMessage || type == kPdfAllDoneMessage || type == kPdfErrorMessage;
}

} // namespace

PdfPrinter::PdfPrinter(PdfPrinterListener& listener, QWidget* dialogParent)
    : m_listener(listener), m_dialogParent(dialogParent)
{
}

PdfPrinter::~PdfPrinter()
{
    m_writer.reset();
    // A parent widget may have destroyed the dialog already; the QPointer is null then and the
    // delete does nothing.
    delete m_dialog.data();
}

void PdfPrinter::Start(int jobCount, int sheetCount, bool openLastPdf)
{
    // A batch started over another one replaces it; the old one's events are dropped.
    m_writer.reset();
    ++m_batch;
    m_running = true;
    m_jobCount = jobCount;
    m_currentJob = 0;
    m_jobState = JobState::Waiting;
    m_openLastPdf = openLastPdf;
    m_currentPath.clear();
    m_outputFolder.clear();
    m_lastWritten.clear();
    m_readyWaiting = false;
    m_waiting.clear();

    // A batch that replaces a running one reuses its window; after EndBatch the pointer is null
    // and a new window is made.
    if (!m_dialog) {
        m_dialog = new COutputPDFInfoDlg(m_dialogParent);
        m_dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
        connect(m_dialog, &COutputPDFInfoDlg::cancelRequested, this, &PdfPrinter::Cancel);
    }
    // Integer division: 8 sheets give steps of 12, so the pages alone reach 96. Zero sheets must
    // not reach the division.
    m_dialog->SetStep(sheetCount > 0 ? 100 / sheetCount : 0);
}

QPainter* PdfPrinter::BeginPage(const PdfPageOptions& options)
{
    if (!m_running)
        return nullptr;
    // The writer is made by the job's first page and released by EndJob, so its absence at the end
    // means that no page was begun.
    if (!m_writer) {
        m_writer = std::make_unique<PdfJobWriter>();
        m_jobState = JobState::Printing;
    }
    m_currentPath = QDir(options.folder).filePath(options.baseName + QStringLiteral(".pdf"));
    m_outputFolder = options.folder;
    if (m_dialog) {
        m_dialog->SetDocument(options.baseName);
        m_dialog->SetFolder(options.folder);
        m_dialog->StepIt();
        m_dialog->show();
    }
    return m_writer->BeginPage(options);
}

bool PdfPrinter::EndJob()
{
    if (!m_running || m_jobState == JobState::Ended)
        return false;
    m_jobState = JobState::Ended;
    // A job without a writer counts as failed; the short circuit keeps Finish from being called on
    // null.
    const bool written = m_writer && m_writer->Finish();
    m_writer.reset();
    if (written) {
        m_lastWritten = m_currentPath;
        FileReady();
    } else {
        Post(kPdfErrorMessage);
    }
    return written;
}

// Moves to the next job before its message is posted. With 3 jobs, job 1 gives 2 < 3 and job 2
// becomes current; after job 2, 3 < 3 fails and the end is posted instead.
void PdfPrinter::FileReady()
{
    // The job is not advanced yet; Cancel calls this method again once the question is answered
    // with no.
    if (m_questionOpen) {
        m_readyWaiting = true;
        return;
    }
    if (m_currentJob + 1 < m_jobCount) {
        ++m_currentJob;
        m_jobState = JobState::Waiting;
        Post(kPdfNextJobMessage);
    } else {
        Post(kPdfAllDoneMessage);
    }
}

void PdfPrinter::Post(int message)
{
    // The event queue takes ownership of the event, which keeps the batch number valid at the time
    // of posting.
    QCoreApplication::postEvent(this, new PdfEvent(message, m_batch));
}

bool PdfPrinter::event(QEvent* event)
{
    if (!IsPdfMessage(event->type()))
        return QObject::event(event);
    // The cast assumes a PdfEvent, so events of these three types must be posted through Post
    // alone.
    const auto* pdfEvent = static_cast<PdfEvent*>(event);
    if (m_running && pdfEvent->batch == m_batch) {
        if (m_questionOpen)
            m_waiting.push_back(event->type());
        else
            Deliver(event->type());
    }
    return true;
}

void PdfPrinter::Deliver(int message)
{
    switch (message) {
    case kPdfNextJobMessage: {
        // The listener may finish the job or end the batch during the call; the copy shows
        // afterwards whether this job is still the current one.
        const int job = m_currentJob;
        m_currentPath.clear();
        m_outputFolder.clear();
        m_listener.OnPdfNextJob();
        // A job the view did not print at all would leave the batch waiting for ever.
        if (m_running && m_currentJob == job && m_jobState == JobState::Waiting)
            EndJob();
        break;
    }
    case kPdfErrorMessage:
        ReportError();
        break;
    case kPdfAllDoneMessage:
        EndBatch();
        break;
    }
}

void PdfPrinter::ReportError()
{
    QString text = CSharedGlobals::ErrorWarningText(kErrorCode);
    if (text.isEmpty())
        text = CResourceString(40062, QStringLiteral("输出PDF失败！")).Text();
    // The path goes in front only when a page has named the file; a job that began no page gives
    // the bare text.
    if (m_output)
        m_output(kErrorCode, m_currentPath.isEmpty() ? text : m_currentPath + QLatin1Char(' ') + text);
    if (m_dialog)
        m_dialog->StepIt();
    m_listener.OnPdfError();
    // The listener may already have ended the batch in OnPdfError, and then no end message is due.
    if (m_running)
        Post(kPdfAllDoneMessage);
}

void PdfPrinter::Cancel()
{
    if (!m_running || m_questionOpen)
        return;
    // The message box runs its own event loop, so batch events can arrive during the question. The
    // flag makes event() and FileReady hold them back and stops a second question.
    m_questionOpen = true;
    const QMessageBox::StandardButton answer = ShowMessage(
        CResourceString(40064, QStringLiteral("正在输出PDF，您确定要结束PDF输出吗？")), QMessageBox::Yes | QMessageBox::No,
        QMessageBox::Question, QMessageBox::NoButton, m_dialog);
    m_questionOpen = false;
    if (answer == QMessageBox::Yes) {
        EndBatch();
        return;
    }
    // No: the batch goes on with what came meanwhile.
    const std::vector<int> waiting = std::exchange(m_waiting, {});
    // If the batch ended during the question, EndBatch has emptied both stores and nothing is
    // replayed.
    if (std::exchange(m_readyWaiting, false))
        FileReady();
    for (int message : waiting)
        Post(message);
}

void PdfPrinter::EndBatch()
{
    if (!m_running)
        return;
    // Cleared before anything else, so that a nested call returns at once and the listener is told
    // only once.
    m_running = false;
    ++m_batch;
    if (m_writer) {
        m_writer->Abort();
        m_writer.reset();
    }
    m_jobState = JobState::Ended;
    m_readyWaiting = false;
    m_waiting.clear();
    if (m_dialog) {
        // Cancel can run inside a signal of this very dialog, so deletion waits for the event
        // loop. The null pointer lets the next Start make a new window.
        m_dialog->hide();
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }
    if (m_openLastPdf && !m_lastWritten.isEmpty())
        DesktopOpener::Open(m_lastWritten);
    // Called last, so the listener finds the printer stopped and its window released.
    m_listener.OnPdfAllDone();
}
