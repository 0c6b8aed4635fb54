/*
 * Answers box queries through a k-d tree kept in flat arrays: m_order holds the box numbers, and
 * each node owns a contiguous run of it. Build parts the finite boxes from the others and has
 * BuildNode halve the run recursively. A query turns its box into a four-dimensional range and
 * descends from node 0, dropping subtrees that lie apart from the range or hold no number high
 * enough. Remove leaves the tree's shape alone: it clears a flag in m_left and lowers m_largest up
 * the parents, and later descents read both.
 */
#include "geometry/BoxIndex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Boxes per leaf: fewer nodes to walk against more boxes to test.
constexpr int kLeafSize = 8;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool AnyNaN(double a, double b, double c, double d)
{
    return std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d);
}

} // namespace

void BoxIndex::Add(double x1, double y1, double x2, double y2)
{
    m_boxes.push_back({{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}});
    // std::min and std::max return their first argument when the second is NaN, so a NaN in x2 or
    // y2 would vanish. Marking c[0] makes Finite fail for the box. Infinite corners need no mark,
    // as min and max keep them.
    if (AnyNaN(x1, y1, x2, y2))
        m_boxes.back().c[0] = NAN;
}

bool BoxIndex::Finite(const Box& box)
{
    return std::isfinite(box.c[0]) && std::isfinite(box.c[1]) && std::isfinite(box.c[2]) && std::isfinite(box.c[3]);
}

bool BoxIndex::InRange(const Range& range, const Box& box)
{
    // Written as a negated "inside" test so that a NaN on either side counts as outside.
    for (int d = 0; d < 4; ++d)
        if (!(range.lo[d] <= box.c[d] && box.c[d] <= range.hi[d]))
            return false;
    return true;
}

BoxIndex::Range BoxIndex::MeetingRange(double minX, double minY, double maxX, double maxY)
{
    // Boxes meet when each starts no later than the other ends. For a query from 0 to 10 in x, a
    // box from 8 to 20 meets it, since 8 <= 10 and 20 >= 0.
    return {{-kInfinity, -kInfinity, minX, minY}, {maxX, maxY, kInfinity, kInfinity}};
}

BoxIndex::Range BoxIndex::InsideRange(double minX, double minY, double maxX, double maxY)
{
    return {{minX, minY, minX, minY}, {maxX, maxY, maxX, maxY}};
}

BoxIndex::Range BoxIndex::ContainingRange(double minX, double minY, double maxX, double maxY)
{
    // The lower corner must be at or below the query's minimum and the upper corner at or above
    // its maximum. No step compares the query's own sides, which is why an inverted query works.
    return {{-kInfinity, -kInfinity, maxX, maxY}, {minX, minY, kInfinity, kInfinity}};
}

void BoxIndex::Build()
{
    m_everywhere.clear();
    m_order.clear();
    m_nodes.clear();
    m_largest.clear();
    // Building again brings removed boxes back, since each flag is set anew.
    m_left.assign(m_boxes.size(), 1);
    m_leaf.assign(m_boxes.size(), -1);
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        (Finite(m_boxes[i]) ? m_order : m_everywhere).push_back(static_cast<int>(i));
    // Leaves m_nodes empty, which the queries test before they touch node 0.
    if (m_order.empty())
        return;
    // An estimate, not a bound: 1000 boxes reserve 252 nodes, but halving them down to runs of 7
    // or 8 makes 128 leaves and 255 nodes. BuildNode must therefore cope with the vectors moving.
    m_nodes.reserve(2 * (m_order.size() / kLeafSize + 1));
    m_largest.reserve(m_nodes.capacity());
    BuildNode(0, static_cast<int>(m_order.size()), 0, -1);
}

int BoxIndex::BuildNode(int begin, int end, int depth, int parent)
{
    // The slot is claimed before the children are built, so the root is node 0 and children can be
    // given their parent's index. The contents are gathered in a local node, because the recursive
    // calls may reallocate m_nodes and leave a reference into it dangling.
    const int index = static_cast<int>(m_nodes.size());
    m_nodes.emplace_back();
    m_largest.push_back(-1);
    Node node;
    node.begin = begin;
    node.end = end;
    node.parent = parent;
    int largest = -1;
    if (end - begin > kLeafSize) {
        // Halves by the median of one coordinate, the four in turn: a balanced tree whatever the
        // boxes are, many equal ones included.
        const int d = depth % 4;
        // A run split here has at least 9 boxes, so neither half is empty (9 gives 4 and 5) and
        // the recursion ends.
        const int middle = begin + (end - begin) / 2;
        std::nth_element(m_order.begin() + begin, m_order.begin() + middle, m_order.begin() + end,
                         [&](int a, int b) { return m_boxes[a].c[d] < m_boxes[b].c[d]; });
        node.left = BuildNode(begin, middle, depth + 1, index);
        node.right = BuildNode(middle, end, depth + 1, index);
        // These references are taken only after both recursive calls, when m_nodes no longer grows
        // in this call.
        const Range& a = m_nodes[static_cast<std::size_t>(node.left)].bounds;
        const Range& b = m_nodes[static_cast<std::size_t>(node.right)].bounds;
        for (int k = 0; k < 4; ++k) {
            node.bounds.lo[k] = std::min(a.lo[k], b.lo[k]);
            node.bounds.hi[k] = std::max(a.hi[k], b.hi[k]);
        }
        largest = std::max(m_largest[static_cast<std::size_t>(node.left)], m_largest[static_cast<std::size_t>(node.right)]);
    } else {
        for (int k = 0; k < 4; ++k) {
            // An inverted range is the neutral start: the first box replaces both bounds.
            node.bounds.lo[k] = kInfinity;
            node.bounds.hi[k] = -kInfinity;
        }
        for (int at = begin; at < end; ++at) {
            const int i = m_order[static_cast<std::size_t>(at)];
            const Box& box = m_boxes[static_cast<std::size_t>(i)];
            for (int k = 0; k < 4; ++k) {
                node.bounds.lo[k] = std::min(node.bounds.lo[k], box.c[k]);
                node.bounds.hi[k] = std::max(node.bounds.hi[k], box.c[k]);
            }
            m_leaf[static_cast<std::size_t>(i)] = index;
            largest = std::max(largest, i);
        }
    }
    m_nodes[static_cast<std::size_t>(index)] = node;
    m_largest[static_cast<std::size_t>(index)] = largest;
    return index;
}

template <class Visit>
void BoxIndex::Walk(const Range& range, int above, const Visit& visit) const
{
    // These come before the checks for an empty tree and for NaN, so that they are found even
    // then. A visit may call Remove during the walk: that changes m_left and m_largest, not the
    // nodes or the order walked here.
    for (int i : m_everywhere)
        if (i > above && m_left[static_cast<std::size_t>(i)])
            visit(i);
    if (m_nodes.empty())
        return;
    // Comparisons with NaN are false, so no node would count as apart and the walk would reach
    // every leaf only to reject each box.
    for (int d = 0; d < 4; ++d)
        if (std::isnan(range.lo[d]) || std::isnan(range.hi[d]))
            return;
    // Depth-first; a balanced tree of at most 2^31 boxes is far less than 64 levels deep.
    std::array<int, 64> stack;
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const int at = stack[--top];
        // Also drops subtrees with no box left, whose largest number is -1.
        if (m_largest[static_cast<std::size_t>(at)] <= above)
            continue;
        const Node& node = m_nodes[static_cast<std::size_t>(at)];
        bool whole = true;
        bool apart = false;
        // Stopping early leaves whole unfinished, which does no harm because apart is tested
        // first.
        for (int d = 0; d < 4 && !apart; ++d) {
            apart = node.bounds.hi[d] < range.lo[d] || range.hi[d] < node.bounds.lo[d];
            whole = whole && range.lo[d] <= node.bounds.lo[d] && node.bounds.hi[d] <= range.hi[d];
        }
        if (apart)
            continue;
        // When the node's bounds lie wholly in the range, its run of m_order covers the entire
        // subtree, so the boxes are taken without descending or testing corners. Removed boxes are
        // still in the run and must be skipped by flag.
        if (whole || node.left < 0) {
            for (int at = node.begin; at < node.end; ++at) {
                const int i = m_order[static_cast<std::size_t>(at)];
                if (i > above && m_left[static_cast<std::size_t>(i)]
                    && (whole || InRange(range, m_boxes[static_cast<std::size_t>(i)])))
                    visit(i);
            }
            continue;
        }
        stack[top++] = node.right;
        stack[top++] = node.left;
    }
}

void BoxIndex::Collect(const Range& range, std::vector<int>& found) const
{
    found.clear();
    Walk(range, -1, [&](int i) { found.push_back(i); });
    // The walk yields the boxes in tree order, not by number.
    std::sort(found.begin(), found.end());
}

void BoxIndex::Query(double minX, double minY, double maxX, double maxY, std::vector<int>& found) const
{
    Collect(MeetingRange(minX, minY, maxX, maxY), found);
}

void BoxIndex::QueryInside(double minX, double minY, double maxX, double maxY, std::vector<int>& found) const
{
    Collect(InsideRange(minX, minY, maxX, maxY), found);
}

void BoxIndex::QueryContaining(double minX, double minY, double maxX, double maxY, std::vector<int>& found) const
{
    Collect(ContainingRange(minX, minY, maxX, maxY), found);
}

void BoxIndex::UpdateLargest(int node)
{
    // A parent depends only on its children's values, so the climb ends at the first node that
    // does not change. In a leaf with 3, 7 and 12, removing 7 stops at once, while removing 12
    // lowers the leaf to 7 and goes on to the parent. A start of -1, for a box outside the tree,
    // does nothing.
    for (; node >= 0; node = m_nodes[static_cast<std::size_t>(node)].parent) {
        const Node& n = m_nodes[static_cast<std::size_t>(node)];
        int largest = -1;
        if (n.left < 0) {
            for (int at = n.begin; at < n.end; ++at) {
                const int i = m_order[static_cast<std::size_t>(at)];
                if (m_left[static_cast<std::size_t>(i)])
                    largest = std::max(largest, i);
            }
        } else {
            largest = std::max(m_largest[static_cast<std::size_t>(n.left)], m_largest[static_cast<std::size_t>(n.right)]);
        }
        if (largest == m_largest[static_cast<std::size_t>(node)])
            return;
        m_largest[static_cast<std::size_t>(node)] = largest;
    }
}

void BoxIndex::Remove(int i)
{
    // Before Build m_left is empty, so the call is ignored, as is a second removal of one box.
    if (i < 0 || static_cast<std::size_t>(i) >= m_left.size() || !m_left[static_cast<std::size_t>(i)])
        return;
    // The flag must be cleared first, since UpdateLargest recomputes the leaf from the flags.
    m_left[static_cast<std::size_t>(i)] = 0;
    UpdateLargest(m_leaf[static_cast<std::size_t>(i)]);
}

void BoxIndex::VisitInside(double minX, double minY, double maxX, double maxY, int above,
                           const std::function<void(int)>& visit) const
{
    Walk(InsideRange(minX, minY, maxX, maxY), above, visit);
}

int BoxIndex::LargestContaining(double minX, double minY, double maxX, double maxY,
                                const std::function<bool(int)>& accept) const
{
    const Range range = ContainingRange(minX, minY, maxX, maxY);
    int best = -1;
    // A number accepted here already prunes the tree search below. Since accept is asked only
    // about numbers above the best so far, it does not see every box that contains the query.
    for (int i : m_everywhere)
        if (i > best && m_left[static_cast<std::size_t>(i)] && accept(i))
            best = i;
    if (m_nodes.empty() || AnyNaN(minX, minY, maxX, maxY))
        return best;
    // Branch and bound: the subtree with the larger numbers first, and none whose numbers cannot
    // beat the best found.
    std::array<int, 64> stack;
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const int at = stack[--top];
        const Node& node = m_nodes[static_cast<std::size_t>(at)];
        // Checked when the node is popped, not when pushed, because best may have risen in
        // between.
        if (m_largest[static_cast<std::size_t>(at)] <= best)
            continue;
        bool apart = false;
        for (int d = 0; d < 4 && !apart; ++d)
            apart = node.bounds.hi[d] < range.lo[d] || range.hi[d] < node.bounds.lo[d];
        if (apart)
            continue;
        if (node.left >= 0) {
            // The child pushed last is popped first. With largest numbers 40 and 90, the second is
            // searched first, and an accepted box 60 there rules out the other child.
            const bool leftFirst = m_largest[static_cast<std::size_t>(node.left)] > m_largest[static_cast<std::size_t>(node.right)];
            stack[top++] = leftFirst ? node.right : node.left;
            stack[top++] = leftFirst ? node.left : node.right;
            continue;
        }
        for (int k = node.begin; k < node.end; ++k) {
            const int i = m_order[static_cast<std::size_t>(k)];
            if (i > best && m_left[static_cast<std::size_t>(i)] && InRange(range, m_boxes[static_cast<std::size_t>(i)])
                && accept(i))
                best = i;
        }
    }
    return best;
}
