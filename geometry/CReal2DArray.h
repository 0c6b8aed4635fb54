#pragma once
// A plain rows x columns block of doubles, row-major, with row access.
#include <memory>

#include "geometry/GeoDefs.h"

class CReal2DArray {
public:
    CReal2DArray() = default;
    // Elements zero; status 2 (and an empty array) when memory runs out.
    CReal2DArray(int rows, int cols, GeoStatus& status);
    CReal2DArray(const CReal2DArray& other);
    CReal2DArray& operator=(const CReal2DArray& other);
    virtual ~CReal2DArray();

    double* operator[](int i) const { return m_pData.get() + static_cast<long long>(i) * m_nCols; }
    int RowCount() const { return m_nRows; }
    int ColumnCount() const { return m_nCols; }

protected:
    GeoStatus Allocate(int rows, int cols);

private:
    int m_nRows = 0;
    int m_nCols = 0;
    std::unique_ptr<double[]> m_pData;
};
