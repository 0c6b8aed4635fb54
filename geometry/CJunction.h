#pragma once
// A point of the boolean graph with the paths that start there (owned).
#include "geometry/C3Point.h"
#include "geometry/CPathList.h"

class CBooleanPath;

class CJunction : public CGeoObject {
public:
    CJunction() = default;
    explicit CJunction(const C3Point& point) : m_cPoint(point) {}
    CJunction(const CJunction&) = delete;
    CJunction& operator=(const CJunction&) = delete;
    ~CJunction() override;

    int Count() const { return m_cPaths.Size(); }
    CBooleanPath* Path(int i) const { return m_cPaths.Path(i); }
    const C3Point& Point() const { return m_cPoint; }
    CPathList& Paths() { return m_cPaths; }
    // The last path, removed from the junction.
    CBooleanPath* Pop();
    // Appends the path and makes this junction its start junction.
    GeoStatus Add(CBooleanPath* path);
    // Takes the path out (not deleted) and clears its links.
    void Remove(CBooleanPath* path);

    // The walk's next path: the longest right-angle right turn from current other than its twin.
    // 1 when it closes a loop (current then holds the loop's path before next), else 0.
    int Forward(CBooleanPath*& current, CBooleanPath*& next);
    // The same with the sharpest left turn instead: from the paths here other than current's twin,
    // the one whose start leaves nearest clockwise to where current came from, so that a loop
    // keeps the area it bounds on its left and two loops that touch here stay apart. Tangent
    // departures are told apart by curvature.
    int TurnLeft(CBooleanPath*& current, CBooleanPath*& next);
    // Deletes path, replaces it by its predecessor and returns its start junction.
    static CJunction* BackTrack(CBooleanPath*& path);
    // Continues path with the smoothest available path; 14 when there is none.
    GeoStatus Extend(CBooleanPath* path);
    // Chains (status 1 or 2) go to list struck out; the rest is deleted.
    GeoStatus YieldPaths(CPathList& list);

    // The connected part of the graph this junction belongs to (set while loops are assembled).
    int Component() const { return m_nComponent; }
    void SetComponent(int component) { m_nComponent = component; }

private:
    // Links next after current; 1 when next already had a predecessor (a loop closed).
    static int Continue(CBooleanPath*& current, CBooleanPath* next);

    CPathList m_cPaths;
    C3Point m_cPoint;
    int m_nComponent = -1;
};
