#pragma once
// An ordered chain of curves (owned) with display and fill properties and the parameters at which
// it starts on its first curve and ends on its last.
#include "geometry/CCurve.h"
#include "geometry/CGeoObjectArray.h"

class CAffine;
class CCache;
class CExtents;
class CRay;
class CTransform;
class CUnboundedLine;
class C3Point;

class CPath : public CGeoObjectArray {
public:
    enum : unsigned char {
        NOT_FILLABLE = 0x01,
        BORDER_HIDDEN = 0x02,
        HIDDEN = 0x04,
        NOT_SNAPPABLE = 0x08,
        CLOSED = 0x10,
        HAS_GAPS = 0x20,
    };

    CPath() = default;
    explicit CPath(int size) : CGeoObjectArray(size) {}
    // A deep copy: every curve cloned; status 2 when a clone fails, or the append's status.
    CPath(const CPath& source, GeoStatus& status);
    CPath(const CPath&) = delete;
    // All or nothing: the target becomes a deep copy of source, or stays as it was when a clone
    // or an append fails (Assign then reports the status; the operator cannot).
    CPath& operator=(const CPath& source);
    GeoStatus Assign(const CPath& source);
    ~CPath() override;

    virtual int Fillable() const { return !(m_nProperty & NOT_FILLABLE); }
    virtual int ShowBorder() const { return !(m_nProperty & BORDER_HIDDEN); }
    virtual int Hidden() const { return (m_nProperty & HIDDEN) != 0; }
    virtual int Snappable() const { return !(m_nProperty & NOT_SNAPPABLE); }
    virtual int HasGaps() const { return (m_nProperty & HAS_GAPS) != 0; }
    // Widens the extreme line parameters at which the line meets the path; nothing for a hidden
    // path. The first failing curve's status is returned.
    virtual GeoStatus UpdateIntercepts(CUnboundedLine* line, int keepZero, double* minPositive, double* maxPositive,
                                       double* maxNegative, double* minNegative) const;

    int Closed() const { return (m_nProperty & CLOSED) != 0; }
    void SetClosed(int on) { SetProperty(CLOSED, on); }
    void SetFillable(int on) { SetProperty(NOT_FILLABLE, !on); }
    void SetShowBorder(int on) { SetProperty(BORDER_HIDDEN, !on); }
    void SetHidden(int on) { SetProperty(HIDDEN, on); }
    void SetSnappable(int on) { SetProperty(NOT_SNAPPABLE, !on); }
    void SetStartTrim(double t) { m_dStartTrim = t; }
    double GetStartTrim() const { return m_dStartTrim; }
    void SetEndTrim(double t) { m_dEndTrim = t; }
    double GetEndTrim() const { return m_dEndTrim; }

    // The caller keeps i in range.
    CCurve* Curve(int i) const { return static_cast<CCurve*>(m_pData[i]); }
    using CGeoObjectArray::Add;
    // A curve added as not connected to its predecessor marks the path as having gaps.
    GeoStatus Add(CCurve* curve, int connected);
    // -1 for an empty path.
    GeoStatus GetStartPoint(C3Point& point) const;
    GeoStatus GetEndPoint(C3Point& point) const;
    GeoStatus EndPoints(C3Point& start, C3Point& end) const;
    // The first curve at its start (atEnd 0) or the last at its end: point, unit tangent and
    // curvature; -1 for an empty path.
    GeoStatus EndPointGeometry(int atEnd, C3Point& point, C3Point& tangent, double& curvature) const;
    GeoStatus UpdateExtents(int tight, CExtents& box, CAffine* transform);
    GeoStatus Wireframe(CExtents& box, CAffine* transform);
    int Complexity() const;
    GeoStatus Length(double& length) const;
    GeoStatus Move(const C3Point& offset);
    // All or nothing: every curve transforms, or the path stays as it was and the first failing
    // status is returned. A null transform does nothing.
    GeoStatus Transform(CTransform* transform);
    // Every curve reversed, then their order; a curve that cannot reverse leaves the path as it was.
    GeoStatus Reverse();
    // Moves the other path's curves to the end of this one (the other keeps none); the end trim
    // becomes the new last curve's end.
    GeoStatus Append(CPath& other);
    // Replaces every curve by the slices its NextSlice hands out, in order.
    GeoStatus SplitAtCusps();
    // Snaps the first curve's start to start and the last curve's end to end; the path is closed
    // when the two points are equal. 2100 for an empty path.
    GeoStatus SnapEnds(const C3Point& start, const C3Point& end);
    // Trims from the end curves, closed flag from the ends; 14 for an empty path.
    GeoStatus WrapUp();
    // Feeds the path from its start trim to its end trim into the cache; with a transform each
    // curve is seen through it for the duration of the call.
    GeoStatus Linearize(double tolerance, CAffine* affine, CTransform* transform, CCache* cache) const;
    // The curve nearest to point. Every output may be null. 14 when no curve answered (the
    // distance is then 1e30, the curve null and the index -1).
    GeoStatus NearestPoint(const C3Point& point, C3Point* nearest, double* distance, CCurve** curve,
                           double* parameter, int* index) const;
    // True when point lies within tolerance of an end point or of any curve.
    int HitTest(const C3Point& point, double tolerance) const;
    // Adds the ray's crossings with every curve to count; nothing for a hidden or unfillable path.
    // A curve's failure (14: the ray passes through an end point) is returned at once.
    GeoStatus UpdateIntercepts(CRay* ray, int& count) const;

protected:
    void SetProperty(unsigned char bit, int on);

private:
    unsigned char m_nProperty = 0;
    double m_dStartTrim = 0.0;
    double m_dEndTrim = 0.0;
};
