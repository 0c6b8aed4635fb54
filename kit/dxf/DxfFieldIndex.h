#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kit {

struct DxfField;
struct DxfType;

// The fields of a record type that a group code can fill, in the order the reader tries them
// (a precomputed form of dxfFieldMatches over the type's fields).
struct DxfFieldCandidate {
    const DxfField* field;
    int component;
};

class DxfFieldIndex {
public:
    static constexpr int kFirstCode = -5;
    static constexpr int kLastCode = 1071;

    std::span<const DxfFieldCandidate> candidates(int code) const
    {
        if (code < kFirstCode || code > kLastCode)
            return {};
        const std::size_t slot = static_cast<std::size_t>(code - kFirstCode);
        return std::span<const DxfFieldCandidate>(m_candidates).subspan(m_first[slot], m_count[slot]);
    }

    // Built from dxfFieldMatches over the type's fields.
    explicit DxfFieldIndex(const DxfType& type);

private:
    std::vector<std::uint32_t> m_first; // per code: start in m_candidates
    std::vector<std::uint16_t> m_count;
    std::vector<DxfFieldCandidate> m_candidates;
};

} // namespace kit
