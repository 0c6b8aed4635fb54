#pragma once
// An open project as the work without windows sees it: the project itself and what is done with
// it while it is open (the drawing windows selected and chosen for output, the output sheets laid
// out from them, the workbooks written for it, the files chosen for adding, the drawings queued
// for reading). The program's project document is one; the sheet arrangement, the output and
// project packaging are handed the session, never the document.
//
// Drawings are added on the extraction service the session is handed (the main window's): the
// session queues each file as a task of the pool and receives the finished tasks itself
// (TaskReceiver), taking each drawing read into the project with its drawing windows.
//
// The document's part (its title, its modified flag, its views) is reached through the functions
// a derived class gives.
#include "office/pool/TaskReceiver.h"
#include "office/project/CInfoDelvanProject.h"
#include "office/project/ProjectOwner.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CDelvanContex;
class CDrawingDoc;
class CDrawingWindow;
class CPrintSheet;
class ExtractionService;
class QIODevice;

class ProjectSession : public ProjectOwner, public TaskReceiver {
public:
    ProjectSession();
    // Leaves the extraction service; the sheets, lists and selection go before the project that
    // owns their windows.
    virtual ~ProjectSession();
    ProjectSession(const ProjectSession&) = delete;
    ProjectSession& operator=(const ProjectSession&) = delete;

    CInfoDelvanProject& GetProject() { return m_cProject; }
    const CInfoDelvanProject& GetProject() const { return m_cProject; }

    // The title the project goes by (the document's, without the modified mark).
    virtual QString ProjectTitle() const = 0;
    // The project has changed and is to be saved.
    void MarkModified() override = 0;
    // Whoever shows the project shows it again (new sheets, the drawings of a batch taken).
    virtual void UpdateViews() = 0;

    // Writes the whole project file. The file is replaced only once the new one is complete: on
    // any failure the old file stays as it was, false is returned and the reason goes to error.
    bool WriteProjectFile(const QString& path, QString* error = nullptr);
    // Writes the project file's bytes into the device.
    bool WriteProjectFile(QIODevice& device, QString* error = nullptr);

    // Counts the layouts of the sheets: each replaces every sheet, so whoever keeps sheets (a
    // running output) knows they are gone once the count has moved on.
    unsigned SheetLayouts() const { return m_nSheetLayouts; }

    // ---- Adding drawings
    // The extraction service the session queues drawings on (not owned; null: none, then nothing
    // can be queued). The session attaches itself to it as the receiver of its tasks.
    void SetExtraction(ExtractionService* service);
    ExtractionService* GetExtraction() const { return m_pExtraction; }
    // The files join the pool's batch (a new one for this session, or the running one) as
    // AddDrawingFiles queues them, the progress dialog prepared first, and the tasks start. The
    // number of files queued.
    int AddDrawingBatch(const QStringList& paths, bool record);
    // Queues one drawing on the pool: false for an empty path, a name that does not end in ".dwg"
    // or ".dxf" (any case), or when the task cannot be made or handed over; true when it was
    // queued, and also when the file is already in the project or queued in this batch (the
    // warning 606 goes to the output pane and nothing is queued).
    bool AddDrawingFile(const QString& path);
    // AddDrawingFile for each path in order, with the project's files looked up once; with record
    // every path also joins the added-files array. The number of files queued.
    int AddDrawingFiles(const QStringList& paths, bool record);
    // The position of the project's drawing document of that file, or -1. Paths compare as the
    // file system does: letter case counts, and a path through ".." or a symbolic link names the
    // file it leads to.
    int FindDrawingDoc(const QString& path) const;
    // Makes the drawing windows of a drawing document the project has taken, one per viewport, each
    // with its declaration and key, entered into the product structure and taken by the project.
    // When the structure refuses a window, the report says why and that window and the later ones
    // are deleted (none is left outside both the project and the structure).
    void AddDrawingWindowFromDrawingDoc(CDrawingDoc* doc);
    // Enters the window into the product structure as a design archive: the result of
    // CProductStructure::AddArchive. A window merged into a unit whose number another drawing
    // already gave gets a report record naming its file, the number and the other file.
    int FileInStructure(CDrawingWindow& window, CDelvanContex& contex);
    // The finished task of a file queued by this session (its duplicate test forgets it), and the
    // end of a batch (nothing of this session is queued any more).
    void ForgetQueuedFile(const QString& path);
    void ClearQueuedFiles() { m_cQueuedFiles.clear(); }
    // The last four characters of the name, lower-cased, are ".dwg" or ".dxf".
    static bool IsDrawingFileName(const QString& path);
    // What identifies the file a path names: the canonical path (links and ".." resolved) of an
    // existing file, else the cleaned absolute path.
    static QString DrawingFileKey(const QString& path);

    // ---- TaskReceiver: the results of the tasks this session queued
    // Status 0: the project takes the drawing document and its windows, and is modified; any
    // other status: the drawing document is deleted. The context is released either way.
    void OnTaskFinished(CDelvanTask& task) override;
    // The queued files are forgotten; the session's own batch shows what it added.
    void OnTasksAllFinished(bool ownBatch) override;
    void OnServiceGone() override { m_pExtraction = nullptr; }

    // The drawing windows selected in the sheet view (not owned).
    std::vector<CDrawingWindow*> m_cSelection;
    // The drawing windows chosen for output (not owned).
    std::vector<CDrawingWindow*> m_cSheetList;
    // Workbooks written by the spreadsheet reports of this project.
    QStringList m_cWrittenWorkbooks;
    // Every file chosen for adding, in order.
    QStringList m_cAddedFiles;
    // The output sheets laid out from the sheet list, owned.
    std::vector<std::unique_ptr<CPrintSheet>> m_cSheets;

protected:
    CInfoDelvanProject m_cProject;
    unsigned m_nSheetLayouts = 0;

private:
    // The keys (DrawingFileKey) of the project's drawing documents.
    QSet<QString> DrawingFileKeys() const;
    // Queues a file the duplicate test has let through, with the key it goes by.
    bool QueueDrawingFile(const QString& path, const QString& key);
    void WarnAlreadyAdded(const QString& path) const;

    ExtractionService* m_pExtraction = nullptr;
    // The keys of the files queued by this session in the running batch.
    QSet<QString> m_cQueuedFiles;
};
