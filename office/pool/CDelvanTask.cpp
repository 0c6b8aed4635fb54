/*
 * Keeps one owner for each context as tasks are moved, and clears a context before deleting it,
 * whether the task is destroyed, assigned to or given another.
 */
#include "office/pool/CDelvanTask.h"

#include "office/pool/CDelvanThreadPool.h"
#include "office/pool/CMyDelvanContex.h"

CDelvanTask::CDelvanTask() = default;

CDelvanTask::CDelvanTask(QString path, std::unique_ptr<CMyDelvanContex> contex)
    : m_strPath(std::move(path)), m_pContex(std::move(contex))
{
}

CDelvanTask::~CDelvanTask()
{
    FreeContex();
}

CDelvanTask::CDelvanTask(CDelvanTask&&) noexcept = default;

CDelvanTask& CDelvanTask::operator=(CDelvanTask&& other) noexcept
{
    // Without this check a task moved onto itself would free its own context first.
    if (this != &other) {
        FreeContex();
        m_strPath = std::move(other.m_strPath);
        m_pContex = std::move(other.m_pContex);
        m_nId = other.m_nId;
    }
    return *this;
}

std::int64_t CDelvanTask::Submit(CDelvanThreadPool& pool)
{
    return pool.SubmitTask(*this);
}

void CDelvanTask::FreeContex()
{
    if (!m_pContex)
        return;
    m_pContex->Clear();
    m_pContex.reset();
}

void CDelvanTask::SetContex(std::unique_ptr<CMyDelvanContex> contex)
{
    FreeContex();
    m_pContex = std::move(contex);
}

std::unique_ptr<CMyDelvanContex> CDelvanTask::TakeContex()
{
    // Leaves the pointer null, so a later FreeContex does nothing.
    return std::move(m_pContex);
}
