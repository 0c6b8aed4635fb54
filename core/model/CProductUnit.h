#pragma once
// A part or assembly of the product that the project's drawings document, known by its key
// (normally the drawing number of its title block). It holds its declaration, its property values
// (one per field of the structure's property prototype), the archives that document it and its
// sub-units, the units listed in its design drawing's detail list, in row order. A unit with a
// sub-unit is an assembly. Units are owned by their product structure; sub-unit arrays and tree
// nodes only refer to them, and a unit may be the sub-unit of several assemblies. The sub-unit
// relation never has a cycle: rows and references that would make one are refused.
#include "core/extraction/CTableRecord.h"
#include "core/model/CEngineerArchive.h"
#include "core/model/CQuorelObject.h"

#include <QString>
#include <cstdint>
#include <vector>

class CDrawingWindow;
class CProductStructure;
class CProductStructureNode;
class CQuorelDelvanConfig;
class CQuorelTable;
class CReport;
class CTablePrototype;

class CProductUnit : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CProductUnit)
public:
    CProductUnit& operator=(const CProductUnit& other);
    // Releases the unit's own members; the sub-units stay.
    ~CProductUnit() override;

    int IsAssembly() const { return m_cSubUnits.empty() ? 0 : 1; }
    // The first archive equal to archive, or null.
    CEngineerArchive* FindArchive(const CEngineerArchive& archive);
    // 1 when unit is this unit or lies below it.
    int Include(const CProductUnit* unit) const;

    // 0 when the archive is there already; 1 when appended without changing the unit (it has its
    // design drawing, or the archive is no design archive); 2 when the archive became the unit's
    // design archive and the unit took key, declaration, properties and sub-units from the drawing;
    // -1 when memory ran out (last error code 3). Detail-list rows that would make the unit its own
    // sub-unit are left out with a report record in report.
    int AddArchive(const CEngineerArchive& archive, CTablePrototype& prototype, CQuorelDelvanConfig* config,
                   CProductStructure* structure, CReport* report = nullptr);
    // The design drawing's property values; -1 without a design drawing.
    int UpdateProperties(CTablePrototype& prototype, CQuorelDelvanConfig* config);
    // The window of the first design archive; null without one.
    CDrawingWindow* GetDesignArchive() const;
    CQuorelTable* GetQuorelTableFromName(const QString& name) const;

    // The base operation on the unit, then on each sub-unit (each reached once).
    void AssignHandle(CQuorelProject* project, int renew) override;
    // Leaves the project's handle table and deletes the unit; the sub-units stay.
    void Free(CQuorelProject* project);
    // Turns the sub-unit handles read from a file into sub-units. Handles that find nothing, find
    // no product unit, or would close a cycle are dropped, the latter two with a report record.
    void FixRefPoints(CQuorelProject* project, CReport* report = nullptr);

    // Writes its own element "ProductUnit" into parent.
    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    // node is the "ProductUnit" element, data the CProductStructure being read.
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

    QString m_strDeclare;
    QString m_strKey;
    CTableRecord m_cProperties;
    std::vector<CEngineerArchive> m_cArchives;
    std::vector<CProductUnit*> m_cSubUnits;
    std::vector<CInfoHandle> m_cPendingHandles;

protected:
    friend class CProductStructure;
    friend class CProductStructureNode;
    CProductUnit() = default;
    // key as given; one value per prototype field: the key for key fields, else an empty text.
    CProductUnit(const QString& key, const CTablePrototype& prototype);
    // Appends the archive and, for a design archive, builds from the drawing.
    CProductUnit(const CEngineerArchive& archive, CTablePrototype& prototype, CQuorelDelvanConfig* config,
                 CProductStructure* structure, CReport* report = nullptr);
    // A copy has the null handle; pending handles are not copied.
    CProductUnit(const CProductUnit& other);

private:
    // Takes key, declaration, properties and sub-units from the design drawing. false when
    // memory ran out.
    bool BuildFromDesign(const CEngineerArchive& archive, CTablePrototype& prototype, CQuorelDelvanConfig* config,
                         CProductStructure* structure, CReport* report);
    const CEngineerArchive* FirstDesignArchive() const;

    // The tree nodes that show the unit, kept by the nodes themselves.
    std::vector<CProductStructureNode*> m_cNodes;
    // Where the structure files the unit by key; kept by the structure.
    QString m_strIndexedKey;
    std::uint64_t m_nListOrder = 0;
    bool m_bIndexed = false;
};
