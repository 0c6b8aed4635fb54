#pragma once
// The reference from a product unit to a stored object of the project that documents it, with the
// kind of reference: 1 the unit's own drawing window (its design archive), 4 a PDF file and 5 a
// PLT file made from it (a drawing document naming the output file). The object is not owned.
#include <pugixml.hpp>

class CQuorelObject;
class CDelvanContex;

enum : int {
    ARCHIVE_DESIGN = 1,
    ARCHIVE_PDF = 4,
    ARCHIVE_PLT = 5,
};

class CEngineerArchive {
public:
    CEngineerArchive() = default;
    CEngineerArchive(CQuorelObject* object, int type) : m_nType(type), m_pObject(object) {}
    CEngineerArchive(const CEngineerArchive&) = default;
    CEngineerArchive& operator=(const CEngineerArchive&) = default;
    virtual ~CEngineerArchive() = default;

    // 1 when both refer to the same object with the same type.
    int operator==(const CEngineerArchive& other) const
    {
        return m_pObject == other.m_pObject && m_nType == other.m_nType ? 1 : 0;
    }
    int GetType() const { return m_nType; }

    // "Type" and, with an object, "ArchiveRef" into parent (the "Archive" element). 1, or 0 when
    // the document could not take an element.
    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) const;
    // With a context that has a project, the object becomes what the project finds for the
    // reference. A design archive takes only a drawing window: any other object is dropped with a
    // report record. 1, or 0 for a null node.
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex);

    int m_nType = 0;
    CQuorelObject* m_pObject = nullptr;
};
