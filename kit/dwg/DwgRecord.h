#pragma once
// Decoded values of a DWG object or of the header variables, as named fields.
#include "kit/dwg/DwgBitReader.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kit {

struct DwgRecord;

struct DwgValue {
    enum class Kind : std::uint8_t { None, Int, Real, Point, Text, Handle, Bytes, Array, List };

    Kind kind = Kind::None;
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
    void add(const char* name, DwgValue value);
};

} // namespace kit
