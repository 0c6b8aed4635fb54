#pragma once
// Decoded values of a DWG object or of the header variables, as named fields.
#include "kit/dwg/DwgBitReader.h"
#include "kit/dwg/DwgFieldLayout.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

struct DwgRecord;

struct DwgValue {
    enum class Kind : std::uint8_t { None, Int, Real, Point, Text, Handle, Bytes, Array, List };

    Kind kind = Kind::None;
    // Where the decoder put the value in its record: the place of its field, counted over the
    // field lists the record was read from (see DwgRecord).
    std::uint16_t place = 0;
    std::int64_t integer = 0;
    // Real values are kept in point.x.
    DwgPoint point;
    // Handles are resolved to absolute values; the reference code stays in `integer`.
    std::uint64_t handle = 0;

    // Texts, raw bytes and repeated values (Array) or groups of fields (List) live apart, so
    // that the many plain numbers of a drawing stay small.
    const QString& text() const;
    QString& text();
    const std::vector<std::uint8_t>& bytes() const;
    std::vector<std::uint8_t>& bytes();
    const std::vector<DwgValue>& array() const;
    std::vector<DwgValue>& array();
    const std::vector<DwgRecord>& items() const;
    std::vector<DwgRecord>& items();

private:
    struct Extra;
    Extra& extra();
    std::shared_ptr<Extra> m_extra;
};

struct DwgField {
    const char* name;
    DwgValue value;
};

// The entries of a record are in the order they were read. A record filled by the decoder
// from up to two field lists (a shared part and a type's own) keeps those lists, and every entry
// the place of its field: a name is looked up through the lists' name index and found by its
// place. The index holds while the entries are the ones the decoder added: once an entry is
// added with add() or removed, the record is searched entry by entry. A name is not to be
// changed in place in a record that the decoder alone filled (the legacy reader renames entries
// only in records that begin with entries of its own).
struct DwgRecord {
    std::vector<DwgField> fields;

    const DwgValue* find(std::string_view name) const;
    DwgValue* find(std::string_view name);
    std::int64_t integer(std::string_view name, std::int64_t fallback = 0) const;
    double real(std::string_view name, double fallback = 0.0) const;
    DwgPoint point(std::string_view name) const;
    QString text(std::string_view name) const;
    std::uint64_t handle(std::string_view name) const;
    // The handles of a repeated handle field (empty when absent).
    std::vector<std::uint64_t> handles(std::string_view name) const;
    const std::vector<DwgRecord>& list(std::string_view name) const;
    // Adds an entry of no field list: the record is searched entry by entry from then on.
    void add(const char* name, DwgValue value);

    // For the decoder. The entries of `layout` follow: true when the record keeps them indexed,
    // with the place of the list's first field in `base`.
    bool beginList(const DwgFieldLayout& layout, std::uint16_t& base);
    // Adds an entry of the field at `place` (counted from the record's first list).
    void addPlaced(std::uint16_t place, const char* name, DwgValue value)
    {
        value.place = place;
        fields.push_back({name, std::move(value)});
        ++m_placed;
    }
    // The first entry at one of `spots` of the list whose first field is at `base`, or nullptr.
    // Only for a record that keeps its index.
    const DwgValue* atSpots(DwgFieldLayout::Spots spots, std::uint16_t base) const;

private:
    // Records of up to this many entries are walked: that is quicker than any look-up.
    static constexpr std::size_t kWalked = 12;

    bool indexed() const { return m_listCount > 0 && m_placed == fields.size(); }

    std::array<const DwgFieldLayout*, 2> m_lists{};
    std::uint8_t m_listCount = 0;
    // Entries the decoder added with their places.
    std::uint32_t m_placed = 0;
};

} // namespace kit
