#pragma once
// The bookkeeping the composite pair kinds share: intersections gathered segment by segment as
// pairs, converted to composite parameters, then ordered and handed out without being parted.
#include <functional>
#include <vector>

#include "geometry/GeoDefs.h"

class CCompositeCurve;
class CCurve;
class CCurvePair;
class CRealArray;

struct CompositeHit {
    double first;
    double second;
};

// What happens to one segment: onFirst and onSecond receive the paired parameters of the pair's
// first and second curve, one of which is the segment.
using CompositeSegmentStep = std::function<GeoStatus(CCurve* segment, CRealArray& onFirst, CRealArray& onSecond)>;

// Runs step on every segment of composite; the segment's parameters (on the first side when
// segmentIsFirst) become the composite's. A segment whose step fails is passed over, except when
// memory runs out (2).
GeoStatus GatherCompositeHits(const CCompositeCurve& composite, bool segmentIsFirst, const CompositeSegmentStep& step,
                              std::vector<CompositeHit>& hits);
// Orders the hits along the first or second curve, drops repeats (a crossing at a joint is met
// on both segments) and appends them in the caller's order.
GeoStatus StoreCompositeHits(const CCurvePair& pair, std::vector<CompositeHit>& hits, bool byFirst,
                             CRealArray& params1, CRealArray& params2);
