#include "core/extraction/CBOMTable.h"

#include "core/extraction/BomFailures.h"
#include "core/extraction/CBomDefine.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructureNode.h"
#include "core/model/CProductUnit.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/CViewPort.h"
#include "core/model/ChildListXml.h"
#include "core/model/TextUtilities.h"
#include "host/CDelvanContex.h"
#include "platform/Xml.h"

#include <cstring>
#include <new>

QD_IMPLEMENT_RUNTIME_CLASS(CBOMTable, CQuorelObject)

namespace {

// The record's value of the field of that name (letter case counts) as text; empty when the
// prototype has no such field or the record no value there.
QString FieldText(const CTablePrototype& prototype, const CTableRecord& record, const QString& name)
{
    QString text;
    GetRecordFieldText(&prototype, &record, name, text);
    return text;
}

} // namespace

CBOMTable::~CBOMTable()
{
    Clear();
}

CSubtotal* CBOMTable::GetSubtotalAt(int index) const
{
    return index >= 0 && index < GetSubtotalCount() ? m_cSubtotals[std::size_t(index)].get() : nullptr;
}

CSubtotal* CBOMTable::FindSubtotal(const QString& name) const
{
    CSubtotal* found = m_cSubtotalIndex.value(NormaliseBlanks(name), nullptr);
    if (found && MeaningCompare(found->Name, name, 0) == 0)
        return found;
    if (!found)
        return nullptr;
    // A subtotal was renamed since it was filed: look through the list itself.
    for (const std::unique_ptr<CSubtotal>& subtotal : m_cSubtotals)
        if (MeaningCompare(subtotal->Name, name, 0) == 0)
            return subtotal.get();
    return nullptr;
}

void CBOMTable::IndexSubtotal(CSubtotal* subtotal)
{
    const QString key = NormaliseBlanks(subtotal->Name);
    if (!m_cSubtotalIndex.contains(key))
        m_cSubtotalIndex.insert(key, subtotal);
}

void CBOMTable::RebuildIndex()
{
    m_cSubtotalIndex.clear();
    for (const std::unique_ptr<CSubtotal>& subtotal : m_cSubtotals)
        IndexSubtotal(subtotal.get());
}

CSubtotal* CBOMTable::GetSubtotal(const QString& name)
{
    if (CSubtotal* found = FindSubtotal(name))
        return found;
    try {
        m_cSubtotals.push_back(std::make_unique<CSubtotal>(name));
        IndexSubtotal(m_cSubtotals.back().get());
    } catch (const std::bad_alloc&) {
        CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
        RebuildIndex();
        return nullptr;
    }
    return m_cSubtotals.back().get();
}

void CBOMTable::Clear()
{
    m_cSubtotalIndex.clear();
    m_cSubtotals.clear();
}

int CBOMTable::BeginSum(CBomDefine* definition, CDelvanContex* contex)
{
    m_pBomDefine = definition;
    if (!definition)
        return 0;
    m_strBomDefName = definition->Name;
    if (!definition->InitialScript(contex))
        return 0;
    m_cDetailPrototype = *definition->GetBillPrototype();
    m_cSumPrototype = *definition->GetSummarizePrototype();
    return 1;
}

bool CBOMTable::File(const QString& group, const CTableRecord& record, const CInfoHandle& handle, CDelvanContex* contex)
{
    try {
        if (CSubtotal* subtotal = GetSubtotal(group)) {
            subtotal->Bills.emplace_back(record, handle);
            return true;
        }
    } catch (const std::bad_alloc&) {
    }
    CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
    if (contex && contex->GetReport()) {
        contex->SetStatus(DELV_CANCELLED);
        contex->GetReport()->addRecord(ERRCODE_OUT_OF_MEMORY, BomErrorText(ERRCODE_OUT_OF_MEMORY),
                                       QStringLiteral("CBOMTable::Generate"));
    }
    return false;
}

int CBOMTable::AddDetail(CProductStructureNode* node, int recurse, CDelvanContex* contex)
{
    if (!m_pBomDefine || !node)
        return m_pBomDefine ? 1 : 0;
    const QString& source = m_pBomDefine->DetailSourceName;
    const CDrawingWindow* window = node->m_pUnit ? node->m_pUnit->GetDesignArchive() : nullptr;
    const CQuorelTable* table = window ? window->GetQuorelTableFromName(source) : nullptr;
    if (table) {
        const CViewPort* viewport = window->GetViewPort();
        for (const CTableRecord& row : table->Records) {
            // The row's values, then the system fields the definition refers to.
            CTableRecord record = row;
            for (int i = record.GetSize(); i < m_cDetailPrototype.GetSize(); ++i) {
                platform::Variant value;
                if (viewport)
                    viewport->GetSysProperty(m_cDetailPrototype[std::size_t(i)].Name, value, contex);
                record.push_back(value);
            }
            if (!AddDetail(&record, node->RetHandle(), contex))
                return 0;
        }
    }
    if (recurse)
        for (CProductStructureNode* child = node->m_pFirstChild; child; child = child->m_pNextCousin)
            if (!AddDetail(child, recurse, contex))
                return 0;
    return 1;
}

int CBOMTable::AddDetail(const CTableRecord* record, const CInfoHandle& handle, CDelvanContex* contex)
{
    if (!m_pBomDefine || !record)
        return m_pBomDefine ? 1 : 0;
    CBomDefine& definition = *m_pBomDefine;
    if (!definition.Filter.Judge(&m_cDetailPrototype, record, contex))
        return 1;

    if (definition.SubClassifyMode == 1) {
        for (CUserClassifyDefine& userClass : definition.UserClassifyDefines)
            if (userClass.Judge(&m_cDetailPrototype, record, contex) && !File(userClass.Name, *record, handle, contex))
                return 0;
        return 1;
    }

    QStringList fields;
    ExtractFields(definition.ClassifyField, fields);
    QString group;
    for (const QString& field : fields) {
        if (!group.isEmpty())
            group += u' ';
        group += FieldText(m_cDetailPrototype, *record, field);
    }
    if (group.isEmpty())
        return 1;
    return File(group, *record, handle, contex) ? 1 : 0;
}

int CBOMTable::EndSum(CDelvanContex* contex)
{
    if (!m_pBomDefine)
        return 0;
    for (const std::unique_ptr<CSubtotal>& subtotal : m_cSubtotals)
        subtotal->Summarize(m_pBomDefine, &m_cSumPrototype, contex);
    return 1;
}

int CBOMTable::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    using namespace platform::xml;
    if (!SaveBasePart(doc, parent, level) || !AppendTextElement(parent, "Name", m_strName, level)
        || !AppendTextElement(parent, "BomDefName", m_strBomDefName, level))
        return 0;
    pugi::xml_node detail = AppendElement(parent, "DetailPrototype", level);
    if (!detail || !m_cDetailPrototype.SaveToXML(doc, detail, level + 1))
        return 0;
    pugi::xml_node sum = AppendElement(parent, "SumPrototype", level);
    if (!sum || !m_cSumPrototype.SaveToXML(doc, sum, level + 1))
        return 0;
    if (!m_cSubtotals.empty() && !childlist::Append(doc, parent, "Subtotals", "Subtotal", m_cSubtotals, level))
        return 0;
    return CloseElement(parent, level) ? 1 : 0;
}

int CBOMTable::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    Clear();
    if (!node)
        return 0;
    int result = 1;
    for (pugi::xml_node child : node.children()) {
        if (LoadBasePart(child, contex, data, result))
            continue;
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        if (std::strcmp(name, "Name") == 0) {
            m_strName = platform::xml::ElementText(child);
        } else if (std::strcmp(name, "BomDefName") == 0) {
            m_strBomDefName = platform::xml::ElementText(child);
        } else if (std::strcmp(name, "DetailPrototype") == 0) {
            m_cDetailPrototype.LoadFromXML(child);
        } else if (std::strcmp(name, "SumPrototype") == 0) {
            m_cSumPrototype.LoadFromXML(child);
        } else if (std::strcmp(name, "Subtotals") == 0) {
            for (pugi::xml_node element : child.children("Subtotal")) {
                try {
                    auto subtotal = std::make_unique<CSubtotal>();
                    if (subtotal->LoadFromXML(element, m_cDetailPrototype, m_cSumPrototype)) {
                        m_cSubtotals.push_back(std::move(subtotal));
                        IndexSubtotal(m_cSubtotals.back().get());
                    }
                } catch (const std::bad_alloc&) {
                    CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
                    return 0;
                }
            }
        }
    }
    return result;
}
