#include "office/testing/PoolTestSupport.h"

#include "core/config/MainUserPreference.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CReport.h"
#include "core/model/CViewPort.h"
#include "core/model/TextUtilities.h"
#include "office/pool/CDelvanThread.h"
#include "office/pool/CDelvanThreadPool.h"
#include "dwg/DWGUserPreference.h"

namespace pooltest {

namespace {

class FakeViewPort : public CViewPort {
public:
    FakeViewPort(int result, bool cancels) : m_nResult(result), m_bCancels(cancels) {}
    int DelvInformation(int, CQuorelDelvanConfig*, CDelvanContex* contex) override
    {
        if (m_bCancels && contex)
            contex->SetStatus(DELV_CANCELLED);
        return m_nResult;
    }

private:
    int m_nResult;
    bool m_bCancels;
};

std::unique_ptr<CDrawingDoc> Document(const QString& path, int sheets, int result = 0, bool cancels = false)
{
    auto document = std::make_unique<CDrawingDoc>();
    document->SetFileName(path);
    for (int i = 0; i < sheets; ++i)
        document->AddViewPort(std::make_unique<FakeViewPort>(result, cancels), 0);
    return document;
}

class FakeAcceptHelper : public CFileAcceptHelper {
public:
    explicit FakeAcceptHelper(FakeDrawings& drawings) : m_drawings(drawings) {}
    std::unique_ptr<CDrawingDoc> AcceptFile(const QString& path, CDelvanContex* contex) override
    {
        return m_drawings.Read(path, contex);
    }

private:
    FakeDrawings& m_drawings;
};

bool Cancelled(CDelvanContex* contex)
{
    if (!contex || !contex->IsSignaledCancel())
        return false;
    contex->SetStatus(DELV_CANCELLED);
    return true;
}

} // namespace

void FakeDrawings::Set(const QString& fileName, Outcome outcome)
{
    std::lock_guard lock(m_mutex);
    m_cOutcomes[fileName] = outcome;
}

Outcome FakeDrawings::OutcomeOf(const QString& path) const
{
    QString name;
    SplitPath(path, &name, nullptr);
    std::lock_guard lock(m_mutex);
    const auto it = m_cOutcomes.find(name);
    return it == m_cOutcomes.end() ? Outcome::Sheet : it->second;
}

int FakeDrawings::Holding() const
{
    std::lock_guard lock(m_mutex);
    return m_nHolding;
}

bool FakeDrawings::WaitHolding(int count) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, kPatience, [&] { return m_nHolding == count; });
}

void FakeDrawings::ReleaseHolds()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_nReleases;
    }
    m_changed.notify_all();
}

void FakeDrawings::Release(const QString& fileName)
{
    {
        std::lock_guard lock(m_mutex);
        m_cReleased.push_back(fileName);
    }
    m_changed.notify_all();
}

bool FakeDrawings::WaitForRelease(const QString& path, CDelvanContex* contex, bool heedCancel)
{
    QString name;
    SplitPath(path, &name, nullptr);
    std::unique_lock lock(m_mutex);
    const std::uint64_t releases = m_nReleases;
    const auto released = [&] {
        return m_nReleases != releases || std::find(m_cReleased.begin(), m_cReleased.end(), name) != m_cReleased.end();
    };
    ++m_nHolding;
    m_changed.notify_all();
    bool cancelled = false;
    // The real reader polls for a cancellation while it reads; so does this one.
    while (!released()) {
        if (heedCancel) {
            lock.unlock();
            cancelled = Cancelled(contex);
            lock.lock();
            if (cancelled)
                break;
        }
        m_changed.wait_for(lock, 1ms);
    }
    --m_nHolding;
    m_changed.notify_all();
    return !cancelled;
}

std::function<std::unique_ptr<CFileAcceptHelper>()> FakeDrawings::Factory()
{
    return [this]() -> std::unique_ptr<CFileAcceptHelper> {
        if (m_nFailingHelpers.fetch_sub(1) > 0)
            return nullptr;
        ++m_nHelpersMade;
        return std::make_unique<FakeAcceptHelper>(*this);
    };
}

std::unique_ptr<CDrawingDoc> FakeDrawings::Read(const QString& path, CDelvanContex* contex)
{
    ++m_nFilesRead;
    switch (OutcomeOf(path)) {
    case Outcome::Sheet:
        return Document(path, 1);
    case Outcome::NoSheet:
        return Document(path, 0);
    case Outcome::ExtractFails:
        return Document(path, 1, -1);
    case Outcome::Unreadable:
        return nullptr;
    case Outcome::ReaderCancels:
        contex->SetStatus(DELV_CANCELLED);
        return nullptr;
    case Outcome::ExtractionCancels:
        return Document(path, 1, 0, true);
    case Outcome::Hold:
        return WaitForRelease(path, contex, true) ? Document(path, 1) : nullptr;
    case Outcome::Stubborn:
        WaitForRelease(path, contex, false);
        return Document(path, 1);
    case Outcome::Brief:
    case Outcome::Paced:
        for (int i = 0; i < (OutcomeOf(path) == Outcome::Paced ? 40 : 3); ++i) {
            if (Cancelled(contex))
                return nullptr;
            std::this_thread::sleep_for(100us);
        }
        return Document(path, 1);
    }
    return nullptr;
}

CDelvanTask MakeTask(const QString& path, TaskReceiver* notify)
{
    auto contex = std::make_unique<CountedContex>();
    contex->SetReport(std::make_unique<CReport>());
    contex->SetReceiver(notify);
    return CDelvanTask(path, std::move(contex));
}

TaskReceiver* ReceiverTag(int n)
{
    static char tags[16];
    return reinterpret_cast<TaskReceiver*>(&tags[n % 16]);
}

void RecordingSink::OnTaskFinished(CDelvanTask& task)
{
    if (onTaskFinished)
        onTaskFinished(task);
    Event event;
    event.kind = Event::TaskFinished;
    event.id = task.GetId();
    event.path = task.GetPath();
    event.thread = std::this_thread::get_id();
    if (CMyDelvanContex* contex = task.GetContex()) {
        event.status = contex->GetStatus();
        event.hasDocument = contex->GetDocument() != nullptr;
        event.slot = contex->GetWorkerSlot() ? contex->GetWorkerSlot()->GetIndex() : -1;
        event.receiver = contex->GetReceiver();
        if (const CReport* report = contex->GetReport())
            for (const ReportRecord& record : report->records()) {
                event.codes.push_back(record.code);
                event.texts.append(record.description);
            }
        // The project takes a document of status 0; here it is simply let go.
        contex->DeleteDocument();
    }
    task.FreeContex();
    Add(std::move(event));
}

void RecordingSink::OnTasksAllFinished(TaskReceiver* receiver)
{
    Event event;
    event.kind = Event::AllFinished;
    event.receiver = receiver;
    event.thread = std::this_thread::get_id();
    Add(std::move(event));
}

void RecordingSink::OnTasksCancelled(TaskReceiver* receiver)
{
    Event event;
    event.kind = Event::Cancelled;
    event.receiver = receiver;
    event.thread = std::this_thread::get_id();
    Add(std::move(event));
}

void RecordingSink::Add(Event event)
{
    {
        std::lock_guard lock(m_mutex);
        m_cEvents.push_back(std::move(event));
    }
    m_changed.notify_all();
}

std::vector<Event> RecordingSink::Events() const
{
    std::lock_guard lock(m_mutex);
    return m_cEvents;
}

int RecordingSink::Count(Event::Kind kind) const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const Event& event : m_cEvents)
        count += event.kind == kind ? 1 : 0;
    return count;
}

bool RecordingSink::WaitCount(Event::Kind kind, int count) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, kPatience, [&] {
        int seen = 0;
        for (const Event& event : m_cEvents)
            seen += event.kind == kind ? 1 : 0;
        return seen >= count;
    });
}

void RecordingSink::Clear()
{
    std::lock_guard lock(m_mutex);
    m_cEvents.clear();
}

bool WaitIdle(const CDelvanThreadPool& pool)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!pool.IsIdle()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

FrameRecognitionSettings::FrameRecognitionSettings()
    : m_savedDwg(DWGUserPreference::m_cDwgSettingConfig),
      m_savedForms(MainUserPreference::m_cPredefineDrawingFormList),
      m_savedProportions(MainUserPreference::m_cProportionList),
      m_savedExtraction(MainUserPreference::m_cQuorelDelvanConfig)
{
    DWGUserPreference::m_cDwgSettingConfig.CharacterizeMode = 1;
    DWGUserPreference::m_cDwgSettingConfig.SpaceToPrint = 3;
    MainUserPreference::m_cPredefineDrawingFormList.Initial();
    MainUserPreference::m_cProportionList.Initial();
    MainUserPreference::m_cQuorelDelvanConfig.Initial(1);
}

FrameRecognitionSettings::~FrameRecognitionSettings()
{
    DWGUserPreference::m_cDwgSettingConfig = m_savedDwg;
    MainUserPreference::m_cPredefineDrawingFormList = m_savedForms;
    MainUserPreference::m_cProportionList = m_savedProportions;
    MainUserPreference::m_cQuorelDelvanConfig = m_savedExtraction;
}

} // namespace pooltest
