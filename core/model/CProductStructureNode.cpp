/*
 * Builds, copies, searches, frees and stores the tree of nodes that shows product units, where a
 * "cousin" is a neighbour below the same parent. Building follows the sub-units of a node's unit
 * downwards, leaving out units already on the path from the top, and can take over the children of
 * a matching node offered for reuse. A node with a unit is also entered in that unit's node list,
 * so the unit pointer changes only through AttachUnit and DetachUnit. Saving writes a flat run of
 * elements tied by handles; loading collects the handles and leaves linking to the structure.
 */
#include "core/model/CProductStructureNode.h"

#include "core/extraction/CTableRecord.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductUnit.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/CViewPort.h"
#include "core/model/TextUtilities.h"
#include "host/CDelvanContex.h"
#include "platform/Xml.h"

#include <algorithm>
#include <cstring>
#include <new>

QD_IMPLEMENT_RUNTIME_CLASS(CProductStructureNode, CQuorelObject)

// The units from the tree's top down to the node being built.
struct CProductStructureNode::UnitPath {
    const CProductUnit* unit;
    // Points to a path on the stack of the caller one level up, so a path is valid only while that
    // call runs and must not be stored.
    const UnitPath* above;
    bool Contains(const CProductUnit* u) const
    {
        for (const UnitPath* p = this; p; p = p->above)
            if (p->unit == u)
                return true;
        return false;
    }
};

namespace {

bool KeyMatches(const CProductUnit* unit, const QString& key, int noCase)
{
    // Only the unit's key is trimmed here; the caller passes key already trimmed.
    return unit && MeaningCompare(TrimBlanks(unit->m_strKey), key, noCase) == 0;
}

} // namespace

CProductStructureNode::CProductStructureNode(CProductUnit* unit) : CProductStructureNode(unit, nullptr, nullptr)
{
}

CProductStructureNode::CProductStructureNode(CProductUnit* unit, const UnitPath* above, Reuse* reuse)
{
    AttachUnit(unit);
    // Tells whether the unit has sub-units, not whether the node has children: a unit whose only
    // sub-unit is already on the path gives an assembly node without children.
    m_bIsAssembly = unit && !unit->m_cSubUnits.empty() ? 1 : 0;
    // Entered before the children are built, so that built lists a parent ahead of its
    // descendants.
    if (reuse)
        reuse->built.push_back(this);
    BuildChildren(above, reuse);
}

// Copies the unit, the assembly flag and the whole subtree. The base part starts fresh, so the
// other node's handle is not taken over, and the copy has no parent or cousins.
CProductStructureNode::CProductStructureNode(const CProductStructureNode& other)
    : CQuorelObject(), m_bIsAssembly(other.m_bIsAssembly)
{
    AttachUnit(other.m_pUnit);
    CopyChildren(other);
}

CProductStructureNode& CProductStructureNode::operator=(const CProductStructureNode& other)
{
    if (this == &other)
        return *this;
    // Copy first: other may lie in the subtree that is about to go.
    CProductStructureNode copy(other);
    // The node keeps its own place in the tree, as parent and cousin links are not assigned.
    // Everything needed from other is read before DeleteChildren, which may delete it.
    AttachUnit(other.m_pUnit);
    m_bIsAssembly = other.m_bIsAssembly;
    DeleteChildren();
    m_pFirstChild = copy.m_pFirstChild;
    for (CProductStructureNode* child = m_pFirstChild; child; child = child->m_pNextCousin)
        child->m_pParent = this;
    copy.m_pFirstChild = nullptr;
    return *this;
}

CProductStructureNode::~CProductStructureNode()
{
    // The top index holds plain node pointers, so it is dropped before this one goes stale.
    if (m_pTopIndex)
        m_pTopIndex->ForgetTopIndex();
    DetachUnit();
}

void CProductStructureNode::AttachUnit(CProductUnit* unit)
{
    // Nothing to do when the unit is unchanged and its list really holds this node at the
    // remembered slot; otherwise the node is entered anew.
    if (unit == m_pUnit && (!unit || (m_nUnitSlot < unit->m_cNodes.size() && unit->m_cNodes[m_nUnitSlot] == this)))
        return;
    DetachUnit();
    m_pUnit = unit;
    if (!unit)
        return;
    m_nUnitSlot = unit->m_cNodes.size();
    unit->m_cNodes.push_back(this);
}

void CProductStructureNode::DetachUnit()
{
    if (!m_pUnit)
        return;
    std::vector<CProductStructureNode*>& nodes = m_pUnit->m_cNodes;
    // The slot is only a shortcut. When it does not lead to this node the list is searched, and a
    // node not found gets the slot nodes.size(), which skips the removal below.
    if (m_nUnitSlot >= nodes.size() || nodes[m_nUnitSlot] != this) {
        const auto at = std::find(nodes.begin(), nodes.end(), this);
        m_nUnitSlot = static_cast<std::size_t>(at - nodes.begin());
    }
    if (m_nUnitSlot < nodes.size()) {
        // The last entry fills the gap, so removal needs no shifting but changes the order: taking
        // A out of [A, B, C] leaves [C, B], and C's slot becomes 0.
        nodes[m_nUnitSlot] = nodes.back();
        nodes[m_nUnitSlot]->m_nUnitSlot = m_nUnitSlot;
        nodes.pop_back();
    }
    m_pUnit = nullptr;
}

void CProductStructureNode::BuildChildren(const UnitPath* above, Reuse* reuse)
{
    if (!m_pUnit)
        return;
    const UnitPath here{m_pUnit, above};
    CProductStructureNode* last = nullptr;
    for (CProductUnit* sub : m_pUnit->m_cSubUnits) {
        // Ends the recursion for units that contain each other: with A holding B and B holding A,
        // the tree is A, then B, and the second A is left out.
        if (!sub || here.Contains(sub))
            continue;
        CProductStructureNode* child = reuse ? ChildFromReuse(sub, here, *reuse) : nullptr;
        if (!child)
            child = new (std::nothrow) CProductStructureNode(sub, &here, reuse);
        // The children linked so far stay, so the subtree is incomplete and only the last error
        // code tells of it.
        if (!child) {
            CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
            return;
        }
        child->m_pParent = this;
        child->m_pPrevCousin = last;
        (last ? last->m_pNextCousin : m_pFirstChild) = child;
        last = child;
    }
}

CProductStructureNode* CProductStructureNode::ChildFromReuse(CProductUnit* sub, const UnitPath& here, Reuse& reuse)
{
    const auto offered = reuse.donors.find(sub);
    if (offered == reuse.donors.end())
        return nullptr;
    std::vector<CProductStructureNode*>& donors = offered->second;
    // A donor fits only if its subtree is what a fresh build would give at this place, hence the
    // check against the path here. The search runs from the back, so the donor offered last wins.
    const auto fits = std::find_if(donors.rbegin(), donors.rend(),
                                   [&](const CProductStructureNode* donor) { return donor->ShowsUnitsWhole(&here); });
    if (fits == donors.rend())
        return nullptr;
    auto* child = new (std::nothrow) CProductStructureNode;
    // The donor is still untouched at this point, so the caller can go on to build the child in
    // the normal way.
    if (!child)
        return nullptr;
    CProductStructureNode* donor = *fits;
    // Turns the reverse iterator into a forward one for the same element: with three donors and
    // fits on index 1, std::next(fits).base() is begin() + 1.
    donors.erase(std::next(fits).base());
    // The donor stays where it is linked but loses its children; spent records which nodes were
    // emptied. Only the new top node goes into built, as the nodes below it are moved, not made.
    reuse.spent.push_back(donor);
    reuse.built.push_back(child);
    child->AttachUnit(sub);
    child->m_bIsAssembly = donor->m_bIsAssembly;
    child->m_pFirstChild = donor->m_pFirstChild;
    donor->m_pFirstChild = nullptr;
    for (CProductStructureNode* grandchild = child->m_pFirstChild; grandchild; grandchild = grandchild->m_pNextCousin)
        grandchild->m_pParent = child;
    return child;
}

// Walks the sub-units with the same skipping rule as BuildChildren and compares them with the
// children; the two must be changed together. If B holds A and C, a node of B showing both does
// not fit below A: there A is skipped, C is expected first, and the child found is A.
bool CProductStructureNode::ShowsUnitsWhole(const UnitPath* above) const
{
    if (!m_pUnit || m_bIsAssembly != (m_pUnit->m_cSubUnits.empty() ? 0 : 1))
        return false;
    const UnitPath here{m_pUnit, above};
    const CProductStructureNode* previous = nullptr;
    const CProductStructureNode* child = m_pFirstChild;
    for (const CProductUnit* sub : m_pUnit->m_cSubUnits) {
        if (!sub || here.Contains(sub))
            continue;
        if (!child || child->m_pUnit != sub || child->m_pParent != this || child->m_pPrevCousin != previous
            || !child->ShowsUnitsWhole(&here))
            return false;
        previous = child;
        child = child->m_pNextCousin;
    }
    // Children left over after the last sub-unit mean the subtree shows more than the unit has.
    return !child;
}

void CProductStructureNode::CopyChildren(const CProductStructureNode& other)
{
    CProductStructureNode* last = nullptr;
    for (const CProductStructureNode* source = other.m_pFirstChild; source; source = source->m_pNextCousin) {
        auto* child = new (std::nothrow) CProductStructureNode(*source);
        if (!child) {
            CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
            return;
        }
        child->m_pParent = this;
        child->m_pPrevCousin = last;
        (last ? last->m_pNextCousin : m_pFirstChild) = child;
        last = child;
    }
}

// Closes the gap between the neighbours but leaves this node's own links as they were, so the
// caller must relink or delete it.
void CProductStructureNode::Unlink()
{
    if (m_pPrevCousin)
        m_pPrevCousin->m_pNextCousin = m_pNextCousin;
    else if (m_pParent && m_pParent->m_pFirstChild == this)
        m_pParent->m_pFirstChild = m_pNextCousin;
    if (m_pNextCousin)
        m_pNextCousin->m_pPrevCousin = m_pPrevCousin;
}

void CProductStructureNode::DeleteChildren()
{
    CProductStructureNode* child = m_pFirstChild;
    m_pFirstChild = nullptr;
    while (child) {
        CProductStructureNode* next = child->m_pNextCousin;
        // Deleting a node does not delete its children, so the levels below go first.
        child->DeleteChildren();
        delete child;
        child = next;
    }
}

// Unlike DeleteChildren, also takes the handles out of the project's table. Ends with delete this,
// so it is only for nodes made with new, not for the structure's root node, which is a plain
// member.
void CProductStructureNode::Free(CQuorelProject* project)
{
    Unlink();
    CProductStructureNode* child = m_pFirstChild;
    while (child) {
        // Read before the call, because the child unlinks and deletes itself.
        CProductStructureNode* next = child->m_pNextCousin;
        child->Free(project);
        child = next;
    }
    // The entry is removed only if the handle leads to this very node, so another object's entry
    // under the same handle survives.
    if (project && project->FromHandle(RetHandle()) == this)
        project->RemoveHandle(RetHandle());
    delete this;
}

CEngineerArchive* CProductStructureNode::FindArchive(const CEngineerArchive& archive)
{
    return m_pUnit ? m_pUnit->FindArchive(archive) : nullptr;
}

CProductStructureNode* CProductStructureNode::FindNode(const QString& key, int noCase, int recursive)
{
    const QString wanted = TrimBlanks(key);
    // A blank key finds nothing, even where a unit's key is blank too.
    if (wanted.isEmpty())
        return nullptr;
    if (KeyMatches(m_pUnit, wanted, noCase))
        return this;
    for (CProductStructureNode* child = m_pFirstChild; child; child = child->m_pNextCousin) {
        // With recursive set the search goes depth first, in child order; without it, only this
        // node and its direct children are looked at.
        if (recursive) {
            if (CProductStructureNode* found = child->FindNode(wanted, noCase, recursive))
                return found;
        } else if (KeyMatches(child->m_pUnit, wanted, noCase)) {
            return child;
        }
    }
    return nullptr;
}

CProductStructureNode* CProductStructureNode::FindNode(const CProductUnit* unit, int recursive)
{
    // A null unit matches the first node that has no unit.
    if (m_pUnit == unit)
        return this;
    for (CProductStructureNode* child = m_pFirstChild; child; child = child->m_pNextCousin) {
        if (recursive) {
            if (CProductStructureNode* found = child->FindNode(unit, recursive))
                return found;
        } else if (child->m_pUnit == unit) {
            return child;
        }
    }
    return nullptr;
}

// Appends node, with its subtree, as the last child. Its former neighbours are not touched, so it
// must already be unlinked from any earlier place.
void CProductStructureNode::LinkSub(CProductStructureNode* node)
{
    if (!node)
        return;
    node->m_pParent = this;
    node->m_pNextCousin = nullptr;
    CProductStructureNode* last = m_pFirstChild;
    while (last && last->m_pNextCousin)
        last = last->m_pNextCousin;
    node->m_pPrevCousin = last;
    (last ? last->m_pNextCousin : m_pFirstChild) = node;
}

CQuorelTable* CProductStructureNode::GetQuorelTableFromName(const QString& name) const
{
    return m_pUnit ? m_pUnit->GetQuorelTableFromName(name) : nullptr;
}

CDrawingWindow* CProductStructureNode::GetDesignArchive() const
{
    return m_pUnit ? m_pUnit->GetDesignArchive() : nullptr;
}

int CProductStructureNode::UpdateNodeProperties(CTablePrototype& prototype, CQuorelDelvanConfig* config)
{
    return m_pUnit ? m_pUnit->UpdateProperties(prototype, config) : -1;
}

void CProductStructureNode::GetGeneralProperties(CTableRecord& record, CDelvanContex* contex) const
{
    record.clear();
    const CDrawingWindow* window = GetDesignArchive();
    if (window && window->GetViewPort())
        window->GetViewPort()->GetGeneralProperties(record, contex);
}

void CProductStructureNode::GetTitleProperties(CTableRecord& record, CDelvanContex* contex) const
{
    record.clear();
    const CDrawingWindow* window = GetDesignArchive();
    if (!window || !window->GetViewPort())
        return;
    const CQuorelProject* project = contex ? contex->GetProject() : nullptr;
    const CTablePrototype ownFields;
    window->GetViewPort()->GetDrawingProperties(ownFields, record,
                                                project ? project->m_pQuorelDelvanConfig.get() : nullptr);
}

void CProductStructureNode::AssignHandle(CQuorelProject* project, int renew)
{
    CQuorelObject::AssignHandle(project, renew);
    for (CProductStructureNode* child = m_pFirstChild; child; child = child->m_pNextCousin)
        child->AssignHandle(project, renew);
}

// Children are written before their parent and into the same XML element: a node A with children B
// and C gives B, C, A side by side. The shape of the tree lies only in the references, so handles
// must be assigned before saving.
int CProductStructureNode::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    using namespace platform::xml;
    for (CProductStructureNode* child = m_pFirstChild; child; child = child->m_pNextCousin)
        if (!child->SaveToXML(doc, parent, level))
            return 0;
    pugi::xml_node node = parent.append_child("TreeNode");
    if (!node || !SaveBasePart(doc, node, level))
        return 0;
    const std::pair<const char*, const CQuorelObject*> links[] = {
        {"ProductUnitRef", m_pUnit}, {"ParentRef", m_pParent},       {"PrevCusinRef", m_pPrevCousin},
        {"NextCusinRef", m_pNextCousin}, {"ChildRef", m_pFirstChild},
    };
    for (const auto& [element, object] : links)
        if (object && !AppendTextElement(node, element, object->RetHandle().ToAscii(), level + 1))
            return 0;
    if (!AppendIndent(node, level + 1))
        return 0;
    return AppendIndent(parent, level) ? 1 : 0;
}

int CProductStructureNode::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    // In the order of NodeLinks, since the index here is the index into links. The spellings must
    // match those SaveToXML writes.
    static const char* const elements[CProductStructure::kNodeLinks] = {"ProductUnitRef", "ParentRef", "PrevCusinRef",
                                                                        "NextCusinRef", "ChildRef"};
    DetachUnit();
    // The old children are only forgotten here, not deleted.
    m_pParent = m_pPrevCousin = m_pNextCousin = m_pFirstChild = nullptr;
    if (!node)
        return 0;
    CProductStructure::NodeLinks links{};
    int result = 1;
    for (pugi::xml_node child : node.children()) {
        if (LoadBasePart(child, contex, data, result) || child.type() != pugi::node_element)
            continue;
        for (int i = 0; i < CProductStructure::kNodeLinks; ++i)
            if (std::strcmp(child.name(), elements[i]) == 0)
                links[static_cast<std::size_t>(i)].InitHandle(platform::xml::ElementText(child));
    }
    // The handles may name objects not read yet, so they wait in the structure until everything is
    // loaded. data must therefore be the CProductStructure being read; when it is null the node
    // stays without unit and links.
    if (result && data)
        static_cast<CProductStructure*>(data)->AddPendingNode(this, links);
    return result;
}
