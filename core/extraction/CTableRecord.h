#pragma once
// One row of an information table: value i belongs to field i of the table's prototype. A record
// may hold fewer values than the prototype has fields (while it is being built, or when a file
// held fewer), so readers check the size before they index.
#include "core/extraction/CTablePrototype.h"
#include "platform/Variant.h"

#include <pugixml.hpp>
#include <vector>

class CTableRecord : public std::vector<platform::Variant> {
public:
    int GetSize() const { return static_cast<int>(size()); }
    // The value at index; an index outside the record is a programming error (std::out_of_range).
    platform::Variant& GetAt(int index) { return at(static_cast<size_type>(index)); }
    const platform::Variant& GetAt(int index) const { return at(static_cast<size_type>(index)); }
    // The value at index, or null when the record is too short.
    const platform::Variant* ValueAt(int index) const
    {
        return index >= 0 && index < GetSize() ? &(*this)[static_cast<size_type>(index)] : nullptr;
    }

    // One "Value" element per value, its text the value converted to text. 1, or 0 when a value
    // has no text form or the document could not take an element.
    int SaveToXML(pugi::xml_document& doc, pugi::xml_node node, int level) const;
    // Replaces the values by the "Value" children of node, each converted to the type of the
    // prototype field at its position; never more values than the prototype has fields. 1, or 0
    // when a text cannot be converted (the values read before it are kept).
    int LoadFromXML(pugi::xml_node node, const CTablePrototype& prototype);
};
