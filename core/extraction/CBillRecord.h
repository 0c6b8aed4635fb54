#pragma once
// One detail row of a BOM table with the handle of the product-structure node whose design drawing
// supplied it.
#include "core/extraction/CTableRecord.h"
#include "core/model/CInfoHandle.h"

#include <pugixml.hpp>

class CBillRecord {
public:
    CBillRecord() = default;
    CBillRecord(const CTableRecord& record, const CInfoHandle& handle) : m_cRecord(record), m_hRefObject(handle) {}

    CTableRecord& GetBillRecord() { return m_cRecord; }
    const CTableRecord& GetBillRecord() const { return m_cRecord; }
    void SetBillRecord(const CTableRecord& record) { m_cRecord = record; }
    CInfoHandle& GetRefObject() { return m_hRefObject; }
    const CInfoHandle& GetRefObject() const { return m_hRefObject; }
    void SetRefObject(CInfoHandle handle) { m_hRefObject = handle; }

    // "BillRecord" and "RefObjHandle" under node, an element at depth level.
    int SaveToXML(pugi::xml_document& doc, pugi::xml_node node, int level) const;
    int LoadFromXML(pugi::xml_node node, const CTablePrototype& detailPrototype);

private:
    CTableRecord m_cRecord;
    CInfoHandle m_hRefObject;
};
