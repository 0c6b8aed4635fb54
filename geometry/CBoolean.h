#pragma once
// The boolean engine. A caller feeds curves path by path (NewPathIn, AcceptCurve, EndPathIn), the
// engine builds a planar graph of edge paths joined at junctions, walks it to assemble closed loops
// and hands the results back as path lists or through an output visitor. Everything the engine
// builds is owned by it; every outcome is a status, nothing throws.
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/CBooleanPath.h"
#include "geometry/CExtents.h"
#include "geometry/CGeoObjectArray.h"
#include "geometry/CPathList.h"

class CCurve;
class CDelvanContex;
class CHostAppProgressMeter;
class CJunction;
class CStorage;

// Operation codes of the two-operand engine.
enum BOOLEAN_OPERATION : int { BOOLEAN_INTERSECTION = 2, BOOLEAN_UNION = 3 };

class CBoolean : public CGeoObject {
public:
    CBoolean();
    CBoolean(int operation, double tolerance, CStorage* storage);
    // The engine owns its graph and lists: it is never copied.
    CBoolean(const CBoolean&) = delete;
    CBoolean& operator=(const CBoolean&) = delete;
    ~CBoolean() override;

    virtual int Trim();
    // Opens an input path; the plain engine accepts only closed fillable paths (14 otherwise).
    virtual GeoStatus NewPathIn(int closed, int fillable, std::int64_t id);
    // The engine takes the curve over in every case (a curve offered with no open path is deleted,
    // status 2100) and keeps its slices in the open path.
    virtual GeoStatus AcceptCurve(CCurve* curve, std::int64_t id);
    virtual GeoStatus Organize(std::int64_t id);
    virtual GeoStatus Operate(std::int64_t id);
    // Attaches path to its start junction; on failure the path is deleted.
    virtual GeoStatus AddPathToJunction(CBooleanPath* path, CJunction* junction);
    virtual GeoStatus NewPathOut(CBooleanPath* path);
    virtual GeoStatus WrapUp();
    // Walks the graph and moves every closed loop into the current list. A loop turns as far left
    // as it can at every junction, so the loops of oriented boundaries keep their area on the left
    // and loops that only touch stay apart (frame identification walks right-angle right turns).
    virtual GeoStatus Assemble(CDelvanContex* contex);

    GeoStatus EndPathIn();
    GeoStatus ConstructGraph(CDelvanContex* contex);
    GeoStatus CreateShape(std::int64_t id, int a, int b, CPathList& list, CStorage* storage);
    // The first junction within the tolerance of point, or a new one; null when memory runs out.
    CJunction* GetJunction(const C3Point& point);
    double RealisticTolerance() const;
    int EmptyIntersection();
    GeoStatus Process(int classify);
    void Purge();
    GeoStatus GetArea(double& area);
    void SetID(std::int64_t id) { m_nShapeID = id; }
    CJunction* Junction(int i) const;
    int JunctionCount() const { return m_cJunctions.Size(); }
    double Tolerance() const { return m_dTolerance; }
    CPathList& FirstList() { return m_cFirstList; }
    CPathList& SecondOperandList() { return m_cOperandList; }
    CPathList* CurrentList() const { return m_pCurrentList; }
    const CExtents& InputExtents() const { return m_cInputExtents; }

protected:
    // How Assemble continues a loop at a junction.
    enum LOOP_WALK : int {
        WALK_LEFT_TURN = 0,   // the sharpest left turn: loops of any shape
        WALK_RIGHT_ANGLE = 1, // only a right turn by a right angle: clockwise rectangles
    };

    // Opens an input path with whatever flags it is given (a path still open is closed first).
    GeoStatus OpenPath(int closed, int fillable, std::int64_t id);
    // Adds the curve to the open path whole, without slicing it.
    GeoStatus AcceptWholeCurve(CCurve* curve, std::int64_t id);
    // Numbers the connected parts of the graph on its junctions.
    GeoStatus LabelComponents();

    // A progress phase of the context's meter, stopped when it goes out of scope.
    class MeterPhase {
    public:
        MeterPhase(CDelvanContex* contex, const wchar_t* text, int limit);
        MeterPhase(const MeterPhase&) = delete;
        MeterPhase& operator=(const MeterPhase&) = delete;
        ~MeterPhase();
        void Step();

    private:
        CHostAppProgressMeter* m_pMeter = nullptr;
    };

    CPathList m_cFirstList;
    CPathList m_cSecondList;
    CPathList m_cOperandList;
    std::unique_ptr<CBooleanPath> m_pCurrentPath;
    CPathList* m_pCurrentList = nullptr;
    CGeoObjectArray m_cJunctions;
    int m_nOperation = 0;
    double m_dTolerance = 0.0;
    CExtents m_cInputExtents;
    std::int64_t m_nShapeID = 0;
    int m_bEmptyIntersection = 0;
    CStorage* m_pStorage = nullptr;
    int m_nLoopWalk = WALK_LEFT_TURN;

private:
    struct CellKey {
        std::int64_t k[3];
        bool operator==(const CellKey&) const = default;
    };
    struct CellHash {
        std::size_t operator()(const CellKey& k) const;
    };
    // A cell of the junction index and its most recent junction.
    struct CellSlot {
        CellKey key;
        int last = -1;
    };
    CellKey CellOf(const C3Point& point) const;
    // The slot holding key, or the empty slot where it belongs.
    std::size_t FindCell(const CellKey& key) const;
    static std::size_t FindCell(const std::vector<CellSlot>& cells, const CellKey& key);
    void IndexJunction(const CellKey& key, int index);
    // The index made size slots large, every cell in it kept.
    void RehashCells(std::size_t size);
    // Room for that many more junctions without growing the index.
    void ReserveCells(std::size_t junctions);

    // Junctions by tolerance-sized cell (open addressing): a point within the tolerance of a
    // junction lies in the junction's cell or a neighbouring one. Each junction links to the
    // junction before it in the same cell.
    std::vector<CellSlot> m_cCells;
    std::vector<int> m_cPreviousInCell;
    std::size_t m_nCellsUsed = 0;
};
