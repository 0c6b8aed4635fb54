#include "geometry/CPolyInterceptor.h"

#include "geometry/CPolyLine.h"

CPolyInterceptor::CPolyInterceptor(CLine* line, const CPolyLine* polyline, GeoStatus& status)
    : CInterceptor(line, status), m_pPolyLine(polyline)
{
    if (status == GEO_OK && !polyline)
        status = GEO_BAD_ARGUMENT;
}

CPolyInterceptor::~CPolyInterceptor() = default;

GeoStatus CPolyInterceptor::Touch(double)
{
    return GEO_OK;
}

GeoStatus CPolyInterceptor::Walk()
{
    for (int i = 0; i < m_pPolyLine->Size(); ++i) {
        double s = 0.0;
        double share = 0.0;
        GeoStatus status = GEO_OK;
        if (FindIntercept(m_pPolyLine->Vertex(i), s, share))
            status = Record(s, share);
        if (status == GEO_OK && LastOnLine())
            status = Touch(LastParameter());
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}
