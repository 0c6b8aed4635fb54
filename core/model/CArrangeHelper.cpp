#include "core/model/CArrangeHelper.h"

#include "core/model/CDrawingWindow.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr double kEpsilon = 1e-10;
// Widths (and then heights) closer than this count as equal when the packing list is ordered.
constexpr double kOrderTolerance = 0.01;

struct Region {
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
    double Area() const { return width * height; }
};

// The row one packing call builds: the taken window's record first, then the records of the trial
// that was kept.
struct Candidate {
    std::vector<CDrawingRect> records;
    double area = 0.0;
    double waste = 1.0;
    bool pocketUsed = false;
    bool Empty() const { return records.empty(); }
};

bool GoesBefore(const ZPSize& a, const ZPSize& b)
{
    if (a.cx - b.cx >= kOrderTolerance)
        return true;
    return std::fabs(a.cx - b.cx) < kOrderTolerance && a.cy - b.cy >= kOrderTolerance;
}

// What packing the rest beside a taken window gives in one of its two orientations.
struct Trial {
    std::vector<CDrawingRect> records;
    double strip = 0.0;
    double pocket = 0.0;
    double waste = 0.0;
};

// Runs the trial of each orientation that fits, keeps the one that wastes less (as is on a tie)
// and marks its windows as placed; the other trial's windows are released first, so no window
// is placed twice. True when the window is to be turned.
template <class PackingT, class RunTrial>
bool ChooseOrientation(PackingT& packing, const CDrawingRect& r, bool fitsAsIs, bool fitsTurned, Trial& asIs,
                       Trial& turned, RunTrial runTrial)
{
    if (fitsAsIs) {
        runTrial(asIs, r.width, r.height);
        packing.Mark(asIs.records, false);
    }
    if (fitsTurned)
        runTrial(turned, r.height, r.width);
    if (!fitsAsIs)
        asIs.waste = turned.waste + 10.0;
    if (!fitsTurned)
        turned.waste = asIs.waste + 10.0;
    const bool turn = turned.waste + kEpsilon <= asIs.waste;
    packing.Mark(turn ? asIs.records : turned.records, false);
    packing.Mark(turn ? turned.records : asIs.records, true);
    return turn;
}

} // namespace

// The working state of one packing: the records of the packing list and which of them are placed
// in the current trial (the windows' arranged flags are set from it once the packing is done).
struct CArrangeHelper::Packing {
    explicit Packing(Records list) : rects(std::move(list)), placed((rects.size() + 63) / 64, 0) {}

    bool IsPlaced(int i) const { return placed[static_cast<std::size_t>(i) / 64] >> (i % 64) & 1u; }
    void Mark(int i, bool on)
    {
        std::uint64_t& word = placed[static_cast<std::size_t>(i) / 64];
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        if (on && !(word & bit)) {
            word |= bit;
            --unplaced;
        } else if (!on && (word & bit)) {
            word &= ~bit;
            ++unplaced;
        }
    }
    void Mark(const Records& records, bool on)
    {
        for (const CDrawingRect& r : records)
            Mark(r.index, on);
    }

    // The first unplaced window that fits a region of that width and height, as it is or turned.
    // A window that may be turned but stands upright ends the search without one, as the packings
    // always did; Arrange lays such windows flat first, so they meet none.
    struct Fit {
        int index = -1;
        bool asIs = false;
        bool turned = false;
    };
    Fit FirstFit(double width, double height) const
    {
        for (const CDrawingRect& r : rects) {
            if (IsPlaced(r.index))
                continue;
            const bool canRotate = r.window->CanRotate() != 0;
            if (canRotate && r.height > r.width)
                return Fit{};
            const bool asIs = r.width < width + kEpsilon && r.height < height + kEpsilon;
            const bool turned = canRotate && r.height < width + kEpsilon && r.width < height + kEpsilon;
            if (asIs || turned)
                return Fit{r.index, asIs, turned};
        }
        return Fit{};
    }

    Records rects;
    std::vector<std::uint64_t> placed;
    int unplaced = static_cast<int>(rects.size());
};

void CArrangeHelper::InitSetting(const ZPSize& paper, double horizontalGap, double verticalGap, double lengthLimit)
{
    m_dPaperWidth = paper.cx;
    m_dPaperHeight = paper.cy;
    m_dHGap = horizontalGap;
    m_dVGap = verticalGap;
    m_dLengthLimit = lengthLimit;
    m_dBandStart = 0.0;
}

int CArrangeHelper::Arrange(std::list<CDrawingWindow*>* windows, ArrangMode mode, int autoFit, CReport* report)
{
    if (!windows)
        return 1;
    try {
        const double usableWidth = m_dPaperWidth - m_dOriginX;
        const double usableHeight = m_dPaperHeight - m_dOriginY;
        std::vector<CDrawingWindow*> column, oversize;
        std::list<CDrawingWindow*> packing;
        for (CDrawingWindow* window : *windows) {
            if (!window || !window->EnablePrint())
                continue;
            window->SetAutoFitScale(1.0);
            if (window->IsRotated())
                window->Rotate();
            window->SetArranged(0);
            if (mode == ARRANGE_COLUMN) {
                column.push_back(window);
                continue;
            }
            const ZPSize size = window->GetSize(1);
            if (std::min(size.cx, size.cy) > usableWidth || (!window->CanRotate() && size.cx > usableWidth)) {
                oversize.push_back(window);
                continue;
            }
            if (window->CanRotate() && size.cy > size.cx)
                window->Rotate();
            const ZPSize placed = window->GetSize(1);
            auto at = std::find_if(packing.begin(), packing.end(),
                                   [&](CDrawingWindow* other) { return GoesBefore(placed, other->GetSize(1)); });
            packing.insert(at, window);
        }

        if (mode == ARRANGE_COLUMN) {
            ArrangeColumn(column, autoFit);
            return 1;
        }

        Records records;
        records.reserve(packing.size());
        for (CDrawingWindow* window : packing) {
            const ZPSize size = window->GetSize(1);
            const ZPPoint position = window->GetPosition();
            records.push_back(CDrawingRect{window, size.cx, size.cy, position.x, position.y, window->IsRotated(),
                                           static_cast<int>(records.size())});
        }
        Packing state(std::move(records));
        Records placed;
        // Each arrangement starts its first band at the top, so arranging again gives the same
        // layout.
        m_dBandStart = 0.0;
        if (mode == ARRANGE_FILL_POCKETS)
            ArrangeSolution1(state, m_dOriginX, m_dOriginY, m_dPaperWidth, m_dPaperHeight, 0, 0, 0, 0, placed);
        else
            ArrangeSolution2(state, m_dOriginX, m_dOriginY, m_dPaperWidth, m_dPaperHeight, placed);

        double runningY = m_dOriginY;
        for (const CDrawingRect& r : placed) {
            r.window->SetPosition(ZPPoint(r.x, r.y));
            if ((r.rotated != 0) != (r.window->IsRotated() != 0))
                r.window->Rotate();
            r.window->SetArranged(1);
            runningY = std::max(runningY, r.y + r.height);
        }
        if (runningY - m_dOriginY > kEpsilon)
            runningY += m_dVGap;

        // Windows wider than the paper go below, turned to run along it and shrunk when allowed.
        for (CDrawingWindow* window : oversize) {
            if (!window->CanRotate())
                continue;
            const ZPSize size = window->GetSize(1);
            if (usableHeight <= usableWidth || size.cx >= size.cy)
                window->Rotate();
            const ZPSize turned = window->GetSize(1);
            if (autoFit)
                window->SetAutoFitScale(std::min(usableWidth / turned.cx, usableHeight / turned.cy));
            window->SetPosition(ZPPoint(m_dOriginX, runningY));
            runningY += turned.cy * window->GetAutoFitScale() + m_dVGap;
        }
        for (CDrawingWindow* window : oversize) {
            if (window->CanRotate())
                continue;
            window->SetPosition(ZPPoint(m_dOriginX, runningY));
            runningY += window->GetSize(1).cy + m_dVGap;
        }
        return 1;
    } catch (const std::bad_alloc&) {
        if (report)
            report->addRecord(ERRCODE_OUT_OF_MEMORY, QStringLiteral("Out of Memory!"));
        return 0;
    }
}

void CArrangeHelper::ArrangeColumn(const std::vector<CDrawingWindow*>& windows, int autoFit) const
{
    const double c = m_dPaperWidth - m_dOriginX;
    const double d = m_dPaperHeight - m_dOriginY;
    double runningY = m_dOriginY;
    for (CDrawingWindow* window : windows) {
        const ZPSize size = window->GetSize(1);
        if (std::min(size.cx, size.cy) <= c && (window->CanRotate() || size.cx <= c)) {
            const ZPSize full = window->GetSize(0);
            // Only a window that may turn is turned.
            if (window->CanRotate() && (full.cx > c || full.cy > d))
                window->Rotate();
            window->SetPosition(ZPPoint(m_dOriginX, runningY));
            runningY += window->GetSize(0).cy + m_dVGap;
        } else if (window->CanRotate()) {
            const ZPSize full = window->GetSize(0);
            if (c >= d || full.cx >= full.cy)
                window->Rotate();
            const ZPSize turned = window->GetSize(1);
            if (autoFit)
                window->SetAutoFitScale(std::min(c / turned.cx, d / turned.cy));
            window->SetPosition(ZPPoint(m_dOriginX, runningY));
            runningY += turned.cy * window->GetAutoFitScale() + m_dVGap;
        } else {
            window->SetPosition(ZPPoint(m_dOriginX, runningY));
            runningY += size.cy + m_dVGap;
        }
    }
}

double CArrangeHelper::ArrangeSolution2(Packing& packing, double x, double y, double width, double height,
                                   Records& placed)
{
    const Records& rects = packing.rects;
    if (rects.empty())
        return 0.0;
    const Packing::Fit fit = packing.FirstFit(width, height);
    if (fit.index < 0)
        return 0.0;
    const CDrawingRect& r = rects[static_cast<std::size_t>(fit.index)];
    const double area = r.width * r.height;
    packing.Mark(fit.index, true);

    // Each orientation packs the strip to the right of the window, as high as the window.
    Trial asIs, turned;
    auto runTrial = [&](Trial& trial, double w, double h) {
        trial.strip = ArrangeSolution2(packing, x + w + m_dHGap, y, width - w - m_dHGap, h, trial.records);
        const double total = (x < kEpsilon ? h : height) * width;
        trial.waste = (total - trial.strip - area) / total;
    };
    const bool turn = ChooseOrientation(packing, r, fit.asIs, fit.turned, asIs, turned, runTrial);
    const Trial& chosen = turn ? turned : asIs;

    const double w = turn ? r.height : r.width;
    const double h = turn ? r.width : r.height;
    placed.push_back(CDrawingRect{r.window, w, h, x, y, turn ? !r.rotated : r.rotated, r.index});
    placed.insert(placed.end(), chosen.records.begin(), chosen.records.end());
    double result = chosen.strip + area;
    if (height - h - m_dVGap > kEpsilon)
        result += ArrangeSolution2(packing, x, y + h + m_dVGap, width, height - h - m_dVGap, placed);
    return result;
}

double CArrangeHelper::ArrangeSolution1(Packing& packing, double x, double y, double width, double height, double ex,
                                   double ey, double ew, double eh, Records& placed)
{
    const Records& rects = packing.rects;
    if (rects.empty())
        return 0.0;
    const double hg = m_dHGap;
    const double vg = m_dVGap;
    const bool pocketUsable = ew > hg && ew > kEpsilon && eh > vg && eh > kEpsilon && x + width > ex;

    // One candidate row: the first window that fits, in the orientation that wastes less. With
    // the pocket, the row is kept under the row above and the pocket beside it is packed too.
    auto buildCandidate = [&](double rowWidth, bool withPocket) {
        Candidate candidate;
        const Packing::Fit fit = packing.FirstFit(rowWidth, height);
        if (fit.index < 0)
            return candidate;
        const CDrawingRect& r = rects[static_cast<std::size_t>(fit.index)];
        const double area = r.width * r.height;
        packing.Mark(fit.index, true);

        Trial asIs, turned;
        auto runTrial = [&](Trial& trial, double w, double h) {
            trial.strip = ArrangeSolution1(packing, x + w + hg, y, rowWidth - w - hg, h, 0, 0, 0, 0, trial.records);
            const double a = x < kEpsilon ? h : height;
            if (!withPocket) {
                const double total = a * rowWidth + ew * eh;
                trial.waste = (total - trial.strip - area) / total;
                return;
            }
            // The pocket reaches down by the row's own height: below the row the region is packed
            // by the next rows across its whole width.
            double pocketX = ex;
            for (const CDrawingRect& placedRect : trial.records)
                pocketX = std::max(pocketX, placedRect.x + placedRect.width + hg);
            const double pocketWidth = ew - (pocketX - ex);
            trial.pocket = ArrangeSolution1(packing, pocketX, ey, pocketWidth, eh + h, 0, 0, 0, 0, trial.records);
            const double total = ew * (eh + h) + h * (ex - x);
            trial.waste = (total - trial.strip - trial.pocket - area) / total;
        };
        const bool turn = ChooseOrientation(packing, r, fit.asIs, fit.turned, asIs, turned, runTrial);
        const Trial& chosen = turn ? turned : asIs;

        const double w = turn ? r.height : r.width;
        const double h = turn ? r.width : r.height;
        candidate.records.reserve(chosen.records.size() + 1);
        candidate.records.push_back(CDrawingRect{r.window, w, h, x, y, turn ? !r.rotated : r.rotated, r.index});
        candidate.records.insert(candidate.records.end(), chosen.records.begin(), chosen.records.end());
        candidate.area = chosen.strip + chosen.pocket + area;
        candidate.waste = chosen.waste;
        candidate.pocketUsed = chosen.pocket > kEpsilon;
        return candidate;
    };

    Candidate plain = buildCandidate(width, false);
    packing.Mark(plain.records, false);
    Candidate pocket;
    if (pocketUsable)
        pocket = buildCandidate(ex - x + 2.0 * hg, true);
    else
        pocket.waste = plain.waste + 10.0;
    if (plain.Empty() && pocket.Empty())
        return 0.0;

    bool tooLong = false;
    if (x < kEpsilon && !plain.Empty() && !pocket.Empty() && pocket.pocketUsed)
        tooLong = pocket.records.front().height + y - m_dBandStart > m_dLengthLimit;
    const bool choosePocket = pocket.waste - kEpsilon <= plain.waste && !tooLong;
    Candidate& chosen = choosePocket ? pocket : plain;
    const bool pocketUsed = choosePocket && pocket.pocketUsed;
    packing.Mark(choosePocket ? plain.records : pocket.records, false);
    packing.Mark(chosen.records, true);
    // The row kept may have no window when the other one was too long for the band.
    if (chosen.Empty())
        return 0.0;
    const CDrawingRect first = chosen.records.front();
    if (x < kEpsilon && first.height + y - m_dBandStart > m_dLengthLimit)
        tooLong = true;
    placed.insert(placed.end(), chosen.records.begin(), chosen.records.end());

    // The free places the row leaves: beside its baseline windows under the upper ones (P1), right
    // of everything (P2), and the pocket from above carried on (P3).
    const double rowHeight = first.height + vg;
    double baselineRight = x + first.width + hg;
    double upperBottom = y;
    double upperRight = x + first.width + hg;
    for (std::size_t i = 1; i < chosen.records.size(); ++i) {
        const CDrawingRect& r = chosen.records[i];
        if (r.y + r.height >= first.y + first.height - kEpsilon) {
            baselineRight = std::max(baselineRight, r.x + r.width + hg);
        } else {
            upperBottom = std::max(upperBottom, r.y + r.height + vg);
        }
        upperRight = std::max(upperRight, r.x + r.width + hg);
    }
    const Region p1{baselineRight, upperBottom, x + width - baselineRight, y + rowHeight - upperBottom};
    const Region p2{upperRight, y, x + width - upperRight, rowHeight};
    Region p3{ex, ey, ew, eh + rowHeight};
    if (ew > hg) {
        p3.x = std::max(ex, upperRight);
        p3.width = std::min(x + width, ex + ew) - p3.x;
    }

    bool fitsP1 = false, fitsP2 = false, fitsP3 = false;
    if (rowHeight > 3.0 * vg) {
        for (const CDrawingRect& r : rects) {
            if (packing.IsPlaced(r.index))
                continue;
            if (r.width <= p1.width || r.height <= p1.width) {
                fitsP1 = true;
                if (r.width <= p2.width || r.height <= p2.width)
                    fitsP2 = true;
            }
            if (r.width <= p3.width || r.height <= p3.width)
                fitsP3 = true;
            if (fitsP1 && fitsP2 && fitsP3)
                break;
        }
        if (tooLong)
            fitsP3 = false;
    }
    Region handed;
    bool handedIsP3 = false;
    if (!fitsP1 && !fitsP2) {
        handed = Region();
    } else if (fitsP3 && fitsP2) {
        handed = p1;
        if (p2.Area() > handed.Area())
            handed = p2;
        if (p3.Area() > handed.Area()) {
            handed = p3;
            handedIsP3 = true;
        }
    } else if (fitsP3) {
        handed = p1;
    } else {
        handed = fitsP2 && p2.Area() > p1.Area() ? p2 : p1;
    }
    if (x < kEpsilon && !pocketUsed && !handedIsP3)
        m_dBandStart = y;

    double result = chosen.area;
    bool packBelow = height - first.height - vg > kEpsilon;
    if (handed.width > kEpsilon && packing.unplaced == 1) {
        // The last window gets one more chance in the free place beside the row. Where it does not
        // fit there it goes below the row, as any other window: left out, it would keep the place
        // it had and lie over the windows placed since.
        result += ArrangeSolution1(packing, handed.x, handed.y, handed.width, handed.height + height - first.height, 0, 0,
                              0, 0, placed);
        packBelow = packBelow && packing.unplaced == 1;
    }
    if (packBelow) {
        result += ArrangeSolution1(packing, x, y + first.height + vg, width, height - first.height - vg, handed.x,
                              handed.y, handed.width, handed.height, placed);
    }
    return result;
}
