#pragma once
// What the main window shows for work outside the extraction pool: reports in the output pane and
// the progress of operations that run on the user-interface thread in the status bar. The main
// window implements it and installs itself; without one nothing is shown. Called on the
// user-interface thread.
#include <QString>

class CReport;

// The numbers of the progress notifications among the main window's messages.
inline constexpr unsigned kProgressStartMessage = 0x507;
inline constexpr unsigned kProgressStopMessage = 0x508;
inline constexpr unsigned kProgressStepMessage = 0x509;
inline constexpr unsigned kProgressSetLimitMessage = 0x50A;

class MainWindowOutput {
public:
    virtual ~MainWindowOutput() = default;

    // Writes every record of the report into the output pane.
    virtual void OutputReport(const CReport& report) = 0;
    // Writes one line: the code's prefix ("E<code>:" for errors 0 to 600, "W<code>:" for warnings
    // above 600, none for negative codes), then the text. The same line as a report record of
    // that code and text without user messages.
    virtual void OutputMessage(int code, const QString& text);
    // The status bar shows the phase text and a progress bar.
    virtual void OnProgressStart(const QString& text) = 0;
    // The status bar's progress bar goes; it reads "就绪".
    virtual void OnProgressStop() = 0;
    virtual void OnProgressStep() = 0;
    virtual void OnProgressSetLimit(int steps) = 0;

    // The main window, or null when there is none.
    static MainWindowOutput* Current();
    // Installs the main window (not owned); null when it goes.
    static void Install(MainWindowOutput* output);
};
