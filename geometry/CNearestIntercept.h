#pragma once
// Collects the extreme parameters at which a line meets a spline on each side of the line's
// origin (the intercept-update rule of the curves).
#include "geometry/CNURBSInterceptor.h"

class CNearestIntercept : public CNURBSInterceptor {
public:
    CNearestIntercept(CNURBS* curve, CLine* line, int keepZero, double* minPositive, double* maxPositive,
                      double* maxNegative, double* minNegative, GeoStatus& status);
    ~CNearestIntercept() override;

    GeoStatus Record(double s, double t) override;

private:
    int m_bKeepZero = 0;
    double* m_pMinPositive = nullptr;
    double* m_pMaxPositive = nullptr;
    double* m_pMaxNegative = nullptr;
    double* m_pMinNegative = nullptr;
};
