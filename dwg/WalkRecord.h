#pragma once
// What one extraction walk of a layout delivered, in the walk's order: the segments and the
// texts, and the report records it wrote. Walking the layout again in the same mode delivers the
// same, as long as the walk changed nothing in the drawing (walks rewrite texts and may add the
// parts of proxy entities), so the sheets of a layout can take their shares from one record
// instead of walking the whole layout each: the segments that some list table of a sheet's filter
// may keep and the texts inside the sheet's window, found through indexes of their boxes.
#include "core/model/ZPPoint.h"
#include "geometry/BoxIndex.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class C3Point;
class CExtents;
class CQuorelFilter;
class CReport;

class WalkRecord {
public:
    // What the replays of one record may hand out together, lines and texts alike. Sheets whose
    // tables and windows hold what many other sheets hold (frames drawn over each other) would
    // each take a share of the whole layout, so that the layout's extraction grew with the square
    // of its sheets; past the budget the replays hand out nothing. Ten thousand sheets in a hundred
    // rows, whose detail lists take every line above them, take about twenty million.
    static constexpr std::size_t kDeliveryBudget = std::size_t{1} << 25;

    explicit WalkRecord(std::size_t deliveryBudget = kDeliveryBudget) : m_nBudget(deliveryBudget) {}

    void AddSegment(const C3Point& p, const C3Point& q);
    void AddText(const ZPPoint& p, char hAlign, char vAlign, const QString& contents);
    void AddReport(int code, const QString& description, const QString& message);
    // The walk changed the drawing: another walk may deliver something else.
    void NoteChange() { m_bChangedDrawing = true; }
    bool ChangedDrawing() const { return m_bChangedDrawing; }

    // Builds the indexes; once, after the walk and before the first replay.
    void Finish();
    // Hands the filter, in the walk's order, what a walk in that mode with that window (null:
    // none) would have handed it. After each delivery, afterEach (when set) may stop the replay
    // by returning false. False, handing nothing, once the share would overrun what is left of
    // the budget: the budget is then spent for every later replay.
    bool Replay(CQuorelFilter& filter, int mode, const CExtents* window,
                const std::function<bool()>& afterEach = {}) const;
    // Writes the walk's report records again, for a replay that stands for a walk.
    void RepeatReports(CReport* report) const;

private:
    struct Segment {
        ZPPoint p, q;
        std::uint32_t order;
    };
    struct Text {
        ZPPoint p;
        char hAlign, vAlign;
        QString contents;
        std::uint32_t order;
    };
    struct Report {
        int code;
        QString description, message;
    };
    void SegmentsFor(const CQuorelFilter& filter, std::vector<int>& found) const;
    void TextsIn(const CExtents* window, std::vector<int>& found) const;

    std::vector<Segment> m_cSegments;
    std::vector<Text> m_cTexts;
    std::vector<Report> m_cReports;
    std::uint32_t m_nNext = 0;
    bool m_bChangedDrawing = false;
    std::size_t m_nBudget;
    // What the replays have handed out; they leave the record as it was recorded, so they are const.
    mutable std::size_t m_nDelivered = 0;
    mutable bool m_bBudgetSpent = false;
    BoxIndex m_cSegmentIndex;
    BoxIndex m_cTextIndex;
};
