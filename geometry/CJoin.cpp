#include "geometry/CJoin.h"

#include "geometry/CBooleanPath.h"
#include "geometry/CJunction.h"
#include "geometry/CStorage.h"

namespace {
// A chain takes at most this many paths, so that broken input cannot extend it for ever.
constexpr int kMaxChainSteps = 50000;
} // namespace

CJoin::CJoin(double tolerance, CStorage* storage) : CFragment(tolerance, storage) {}

CJoin::~CJoin() = default;

int CJoin::Trim()
{
    return 0;
}

GeoStatus CJoin::AcceptCurve(CCurve* curve, std::int64_t id)
{
    return AcceptWholeCurve(curve, id);
}

GeoStatus CJoin::Operate(std::int64_t)
{
    return GEO_OK;
}

GeoStatus CJoin::NewPathOut(CBooleanPath* path)
{
    return m_pStorage ? m_pStorage->NewPath(path->Closed()) : GEO_OK;
}

GeoStatus CJoin::WrapUp()
{
    m_pCurrentList = &m_cFirstList;
    GeoStatus status = ConstructGraph(nullptr);
    if (status == GEO_OK)
        status = CreateTwins(nullptr);
    if (status == GEO_OK)
        status = Assemble();
    if (status == GEO_OK && m_cOperandList.Count() > 0)
        status = CreateShape(m_nShapeID, 0, 1, m_cOperandList, m_pStorage);
    return status;
}

GeoStatus CJoin::Assemble()
{
    for (int j = 0; j < JunctionCount(); ++j) {
        CJunction* junction = Junction(j);
        for (int i = 0; i < junction->Count(); ++i) {
            CBooleanPath* head = junction->Path(i);
            if (!head->PathHead())
                continue;
            GeoStatus status = GEO_OK;
            for (int step = 0; step < kMaxChainSteps && status == GEO_OK; ++step)
                status = head->EndJunction() ? head->EndJunction()->Extend(head) : GEO_NO_RESULT;
            if (status != GEO_OK && status != GEO_NO_RESULT)
                return status;
        }
    }
    for (int j = 0; j < JunctionCount(); ++j) {
        const GeoStatus status = Junction(j)->YieldPaths(m_cOperandList);
        if (status != GEO_OK)
            return status;
    }
    m_cFirstList.RemoveAll();
    return GEO_OK;
}
