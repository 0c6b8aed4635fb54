#pragma once
// A dense N x N matrix; indices of Entry wrap around.
#include "geometry/CReal2DArray.h"
#include "geometry/CRealSqArray.h"

class CFullSqArray : public CRealSqArray, public CReal2DArray {
public:
    CFullSqArray() = default;
    // Entries zero, not factored; status 2 when memory runs out.
    CFullSqArray(int N, GeoStatus& status);
    CFullSqArray(const CFullSqArray&) = default;
    CFullSqArray& operator=(const CFullSqArray&) = default;

    int Size() const override { return m_nSize; }
    double& Entry(int i, int j) override;
    double Entry(int i, int j) const override;
    GeoStatus LUFactorNoPivot() override;

    // Solves in place for N values through the factors (factoring first when needed).
    GeoStatus SolveValues(double* x) override;
    // Element of the factors: unit lower part below the diagonal, upper part on and above it.
    double Factor(int i, int j) const { return m_lu[i][j]; }

private:
    int m_nSize = 0;
    CReal2DArray m_lu;
};
