#include "core/model/CProductStructure.h"

#include "core/config/MainUserPreference.h"

#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/CViewPort.h"
#include "core/model/PointerSet.h"
#include "core/model/TextUtilities.h"
#include "host/CDelvanContex.h"
#include "platform/Xml.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>

QD_IMPLEMENT_RUNTIME_CLASS(CProductStructure, CQuorelObject)

namespace {

// The extraction configuration used when none is given.
CQuorelDelvanConfig* DefaultConfig()
{
    return &MainUserPreference::m_cQuorelDelvanConfig;
}

// Every unit below unit (not unit itself), each once.
std::vector<const CProductUnit*> UnitsBelow(const CProductUnit* unit)
{
    PointerSet<CProductUnit> seen;
    seen.insert(unit);
    std::vector<const CProductUnit*> below;
    std::vector<const CProductUnit*> pending(unit->m_cSubUnits.begin(), unit->m_cSubUnits.end());
    while (!pending.empty()) {
        const CProductUnit* next = pending.back();
        pending.pop_back();
        if (!seen.insert(next))
            continue;
        below.push_back(next);
        pending.insert(pending.end(), next->m_cSubUnits.begin(), next->m_cSubUnits.end());
    }
    return below;
}

} // namespace

QString CProductStructure::CycleText()
{
    return QStringLiteral("A detail list row names a unit that contains the drawing itself; the row is ignored");
}

QString CProductStructure::BadReferenceText()
{
    return QStringLiteral("A reference of the product structure names no object of the right kind or would make "
                          "the structure cyclic; it is dropped");
}

CProductStructure::CProductStructure() = default;

CProductStructure::~CProductStructure()
{
    DropPendingNodes();
    Clear(1, nullptr);
}

int CProductStructure::InitUsingConfig(CQuorelDelvanConfig* config)
{
    if (!config)
        config = DefaultConfig();
    m_cPrototype.clear();
    if (!config)
        return -1;
    for (const CQuorelTableConfig& table : config->TableConfigs()) {
        if (!table.IsActive() || !table.IsPropertyTable())
            continue;
        for (const CQuorelField& field : table.Fields)
            m_cPrototype.push_back(CDrawingInfoField(field.Name, field.Label, field.Type, field.Flag));
        return 0;
    }
    return -1;
}

int CProductStructure::AddArchive(const CEngineerArchive& archive, CProductUnit* unit, CDelvanContex* contex)
{
    CQuorelProject* project = contex ? contex->GetProject() : nullptr;
    CQuorelDelvanConfig* config =
        project && project->m_pQuorelDelvanConfig ? project->m_pQuorelDelvanConfig.get() : DefaultConfig();
    CReport* report = contex ? contex->GetReport() : nullptr;
    const CDrawingWindow* window = platform::RuntimeCast<CDrawingWindow>(archive.m_pObject);
    const QString key = window ? TrimBlanks(window->GetKey()) : QString();

    if (!unit) {
        if (archive.m_nType != ARCHIVE_DESIGN)
            return 0;
        if (!key.isEmpty())
            unit = FindProductUnit(key, 0);
        if (key.isEmpty() && report) {
            QString fileName;
            SplitPath(window ? window->GetFileName() : QString(), &fileName, nullptr);
            const CResourceString text(CSharedGlobals::ResourceIDFromErrorWarningCode(WARNCODE_EMPTY_KEY),
                                       QString::fromUtf8("图纸的关键词信息为空"));
            report->addRecord(WARNCODE_EMPTY_KEY, text.Text(), fileName);
        }
        if (!unit) {
            auto created = std::unique_ptr<CProductUnit>(new (std::nothrow) CProductUnit);
            if (!created) {
                CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
                return -1;
            }
            unit = AppendUnit(std::move(created));
        }
    }

    int result = unit->AddArchive(archive, m_cPrototype, config, this, report);
    if (result == 0 && report) {
        const CResourceString text(CSharedGlobals::ResourceIDFromErrorWarningCode(WARNCODE_DUPLICATE_ARCHIVE),
                                   QString::fromUtf8("重复添加的档案文件被忽略"));
        report->addRecord(WARNCODE_DUPLICATE_ARCHIVE, text.Text(), key, QStringLiteral("ignored!"));
    }
    if (project)
        unit->AssignHandle(project, 0);
    if (result != 2)
        return result;

    // Top-level subtrees of units that now stand below the unit go. The new subtrees take in what
    // they would build again below those (a part's subtree that its assembly takes from the top),
    // so that drawings added parts first cost no more than added assemblies first.
    CProductStructureNode::Reuse reuse;
    for (const CProductUnit* below : UnitsBelow(unit)) {
        for (CProductStructureNode* node : TopNodesOf(below)) {
            RemoveNode(node, 0);
            reuse.donors[below].push_back(node);
        }
    }
    const int replaced = UpdateStructureTree(nullptr, unit, project, &reuse);
    CProductStructureNode* node = replaced == 0 ? BuildStructureTree(unit, project, &reuse) : nullptr;
    if (node)
        AddTail(node, &m_cRootNode);
    for (auto& [below, donors] : reuse.donors)
        for (CProductStructureNode* donor : donors)
            donor->Free(project);
    for (CProductStructureNode* spent : reuse.spent)
        spent->Free(project);
    return replaced < 0 || (replaced == 0 && !node) ? -1 : result;
}

int CProductStructure::UpdateStructureTree(CProductStructureNode* node, CProductUnit* unit, CQuorelProject* project)
{
    return UpdateStructureTree(node, unit, project, nullptr);
}

int CProductStructure::UpdateStructureTree(CProductStructureNode* node, CProductUnit* unit, CQuorelProject* project,
                                           CProductStructureNode::Reuse* reuse)
{
    if (!node)
        node = &m_cRootNode;
    if (!unit)
        return 0;
    // The unit knows its nodes: those below node are replaced in the order in which a walk of the
    // tree from node meets them, which is the order in which their new subtrees take handles.
    struct Place {
        CProductStructureNode* node;
        std::vector<std::size_t> path; // position among its cousins at each level below node
    };
    std::vector<Place> places;
    for (CProductStructureNode* candidate : unit->m_cNodes) {
        Place place{candidate, {}};
        CProductStructureNode* at = candidate;
        while (at && at != node) {
            std::size_t position = 0;
            for (const CProductStructureNode* c = at->m_pPrevCousin; c; c = c->m_pPrevCousin)
                ++position;
            place.path.push_back(position);
            at = at->m_pParent;
        }
        if (!at || (candidate == node && node == &m_cRootNode))
            continue;
        std::reverse(place.path.begin(), place.path.end());
        places.push_back(std::move(place));
    }
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.path < b.path; });

    int replaced = 0;
    std::vector<const std::vector<std::size_t>*> done;
    for (const Place& place : places) {
        // A node below one replaced already went with it (only a damaged file nests them).
        const bool inside = std::any_of(done.begin(), done.end(), [&](const std::vector<std::size_t>* prefix) {
            return prefix->size() < place.path.size() && std::equal(prefix->begin(), prefix->end(), place.path.begin());
        });
        if (inside)
            continue;
        done.push_back(&place.path);
        CProductStructureNode* fresh = BuildStructureTree(unit, project, reuse);
        if (!fresh)
            return -1;
        CProductStructureNode* old = place.node;
        CProductStructureNode* next = old->m_pNextCousin;
        CProductStructureNode* parent = old->m_pParent;
        UnindexTopNode(old);
        old->Free(project);
        InsertBefore(fresh, parent, next);
        ++replaced;
    }
    return replaced;
}

CProductStructureNode* CProductStructure::CreateStructureTree(CProductUnit* unit, CQuorelProject* project)
{
    return BuildStructureTree(unit, project, nullptr);
}

CProductStructureNode* CProductStructure::BuildStructureTree(CProductUnit* unit, CQuorelProject* project,
                                                             CProductStructureNode::Reuse* reuse)
{
    if (reuse)
        reuse->built.clear();
    auto* node = new (std::nothrow) CProductStructureNode(unit, nullptr, reuse);
    if (!node) {
        CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
        return nullptr;
    }
    if (!reuse) {
        node->AssignHandle(project, 0);
        return node;
    }
    // The nodes taken in keep their handles; the new ones take theirs as the walk would give them.
    for (CProductStructureNode* built : reuse->built)
        built->CQuorelObject::AssignHandle(project, 0);
    return node;
}

CProductStructureNode* CProductStructure::CreateStructureTree(const QString& key, CQuorelProject* project)
{
    const QString trimmed = TrimBlanks(key);
    if (trimmed.isEmpty())
        return nullptr;
    CProductUnit* unit = FindProductUnit(trimmed, 0);
    if (!unit) {
        auto created = std::unique_ptr<CProductUnit>(new (std::nothrow) CProductUnit(key, m_cPrototype));
        if (!created) {
            CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
            return nullptr;
        }
        unit = AppendUnit(std::move(created));
        unit->AssignHandle(project, 0);
    }
    return CreateStructureTree(unit, project);
}

void CProductStructure::Clear(int free, CQuorelProject* project)
{
    ForgetTopIndex();
    if (!free) {
        m_cRootNode.m_pFirstChild = nullptr;
        for (auto& unit : m_cUnits)
            unit.release();
    } else {
        while (m_cRootNode.m_pFirstChild)
            m_cRootNode.m_pFirstChild->Free(project);
        for (auto& unit : m_cUnits) {
            if (project && !unit->RetHandle().IsNull() && project->FromHandle(unit->RetHandle()) == unit.get())
                project->RemoveHandle(unit->RetHandle());
            unit.reset();
        }
    }
    m_cUnits.clear();
    m_cKeyIndex.clear();
    m_nIndexedUnits = 0;
    m_bKeyIndexValid = true;
    // Nothing stands at the top any more: the empty index is complete.
    m_bTopIndexValid = true;
}

CProductUnit* CProductStructure::AppendUnit(std::unique_ptr<CProductUnit> unit)
{
    CProductUnit* raw = unit.get();
    const bool inStep = m_bKeyIndexValid && m_nIndexedUnits == m_cUnits.size();
    m_cUnits.push_back(std::move(unit));
    if (!inStep) {
        m_bKeyIndexValid = false;
        return raw;
    }
    raw->m_nListOrder = m_cUnits.size() - 1;
    raw->m_strIndexedKey = NormaliseBlanks(raw->m_strKey);
    raw->m_bIndexed = true;
    m_cKeyIndex[raw->m_strIndexedKey].push_back(raw);
    ++m_nIndexedUnits;
    return raw;
}

void CProductStructure::UpdateKeyIndex(CProductUnit* unit)
{
    if (!m_bKeyIndexValid || m_nIndexedUnits != m_cUnits.size() || !unit->m_bIndexed
        || unit->m_nListOrder >= m_cUnits.size() || m_cUnits[unit->m_nListOrder].get() != unit) {
        m_bKeyIndexValid = false;
        return;
    }
    const QString key = NormaliseBlanks(unit->m_strKey);
    if (key == unit->m_strIndexedKey)
        return;
    auto old = m_cKeyIndex.find(unit->m_strIndexedKey);
    if (old != m_cKeyIndex.end()) {
        old->erase(std::remove(old->begin(), old->end(), unit), old->end());
        if (old->empty())
            m_cKeyIndex.erase(old);
    }
    QVarLengthArray<CProductUnit*, 1>& bucket = m_cKeyIndex[key];
    bucket.insert(std::upper_bound(bucket.begin(), bucket.end(), unit,
                                   [](const CProductUnit* a, const CProductUnit* b) {
                                       return a->m_nListOrder < b->m_nListOrder;
                                   }),
                  unit);
    unit->m_strIndexedKey = key;
}

void CProductStructure::RebuildKeyIndex()
{
    m_cKeyIndex.clear();
    for (std::size_t i = 0; i < m_cUnits.size(); ++i) {
        CProductUnit* unit = m_cUnits[i].get();
        unit->m_nListOrder = i;
        unit->m_strIndexedKey = NormaliseBlanks(unit->m_strKey);
        unit->m_bIndexed = true;
        m_cKeyIndex[unit->m_strIndexedKey].push_back(unit);
    }
    m_nIndexedUnits = m_cUnits.size();
    m_bKeyIndexValid = true;
}

CProductUnit* CProductStructure::FindProductUnit(const QString& key, int noCase)
{
    const QString trimmed = TrimBlanks(key);
    auto scan = [&]() -> CProductUnit* {
        for (const auto& unit : m_cUnits)
            if (MeaningCompare(TrimBlanks(unit->m_strKey), trimmed, noCase) == 0)
                return unit.get();
        return nullptr;
    };
    if (noCase)
        return scan();
    if (!m_bKeyIndexValid || m_nIndexedUnits != m_cUnits.size())
        RebuildKeyIndex();
    const auto found = m_cKeyIndex.find(NormaliseBlanks(trimmed));
    if (found == m_cKeyIndex.end())
        return nullptr;
    CProductUnit* first = found->front();
    // A key changed behind the index's back: look again the slow way and refile later.
    if (MeaningCompare(TrimBlanks(first->m_strKey), trimmed, 0) != 0) {
        m_bKeyIndexValid = false;
        return scan();
    }
    return first;
}

int CProductStructure::FindProductUnit(const CEngineerArchive& archive, std::vector<CProductUnit*>& units) const
{
    int count = 0;
    for (const auto& unit : m_cUnits) {
        const auto& archives = unit->m_cArchives;
        if (std::any_of(archives.begin(), archives.end(), [&](const CEngineerArchive& a) { return a == archive; })) {
            units.push_back(unit.get());
            ++count;
        }
    }
    return count;
}

CProductStructureNode* CProductStructure::FindNode(CProductStructureNode* start, const QString& key, int noCase,
                                                   int recursive)
{
    return (start ? start : &m_cRootNode)->FindNode(key, noCase, recursive);
}

// Linking --------------------------------------------------------------------------------------

namespace {

// Whether node is one of parent's children, told by the links around it (a node is linked in one
// place only), so that placing a node beside a sibling needs no walk of the siblings.
bool IsChildOf(const CProductStructureNode* node, const CProductStructureNode* parent)
{
    if (!node || node->m_pParent != parent)
        return false;
    return node->m_pPrevCousin ? node->m_pPrevCousin->m_pNextCousin == node : parent->m_pFirstChild == node;
}

} // namespace

void CProductStructure::AddTail(CProductStructureNode* node, CProductStructureNode* parent)
{
    if (!node)
        return;
    parent = parent ? parent : &m_cRootNode;
    if (parent != &m_cRootNode) {
        parent->LinkSub(node);
        return;
    }
    BuildTopIndex();
    if (CProductStructureNode* last = m_pLastTopNode; IsLastTopNode(last)) {
        node->m_pParent = parent;
        node->m_pPrevCousin = last;
        node->m_pNextCousin = nullptr;
        last->m_pNextCousin = node;
    } else {
        parent->LinkSub(node);
    }
    IndexTopNode(node);
}

void CProductStructure::AddHead(CProductStructureNode* node, CProductStructureNode* parent)
{
    if (!node)
        return;
    parent = parent ? parent : &m_cRootNode;
    node->m_pParent = parent;
    node->m_pPrevCousin = nullptr;
    node->m_pNextCousin = parent->m_pFirstChild;
    if (parent->m_pFirstChild)
        parent->m_pFirstChild->m_pPrevCousin = node;
    parent->m_pFirstChild = node;
    if (parent == &m_cRootNode)
        IndexTopNode(node);
}

void CProductStructure::AddNode(CProductStructureNode* node, CProductStructureNode* parent,
                                CProductStructureNode* after)
{
    if (!node)
        return;
    parent = parent ? parent : &m_cRootNode;
    if (!IsChildOf(after, parent)) {
        AddTail(node, parent);
        return;
    }
    node->m_pParent = parent;
    node->m_pPrevCousin = after;
    node->m_pNextCousin = after->m_pNextCousin;
    if (after->m_pNextCousin)
        after->m_pNextCousin->m_pPrevCousin = node;
    after->m_pNextCousin = node;
    if (parent == &m_cRootNode)
        IndexTopNode(node);
}

void CProductStructure::InsertBefore(CProductStructureNode* node, CProductStructureNode* parent,
                                     CProductStructureNode* before)
{
    if (!node)
        return;
    parent = parent ? parent : &m_cRootNode;
    if (!IsChildOf(before, parent)) {
        AddTail(node, parent);
        return;
    }
    node->m_pParent = parent;
    node->m_pNextCousin = before;
    node->m_pPrevCousin = before->m_pPrevCousin;
    if (before->m_pPrevCousin)
        before->m_pPrevCousin->m_pNextCousin = node;
    else
        parent->m_pFirstChild = node;
    before->m_pPrevCousin = node;
    if (parent == &m_cRootNode)
        IndexTopNode(node);
}

void CProductStructure::RemoveNode(CProductStructureNode* node, int free)
{
    if (!node || node == &m_cRootNode)
        return;
    UnindexTopNode(node);
    node->Unlink();
    node->m_pParent = node->m_pPrevCousin = node->m_pNextCousin = nullptr;
    if (!free)
        return;
    CProductStructureNode* child = node->m_pFirstChild;
    while (child) {
        CProductStructureNode* next = child->m_pNextCousin;
        child->Free(nullptr);
        child = next;
    }
    delete node;
}

// The index of the top level ------------------------------------------------------------------

void CProductStructure::BuildTopIndex()
{
    if (m_bTopIndexValid)
        return;
    m_bTopIndexValid = true;
    for (CProductStructureNode* node = m_cRootNode.m_pFirstChild; node; node = node->m_pNextCousin)
        IndexTopNode(node);
}

void CProductStructure::ForgetTopIndex()
{
    for (auto& [unit, nodes] : m_cTopNodes)
        for (CProductStructureNode* node : nodes)
            node->m_pTopIndex = nullptr;
    m_cTopNodes.clear();
    m_pLastTopNode = nullptr;
    m_bTopIndexValid = false;
}

void CProductStructure::IndexTopNode(CProductStructureNode* node)
{
    if (!m_bTopIndexValid)
        return;
    if (node->m_pTopIndex != this) {
        if (node->m_pTopIndex)
            node->m_pTopIndex->UnindexTopNode(node);
        node->m_pTopIndex = this;
        m_cTopNodes[node->m_pUnit].push_back(node);
    }
    if (!node->m_pNextCousin)
        m_pLastTopNode = node;
}

void CProductStructure::UnindexTopNode(CProductStructureNode* node)
{
    if (node->m_pTopIndex != this)
        return;
    const auto filed = m_cTopNodes.find(node->m_pUnit);
    if (filed == m_cTopNodes.end() || std::erase(filed->second, node) == 0) {
        // Filed under another unit (its unit was changed by hand): start afresh.
        ForgetTopIndex();
        node->m_pTopIndex = nullptr;
        return;
    }
    if (filed->second.empty())
        m_cTopNodes.erase(filed);
    node->m_pTopIndex = nullptr;
    if (m_pLastTopNode == node) {
        CProductStructureNode* previous = node->m_pPrevCousin;
        m_pLastTopNode = previous && previous->m_pTopIndex == this ? previous : nullptr;
    }
}

std::vector<CProductStructureNode*> CProductStructure::TopNodesOf(const CProductUnit* unit)
{
    std::vector<CProductStructureNode*> nodes;
    // A unit shown in a few places is quicker asked than the index; the index serves the parts
    // that every assembly lists.
    constexpr std::size_t kFewNodes = 8;
    if (unit->m_cNodes.size() <= kFewNodes) {
        for (CProductStructureNode* node : unit->m_cNodes)
            if (node->m_pParent == &m_cRootNode)
                nodes.push_back(node);
        return nodes;
    }
    BuildTopIndex();
    const auto filed = m_cTopNodes.find(unit);
    if (filed == m_cTopNodes.end())
        return nodes;
    // A node moved below another by hand stays filed; it is no top-level node.
    for (CProductStructureNode* node : filed->second)
        if (node->m_pParent == &m_cRootNode && node->m_pUnit == unit)
            nodes.push_back(node);
    return nodes;
}

bool CProductStructure::IsLastTopNode(const CProductStructureNode* node) const
{
    return node && node->m_pTopIndex == this && !node->m_pNextCousin && IsChildOf(node, &m_cRootNode);
}

// XML ------------------------------------------------------------------------------------------

int CProductStructure::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    using namespace platform::xml;
    if (!SaveBasePart(doc, parent, level) || !AppendTextElement(parent, "Name", m_strName, level))
        return 0;
    pugi::xml_node prototype = AppendElement(parent, "TablePrototype", level);
    if (!prototype || !m_cPrototype.SaveToXML(doc, prototype, level + 1))
        return 0;
    if (!m_cUnits.empty()) {
        pugi::xml_node units = AppendIndent(parent, level + 1) ? AppendElement(parent, "ProductUnits", level)
                                                               : pugi::xml_node();
        if (!units)
            return 0;
        for (const auto& unit : m_cUnits)
            unit->SaveToXML(doc, units, level + 2);
    }
    if (m_cRootNode.m_pFirstChild) {
        pugi::xml_node nodes =
            AppendIndent(parent, level + 1) ? AppendElement(parent, "TreeNodes", level) : pugi::xml_node();
        if (!nodes)
            return 0;
        for (CProductStructureNode* node = m_cRootNode.m_pFirstChild; node; node = node->m_pNextCousin)
            node->SaveToXML(doc, nodes, level + 2);
    }
    return CloseElement(parent, level) ? 1 : 0;
}

int CProductStructure::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    CQuorelProject* project = contex ? contex->GetProject() : nullptr;
    CReport* report = contex ? contex->GetReport() : nullptr;
    DropPendingNodes();
    Clear(1, project);
    if (!node)
        return 0;
    m_pPendingNodes.reset(new (std::nothrow) std::vector<PendingNode>);
    if (!m_pPendingNodes)
        return 0;
    int result = 1;
    try {
        for (pugi::xml_node child : node.children()) {
            if (LoadBasePart(child, contex, data, result) || child.type() != pugi::node_element)
                continue;
            const char* name = child.name();
            if (std::strcmp(name, "Name") == 0) {
                m_strName = platform::xml::ElementText(child);
            } else if (std::strcmp(name, "TablePrototype") == 0) {
                m_cPrototype.LoadFromXML(child);
            } else if (std::strcmp(name, "ProductUnits") == 0) {
                for (pugi::xml_node element : child.children("ProductUnit")) {
                    std::unique_ptr<CProductUnit> unit(new CProductUnit);
                    if (unit->LoadFromXML(element, contex, this))
                        AppendUnit(std::move(unit));
                }
            } else if (std::strcmp(name, "TreeNodes") == 0) {
                for (pugi::xml_node element : child.children("TreeNode")) {
                    auto* treeNode = new CProductStructureNode;
                    if (!treeNode->LoadFromXML(element, contex, this))
                        delete treeNode;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
        result = 0;
    }
    if (result) {
        for (const auto& unit : m_cUnits)
            unit->FixRefPoints(project, report);
        LinkPendingNodes(project, report);
        // The file does not store which nodes are assemblies: a node shows an assembly when its
        // unit lists sub-units, as when the node was built.
        std::vector<CProductStructureNode*> pending{&m_cRootNode};
        while (!pending.empty()) {
            CProductStructureNode* node = pending.back();
            pending.pop_back();
            for (CProductStructureNode* child = node->m_pFirstChild; child; child = child->m_pNextCousin) {
                child->m_bIsAssembly = child->m_pUnit && !child->m_pUnit->m_cSubUnits.empty() ? 1 : 0;
                pending.push_back(child);
            }
        }
    } else {
        DropPendingNodes();
        Clear(1, project);
    }
    m_pPendingNodes.reset();
    return result;
}

void CProductStructure::AddPendingNode(CProductStructureNode* node, const NodeLinks& links)
{
    if (m_pPendingNodes)
        m_pPendingNodes->push_back(PendingNode{node, links});
    else
        delete node;
}

void CProductStructure::DropPendingNodes()
{
    if (!m_pPendingNodes)
        return;
    for (PendingNode& pending : *m_pPendingNodes)
        delete pending.node;
    m_pPendingNodes->clear();
}

void CProductStructure::LinkPendingNodes(CQuorelProject* project, CReport* report)
{
    std::vector<PendingNode> pending = std::move(*m_pPendingNodes);
    m_pPendingNodes->clear();
    const std::size_t count = pending.size();
    std::unordered_map<const CProductStructureNode*, std::size_t> position;
    for (std::size_t i = 0; i < count; ++i)
        position.emplace(pending[i].node, i);
    std::unordered_set<const CProductUnit*> units;
    for (const auto& unit : m_cUnits)
        units.insert(unit.get());

    auto dropped = [&](const CInfoHandle& handle) {
        if (report)
            report->addRecord(WARNCODE_BAD_STRUCTURE_REFERENCE, BadReferenceText(), handle.ToAscii());
    };
    // A node link must name another node of this structure; anything else is dropped.
    auto resolveNode = [&](const CInfoHandle& handle) -> CProductStructureNode* {
        CQuorelObject* object = project && !handle.IsNull() ? project->FromHandle(handle) : nullptr;
        if (!object)
            return nullptr;
        auto* node = platform::RuntimeCast<CProductStructureNode>(object);
        if (!node || !position.count(node)) {
            dropped(handle);
            return nullptr;
        }
        return node;
    };

    std::vector<CProductStructureNode*> parent(count), firstChild(count), nextCousin(count);
    for (std::size_t i = 0; i < count; ++i) {
        CProductStructureNode* node = pending[i].node;
        const NodeLinks& links = pending[i].links;
        node->DetachUnit();
        if (CQuorelObject* object = project && !links[0].IsNull() ? project->FromHandle(links[0]) : nullptr) {
            auto* unit = platform::RuntimeCast<CProductUnit>(object);
            if (unit && units.count(unit))
                node->AttachUnit(unit);
            else
                dropped(links[0]);
        }
        parent[i] = resolveNode(links[1]);
        nextCousin[i] = resolveNode(links[3]);
        firstChild[i] = resolveNode(links[4]);
        if (parent[i] == node) {
            dropped(links[1]);
            parent[i] = nullptr;
        }
    }
    // A chain of parents that comes back to where it started is cut where it closes.
    std::vector<int> state(count, 0); // 0 unvisited, 1 on the current chain, 2 done
    for (std::size_t start = 0; start < count; ++start) {
        std::vector<std::size_t> chain;
        std::size_t i = start;
        while (state[i] == 0) {
            state[i] = 1;
            chain.push_back(i);
            if (!parent[i])
                break;
            const std::size_t up = position[parent[i]];
            if (state[up] == 1) {
                dropped(pending[i].links[1]);
                parent[i] = nullptr;
                break;
            }
            i = up;
        }
        for (std::size_t c : chain)
            state[c] = 2;
    }

    // Children in their stored order (first child, then next cousins), then any child the stored
    // order missed, in reading order; the top level in reading order.
    std::vector<std::vector<std::size_t>> children(count);
    std::vector<bool> placed(count, false);
    for (std::size_t p = 0; p < count; ++p) {
        for (CProductStructureNode* c = firstChild[p]; c; c = nextCousin[position[c]]) {
            const std::size_t ci = position[c];
            if (placed[ci] || parent[ci] != pending[p].node)
                break;
            placed[ci] = true;
            children[p].push_back(ci);
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        if (parent[i] && !placed[i]) {
            placed[i] = true;
            children[position[parent[i]]].push_back(i);
        }
    for (std::size_t p = 0; p < count; ++p) {
        CProductStructureNode* node = pending[p].node;
        node->m_pParent = node->m_pPrevCousin = node->m_pNextCousin = node->m_pFirstChild = nullptr;
    }
    // Each list is appended to at its end, which is kept at hand rather than looked for.
    auto append = [](CProductStructureNode* parent, CProductStructureNode*& last, CProductStructureNode* node) {
        node->m_pParent = parent;
        node->m_pPrevCousin = last;
        node->m_pNextCousin = nullptr;
        (last ? last->m_pNextCousin : parent->m_pFirstChild) = node;
        last = node;
    };
    for (std::size_t p = 0; p < count; ++p) {
        CProductStructureNode* last = nullptr;
        for (std::size_t c : children[p])
            append(pending[p].node, last, pending[c].node);
    }
    CProductStructureNode* last = m_cRootNode.m_pFirstChild;
    while (last && last->m_pNextCousin)
        last = last->m_pNextCousin;
    for (std::size_t i = 0; i < count; ++i)
        if (!parent[i])
            append(&m_cRootNode, last, pending[i].node);
    // The top level was made here, not through the index.
    ForgetTopIndex();
}
