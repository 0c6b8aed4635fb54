#include "geometry/CPathList.h"

#include <algorithm>
#include <cmath>

#include "geometry/CBooleanCurve.h"
#include "geometry/CBooleanPath.h"
#include "geometry/CCurve.h"
#include "geometry/CRay.h"
#include "geometry/CUser.h"
#include "geometry/GeoRandom.h"

namespace {
constexpr int kMaxRayTries = 50;
} // namespace

CPathList::~CPathList() = default;

GeoStatus CPathList::Add(CGeoObject* object)
{
    if (m_nSize >= m_nGrowBy)
        SetGrowBy(m_nSize);
    return CGeoObjectArray::Add(object);
}

CBooleanPath* CPathList::Path(int i) const
{
    return static_cast<CBooleanPath*>((*this)[i]);
}

CBooleanPath* CPathList::Pop()
{
    return m_nSize > 0 ? static_cast<CBooleanPath*>(CGeoObjectArray::Pop()) : nullptr;
}

int CPathList::Find(const CBooleanPath* path) const
{
    for (int i = m_nSize - 1; i >= 0; --i)
        if (m_pData[i] == path)
            return i;
    return -1;
}

void CPathList::UpdateExtents(double margin)
{
    m_cExtents.Reset();
    for (int i = 0; i < m_nSize; ++i) {
        const CBooleanPath* path = Path(i);
        for (int k = 0; k < path->CurveCount(); ++k)
            m_cExtents.Update(path->Curve(k)->Extents());
    }
    if (m_nSize > 0)
        m_cExtents.Inflate(margin);
}

void CPathList::Reset()
{
    for (int i = 0; i < m_nSize; ++i)
        Path(i)->SetStatus(PATH_UNCLASSIFIED);
}

void CPathList::UnionOrIntersect(int code)
{
    for (int i = m_nSize - 1; i >= 0; --i) {
        CBooleanPath* path = Path(i);
        if (path->Status() != code && path->Status() != PATH_ON_SAME) {
            Remove(i);
            delete path;
        }
    }
}

GeoStatus CPathList::GetArea(double& area) const
{
    double sum = 0.0;
    for (int i = 0; i < m_nSize; ++i) {
        const CBooleanPath* path = Path(i);
        for (int k = 0; k < path->CurveCount(); ++k) {
            const GeoStatus status = path->Curve(k)->Curve()->UpdateAreaIntegral(sum, nullptr);
            if (status != GEO_OK)
                return status;
        }
    }
    area = std::max(0.0, sum / 2.0);
    return GEO_OK;
}

GeoStatus CPathList::GetIntersections(CPathList& other, double tolerance)
{
    const bool self = &other == this;
    for (int i = 0; i < m_nSize; ++i) {
        CBooleanPath* a = Path(i);
        for (int j = self ? i : 0; j < other.Count(); ++j) {
            CBooleanPath* b = other.Path(j);
            if (!a->Extents().Overlap(b->Extents(), 1))
                continue;
            const GeoStatus status = a->GetIntersections(*b, tolerance);
            if (status != GEO_OK)
                return status;
        }
        if (GeoUserCancelled() != GEO_OK)
            return GEO_CANCELLED;
    }
    return GEO_OK;
}

GeoStatus CPathList::SplitAtIntersections(double tolerance)
{
    for (int i = m_nSize - 1; i >= 0; --i) {
        GeoStatus status = GEO_OK;
        while (status == GEO_OK) {
            CBooleanPath* piece = nullptr;
            status = Path(i)->Split(tolerance, piece);
            if (piece) {
                const GeoStatus added = Add(piece);
                if (added != GEO_OK) {
                    delete piece;
                    return added;
                }
            }
        }
        if (status != GEO_NO_RESULT)
            return status;
    }
    return GEO_OK;
}

GeoStatus CPathList::Orient()
{
    for (int i = 0; i < m_nSize; ++i) {
        CBooleanPath* path = Path(i);
        if (path->Status() == PATH_STRUCK)
            continue;
        GeoStatus status = GEO_NOT_AVAILABLE;
        for (int attempt = 0; attempt < kMaxRayTries && status != GEO_OK; ++attempt)
            status = path->Orient(*this);
        if (status != GEO_OK)
            return status;
    }
    // Struck-out paths belong to nobody once they leave the list: they are deleted here.
    for (int i = m_nSize - 1; i >= 0; --i) {
        CBooleanPath* path = Path(i);
        if (path->Status() == PATH_STRUCK) {
            Remove(i);
            delete path;
        }
    }
    return GEO_OK;
}

GeoStatus CPathList::Classify(CPathList& other)
{
    // The other list's area lies inside the box of its curves: a path clear of that box is
    // outside without a ray.
    CExtents reach;
    for (int i = 0; i < other.Count(); ++i)
        reach.Update(other.Path(i)->Extents());
    for (int i = 0; i < m_nSize; ++i) {
        CBooleanPath* path = Path(i);
        if (path->Status() != PATH_UNCLASSIFIED)
            continue;
        if (path->CurveCount() == 0 || !path->Extents().Overlap(reach, 1)) {
            path->SetStatus(PATH_OUTSIDE);
            continue;
        }
        GeoStatus status = GEO_NOT_AVAILABLE;
        for (int attempt = 0; attempt < kMaxRayTries && status != GEO_OK; ++attempt)
            status = path->Classify(other);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

GeoStatus CPathList::UpdateInOrOut(const CRay& ray, int& status, int& crossings)
{
    for (int i = 0; i < m_nSize; ++i) {
        CBooleanPath* path = Path(i);
        int graze = 0;
        const GeoStatus result = path->Intercept(ray, 0, crossings, graze);
        if (result != GEO_OK)
            return result;
        if (graze) {
            // A shared boundary survives once: on the classified side.
            status = graze;
            path->SetStatus(PATH_STRUCK);
            return GEO_OK;
        }
    }
    return GEO_OK;
}

int CPathList::HitTest(const C3Point& point)
{
    if (m_nSize == 0)
        return 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const double angle = static_cast<double>(GeoRand()) / GEO_RAND_MAX * GEO_TWO_PI;
        const CRay ray(point, C3Point(std::cos(angle), std::sin(angle), 0.0));
        int crossings = 0;
        int grazes = 0;
        bool failed = false;
        for (int i = 0; i < m_nSize && !failed; ++i)
            failed = Path(i)->Intercept(ray, 1, crossings, grazes) != GEO_OK;
        if (failed)
            continue;
        return grazes == 0 && crossings % 2 ? 1 : 0;
    }
    return 0;
}
