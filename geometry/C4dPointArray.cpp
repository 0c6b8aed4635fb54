#include "geometry/C4dPointArray.h"

C4dPointArray::~C4dPointArray() = default;

GeoStatus C4dPointArray::Accept(const C3Point& point, double t)
{
    GeoStatus status = m_points.Add(point);
    if (status != GEO_OK)
        return status;
    if ((status = m_parameters.Add(t)) != GEO_OK)
        m_points.Remove(m_points.Size() - 1, 1); // the two lists stay paired
    return status;
}
