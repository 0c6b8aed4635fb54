#pragma once
// Where two curves in span polynomials may come near each other: boxes of parameters (one interval
// on each curve) outside which the curves stay further apart than a given distance. The curves'
// Bezier pieces are clipped against each other's fat lines (the band about a piece's chord that
// holds its control points, grown by the distance) and halved where clipping stalls; a piece lies
// inside the hull of its control points, so every cut-off part stays further away. Near a crossing
// the boxes shrink to the few parameters where the curves are that near.
#include <cstddef>
#include <vector>

class SpanPolynomials;

class CurveProximity {
public:
    // Parameter intervals [from[i], to[i]] on curve i.
    struct Box {
        double from[2];
        double to[2];
    };

    // The boxes of the curves over [from[i], to[i]] (within their spans) where they may come within
    // distance (and a million-millionth of their largest coordinate for the rounding of their
    // evaluation), none wider than finest on either curve unless it cannot be halved. False, and
    // no boxes, for a curve with weights, a domain that reaches beyond the spans, or a search that
    // would take more than budget steps (curves that run together for a stretch).
    static bool Find(const SpanPolynomials* const curves[2], const double from[2], const double to[2],
                     double distance, double finest, std::size_t budget, std::vector<Box>& boxes);
};
