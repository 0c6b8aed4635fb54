#pragma once
// The ordered columns of an information table. Callers use the vector's own size, element access,
// append and remove operations.
#include "core/extraction/CDrawingInfoField.h"

#include <pugixml.hpp>
#include <vector>

class CTablePrototype : public std::vector<CDrawingInfoField> {
public:
    int GetSize() const { return static_cast<int>(size()); }
    // The field at index; an index outside the list is a programming error (std::out_of_range).
    CDrawingInfoField& GetAt(int index) { return at(static_cast<size_type>(index)); }
    const CDrawingInfoField& GetAt(int index) const { return at(static_cast<size_type>(index)); }

    // Index of the first field whose name equals name, letter case ignored; -1 when none does.
    int GetFieldIndex(const QString& name) const;

    // Appends one "Field" element per field to node, an element at depth level. 1, or 0 when the
    // document could not take an element.
    int SaveToXML(pugi::xml_document& doc, pugi::xml_node node, int level) const;
    // Replaces the fields by the "Field" children of node (type 8 and flag 0 where missing).
    int LoadFromXML(pugi::xml_node node);
};
