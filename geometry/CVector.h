#pragma once
// An n-dimensional vector: the elements of a CRealArray, with no data of its own (code outside the
// library may build and destroy one as a plain CRealArray).
#include "geometry/CRealArray.h"

class CVector : public CRealArray {
public:
    CVector() = default;
    explicit CVector(int n);
    CVector(int n, double v);
    CVector(const CRealArray& a);
    CVector(const CVector& v);
    CVector& operator=(const CVector& v);
    CVector& operator=(double v);

    using CRealArray::operator[];

    bool IsCompatibleTo(const CVector& v) const { return m_nSize == v.m_nSize; }
    bool operator==(const CVector& v) const;
    bool operator!=(const CVector& v) const { return !(*this == v); }

    // Component by component over this vector's count; a shorter other operand leaves the sum
    // and difference unchanged and gives a dot product of 0.
    CVector operator+(const CVector& v) const;
    CVector operator-(const CVector& v) const;
    CVector operator*(double s) const;
    CVector operator/(double s) const;
    CVector& operator+=(const CVector& v);
    CVector& operator-=(const CVector& v);
    CVector& operator*=(double s);
    CVector& operator/=(double s);
    double operator*(const CVector& v) const;

    double Magnitude() const;
    // Divides by the magnitude when it exceeds 1e-6.
    CVector& Normalized();
    double MagnitudeNormalize();
    CVector Normalize() const;
    CVector ProjectTo(const CVector& v) const;

    // n components i / (n - 1).
    CVector& LinearUniform(int n);
    // Removes n components from the first-th (counting from 1).
    CVector& ShiftLeftFrom(int first, int n);
    int FindSmallestComponent(int from) const;
    // k values resampled at evenly spaced fractional positions (all values when fewer than k).
    void Subset(int k, CVector& out) const;
    // v keeps its values and gains, between each pair, this vector's value nearest their middle.
    void RefineSubset(CVector& v) const;
    // Merges the values of v into this sorted vector.
    CVector& Insert(const CVector& v);
    // Merges v into this sorted vector, snapping values closer than tol.
    CVector& Combine(const CVector& v, double tol);

protected:
    void Swap(CVector& other) { SwapStorage(other); }
    double At(int i) const { return m_pData[i]; }
};

inline CVector operator*(double s, const CVector& v)
{
    return v * s;
}
