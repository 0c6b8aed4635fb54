#pragma once
// An affine map: a 3 x 3 linear part M and a translation t (P -> M P + t, V -> M V).
#include "geometry/C3Matrix.h"
#include "geometry/C3Vector.h"
#include "geometry/CTransform.h"

enum FLIP_TYPE { FLIP_NONE = 0, FLIP_X = 1, FLIP_Y = 2 };

class CAffine : public CTransform {
public:
    CAffine();
    CAffine(const CAffine&) = default;
    CAffine& operator=(const CAffine&) = default;
    // diag(sx, sy, 1).
    CAffine(double sx, double sy);
    // Rotation about axis; the axis is normalised in place.
    CAffine(C3Point* axis, double angle);
    // The plane coordinate system of a normal by the drawing format's arbitrary axis algorithm.
    explicit CAffine(const C3Vector& normal);
    CAffine(C3Point* origin, C3Point* x, C3Point* y, C3Point* z);
    // b first, then a.
    CAffine(const CAffine& a, const CAffine& b);

    bool operator==(const CAffine& other) const;
    bool operator!=(const CAffine& other) const { return !(*this == other); }

    void Set(C3Point* origin, C3Point* x, C3Point* y, C3Point* z);
    void Set(int flipX, int flipY);
    void SetFromScratch(double a, double b, double c, double d, double e, double f);
    void SetFromScratch(double m00, double m01, double m02, double m10, double m11, double m12,
                        double m20, double m21, double m22, double tx, double ty, double tz);
    void InitializeMatrix();
    // Exact sine and cosine within 5e-6 of the quarter turns.
    void SetRotation(double angle);
    void SetScale(double s);
    void SetMove(const C3Point& p);
    void SetOriginAndX(const C3Point& origin, const C3Point& d);
    GeoStatus RayToXAxis(const C3Point& p, const C3Point& d);
    // Rotation about a unit axis; t is kept.
    void RotateAbout(double angle, const C3Vector& axis);
    // 2104 (nothing changes) when a's linear part is singular.
    GeoStatus SetInverse(const CAffine& a);

    // This map followed by b.
    void Combine(const CAffine& b);
    void Rotate(double angle);
    void RotateAbout(double angle, const C3Point& center);
    void Scale(double sx, double sy);
    void ResetScale(double s);
    void Move(const C3Point& p);

    CTransform* Clone() const override;
    int Affine() const override { return 1; }
    GeoStatus ApplyToPoint(C3Point p, C3Point& q) const override;
    GeoStatus ApplyToVector(C3Point v, C3Point& w) const override;
    // With a singular linear part the output is left unchanged (and 2104 returned).
    GeoStatus ApplyInverseToPoint(C3Point p, C3Point& q) const;
    GeoStatus ApplyInverseToVector(C3Point v, C3Point& w) const;

    void GetTranslation(C3Point& q) const { q = m_t; }
    C3Point GetTranslation() const { return m_t; }
    C3Matrix GetMatrix() const;
    double Entry(int i, int j) const { return m_m[i][j]; }
    double GetXScale() const;
    double GetYScale() const;
    int IsRotated() const;
    int IsXY() const;
    double GetRotation(FLIP_TYPE* flip) const;

private:
    double Det() const;
    // M^-1 when |det M| >= 1e-9.
    bool InverseMatrix(double inv[3][3]) const;
    void SetRodrigues(double angle, const C3Point& unitAxis);

    double m_m[3][3];
    C3Point m_t;
};

// Applies a 2 x 2 matrix (four doubles, row by row) to x and y of v; z is kept.
C3Point GeoApply2x2(const double* m, const C3Point& v);

// The affine map taking three source points onto three targets; -1 when a point is off the XY
// plane or either triangle is degenerate.
GeoStatus Affine3Pt(const C3Point* source, const C3Point* target, CAffine& result);
// The similarity taking two source points onto two targets; -1 when either pair coincides.
GeoStatus Orthogonal2Pt(const C3Point* source, const C3Point* target, CAffine& result);
