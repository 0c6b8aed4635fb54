#include "geometry/CFragment.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <vector>

#include "geometry/BoxIndex.h"
#include "geometry/CJunction.h"
#include "geometry/CUser.h"

namespace {
// The box grown by margin on every side.
CExtents Grown(const CExtents& box, double margin)
{
    CExtents grown(box);
    grown.Inflate(margin);
    return grown;
}

CBooleanPath* ChainTail(CBooleanPath* path)
{
    while (path->Next())
        path = path->Next();
    return path;
}

void AppendToChain(CBooleanPath* head, CBooleanPath* path)
{
    CBooleanPath* tail = ChainTail(head);
    tail->SetNext(path);
    path->SetPrevious(tail);
}
} // namespace

CFragment::CFragment() : CBoolean() {}

CFragment::CFragment(double tolerance, CStorage* storage) : CBoolean(0, tolerance, storage) {}

CFragment::~CFragment()
{
    // The pick lists only borrow their paths.
    m_cPickList1.RemoveAll();
    m_cPickList2.RemoveAll();
    m_pCurrentList = &m_cFirstList;
    m_pOpenGroup.reset();
}

GeoStatus CFragment::NewPathIn(int closed, int fillable, std::int64_t id)
{
    return OpenPath(closed, fillable, id);
}

GeoStatus CFragment::AddPathToJunction(CBooleanPath* path, CJunction* junction)
{
    CJunction* end = path->EndJunction();
    struct Side {
        CJunction* from;
        CJunction* to;
    } const sides[] = {{junction, end}, {end, junction}};
    for (const Side& side : sides) {
        if (!side.from)
            continue;
        for (int i = 0; i < side.from->Count(); ++i) {
            CBooleanPath* candidate = side.from->Path(i);
            if (candidate->EndJunction() != side.to)
                continue;
            int duplicate = 0;
            const GeoStatus status = path->TestForDuplicate(candidate, m_dTolerance, duplicate);
            if (status != GEO_OK) {
                delete path;
                return status;
            }
            if (duplicate) {
                delete path;
                return GEO_OK;
            }
        }
    }
    return CBoolean::AddPathToJunction(path, junction);
}

GeoStatus CFragment::NewGroupIn(std::int64_t id)
{
    if (m_pOpenGroup) {
        const GeoStatus status = EndGroupIn();
        if (status != GEO_OK)
            return status;
    }
    CPathList* group = new (std::nothrow) CPathList;
    if (!group)
        return GEO_NO_MEMORY;
    group->SetID(id);
    m_pOpenGroup.reset(group);
    m_pCurrentList = group;
    return GEO_OK;
}

GeoStatus CFragment::EndGroupIn()
{
    m_pCurrentList = &m_cFirstList;
    std::unique_ptr<CPathList> group = std::move(m_pOpenGroup);
    if (!group || group->Count() == 0)
        return GEO_OK;
    group->UpdateExtents(0.0);
    const GeoStatus status = m_cGroupArray.Add(group.get());
    if (status == GEO_OK)
        group.release();
    return status;
}

CPathList* CFragment::Group(int i) const
{
    return static_cast<CPathList*>(m_cGroupArray[i]);
}

CPathList* CFragment::Shape(int i) const
{
    return static_cast<CPathList*>(m_cShapeArray[i]);
}

CBooleanPath* CFragment::ShapeBoundary(int i) const
{
    CPathList* shape = Shape(i);
    return shape ? shape->Path(0) : nullptr;
}

GeoStatus CFragment::GraphAndAssemble(CDelvanContex* contex)
{
    if (!m_pCurrentList || m_pCurrentList->Count() == 0)
        return GEO_OK;
    GeoStatus status = ConstructGraph(contex);
    if (status == GEO_OK)
        status = CreateTwins(contex);
    if (status == GEO_OK)
        status = Assemble(contex);
    return status;
}

GeoStatus CFragment::IdentifyIn(CPathList* list, CDelvanContex* contex, double ratio)
{
    m_pCurrentList = list;
    list->UpdateExtents(0.0);
    const GeoStatus status = GraphAndAssemble(contex);
    if (status != GEO_OK)
        return status;
    return FilterCandidate(ratio);
}

GeoStatus CFragment::IdentifyFrames(CDelvanContex* contex, double ratio)
{
    // Input still open belongs to nothing yet: it is closed here, as the caller meant it to be.
    EndPathIn();
    if (m_pOpenGroup)
        EndGroupIn();
    // A frame is a clockwise rectangle: its loops turn right by right angles only.
    m_nLoopWalk = WALK_RIGHT_ANGLE;
    GeoStatus status = IdentifyIn(&m_cFirstList, contex, ratio);
    for (int i = 0; i < m_cGroupArray.Size() && status == GEO_OK; ++i)
        status = IdentifyIn(Group(i), contex, ratio);
    m_pCurrentList = &m_cFirstList;
    if (status != GEO_OK)
        return status;
    return SortCandidate(contex);
}

GeoStatus CFragment::CreateTwins(CDelvanContex* contex)
{
    MeterPhase meter(contex, L"Create Twins...", m_cJunctions.Size());
    for (int j = 0; j < m_cJunctions.Size(); ++j) {
        if (GeoContextCancelled(contex) != GEO_OK)
            return GEO_CANCELLED;
        CJunction* junction = Junction(j);
        for (int i = 0; i < junction->Count(); ++i) {
            const GeoStatus status = junction->Path(i)->CreateTwin(m_dTolerance);
            if (status != GEO_OK)
                return status;
        }
        meter.Step();
    }
    return GEO_OK;
}

GeoStatus CFragment::FilterCandidate(double ratio)
{
    CPathList& list = *m_pCurrentList;
    for (int i = list.Count() - 1; i >= 0; --i) {
        CBooleanPath* path = list.Path(i);
        bool keep = path->CurveCount() == 4;
        if (keep) {
            const CExtents& box = path->Extents();
            const double w = box.MaxX() - box.MinX();
            const double h = box.MaxY() - box.MinY();
            const double longer = std::max(w, h);
            keep = longer >= 1e-6 && std::min(w, h) / longer >= ratio;
        }
        if (!keep) {
            list.Remove(i);
            delete path;
        }
    }
    return GEO_OK;
}

void CFragment::SetPathID(CPathList* list)
{
    for (int i = 0; i < list->Count(); ++i)
        list->Path(i)->SetID(list->ID());
}

namespace {
// Loops whose boxes lie inside another's, grown by this much, nest in it.
constexpr double kNestMargin = 1e-6;

bool Nests(const CBooleanPath* inner, const CBooleanPath* outer)
{
    return Grown(outer->Extents(), kNestMargin).Contain(inner->Extents(), 1);
}

// A box with finite corners in order: the index finds every loop that such a box may nest in or
// hold.
bool IsProperBox(const CExtents& box)
{
    return std::isfinite(box.MinX()) && std::isfinite(box.MaxX()) && std::isfinite(box.MinY())
        && std::isfinite(box.MaxY()) && box.MinX() <= box.MaxX() && box.MinY() <= box.MaxY();
}

// How far the boxes of the loops that nest in a box, or that it nests in, may reach beyond it or
// stay short of it: more than the nesting margin by more than the rounding of coordinates of
// that size.
double SearchMargin(const CExtents& box)
{
    const double size = std::max({std::fabs(box.MinX()), std::fabs(box.MaxX()), std::fabs(box.MinY()),
                                  std::fabs(box.MaxY())});
    return 4 * kNestMargin + size * 1e-12;
}

// Every loop, from the last to the first, takes in each earlier loop still in the list that nests
// in it, scanning back toward the start, until it meets an earlier loop that it nests in itself:
// then it joins that loop's chain and leaves the list. Each step compares two loops only.
void NestByScanning(CPathList* list)
{
    for (int i = list->Count() - 1; i >= 0; --i) {
        CBooleanPath* p = list->Path(i);
        for (int j = i - 1; j >= 0; --j) {
            CBooleanPath* q = list->Path(j);
            if (Nests(q, p)) {
                list->Remove(j);
                AppendToChain(p, q);
                --i; // p moved down one place
            } else if (Nests(p, q)) {
                list->Remove(i);
                AppendToChain(q, p);
                break;
            }
        }
    }
}
} // namespace

void CFragment::SortPathList(CPathList* list)
{
    // The same nesting as NestByScanning, in the same order, without comparing every pair. The
    // scan for loop i stops at the nearest earlier loop still in the list that i nests in and that
    // does not nest in i; every loop still in the list between that one and i that nests in i
    // joins i's chain, nearest first. An index of the boxes finds both: the earlier loops still
    // in the list are those it has left, since each loop is taken out of it once it has been
    // scanned for or has joined a chain.
    const int n = list->Count();
    for (int i = 0; i < n; ++i)
        if (!IsProperBox(list->Path(i)->Extents())) {
            NestByScanning(list);
            return;
        }
    std::vector<CBooleanPath*> paths(static_cast<std::size_t>(n));
    std::vector<CBooleanPath*> tails(static_cast<std::size_t>(n));
    std::vector<char> taken(static_cast<std::size_t>(n), 0);
    BoxIndex index;
    index.Reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        CBooleanPath* path = list->Path(i);
        paths[static_cast<std::size_t>(i)] = path;
        tails[static_cast<std::size_t>(i)] = ChainTail(path);
        const CExtents& box = path->Extents();
        index.Add(box.MinX(), box.MinY(), box.MaxX(), box.MaxY());
    }
    index.Build();
    // Appends the chain of from (its head and tail known) to the chain of to.
    auto link = [&](std::size_t to, std::size_t from) {
        tails[to]->SetNext(paths[from]);
        paths[from]->SetPrevious(tails[to]);
        tails[to] = tails[from];
        taken[from] = 1;
        index.Remove(static_cast<int>(from));
    };
    std::vector<int> inside;
    for (int i = n - 1; i >= 0; --i) {
        const std::size_t pi = static_cast<std::size_t>(i);
        if (taken[pi])
            continue;
        index.Remove(i);
        const CBooleanPath* p = paths[pi];
        const CExtents& box = p->Extents();
        const double m = SearchMargin(box);
        const int container = index.LargestContaining(
            box.MinX() + m, box.MinY() + m, box.MaxX() - m, box.MaxY() - m, [&](int j) {
                const CBooleanPath* q = paths[static_cast<std::size_t>(j)];
                return Nests(p, q) && !Nests(q, p);
            });
        inside.clear();
        index.VisitInside(box.MinX() - m, box.MinY() - m, box.MaxX() + m, box.MaxY() + m, container, [&](int j) {
            if (Nests(paths[static_cast<std::size_t>(j)], p))
                inside.push_back(j);
        });
        std::sort(inside.begin(), inside.end(), std::greater<int>());
        for (int j : inside)
            link(pi, static_cast<std::size_t>(j));
        if (container >= 0)
            link(static_cast<std::size_t>(container), pi);
    }
    int kept = 0;
    CGeoObject** data = list->GetData();
    for (int i = 0; i < n; ++i)
        if (!taken[static_cast<std::size_t>(i)])
            data[kept++] = paths[static_cast<std::size_t>(i)];
    list->Remove(kept, n - kept);
}

GeoStatus CFragment::MakeShape(CBooleanPath* head)
{
    CPathList* shape = new (std::nothrow) CPathList;
    if (!shape)
        return GEO_NO_MEMORY;
    GeoStatus status = m_cShapeArray.Add(shape);
    if (status != GEO_OK) {
        delete shape;
        return status;
    }
    for (CBooleanPath* path = head; path && status == GEO_OK;) {
        CBooleanPath* next = path->Next();
        path->SetPrevious(nullptr);
        path->SetNext(nullptr);
        if (next)
            next->SetPrevious(nullptr);
        if ((status = shape->Add(path)) != GEO_OK)
            delete path;
        path = next;
    }
    // Should an append fail, the rest of the chain still needs an owner.
    return status;
}

GeoStatus CFragment::SortCandidate(CDelvanContex* contex)
{
    MeterPhase meter(contex, L"Sort Candidate...", m_cGroupArray.Size() + 5);
    if (GeoContextCancelled(contex) != GEO_OK)
        return GEO_CANCELLED;
    SetPathID(&m_cFirstList);
    meter.Step();
    SortPathList(&m_cFirstList);
    meter.Step();
    if (GeoContextCancelled(contex) != GEO_OK)
        return GEO_CANCELLED;
    for (int i = 0; i < m_cGroupArray.Size(); ++i) {
        SetPathID(Group(i));
        SortPathList(Group(i));
        meter.Step();
        if (GeoContextCancelled(contex) != GEO_OK)
            return GEO_CANCELLED;
    }
    for (int i = 0; i < m_cGroupArray.Size(); ++i) {
        CPathList* group = Group(i);
        while (group->Count() > 0) {
            CBooleanPath* path = group->Path(group->Count() - 1);
            const GeoStatus status = m_cFirstList.Add(path);
            if (status != GEO_OK)
                return status;
            group->Pop();
        }
    }
    meter.Step();
    if (GeoContextCancelled(contex) != GEO_OK)
        return GEO_CANCELLED;
    SortPathList(&m_cFirstList);
    meter.Step();
    if (GeoContextCancelled(contex) != GEO_OK)
        return GEO_CANCELLED;
    while (m_cFirstList.Count() > 0) {
        CBooleanPath* head = m_cFirstList.Pop();
        const GeoStatus status = MakeShape(head);
        if (status != GEO_OK)
            return status;
    }
    return GEO_OK;
}

GeoStatus CFragment::GroupInfo(CGeoObjectArray& out)
{
    for (int g = 0; g < m_cGroupArray.Size(); ++g) {
        CPathList* group = Group(g);
        const CExtents& box = group->Extents();
        if (box.MaxX() - box.MinX() < m_dTolerance || box.MaxY() - box.MinY() < m_dTolerance)
            continue;
        bool container = false;
        bool keptOut = false;
        for (int k = out.Size() - 1; k >= 0; --k) {
            const CExtents& item = static_cast<CPathList*>(out[k])->Extents();
            if (box.Contain(item, 1)) {
                out.Remove(k);
                container = true;
            } else if (item.Contain(box, 1) && !container) {
                keptOut = true;
            }
        }
        if (!keptOut) {
            const GeoStatus status = out.Add(group);
            if (status != GEO_OK)
                return status;
        }
    }
    return GEO_OK;
}

GeoStatus CFragment::GroupExtends(std::int64_t id, CExtents& box)
{
    if (id == 0) {
        box = m_cFirstList.Extents();
        return GEO_OK;
    }
    for (int g = 0; g < m_cGroupArray.Size(); ++g)
        if (Group(g)->ID() == id) {
            box = Group(g)->Extents();
            return GEO_OK;
        }
    return GEO_NOT_AVAILABLE;
}

void CFragment::SetIsDoingReactorUpdate(bool updating)
{
    CUser::Default().SetIsDoingReactorUpdate(updating);
}

