#include "geometry/CDrawRegion.h"

CDrawRegion::CDrawRegion() = default;

CDrawRegion::CDrawRegion(double tolerance, CStorage* storage, C3Point* pick)
    : CFragment(tolerance, storage), m_pPick(pick)
{
}

CDrawRegion::~CDrawRegion() = default;

GeoStatus CDrawRegion::ProduceResults()
{
    if (!m_pPick)
        return GEO_OK;
    for (int s = 0; s < m_cShapeArray.Size(); ++s) {
        CPathList* shape = Shape(s);
        if (shape && shape->HitTest(*m_pPick))
            return CreateShape(m_nShapeID, 1, 0, *shape, m_pStorage);
    }
    return GEO_OK;
}
