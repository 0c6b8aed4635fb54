#pragma once
// How stored values are written into elements and read back: numbers as text in the C locale
// whatever the user's locale, read back by the leading-number readers of platform/LeadingNumber.h
// (text that is not a number reads as 0). A field table describes the plain members of a stored
// class (a configuration, a drawing window, an item of a list) once; the loops below write, read
// and compare them, so the element order, the reading and the comparison cannot drift apart.
// FieldTableObject builds the stored objects of plain fields on them.
#include "core/extraction/XmlValues.h"
#include "platform/LeadingNumber.h"
#include "platform/Xml.h"

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <type_traits>
#include <utility>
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

// A double written with the 15 (or, where those do not read back, 17) significant digits of the
// extraction and project files (xmlvalues::WriteDouble), rather than the shortest text.
template <class Owner>
struct RealMember {
    double Owner::*member;
};

// A text kept in an element marked xml:space="preserve", so that blanks survive reading.
template <class Owner>
struct PreservedText {
    QString Owner::*member;
};

// A value stored in a form of its own (a pair of numbers, a handle, a flag written as -1): how it
// is written and how it is read back. Two values compare equal when they are written alike.
template <class Owner>
struct FieldCodec {
    QString (*write)(const Owner&);
    void (*read)(Owner&, const QString&);
};

// One plain member of a stored class and the element that holds it. Integers are written in
// decimal (unsigned ones read back with all bits as written), doubles as the shortest text that
// reads back the same.
template <class Owner>
struct ConfigField {
    const char* name;
    std::variant<int Owner::*, std::uint16_t Owner::*, std::uint32_t Owner::*, double Owner::*, QString Owner::*,
                 RealMember<Owner>, PreservedText<Owner>, FieldCodec<Owner>>
        member;
};

template <class Owner>
using FieldTable = std::span<const ConfigField<Owner>>;

namespace detail {

// An item of a list, held by value or by pointer.
template <class Item, class Entry>
const Item& ItemOf(const Entry& entry)
{
    if constexpr (std::is_convertible_v<const Entry&, const Item&>)
        return entry;
    else
        return *entry;
}

template <class Owner>
QString FieldText(const Owner& owner, const ConfigField<Owner>& field)
{
    return std::visit(
        [&](const auto& member) -> QString {
            using Kind = std::remove_cvref_t<decltype(member)>;
            if constexpr (std::is_same_v<Kind, RealMember<Owner>>)
                return xmlvalues::WriteDouble(owner.*member.member);
            else if constexpr (std::is_same_v<Kind, PreservedText<Owner>>)
                return owner.*member.member;
            else if constexpr (std::is_same_v<Kind, FieldCodec<Owner>>)
                return member.write(owner);
            else {
                using Value = std::remove_cvref_t<decltype(owner.*member)>;
                if constexpr (std::is_same_v<Value, double>)
                    return DoubleText(owner.*member);
                else if constexpr (std::is_same_v<Value, QString>)
                    return owner.*member;
                else
                    return QString::number(owner.*member);
            }
        },
        field.member);
}

template <class Owner>
void ReadFieldText(Owner& owner, const ConfigField<Owner>& field, const QString& text)
{
    std::visit(
        [&](const auto& member) {
            using Kind = std::remove_cvref_t<decltype(member)>;
            if constexpr (std::is_same_v<Kind, RealMember<Owner>>)
                owner.*member.member = platform::LeadingDouble(text);
            else if constexpr (std::is_same_v<Kind, PreservedText<Owner>>)
                owner.*member.member = text;
            else if constexpr (std::is_same_v<Kind, FieldCodec<Owner>>)
                member.read(owner, text);
            else {
                using Value = std::remove_cvref_t<decltype(owner.*member)>;
                if constexpr (std::is_same_v<Value, int>)
                    owner.*member = platform::LeadingInt(text);
                else if constexpr (std::is_same_v<Value, std::uint16_t>)
                    owner.*member = static_cast<std::uint16_t>(platform::LeadingInt(text));
                else if constexpr (std::is_same_v<Value, std::uint32_t>)
                    owner.*member = platform::LeadingUInt32(text);
                else if constexpr (std::is_same_v<Value, double>)
                    owner.*member = platform::LeadingDouble(text);
                else
                    owner.*member = text;
            }
        },
        field.member);
}

} // namespace detail

template <class Owner>
bool WriteFields(const Owner& owner, FieldTable<Owner> fields, pugi::xml_node parent, int level)
{
    for (const ConfigField<Owner>& field : fields) {
        const bool preserve = std::holds_alternative<PreservedText<Owner>>(field.member);
        if (!platform::xml::AppendTextElement(parent, field.name, detail::FieldText(owner, field), level, preserve))
            return false;
    }
    return true;
}

// Reads the element into its member when its name is one of the fields; false otherwise.
template <class Owner>
bool ReadField(Owner& owner, FieldTable<Owner> fields, pugi::xml_node element)
{
    if (element.type() != pugi::node_element)
        return false;
    for (const ConfigField<Owner>& field : fields) {
        if (!platform::xml::IsElement(element, field.name))
            continue;
        detail::ReadFieldText(owner, field, platform::xml::ElementText(element));
        return true;
    }
    return false;
}

// Reads the element into the member of the first of the tables that names it; false when none does.
template <class Owner>
bool ReadField(Owner& owner, std::initializer_list<FieldTable<Owner>> tables, pugi::xml_node element)
{
    for (FieldTable<Owner> table : tables)
        if (ReadField(owner, table, element))
            return true;
    return false;
}

// Exact comparison: integers and doubles by value, texts case-sensitively, values of a codec by
// their written form.
template <class Owner>
bool FieldsEqual(const Owner& a, const Owner& b, FieldTable<Owner> fields)
{
    for (const ConfigField<Owner>& field : fields) {
        const bool equal = std::visit(
            [&](const auto& member) {
                using Kind = std::remove_cvref_t<decltype(member)>;
                if constexpr (std::is_same_v<Kind, RealMember<Owner>> || std::is_same_v<Kind, PreservedText<Owner>>)
                    return a.*member.member == b.*member.member;
                else if constexpr (std::is_same_v<Kind, FieldCodec<Owner>>)
                    return member.write(a) == member.write(b);
                else
                    return a.*member == b.*member;
            },
            field.member);
        if (!equal)
            return false;
    }
    return true;
}

// An object (or a part of one) stored as nothing but its fields: the fields in order, then the
// closing indentation. 1, or 0 when the document could not take an element.
template <class Owner>
int SaveFields(const Owner& owner, FieldTable<Owner> fields, pugi::xml_node parent, int level)
{
    return WriteFields(owner, fields, parent, level) && platform::xml::CloseElement(parent, level) ? 1 : 0;
}

// Reads every child of node that a field names; the others are left alone. 0 without a node.
template <class Owner>
int LoadFields(Owner& owner, FieldTable<Owner> fields, pugi::xml_node node)
{
    if (!node)
        return 0;
    for (pugi::xml_node child : node.children())
        ReadField(owner, fields, child);
    return 1;
}

// How a list element ends: the files close it after its last item only when it has items, or
// always.
enum class ListEnd { AfterItems, Always };

// One item element per value, at `level` under parent, each holding the fields of its value (the
// tables in order). Values are the items of the range, or what its pointers point to.
template <class Item, class Range>
bool WriteItems(pugi::xml_node parent, const char* itemName, const Range& items,
                std::initializer_list<FieldTable<Item>> tables, int level)
{
    for (const auto& entry : items) {
        const Item& item = detail::ItemOf<Item>(entry);
        pugi::xml_node element = platform::xml::AppendElement(parent, itemName, level);
        if (!element)
            return false;
        for (FieldTable<Item> table : tables)
            if (!WriteFields(item, table, element, level + 1))
                return false;
        if (!platform::xml::CloseElement(element, level + 1))
            return false;
    }
    return true;
}

// A list element holding the item elements of WriteItems.
template <class Item, class Range>
bool WriteItemList(pugi::xml_node parent, const char* listName, const char* itemName, const Range& items,
                   std::initializer_list<FieldTable<Item>> tables, int level, ListEnd end)
{
    pugi::xml_node list = platform::xml::AppendElement(parent, listName, level);
    if (!list || !WriteItems<Item>(list, itemName, items, tables, level + 1))
        return false;
    const bool empty = std::begin(items) == std::end(items);
    return (empty && end == ListEnd::AfterItems) || platform::xml::CloseElement(list, level + 1);
}

// Reads the item elements under list (of that name; any element when itemName is null), each into
// a new value handed to take.
template <class Item, class Take>
void ReadItemList(pugi::xml_node list, const char* itemName, std::initializer_list<FieldTable<Item>> tables, Take take)
{
    for (pugi::xml_node element : list.children()) {
        if (element.type() != pugi::node_element || (itemName && !platform::xml::IsElement(element, itemName)))
            continue;
        Item item;
        for (pugi::xml_node child : element.children())
            ReadField(item, tables, child);
        take(std::move(item));
    }
}

} // namespace config
