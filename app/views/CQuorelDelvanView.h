#pragma once
// The one view of a project window. In the normal mode it shows tabs: the product-structure view
// first, then the summary-BOM views. In the output mode (PDF output 1, printer or PLT output 2,
// set by the main frame's batch commands) it hides the tabs and shows the document's output sheets
// one below the other on a grey background, with scroll bars and a zoom, where the user selects,
// inspects and removes the drawing windows before output.
//
// Coordinates: layout millimetres on the sheets; on the screen "logical" pixels of the whole
// scrolled extent (s = the screen's dots per inch / 25.4 x zoom pixels per millimetre). The view
// owns none of the document's windows and sheets; the selection lives in the document.
#include "app/shell/SheetViewInterface.h"
#include "app/views/DrawingPropValues.h"
#include "app/views/PdfPrinterListener.h"
#include "app/views/SheetViewPages.h"
#include "office/output/CPrintTask.h"

#include <QComboBox>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class CBOMTable;
class CBomDefine;
class CDrawingDoc;
class CDrawingWindow;
class CQuorelDelvanDoc;
class PdfPrinter;
class PrinterRoutines;
class QMdiSubWindow;
class QPrinter;
class QMenu;
class QPainter;
class QStackedWidget;
class QTabWidget;
class SheetCanvas;

class CQuorelDelvanView : public QWidget, public SheetViewInterface, public PdfPrinterListener {
    Q_OBJECT
public:
    // Command 344 of the tabs' menu: closes the tab the menu was opened on.
    static constexpr int ID_DELETE_TAB = 344;
    enum OutputMode : int { OUTPUT_NONE = 0, OUTPUT_PDF = 1, OUTPUT_PRINTER = 2 };

    // Joins the document as its first view, with the product-structure page after it.
    explicit CQuorelDelvanView(CQuorelDelvanDoc& document, SheetViewPages pages = SheetViewPages::Placeholders(),
                               QWidget* parent = nullptr);
    ~CQuorelDelvanView() override;

    CQuorelDelvanDoc* Document() const;

    // ---- SheetViewInterface
    bool IsInPrintMode() const override { return m_nOutputMode > 0; }
    void ExitPrintMode() override { OnClosePrintMode(); }
    void AddUserBomView(const QString& name, CBomDefine* definition, CBOMTable* table) override;
    void SetOutputMode(int mode) override;
    bool IsOutputRunning() const override { return m_bOutputRunning; }
    // The sheet view itself in the print mode, else the page shown.
    DocumentView* GetActiveView() override;
    void NewBomView(CBomDefine* definition) override;
    QStringList TabLabels() const override;
    QString ActiveTabLabel() const override;
    // The tree grid on the tab of that label; null when there is no such tab or it has none.
    const CTreeGridCtrl* TabGrid(const QString& label) const override;

    // ---- Modes, zoom, extents
    int GetOutputMode() const { return m_nOutputMode; }
    void SetOutputRunning(bool running) { m_bOutputRunning = running; }
    double GetZoom() const { return m_dZoom; }
    // Keeps the middle of what is shown where it was (scroll positions scaled), then lays out.
    void SetZoom(double zoom);
    // The zoom of the paper: 0.2 from 841 mm up, 0.3 from 420 mm, 0.5 from 29.7 mm, else 1; then
    // the pages' own initial updates, with or without print settings.
    void OnInitialUpdate() override;
    // The scroll extent and the windows' screen rectangles for the document as it is.
    void RecalcExtents();
    // Screen pixels per millimetre at the current zoom.
    double PixelsPerMillimetre() const;
    // Scrolls so that the logical point is at the top left where the extent allows.
    void ScrollToPoint(const QPoint& point);
    // The largest whole percentage that shows the first sheet (the empty paper without sheets)
    // whole in the window with its gaps, scrolled to the top; the zoom combo shows it.
    void ZoomToFirstSheet() override;
    // The zoom that fits a sheet of that many millimetres, with the gaps around it, into a window
    // of that many pixels at dotsPerInch: a whole percentage, at least 1 %.
    static double FittingZoom(double sheetWidth, double sheetHeight, QSize window, double dotsPerInch);
    // The combo box of the print toolbar that command 353 reads and activation fills (not owned).
    void SetZoomCombo(QComboBox* combo);
    QComboBox* ZoomCombo() const { return m_pZoomCombo; }
    // The view becomes active (or stops being active, with another view or none taking over).
    void OnActivateView(bool activate, bool otherViewActivated);
    // The zoom combo shows the zoom, truncated to a whole percentage (an item for it is added
    // when the combo has none).
    void ShowZoomInCombo();
    // The zoom combo's text as a zoom: "75%" is 0.75, no text 5 %.
    static double ZoomFromText(const QString& text);

    // ---- Tabs
    QTabWidget* Tabs() const { return m_pTabs; }
    SheetCanvas* Canvas() const { return m_pCanvas; }
    QWidget* StructurePage() const { return m_pStructurePage; }
    // The label for a new tab of the name: the name, else the name with the next free number.
    QString UniqueTabLabel(const QString& name) const;
    // The context menu of the tab bar at a point of the bar: tabs after the first offer 344.
    void OnTabContextMenu(const QPoint& point);
    QMenu* TabMenu() const { return m_pTabMenu; }
    int ContextTab() const { return m_nContextTab; }

    // ---- Commands (CommandIds.h)
    bool OnCommand(int id) override;
    bool UpdateCommandUI(int id, CommandState& state) override;
    // Output mode 0, then the main frame leaves the print mode; nothing outside the print mode.
    void OnClosePrintMode();
    void OnDeleteTab();
    void OnShowAllProperties();
    void OnShowDrawingList();
    void OnZoomCombo();
    void OnAlign(int alignMode);
    int ShowsAllProperties() const { return m_bShowProperties; }

    // ---- Output: printer, PLT files, PDF files (CQuorelDelvanViewOutput.cpp)
    // Command 57607: the sheets grouped into jobs, each job printed on its printer, written as a
    // PLT file or, through the PDF printer, as a PDF file. A PDF batch goes on through the PDF
    // printer's events after the command returns; every other output ends within it.
    void OnFilePrint();
    // Command 57609: the print preview of all sheets, each on its own paper.
    void OnFilePrintPreview();
    // The document's sheets grouped into jobs (output_jobs::Prepare over the project's settings).
    void PrepareOutputJobs();
    // Prints the current job. False when it did not start or was refused (the remaining jobs are
    // then dropped).
    int PrintJob();
    // The output file of the current job, named by the PLT (plt) or the PDF settings; the folder
    // is created and an older file of the name moved aside. For PLT the full path, for PDF the base
    // name (the full path becomes the current PDF path). Per-sheet files are recorded as archives
    // of the product unit the sheet's drawing documents. Empty when no file can be made there.
    QString MakeOutputFileName(bool plt);
    // The PDF printer's batch starts: the progress window, the step per page.
    void StartPdfPrinter();
    // PdfPrinterListener: the next PDF job, the end of the batch, a failed file.
    void OnPdfNextJob() override;
    void OnPdfAllDone() override;
    void OnPdfError() override;

    const std::vector<std::unique_ptr<CPrintTask>>& Jobs() const { return m_cJobs; }
    int CurrentJob() const { return m_nCurrentJob; }
    const QString& CurrentPdfPath() const { return m_strCurrentPdfPath; }
    const QString& OutputFolder() const { return m_strOutputFolder; }
    PdfPrinter* GetPdfPrinter() const { return m_pPdfPrinter.get(); }
    // The application's printer routines, or the view's own without an application.
    PrinterRoutines& Printers();
    // The settings the jobs are grouped by.
    OutputJobSettings JobSettings() const;

    // ---- Painting (logical coordinates)
    // The sheets (or the empty paper) as the output mode shows them, and the selection's grips.
    void OnDraw(QPainter& dc);
    // The hint on the empty paper of a batch with nothing to put out.
    void DrawNothingChecked(QPainter& dc, const QRect& paper) const;
    // What the mouse shows over the sheets: the highlighted window and the band being drawn.
    void DrawOverlays(QPainter& dc);

    // ---- Selection and editing
    CDrawingWindow* HitTestWindow(const QPoint& point) const;
    void SelectWindow(CDrawingWindow* window, bool clearOthers);
    void DeselectWindow(CDrawingWindow* window);
    void SelectAll();
    void ClearSelection();
    // Adds the windows the band catches to the selection, or takes them out of it (add false).
    bool SelectInBand(const QPoint& anchor, const QPoint& end, bool add);
    // The drawing tree checked or unchecked a drawing: its windows join or leave the selection.
    void SelectWindowsOfDrawing(CDrawingDoc* drawing, bool select);
    void RefreshSelectionProperties();
    // The selection's common properties as the pane shows them.
    DrawingPropValues SelectionProperties() const;
    void ApplyEditedProperties(const DrawingPropValues& values);
    void OnRemoveDrawing();
    // -1 nothing selected, 0 the user declined, 1 removed.
    int RemoveSelectedWindows(bool confirm);
    // Set by the drawing tree while it drives the selection: no property refresh meanwhile.
    void SetTreeDriven(bool driven) { m_bTreeDriven = driven; }
    CDrawingWindow* HoveredWindow() const { return m_pHovered; }

    // ---- Mouse and keys (logical points), from the canvas
    void OnLButtonDown(const QPoint& point);
    void OnMouseMove(const QPoint& point, Qt::MouseButtons buttons);
    void OnLButtonUp(const QPoint& point, Qt::KeyboardModifiers modifiers);
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The wheel scrolled the sheets: the window under the mouse is another one now.
    void OnWheelScrolled();

protected:
    void showEvent(QShowEvent* event) override;
    // The project window the view is in tells it when it becomes active and when it stops being.
    void OnWindowStateChanged(Qt::WindowStates before, Qt::WindowStates now);

private:
    void OnDocumentUpdated();
    void OnWindowsDeleting(const std::vector<CDrawingWindow*>& windows);
    void ShowFace();
    void AddPage(QWidget* page, const QString& label);
    // Repaints the sheets, or only the grips of the window when show-properties is off.
    void Repaint();
    void RepaintAfterSelection();
    // The grips of the window are drawn again (or away) at the next paint.
    void InvalidateGrips(const CDrawingWindow* window);
    void SetHovered(CDrawingWindow* window);
    bool IsSelected(const CDrawingWindow* window) const;
    // Each selected window whose size or output scale differs gets the new one: true when any did.
    bool SetOutputSheet(double a, double b);
    bool SetOutputScale(double scale);
    bool SetDrawingScale(double numerator, double denominator);
    // The paper shown when there are no sheets: width and length in millimetres; false without one.
    bool EmptyPaper(double& width, double& length) const;
    // Walks the sheets as painting does: visit(sheet, x, y) with the paper's corner.
    template <class Visit>
    void ForEachSheetPosition(double s, Visit visit) const;
    // The drawing list pane shows the document again.
    void FillDrawingList();

    // ---- Output steps
    // The first sheet's paper set on the job's printer; false when it cannot be (job skipped).
    bool SetJobPaper(CPrintTask& job);
    // Pages first..last of the current job: first 1, last its sheet count; with the print dialog
    // (preference ShowPrintOptionDlg) for printer jobs the user's range. False when refused.
    bool OnPreparePrinting(int& first, int& last);
    int PrintOnPrinter(CPrintTask& job, int first, int last);
    int PrintToPlt(CPrintTask& job, int first, int last);
    int PrintToPdf(CPrintTask& job);
    // Draws page n (from 1) of the current job, or sheet n of the document in the preview. With
    // file the page is the whole paper and the sheet's printer margins are kept free.
    void OnPrint(QPainter& painter, int page, bool file);
    void DrawSheet(QPainter& painter, CPrintSheet& sheet, bool file);
    // The end of a printer or PLT batch (or of one that never started): jobs freed, sheets laid
    // out again, the output folder opened when asked.
    void EndOutput(bool openFolder);
    void FreeJobs();
    // The sheets were laid out again under a running output: it ends without touching them.
    void AbandonOutput();
    void RememberOrientations(const CPrintTask& job);
    void RestoreOrientations();
    // The drawing's value of a field, read through the extraction configuration's tables.
    QString FieldValue(const CDrawingWindow* window, const QString& field) const;
    void RecordOutputArchive(CDrawingWindow* window, const QString& path, int type);
    void PaintPreview(QPrinter* printer);

    QStackedWidget* m_pFaces = nullptr;
    QTabWidget* m_pTabs = nullptr;
    SheetCanvas* m_pCanvas = nullptr;
    QWidget* m_pStructurePage = nullptr;
    QMenu* m_pTabMenu = nullptr;
    QPointer<QComboBox> m_pZoomCombo;
    QPointer<QMdiSubWindow> m_pProjectWindow;
    SheetViewPages m_cPages;

    int m_nOutputMode = OUTPUT_NONE;
    double m_dZoom = 1.0;
    int m_bShowProperties = 0;
    bool m_bInitialised = false;
    bool m_bOutputRunning = false;
    int m_nContextTab = 0;
    CDrawingWindow* m_pHovered = nullptr;
    // Rubber band: where the left button went down, the moving corner, and whether it is shown.
    bool m_bTracking = false;
    QPoint m_ptAnchor;
    QPoint m_ptCorner;
    bool m_bBandDrawn = false;
    // Set before a selection change the user made here: the drawing list pane follows it.
    bool m_bTreeSync = false;
    bool m_bTreeDriven = false;

    // Output jobs and the job being printed (-1 outside a job and in the preview).
    std::vector<std::unique_ptr<CPrintTask>> m_cJobs;
    int m_nCurrentJob = -1;
    // The paper set for the current printer or PLT job.
    SheetPaper m_cJobPaper;
    QString m_strCurrentPdfPath;
    QString m_strOutputFolder;
    std::unique_ptr<PdfPrinter> m_pPdfPrinter;
    std::unique_ptr<PrinterRoutines> m_pOwnPrinters;
    // Portrait flags of the sheets whose paper turned them, to be put back.
    std::vector<std::pair<CPrintSheet*, int>> m_cOrientations;
    bool m_bSheetsReplaced = false;
    bool m_bPreviewing = false;
    // The document's sheet layout the jobs were made from.
    unsigned m_nJobLayout = 0;
};
