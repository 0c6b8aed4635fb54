#include "geometry/CSubtract.h"

CSubtract::CSubtract(double tolerance, CStorage* storage) : CBoolean(0, tolerance, storage) {}

CSubtract::~CSubtract() = default;

GeoStatus CSubtract::Operate(std::int64_t id)
{
    if (m_pCurrentList == &m_cFirstList) {
        const GeoStatus status = Organize(id);
        m_pCurrentList = &m_cOperandList;
        return status;
    }
    if (m_cFirstList.Count() == 0)
        return GEO_OK;
    GeoStatus status = Organize(id);
    if (status == GEO_OK)
        status = Process(1);
    if (status != GEO_OK)
        return status;
    // The first boundary outside the second, or shared with it running the other way (two
    // regions side by side keep their common side); the second boundary inside the first.
    for (int i = m_cFirstList.Count() - 1; i >= 0; --i) {
        CBooleanPath* path = m_cFirstList.Path(i);
        if (path->Status() != PATH_OUTSIDE && path->Status() != PATH_ON_OPPOSITE) {
            m_cFirstList.Remove(i);
            delete path;
        }
    }
    for (int i = m_cOperandList.Count() - 1; i >= 0; --i) {
        CBooleanPath* path = m_cOperandList.Path(i);
        if (path->Status() != PATH_INSIDE) {
            m_cOperandList.Remove(i);
            delete path;
        }
    }
    while (m_cOperandList.Count() > 0) {
        CBooleanPath* path = m_cOperandList.Path(0);
        if ((status = path->Reverse()) != GEO_OK || (status = m_cFirstList.Add(path)) != GEO_OK)
            return status;
        m_cOperandList.Remove(0);
    }
    m_cFirstList.Reset();
    return GEO_OK;
}
