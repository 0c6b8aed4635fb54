#include "geometry/CBoolean.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "geometry/CBooleanCurve.h"
#include "geometry/CCurve.h"
#include "geometry/CJunction.h"
#include "geometry/CStorage.h"
#include "geometry/CUser.h"
#include "geometry/GeoRandom.h"
#include "host/CDelvanContex.h"
#include "host/CHostAppProgressMeter.h"

namespace {
constexpr int kMaxWalkSteps = 50000;
} // namespace

CBoolean::MeterPhase::MeterPhase(CDelvanContex* contex, const wchar_t* text, int limit)
    : m_pMeter(contex ? contex->GetProgressMeter() : nullptr)
{
    if (m_pMeter) {
        m_pMeter->start(text);
        m_pMeter->setLimit(limit);
    }
}

CBoolean::MeterPhase::~MeterPhase()
{
    if (m_pMeter)
        m_pMeter->stop();
}

void CBoolean::MeterPhase::Step()
{
    if (m_pMeter)
        m_pMeter->meterProgress();
}

CBoolean::CBoolean() : m_pCurrentList(&m_cFirstList)
{
    GeoSrand(0);
}

CBoolean::CBoolean(int operation, double tolerance, CStorage* storage)
    : m_pCurrentList(&m_cFirstList), m_nOperation(operation), m_dTolerance(tolerance), m_pStorage(storage)
{
    GeoSrand(0);
}

CBoolean::~CBoolean()
{
    m_pCurrentPath.reset();
    m_cJunctions.Purge();
    m_cFirstList.Purge();
    m_cSecondList.Purge();
    m_cOperandList.Purge();
}

int CBoolean::Trim()
{
    return 1;
}

GeoStatus CBoolean::NewPathIn(int closed, int fillable, std::int64_t id)
{
    if (!closed || !fillable)
        return GEO_NO_RESULT;
    return OpenPath(closed, fillable, id);
}

GeoStatus CBoolean::OpenPath(int closed, int fillable, std::int64_t id)
{
    // A path still open is kept as if EndPathIn had closed it.
    const GeoStatus status = EndPathIn();
    if (status != GEO_OK)
        return status;
    CBooleanPath* path = new (std::nothrow) CBooleanPath(closed, fillable, id);
    if (!path)
        return GEO_NO_MEMORY;
    m_pCurrentPath.reset(path);
    return GEO_OK;
}

GeoStatus CBoolean::AcceptWholeCurve(CCurve* curve, std::int64_t id)
{
    if (!curve)
        return GEO_BAD_ARGUMENT;
    if (!m_pCurrentPath) {
        delete curve;
        return GEO_BAD_ARGUMENT;
    }
    return m_pCurrentPath->AcceptCurve(curve, m_dTolerance, id);
}

GeoStatus CBoolean::AcceptCurve(CCurve* curve, std::int64_t id)
{
    if (!curve)
        return GEO_BAD_ARGUMENT;
    if (!m_pCurrentPath) {
        delete curve;
        return GEO_BAD_ARGUMENT;
    }
    int counter = 0;
    for (;;) {
        CCurve* slice = nullptr;
        const GeoStatus status = curve->NextSlice(counter, slice);
        if (status != GEO_OK && status != GEO_NO_RESULT)
            return status;
        if (slice && slice->Degenerate()) {
            delete slice;
        } else if (slice) {
            CBooleanCurve* wrapper = new (std::nothrow) CBooleanCurve(slice, m_dTolerance, id);
            if (!wrapper) {
                delete slice;
                return GEO_NO_MEMORY;
            }
            const GeoStatus added = m_pCurrentPath->Add(wrapper);
            if (added != GEO_OK) {
                delete wrapper;
                return added;
            }
        }
        if (status == GEO_NO_RESULT)
            return GEO_OK;
    }
}

GeoStatus CBoolean::EndPathIn()
{
    if (!m_pCurrentPath)
        return GEO_OK;
    std::unique_ptr<CBooleanPath> path = std::move(m_pCurrentPath);
    m_cInputExtents.Update(path->Extents());
    if (path->CurveCount() == 0)
        return GEO_OK;
    const GeoStatus status = m_pCurrentList->Add(path.get());
    if (status == GEO_OK)
        path.release();
    return status;
}

std::size_t CBoolean::CellHash::operator()(const CellKey& key) const
{
    // splitmix64 over the three cell indices: neighbouring cells must not share buckets.
    std::uint64_t h = 0;
    for (std::int64_t k : key.k) {
        std::uint64_t z = h + static_cast<std::uint64_t>(k) + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        h = z ^ (z >> 31);
    }
    return static_cast<std::size_t>(h);
}

namespace {
// Cells are this many tolerances wide, so that most points lie far enough inside their cell for
// one look-up to find every junction within the tolerance. They are centred on the multiples of
// their width: drawn coordinates are mostly round numbers, and cells that began at them would
// send every look-up of such a point to the neighbouring cells as well (for a tolerance of
// 0.0001 every whole number is a multiple of the width).
constexpr double kCellTolerances = 16.0;

// The cell of coordinate x: floor(x / cell + 0.5), the floor taken by a cast (which truncates
// toward zero) and a step down for negative fractions, not by a library call per coordinate.
std::int64_t CellIndex(double x, double cell)
{
    const double q = x / cell + 0.5;
    // Far-away or broken coordinates share the outermost cells: a superset of neighbours is fine.
    if (q != q)
        return 0;
    const double clamped = std::clamp(q, -4e18, 4e18);
    const auto index = static_cast<std::int64_t>(clamped);
    return static_cast<double>(index) > clamped ? index - 1 : index;
}

// Graphs of lines drawn in grids and chains have about three junctions for every two paths: the
// index is made that large at once instead of growing through every power of two on the way.
constexpr std::size_t kJunctionsPerTwoPaths = 3;
} // namespace

CBoolean::CellKey CBoolean::CellOf(const C3Point& point) const
{
    const double cell = kCellTolerances * m_dTolerance;
    return CellKey{{CellIndex(point.x, cell), CellIndex(point.y, cell), CellIndex(point.z, cell)}};
}

std::size_t CBoolean::FindCell(const CellKey& key) const
{
    return FindCell(m_cCells, key);
}

std::size_t CBoolean::FindCell(const std::vector<CellSlot>& cells, const CellKey& key)
{
    const std::size_t mask = cells.size() - 1;
    for (std::size_t i = CellHash()(key) & mask;; i = (i + 1) & mask)
        if (cells[i].last < 0 || cells[i].key == key)
            return i;
}

void CBoolean::RehashCells(std::size_t size)
{
    std::vector<CellSlot> grown(size);
    for (const CellSlot& slot : m_cCells)
        if (slot.last >= 0)
            grown[FindCell(grown, slot.key)] = slot;
    m_cCells.swap(grown);
}

void CBoolean::ReserveCells(std::size_t junctions)
{
    std::size_t size = std::max<std::size_t>(64, m_cCells.size());
    while (size < 2 * (m_nCellsUsed + junctions))
        size *= 2;
    if (size > m_cCells.size()) {
        RehashCells(size);
        m_cPreviousInCell.reserve(m_cPreviousInCell.size() + junctions);
    }
}

void CBoolean::IndexJunction(const CellKey& key, int index)
{
    // Whatever throws does so before the index changes.
    if (2 * (m_nCellsUsed + 1) > m_cCells.size())
        RehashCells(std::max<std::size_t>(64, 2 * m_cCells.size()));
    CellSlot& slot = m_cCells[FindCell(key)];
    m_cPreviousInCell.push_back(slot.last);
    if (slot.last < 0) {
        slot.key = key;
        ++m_nCellsUsed;
    }
    slot.last = index;
}

CJunction* CBoolean::GetJunction(const C3Point& point)
{
    const bool indexed = m_dTolerance > 0.0;
    CellKey key{{0, 0, 0}};
    if (indexed) {
        key = CellOf(point);
        // The neighbouring cells that a point within the tolerance could fall into, per axis.
        const double cell = kCellTolerances * m_dTolerance;
        const double at[3] = {point.x, point.y, point.z};
        std::int64_t low[3], high[3];
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(CellIndex(at[axis] - m_dTolerance, cell), key.k[axis]);
            high[axis] = std::max(CellIndex(at[axis] + m_dTolerance, cell), key.k[axis]);
        }
        int first = -1;
        for (std::int64_t x = low[0]; x <= high[0] && !m_cCells.empty(); ++x)
            for (std::int64_t y = low[1]; y <= high[1]; ++y)
                for (std::int64_t z = low[2]; z <= high[2]; ++z) {
                    // Each cell lists its junctions newest first: the last match is the earliest.
                    for (int index = m_cCells[FindCell(CellKey{{x, y, z}})].last; index >= 0;
                         index = m_cPreviousInCell[index])
                        if ((first < 0 || index < first) && Junction(index)->Point().Equal(point, m_dTolerance))
                            first = index;
                }
        if (first >= 0)
            return Junction(first);
    }
    CJunction* junction = new (std::nothrow) CJunction(point);
    if (!junction)
        return nullptr;
    if (m_cJunctions.Size() >= 10)
        m_cJunctions.SetGrowBy(m_cJunctions.Size());
    if (m_cJunctions.Add(junction) != GEO_OK) {
        delete junction;
        return nullptr;
    }
    if (indexed) {
        try {
            IndexJunction(key, m_cJunctions.Size() - 1);
        } catch (const std::bad_alloc&) {
            // Nothing leaves the library as an exception: an unindexed junction is no junction.
            m_cJunctions.Remove(m_cJunctions.Size() - 1);
            delete junction;
            return nullptr;
        }
    }
    return junction;
}

CJunction* CBoolean::Junction(int i) const
{
    return static_cast<CJunction*>(m_cJunctions[i]);
}

GeoStatus CBoolean::AddPathToJunction(CBooleanPath* path, CJunction* junction)
{
    const GeoStatus status = junction->Add(path);
    if (status != GEO_OK)
        delete path;
    return status;
}

GeoStatus CBoolean::ConstructGraph(CDelvanContex* contex)
{
    if (!m_pCurrentList)
        return GEO_OK;
    MeterPhase meter(contex, L"Construct Graph...", m_pCurrentList->Count());
    if (m_dTolerance > 0.0) {
        try {
            ReserveCells(kJunctionsPerTwoPaths * static_cast<std::size_t>(m_pCurrentList->Count()) / 2);
        } catch (const std::bad_alloc&) {
            // Room made beforehand only saves time: short of it, the index grows as junctions come.
        }
    }
    while (m_pCurrentList->Count() > 0) {
        if (GeoContextCancelled(contex) != GEO_OK)
            return GEO_CANCELLED;
        std::unique_ptr<CBooleanPath> path(m_pCurrentList->Pop());
        C3Point start, end;
        if (path->CurveCount() == 0 || path->FirstCurve()->GetStartPoint(start) != GEO_OK ||
            path->LastCurve()->GetEndPoint(end) != GEO_OK)
            continue;
        if (path->CurveCount() == 1 && start.Equal(end, m_dTolerance)) {
            // A closed single curve: a line is degenerate, another curve only when it barely moves.
            const CCurve* curve = path->FirstCurve();
            if (curve->Type() == TYPE_LINE)
                continue;
            C3Point point, derivative;
            const double middle = (curve->Start() + curve->End()) / 2.0;
            if (curve->Evaluate(middle, point, derivative) != GEO_OK ||
                derivative.Norm() * (curve->End() - curve->Start()) <= m_dTolerance)
                continue;
        }
        CJunction* endJunction = GetJunction(end);
        CJunction* startJunction = endJunction ? GetJunction(start) : nullptr;
        if (!startJunction)
            return GEO_NO_MEMORY;
        path->SetEndJunction(endJunction);
        const GeoStatus status = AddPathToJunction(path.release(), startJunction);
        if (status != GEO_OK)
            return status;
        meter.Step();
    }
    return GeoUserCancelled();
}

GeoStatus CBoolean::Assemble(CDelvanContex* contex)
{
    if (!m_pCurrentList)
        return GEO_OK;
    if (m_nLoopWalk == WALK_LEFT_TURN) {
        const GeoStatus status = LabelComponents();
        if (status != GEO_OK)
            return status;
    }
    MeterPhase meter(contex, L"Assemble...", m_cJunctions.Size());
    for (int j = 0; j < m_cJunctions.Size(); ++j) {
        if (GeoContextCancelled(contex) != GEO_OK)
            return GEO_CANCELLED;
        CJunction* start = Junction(j);
        CJunction* junction = start;
        CBooleanPath* current = nullptr;
        // The walk restarts from the junction's next path until none is left there, so that a
        // dead first path does not hide the loops of the others.
        for (int step = 0; step < kMaxWalkSteps && junction; ++step) {
            CBooleanPath* next = nullptr;
            const int closed = m_nLoopWalk == WALK_RIGHT_ANGLE ? junction->Forward(current, next)
                                                               : junction->TurnLeft(current, next);
            if (next && closed) {
                const GeoStatus status = next->AddClosedPath(*m_pCurrentList, current);
                if (status != GEO_OK)
                    return status;
                junction = current ? current->EndJunction() : start;
            } else if (next) {
                junction = next->EndJunction();
                current = next;
            } else if (current) {
                CJunction::BackTrack(current);
                junction = current ? current->EndJunction() : start;
            } else {
                junction = nullptr;
            }
        }
        meter.Step();
    }
    for (int i = 0; i < m_pCurrentList->Count(); ++i)
        m_pCurrentList->Path(i)->UpdateExtents(1e-9);
    return GEO_OK;
}

GeoStatus CBoolean::LabelComponents()
{
    try {
        const int count = m_cJunctions.Size();
        std::vector<int> parent(static_cast<std::size_t>(count));
        for (int j = 0; j < count; ++j) {
            parent[j] = j;
            Junction(j)->SetComponent(j);
        }
        const auto root = [&](int j) {
            while (parent[j] != j)
                j = parent[j] = parent[parent[j]];
            return j;
        };
        for (int j = 0; j < count; ++j) {
            CJunction* junction = Junction(j);
            for (int i = 0; i < junction->Count(); ++i) {
                const CJunction* end = junction->Path(i)->EndJunction();
                if (end && end->Component() >= 0 && end->Component() < count)
                    parent[root(end->Component())] = root(j);
            }
        }
        for (int j = 0; j < count; ++j)
            Junction(j)->SetComponent(root(j));
    } catch (const std::bad_alloc&) {
        return GEO_NO_MEMORY;
    }
    return GEO_OK;
}

GeoStatus CBoolean::NewPathOut(CBooleanPath*)
{
    return m_pStorage ? m_pStorage->NewPath(1) : GEO_OK;
}

GeoStatus CBoolean::CreateShape(std::int64_t id, int a, int b, CPathList& list, CStorage* storage)
{
    // Without a visitor the caller reads the list itself.
    if (!storage || list.Count() == 0)
        return GEO_OK;
    GeoStatus status = storage->NewShape();
    for (int i = 0; i < list.Count() && status == GEO_OK; ++i) {
        CBooleanPath* path = list.Path(i);
        if (!path || path->CurveCount() == 0)
            continue;
        path->WrapUp(m_dTolerance);
        if ((status = NewPathOut(path)) == GEO_OK)
            status = path->AddCurvesToPath(Trim(), storage);
        list.DeleteObject(i);
    }
    if (status == GEO_OK)
        status = storage->WrapUpShape(id, a, b);
    // Paths not written are deleted with the list's storage, not left behind.
    list.Purge();
    return status;
}

GeoStatus CBoolean::WrapUp()
{
    if (m_cFirstList.Count() == 0)
        return GEO_OK;
    m_pCurrentList = &m_cFirstList;
    GeoStatus status = ConstructGraph(nullptr);
    if (status == GEO_OK)
        status = Assemble(nullptr);
    if (status != GEO_OK)
        return status;
    return CreateShape(m_nShapeID, 0, 0, m_cFirstList, m_pStorage);
}

double CBoolean::RealisticTolerance() const
{
    // An unbounded line's box reaches 1e30: it says nothing about the precision of the input.
    const CExtents& box = m_cInputExtents;
    double magnitude = 1.0;
    for (double bound : {box.MaxX(), box.MaxY(), -box.MinX(), -box.MinY()})
        if (bound < 1e-3 * GEO_INFINITE)
            magnitude = std::max(magnitude, bound);
    return std::max(m_dTolerance, 1e-9 * magnitude);
}

int CBoolean::EmptyIntersection()
{
    if (!m_bEmptyIntersection && m_nOperation == BOOLEAN_INTERSECTION && m_pCurrentList &&
        m_pCurrentList->Count() == 0)
        m_bEmptyIntersection = 1;
    if (m_bEmptyIntersection)
        m_cFirstList.Purge();
    return m_bEmptyIntersection;
}

GeoStatus CBoolean::Organize(std::int64_t id)
{
    CPathList& list = *m_pCurrentList;
    list.SetID(id);
    GeoStatus status = list.GetIntersections(list, RealisticTolerance());
    if (status == GEO_OK)
        status = list.SplitAtIntersections(m_dTolerance);
    if (status == GEO_OK)
        status = list.Orient();
    return status;
}

GeoStatus CBoolean::Process(int classify)
{
    GeoStatus status = m_cFirstList.GetIntersections(m_cOperandList, m_dTolerance);
    if (status == GEO_OK)
        status = m_cFirstList.SplitAtIntersections(m_dTolerance);
    if (status == GEO_OK)
        status = m_cOperandList.SplitAtIntersections(m_dTolerance);
    if (status == GEO_OK && classify)
        status = m_cFirstList.Classify(m_cOperandList);
    if (status == GEO_OK && classify)
        status = m_cOperandList.Classify(m_cFirstList);
    return status;
}

GeoStatus CBoolean::Operate(std::int64_t id)
{
    if (EmptyIntersection())
        return GEO_OK;
    if (m_pCurrentList == &m_cFirstList) {
        const GeoStatus status = Organize(id);
        if (m_cFirstList.Count() > 0)
            m_pCurrentList = &m_cOperandList;
        return status;
    }
    GeoStatus status = Organize(id);
    if (status == GEO_OK)
        status = Process(1);
    if (status != GEO_OK)
        return status;
    m_cFirstList.UnionOrIntersect(m_nOperation);
    m_cOperandList.UnionOrIntersect(m_nOperation);
    while (m_cOperandList.Count() > 0) {
        // Moved front to back so that the operand keeps its order.
        CBooleanPath* path = m_cOperandList.Path(0);
        if ((status = m_cFirstList.Add(path)) != GEO_OK)
            return status;
        m_cOperandList.Remove(0);
    }
    m_cFirstList.Reset();
    return GEO_OK;
}

void CBoolean::Purge()
{
    m_cFirstList.Purge();
    m_cSecondList.Purge();
    m_cOperandList.Purge();
}

GeoStatus CBoolean::GetArea(double& area)
{
    const GeoStatus status = Organize(0);
    return status != GEO_OK ? status : m_cFirstList.GetArea(area);
}
