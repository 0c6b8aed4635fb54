#pragma once
// Collects the extreme crossing parameters of a polyline on each side of a line's origin (the
// intercept-update rule of the curves).
#include "geometry/CPolyInterceptor.h"

class CNearestPolyIntercept : public CPolyInterceptor {
public:
    CNearestPolyIntercept(CLine* line, const CPolyLine* polyline, int keepZero, double* minPositive,
                          double* maxPositive, double* maxNegative, double* minNegative, GeoStatus& status);
    ~CNearestPolyIntercept() override;

    GeoStatus Record(double s, double share) override;

private:
    int m_bKeepZero = 0;
    double* m_pMinPositive = nullptr;
    double* m_pMaxPositive = nullptr;
    double* m_pMaxNegative = nullptr;
    double* m_pMinNegative = nullptr;
};
