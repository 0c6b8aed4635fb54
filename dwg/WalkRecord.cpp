#include "dwg/WalkRecord.h"

#include "core/extraction/CQuorelFilter.h"
#include "core/model/CReport.h"
#include "dwg/AccepterContext.h"
#include "dwg/TextAccepters.h"
#include "geometry/C3Point.h"
#include "geometry/CExtents.h"

#include <algorithm>

void WalkRecord::AddSegment(const C3Point& p, const C3Point& q)
{
    m_cSegments.push_back({ZPPoint(p.x, p.y), ZPPoint(q.x, q.y), m_nNext++});
}

void WalkRecord::AddText(const ZPPoint& p, char hAlign, char vAlign, const QString& contents)
{
    m_cTexts.push_back({p, hAlign, vAlign, contents, m_nNext++});
}

void WalkRecord::AddReport(int code, const QString& description, const QString& message)
{
    m_cReports.push_back({code, description, message});
}

void WalkRecord::Finish()
{
    m_cSegmentIndex.Reserve(m_cSegments.size());
    for (const Segment& s : m_cSegments)
        m_cSegmentIndex.Add(s.p.x, s.p.y, s.q.x, s.q.y);
    m_cSegmentIndex.Build();
    m_cTextIndex.Reserve(m_cTexts.size());
    for (const Text& t : m_cTexts)
        m_cTextIndex.Add(t.p.x, t.p.y, t.p.x, t.p.y);
    m_cTextIndex.Build();
}

void WalkRecord::SegmentsFor(const CQuorelFilter& filter, std::vector<int>& found) const
{
    found.clear();
    std::vector<ZPRect> boxes;
    if (!filter.GetLineCatchBoxes(boxes)) {
        found.resize(m_cSegments.size());
        for (std::size_t i = 0; i < found.size(); ++i)
            found[i] = static_cast<int>(i);
        return;
    }
    // A table keeps a line only with both ends in its box. Each box's lines come in ascending
    // order: merged, not sorted again.
    std::vector<int> inBox;
    for (const ZPRect& box : boxes) {
        m_cSegmentIndex.QueryInside(box.left, box.bottom, box.right, box.top, inBox);
        const auto middle = static_cast<std::ptrdiff_t>(found.size());
        found.insert(found.end(), inBox.begin(), inBox.end());
        std::inplace_merge(found.begin(), found.begin() + middle, found.end());
    }
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

void WalkRecord::TextsIn(const CExtents* window, std::vector<int>& found) const
{
    if (!window) {
        found.resize(m_cTexts.size());
        for (std::size_t i = 0; i < found.size(); ++i)
            found[i] = static_cast<int>(i);
        return;
    }
    m_cTextIndex.Query(window->MinX(), window->MinY(), window->MaxX(), window->MaxY(), found);
    // The walk's own test: strictly inside the window.
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](int i) {
                                   const ZPPoint& p = m_cTexts[static_cast<std::size_t>(i)].p;
                                   return !window->Contain(C3Point(p.x, p.y, 0.0), 1);
                               }),
                found.end());
}

bool WalkRecord::Replay(CQuorelFilter& filter, int mode, const CExtents* window,
                        const std::function<bool()>& afterEach) const
{
    if (m_bBudgetSpent)
        return false;
    const auto bits = static_cast<std::uint16_t>(mode);
    std::vector<int> segments;
    std::vector<int> texts;
    if (bits & ACCEPT_TABLE_LINES)
        SegmentsFor(filter, segments);
    if (bits & (ACCEPT_TABLE_TEXTS | ACCEPT_FIELD_TEXTS))
        TextsIn(window, texts);
    const std::size_t share = segments.size() + texts.size();
    if (share > m_nBudget - m_nDelivered) {
        m_bBudgetSpent = true;
        return false;
    }
    m_nDelivered += share;
    // Both kinds merged back into the walk's order.
    auto s = segments.begin();
    auto t = texts.begin();
    while (s != segments.end() || t != texts.end()) {
        const Segment* segment = s != segments.end() ? &m_cSegments[static_cast<std::size_t>(*s)] : nullptr;
        const Text* text = t != texts.end() ? &m_cTexts[static_cast<std::size_t>(*t)] : nullptr;
        if (segment && (!text || segment->order < text->order)) {
            filter.Accept(segment->p, segment->q);
            ++s;
        } else {
            HandTextToFilter(filter, bits, text->p, text->hAlign, text->vAlign, text->contents);
            ++t;
        }
        if (afterEach && !afterEach())
            return true;
    }
    return true;
}

void WalkRecord::RepeatReports(CReport* report) const
{
    if (!report)
        return;
    for (const Report& r : m_cReports)
        report->addRecord(r.code, r.description, r.message);
}
