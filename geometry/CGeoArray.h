#pragma once
// Common counters of the growable arrays: element count, allocated capacity and grow step.
#include "geometry/CGeoObject.h"

class CGeoArray : public CGeoObject {
public:
    CGeoArray() = default;
    CGeoArray(const CGeoArray&) = default;
    CGeoArray& operator=(const CGeoArray&) = default;
    ~CGeoArray() override;

    int Size() const { return m_nSize; }
    void SetGrowBy(int step) { m_nGrowBy = step; }

    // Wraps index into 0 ... count - 1 and returns how many times count was subtracted (negative:
    // added). An empty array leaves index alone and returns 0.
    int Mod(int& index) const;

protected:
    int m_nSize = 0;
    int m_nCapacity = 0;
    int m_nGrowBy = 10;
};

// Wraps index into 0 ... n - 1 in one step and returns the number of whole periods removed;
// n <= 0 leaves index alone and returns 0.
int GeoWrapIndex(int& index, int n);
