/*
 * Answers the drawing's cancel question from the renderer's locked state.
 */
#include "office/preview/CMyViewContex.h"

#include "office/preview/CDrawingPreviewRenderer.h"

int CMyViewContex::IsSignaledCancel()
{
    return m_pRenderer && m_pRenderer->IsCancelRequested() ? 1 : 0;
}
