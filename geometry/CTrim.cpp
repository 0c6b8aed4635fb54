#include "geometry/CTrim.h"

#include <new>

#include "geometry/CBooleanCurve.h"
#include "geometry/CCurve.h"
#include "geometry/CStorage.h"

namespace {
bool RunsToInfinity(const CBooleanPath& path)
{
    for (int i = 0; i < path.CurveCount(); ++i)
        if (!path.Curve(i)->Curve() || !path.Curve(i)->Curve()->Bounded())
            return true;
    return false;
}
} // namespace

CTrim::CTrim(double tolerance, CStorage* storage) : CFragment(tolerance, storage)
{
    m_pCurrentList = nullptr;
}

CTrim::~CTrim() = default;

GeoStatus CTrim::NewPathIn(int closed, int fillable, std::int64_t id)
{
    if (!m_pInput) {
        m_pInput.reset(new (std::nothrow) CPathList);
        if (!m_pInput)
            return GEO_NO_MEMORY;
    }
    m_pCurrentList = m_pInput.get();
    return OpenPath(closed, fillable, id);
}

GeoStatus CTrim::Operate(std::int64_t id)
{
    GeoStatus status = EndPathIn();
    if (status != GEO_OK || !m_pInput)
        return status;
    m_pCurrentList = m_pInput.get();
    if ((status = Organize(id)) != GEO_OK)
        return status;
    CPathList& input = *m_pInput;
    for (int i = 0; i < m_cShapeArray.Size() && status == GEO_OK; ++i) {
        CPathList& older = *Shape(i);
        status = older.GetIntersections(input, RealisticTolerance());
        if (status == GEO_OK)
            status = older.SplitAtIntersections(m_dTolerance);
    }
    if (status == GEO_OK)
        status = input.SplitAtIntersections(m_dTolerance);
    if (status != GEO_OK)
        return status;
    m_pCurrentList = nullptr;
    std::unique_ptr<CPathList> list = std::move(m_pInput);
    if ((status = m_cShapeArray.Add(list.get())) == GEO_OK)
        list.release();
    return status;
}

GeoStatus CTrim::NewPathOut(CBooleanPath*)
{
    return m_pStorage ? m_pStorage->NewPath(0) : GEO_OK;
}

GeoStatus CTrim::WrapUp()
{
    if (!m_pStorage)
        return GEO_OK;
    GeoStatus status = GEO_OK;
    while (status == GEO_OK && m_cShapeArray.Size() > 0) {
        std::unique_ptr<CPathList> list(Pop());
        while (status == GEO_OK && list->Count() > 0) {
            CBooleanPath* path = list->Pop();
            if (RunsToInfinity(*path)) {
                delete path;
                continue;
            }
            CPathList single;
            if ((status = single.Add(path)) != GEO_OK) {
                delete path;
                break;
            }
            status = CreateShape(list->ID(), 1, 0, single, m_pStorage);
        }
    }
    return status;
}

CPathList* CTrim::Pop()
{
    return m_cShapeArray.Size() > 0 ? static_cast<CPathList*>(m_cShapeArray.Pop()) : nullptr;
}
