#pragma once
// An N x N band matrix of half-bandwidth k: only the elements with |i - j| <= k are stored.
#include "geometry/CReal2DArray.h"
#include "geometry/CRealSqArray.h"

class CBandedArray : public CRealSqArray, public CReal2DArray {
public:
    CBandedArray() = default;
    // k is lowered to N - 1 when it reaches N; status 2 (an empty array) when memory runs out.
    CBandedArray(int N, int k, GeoStatus& status);
    CBandedArray(const CBandedArray&) = default;
    CBandedArray& operator=(const CBandedArray&) = default;

    int Size() const override { return m_nSize; }
    int HalfBandwidth() const { return m_nHalfBand; }
    // Outside the band: a zero that callers only read.
    double& Entry(int i, int j) override;
    double Entry(int i, int j) const override;
    GeoStatus LUFactorNoPivot() override;
    // Solves for points[offset] ... points[offset + N - 1].
    GeoStatus LUSolveNoPivot(CPointArray& points, int offset);

    GeoStatus SolveValues(double* x) override;
    // Element (i, j) of the factors; 0 outside the band.
    double Factor(int i, int j) const;

private:
    bool InBand(int i, int j) const { return j >= i - m_nHalfBand && j <= i + m_nHalfBand; }
    // Band storage: row i, column j at [i][j - i + k].
    double& Band(const CReal2DArray& a, int i, int j) const { return a[i][j - i + m_nHalfBand]; }

    int m_nSize = 0;
    int m_nHalfBand = 0;
    double m_zero = 0.0;
    CReal2DArray m_lu;
};
