#pragma once
// One extraction job of the pool: a drawing file and the context that carries its report,
// progress meter, cancellation link and the document that receives the result.
//
// The task owns its context. A task is moved, never copied: the submitter's template hands the
// context to the queued task, the queued task to its worker slot, and the receiver of the
// finished-task notification (or the pool, during a cancellation) releases it with FreeContex.
#include <QString>

#include <cstdint>
#include <memory>

class CDelvanThreadPool;
class CMyDelvanContex;

class CDelvanTask {
public:
    CDelvanTask();
    explicit CDelvanTask(QString path, std::unique_ptr<CMyDelvanContex> contex = nullptr);
    virtual ~CDelvanTask();
    CDelvanTask(CDelvanTask&&) noexcept;
    CDelvanTask& operator=(CDelvanTask&&) noexcept;

    // Queues a copy of the task on the pool, with the next task id, and adds the id to the pool's
    // pending ids: the id. The copy takes the context. 0 when the copy cannot be made and -1 when
    // the queue refuses it; the context then stays with this task.
    std::int64_t Submit(CDelvanThreadPool& pool);
    // Clears and deletes the context, if any.
    virtual void FreeContex();

    const QString& GetPath() const { return m_strPath; }
    void SetPath(const QString& path) { m_strPath = path; }
    CMyDelvanContex* GetContex() const { return m_pContex.get(); }
    void SetContex(std::unique_ptr<CMyDelvanContex> contex);
    std::unique_ptr<CMyDelvanContex> TakeContex();
    std::int64_t GetId() const { return m_nId; }
    void SetId(std::int64_t id) { m_nId = id; }

private:
    QString m_strPath;
    std::unique_ptr<CMyDelvanContex> m_pContex;
    std::int64_t m_nId = -1;
};
