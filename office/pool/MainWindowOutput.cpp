/*
 * Keeps the installed window in an atomic pointer and by default turns a single message into a
 * one-record report for OutputReport.
 */
#include "office/pool/MainWindowOutput.h"

#include "core/model/CReport.h"

#include <atomic>

namespace {

std::atomic<MainWindowOutput*> g_pMainWindowOutput{nullptr};

} // namespace

MainWindowOutput* MainWindowOutput::Current()
{
    return g_pMainWindowOutput.load();
}

void MainWindowOutput::Install(MainWindowOutput* output)
{
    g_pMainWindowOutput.store(output);
}

void MainWindowOutput::OutputMessage(int code, const QString& text)
{
    CReport report;
    report.addRecord(code, text);
    OutputReport(report);
}
