#include "kit/dwg/DwgFieldLayout.h"

#include <atomic>
#include <bit>
#include <map>
#include <mutex>
#include <utility>

namespace kit {

namespace {

constexpr const char* kOwnName[] = {nullptr};
constexpr const char* kLinePointNames[] = {"start", "end"};
constexpr const char* kFace3dNames[] = {"corner1", "corner2", "corner3", "corner4", "invisible"};
constexpr const char* kVertexWidthNames[] = {"startwidth", "endwidth"};
constexpr const char* kSplineScenarioNames[] = {nullptr, "splineflags", "knotparameter"};
constexpr const char* kHatchPathNames[] = {nullptr, "boundaryhandlecount", "pixelsizeflag"};

} // namespace

std::span<const char* const> DwgEntryNames(DwgFieldKind kind)
{
    switch (kind) {
    case DwgFieldKind::LinePoints: return kLinePointNames;
    case DwgFieldKind::Face3dCorners: return kFace3dNames;
    case DwgFieldKind::VertexWidths: return kVertexWidthNames;
    case DwgFieldKind::SplineScenario: return kSplineScenarioNames;
    case DwgFieldKind::HatchPaths: return kHatchPathNames;
    default: return kOwnName;
    }
}

DwgFieldLayout::DwgFieldLayout(std::span<const DwgFieldDef> defs) : m_defs(defs), m_places(defs.size())
{
    // Every entry a field can add: under its own name first (also what a field left out by its
    // condition adds), then under the names of its encoding.
    std::vector<Spot> all;
    for (std::size_t place = 0; place < defs.size(); ++place) {
        const DwgFieldDef& def = defs[place];
        const auto at = static_cast<std::uint16_t>(place);
        if (def.name)
            all.push_back({at, 0, def.name});
        const auto names = DwgEntryNames(def.kind);
        for (std::size_t offset = 0; offset < names.size(); ++offset)
            if (names[offset] && !(offset == 0 && def.name == names[offset]))
                all.push_back({at, static_cast<std::uint8_t>(offset), names[offset]});
    }
    // By name, each name's spots in the order of the record's entries.
    std::map<std::string_view, std::vector<Spot>> byName;
    for (const Spot& spot : all)
        byName[spot.name].push_back(spot);
    m_names.resize(std::bit_ceil(2 * byName.size() + 2));
    for (const auto& [name, spots] : byName) {
        const Range range{static_cast<std::uint32_t>(m_spots.size()), static_cast<std::uint32_t>(spots.size())};
        m_spots.insert(m_spots.end(), spots.begin(), spots.end());
        std::size_t at = hashOf(name) & (m_names.size() - 1);
        while (m_names[at].text)
            at = (at + 1) & (m_names.size() - 1);
        m_names[at] = Name{spots.front().name, static_cast<std::uint32_t>(name.size()), range};
    }
    for (std::size_t place = 0; place < defs.size(); ++place) {
        const DwgFieldDef& def = defs[place];
        Place& at = m_places[place];
        if (def.ref)
            at.ref = def.ref;
        if (def.condField)
            at.cond = def.condField;
        at.refSpots = spotsBefore(place, def.ref);
        at.condSpots = spotsBefore(place, def.condField);
        if (def.kind == DwgFieldKind::List)
            at.items = std::make_unique<DwgFieldLayout>(def.items);
    }
}

DwgFieldLayout::Range DwgFieldLayout::spotsBefore(std::size_t place, const char* name) const
{
    const Name* entry = name ? findName(name) : nullptr;
    if (!entry)
        return {};
    // A name's spots are in the order of places: the ones before `place` come first.
    const Spots spots = this->spots(entry->spots);
    std::uint32_t count = 0;
    while (count < spots.size() && spots[count].place < place)
        ++count;
    return {entry->spots.first, count};
}

namespace {

// The layouts made so far, found without a lock: a slot once filled never changes. Lists that do
// not fit (there are a few hundred) are kept in the map below only.
constexpr std::size_t kKnownSlots = 2048;
std::atomic<const DwgFieldLayout*> gKnown[kKnownSlots];

std::size_t SlotOf(const DwgFieldDef* defs)
{
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(defs) >> 4) * 0x9E3779B97F4A7C15ull >> 53)
        & (kKnownSlots - 1);
}

} // namespace

const DwgFieldLayout& DwgFieldLayout::of(std::span<const DwgFieldDef> defs)
{
    const auto matches = [&](const DwgFieldLayout* layout) {
        return layout->defs().data() == defs.data() && layout->size() == defs.size();
    };
    const std::size_t first = SlotOf(defs.data());
    for (std::size_t i = 0; i < kKnownSlots / 2; ++i) {
        const DwgFieldLayout* layout = gKnown[(first + i) & (kKnownSlots - 1)].load(std::memory_order_acquire);
        if (!layout)
            break;
        if (matches(layout))
            return *layout;
    }
    static std::mutex lock;
    static std::map<std::pair<const DwgFieldDef*, std::size_t>, std::unique_ptr<DwgFieldLayout>> made;
    const std::lock_guard<std::mutex> guard(lock);
    auto& layout = made[{defs.data(), defs.size()}];
    if (layout)
        return *layout;
    layout = std::make_unique<DwgFieldLayout>(defs);
    // Published complete: a reader that finds the slot sees the whole layout.
    for (std::size_t i = 0; i < kKnownSlots / 2; ++i) {
        auto& slot = gKnown[(first + i) & (kKnownSlots - 1)];
        if (!slot.load(std::memory_order_relaxed)) {
            slot.store(layout.get(), std::memory_order_release);
            break;
        }
    }
    return *layout;
}

} // namespace kit
