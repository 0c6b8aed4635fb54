#include "geometry/CompositeHits.h"

#include <algorithm>
#include <cmath>

#include "geometry/CCompositeCurve.h"
#include "geometry/CCurvePair.h"
#include "geometry/CRealArray.h"

GeoStatus GatherCompositeHits(const CCompositeCurve& composite, bool segmentIsFirst, const CompositeSegmentStep& step,
                              std::vector<CompositeHit>& hits)
{
    for (int i = 1; i <= composite.NumOfSegments(); ++i) {
        CRealArray onFirst, onSecond;
        const GeoStatus status = step(composite.Segment(i - 1), onFirst, onSecond);
        if (status == GEO_NO_MEMORY)
            return status;
        if (status != GEO_OK || onFirst.Size() != onSecond.Size())
            continue;
        const CRealArray& onSegment = segmentIsFirst ? onFirst : onSecond;
        for (int k = 0; k < onSegment.Size(); ++k) {
            double x = 0.0;
            if (composite.SegmentToCurve(i, onSegment[k], x) != GEO_OK)
                continue;
            hits.push_back(segmentIsFirst ? CompositeHit{x, onSecond[k]} : CompositeHit{onFirst[k], x});
        }
    }
    return GEO_OK;
}

GeoStatus StoreCompositeHits(const CCurvePair& pair, std::vector<CompositeHit>& hits, bool byFirst,
                             CRealArray& params1, CRealArray& params2)
{
    const auto key = [byFirst](const CompositeHit& h) { return byFirst ? h.first : h.second; };
    std::stable_sort(hits.begin(), hits.end(),
                     [&](const CompositeHit& a, const CompositeHit& b) { return key(a) < key(b); });
    std::vector<CompositeHit> kept;
    for (const CompositeHit& h : hits) {
        const bool repeated = std::any_of(kept.begin(), kept.end(), [&](const CompositeHit& k) {
            return std::fabs(k.first - h.first) <= 1e-6 && std::fabs(k.second - h.second) <= 1e-6;
        });
        if (!repeated)
            kept.push_back(h);
    }
    for (const CompositeHit& h : kept) {
        const GeoStatus status = pair.Append(params1, params2, h.first, h.second);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}
