#pragma once
// The program's document: one open project. It is the project's session (ProjectSession: the
// project with its drawings, windows, product structure, BOM tables and configuration copies, the
// windows selected in the sheet view, the windows chosen for output, the workbooks written for it
// and the files chosen for adding) with the document's part for the windows. It starts new
// projects from a configuration set, reads the project file and asks where to save it, applies
// changed configurations and keeps views and project consistent.
//
// The views and the main frame are reached only through their interfaces (SheetViewInterface,
// ProductStructureViewInterface, UserBomViewInterface, MainFrameInterface); without them the
// document works on its own.
#include "app/shell/Document.h"
#include "office/project/ProjectSession.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <list>
#include <memory>
#include <span>
#include <vector>

class CDelvanContex;
class CDrawingDoc;
class CDrawingWindow;
class CPrintSheet;
class CQuorelObject;
class CReport;
class ProductStructureViewInterface;
class SheetViewInterface;
class UserBomViewInterface;

// Signals carry drawing windows by pointer only.
Q_DECLARE_OPAQUE_POINTER(CDrawingWindow*)

class CQuorelDelvanDoc : public Document, public ProjectSession {
    Q_OBJECT
public:
    explicit CQuorelDelvanDoc(QObject* parent = nullptr);
    // Empties the main frame's general-properties pane; the project goes with the document.
    ~CQuorelDelvanDoc() override;

    // ProjectSession: the title without the modified mark, the modified flag, the views.
    QString ProjectTitle() const override { return GetTitle(); }
    void MarkModified() override { SetModifiedFlag(true); }
    void UpdateViews() override { UpdateAllViews(); }

    // A new project from the current configuration set; when there are several sets the user
    // picks one first (false when he cancels). A missing set folder is replaced by the first set
    // there is, or created when there is none.
    bool OnNewDocument() override;
    // Reads the project file. False, after telling the user, when the file cannot be read, is no
    // project file or holds no readable object; a damaged file opens as recovered with what could
    // be read and a warning. The project read is unmodified: it is what the file holds.
    bool OnOpenDocument(const QString& path) override;
    // In print mode (and the main frame not closing) the document may close without asking:
    // closing then only leaves the print mode. Otherwise the usual question.
    bool SaveModified() override;
    bool DoFileSave() override;
    // In print mode: leaves it, and stays open unless the main frame is closing. Refused while
    // drawings are being read. Otherwise closes.
    void OnCloseDocument() override;

    // The first view when it is the sheet view; the first product-structure view; the summary-BOM
    // view of the BOM table of that name (letter case ignored). Null when there is none.
    SheetViewInterface* GetSheetView() const;
    ProductStructureViewInterface* GetProductStructureView() const;
    UserBomViewInterface* FindUserBomView(const QString& bomTableName) const;

    bool RemoveUnusedViewPorts();
    // 1 when every viewport of the drawing is shown by a window of the selection (respectively by
    // a printing window of the sheet list), -1 when some are, 0 when none are or it has none.
    int GetDocCoverage(const CDrawingDoc* doc) const;
    int GetDocSheetCoverage(const CDrawingDoc* doc) const;

    // Takes the configuration objects that differ from the project's own copies, one after the
    // other (objects of other classes are skipped), with each kind's consequences: extraction
    // again, renamed tables, rearranged sheets, a warning for DWG settings that need the drawings
    // loaded again. Every change writes one line to the output and marks the document modified.
    // A running extraction batch is cancelled first; nothing is applied while it cannot be.
    void ApplyConfigs(std::span<CQuorelObject* const> configs);
    // Lays the sheet list out on sheets (SheetArrangement) while the sheet view is in print mode;
    // report (may be null) gets a warning 703 for every window that found no paper.
    virtual void ArrangeDrawings(CReport* report);
    // The steps of the arrangement (SheetArrangement): the windows placed on the paper of
    // paperIndex (-1: the print settings' own) cut into sheets appended to the document's; the
    // windows by their y position; one sheet per window of the sheet list for PDF output.
    void BuildSheets(int paperIndex, std::list<CDrawingWindow*>& windows);
    static void SortWindowsByTop(const std::list<CDrawingWindow*>& windows, std::list<CDrawingWindow*>& sorted);
    void ArrangeForPdf();
    // Takes the windows out of the selection, the sheet list, the sheets and the product
    // structure's archives, tells the views and panes (drawingWindowsDeleting) and deletes them
    // with the project. The product-structure view shows the structure again.
    void DeleteDrawingWindows(const std::vector<CDrawingWindow*>& windows);

    // ---- Adding drawings
    // The add-drawings command (1002): the user chooses drawing files in a dialog that previews
    // them; the folder chosen from becomes the default add folder, and the files join the pool's
    // batch (AddDrawingBatch).
    void OnAddDrawings();

    bool OnCommand(int id) override;
    bool UpdateCommandUI(int id, CommandState& state) override;

    // The save command (57603): saves a modified document, asking for a file name when it has
    // none. The save-as command (57604): asks for a name and saves there. True when saved (or,
    // for save, nothing needed saving); false when the user cancelled or the save failed (the
    // user has been told why, and the document stays modified).
    bool OnFileSave();
    bool OnFileSaveAs();

    // The project was read from a damaged file (some of it could not be read): the windows say
    // so, the question whether to save defaults to No, and a save never replaces that file
    // unasked. The first save asks for a file name, offering a new one; a save under the damaged
    // file's name keeps that file beside the new one (DamagedCopyName). A save ends the state.
    bool IsRecovered() const { return m_bRecovered; }
    // The name a damaged project file at path is kept under: "<path>.damaged", or
    // "<path>.<n>.damaged" with the first n from 2 on that names no file yet.
    static QString DamagedCopyName(const QString& path);

protected:
    bool SaveIsTheDefaultAnswer() const override { return !m_bRecovered; }

signals:
    // The windows are about to be deleted: whoever shows or remembers them lets go of them now.
    void drawingWindowsDeleting(const std::vector<CDrawingWindow*>& windows);

private:
    using ApplyFunction = void (CQuorelDelvanDoc::*)(CQuorelObject& config, CDelvanContex& contex);
    struct ConfigApplication {
        const platform::RuntimeClass& (*cls)();
        ApplyFunction apply;
    };
    static const ConfigApplication kConfigApplications[];

    // A context on the project with a report that writes to the output pane and a meter shown in
    // the status bar.
    std::unique_ptr<CDelvanContex> NewContext();
    void ApplyExtractionConfig(CQuorelObject& config, CDelvanContex& contex);
    void ExtractAgain(const CQuorelDelvanConfig& config, CDelvanContex& contex);
    void RenameTables(const CQuorelDelvanConfig& config);
    void ApplyBomConfig(CQuorelObject& config, CDelvanContex& contex);
    void ApplyPrintSettings(CQuorelObject& config, CDelvanContex& contex);
    void ApplyPdfSettings(CQuorelObject& config, CDelvanContex& contex);
    void ApplyDrawingForms(CQuorelObject& config, CDelvanContex& contex);
    void ApplyProportions(CQuorelObject& config, CDelvanContex& contex);
    void ApplyCandidatePapers(CQuorelObject& config, CDelvanContex& contex);
    void ApplyDwgSettings(CQuorelObject& config, CDelvanContex& contex);
    // When the given configuration differs from the project's own, copies it in, writes the line
    // and marks the document modified: true.
    template <class T>
    bool TakeChanged(T& own, const CQuorelObject& given, CDelvanContex& contex, int stringId, const QString& text);
    // One plain output line of the string, at once.
    static void Announce(CDelvanContex& contex, int stringId, const QString& text);

    // The configuration-set name read from the project file at path.
    void TakeIndustryName(const QString& name, CReport* report, const QString& path);
    void AddUserBomViews();
    // The file name the user chooses in the save dialog, proposing proposal; empty for cancel.
    QString AskSavePath(const QString& proposal) const;
    // What the save dialog proposes: for a recovered project a name beside its file that names
    // no file yet, else the title (beside the file when there is one).
    QString SaveProposal() const;
    bool SaveTo(const QString& path);
    void SetRecovered(bool recovered);
    // Copies the damaged file at path aside (DamagedCopyName) before a save replaces it: false,
    // after telling the user, when it cannot be kept.
    bool KeepDamagedOriginal(const QString& path);

    bool m_bRecovered = false;
};
