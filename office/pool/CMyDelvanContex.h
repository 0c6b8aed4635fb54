#pragma once
// The context of one extraction task: besides the project, report, progress meter and status of
// every context, the drawing document read for the task, the worker slot that runs it (its
// cancellation link) and the receiver (the project's session) that is to take the result.
#include "host/CDelvanContex.h"

#include <memory>

class CDelvanThread;
class CDrawingDoc;
class TaskReceiver;

class CMyDelvanContex : public CDelvanContex {
public:
    CMyDelvanContex();
    ~CMyDelvanContex() override;

    // Nonzero when the worker slot running the task has been asked to cancel; 0 without a slot.
    int IsSignaledCancel() override;
    // Deletes the held document, then the report and the progress meter.
    void Clear() override;

    CDrawingDoc* GetDocument() const { return m_pDocument.get(); }
    void SetDocument(std::unique_ptr<CDrawingDoc> document);
    // Hands the document over (the context forgets it).
    std::unique_ptr<CDrawingDoc> TakeDocument();
    void DeleteDocument();

    CDelvanThread* GetWorkerSlot() const { return m_pWorkerSlot; }
    void SetWorkerSlot(CDelvanThread* slot) { m_pWorkerSlot = slot; }

    TaskReceiver* GetReceiver() const { return m_pReceiver; }
    void SetReceiver(TaskReceiver* receiver) { m_pReceiver = receiver; }

private:
    std::unique_ptr<CDrawingDoc> m_pDocument;
    CDelvanThread* m_pWorkerSlot = nullptr;        // not owned
    TaskReceiver* m_pReceiver = nullptr;           // not owned
};
