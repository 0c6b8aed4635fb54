#pragma once
// What a PDF batch tells the view that drives it (the sheet view). The PDF printer delivers each
// of these through the event loop, never from inside the view's own calls; the numbers are those
// of the messages the batch has always used.

// A file is ready and another job follows; the current job has already been advanced.
constexpr int kPdfNextJobMessage = 0x9ECE;
// The batch is over: after the last file, after an error, or cancelled.
constexpr int kPdfAllDoneMessage = 0x9ECF;
// A job could not be written.
constexpr int kPdfErrorMessage = 0x9ED0;

class PdfPrinterListener {
public:
    virtual ~PdfPrinterListener() = default;

    // kPdfNextJobMessage: print job PdfPrinter::CurrentJob(): a page at a time through
    // PdfPrinter::BeginPage, then PdfPrinter::EndJob. A job that cannot be printed (its paper
    // cannot be set, ...) returns without printing; the batch then reports it and ends.
    virtual void OnPdfNextJob() = 0;
    // kPdfAllDoneMessage: the batch has ended; the printer has closed its window and opened the
    // last file when asked. The view frees its jobs and clears its output-running flag.
    virtual void OnPdfAllDone() = 0;
    // kPdfErrorMessage: a job failed; the printer has written the "E101:" line. The end follows.
    virtual void OnPdfError() {}
};
