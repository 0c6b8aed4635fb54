#pragma once
// One row of a tree grid, or the root above the top-level rows. A node owns its children; the
// caller's object for the row is only referenced, typed, so it is never read as another type.
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

struct GridRow;

class CTreeNode {
public:
    // Flags.
    static constexpr std::uint16_t kCollapsed = 0x2;  // the node's own subtree is folded
    static constexpr std::uint16_t kHidden = 0x4;     // the row was given height 0 by a collapse above
    // Levels.
    static constexpr short kRootLevel = -1;
    static constexpr short kNotInserted = -2;

    CTreeNode() = default;
    ~CTreeNode();
    CTreeNode(const CTreeNode&) = delete;
    CTreeNode& operator=(const CTreeNode&) = delete;

    CTreeNode* Parent() const { return m_parent; }
    CTreeNode* NextSibling() const { return m_next; }
    CTreeNode* PrevSibling() const { return m_prev; }
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    CTreeNode* Child(int index) const;
    CTreeNode* FirstChild() const { return m_children.empty() ? nullptr : m_children.front().get(); }
    CTreeNode* LastChild() const { return m_children.empty() ? nullptr : m_children.back().get(); }
    // Position among the parent's children, -1 when it is not one.
    int IndexInParent() const;
    GridRow* Row() const { return m_row; }
    short Level() const { return m_level; }
    std::uint16_t Flags() const { return m_flags; }
    bool IsCollapsed() const { return (m_flags & kCollapsed) != 0; }
    bool IsHidden() const { return (m_flags & kHidden) != 0; }

    // The caller's object for the row. ItemData<T>() gives it only when it was stored as a T.
    template <class T>
    void SetItemData(T* data)
    {
        m_data = const_cast<void*>(static_cast<const void*>(data));
        m_dataType = data ? &typeid(T) : nullptr;
    }
    template <class T>
    T* ItemData() const
    {
        return (m_dataType && *m_dataType == typeid(T)) ? static_cast<T*>(m_data) : nullptr;
    }
    bool HasItemData() const { return m_data != nullptr; }
    void ClearItemData() { SetItemData<void>(nullptr); }

private:
    friend class CTreeGridCtrl;

    void* m_data = nullptr;
    const std::type_info* m_dataType = nullptr;
    CTreeNode* m_parent = nullptr;
    CTreeNode* m_next = nullptr;
    CTreeNode* m_prev = nullptr;
    std::vector<std::unique_ptr<CTreeNode>> m_children;
    GridRow* m_row = nullptr;
    short m_level = kNotInserted;
    std::uint16_t m_flags = 0;
    // Height the row had before a collapse hid it; -1 when none is stored.
    int m_hiddenHeight = -1;
};
