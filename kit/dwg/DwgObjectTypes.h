#pragma once
// The field lists of the DWG object types of R13 to 2000, by fixed type number or, for the
// types that a drawing declares in its classes section, by DXF class name.
#include "kit/dwg/DwgFieldDef.h"

#include <span>
#include <string_view>

namespace kit {

struct DwgTypeDef {
    int type;            // fixed type number, or -1 for a class type
    const char* name;    // DXF name of the object
    bool entity;
    // Field lists read one after the other (a shared part, then the type's own).
    std::span<const DwgFieldDef> common;
    std::span<const DwgFieldDef> fields;
};

class DwgObjectTypes {
public:
    // The description of a fixed type number, or nullptr.
    static const DwgTypeDef* fixed(int type);
    // The description of a class type by its DXF name, or nullptr.
    static const DwgTypeDef* byClassName(std::string_view dxfName);
};

} // namespace kit
