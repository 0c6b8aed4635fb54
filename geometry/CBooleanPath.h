#pragma once
// One edge of the boolean graph: a chain of wrapped curves from a start junction to an end
// junction, with its reversed twin, the links of a walk or nesting chain, a classification status
// and a box. Links are not owning; destroying a path clears the links that point at it.
#include <cstdint>

#include "geometry/CExtents.h"
#include "geometry/CGeoObjectArray.h"

class CBooleanCurve;
class CCurve;
class CJunction;
class CPathList;
class CRay;
class CStorage;

// Classification of a path against the other operand.
enum BOOLEAN_STATUS : int {
    PATH_UNCLASSIFIED = 0,
    PATH_ON_SAME = 1,      // on the other boundary, running the same way (joining: head of a chain)
    PATH_ON_OPPOSITE = -1, // on the other boundary, running the opposite way
    PATH_INSIDE = 2,
    PATH_OUTSIDE = 3,
    PATH_STRUCK = 4,
};

class CBooleanPath : public CGeoObject {
public:
    CBooleanPath() = default;
    CBooleanPath(int closed, int fillable, std::int64_t id);
    // An empty path with the model's flags and id.
    explicit CBooleanPath(const CBooleanPath* model);
    CBooleanPath(const CBooleanPath&) = delete;
    CBooleanPath& operator=(const CBooleanPath&) = delete;
    ~CBooleanPath() override;

    int CurveCount() const { return m_cCurves.Size(); }
    CBooleanCurve* Curve(int i) const;
    CCurve* FirstCurve() const;
    CCurve* LastCurve() const;
    int Status() const { return m_nStatus; }
    void SetStatus(int status) { m_nStatus = status; }
    CJunction* StartJunction() const { return m_pStartJunction; }
    CJunction* EndJunction() const { return m_pEndJunction; }
    void SetStartJunction(CJunction* junction) { m_pStartJunction = junction; }
    void SetEndJunction(CJunction* junction) { m_pEndJunction = junction; }
    CBooleanPath* Twin() const { return m_pTwin; }
    CBooleanPath* Previous() const { return m_pPrevious; }
    CBooleanPath* Next() const { return m_pNext; }
    void SetPrevious(CBooleanPath* path) { m_pPrevious = path; }
    void SetNext(CBooleanPath* path) { m_pNext = path; }
    int Fillable() const { return m_bFillable; }
    void SetFillable(int fillable) { m_bFillable = fillable; }
    int Closed() const { return m_bClosed; }
    void SetClosed(int closed) { m_bClosed = closed; }
    std::int64_t ID() const { return m_nID; }
    void SetID(std::int64_t id) { m_nID = id; }
    CExtents& Extents() { return m_cExtents; }
    const CExtents& Extents() const { return m_cExtents; }
    int Available() const { return m_nStatus == PATH_UNCLASSIFIED || m_nStatus == PATH_ON_SAME; }
    int Good() const { return m_nStatus == PATH_ON_SAME || m_nStatus == PATH_INSIDE; }
    void Update(CExtents& box) const { box.Update(m_cExtents); }
    // The path and its twin are struck out.
    void StrikeOut();

    // Appends a wrapper (owned from then on) and grows the box by it.
    GeoStatus Add(CBooleanCurve* curve);
    // Wraps the curve whole; a degenerate curve is deleted and 0 returned.
    GeoStatus AcceptCurve(CCurve* curve, double tolerance, std::int64_t id);

    GeoStatus Length(double& length) const;
    int Bounded() const;
    GeoStatus GetEndPoints(C3Point& start, C3Point& end) const;
    GeoStatus Reverse();
    GeoStatus UpdateExtents(double margin);
    // Marks the path closed when its ends meet within tolerance.
    void WrapUp(double tolerance);

    // Moves the other path's curves to the end of this one with its end junction and successor.
    void Append(CBooleanPath& other);
    // path becomes this one's predecessor.
    void LinkTo(CBooleanPath* path);
    // Clears predecessor, successor and twin links on both sides.
    void Unlink();
    // True when the successors of path reach this one.
    bool Closes(const CBooleanPath* path) const;
    GeoStatus TestForDuplicate(CBooleanPath* other, double tolerance, int& duplicate);

    // Hands the curves to the visitor (restricted to their domains when trim is set).
    GeoStatus AddCurvesToPath(int trim, CStorage* storage);
    // Merges the loop that the walk closed at this path into it and moves it into the list.
    GeoStatus AddClosedPath(CPathList& list, CBooleanPath*& current);
    GeoStatus CreateTwin(double tolerance);
    // Cuts at the recorded crossing nearest the end; 14 when nothing is left to cut.
    GeoStatus Split(double tolerance, CBooleanPath*& piece);
    GeoStatus GetIntersections(CBooleanPath& other, double tolerance);
    // Crossings of the ray with the path. With count off a graze (the ray starts on the path) stops
    // the count and its side (1 or -1) goes to grazes.
    GeoStatus Intercept(const CRay& ray, int count, int& crossings, int& grazes) const;
    GeoStatus Orient(CPathList& list);
    GeoStatus Classify(CPathList& other);
    // The loop's sense of rotation by its signed area: 1 counter-clockwise, -1 clockwise, 0 when
    // it encloses no area. An open path counts as closed by the chord from its end to its start.
    GeoStatus Orientation(int& orientation) const;
    // The area the path encloses, positive counter-clockwise (closed by the chord as above).
    GeoStatus SignedArea(double& area) const;
    GeoStatus Locate(const CRay& ray, double& nearest, int& inside) const;
    GeoStatus Locate(const CRay& ray, double& nearest, int& result, int& inside) const;
    int PathHead();
    GeoStatus Extend(CBooleanPath* other);

private:
    friend class CJunction;
    // Crossings with the ray and the smallest ray parameter; 14 when the ray starts on the path.
    GeoStatus CountCrossings(const CRay& ray, int& crossings, double& smallest) const;

    CBooleanPath* m_pPrevious = nullptr;
    CBooleanPath* m_pNext = nullptr;
    CGeoObjectArray m_cCurves;
    int m_nStatus = PATH_UNCLASSIFIED;
    CExtents m_cExtents;
    CBooleanPath* m_pTwin = nullptr;
    CJunction* m_pEndJunction = nullptr;
    CJunction* m_pStartJunction = nullptr;
    int m_bFillable = 0;
    int m_bClosed = 0;
    std::int64_t m_nID = 0;
};
