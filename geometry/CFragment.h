#pragma once
// Finds the rectangular drawing frames among the lines of a layout. The lines arrive path by path,
// grouped by the block reference they come from; IdentifyFrames keeps every rectangle whose four
// sides are single lines meeting corner to corner and that is not too thin, and arranges them into
// shapes: an outermost rectangle followed by the rectangles nested inside it.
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

    std::unique_ptr<CPathList> m_pOpenGroup;
};
