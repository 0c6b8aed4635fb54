#include "kit/dxf/DxfFieldIndex.h"

#include "kit/dxf/DxfSchema.h"

namespace kit {

DxfFieldIndex::DxfFieldIndex(const DxfType& type)
{
    m_first.resize(kLastCode - kFirstCode + 1);
    m_count.resize(kLastCode - kFirstCode + 1);
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const std::size_t slot = static_cast<std::size_t>(code - kFirstCode);
        m_first[slot] = static_cast<std::uint32_t>(m_candidates.size());
        for (const std::span<const DxfField>& part : type.parts)
            for (const DxfField& field : part) {
                int component = 0;
                if ((field.flags & DxfField::kWriteOnly) || !dxfFieldMatches(field, code, &component))
                    continue;
                if (field.kind == DxfFieldKind::Custom && !field.read)
                    continue;
                m_candidates.push_back(DxfFieldCandidate{&field, component});
                ++m_count[slot];
            }
    }
}

} // namespace kit
