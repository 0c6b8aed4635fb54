#include "office/pool/CDelvanThread.h"

#include "office/pool/CDelvanThreadPool.h"
#include "office/pool/CMyDelvanContex.h"
#include "core/config/MainUserPreference.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CDrawingDoc.h"
#include "host/CFileAcceptHelper.h"
#include "host/CHostAppProgressMeter.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/ProgressPhase.h"
#include "core/model/TextUtilities.h"

#include <exception>
#include <new>
#include <string>
#include <system_error>

namespace {

constexpr int kLoadedStringId = 136;
constexpr int kExtractedStringId = 150;
// The steps of a task's own phase: reading the drawing with its sheets, extracting them.
constexpr int kTaskSteps = 2;

// One step of the task's phase (no other phase is open between the steps of the work).
void StepTaskPhase(CDelvanContex& contex)
{
    if (CHostAppProgressMeter* meter = contex.GetProgressMeter())
        meter->meterProgress();
}

void AddRecord(CDelvanContex& contex, int code, const QString& text)
{
    if (CReport* report = contex.GetReport())
        report->addRecord(code, text);
}

// A record of an error or warning code: the line's head followed by the code's text.
void AddCodeRecord(CDelvanContex& contex, int code, const QString& line)
{
    AddRecord(contex, code, line + CSharedGlobals::ErrorWarningText(code));
}

// The extension after the last period of the file name, lower-cased; empty when there is none.
QString LowerExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

bool IsDrawingExtension(const QString& extension)
{
    return extension == QLatin1String("dwg") || extension == QLatin1String("dxf");
}

// The project's own extraction configuration, else the process-wide one.
CQuorelDelvanConfig* ExtractionConfigOf(const CDelvanContex& contex)
{
    CQuorelProject* project = contex.GetProject();
    if (project && project->m_pQuorelDelvanConfig)
        return project->m_pQuorelDelvanConfig.get();
    return &MainUserPreference::m_cQuorelDelvanConfig;
}

} // namespace

CDelvanThread::CDelvanThread() = default;

CDelvanThread::~CDelvanThread()
{
    Quit();
}

int CDelvanThread::StartWorker(CDelvanThreadPool* pool, int index, const std::shared_ptr<SyncEvent::Group>& idleGroup)
{
    m_pPool = pool;
    m_nIndex = index;
    m_pIdleEvent = std::make_unique<SyncEvent>(SyncEvent::Mode::ManualReset, idleGroup);
    auto ownGroup = std::make_shared<SyncEvent::Group>();
    m_pStartEvent = std::make_unique<SyncEvent>(SyncEvent::Mode::AutoReset, ownGroup);
    m_pQuitEvent = std::make_unique<SyncEvent>(SyncEvent::Mode::AutoReset, ownGroup);
    try {
        // Idle before the thread runs: the dispatcher may hand it a task at once, and the lowest
        // idle slot is to get it whichever thread got going first.
        SetState(STATE_IDLE);
        m_pIdleEvent->Set();
        m_cThread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        m_pIdleEvent->Reset();
        SetState(STATE_NO_THREAD);
        return -1;
    }
    m_nThreadId = m_cThread.get_id();
    return 0;
}

void CDelvanThread::Quit()
{
    if (!m_cThread.joinable())
        return;
    m_pQuitEvent->Set();
    m_cThread.join();
    SetState(STATE_NO_THREAD);
}

int CDelvanThread::GetState() const
{
    SingleThreadGuard lock(m_csLock);
    return m_nState;
}

void CDelvanThread::SetState(int state)
{
    SingleThreadGuard lock(m_csLock);
    m_nState = state;
}

bool CDelvanThread::ChangeState(int from, int to)
{
    SingleThreadGuard lock(m_csLock);
    if (m_nState != from)
        return false;
    m_nState = to;
    return true;
}

void CDelvanThread::Assign(CDelvanTask task)
{
    m_cTask = std::move(task);
    // Busy from here on, not only once the worker wakes: a task handed over is not idle time.
    SetState(STATE_BUSY);
    m_pIdleEvent->Reset();
    m_pStartEvent->Set();
}

void CDelvanThread::Run()
{
    for (;;) {
        const std::optional<int> woken = SyncEvent::WaitAny({m_pStartEvent.get(), m_pQuitEvent.get()});
        if (!woken || *woken != 0)
            return;
        m_pIdleEvent->Reset();
        ChangeState(STATE_IDLE, STATE_BUSY);
        RunTask();
        if (GetState() == STATE_CANCEL)
            m_cTask.FreeContex();
        else
            m_pPool->OnTaskDone(m_cTask);
        SetState(STATE_IDLE);
        m_pIdleEvent->Set();
    }
}

void CDelvanThread::RunTask()
{
    CMyDelvanContex* contex = m_cTask.GetContex();
    if (!contex)
        return;
    contex->SetWorkerSlot(this);
    contex->SetStatus(DELV_STARTED);
    QString fileName;
    SplitPath(m_cTask.GetPath(), &fileName, nullptr);
    if (CHostAppProgressMeter* meter = contex->GetProgressMeter())
        meter->setPrefix(fileName.toStdWString().c_str());
    if (!IsDrawingExtension(LowerExtension(fileName)))
        return;

    // The task's own phase holds the worker's bar from reading to extracting, so that the label
    // names the file once and the bar fills as the phases of the work inside it go on.
    const ProgressPhase phase(contex->GetProgressMeter(), nullptr, kTaskSteps);
    const QString line = m_cTask.GetPath() + QStringLiteral(":   ");
    try {
        ReadDrawing(*contex, line);
    } catch (const std::bad_alloc&) {
        // Nothing read is passed on after a failure part-way.
        contex->DeleteDocument();
        contex->SetStatus(DELV_CANCELLED);
        CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
        AddCodeRecord(*contex, ERRCODE_OUT_OF_MEMORY, line);
    } catch (const std::exception&) {
        contex->DeleteDocument();
        contex->SetStatus(DELV_EXTRACT_FAILED);
        AddCodeRecord(*contex, ERRCODE_UNKNOWN, line);
    }
}

void CDelvanThread::ReadDrawing(CMyDelvanContex& contex, const QString& line)
{
    const QString& path = m_cTask.GetPath();
    CFileAcceptHelper* helper = AcceptHelper();
    if (!helper) {
        // The task fails; the slot stays usable and tries again with its next file.
        CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
        AddCodeRecord(contex, ERRCODE_OUT_OF_MEMORY, line);
        return;
    }
    // The process-wide configuration is not replaced while the file is read and extracted.
    const MainUserPreference::ConfigurationUse use;
    std::unique_ptr<CDrawingDoc> document = helper->AcceptFile(path, &contex);
    StepTaskPhase(contex);
    if (document && !document->GetViewPorts()->empty()) {
        contex.SetDocument(std::move(document));
        QString loaded = CResourceString(kLoadedStringId, QStringLiteral("正在处理文件%s... 加载成功！")).Text();
        AddRecord(contex, -1, loaded.replace(QLatin1String("%s"), path));
        ExtractDrawing(contex, line);
    } else if (document) {
        contex.SetDocument(std::move(document));
        AddCodeRecord(contex, WARNCODE_NO_FRAME, line);
        contex.SetStatus(DELV_NO_VIEWPORT);
    } else if (contex.GetStatus() != DELV_CANCELLED) {
        AddCodeRecord(contex, ERRCODE_FILE_OPEN, line);
    }
}

void CDelvanThread::ExtractDrawing(CMyDelvanContex& contex, const QString& line)
{
    if (GetState() == STATE_CANCEL) {
        contex.DeleteDocument();
        contex.SetStatus(DELV_CANCELLED);
        return;
    }
    const int extracted = contex.GetDocument()->DelvInformation(1, ExtractionConfigOf(contex), &contex);
    StepTaskPhase(contex);
    if (extracted < 0) {
        contex.SetStatus(DELV_EXTRACT_FAILED);
        AddCodeRecord(contex, WARNCODE_EXTRACTION_FAILED, line);
    } else if (contex.GetStatus() == DELV_CANCELLED) {
        contex.DeleteDocument();
    } else {
        contex.SetStatus(DELV_SUCCESS);
        AddRecord(contex, -1, line + CResourceString(kExtractedStringId, QStringLiteral("图纸信息提取成功")).Text());
    }
}

CFileAcceptHelper* CDelvanThread::AcceptHelper()
{
    if (!m_pAcceptHelper) {
        try {
            m_pAcceptHelper = m_pPool->CreateAcceptHelper();
        } catch (const std::bad_alloc&) {
            m_pAcceptHelper.reset();
        }
    }
    return m_pAcceptHelper.get();
}
