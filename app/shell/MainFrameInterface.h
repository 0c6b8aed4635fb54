#pragma once
// What the project document needs of the main frame. The main frame installs itself when it is
// created and removes itself when it goes; while none is installed (tests, start-up, shut-down)
// the document acts as if no extraction were running and nothing were being closed.
#include <memory>

class CHostAppProgressMeter;
class CReport;
class QWidget;

class MainFrameInterface {
public:
    virtual ~MainFrameInterface() = default;

    // True while the main frame itself is being closed (the program ends).
    virtual bool IsClosing() const = 0;
    // True when the extraction pool is idle; otherwise shows the busy message (40745) and
    // answers false.
    virtual bool CheckNotBusy() = 0;
    // Cancels the running extraction batch and returns once the pool is idle, going on handling
    // the workers' messages meanwhile; false when the pool did not become idle.
    virtual bool CancelExtractionAndWait() = 0;
    // A report whose Flush writes its records into the output window.
    virtual std::unique_ptr<CReport> CreateReport() = 0;
    // A progress meter shown in the status bar (no dialog); null when there is none.
    virtual std::unique_ptr<CHostAppProgressMeter> CreateProgressMeter() = 0;
    // Empties the general-properties pane, whose contents may belong to a document going away.
    virtual void ClearGeneralProperties() = 0;
    // The window that owns dialogs and message boxes; may be null.
    virtual QWidget* Window() const = 0;

    // The installed main frame, or null.
    static MainFrameInterface* Current();
    // Installs the main frame (not owned); null removes it.
    static void Install(MainFrameInterface* frame);
};
