// CFragment's general use: fragmentation of everything fed to it into faces, and the picking
// drivers. Frame identification, the fragment's other use, is in CFragment.cpp.
#include "geometry/CFragment.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/CBooleanCurve.h"
#include "geometry/CJunction.h"
#include "geometry/CRay.h"
#include "geometry/CUser.h"
#include "geometry/GeoRandom.h"

namespace {
constexpr int kLocateTries = 11;

// |area| of a loop, or infinity when it cannot be measured (so it is never the innermost).
double AreaOf(const CBooleanPath& loop)
{
    double area = 0.0;
    return loop.SignedArea(area) == GEO_OK ? std::fabs(area) : GEO_INFINITE;
}

int ComponentOf(const CBooleanPath& loop)
{
    return loop.StartJunction() ? loop.StartJunction()->Component() : -1;
}

bool SameComponent(const CBooleanPath& a, const CBooleanPath& b)
{
    return ComponentOf(a) >= 0 && ComponentOf(a) == ComponentOf(b);
}

// Moves every path of from to the end of to.
GeoStatus MoveAll(CPathList& from, CPathList& to)
{
    while (from.Count() > 0) {
        const GeoStatus status = to.Add(from.Path(0));
        if (status != GEO_OK)
            return status;
        from.Remove(0);
    }
    return GEO_OK;
}
} // namespace

GeoStatus CFragment::Organize(std::int64_t id)
{
    if (!m_pCurrentList)
        return GEO_OK;
    CPathList& list = *m_pCurrentList;
    GeoStatus status = list.GetIntersections(list, RealisticTolerance());
    list.SetID(id);
    if (status == GEO_OK)
        status = GeoUserCancelled();
    if (status == GEO_OK)
        status = list.SplitAtIntersections(m_dTolerance);
    if (status == GEO_OK)
        status = GeoUserCancelled();
    return status;
}

GeoStatus CFragment::Operate(std::int64_t id)
{
    GeoStatus status = Organize(id);
    if (status != GEO_OK)
        return status;
    m_pCurrentList = &m_cOperandList;
    status = m_cFirstList.GetIntersections(m_cOperandList, RealisticTolerance());
    if (status == GEO_OK)
        status = m_cFirstList.SplitAtIntersections(m_dTolerance);
    if (status == GEO_OK)
        status = m_cOperandList.SplitAtIntersections(m_dTolerance);
    if (status == GEO_OK)
        status = MoveAll(m_cOperandList, m_cFirstList);
    return status;
}

GeoStatus CFragment::DropBridges()
{
    try {
        // Bridges of the undirected graph (Tarjan's low links, without recursion). Twins do not
        // exist yet: every path is one edge.
        std::unordered_map<const CJunction*, int> index;
        const int count = JunctionCount();
        for (int j = 0; j < count; ++j)
            index.emplace(Junction(j), j);
        struct Edge {
            int to;
            int id;
        };
        std::vector<std::vector<Edge>> edges(static_cast<std::size_t>(count));
        std::vector<std::pair<CJunction*, CBooleanPath*>> paths;
        for (int j = 0; j < count; ++j) {
            CJunction* junction = Junction(j);
            for (int i = 0; i < junction->Count(); ++i) {
                CBooleanPath* path = junction->Path(i);
                const auto end = index.find(path->EndJunction());
                if (end == index.end())
                    continue;
                const int id = static_cast<int>(paths.size());
                paths.emplace_back(junction, path);
                edges[j].push_back({end->second, id});
                edges[end->second].push_back({j, id});
            }
        }
        std::vector<int> order(static_cast<std::size_t>(count), -1), low(static_cast<std::size_t>(count), 0);
        std::vector<char> bridge(paths.size(), 0);
        struct Visit {
            int junction;
            int edge; // the edge it was reached by
            std::size_t next;
        };
        std::vector<Visit> stack;
        int time = 0;
        for (int root = 0; root < count; ++root) {
            if (order[root] >= 0)
                continue;
            order[root] = low[root] = time++;
            stack.push_back({root, -1, 0});
            while (!stack.empty()) {
                Visit& visit = stack.back();
                const int v = visit.junction;
                if (visit.next < edges[v].size()) {
                    const Edge edge = edges[v][visit.next++];
                    if (edge.id == visit.edge)
                        continue;
                    if (order[edge.to] < 0) {
                        order[edge.to] = low[edge.to] = time++;
                        stack.push_back({edge.to, edge.id, 0});
                    } else {
                        low[v] = std::min(low[v], order[edge.to]);
                    }
                    continue;
                }
                const int reachedBy = visit.edge;
                stack.pop_back();
                if (stack.empty())
                    break;
                const int u = stack.back().junction;
                low[u] = std::min(low[u], low[v]);
                if (low[v] > order[u])
                    bridge[reachedBy] = 1;
            }
        }
        for (std::size_t id = 0; id < paths.size(); ++id)
            if (bridge[id]) {
                paths[id].first->Remove(paths[id].second);
                delete paths[id].second;
            }
    } catch (const std::bad_alloc&) {
        return GEO_NO_MEMORY;
    }
    return GEO_OK;
}

GeoStatus CFragment::AssembleFaces()
{
    m_pCurrentList = &m_cFirstList;
    GeoStatus status = ConstructGraph(nullptr);
    if (status == GEO_OK)
        status = DropBridges();
    if (status == GEO_OK)
        status = CreateTwins(nullptr);
    if (status == GEO_OK)
        status = Assemble(nullptr);
    return status;
}

GeoStatus CFragment::WrapUp()
{
    if (m_cFirstList.Count() == 0)
        return GEO_OK;
    GeoStatus status = AssembleFaces();
    if (status == GEO_OK)
        status = SortOut();
    if (status == GEO_OK)
        status = ProduceResults();
    return status;
}

GeoStatus CFragment::ProduceResults()
{
    // Without a visitor the caller reads the shapes.
    if (!m_pStorage)
        return GEO_OK;
    GeoStatus status = GEO_OK;
    int written = 0;
    while (written < m_cShapeArray.Size() && status == GEO_OK) {
        status = CreateShape(m_nShapeID, 1, 0, *Shape(written), m_pStorage);
        ++written;
        if (status == GEO_OK)
            status = GeoUserCancelled();
    }
    for (int i = 0; i < written; ++i)
        m_cShapeArray.DeleteObject(i);
    m_cShapeArray.Remove(0, written);
    return status;
}

GeoStatus CFragment::SortOut()
{
    CPathList& list = m_cSecondList.Count() > 0 ? m_cSecondList : m_cFirstList;
    if (list.Count() == 0)
        return GEO_NOT_AVAILABLE;
    for (int i = list.Count() - 1; i >= 0; --i) {
        CBooleanPath* path = list.Path(i);
        int orientation = 0;
        if (path->Orientation(orientation) != GEO_OK)
            orientation = 0;
        if (orientation < 0)
            continue; // a hole, placed below
        list.Remove(i);
        if (orientation == 0) {
            delete path;
            continue;
        }
        CPathList* shape = new (std::nothrow) CPathList;
        GeoStatus status = shape ? shape->Add(path) : GEO_NO_MEMORY;
        if (status != GEO_OK) {
            delete path;
            delete shape;
            return status;
        }
        shape->SetID(path->ID());
        if ((status = m_cShapeArray.Add(shape)) != GEO_OK) {
            delete shape;
            return status;
        }
    }
    while (list.Count() > 0) {
        const GeoStatus status = Locate(list.Pop());
        if (status != GEO_OK)
            return status;
    }
    return MoveAll(m_cLocatedList, m_cFirstList);
}

GeoStatus CFragment::PointOn(CBooleanPath& loop, int attempt, C3Point& point)
{
    if (loop.CurveCount() == 0)
        return GEO_NOT_AVAILABLE;
    return loop.Curve(attempt % loop.CurveCount())->RandomPoint(point);
}

GeoStatus CFragment::Surrounds(const CBooleanPath& loop, const C3Point& point, int& inside)
{
    GeoStatus status = GEO_NOT_AVAILABLE;
    for (int attempt = 0; attempt < kLocateTries; ++attempt) {
        const double angle = static_cast<double>(GeoRand()) / GEO_RAND_MAX * GEO_TWO_PI;
        const CRay ray(point, C3Point(std::cos(angle), std::sin(angle), 0.0));
        double nearest = GEO_INFINITE;
        inside = 0;
        if ((status = loop.Locate(ray, nearest, inside)) == GEO_OK)
            return GEO_OK;
    }
    return status;
}

GeoStatus CFragment::Locate(CBooleanPath* path)
{
    // The loops of one connected part touch the loop along its own curves; only another part's
    // face can hold it, and the innermost one around it does.
    CPathList* home = nullptr;
    for (int attempt = 0; attempt < kLocateTries; ++attempt) {
        C3Point point;
        if (PointOn(*path, attempt, point) != GEO_OK)
            continue;
        bool failed = false;
        double smallest = GEO_INFINITE;
        home = nullptr;
        for (int s = 0; s < m_cShapeArray.Size() && !failed; ++s) {
            CPathList* shape = Shape(s);
            const CBooleanPath* boundary = shape ? shape->Path(0) : nullptr;
            if (!boundary || SameComponent(*boundary, *path) || !boundary->Extents().Contain(point, 1))
                continue;
            int inside = 0;
            failed = Surrounds(*boundary, point, inside) != GEO_OK;
            const double area = inside ? AreaOf(*boundary) : GEO_INFINITE;
            if (!failed && area < smallest) {
                smallest = area;
                home = shape;
            }
        }
        if (!failed)
            break;
        home = nullptr;
    }
    CPathList& target = home ? *home : m_cLocatedList;
    const GeoStatus status = target.Add(path);
    if (status != GEO_OK)
        delete path;
    return status;
}

int CFragment::GetPickedPathNum(const C3Point& point)
{
    m_cPickList1.RemoveAll();
    m_cPickList2.RemoveAll();
    // Pieces that never entered the graph have no junction yet: the faces are made first.
    for (int i = 0; i < m_cFirstList.Count(); ++i)
        if (!m_cFirstList.Path(i)->StartJunction()) {
            const GeoStatus status = AssembleFaces();
            if (status != GEO_OK)
                return status;
            break;
        }
    // The face under the point: the innermost counter-clockwise loop around it.
    CBooleanPath* face = nullptr;
    double smallest = GEO_INFINITE;
    for (int i = m_cFirstList.Count() - 1; i >= 0; --i) {
        CBooleanPath* loop = m_cFirstList.Path(i);
        int orientation = 0;
        if (!loop->Extents().Contain(point, 1) || loop->Orientation(orientation) != GEO_OK || orientation != 1)
            continue;
        int inside = 0;
        const GeoStatus status = Surrounds(*loop, point, inside);
        if (status != GEO_OK)
            return status;
        const double area = inside ? AreaOf(*loop) : GEO_INFINITE;
        if (area < smallest) {
            smallest = area;
            face = loop;
        }
    }
    if (!face)
        return 0;
    GeoStatus status = m_cPickList1.Add(face);
    if (status != GEO_OK)
        return status;
    CExtents reach = face->Extents();
    reach.Inflate(1e-6);
    for (int i = m_cFirstList.Count() - 1; i >= 0; --i) {
        CBooleanPath* loop = m_cFirstList.Path(i);
        if (loop == face || !reach.Contain(loop->Extents(), 1))
            continue;
        int inside = 0;
        if (loop->Extents().Contain(point, 1) && (status = Surrounds(*loop, point, inside)) != GEO_OK)
            return status;
        if (!inside && (status = m_cPickList2.Add(loop)) != GEO_OK)
            return status;
    }
    return m_cPickList1.Count() + m_cPickList2.Count();
}

GeoStatus CFragment::PreSort()
{
    if (m_cPickList1.Count() > 0) {
        const CBooleanPath* face = m_cPickList1.Path(0);
        for (int i = m_cPickList2.Count() - 1; i >= 0; --i) {
            CBooleanPath* loop = m_cPickList2.Path(i);
            int inside = 0;
            C3Point point;
            if (!SameComponent(*face, *loop) && PointOn(*loop, 0, point) == GEO_OK &&
                face->Extents().Contain(loop->Extents(), 1)) {
                const GeoStatus status = Surrounds(*face, point, inside);
                if (status != GEO_OK)
                    inside = 0;
            }
            if (!inside)
                m_cPickList2.Remove(i); // it stays in the first list
            if (GeoUserCancelled() != GEO_OK) {
                m_cPickList1.RemoveAll();
                m_cPickList2.RemoveAll();
                return GEO_CANCELLED;
            }
        }
    }
    GeoStatus status = GEO_OK;
    for (CPathList* picked : {&m_cPickList1, &m_cPickList2}) {
        for (int i = 0; i < picked->Count() && status == GEO_OK; ++i) {
            CBooleanPath* loop = picked->Path(i);
            const int index = m_cFirstList.Find(loop);
            if (index < 0)
                continue;
            if ((status = m_cSecondList.Add(loop)) == GEO_OK)
                m_cFirstList.Remove(index);
        }
        picked->RemoveAll();
    }
    return status;
}

GeoStatus CFragment::WrapUpWithPick()
{
    if (m_cFirstList.Count() == 0)
        return GEO_OK;
    GeoStatus status = PreSort();
    if (status != GEO_OK || m_cSecondList.Count() == 0)
        return status;
    status = SortOut();
    return status == GEO_OK ? ProduceResults() : status;
}

GeoStatus CFragment::CotinueWrapUpWithPick(const C3Point&)
{
    return WrapUpWithPick();
}
