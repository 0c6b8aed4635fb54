#pragma once
// An ordered chain of curves (owned) with display and fill properties and the parameters at which
// it starts on its first curve and ends on its last.
#include "geometry/CCurve.h"
#include "geometry/CGeoObjectArray.h"

class CAffine;
class CExtents;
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
    // A deep copy: every curve cloned.
    CPath(const CPath& source, GeoStatus& status);
    CPath(const CPath&) = delete;
    CPath& operator=(const CPath&) = delete;
    ~CPath() override;

    virtual int Fillable() const { return !(m_nProperty & NOT_FILLABLE); }
    virtual int ShowBorder() const { return !(m_nProperty & BORDER_HIDDEN); }
    virtual int Hidden() const { return (m_nProperty & HIDDEN) != 0; }
    virtual int Snappable() const { return !(m_nProperty & NOT_SNAPPABLE); }
    virtual int HasGaps() const { return (m_nProperty & HAS_GAPS) != 0; }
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

    CCurve* Curve(int i) const { return static_cast<CCurve*>(m_pData[i]); }
    using CGeoObjectArray::Add;
    // A curve added as not connected to its predecessor marks the path as having gaps.
    GeoStatus Add(CCurve* curve, int connected);
    GeoStatus GetStartPoint(C3Point& point) const;
    GeoStatus GetEndPoint(C3Point& point) const;
    GeoStatus EndPoints(C3Point& start, C3Point& end) const;
    GeoStatus UpdateExtents(int tight, CExtents& box, CAffine* transform);
    int Complexity() const;
    GeoStatus Length(double& length) const;
    GeoStatus Move(const C3Point& offset);
    GeoStatus Reverse();
    // Trims from the end curves, closed flag from the ends; 14 for an empty path.
    GeoStatus WrapUp();

protected:
    void SetProperty(unsigned char bit, int on);

private:
    unsigned char m_nProperty = 0;
    double m_dStartTrim = 0.0;
    double m_dEndTrim = 0.0;
};
