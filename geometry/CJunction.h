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
    // Deletes path, replaces it by its predecessor and returns its start junction.
    static CJunction* BackTrack(CBooleanPath*& path);
    // Continues path with the smoothest available path; 14 when there is none.
    GeoStatus Extend(CBooleanPath* path);
    // Chains (status 1 or 2) go to list struck out; the rest is deleted.
    GeoStatus YieldPaths(CPathList& list);

private:
    CPathList m_cPaths;
    C3Point m_cPoint;
};
