/*
 * Handles a tree node's teardown and child lookup; m_children owns the nodes, while m_parent is a
 * plain back pointer.
 */
#include "app/views/CTreeNode.h"

CTreeNode::~CTreeNode()
{
    // Frees the subtree without recursion, so that a deep tree cannot exhaust the stack.
    std::vector<std::unique_ptr<CTreeNode>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<CTreeNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->m_children)
            pending.push_back(std::move(child));
        // The slots now hold null pointers. Left in place, they would be queued by the node's own
        // destructor at the end of this pass, and it would dereference one.
        node->m_children.clear();
    }
}

CTreeNode* CTreeNode::Child(int index) const
{
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

int CTreeNode::IndexInParent() const
{
    if (!m_parent)
        return -1;
    const auto& siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return -1;
}
