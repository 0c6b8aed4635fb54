#pragma once
#include "kit/db/Object.h"

namespace kit {

// A record of a symbol table: named, with the table's flags (group 70). Records of tables the kit
// has no class for (DIMSTYLE, UCS, APPID) are plain SymbolRecords.
class SymbolRecord : public Object {
public:
    explicit SymbolRecord(QString typeName) : Object(std::move(typeName)) {}
    QString name;
    int flags = 0;
};

} // namespace kit
