#pragma once
// An owning list of graph paths with an id and a box: an operand, an input group, the paths that
// start at a junction, or one recognised shape (outer loop first).
#include <cstdint>

#include "geometry/CExtents.h"
#include "geometry/CGeoObjectArray.h"

class CBooleanPath;
class CRay;

class CPathList : public CGeoObjectArray {
public:
    CPathList() = default;
    CPathList(const CPathList&) = delete;
    CPathList& operator=(const CPathList&) = delete;
    ~CPathList() override;

    // Grows geometrically: lists of many thousand paths are filled one path at a time.
    GeoStatus Add(CGeoObject* object) override;

    int Count() const { return Size(); }
    CBooleanPath* Path(int i) const;
    CBooleanPath* Pop();
    // Index of path, -1 when absent.
    int Find(const CBooleanPath* path) const;
    std::int64_t ID() const { return m_nID; }
    void SetID(std::int64_t id) { m_nID = id; }
    CExtents& Extents() { return m_cExtents; }
    const CExtents& Extents() const { return m_cExtents; }
    // The box becomes the union of all curve boxes of all paths, grown by margin.
    void UpdateExtents(double margin);
    void Reset();
    // Deletes every path whose status is neither code nor 1.
    void UnionOrIntersect(int code);
    GeoStatus GetArea(double& area) const;
    GeoStatus GetIntersections(CPathList& other, double tolerance);
    GeoStatus SplitAtIntersections(double tolerance);
    GeoStatus Orient();
    GeoStatus Classify(CPathList& other);
    // Intercepts the paths in order with the count off; a graze gives status its side and strikes
    // the grazed path out.
    GeoStatus UpdateInOrOut(const CRay& ray, int& status, int& crossings);
    int HitTest(const C3Point& point);

private:
    std::int64_t m_nID = 0;
    CExtents m_cExtents;
};
