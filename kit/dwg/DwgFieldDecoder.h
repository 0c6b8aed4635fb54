#pragma once
// Reads a list of DwgFieldDef from the data stream (and, for handles, the handle stream) of
// one DWG record into a DwgRecord.
#include "kit/dwg/DwgBitReader.h"
#include "kit/dwg/DwgFieldDef.h"
#include "kit/dwg/DwgFieldLayout.h"
#include "kit/dwg/DwgRecord.h"
#include "kit/text/TextCodec.h"

#include <array>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace kit {

// The colour index of a 2004+ colour value (top byte the kind: by layer, by block, index,
// true colour); `index` is what a true colour falls back to.
int DwgColorIndex(std::uint32_t value, int index);

// An entity's colour from 2004: an index with flags, then a colour value, unless the colour
// comes from a colour book (its colour object is named in the handle stream, where the entity's
// handles begin), then a transparency.
struct DwgEntityColor {
    int index = 256;
    bool fromColorBook = false;
};
DwgEntityColor DwgReadEntityColor(DwgBitReader& data);

class DwgFieldDecoder {
public:
    // `handles` may be the same reader as `data` (the header variables keep handles inline).
    // Relative handle references resolve against `ownHandle`.
    DwgFieldDecoder(DwgBitReader& data, DwgBitReader& handles, std::uint16_t versionMask,
                    const CodePage& codePage, std::uint64_t ownHandle);

    // From 2007 texts come from a stream of their own (null: texts inline, in the code page).
    void setStrings(DwgBitReader* strings) { m_strings = strings; }
    // Before R13 entries of tables are referred to by their index: the handle given to the entry
    // (0 when there is no such entry).
    using IndexResolver = std::function<std::uint64_t(DwgTable, std::int64_t)>;
    void setIndexResolver(IndexResolver resolver) { m_indexResolver = std::move(resolver); }

    // Reads the fields into `out`; false when a stream ran out or a count was impossible.
    bool decode(std::span<const DwgFieldDef> defs, DwgRecord& out);
    // Reads one handle reference from the handle stream and resolves it.
    DwgValue readHandle();
    // An absolute handle value for a reference read elsewhere.
    std::uint64_t resolve(const DwgHandleRef& ref) const;
    bool r2000() const { return (m_version & kDwgR2000) != 0; }
    // A colour (CMC) as its index: a plain index up to 2000, a colour value from 2004.
    int readColor();
    // A text field: in the drawing's code page up to 2004.
    QString readText();

private:
    bool ok() const { return m_data.ok() && m_handles.ok() && (!m_strings || m_strings->ok()); }
    void fail() { m_data.fail(); }
    // A list being read into its record.
    struct Scope {
        DwgRecord* record;
        const DwgFieldLayout* layout;
        std::uint16_t base;    // place of the list's first field in the record
        std::uint16_t place;   // the field being read
        bool indexed;          // the record keeps its index
        bool alone;            // ... and holds nothing but this list's entries
    };
    // Nesting of lists deeper than any field list has.
    static constexpr std::size_t kMaxDepth = 16;

    bool decodeList(const DwgFieldLayout& layout, DwgRecord& out);
    const Scope& scope() const { return m_scopes[m_depth - 1]; }
    // The value of the field `name`: in the record being read (by the spots of the field when
    // given), else in the records around it, innermost first.
    const DwgValue* lookup(std::string_view name, const DwgFieldLayout::Spots* spots = nullptr) const;
    const DwgValue* lookupRef() const;
    // Adds an entry of the field being read to its record.
    void put(DwgRecord& out, const char* name, DwgValue value)
    {
        const Scope& at = scope();
        if (at.indexed)
            out.addPlaced(static_cast<std::uint16_t>(at.base + at.place), name, std::move(value));
        else
            out.add(name, std::move(value));
    }
    bool conditionHolds(const DwgFieldDef& def) const;
    // A count read from the file, or -1 when it cannot be right for the data left.
    std::int64_t count(const DwgFieldDef& def);
    void readField(const DwgFieldDef& def, DwgRecord& out);
    DwgValue readScalar(const DwgFieldDef& def);
    void readEncoded(const DwgFieldDef& def, DwgRecord& out);
    void readHatchPaths(const DwgFieldDef& def, DwgRecord& out);
    void readTableValue(const DwgFieldDef& def, DwgRecord& out);
    void readTableValueData(std::int64_t type, DwgRecord& fields);
    DwgValue readIndexReference(const DwgFieldDef& def);
    DwgValue indexReference(DwgTable table, std::int64_t index) const;
    QString readFixedText(std::size_t bytes);

    DwgBitReader& m_data;
    DwgBitReader& m_handles;
    std::uint16_t m_version;
    TextCodec m_codec;   // texts up to 2004
    std::uint64_t m_ownHandle;
    std::array<Scope, kMaxDepth> m_scopes;   // filled as lists begin
    std::size_t m_depth = 0;
    DwgBitReader* m_strings = nullptr;
    IndexResolver m_indexResolver;
};

} // namespace kit
