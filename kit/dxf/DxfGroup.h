#pragma once
// One group of a DXF file: its code and value. ASCII files give the value as text; binary files
// give numbers already decoded.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kit {

struct DxfGroup {
    int code = 0;
    std::string_view text;   // the value line (ASCII), a string or a binary chunk (binary)
    bool typed = false;      // binary: the value is in number or integer
    bool raw = false;        // binary: a chunk given as bytes rather than hex digits
    double number = 0.0;
    std::int64_t integer = 0;
    std::size_t position = 0; // line of the code (ASCII) or byte offset (binary)
};

// The kind of value a group code carries.
enum class DxfValueType { String, Double, Int16, Int32, Int64, Bool, Binary };

DxfValueType dxfValueType(int code);

} // namespace kit
