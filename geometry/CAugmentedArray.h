#pragma once
// A banded matrix B of size N bordered by m rows and columns: [[B, U], [L, C]], factored by block
// elimination. B is referred to, not owned: the caller keeps it alive and deletes it.
#include "geometry/CBandedArray.h"
#include "geometry/CFullSqArray.h"
#include "geometry/CReal2DArray.h"
#include "geometry/CRealSqArray.h"

class CAugmentedArray : public CRealSqArray {
public:
    // Status 2 (no banded part, size 0) when memory runs out.
    CAugmentedArray(CBandedArray* B, int m, GeoStatus& status);

    int Size() const override { return m_nSize; }
    // Both indices wrap into 0 ... N + m - 1.
    double& Entry(int i, int j) override;
    double Entry(int i, int j) const override;
    GeoStatus LUFactorNoPivot() override;

    GeoStatus SolveValues(double* x) override;

private:
    int BandSize() const { return m_pBanded ? m_pBanded->Size() : 0; }

    CBandedArray* m_pBanded = nullptr;
    CReal2DArray m_lower;       // bottom rows, m x N
    CReal2DArray m_upper;       // right columns, stored transposed: row r is column N + r
    CFullSqArray m_corner;      // m x m
    int m_nSize = 0;
    // The factors, apart from the entries.
    CReal2DArray m_lowerFactor;
    CReal2DArray m_upperFactor;
    CFullSqArray m_schur;
};
