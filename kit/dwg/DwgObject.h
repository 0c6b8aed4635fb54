#pragma once
// One decoded object record of a DWG file: its common data and its type's fields.
#include "kit/dwg/DwgRecord.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace kit {

// Extended data of one application, kept as stored.
struct DwgExtendedData {
    std::uint64_t appHandle = 0;
    std::vector<std::uint8_t> data;
};

// Data of an object kept as stored; most objects have none.
struct DwgStoredData {
    std::vector<DwgExtendedData> extendedData;
    std::vector<std::uint8_t> graphics;    // proxy graphics
    // Object data that no field list describes (proxies, class types not decoded).
    std::vector<std::uint8_t> opaqueData;
};

struct DwgObject {
    std::uint64_t handle = 0;
    int type = 0;
    // DXF name of the type ("LINE", "LAYER", ...), the class's for class types.
    QString typeName;
    bool isEntity = false;
    // False when only the common data could be read (unknown or undecodable type).
    bool fieldsDecoded = false;
    // True when the type's field list ran past the record: the object cannot be trusted.
    bool damaged = false;

    // Entity data.
    bool invisible = false;
    bool hasLinks = false;        // previous and next entity stored (else they are handle -1, +1)
    std::int8_t entityMode = 0;   // 0 owner stored, 1 paper space, 2 model space
    std::int8_t linetypeFlags = 0; // 0 by layer, 1 by block, 2 continuous, 3 by handle
    std::int8_t plotStyleFlags = 0;
    std::int16_t color = 256;     // colour index (256 by layer, 0 by block)
    std::int16_t lineweight = 29; // stored index (R2000), see DwgLineweight
    double linetypeScale = 1.0;
    std::uint64_t layer = 0;
    std::uint64_t linetype = 0;
    std::uint64_t plotStyle = 0;
    std::uint64_t previousEntity = 0;
    std::uint64_t nextEntity = 0;

    std::size_t fileOffset = 0;
    std::uint64_t owner = 0;
    std::uint64_t xdictionary = 0;

    DwgRecord fields;
    // Bits of the data and handle streams left after the fields were read: zero for a field
    // list that describes the whole record.
    std::uint64_t unreadDataBits = 0;
    std::uint64_t unreadHandleBits = 0;

    const DwgStoredData& stored() const
    {
        static const DwgStoredData none;
        return m_stored ? *m_stored : none;
    }
    DwgStoredData& stored()
    {
        if (!m_stored)
            m_stored = std::make_shared<DwgStoredData>();
        return *m_stored;
    }
    void dropStored() { m_stored.reset(); }

private:
    std::shared_ptr<DwgStoredData> m_stored;
};

} // namespace kit
