#pragma once
// Where the values of one field list land in a DwgRecord, worked out once per list: the entries
// every name can stand at, and for each field the entries its count, default or condition can
// come from. The decoder and DwgRecord::find use it instead of comparing names entry by entry.
#include "kit/dwg/DwgFieldDef.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace kit {

// The names of the entries a field of `kind` adds to its record, first to last; nullptr stands
// for the field's own name. Most kinds add one entry; some encodings give several values.
std::span<const char* const> DwgEntryNames(DwgFieldKind kind);

class DwgFieldLayout {
public:
    // An entry a name can stand at: the `offset`-th entry that the field at `place` adds, when
    // that entry has the very name pointer `name` (a field left out by its condition adds one
    // entry under its own name, whatever its kind).
    struct Spot {
        std::uint16_t place;
        std::uint8_t offset;
        const char* name;
    };
    using Spots = std::span<const Spot>;

    // Records whose lists have more places than this keep no index.
    static constexpr std::size_t kMaxPlaces = 0x7FFF;

    explicit DwgFieldLayout(std::span<const DwgFieldDef> defs);

    // The layout of a field list, made on its first use and shared by every thread after.
    static const DwgFieldLayout& of(std::span<const DwgFieldDef> defs);

    std::span<const DwgFieldDef> defs() const { return m_defs; }
    std::size_t size() const { return m_defs.size(); }
    // The spots of the field that the field at `place` names by `ref` or by `condField`: those
    // of the fields before it in this list, first to last.
    Spots refSpots(std::size_t place) const { return spots(m_places[place].refSpots); }
    Spots condSpots(std::size_t place) const { return spots(m_places[place].condSpots); }
    std::string_view refName(std::size_t place) const { return m_places[place].ref; }
    std::string_view condName(std::size_t place) const { return m_places[place].cond; }
    // The layout of the items of the List field at `place` (nullptr for other kinds).
    const DwgFieldLayout* items(std::size_t place) const { return m_places[place].items.get(); }
    // Every spot of `name` in this list, first to last.
    Spots spotsOf(std::string_view name) const
    {
        const Name* entry = findName(name);
        return entry ? spots(entry->spots) : Spots{};
    }

private:
    struct Range {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    struct Place {
        std::string_view ref;
        std::string_view cond;
        Range refSpots;
        Range condSpots;
        std::unique_ptr<DwgFieldLayout> items;
    };

    // A name of the list in an open-addressed table (the names are short and few).
    struct Name {
        const char* text = nullptr;
        std::uint32_t length = 0;
        Range spots;
    };

    Spots spots(Range range) const { return Spots(m_spots).subspan(range.first, range.count); }
    // Names are told apart by their length and a few of their letters: that is enough to spread
    // the names of one list.
    static std::uint32_t hashOf(std::string_view name)
    {
        if (name.empty())
            return 0;
        const auto letter = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(name[i])); };
        const std::uint32_t mixed = static_cast<std::uint32_t>(name.size()) * 0x01000193u
            ^ letter(0) * 0x9E3779B1u ^ letter(name.size() / 2) * 0x85EBCA6Bu ^ letter(name.size() - 1) * 0xC2B2AE35u;
        return mixed ^ (mixed >> 15);
    }
    const Name* findName(std::string_view name) const
    {
        const std::size_t mask = m_names.size() - 1;
        for (std::size_t at = hashOf(name) & mask;; at = (at + 1) & mask) {
            const Name& entry = m_names[at];
            if (!entry.text)
                return nullptr;
            // Names asked for are mostly the very literals of the field lists.
            if (entry.length == name.size()
                && (entry.text == name.data() || std::memcmp(entry.text, name.data(), name.size()) == 0))
                return &entry;
        }
    }
    Range spotsBefore(std::size_t place, const char* name) const;

    std::span<const DwgFieldDef> m_defs;
    std::vector<Place> m_places;
    std::vector<Spot> m_spots;
    std::vector<Name> m_names;   // a power of two in size, at least half empty
};

} // namespace kit
