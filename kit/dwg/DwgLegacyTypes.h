#pragma once
// The field lists of DWG files before R13 (R1.4 to R12): the header variables, the entries of
// each table and every entity type by its type code. Values keep the names the R13 lists give
// them, so that one builder makes the database of every version.
#include "kit/dwg/DwgFieldDef.h"

#include <span>

namespace kit {

struct DwgLegacyEntityType {
    int code;            // type code in the file
    const char* name;    // type name of the R13 lists
    std::span<const DwgFieldDef> fields;               // R2.x to R12
    std::span<const DwgFieldDef> firstReleaseFields;   // R1.4
    std::uint16_t versions;                            // the releases that have the type

    std::span<const DwgFieldDef> fieldsIn(std::uint16_t version) const
    {
        return (version & kDwgR1) ? firstReleaseFields : fields;
    }
};

class DwgLegacyTypes {
public:
    // The header variables from 0x5E on; "numheadervars" of the file header says how many.
    static std::span<const DwgFieldDef> header();
    // The fields of a table entry after its flags and name.
    static std::span<const DwgFieldDef> tableEntry(DwgTable table);
    // The entity type of a code in a file of `version`, or nullptr.
    static const DwgLegacyEntityType* entity(int code, std::uint16_t version);
    // POLYLINE and VERTEX are one code each; their flags tell the R13 type.
    static const char* polylineType(std::int64_t flags);
    static const char* vertexType(std::int64_t flags);
    // DIMENSION: its flags (DXF group 70) tell the R13 type.
    static const char* dimensionType(std::int64_t flags);

    // R1.4 ("AC1.40"): the header variables, which follow the magic at 0x0C (the file has no
    // tables and its records no sizes).
    static std::span<const DwgFieldDef> firstReleaseHeader();
};

} // namespace kit
