/*
 * Reports 1 once the attached renderer has a cancel request, and 0 otherwise, including when there
 * is no renderer.
 */
#include "app/shell/CMyViewContex.h"

#include "app/shell/CDrawingPreviewRenderer.h"

int CMyViewContex::IsSignaledCancel()
{
    return m_pRenderer && m_pRenderer->IsCancelRequested() ? 1 : 0;
}
