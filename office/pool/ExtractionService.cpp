/*
 * Owns the pool and routes its notifications. Receivers queue tasks on the pool and call
 * StartTasks; a finished task comes back through OnTaskFinished to the receiver recorded in its
 * context. Receivers are held as raw pointers, so presence in m_cReceivers decides whether one may
 * still be called.
 */
#include "office/pool/ExtractionService.h"

#include "core/model/CReport.h"
#include "office/pool/CDelvanTask.h"
#include "office/pool/CMyDelvanContex.h"
#include "office/pool/ExtractionListener.h"
#include "office/pool/TaskReceiver.h"

#include <algorithm>

ExtractionService::ExtractionService(CDelvanThreadPool::AcceptHelperFactory factory)
    : m_pPool(std::make_unique<CDelvanThreadPool>(std::move(factory)))
{
}

ExtractionService::~ExtractionService()
{
    // The list is moved out first, so a receiver that calls Detach from OnServiceGone does not
    // change the vector being walked.
    const std::vector<TaskReceiver*> receivers = std::move(m_cReceivers);
    m_cReceivers.clear();
    for (TaskReceiver* receiver : receivers)
        receiver->OnServiceGone();
    m_pPool.reset();
}

int ExtractionService::Start(int processors, QObject* uiObject)
{
    const int started = processors < 0 ? m_pPool->Start() : m_pPool->Start(processors);
    if (started < 0)
        return -1;
    m_pPool->SetNotifications(this, uiObject);
    return 0;
}

void ExtractionService::Attach(TaskReceiver* receiver)
{
    if (receiver && !IsAttached(receiver))
        m_cReceivers.push_back(receiver);
}

void ExtractionService::Detach(TaskReceiver* receiver)
{
    std::erase(m_cReceivers, receiver);
}

bool ExtractionService::IsAttached(const TaskReceiver* receiver) const
{
    return std::find(m_cReceivers.begin(), m_cReceivers.end(), receiver) != m_cReceivers.end();
}

TaskProgressBars* ExtractionService::PrepareProgressBars()
{
    return m_pListener ? m_pListener->PrepareProgressBars() : nullptr;
}

void ExtractionService::StartTasks()
{
    // The count is read before the kick, because the dispatcher starts taking tasks from the queue
    // once it is woken.
    if (m_pListener)
        m_pListener->OnTasksStarting(m_pPool->GetPendingCount() > 0);
    m_pPool->Kick();
}

void ExtractionService::OnTaskFinished(CDelvanTask& task)
{
    if (m_pListener)
        m_pListener->OnTaskEnded();
    CMyDelvanContex* contex = task.GetContex();
    if (!contex)
        return;
    if (CReport* report = contex->GetReport())
        report->Flush();
    TaskReceiver* receiver = contex->GetReceiver();
    // The context's pointer may outlive its receiver, so it is looked up in the attached list
    // before it is dereferenced.
    if (receiver && IsAttached(receiver))
        receiver->OnTaskFinished(task);
    else
        // The project was closed meanwhile: the drawing goes with the context.
        task.FreeContex();
}

void ExtractionService::OnTasksAllFinished(TaskReceiver* batchReceiver)
{
    // A receiver may detach while it is told (copy).
    const std::vector<TaskReceiver*> receivers = m_cReceivers;
    // An earlier receiver's handler may detach a later one: if A detaches B, B is still in the
    // copy but is skipped here.
    for (TaskReceiver* receiver : receivers)
        if (IsAttached(receiver))
            receiver->OnTasksAllFinished(receiver == batchReceiver);
    if (m_pListener)
        m_pListener->OnTasksAllFinished();
}

void ExtractionService::OnTasksCancelled(TaskReceiver*)
{
    if (m_pListener)
        m_pListener->OnTasksCancelled();
}
