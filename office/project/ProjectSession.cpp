/*
 * Saves the project as a project file and brings drawings into it. A path to add becomes a key, is
 * checked against the project's drawings and the files still queued, and goes to the extraction
 * pool as a task with its own context. When the task ends, OnTaskFinished moves the document it
 * read into the project, makes the drawing's windows and files each one in the product structure.
 * An extraction service must be set first, since nothing is queued without one. The set of queued
 * keys links both halves: queueing adds a key and the finished task removes it.
 */
#include "office/project/ProjectSession.h"

#include "core/config/CCandidatePaperList.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/CProportionList.h"
#include "core/config/MainUserPreference.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CEngineerArchive.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductUnit.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "host/CDelvanContex.h"
#include "office/output/CPrintSheet.h"
#include "office/pool/CDelvanProgressMeter.h"
#include "office/pool/CDelvanReport.h"
#include "office/pool/CDelvanTask.h"
#include "office/pool/CMyDelvanContex.h"
#include "office/pool/ExtractionService.h"
#include "office/pool/MainWindowOutput.h"
#include "office/pool/TaskProgressBars.h"
#include "office/project/MergedDrawings.h"
#include "office/project/ProjectFileWriter.h"
#include "platform/DurableFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <list>
#include <new>

ProjectSession::ProjectSession()
{
    // The project keeps this address and reports through it each time it takes an object, which
    // ends in MarkModified.
    m_cProject.m_pOwner = this;
}

ProjectSession::~ProjectSession()
{
    // Detaching comes first, while the session is still whole. The body runs before any member is
    // destroyed, so the selection and sheets are emptied while m_cProject still exists.
    SetExtraction(nullptr);
    m_cSelection.clear();
    m_cSheetList.clear();
    m_cSheets.clear();
}

// The order of the calls is the order of the records in the file. Objects are written as they
// stand in memory, which ProjectPackager relies on: it changes the drawings' paths, calls the path
// overload and then puts them back.
bool ProjectSession::WriteProjectFile(QIODevice& device, QString* error)
{
    ProjectFileWriter writer(device);
    // Absent parts are skipped without a record. The result of each step can be ignored because
    // the writer remembers a failure and writes nothing more after it, so one check after Finish()
    // covers them all.
    const auto write = [&writer](CQuorelObject* object) {
        if (object)
            writer.WriteObject(*object);
    };
    writer.WriteHeader();
    write(m_cProject.m_pQuorelDelvanConfig.get());
    for (int i = 0; i < m_cProject.m_cBomConfig.GetBomDefineCount(); ++i)
        write(m_cProject.m_cBomConfig.GetBomDefineAt(i));
    write(m_cProject.m_pProportionList.get());
    write(m_cProject.m_pPredefineDrawingFormList.get());
    write(m_cProject.m_pCandidatePaperList.get());
    write(m_cProject.m_pPrintSettingConfig.get());
    write(m_cProject.m_pPdfConvertConfig.get());
    for (const auto& config : m_cProject.CustomConfigs())
        write(config.get());
    writer.WriteIndustryRecord(m_cProject.m_strIndustryName);
    for (const auto& doc : m_cProject.m_cDrawingDocs)
        write(doc.get());
    for (const auto& window : m_cProject.m_cDrawingWindows)
        write(window.get());
    write(m_cProject.m_pProductStructure.get());
    for (const auto& table : m_cProject.m_cBomTables)
        write(table.get());
    writer.Finish();
    if (writer.Failed() && error)
        *error = writer.ErrorString();
    return !writer.Failed();
}

bool ProjectSession::WriteProjectFile(const QString& path, QString* error)
{
    // The new file is written beside the old one and takes its place only once it is complete.
    QSaveFile file(path);
    QString reason;
    bool written = file.open(QIODevice::WriteOnly);
    // Three stages follow one another: open, write, commit. The first that fails supplies the
    // reason and the later ones are not tried; a failed write also cancels the save, so that the
    // partial content never replaces the file at path.
    if (!written)
        reason = file.errorString();
    else if (!(written = WriteProjectFile(file, &reason)))
        file.cancelWriting();
    else
        written = platform::CommitDurably(file, &reason);
    if (!written && error)
        *error = reason;
    return written;
}

// ---------------------------------------------------------------------------------------------
// Adding drawings

void ProjectSession::SetExtraction(ExtractionService* service)
{
    // The old service must be told before the pointer changes, or it would go on holding this
    // session. Null is allowed and just detaches.
    if (m_pExtraction)
        m_pExtraction->Detach(this);
    m_pExtraction = service;
    if (m_pExtraction)
        m_pExtraction->Attach(this);
}

// Returns how many tasks the pool took, not how many paths were given. Without a service it
// returns 0 before any path is looked at, so none is recorded in m_cAddedFiles either.
int ProjectSession::AddDrawingBatch(const QStringList& paths, bool record)
{
    if (!m_pExtraction)
        return 0;
    m_pExtraction->PrepareProgressBars();
    // A pool that is still busy keeps its batch; the new tasks join it.
    m_pExtraction->Pool().BeginBatch(this);
    const int queued = AddDrawingFiles(paths, record);
    m_pExtraction->StartTasks();
    return queued;
}

bool ProjectSession::IsDrawingFileName(const QString& path)
{
    // Only the last four characters count, in any letter case: "A.DWG" passes, "a.dwg.bak" does
    // not. The content is not looked at here.
    const QString extension = path.right(4).toLower();
    return extension == QLatin1String(".dwg") || extension == QLatin1String(".dxf");
}

QString ProjectSession::DrawingFileKey(const QString& path)
{
    const QFileInfo file(path);
    // The canonical path resolves links and "..", so two spellings of one file give one key. It is
    // empty for a file that does not exist; then the cleaned absolute path serves, and
    // "/p/x/../a.dwg" still becomes "/p/a.dwg".
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

QSet<QString> ProjectSession::DrawingFileKeys() const
{
    QSet<QString> keys;
    for (const auto& doc : m_cProject.m_cDrawingDocs)
        keys.insert(DrawingFileKey(doc->GetFileName()));
    return keys;
}

// Returns the position in m_cDrawingDocs, or -1 for an empty or unknown path. Drawings without a
// file name are passed over but still counted, so the position stays valid for the list.
int ProjectSession::FindDrawingDoc(const QString& path) const
{
    if (path.isEmpty())
        return -1;
    const QString key = DrawingFileKey(path);
    int position = 0;
    for (const auto& doc : m_cProject.m_cDrawingDocs) {
        if (!doc->GetFileName().isEmpty() && DrawingFileKey(doc->GetFileName()) == key)
            return position;
        ++position;
    }
    return -1;
}

void ProjectSession::WarnAlreadyAdded(const QString& path) const
{
    QString text = CSharedGlobals::ErrorWarningText(WARNCODE_FILE_EXISTS);
    text.replace(QLatin1String("%s"), QDir::toNativeSeparators(path));
    if (MainWindowOutput* output = MainWindowOutput::Current())
        output->OutputMessage(WARNCODE_FILE_EXISTS, text);
}

bool ProjectSession::AddDrawingFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString key = DrawingFileKey(path);
    // A file already present or queued gets a warning and counts as handled: the answer is true
    // although no new task starts. False means an empty path, another file type or a task that
    // could not be queued.
    if (m_cQueuedFiles.contains(key) || FindDrawingDoc(path) >= 0) {
        WarnAlreadyAdded(path);
        return true;
    }
    if (!IsDrawingFileName(path))
        return false;
    return QueueDrawingFile(path, key);
}

int ProjectSession::AddDrawingFiles(const QStringList& paths, bool record)
{
    // Building the keys once spares asking the file system about each drawing again for each path:
    // 100 paths against 500 drawings need 600 keys instead of about 50,000.
    const QSet<QString> present = DrawingFileKeys();
    int queued = 0;
    for (const QString& path : paths) {
        // With record set, each path is noted as given, even one that is empty, a duplicate or no
        // drawing.
        if (record)
            m_cAddedFiles << path;
        if (path.isEmpty())
            continue;
        const QString key = DrawingFileKey(path);
        // The snapshot does not grow during the loop; m_cQueuedFiles catches repeats within the
        // list. For "a.dwg" given twice, the first is queued, the second only warned about, and
        // the result is 1.
        if (present.contains(key) || m_cQueuedFiles.contains(key)) {
            WarnAlreadyAdded(path);
            continue;
        }
        if (IsDrawingFileName(path) && QueueDrawingFile(path, key))
            ++queued;
    }
    return queued;
}

// The caller must have ruled out duplicates, as no check is made here. Ownership moves in steps:
// report and meter into the context, the context into the task, and from there to the pool if it
// accepts.
bool ProjectSession::QueueDrawingFile(const QString& path, const QString& key)
{
    if (!m_pExtraction)
        return false;
    std::unique_ptr<CMyDelvanContex> contex(new (std::nothrow) CMyDelvanContex);
    std::unique_ptr<CDelvanReport> report(new (std::nothrow) CDelvanReport);
    std::unique_ptr<CDelvanProgressMeter> meter(new (std::nothrow) CDelvanProgressMeter);
    if (!contex || !report || !meter) {
        CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
        return false;
    }
    // Every running task shows one bar of the progress dialog.
    TaskProgressBars* bars = m_pExtraction->PrepareProgressBars();
    if (bars)
        meter->SetDialog(bars);
    contex->SetReport(std::move(report));
    contex->SetProgressMeter(std::move(meter));
    contex->SetProject(&m_cProject);
    contex->SetReceiver(this);
    CDelvanTask task(path, std::move(contex));
    task.Submit(m_pExtraction->Pool());
    if (task.GetContex()) {
        // The pool did not take the task (it is being stopped, or memory ran out): the context
        // goes with the task here, and the file is reported as not added.
        CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
        if (MainWindowOutput* output = MainWindowOutput::Current())
            output->OutputMessage(ERRCODE_OUT_OF_MEMORY, CSharedGlobals::ErrorWarningText(ERRCODE_OUT_OF_MEMORY)
                                                             + QStringLiteral(", ") + QDir::toNativeSeparators(path));
        return false;
    }
    // The key is added only once the pool has the task, so a refused file can be tried again.
    m_cQueuedFiles.insert(key);
    if (bars)
        bars->TaskQueued();
    return true;
}

void ProjectSession::ForgetQueuedFile(const QString& path)
{
    m_cQueuedFiles.remove(DrawingFileKey(path));
}

// Needs a product structure, since the pointer is used unchecked; the caller tests it. The result
// of AddArchive is passed on unchanged, and a negative one means failure. On 1 the window may have
// joined another drawing's number, and the warning then names both files.
int ProjectSession::FileInStructure(CDrawingWindow& window, CDelvanContex& contex)
{
    CProductStructure& structure = *m_cProject.m_pProductStructure;
    const int result = structure.AddArchive(CEngineerArchive(&window, ARCHIVE_DESIGN), nullptr, &contex);
    const CDrawingWindow* holder = result == 1 ? MergedInto(structure, &window) : nullptr;
    if (holder && contex.GetReport()) {
        const CResourceString where(41304, QStringLiteral("图号“%1”已由“%2”给出"));
        contex.GetReport()->addRecord(WARNCODE_DUPLICATE_NUMBER,
                                      CSharedGlobals::ErrorWarningText(WARNCODE_DUPLICATE_NUMBER),
                                      QDir::toNativeSeparators(window.GetFileName()),
                                      where.Text().arg(window.GetKey().trimmed(),
                                                       QDir::toNativeSeparators(holder->GetFileName())));
    }
    return result;
}

void ProjectSession::AddDrawingWindowFromDrawingDoc(CDrawingDoc* doc)
{
    if (!doc)
        return;
    // Without print settings the units system is 1, and without its own configuration the project
    // uses the user's preferences.
    const int unitsSystem = m_cProject.m_pPrintSettingConfig ? m_cProject.m_pPrintSettingConfig->UnitsSystem : 1;
    CQuorelDelvanConfig* config = m_cProject.m_pQuorelDelvanConfig ? m_cProject.m_pQuorelDelvanConfig.get()
                                                                     : &MainUserPreference::m_cQuorelDelvanConfig;
    std::list<CDrawingWindow*> made;
    doc->CreateDefaultDrawingWindow(made, unitsSystem);
    // Owned here until the project takes them: a window not taken is deleted.
    std::vector<std::unique_ptr<CDrawingWindow>> windows;
    for (CDrawingWindow* window : made)
        windows.emplace_back(window);

    CDelvanContex contex;
    contex.SetProject(&m_cProject);
    contex.SetReport(std::make_unique<CDelvanReport>());
    contex.SetProgressMeter(std::make_unique<CDelvanProgressMeter>());
    CReport& report = *contex.GetReport();
    CProductStructure* structure = m_cProject.m_pProductStructure.get();
    for (std::unique_ptr<CDrawingWindow>& window : windows) {
        // Declaration and key are brought up to date before filing, because FileInStructure quotes
        // the key in its warning.
        window->UpdateDeclare(config);
        window->UpdateKey(config);
        const CEngineerArchive archive(window.get(), ARCHIVE_DESIGN);
        // The first failure ends the loop. If the second of three windows fails, the first stays
        // in the project, the third is deleted with the vector, and the second is kept only if a
        // unit already refers to it.
        if (!structure || FileInStructure(*window, contex) < 0) {
            const int code = structure ? CSharedGlobals::GetLastErrorCode() : ERRCODE_UNKNOWN;
            contex.SetStatus(DELV_CANCELLED);
            report.addRecord(code, CSharedGlobals::ErrorWarningText(code),
                             QStringLiteral("CQuorelDelvanDoc::AddDrawingWindowFromDrawingDoc"));
            report.Flush();
            // A structure that failed only after a unit took the window holds it: the project
            // takes it too, so that the structure refers to no deleted window.
            std::vector<CProductUnit*> holders;
            if (structure && structure->FindProductUnit(archive, holders) > 0)
                m_cProject.AppendQuorelObject(window.release());
            break;
        }
        m_cProject.AppendQuorelObject(window.release());
        report.Flush();
    }
    MarkModified();
}

void ProjectSession::OnTaskFinished(CDelvanTask& task)
{
    CMyDelvanContex* contex = task.GetContex();
    if (!contex)
        return;
    ForgetQueuedFile(task.GetPath());
    if (contex->GetStatus() == DELV_SUCCESS && contex->GetDocument()) {
        std::unique_ptr<CDrawingDoc> drawing = contex->TakeDocument();
        CDrawingDoc* taken = drawing.get();
        // Zero means the project took the drawing, and only then is ownership released. Otherwise
        // the unique_ptr deletes it and no windows are made.
        if (m_cProject.AppendQuorelObject(taken) == 0) {
            drawing.release();
            AddDrawingWindowFromDrawingDoc(taken);
            MarkModified();
        }
    } else {
        contex->DeleteDocument();
    }
    // Frees the context on both paths, so nothing may use contex after this.
    task.FreeContex();
}

void ProjectSession::OnTasksAllFinished(bool ownBatch)
{
    ClearQueuedFiles();
    // The views are refreshed only when the finished batch was this session's own; the queued keys
    // are dropped either way.
    if (ownBatch)
        UpdateViews();
}
