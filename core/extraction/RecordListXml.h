#pragma once
// A list of table records (CTableRecord, CBillRecord) as one element holding a "Record" element
// per record, each read through the table prototype its values belong to.
#include "core/extraction/CTablePrototype.h"
#include "core/model/ChildListXml.h"
#include "platform/Xml.h"

#include <utility>
#include <vector>

namespace recordlist {

// Appends the element `name` with the records; false when the document could not take them.
template <class Record>
bool Append(pugi::xml_document& doc, pugi::xml_node node, const char* name, const std::vector<Record>& records,
            int level)
{
    return childlist::Append(doc, node, name, "Record", records, level);
}

// Appends the list's records. A value that does not convert ends its record early; the record is
// kept all the same, as far as it was read.
template <class Record>
void Read(pugi::xml_node list, const CTablePrototype& prototype, std::vector<Record>& records)
{
    for (pugi::xml_node element : list.children("Record")) {
        Record record;
        record.LoadFromXML(element, prototype);
        records.push_back(std::move(record));
    }
}

} // namespace recordlist
