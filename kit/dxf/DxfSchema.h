#pragma once
// The declarative description of the DXF records the kit reads and writes: for each record type
// its class and, per group code, the field it fills. The reader and the writer each run one loop
// over these tables.
#include "kit/db/Handle.h"
#include "kit/db/Object.h"
#include "kit/dxf/DxfFieldIndex.h"
#include "kit/dxf/DxfFieldKind.h"
#include "kit/dxf/DxfGroup.h"
#include "kit/dxf/DxfValues.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kit {

class DxfSink;
class MLeader;
struct DatabaseHeader;
struct DxfType;

struct DxfField {
    enum Flag : int {
        kReadOnly = 1,  // another form of a value: read, never written
        kStrict = 2,    // read only inside its subclass (or before any subclass when that is "")
        kWriteOnly = 4  // written, but read through another field
    };
    const char* subclass;           // the subclass marker the field is written under, or null
    int code;                       // first code; -1 in a custom field takes every code
    DxfFieldKind kind;
    void* (*member)(Object&);       // the field of the object, for the plain kinds (DxfMemberAddress)
    void (*read)(Object&, const DxfGroup&, DxfValues&) = nullptr;
    void (*write)(const Object&, DxfSink&) = nullptr;
    int flags = 0;
};

struct DxfType {
    const char* name;
    std::unique_ptr<Object> (*create)();
    std::span<const DxfField> parts[3]; // read and written in this order

    bool isEntity = false;
};

// Record types by DXF name; null for a type the kit keeps as a plain entity or object.
const DxfType* findDxfEntityType(std::string_view name);
const DxfType* findDxfObjectType(std::string_view name);
const DxfType* findDxfTableRecordType(std::string_view name);
// Types for names the kit has no class for.
const DxfType& genericDxfEntityType();
const DxfType& genericDxfObjectType();
// The VERTEX record of polylines and the MTEXT embedded in multi-line attributes.
const DxfType& dxfVertexType();
const DxfType& dxfMTextType();
// BLOCK and ENDBLK around the entities of a block.
const DxfType& dxfBlockBeginType();
const DxfType& dxfBlockEndType();

// MULTILEADER keeps the groups of its record, written back as they were read; its content and
// leader lines are read from them once the record is read.
void readMLeaderGroups(MLeader& leader);

// Whether a field applies to a group code; the index of the point component (0..2) or 0.
bool dxfFieldMatches(const DxfField& field, int code, int* component);

// The index of a type of the tables above (built once, shared by all readers).
const DxfFieldIndex& dxfFieldIndex(const DxfType& type);

// Header variables: name, kind, field of DatabaseHeader.
struct DxfHeaderVariable {
    const char* name;
    DxfFieldKind kind;
    int code;                            // first code written (10 for points)
    void* (*member)(DatabaseHeader&);   // DxfMemberAddress
};
std::span<const DxfHeaderVariable> dxfHeaderVariables();

} // namespace kit
