#include "geometry/CCombine.h"

#include "geometry/CStorage.h"

CCombine::CCombine() : CBoolean(0, 0.0, nullptr) {}

CCombine::CCombine(CStorage* storage) : CBoolean(0, 0.0, storage) {}

CCombine::~CCombine() = default;

int CCombine::Trim()
{
    return 0;
}

GeoStatus CCombine::NewPathIn(int closed, int fillable, std::int64_t id)
{
    return OpenPath(closed, fillable, id);
}

GeoStatus CCombine::AcceptCurve(CCurve* curve, std::int64_t id)
{
    return AcceptWholeCurve(curve, id);
}

GeoStatus CCombine::Operate(std::int64_t)
{
    return GEO_OK;
}

GeoStatus CCombine::NewPathOut(CBooleanPath* path)
{
    return m_pStorage ? m_pStorage->NewPath(path->Fillable()) : GEO_OK;
}

GeoStatus CCombine::WrapUp()
{
    return CreateShape(m_nShapeID, 0, 0, m_cFirstList, m_pStorage);
}
