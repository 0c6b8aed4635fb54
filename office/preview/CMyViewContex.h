#pragma once
// The view context of preview drawings: a drawing asks it whether to stop, and it answers from
// its renderer's state (a newer request or a stop cancels the drawing in progress).
#include "core/model/CViewContex.h"

class CDrawingPreviewRenderer;

class CMyViewContex : public CViewContex {
public:
    explicit CMyViewContex(const CDrawingPreviewRenderer* renderer = nullptr) : m_pRenderer(renderer) {}

    // Nonzero while the renderer's drawing is to be cancelled; 0 without a renderer.
    int IsSignaledCancel() override;

private:
    const CDrawingPreviewRenderer* m_pRenderer;
};
