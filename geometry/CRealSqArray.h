#pragma once
// An abstract square matrix that factors itself without pivoting (LU) and solves for right-hand
// sides of numbers or points. Entries are kept apart from the factors: writing an entry through
// the writable `Entry` discards the factors, and a solve on an unfactored matrix factors it first.
#include "geometry/CGeoObject.h"
#include "geometry/GeoDefs.h"

class CPointArray;
class CRealArray;

class CRealSqArray : public CGeoObject {
public:
    virtual int Size() const = 0;
    // Writable entry: the factors no longer match, so they are discarded.
    virtual double& Entry(int i, int j) = 0;
    virtual double Entry(int i, int j) const = 0;
    // -1 at the first pivot of magnitude at most 1e-9 (the matrix stays unfactored); 0 at once
    // when already factored.
    virtual GeoStatus LUFactorNoPivot() = 0;
    // Solve through SolveValues: the first Size() values, or points one coordinate at a time.
    virtual GeoStatus LUSolveNoPivotP(CPointArray& points);
    virtual GeoStatus LUSolveNoPivotR(CRealArray& values);
    // Solves in place for Size() values through the factors (factoring first when needed).
    virtual GeoStatus SolveValues(double* x) = 0;

    int IsFactored() const { return m_nFactored; }
    // i wrapped into 0 ... Size() - 1 in one step (left alone for an empty matrix).
    int IndexInRange(int i) const;

protected:
    // Solves for points[offset] ... points[offset + Size() - 1].
    GeoStatus SolvePoints(CPointArray& points, int offset);

    int m_nFactored = 0;
};
