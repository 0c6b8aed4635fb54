#include "geometry/CNearestIntercept.h"

#include "geometry/CCurve.h"

CNearestIntercept::CNearestIntercept(CNURBS* curve, CLine* line, int keepZero, double* minPositive,
                                     double* maxPositive, double* maxNegative, double* minNegative, GeoStatus& status)
    : CNURBSInterceptor(curve, line, status), m_bKeepZero(keepZero), m_pMinPositive(minPositive),
      m_pMaxPositive(maxPositive), m_pMaxNegative(maxNegative), m_pMinNegative(minNegative)
{
}

CNearestIntercept::~CNearestIntercept() = default;

GeoStatus CNearestIntercept::Record(double s, double)
{
    UpdateIntercept(s, m_bKeepZero, m_pMinPositive, m_pMaxPositive, m_pMaxNegative, m_pMinNegative);
    return GEO_OK;
}
