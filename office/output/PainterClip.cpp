/*
 * Keeps a painter's clip as a list of device-space areas and an on/off flag. Update folds the
 * painter's changes into both, while Narrow and Restore bracket drawing that needs one more area
 * for a moment.
 */
#include "office/output/PainterClip.h"

#include <utility>

bool PainterClip::Update(const QPaintEngineState& state, const QTransform& transform)
{
    const QPaintEngine::DirtyFlags flags = state.state();
    bool changed = false;
    if (flags & QPaintEngine::DirtyClipEnabled) {
        m_enabled = state.isClipEnabled();
        changed = true;
    }
    // Handled after the enabled flag, because an area arriving in the same state decides the flag
    // anew.
    if (flags & (QPaintEngine::DirtyClipPath | QPaintEngine::DirtyClipRegion)) {
        QPainterPath area;
        if (flags & QPaintEngine::DirtyClipPath)
            area = state.clipPath();
        else
            area.addRegion(state.clipRegion());
        switch (state.clipOperation()) {
        case Qt::NoClip:
            m_areas.clear();
            m_enabled = false;
            break;
        case Qt::ReplaceClip:
            m_areas.assign(1, transform.map(area));
            m_enabled = true;
            break;
        case Qt::IntersectClip:
            m_areas.push_back(transform.map(area));
            m_enabled = true;
            break;
        }
        changed = true;
    }
    return changed;
}

void PainterClip::Clear()
{
    m_enabled = false;
    m_areas.clear();
}

PainterClip::Saved PainterClip::Narrow(const QPainterPath& deviceArea)
{
    Saved saved{m_enabled, m_areas};
    // Areas left from a clip that is switched off must not come alive when clipping is turned on
    // here; saved still holds them.
    if (!m_enabled)
        m_areas.clear();
    m_areas.push_back(deviceArea);
    m_enabled = true;
    return saved;
}

void PainterClip::Restore(Saved saved)
{
    m_enabled = saved.enabled;
    m_areas = std::move(saved.areas);
}
