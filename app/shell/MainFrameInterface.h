#pragma once
// What the project document needs of the main frame, beside its output pane and status bar
// (MainWindowOutput). The main frame installs itself when it is created and removes itself when it
// goes; while none is installed (tests, start-up, shut-down) the document acts as if no extraction
// were running and nothing were being closed.
class CQuorelDelvanDoc;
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
    // Empties the general-properties pane, whose contents may belong to a document going away.
    virtual void ClearGeneralProperties() = 0;
    // The window that owns dialogs and message boxes; may be null.
    virtual QWidget* Window() const = 0;
    // The document's print mode ends (the sheet view's close command, the document's close): the
    // print settings' alignment saved for it is put back, its sheet list emptied, and when it is
    // the active document the normal menus, toolbar and panes come back. Null: the active document.
    virtual void ExitPrintMode(CQuorelDelvanDoc* document = nullptr) { static_cast<void>(document); }

    // The installed main frame, or null.
    static MainFrameInterface* Current();
    // Installs the main frame (not owned); null removes it.
    static void Install(MainFrameInterface* frame);
};
