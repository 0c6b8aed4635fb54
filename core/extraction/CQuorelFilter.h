#pragma once
// The table filters of one recognised drawing frame. InitUsingConfig places every active table of
// an extraction configuration in the frame (anchored at a corner of its inner border, scaled by
// the frame's scale, adapted to inch drawings, turned when upright, repeated across the frame when
// segmented); the drawing walk then hands it the frame's lines and texts, and SortOut collects the
// information tables, the segments of one table merged into one.
//
// One run: InitUsingConfig, lines (Accept), AnalysisTableDefine, texts (Accept), then SortOut or
// the table filters' GetCell. It belongs to the one thread that runs it.
#include "core/extraction/CQuorelTableFilter.h"
#include "geometry/CGeoObjectArray.h"

#include <memory>
#include <vector>

class CDelvanContex;
class CQuorelDelvanConfig;
class CQuorelTable;

// Modes of a frame filter.
enum : int {
    FILTER_MODE_EXTRACT = 1,       // lines go to the table filters and the row lines are analysed
    FILTER_MODE_COLLECT_LINES = 2, // lines are only collected in the frame filter's own lists
};

class CQuorelFilter {
public:
    // Copies of a segmented table beyond this many come from a configuration that does not fit
    // any sheet (a span of almost nothing): the copies stop there.
    static constexpr int kMaxSegments = 1000;

    CQuorelFilter() = default;
    CQuorelFilter(const CQuorelFilter&) = delete;
    CQuorelFilter& operator=(const CQuorelFilter&) = delete;
    ~CQuorelFilter() = default;

    // Places the tables of config (null: the built-in tables) in the frame whose inner border runs
    // from lowerLeft to upperRight, at scale drawing units per sheet millimetre (per inch in inch
    // drawings). A segmented table capped at kMaxSegments is reported to the context's report. 0.
    int InitUsingConfig(const ZPPoint& lowerLeft, const ZPPoint& upperRight, double scale,
                        const CQuorelDelvanConfig* config, int mode, CDelvanContex* contex = nullptr);

    double GetScale() const { return m_dScale; }
    int GetMode() const { return m_nMode; }

    // A line by its end points: 1 some table (or, in mode 2, the own lists) kept it, 0 none did,
    // -1 no memory.
    int Accept(const ZPPoint& p1, const ZPPoint& p2);
    // A text: mode 0 to the field its attach point hits, any other mode to every field by label.
    // The largest result, 0 when none took it, -1 no memory.
    int Accept(const CText& text, int mode);
    // The boxes (left, top, right, bottom) that hold every line some table filter may keep: each
    // list table's box grown by its line tolerance (an open side stays open). False when any line
    // may be kept (mode 2 collects them all); boxes then holds nothing.
    bool GetLineCatchBoxes(std::vector<ZPRect>& boxes) const;
    // In extraction mode, finds the row lines of every list table. 0, or the first negative result.
    int AnalysisTableDefine();
    // The first table filter's field hit by p, or null.
    CQuorelFieldFilter* HitTest(const ZPPoint& p);
    // Appends the information tables to tables, merging each into an earlier table of the same
    // name (letter case ignored) and the same columns. 1, or 0 when a table could not be allocated
    // (the tables added so far stay).
    int SortOut(std::vector<std::unique_ptr<CQuorelTable>>& tables, int mode);
    // Drops the caught texts and the own collected lines; the table filters and their lines stay.
    void Clear();

    // Table filters; an index outside the array is a programming error (std::out_of_range).
    int AddQuorelTableFilter(const CQuorelTableFilter& filter);
    CQuorelTableFilter& GetQuorelTableFilterAt(int index);
    void SetQuorelTableFilterAt(int index, const CQuorelTableFilter& filter);
    void RemoveQuorelTableFilterAt(int index, int count = 1);
    int GetQuorelTableFilterArraySize() const { return static_cast<int>(m_cTableFilters.size()); }

    // Lines collected in mode 2.
    const CGeoObjectArray& GetHorizontalLines() const { return m_cHorizontalLines; }
    const CGeoObjectArray& GetVerticalLines() const { return m_cVerticalLines; }

private:
    double m_dScale = 1.0;
    int m_nMode = FILTER_MODE_EXTRACT;
    std::vector<CQuorelTableFilter> m_cTableFilters;
    CGeoObjectArray m_cHorizontalLines;
    CGeoObjectArray m_cVerticalLines;
};
