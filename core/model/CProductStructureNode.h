#pragma once
// One place of a product unit in the product-structure tree. A unit that several assemblies list
// stands once under each of them, so each node refers to its unit and is linked to its parent, its
// first child and its previous and next cousin (sibling). A node owns the nodes below it: Free
// deletes a node with its whole subtree. The tree's top hangs below the structure's root node,
// which has no unit and is never stored.
#include "core/model/CQuorelObject.h"

#include <QString>
#include <cstddef>
#include <unordered_map>
#include <vector>

class CDrawingWindow;
class CEngineerArchive;
class CProductStructure;
class CProductUnit;
class CQuorelDelvanConfig;
class CQuorelTable;
class CTablePrototype;
class CTableRecord;

class CProductStructureNode : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CProductStructureNode)
public:
    // Copies unit and assembly flag and deep-copies the children; parent, cousins and handle stay.
    CProductStructureNode& operator=(const CProductStructureNode& other);
    // Deletes nothing: the subtree is deleted by Free.
    ~CProductStructureNode() override;

    void SetIsAssembly(int assembly) { m_bIsAssembly = assembly; }
    int IsAssembly() const { return m_bIsAssembly; }
    int IsFrom(const CProductUnit* unit) const { return m_pUnit == unit ? 1 : 0; }

    // Unlinks the node, frees its subtree, leaves the project's handle table and deletes itself.
    void Free(CQuorelProject* project);

    CEngineerArchive* FindArchive(const CEngineerArchive& archive);
    // This node or the first node below whose unit's trimmed key equals key (MeaningCompare);
    // with recursive 0 only the direct children are looked at. Null for a blank key.
    CProductStructureNode* FindNode(const QString& key, int noCase, int recursive);
    CProductStructureNode* FindNode(const CProductUnit* unit, int recursive);
    // Makes node the last child.
    void LinkSub(CProductStructureNode* node);

    CQuorelTable* GetQuorelTableFromName(const QString& name) const;
    CDrawingWindow* GetDesignArchive() const;
    int UpdateNodeProperties(CTablePrototype& prototype, CQuorelDelvanConfig* config);
    // File path, sheet form, longer and shorter side and scale of the unit's design drawing.
    void GetGeneralProperties(CTableRecord& record, CDelvanContex* contex) const;
    // The design drawing's title-block values in the table's own field order.
    void GetTitleProperties(CTableRecord& record, CDelvanContex* contex) const;

    // The base operation on the node, then on its subtree.
    void AssignHandle(CQuorelProject* project, int renew) override;
    // Writes the subtree into parent, each node as its own "TreeNode" after its descendants.
    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    // node is one "TreeNode"; data the CProductStructure being read, which links the node once
    // the whole structure has been read.
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

    CProductUnit* m_pUnit = nullptr;
    CProductStructureNode* m_pParent = nullptr;
    CProductStructureNode* m_pPrevCousin = nullptr;
    CProductStructureNode* m_pNextCousin = nullptr;
    CProductStructureNode* m_pFirstChild = nullptr;
    int m_bIsAssembly = 0;

protected:
    friend class CProductStructure;
    // Unlinked subtrees, by unit, that building a subtree takes in whole where it would build the
    // same again: the subtrees of parts that an assembly takes from the top level. A subtree is
    // taken only while it shows its units as building them would; its top node is not taken (it
    // goes to spent, for the caller to free). The nodes built are listed in built, in the order
    // in which a walk of the new subtree meets them.
    struct Reuse {
        std::unordered_map<const CProductUnit*, std::vector<CProductStructureNode*>> donors;
        std::vector<CProductStructureNode*> spent;
        std::vector<CProductStructureNode*> built;
    };

    CProductStructureNode() = default;
    // Builds the whole subtree of the unit. A sub-unit that stands above on the path (a cycle made
    // by editing the units directly) is left out.
    explicit CProductStructureNode(CProductUnit* unit);
    // A deep copy of the subtree on the same units, unlinked and without handle.
    CProductStructureNode(const CProductStructureNode& other);

private:
    struct UnitPath;
    // Files the node with its unit (CProductUnit::m_cNodes), and takes it out again. A node's unit
    // is set when the node is made or read and is not changed behind these.
    void AttachUnit(CProductUnit* unit);
    void DetachUnit();
    CProductStructureNode(CProductUnit* unit, const UnitPath* above, Reuse* reuse);
    void BuildChildren(const UnitPath* above, Reuse* reuse);
    // A child for sub made of a subtree that reuse offers, or null when none fits.
    CProductStructureNode* ChildFromReuse(CProductUnit* sub, const UnitPath& here, Reuse& reuse);
    // Whether the subtree is what building the node's unit below above would make.
    bool ShowsUnitsWhole(const UnitPath* above) const;
    void CopyChildren(const CProductStructureNode& other);
    // Unlinks the node from its parent and cousins.
    void Unlink();
    // Deletes the subtree below, without touching any handle table entry itself.
    void DeleteChildren();

    std::size_t m_nUnitSlot = 0;
    // The structure whose index of top-level nodes holds this node; told when the node goes.
    CProductStructure* m_pTopIndex = nullptr;
};
