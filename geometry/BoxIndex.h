#pragma once
// An index of axis-parallel boxes in the plane, for finding the few boxes that meet, lie inside or
// contain a query box among many without testing them all. Boxes are numbered from 0 in the order
// they are added; the index is built once, after the last box.
//
// Each box is taken as a point of four dimensions (its lower corner and its upper corner), so that
// each of the three questions asks for the points in a range of that space; a k-d tree over the
// points answers them in time that grows with the boxes found, however large the boxes are and
// however much they overlap.
//
// Several threads may query one index. Remove is for an index that one thread works through (the
// nesting of frame loops): it must not run while another thread uses the index.
#include <cstddef>
#include <functional>
#include <vector>

class BoxIndex {
public:
    void Reserve(std::size_t boxes) { m_boxes.reserve(boxes); }
    // Adds the box with opposite corners (x1, y1) and (x2, y2). A box with a coordinate that is
    // not a finite number is taken to meet, lie inside and contain every query box.
    void Add(double x1, double y1, double x2, double y2);
    std::size_t Size() const { return m_boxes.size(); }
    // Builds the tree; call after the last Add and before any query.
    void Build();

    // Each query sets found to the numbers of the boxes it asks for, ascending. Edges count as
    // inside. A query side may be open: a very large or infinite bound reaches every box on that
    // side. A query with no number for a bound finds only the boxes without finite corners.
    //
    // The boxes that meet the query box.
    void Query(double minX, double minY, double maxX, double maxY, std::vector<int>& found) const;
    // The boxes that lie inside the query box.
    void QueryInside(double minX, double minY, double maxX, double maxY, std::vector<int>& found) const;
    // The boxes that contain the query box: that reach down to minX and minY and up to maxX and
    // maxY. The query box may be inverted (a minimum above its maximum), as a box shrunk by more
    // than its size is.
    void QueryContaining(double minX, double minY, double maxX, double maxY, std::vector<int>& found) const;

    // Takes box i out of every later answer.
    void Remove(int i);
    // Calls visit, in no particular order, with the number of every box left that lies inside the
    // query box and whose number is above `above`.
    void VisitInside(double minX, double minY, double maxX, double maxY, int above,
                     const std::function<void(int)>& visit) const;
    // The largest number of a box left that contains the query box and that accept takes; -1 when
    // there is none.
    int LargestContaining(double minX, double minY, double maxX, double maxY,
                          const std::function<bool(int)>& accept) const;

private:
    // A box as a point: lower x, lower y, upper x, upper y.
    struct Box {
        double c[4];
    };
    // A box of the four-dimensional space: the points with lo[d] <= c[d] <= hi[d].
    struct Range {
        double lo[4];
        double hi[4];
    };
    // A node of the tree holds the boxes m_order[begin .. end) and the smallest range around them.
    struct Node {
        Range bounds;
        int begin = 0, end = 0;
        int left = -1, right = -1; // children; none for a leaf
        int parent = -1;
    };
    static Range MeetingRange(double minX, double minY, double maxX, double maxY);
    static Range InsideRange(double minX, double minY, double maxX, double maxY);
    static Range ContainingRange(double minX, double minY, double maxX, double maxY);
    static bool Finite(const Box& box);
    static bool InRange(const Range& range, const Box& box);
    int BuildNode(int begin, int end, int depth, int parent);
    void UpdateLargest(int node);
    // Calls visit for every box left in the range whose number is above `above`.
    template <class Visit>
    void Walk(const Range& range, int above, const Visit& visit) const;
    void Collect(const Range& range, std::vector<int>& found) const;

    std::vector<Box> m_boxes;
    // Boxes without finite corners: in every answer.
    std::vector<int> m_everywhere;
    std::vector<int> m_order;
    std::vector<Node> m_nodes;
    // Per node the largest number of a box left below it, -1 when none is; per box whether it is
    // left and the leaf that holds it (-1 for the boxes everywhere).
    std::vector<int> m_largest;
    std::vector<char> m_left;
    std::vector<int> m_leaf;
};
