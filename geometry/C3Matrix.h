#pragma once
// The 3 x 3 form of CMatrix, acting on C3Vector and C3Point.
#include "geometry/C3Point.h"
#include "geometry/C3Vector.h"
#include "geometry/CMatrix.h"

class C3Matrix : public CMatrix {
public:
    C3Matrix() : CMatrix(3, 3) {}
    C3Matrix(const C3Matrix& m) : CMatrix(m) {}
    C3Matrix& operator=(const C3Matrix& m)
    {
        CMatrix::operator=(m);
        return *this;
    }
    C3Matrix& operator=(const CMatrix& m)
    {
        CMatrix::operator=(m);
        return *this;
    }
};

C3Vector operator*(const C3Matrix& m, const C3Vector& v);
C3Vector operator*(const C3Vector& v, const C3Matrix& m);
C3Point operator*(const C3Matrix& m, const C3Point& p);
C3Point operator*(const C3Point& p, const C3Matrix& m);
