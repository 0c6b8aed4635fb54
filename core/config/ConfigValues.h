#pragma once
// How configuration values are written into elements and read back: numbers as text in the C
// locale whatever the user's locale, read back by the leading-number readers of
// platform/LeadingNumber.h (text that is not a number reads as 0). A field table describes
// the plain members of a configuration class once; the loops below write, read and compare them,
// so the element order and the comparison cannot drift apart.
#include "platform/LeadingNumber.h"
#include "platform/Xml.h"

#include <QString>
#include <cstdint>
#include <span>
#include <variant>

namespace config {

// Shortest text that reads back to the same double.
QString DoubleText(double value);
// The value with `decimals` decimals, then trailing zeros and a trailing point removed
// (2.5000 gives "2.5", 2.000 gives "2").
QString TrimmedFixed(double value, int decimals);

// Elements holding one value, behind the indentation of `level`.
bool AppendInt(pugi::xml_node parent, const char* name, int value, int level);
bool AppendUnsigned(pugi::xml_node parent, const char* name, unsigned value, int level);
bool AppendDouble(pugi::xml_node parent, const char* name, double value, int level);
bool AppendText(pugi::xml_node parent, const char* name, const QString& value, int level);

// One plain member of a configuration class and the element that holds it.
template <class Owner>
struct ConfigField {
    const char* name;
    std::variant<int Owner::*, std::uint16_t Owner::*, double Owner::*, QString Owner::*> member;
};

template <class Owner>
bool WriteFields(const Owner& owner, std::span<const ConfigField<Owner>> fields, pugi::xml_node parent, int level)
{
    for (const ConfigField<Owner>& field : fields) {
        const bool written = std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(owner.*member)>;
                if constexpr (std::is_same_v<Value, int>)
                    return AppendInt(parent, field.name, owner.*member, level);
                else if constexpr (std::is_same_v<Value, std::uint16_t>)
                    return AppendUnsigned(parent, field.name, owner.*member, level);
                else if constexpr (std::is_same_v<Value, double>)
                    return AppendDouble(parent, field.name, owner.*member, level);
                else
                    return AppendText(parent, field.name, owner.*member, level);
            },
            field.member);
        if (!written)
            return false;
    }
    return true;
}

// Reads the element into its member when its name is one of the fields; false otherwise.
template <class Owner>
bool ReadField(Owner& owner, std::span<const ConfigField<Owner>> fields, pugi::xml_node element)
{
    if (element.type() != pugi::node_element)
        return false;
    for (const ConfigField<Owner>& field : fields) {
        if (!platform::xml::IsElement(element, field.name))
            continue;
        const QString text = platform::xml::ElementText(element);
        std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(owner.*member)>;
                if constexpr (std::is_same_v<Value, int>)
                    owner.*member = platform::LeadingInt(text);
                else if constexpr (std::is_same_v<Value, std::uint16_t>)
                    owner.*member = static_cast<std::uint16_t>(platform::LeadingInt(text));
                else if constexpr (std::is_same_v<Value, double>)
                    owner.*member = platform::LeadingDouble(text);
                else
                    owner.*member = text;
            },
            field.member);
        return true;
    }
    return false;
}

// Exact comparison: integers and doubles by value, texts case-sensitively.
template <class Owner>
bool FieldsEqual(const Owner& a, const Owner& b, std::span<const ConfigField<Owner>> fields)
{
    for (const ConfigField<Owner>& field : fields)
        if (!std::visit([&](auto member) { return a.*member == b.*member; }, field.member))
            return false;
    return true;
}

} // namespace config
