#include "geometry/CNearestPolyIntercept.h"

#include "geometry/CCurve.h"

CNearestPolyIntercept::CNearestPolyIntercept(CLine* line, const CPolyLine* polyline, int keepZero,
                                             double* minPositive, double* maxPositive, double* maxNegative,
                                             double* minNegative, GeoStatus& status)
    : CPolyInterceptor(line, polyline, status), m_bKeepZero(keepZero), m_pMinPositive(minPositive),
      m_pMaxPositive(maxPositive), m_pMaxNegative(maxNegative), m_pMinNegative(minNegative)
{
}

CNearestPolyIntercept::~CNearestPolyIntercept() = default;

GeoStatus CNearestPolyIntercept::Record(double s, double)
{
    UpdateIntercept(s, m_bKeepZero, m_pMinPositive, m_pMaxPositive, m_pMaxNegative, m_pMinNegative);
    return GEO_OK;
}
