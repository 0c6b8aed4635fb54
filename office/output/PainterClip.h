#pragma once
// The painter's clip as the paint engines of output files keep it: the clip areas in device
// coordinates, all of which apply while clipping is on. QPainter hands an engine the clip as
// changes (replace, intersect, none, on, off), replaying every area after a restore.
#include <QPaintEngine>
#include <QPainterPath>
#include <QTransform>

#include <vector>

class PainterClip {
public:
    // Takes the clip changes of the state, its areas given in the coordinates that transform
    // maps to the device (the painter's, set before the areas come). True when the clip changed.
    bool Update(const QPaintEngineState& state, const QTransform& transform);
    void Clear();

    bool Enabled() const { return m_enabled; }
    // The areas that apply, in device coordinates; none while clipping is off.
    const std::vector<QPainterPath>& Areas() const { return m_enabled ? m_areas : kNone; }
    // Adds an area of its own (device coordinates) and turns clipping on; Restore puts back what
    // was before.
    struct Saved {
        bool enabled;
        std::vector<QPainterPath> areas;
    };
    Saved Narrow(const QPainterPath& deviceArea);
    void Restore(Saved saved);

private:
    static inline const std::vector<QPainterPath> kNone;
    bool m_enabled = false;
    std::vector<QPainterPath> m_areas;
};
