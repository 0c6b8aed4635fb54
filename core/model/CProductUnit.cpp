#include "core/model/CProductUnit.h"

#include "core/extraction/CTablePrototype.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductStructureNode.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/PointerSet.h"
#include "host/CDelvanContex.h"
#include "platform/Xml.h"

#include <cstring>
#include <new>

QD_IMPLEMENT_RUNTIME_CLASS(CProductUnit, CQuorelObject)

CProductUnit::CProductUnit(const QString& key, const CTablePrototype& prototype) : m_strKey(key)
{
    for (const CDrawingInfoField& field : prototype)
        m_cProperties.push_back(platform::Variant((field.Flag & FIELD_KEY) ? key : QString()));
}

CProductUnit::CProductUnit(const CEngineerArchive& archive, CTablePrototype& prototype, CQuorelDelvanConfig* config,
                           CProductStructure* structure, CReport* report)
{
    m_cArchives.push_back(archive);
    if (archive.m_nType == ARCHIVE_DESIGN && !BuildFromDesign(archive, prototype, config, structure, report))
        CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
}

CProductUnit::CProductUnit(const CProductUnit& other)
    : CQuorelObject(),
      m_strDeclare(other.m_strDeclare),
      m_strKey(other.m_strKey),
      m_cProperties(other.m_cProperties),
      m_cArchives(other.m_cArchives),
      m_cSubUnits(other.m_cSubUnits)
{
}

CProductUnit& CProductUnit::operator=(const CProductUnit& other)
{
    if (this != &other) {
        m_strDeclare = other.m_strDeclare;
        m_strKey = other.m_strKey;
        m_cProperties = other.m_cProperties;
        m_cArchives = other.m_cArchives;
        m_cSubUnits = other.m_cSubUnits;
    }
    return *this;
}

CProductUnit::~CProductUnit()
{
    // Nodes that outlive their unit show none.
    for (CProductStructureNode* node : m_cNodes)
        node->m_pUnit = nullptr;
}

CEngineerArchive* CProductUnit::FindArchive(const CEngineerArchive& archive)
{
    for (CEngineerArchive& held : m_cArchives)
        if (held == archive)
            return &held;
    return nullptr;
}

int CProductUnit::Include(const CProductUnit* unit) const
{
    if (unit == this)
        return 1;
    // Units shared by several assemblies are looked at once.
    PointerSet<CProductUnit> seen;
    seen.insert(this);
    std::vector<const CProductUnit*> pending(m_cSubUnits.begin(), m_cSubUnits.end());
    while (!pending.empty()) {
        const CProductUnit* next = pending.back();
        pending.pop_back();
        if (!seen.insert(next))
            continue;
        if (next == unit)
            return 1;
        pending.insert(pending.end(), next->m_cSubUnits.begin(), next->m_cSubUnits.end());
    }
    return 0;
}

const CEngineerArchive* CProductUnit::FirstDesignArchive() const
{
    for (const CEngineerArchive& archive : m_cArchives)
        if (archive.m_nType == ARCHIVE_DESIGN)
            return &archive;
    return nullptr;
}

int CProductUnit::AddArchive(const CEngineerArchive& archive, CTablePrototype& prototype, CQuorelDelvanConfig* config,
                             CProductStructure* structure, CReport* report)
{
    if (FindArchive(archive))
        return 0;
    const CEngineerArchive* design = FirstDesignArchive();
    const bool hadDesign = design && design->m_pObject;
    try {
        m_cArchives.push_back(archive);
    } catch (const std::bad_alloc&) {
        CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
        return -1;
    }
    if (hadDesign || archive.m_nType != ARCHIVE_DESIGN)
        return 1;
    m_cSubUnits.clear();
    if (!BuildFromDesign(archive, prototype, config, structure, report)) {
        CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
        return -1;
    }
    return 2;
}

bool CProductUnit::BuildFromDesign(const CEngineerArchive& archive, CTablePrototype& prototype,
                                   CQuorelDelvanConfig* config, CProductStructure* structure, CReport* report)
{
    CDrawingWindow* window = platform::RuntimeCast<CDrawingWindow>(archive.m_pObject);
    if (!window)
        return true;
    try {
        m_strKey = window->GetKey();
        m_strDeclare = window->GetDeclare();
        if (structure)
            structure->UpdateKeyIndex(this);
        window->GetDrawingProperties(prototype, m_cProperties, config);
        const int list = window->GetSubListTableIndex(config);
        if (list < 0 || !structure)
            return true;
        const int rows = window->GetQuorelTableSize(list);
        for (int row = 0; row < rows; ++row) {
            std::vector<platform::Variant> values;
            window->GetTableRecordAt(prototype, list, row, values);
            QString key, declare;
            for (int i = 0; i < prototype.GetSize() && i < static_cast<int>(values.size()); ++i) {
                const int flag = prototype.GetAt(i).Flag;
                if (flag & FIELD_KEY) {
                    if (!key.isEmpty())
                        key += QLatin1Char(' ');
                    key += values[static_cast<std::size_t>(i)].ToString();
                }
                if (flag & FIELD_DECLARE)
                    declare = values[static_cast<std::size_t>(i)].ToString();
            }
            CProductUnit* unit = key.isEmpty() ? nullptr : structure->FindProductUnit(key, 0);
            if (unit && unit->Include(this)) {
                // The row leads back to this drawing: listing it would make the unit its own part.
                if (report)
                    report->addRecord(WARNCODE_CYCLIC_STRUCTURE, CProductStructure::CycleText(), key, m_strKey);
                continue;
            }
            if (!unit) {
                auto created = std::unique_ptr<CProductUnit>(new (std::nothrow) CProductUnit);
                if (!created)
                    return false;
                created->m_strKey = key;
                created->m_strDeclare = declare;
                created->m_cProperties.assign(values.begin(), values.end());
                unit = structure->AppendUnit(std::move(created));
            }
            m_cSubUnits.push_back(unit);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int CProductUnit::UpdateProperties(CTablePrototype& prototype, CQuorelDelvanConfig* config)
{
    const CDrawingWindow* window = GetDesignArchive();
    if (!window)
        return -1;
    return window->GetDrawingProperties(prototype, m_cProperties, config);
}

CDrawingWindow* CProductUnit::GetDesignArchive() const
{
    const CEngineerArchive* design = FirstDesignArchive();
    return design ? platform::RuntimeCast<CDrawingWindow>(design->m_pObject) : nullptr;
}

CQuorelTable* CProductUnit::GetQuorelTableFromName(const QString& name) const
{
    const CDrawingWindow* window = GetDesignArchive();
    return window ? window->GetQuorelTableFromName(name) : nullptr;
}

void CProductUnit::AssignHandle(CQuorelProject* project, int renew)
{
    // Every unit below is handled once, however many assemblies list it.
    PointerSet<CProductUnit> seen;
    std::vector<CProductUnit*> pending{this};
    while (!pending.empty()) {
        CProductUnit* unit = pending.back();
        pending.pop_back();
        if (!seen.insert(unit))
            continue;
        unit->CQuorelObject::AssignHandle(project, renew);
        pending.insert(pending.end(), unit->m_cSubUnits.rbegin(), unit->m_cSubUnits.rend());
    }
}

void CProductUnit::Free(CQuorelProject* project)
{
    if (project && project->FromHandle(RetHandle()) == this)
        project->RemoveHandle(RetHandle());
    delete this;
}

void CProductUnit::FixRefPoints(CQuorelProject* project, CReport* report)
{
    for (const CInfoHandle& handle : m_cPendingHandles) {
        CQuorelObject* object = project ? project->FromHandle(handle) : nullptr;
        if (!object)
            continue;
        CProductUnit* unit = platform::RuntimeCast<CProductUnit>(object);
        if (!unit || unit->Include(this)) {
            if (report)
                report->addRecord(WARNCODE_BAD_STRUCTURE_REFERENCE, CProductStructure::BadReferenceText(),
                                  handle.ToAscii(), m_strKey);
            continue;
        }
        m_cSubUnits.push_back(unit);
    }
    m_cPendingHandles.clear();
}

int CProductUnit::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    using namespace platform::xml;
    pugi::xml_node unit = parent.append_child("ProductUnit");
    if (!unit || !SaveBasePart(doc, unit, level))
        return 0;
    if (!AppendTextElement(unit, "Declare", m_strDeclare, level + 1)
        || !AppendTextElement(unit, "Key", m_strKey, level + 1))
        return 0;
    pugi::xml_node properties = AppendElement(unit, "Property", level + 1);
    if (!properties || !m_cProperties.SaveToXML(doc, properties, level + 1))
        return 0;
    pugi::xml_node archives = AppendElement(unit, "ArchiveList", level + 1);
    if (!archives)
        return 0;
    for (const CEngineerArchive& archive : m_cArchives) {
        if (!AppendIndent(archives, level + 2))
            return 0;
        pugi::xml_node element = archives.append_child("Archive");
        if (!element || !archive.SaveToXML(doc, element, level + 2))
            return 0;
    }
    if (!AppendIndent(archives, level + 2))
        return 0;
    pugi::xml_node subUnits = AppendElement(unit, "SubUnits", level + 1);
    if (!subUnits)
        return 0;
    for (const CProductUnit* sub : m_cSubUnits)
        if (!AppendTextElement(subUnits, "SubUnitRef", sub->RetHandle().ToAscii(), level + 2))
            return 0;
    if (!AppendIndent(subUnits, level + 2) || !AppendIndent(unit, level + 1))
        return 0;
    return AppendIndent(parent, level) ? 1 : 0;
}

int CProductUnit::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    m_cArchives.clear();
    m_cSubUnits.clear();
    m_cPendingHandles.clear();
    if (!node)
        return 0;
    const auto* structure = static_cast<const CProductStructure*>(data);
    const CTablePrototype noFields;
    int result = 1;
    for (pugi::xml_node child : node.children()) {
        if (LoadBasePart(child, contex, data, result) || child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        if (std::strcmp(name, "Declare") == 0) {
            m_strDeclare = platform::xml::ElementText(child);
        } else if (std::strcmp(name, "Key") == 0) {
            m_strKey = platform::xml::ElementText(child);
        } else if (std::strcmp(name, "Property") == 0) {
            // A value that does not convert keeps the values read before it; the unit stays.
            m_cProperties.LoadFromXML(child, structure ? structure->m_cPrototype : noFields);
        } else if (std::strcmp(name, "ArchiveList") == 0) {
            for (pugi::xml_node element : child.children("Archive")) {
                CEngineerArchive archive;
                archive.LoadFromXML(element, contex);
                m_cArchives.push_back(archive);
            }
        } else if (std::strcmp(name, "SubUnits") == 0) {
            for (pugi::xml_node element : child.children("SubUnitRef"))
                m_cPendingHandles.emplace_back(platform::xml::ElementText(element));
        }
    }
    return result;
}
