#include "geometry/CVertex.h"

CVertex::CVertex(int dimension) : m_nDimension(dimension == 3 ? 3 : 4) {}

CVertex::~CVertex() = default;

CVertex CVertex::Scaled(double factor) const
{
    CVertex result(m_nDimension);
    for (int i = 0; i < m_nDimension; ++i)
        result.m_coordinates[i] = m_coordinates[i] * factor;
    return result;
}

CVertex CVertex::operator+(const CVertex& other) const
{
    CVertex result(m_nDimension);
    for (int i = 0; i < m_nDimension; ++i)
        result.m_coordinates[i] = m_coordinates[i] + (i < other.m_nDimension ? other.m_coordinates[i] : 0.0);
    return result;
}

CVertex CVertex::InDimension(int dimension) const
{
    CVertex result(dimension);
    for (int i = 0; i < 3; ++i)
        result.m_coordinates[i] = m_coordinates[i];
    if (result.m_nDimension == 4)
        result.m_coordinates[3] = m_nDimension == 4 ? m_coordinates[3] : 1.0;
    return result;
}
