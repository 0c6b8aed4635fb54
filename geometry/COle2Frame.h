#pragma once
// The rectangle of a viewport entity, given by two opposite corners (lower left first). It rides
// with the frame-recognition input so that its box can be read back afterwards; the library
// evaluates, draws and intersects nothing with it.
#include "geometry/CCurve.h"

class COle2Frame : public CCurve {
public:
    COle2Frame() = default;
    COle2Frame(const C3Point& first, const C3Point& second) : m_first(first), m_second(second) {}
    COle2Frame(const COle2Frame&) = default;
    COle2Frame& operator=(const COle2Frame& other);
    explicit COle2Frame(unsigned char*& cursor);
    ~COle2Frame() override;

    CCurve* Clone() const override;
    double Start() const override { return 0.0; }
    double End() const override { return 1.0; }
    double Period() const override { return 0.0; }
    CURVETYPE Type() const override { return TYPE_OLE2FRAME; }
    int AffineInvariant() const override { return 1; }
    int Degenerate() const override;
    // Adds both corners.
    GeoStatus UpdateExtents(int tight, int skipStart, CExtents& box, CAffine* transform) override;
    GeoStatus Transform(CTransform& transform) override;
    GeoStatus Pack(unsigned char*& cursor) const override;
    int PackingSize() const override { return 56; }
    GeoStatus Move(const C3Point& offset) override;
    GeoStatus GetApproximation(double tolerance, CCurve*& copy) override;
    GeoStatus Offset(double distance, CCurve*& offset, C3Point* normal) const override;
    GeoStatus AdmitOffset(double distance, double limit, C3Point* normal) override;
    GeoStatus GetStartPoint(C3Point& point) const override;
    GeoStatus GetEndPoint(C3Point& point) const override;
    // A new frame rectangle through the projected corners.
    CCurve* ProjectTo(const CPlane& plane, const C3Vector* direction, bool as2D) const override;

    virtual void SetOrigin(const C3Point& point)
    {
        m_first = point;
        GeometryChanged();
    }
    virtual C3Point Origin() const { return m_first; }
    // The unit diagonal.
    virtual C3Point Direction() const;
    virtual GeoStatus GetEnds(C3Point& first, C3Point& second) const;
    virtual C3Point Velocity() const { return m_second - m_first; }
    virtual void SetStartPoint(const C3Point& point)
    {
        m_first = point;
        GeometryChanged();
    }
    virtual void SetEndPoint(const C3Point& point)
    {
        m_second = point;
        GeometryChanged();
    }
    virtual int ProjectToXYPlane();
    virtual int IsDegenerated() const;

    // Writable access may move a corner: the cached box goes.
    C3Point& StartPoint()
    {
        GeometryChanged();
        return m_first;
    }
    C3Point& EndPoint()
    {
        GeometryChanged();
        return m_second;
    }

private:
    C3Point m_first;
    C3Point m_second;
};
