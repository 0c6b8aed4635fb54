#pragma once
// The product structure of a project: every product unit (owned, in the order added), the tree of
// nodes that shows them (owned through the root node) and the property prototype that every unit's
// property values follow. The application hands it each drawing window as a design archive; the
// structure finds or makes the unit of the window's key, lets it take the drawing and its detail
// list, and updates the tree. Stored with the project as one object.
#include "core/extraction/CTablePrototype.h"
#include "core/model/CEngineerArchive.h"
#include "core/model/CProductStructureNode.h"
#include "core/model/CProductUnit.h"

#include <QHash>
#include <QString>
#include <QVarLengthArray>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

class CQuorelDelvanConfig;
class CReport;

// Warnings of the product structure about damaged input.
enum : int {
    WARNCODE_CYCLIC_STRUCTURE = 804,         // a detail-list row leads back to its own drawing
    WARNCODE_BAD_STRUCTURE_REFERENCE = 805,  // a reference read from a file was dropped
};

class CProductStructure : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CProductStructure)
public:
    static constexpr int kNodeLinks = 5;
    // Unit, parent, previous cousin, next cousin and first child of a node being read.
    using NodeLinks = std::array<CInfoHandle, kNodeLinks>;

    CProductStructure();
    // The structure owns its units and nodes: it is never copied.
    CProductStructure(const CProductStructure&) = delete;
    CProductStructure& operator=(const CProductStructure&) = delete;
    ~CProductStructure() override;

    // The prototype becomes the fields of the first active property table: 0; -1 and an empty
    // prototype when there is none (or no configuration).
    int InitUsingConfig(CQuorelDelvanConfig* config);
    // Hands a window to the structure (unit null: the unit of the window's key, made when there is
    // none). -1 failure (last error code set), 0 nothing added (with record 803 for a repeated
    // archive), 1 archive added without change to the tree, 2 the unit took the drawing and the
    // tree was updated. A drawing without key gets record 802 and a unit of its own.
    int AddArchive(const CEngineerArchive& archive, CProductUnit* unit, CDelvanContex* contex);
    // Rebuilds in place every subtree (below node, the root when null) that shows unit: the number
    // replaced, -1 when memory ran out.
    int UpdateStructureTree(CProductStructureNode* node, CProductUnit* unit, CQuorelProject* project);
    // An unlinked subtree for the unit with handles; null when memory ran out.
    CProductStructureNode* CreateStructureTree(CProductUnit* unit, CQuorelProject* project);
    // The same for the unit of key; a unit made for it joins the unit list.
    CProductStructureNode* CreateStructureTree(const QString& key, CQuorelProject* project);
    // free nonzero: deletes every node and unit, their handles leaving the project's table; 0: the
    // structure only forgets them (whoever holds them keeps them).
    void Clear(int free, CQuorelProject* project);

    // The first unit whose trimmed key equals the trimmed key (MeaningCompare), or null.
    CProductUnit* FindProductUnit(const QString& key, int noCase);
    // Appends to units each unit holding an archive equal to archive; the number appended.
    int FindProductUnit(const CEngineerArchive& archive, std::vector<CProductUnit*>& units) const;
    // FindNode of start, or of the root node when start is null.
    CProductStructureNode* FindNode(CProductStructureNode* start, const QString& key, int noCase, int recursive);

    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    // Replaces the structure by the file's. Units and nodes register in the context's project; the
    // references are resolved once everything is read, and any that names an object of the wrong
    // kind, or would make the tree or the sub-units cyclic, is dropped with a report record.
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

    // Built-in texts of the structure's own warnings.
    static QString CycleText();
    static QString BadReferenceText();

    QString m_strName;
    CProductStructureNode m_cRootNode;
    CTablePrototype m_cPrototype;
    std::vector<std::unique_ptr<CProductUnit>> m_cUnits;

protected:
    // Placing a node below parent (the root node for the top level; null stands for it too).
    void AddTail(CProductStructureNode* node, CProductStructureNode* parent);
    void AddHead(CProductStructureNode* node, CProductStructureNode* parent);
    // Right after after, or last when after is not a child.
    void AddNode(CProductStructureNode* node, CProductStructureNode* parent, CProductStructureNode* after);
    // Right before before, or last when before is not a child.
    void InsertBefore(CProductStructureNode* node, CProductStructureNode* parent, CProductStructureNode* before);
    // Takes the node out of the tree; with free nonzero deletes it with its subtree.
    void RemoveNode(CProductStructureNode* node, int free);

private:
    friend class CProductUnit;
    friend class CProductStructureNode;
    struct PendingNode {
        CProductStructureNode* node;
        NodeLinks links;
    };

    // UpdateStructureTree and CreateStructureTree taking in the subtrees that reuse offers; the
    // nodes built take handles in the order in which a walk of their subtree meets them.
    int UpdateStructureTree(CProductStructureNode* node, CProductUnit* unit, CQuorelProject* project,
                            CProductStructureNode::Reuse* reuse);
    CProductStructureNode* BuildStructureTree(CProductUnit* unit, CQuorelProject* project,
                                              CProductStructureNode::Reuse* reuse);
    // Takes a new unit into the list and the key index; returns it.
    CProductUnit* AppendUnit(std::unique_ptr<CProductUnit> unit);
    // Files the unit again after its key changed.
    void UpdateKeyIndex(CProductUnit* unit);
    void RebuildKeyIndex();
    void AddPendingNode(CProductStructureNode* node, const NodeLinks& links);
    void LinkPendingNodes(CQuorelProject* project, CReport* report);
    void DropPendingNodes();

    // The top level indexed by unit, so that an assembly finds the subtrees it takes in without a
    // walk of every top-level node, and its last node, so that a subtree is appended without one.
    // The structure's own operations keep the index. A top-level node deleted by other code (the
    // structure view deletes nodes by hand) drops it, and so does reading the structure; the next
    // use walks the top level once to build it again.
    void BuildTopIndex();
    void ForgetTopIndex();
    // Files a node that was just linked below the root node.
    void IndexTopNode(CProductStructureNode* node);
    // Takes a top-level node out of the index before the structure unlinks or frees it.
    void UnindexTopNode(CProductStructureNode* node);
    std::vector<CProductStructureNode*> TopNodesOf(const CProductUnit* unit);
    // Whether node is, as far as its own links tell, the last child of the root node; filed
    // nodes only, which the index hears of when they go.
    bool IsLastTopNode(const CProductStructureNode* node) const;

    std::unique_ptr<std::vector<PendingNode>> m_pPendingNodes;
    // Units by their key with blanks trimmed and folded, each list in unit-list order (most keys
    // have one unit, kept without an allocation of its own).
    QHash<QString, QVarLengthArray<CProductUnit*, 1>> m_cKeyIndex;
    std::size_t m_nIndexedUnits = 0;
    bool m_bKeyIndexValid = true;
    // The top-level nodes by unit (each list in no particular order) and the last of them.
    std::unordered_map<const CProductUnit*, std::vector<CProductStructureNode*>> m_cTopNodes;
    CProductStructureNode* m_pLastTopNode = nullptr;
    bool m_bTopIndexValid = true;
};
