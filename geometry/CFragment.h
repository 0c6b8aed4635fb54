#pragma once
// Finds the rectangular drawing frames among the lines of a layout. The lines arrive path by path,
// grouped by the block reference they come from; IdentifyFrames keeps every rectangle whose four
// sides are single lines meeting corner to corner and that is not too thin, and arranges them into
// shapes: an outermost rectangle followed by the rectangles nested inside it.
//
// Its general use cuts everything fed to it at every crossing (Operate after each operand) and
// writes the faces of the drawing through the visitor (WrapUp): each face is a shape of its outer
// boundary, counter-clockwise, and the boundaries of what lies inside it, clockwise. The picking
// drivers write only the face under a point and what lies inside it.
#include <cstdint>
#include <memory>

#include "geometry/CBoolean.h"

class CDelvanContex;

class CFragment : public CBoolean {
public:
    CFragment();
    CFragment(double tolerance, CStorage* storage);
    // A fragment owns its groups, shapes and rectangles: it is never copied.
    CFragment(const CFragment&) = delete;
    CFragment& operator=(const CFragment&) = delete;
    ~CFragment() override;

    // Accepts any flags.
    GeoStatus NewPathIn(int closed, int fillable, std::int64_t id) override;
    // Drops a single-curve path that duplicates one already joining the same two junctions.
    GeoStatus AddPathToJunction(CBooleanPath* path, CJunction* junction) override;

    // Cuts the current list at its own crossings (13 when Escape is pressed around the cut).
    GeoStatus Organize(std::int64_t id) override;
    // Cuts the operand just fed, then it and everything fed before at their mutual crossings, and
    // gathers all of it in the first list.
    GeoStatus Operate(std::int64_t id) override;
    // Graph, twins, loops, SortOut and ProduceResults.
    GeoStatus WrapUp() override;
    // Writes every shape through the visitor (trim 1) and deletes it; without a visitor the shapes
    // stay for the caller.
    virtual GeoStatus ProduceResults();
    // Makes a shape of every counter-clockwise loop and puts each clockwise loop, as a hole, into
    // the innermost shape around it; loops no shape takes go back to the first list. It works on
    // the picked loops (second list) when there are any, else on the first list; -1 when that
    // list is empty.
    GeoStatus SortOut();
    // Puts a clockwise loop into the innermost shape of another connected part around it, or
    // into the located list.
    GeoStatus Locate(CBooleanPath* path);
    // Keeps the picked loops that lie inside the face under the point and moves them all into the
    // second list.
    GeoStatus PreSort();
    // Picks the face under the point (first pick list) and the loops inside its box that do not
    // surround the point (second pick list); the number of picked loops, or a failure status. The
    // pieces Operate gathered are first assembled into loops when that has not been done.
    int GetPickedPathNum(const C3Point& point);
    GeoStatus WrapUpWithPick();
    GeoStatus CotinueWrapUpWithPick(const C3Point& point);

    // Opens a group; a group still open is closed first.
    GeoStatus NewGroupIn(std::int64_t id);
    GeoStatus EndGroupIn();
    GeoStatus IdentifyFrames(CDelvanContex* contex, double ratio);
    GeoStatus GraphAndAssemble(CDelvanContex* contex);
    GeoStatus CreateTwins(CDelvanContex* contex);
    GeoStatus FilterCandidate(double ratio);
    GeoStatus SortCandidate(CDelvanContex* contex);
    // Nests the loops of the list: from the last loop to the first, each takes into its chain
    // the earlier loops still in the list whose boxes lie inside its own (grown by 1e-6), nearest
    // first, until it meets an earlier loop whose box holds it; then it joins that loop's chain
    // and leaves the list. Only loops whose boxes meet are compared.
    void SortPathList(CPathList* list);
    void SetPathID(CPathList* list);

    int ShapArraySize() const { return m_cShapeArray.Size(); }
    CPathList* Shape(int i) const;
    CBooleanPath* ShapeBoundary(int i) const;
    // Appends the outermost groups; they stay owned by the fragment (empty out with RemoveAll).
    GeoStatus GroupInfo(CGeoObjectArray& out);
    // The box of the group with that id; id 0 is the input outside any group. -1 for no such group.
    GeoStatus GroupExtends(std::int64_t id, CExtents& box);
    int GroupCount() const { return m_cGroupArray.Size(); }
    CPathList* Group(int i) const;
    static void SetIsDoingReactorUpdate(bool updating);

    // Closed input groups in the order they were closed.
    CGeoObjectArray m_cGroupArray;
    CPathList m_cPickList1;
    CPathList m_cPickList2;
    // One list per shape: item 0 the outer loop, then the loops nested inside it.
    CGeoObjectArray m_cShapeArray;
    CPathList m_cLocatedList;
    // Viewport rectangles that the caller keeps beside the recognised sheets; never read here.
    CGeoObjectArray m_cOleFrameArray;

private:
    GeoStatus IdentifyIn(CPathList* list, CDelvanContex* contex, double ratio);
    GeoStatus MakeShape(CBooleanPath* head);
    // Graph, twins and loops of the first list.
    GeoStatus AssembleFaces();
    // Deletes the paths that lie on no cycle of the graph (loose ends, and lines that only join
    // one part of the drawing to another): they bound no face.
    GeoStatus DropBridges();
    // Whether the loop surrounds the point, by rays (retried when a ray is ambiguous).
    GeoStatus Surrounds(const CBooleanPath& loop, const C3Point& point, int& inside);
    // A point of the loop, for telling where it lies.
    GeoStatus PointOn(CBooleanPath& loop, int attempt, C3Point& point);

    std::unique_ptr<CPathList> m_pOpenGroup;
};
