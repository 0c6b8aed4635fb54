#pragma once
// The steps of one progress display (a bar of the multi-task progress dialog, the status bar's
// progress): counts the steps of a phase, wraps past the limit and says when the display is worth
// redrawing, which is only when the progress grew by more than 0.7 percentage points since the
// last redraw. A limit of 0 or below has no range: its steps are not counted and never redraw.
class ProgressCounter {
public:
    // The number of steps of the phase; position and shown position back to 0.
    void SetLimit(int limit);
    // Position and shown position back to 0; the limit stays.
    void Reset();
    // One step; true when the display is to be redrawn at the new position (then Shown()).
    bool Step();

    int Limit() const { return m_nLimit; }
    int Position() const { return m_nPosition; }
    // The position the display shows.
    int Shown() const { return m_nShown; }

private:
    int m_nLimit = 0;
    int m_nPosition = 0;
    int m_nShown = 0;
};
