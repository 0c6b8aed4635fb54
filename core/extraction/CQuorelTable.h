#pragma once
// An information table extracted from one drawing frame for one table configuration: the title
// block becomes a table of one record, a detail list a table of one record per row.
#include "core/extraction/CTablePrototype.h"
#include "core/extraction/CTableRecord.h"

#include <QString>
#include <pugixml.hpp>
#include <vector>

// Results of CQuorelTable::Add.
enum : int {
    TABLE_ADD_REFUSED = -1,    // no record to append the value to; the table is unchanged
    TABLE_ADD_NEW_RECORD = 0,  // the first field started a new record
    TABLE_ADD_NEW_TABLE = 1,   // a new field started the table's first record
    TABLE_ADD_APPENDED = 2,    // the value went to the end of the last record
};

class CQuorelTable {
public:
    // Builds the table from (field, value) pairs given in prototype order, the first field of the
    // table starting each record. An unknown field becomes a new text column (flag
    // FIELD_SIGNATURE). A value that would need a record while there is none is refused.
    int Add(const QString& fieldName, const QString& value);

    // "Name", "TablePrototype" and "Records" under node, an element at depth level.
    int SaveToXML(pugi::xml_document& doc, pugi::xml_node node, int level) const;
    // Replaces prototype and records by what node holds; each record is read with the prototype
    // read before it and kept, as far as it could be read, when a value does not convert.
    int LoadFromXML(pugi::xml_node node);

    QString Name;
    CTablePrototype Prototype;
    std::vector<CTableRecord> Records;
};
