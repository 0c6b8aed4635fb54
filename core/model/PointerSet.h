#pragma once
// A set of object addresses for the walks of the product structure along sub-units: one array with
// open addressing, so that a walk through a large assembly costs a few allocations rather than one
// per unit and a rehash of a node-based set as it grows.
#include <cstddef>
#include <cstdint>
#include <vector>

template <typename T>
class PointerSet {
public:
    // True when the address was not in the set yet. Null is never kept.
    bool insert(const T* pointer)
    {
        if (!pointer)
            return false;
        if (2 * (m_nCount + 1) > m_slots.size())
            Grow();
        const T*& slot = m_slots[SlotOf(m_slots, pointer)];
        if (slot)
            return false;
        slot = pointer;
        ++m_nCount;
        return true;
    }
    bool contains(const T* pointer) const
    {
        return pointer && !m_slots.empty() && m_slots[SlotOf(m_slots, pointer)];
    }
    std::size_t size() const { return m_nCount; }

private:
    // The slot that holds pointer, or the empty one where it would go (the array is never full).
    static std::size_t SlotOf(const std::vector<const T*>& table, const T* pointer)
    {
        const std::size_t mask = table.size() - 1;
        // Addresses of heap objects differ in their middle bits; a multiplication spreads them.
        std::size_t at = static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(pointer) >> 4)
                                                  * 0x9E3779B97F4A7C15ull >> 20)
            & mask;
        while (table[at] && table[at] != pointer)
            at = (at + 1) & mask;
        return at;
    }
    void Grow()
    {
        std::vector<const T*> bigger(m_slots.empty() ? 16 : 2 * m_slots.size(), nullptr);
        for (const T* pointer : m_slots)
            if (pointer)
                bigger[SlotOf(bigger, pointer)] = pointer;
        m_slots.swap(bigger);
    }

    std::vector<const T*> m_slots;
    std::size_t m_nCount = 0;
};
