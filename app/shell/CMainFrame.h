#pragma once
// The program's main window: the menu bar, the main and print toolbars, the status bar with its
// progress, a tab area of project windows (CChildFrame), the six docking panes (drawing list and
// drawing properties on the left, drawing browser, node properties and information on the right,
// the output pane at the bottom), the multi-task progress dialog, the extraction pool and the
// lock of the output pane.
//
// It switches between the normal mode (menu 126, main toolbar, browser, node-properties and
// information panes) and the print mode (menu 345, print toolbar, drawing list and drawing
// properties panes), receives the pool's notifications and the progress of work on the
// user-interface thread, and routes every command: one QAction per command id, offered to the
// active view, its document, the frame and the application in turn (CommandTarget). Other parts
// add handlers of frame commands to Commands() (CommandModules.cpp), give panes their contents
// (Pane(id)->SetContent) and replace the project's sheet view (SetSheetViewFactory).
#include "app/shell/CommandMap.h"
#include "app/shell/MainFrameInterface.h"
#include "core/model/SingleThreadSection.h"
#include "office/pool/CDelvanThreadPool.h"
#include "office/pool/ExtractionListener.h"
#include "office/pool/MainWindowOutput.h"
#include "office/pool/ProgressCounter.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CChildFrame;
class CDrawingBrowserBar;
class CDrawingView;
class CGeneralProperViewBar;
class CPropertiesWnd;
class CQuorelTableViewBar;
class CDrawingWindow;
class CInfoDelvanProject;
class CMultiProgressBarDlg;
class COutputWnd;
class CQuorelDelvanApp;
class CQuorelDelvanDoc;
class Document;
class DockPane;
class DocumentView;
class ExtractionService;
class MainFramePaneHost;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
struct PopupLayout;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;
class SheetViewInterface;

class CMainFrame : public QMainWindow,
                   public MainFrameInterface,
                   public MainWindowOutput,
                   public ExtractionListener,
                   public CommandTarget {
    Q_OBJECT
public:
    struct Options {
        // Extraction workers for a machine of that many processors; -1: the system's.
        int processors = -1;
        // How the workers read drawing files; null: through the DWG module.
        CDelvanThreadPool::AcceptHelperFactory acceptHelpers;
    };

    // The docking panes by id.
    enum PaneId : int {
        PANE_OUTPUT = 310,
        PANE_BROWSER = 169,
        PANE_NODE_PROPERTIES = 179,
        PANE_INFORMATION = 185,
        PANE_DRAWING_LIST = 171,
        PANE_DRAWING_PROPERTIES = 220,
    };

    // Makes the sheet view of a project (a widget that is a SheetViewInterface), adds it to the
    // document as its first view and its pages after it.
    using SheetViewFactory = std::function<QWidget*(CQuorelDelvanDoc& document)>;
    // Fills in a printer when the print settings of a batch print name none (the print settings
    // page, without showing it).
    using PrinterSettingsFiller = std::function<void()>;

    explicit CMainFrame(CQuorelDelvanApp& app);
    CMainFrame(CQuorelDelvanApp& app, Options options);
    // Stops receiving, then the pool stops (before the progress dialog its meters point at).
    ~CMainFrame() override;

    // Builds the window and starts the pool; false when the pool cannot start. Leaves the frame in
    // the normal mode.
    bool Create();
    // The window's size and the panes' places of the last run, kept in the user's registry store.
    void RestoreLayout();
    void SaveLayout() const;

    // ---- What other parts reach through the main frame
    CQuorelDelvanDoc* GetActiveDocument() const;
    // The active view: the page shown by the active project's sheet view, or the sheet view itself
    // in the print mode; null without a project.
    DocumentView* GetActiveView() const;
    // The sheet view of the active project window; null without one.
    SheetViewInterface* GetActivePrintView() const;
    CInfoDelvanProject* GetActiveProject() const;
    // Shows the drawing window in the browser pane when the pane is visible and has a preview.
    bool PreviewDrawingWindow(CDrawingWindow* window);
    // The print mode for the active project (after a batch command set the sheet view's mode).
    void EnterPrintMode();
    void ExitPrintMode(CQuorelDelvanDoc* document = nullptr) override;
    // True while the print mode's menus, toolbar and panes are shown.
    bool IsPrintModeShown() const { return m_bPrintModeShown; }
    // The print settings' alignment that batch PDF saved for the document; -1 when none is saved.
    int SavedAlignMode(const CQuorelDelvanDoc* document) const;

    // ---- MainFrameInterface
    bool IsClosing() const override { return m_bClosing != 0; }
    bool CheckNotBusy() override;
    bool CancelExtractionAndWait() override;
    void ClearGeneralProperties() override;
    QWidget* Window() const override { return const_cast<CMainFrame*>(this); }

    // ---- The extraction service, handed to every project; null when its pool could not start.
    ExtractionService* Extraction() const { return m_pExtraction.get(); }
    CDelvanThreadPool* GetPool() const;
    // The multi-task progress dialog, made and placed when it has no window yet.
    CMultiProgressBarDlg* PrepareProgressDialog();
    // The start of the tasks just submitted: the dialog shown when tasks are pending, then the
    // pool kicked.
    void StartTasks();

    // ---- MainWindowOutput: the output pane and the status bar
    void OutputReport(const CReport& report) override;
    void OutputMessage(int code, const QString& text) override;
    void OnProgressStart(const QString& text) override;
    void OnProgressStop() override;
    void OnProgressStep() override;
    void OnProgressSetLimit(int steps) override;

    // ---- ExtractionListener: what the main window shows of the extraction
    TaskProgressBars* PrepareProgressBars() override;
    void OnTaskEnded() override;
    void OnTasksStarting(bool pending) override;
    void OnTasksAllFinished() override;
    void OnTasksCancelled() override;

    // ---- Commands
    bool OnCommand(int id) override;
    bool UpdateCommandUI(int id, CommandState& state) override;
    // The frame's own handlers; other parts add theirs here.
    CommandMap& Commands() { return m_cCommands; }
    // Offers the command along the route: true when a target ran it.
    bool RouteCommand(int id);
    // What the command's items show, asked along the route; disabled when no target handles it.
    CommandState CommandStateOf(int id);
    // Brings every command's items up to date.
    void UpdateCommandStates();
    // The one action of the command, made on first use.
    QAction* Action(int id);
    // The command's shortcuts: the one its menu text names, else the desktop's standard keys for
    // new, open, save and print; none for the others.
    static QList<QKeySequence> ShortcutsOf(int id);

    // ---- Windows
    // Gives a new project its window (the document manager's frame factory).
    CChildFrame* CreateChildFrame(CQuorelDelvanDoc& document);
    void SetSheetViewFactory(SheetViewFactory factory);
    void SetPrinterSettingsFiller(PrinterSettingsFiller filler) { m_fnFillPrinterSettings = std::move(filler); }
    DockPane* Pane(int id) const;
    // The contents of the panes: the drawing list and drawing properties of the print mode, the
    // browser, node properties and information of the normal mode.
    CDrawingView* DrawingListPane() const;
    CPropertiesWnd* DrawingPropertiesPane() const;
    CDrawingBrowserBar* BrowserPane() const;
    CGeneralProperViewBar* NodePropertiesPane() const;
    CQuorelTableViewBar* InformationPane() const;
    COutputWnd* OutputPane() const { return m_pOutput; }
    QToolBar* MainToolBar() const { return m_pMainToolBar; }
    QToolBar* PrintToolBar() const { return m_pPrintToolBar; }
    QComboBox* ZoomCombo() const { return m_pZoomCombo; }
    QToolButton* AlignButton() const { return m_pAlignButton; }
    QMdiArea* MdiArea() const { return m_pMdiArea; }
    CMultiProgressBarDlg* ProgressDialog() const { return m_pProgressDlg.get(); }
    QLabel* StatusText() const { return m_pStatusText; }
    QProgressBar* StatusProgress() const { return m_pStatusProgress; }
    const std::vector<QMenu*>& NormalMenus() const { return m_normalMenus; }
    const std::vector<QMenu*>& PrintMenus() const { return m_printMenus; }

    // ---- Command handlers
    void OnBatchPdf();
    void OnBatchPlt();
    // The report dialog over every table of the active project's sheet view.
    void OnReportOutput();
    // Asks where to write the active project's package, then runs the packaging dialog.
    void OnProjectPackaging();
    void OnHelp();
    void OnOpenBomView(int id);
    void OnCancelTasks();
    // Dropped files: drawings onto the product-structure view join a batch of its project, every
    // other file is opened as a project.
    void OnDropFiles(const QStringList& paths);
    // The help page shown by the help command.
    static QString HelpFilePath();

signals:
    // A batch of the pool has ended (its last task finished, or its cancellation ended) and its
    // notifications have been handled.
    void tasksAllFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateMenus();
    QMenu* CreatePopup(const PopupLayout& layout);
    void CreateToolBars();
    void CreateStatusBar();
    void CreatePanes();
    void AddFrameCommands();
    void ShowModeLayout(bool printMode);
    void FillRecentFiles(QMenu* menu);
    void FillBomDefinitions(QMenu* menu);
    std::vector<CommandTarget*> Route() const;
    CChildFrame* ActiveChild() const;
    CChildFrame* ChildOf(const Document* document) const;
    void OnSubWindowActivated(QMdiSubWindow* window);
    void OnChangeActiveTab();
    void OnDocumentRemoved(Document* document);
    void UpdateTitles();
    void TogglePane(int id);
    void StopPreview();
    bool OnUiThread() const;
    // Common steps of the batch commands: false when the command is refused.
    bool BeginBatchOutput(int outputMode);

    CQuorelDelvanApp& m_app;
    Options m_options;
    CommandMap m_cCommands;
    std::map<int, QAction*> m_actions;
    std::vector<QMenu*> m_normalMenus;
    std::vector<QMenu*> m_printMenus;
    QMenu* m_pAlignMenu = nullptr;
    QToolBar* m_pMainToolBar = nullptr;
    QToolBar* m_pPrintToolBar = nullptr;
    QComboBox* m_pZoomCombo = nullptr;
    QToolButton* m_pAlignButton = nullptr;
    QMdiArea* m_pMdiArea = nullptr;
    QLabel* m_pStatusText = nullptr;
    QProgressBar* m_pStatusProgress = nullptr;
    std::map<int, DockPane*> m_panes;
    // What the panes ask of the frame; they live as long as the frame's window.
    std::unique_ptr<MainFramePaneHost> m_pPaneHost;
    COutputWnd* m_pOutput = nullptr;
    SheetViewFactory m_fnMakeSheetView;
    PrinterSettingsFiller m_fnFillPrinterSettings;
    QTimer m_cIdleUpdate;

    ProgressCounter m_cStatusProgress;
    SingleThreadSection m_csOutput;
    // The view that was active when the print mode began (read while entering it).
    DocumentView* m_pPrevActiveView = nullptr;
    int m_bClosing = 0;
    // The print settings' alignment saved by batch PDF, per document, until its print mode ends.
    std::map<const CQuorelDelvanDoc*, int> m_savedAlignModes;
    bool m_bPrintModeShown = false;
    QPointer<QMdiSubWindow> m_pLastActiveWindow;
    bool m_bRevertingTab = false;
    // Made whole (Create has run) and not being destroyed: the commands' states may be asked.
    bool m_bReady = false;
    bool m_bDestroying = false;

    // Declared before the pool, so the pool goes first: the meters of its tasks point at the
    // dialog's bar records.
    std::unique_ptr<CMultiProgressBarDlg> m_pProgressDlg;
    std::unique_ptr<ExtractionService> m_pExtraction;
};
