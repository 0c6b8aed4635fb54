#pragma once
// A dense matrix, row-major.
#include <memory>

#include "geometry/CGeoObject.h"
#include "geometry/CVector.h"
#include "geometry/GeoDefs.h"

class CMatrix : public CGeoObject {
public:
    CMatrix() = default;
    CMatrix(int rows, int cols);
    CMatrix(int rows, int cols, double v);
    CMatrix(const CMatrix& m);
    CMatrix& operator=(const CMatrix& m);
    CMatrix& operator=(double v);
    ~CMatrix() override;
    // A new copy owned by the caller.
    CMatrix* Clone() const;

    // New shape, all elements 0.
    void Set(int rows, int cols);
    int RowNumber() const { return m_nRows; }
    int ColumnNumber() const { return m_nCols; }
    bool IsSquare() const { return m_nRows == m_nCols; }
    double& operator()(int i, int j) { return m_pData[i * m_nCols + j]; }
    double operator()(int i, int j) const { return m_pData[i * m_nCols + j]; }
    CVector Row(int i) const;
    CVector Column(int j) const;

    // Transposes in place; a non-square matrix swaps its shape too.
    CMatrix& Transpose();
    CMatrix& Identity();
    // The matrix without row r and column c.
    CMatrix Cofactor(int r, int c) const;
    // 0 for a matrix that is not square or has no elements.
    double Determinant() const;
    // 2104 when |determinant| < 1e-6 and 2100 for a matrix that is not square; inverse is then
    // left unchanged.
    GeoStatus Inverse(CMatrix& inverse) const;

    // Exact comparison over this matrix's element count.
    bool operator==(const CMatrix& m) const;
    // A matrix of another shape (for the product: whose rows do not match these columns) leaves
    // this one unchanged.
    CMatrix& operator+=(const CMatrix& m);
    CMatrix& operator-=(const CMatrix& m);
    CMatrix& operator*=(double s);
    CMatrix& operator*=(const CMatrix& m);

protected:
    int ElementCount() const { return m_nRows * m_nCols; }
    bool SameShape(const CMatrix& m) const { return m_nRows == m.m_nRows && m_nCols == m.m_nCols; }

    int m_nCols = 0;
    int m_nRows = 0;
    std::unique_ptr<double[]> m_pData;
};

CMatrix operator+(const CMatrix& a, const CMatrix& b);
CMatrix operator-(const CMatrix& a, const CMatrix& b);
CMatrix operator*(const CMatrix& a, const CMatrix& b);
CMatrix operator*(CMatrix a, double s);
// A vector whose length does not match the matrix gives an empty vector.
CVector operator*(const CMatrix& m, const CVector& v);
CVector operator*(const CVector& v, const CMatrix& m);
