#pragma once
// Declarative description of DWG fields: every object type and the header variables are a
// list of these, read by one decoder (DwgFieldDecoder).
#include <cstdint>
#include <span>

namespace kit {

// File versions a field is present in. A file of 2004 or later carries the bit of R2000 and
// of every later version up to its own: a field marked R2000 is read from R2000 on, one marked
// R2004 from 2004 on, and `before()` ends a field at a later version. Files before R13 have a
// layout of their own, read by field lists of their own; they carry the bits of R2.x up to
// their own version in the same way.
enum DwgVersionMask : std::uint16_t {
    kDwgR13 = 1,
    kDwgR14 = 2,
    kDwgR2000 = 4,
    kDwgR2004 = 8,
    kDwgR2007 = 16,
    kDwgR2010 = 32,
    kDwgR2013 = 64,
    kDwgR2018 = 128,
    kDwgR2x = 256,     // AC1.50 to AC1003 (R2.05 to R2.6)
    kDwgR9 = 512,      // AC1004
    kDwgR10 = 1024,    // AC1006
    kDwgR11 = 2048,    // AC1009 (R11 and R12)
    kDwgR1 = 4096,     // AC1.40 (R1.4): no tables and no record sizes; field lists of its own
    kDwgR13R14 = kDwgR13 | kDwgR14,
    kDwgLegacy = kDwgR1 | kDwgR2x | kDwgR9 | kDwgR10 | kDwgR11,
    kDwgAll = kDwgR13 | kDwgR14 | kDwgR2000 | kDwgLegacy,
};

// The tables of files before R13, whose entries are referred to by their index.
enum class DwgTable : std::uint8_t { None, Block, Layer, Style, Linetype, View, Ucs, Vport, AppId, DimStyle };

enum class DwgFieldKind : std::uint8_t {
    B, BB, BS, BL, BLL, BD, RC, RS, RL, RD,
    RD2, RD3, BD2, BD3,
    DD,        // a double whose default is the field named by `ref`
    DD2,       // 2DD: a point whose default is the point named by `ref`
    BT,        // thickness (one bit for zero from R2000)
    BE,        // extrusion (one bit for 0,0,1 from R2000)
    TV,        // text in the drawing's code page
    CMC,       // colour index
    EntityColor, // an entity's colour (from 2004 an index with flags; see DwgReadEntityColor)
    H,         // handle, read from the handle stream
    HData,     // handle kept in the data stream
    Bytes,     // raw bytes, the count from the field named by `ref`
    List,      // repeated group of `items`, the count from the field named by `ref`
    // Encodings that no plain field list expresses.
    InsertScale,   // R2000 scale of INSERT and MINSERT (BB flag, then RD/DD)
    LinePoints,    // R2000 LINE end points with the z flag and DD end coordinates
    Face3dCorners, // R2000 3DFACE corners (each a DD of the previous one)
    VertexWidths,  // VERTEX_2D start width; a negative one stands for both widths
    LwPoints,      // LWPOLYLINE points: first 2RD, the next ones 2DD from R2000
    RcRunCount,    // RCs up to a zero RC; the value is how many nonzero ones came
    HatchPaths,    // HATCH boundary paths (lines, arcs, ellipses, splines, polylines)
    LtypeStrings,  // 2007+ LTYPE text area: 512 bytes, present when a dash has a text
    SplineScenario, // 2013+ SPLINE scenario, spline flags and knot parameter; fit data when flag 1
    TableValue,    // a table cell's value: its data by data type, from 2007 its unit, format and text
    TableCellCount, // reads nothing: the cell count of a table grid, "numrows" x "numcols"
    // Files before R13 (byte aligned, little-endian).
    TextRS,        // text: RS length, then the bytes in the drawing's code page
    TextFixed,     // text in `fixedCount` bytes, up to the first zero
    IndexRS,       // reference to the entry of `table` by its RS index (no entry: null)
    IndexRC,       // the same by an RC index (one left out by `ifFlag` names the first entry)
    RD2Z,          // 2RD point whose z is the real named by `ref` (0 when absent)
    HandleBE,      // a handle as 8 big-endian bytes
    Unsupported,   // data the reader does not decode: reading it fails the record
};

// NullHandle: the handle named by `condField` is null (or absent). Greater: its value is greater
// than `condValue`.
enum class DwgCondition : std::uint8_t { Always, MaskClear, MaskSet, Equal, NotEqual, NullHandle, Greater };

// How the field named by `ref` counts a List, Bytes or repeated field: by its value, once when it
// is not zero, or once per bit set in it.
enum class DwgCount : std::uint8_t { Value, Presence, SetBits };

struct DwgFieldDef {
    const char* name = nullptr;
    DwgFieldKind kind = DwgFieldKind::B;
    std::uint16_t versions = kDwgAll;
    // The field is gone from the versions of these bits on.
    std::uint16_t absentFrom = 0;
    // Count of Bytes/List/repeated H, or the default of DD and DD2; a field read earlier.
    const char* ref = nullptr;
    // The field is read only when the condition holds on `condField`; otherwise it takes `absent`.
    DwgCondition condition = DwgCondition::Always;
    const char* condField = nullptr;
    std::int64_t condValue = 0;
    double absent = 0.0;
    std::span<const DwgFieldDef> items{};
    // A field read `ref` times (a list of handles, knots, ...).
    bool repeated = false;
    // Count of Bytes that have a fixed size (used when `ref` is not set).
    std::uint16_t fixedCount = 0;
    DwgCount counting = DwgCount::Value;
    DwgTable table = DwgTable::None;   // IndexRS and IndexRC: the table referred to

    constexpr DwgFieldDef sized(std::uint16_t count) const
    {
        DwgFieldDef copy = *this;
        copy.fixedCount = count;
        return copy;
    }

    constexpr DwgFieldDef in(std::uint16_t mask) const
    {
        DwgFieldDef copy = *this;
        copy.versions = mask;
        return copy;
    }
    constexpr DwgFieldDef before(std::uint16_t mask) const
    {
        DwgFieldDef copy = *this;
        copy.absentFrom = mask;
        return copy;
    }
    constexpr DwgFieldDef from(const char* field) const
    {
        DwgFieldDef copy = *this;
        copy.ref = field;
        return copy;
    }
    constexpr DwgFieldDef times(const char* countField) const
    {
        DwgFieldDef copy = *this;
        copy.ref = countField;
        copy.repeated = true;
        return copy;
    }
    constexpr DwgFieldDef of(DwgTable referred) const
    {
        DwgFieldDef copy = *this;
        copy.table = referred;
        return copy;
    }
    // Read a fixed number of times.
    constexpr DwgFieldDef repeat(std::uint16_t count) const
    {
        DwgFieldDef copy = *this;
        copy.fixedCount = count;
        copy.repeated = true;
        return copy;
    }
    // Read once for every bit set in the flags named by `flagsField`.
    constexpr DwgFieldDef perSetBit(const char* flagsField) const
    {
        DwgFieldDef copy = times(flagsField);
        copy.counting = DwgCount::SetBits;
        return copy;
    }
    constexpr DwgFieldDef when(DwgCondition cond, const char* field, std::int64_t value,
                                double absentValue = 0.0) const
    {
        DwgFieldDef copy = *this;
        copy.condition = cond;
        copy.condField = field;
        copy.condValue = value;
        copy.absent = absentValue;
        return copy;
    }
    // Present when (field & mask) == 0, the usual "data flags" test of R2000 records.
    constexpr DwgFieldDef unlessFlag(const char* field, std::int64_t mask, double absentValue = 0.0) const
    {
        return when(DwgCondition::MaskClear, field, mask, absentValue);
    }
    constexpr DwgFieldDef ifFlag(const char* field, std::int64_t mask) const
    {
        return when(DwgCondition::MaskSet, field, mask);
    }
};

constexpr DwgFieldDef Field(const char* name, DwgFieldKind kind)
{
    DwgFieldDef def;
    def.name = name;
    def.kind = kind;
    return def;
}

constexpr DwgFieldDef Group(const char* name, const char* countField, std::span<const DwgFieldDef> items)
{
    DwgFieldDef def;
    def.name = name;
    def.kind = DwgFieldKind::List;
    def.ref = countField;
    def.items = items;
    return def;
}

// A group of fields read once, in a record of its own (so that its names do not meet those of
// the fields around it).
constexpr DwgFieldDef Record(const char* name, std::span<const DwgFieldDef> items)
{
    DwgFieldDef def = Group(name, nullptr, items);
    def.fixedCount = 1;
    return def;
}

// A record that is present when the field named by `flagField` is not zero.
constexpr DwgFieldDef OptionalRecord(const char* name, const char* flagField, std::span<const DwgFieldDef> items)
{
    DwgFieldDef def = Group(name, flagField, items);
    def.counting = DwgCount::Presence;
    return def;
}

} // namespace kit
