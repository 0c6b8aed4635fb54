/*
 * Answers cancellation queries from the worker slot's state and owns the task's drawing document
 * until it is taken or deleted.
 */
#include "office/pool/CMyDelvanContex.h"

#include "core/model/CDrawingDoc.h"
#include "office/pool/CDelvanThread.h"

CMyDelvanContex::CMyDelvanContex() = default;

CMyDelvanContex::~CMyDelvanContex() = default;

int CMyDelvanContex::IsSignaledCancel()
{
    return m_pWorkerSlot && m_pWorkerSlot->GetState() == CDelvanThread::STATE_CANCEL ? 1 : 0;
}

void CMyDelvanContex::Clear()
{
    m_pDocument.reset();
    CDelvanContex::Clear();
}

void CMyDelvanContex::SetDocument(std::unique_ptr<CDrawingDoc> document)
{
    m_pDocument = std::move(document);
}

std::unique_ptr<CDrawingDoc> CMyDelvanContex::TakeDocument()
{
    // Moving out leaves the member null, so a second call returns null.
    return std::move(m_pDocument);
}

void CMyDelvanContex::DeleteDocument()
{
    m_pDocument.reset();
}
