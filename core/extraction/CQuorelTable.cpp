#include "core/extraction/CQuorelTable.h"

#include "core/extraction/RecordListXml.h"
#include "platform/Xml.h"

#include <cstring>

int CQuorelTable::Add(const QString& fieldName, const QString& value)
{
    const int index = Prototype.GetFieldIndex(fieldName);
    if (index == 0) {
        CTableRecord record;
        record.push_back(platform::Variant(value));
        Records.push_back(std::move(record));
        return TABLE_ADD_NEW_RECORD;
    }
    const bool startsTable = index < 0 && Prototype.empty();
    if (!startsTable && Records.empty())
        return TABLE_ADD_REFUSED;
    if (index < 0)
        Prototype.push_back(CDrawingInfoField(fieldName, QString(), platform::VT_BSTR, FIELD_SIGNATURE));
    if (startsTable) {
        CTableRecord record;
        record.push_back(platform::Variant(value));
        Records.push_back(std::move(record));
        return TABLE_ADD_NEW_TABLE;
    }
    Records.back().push_back(platform::Variant(value));
    return TABLE_ADD_APPENDED;
}

int CQuorelTable::SaveToXML(pugi::xml_document& doc, pugi::xml_node node, int level) const
{
    using namespace platform::xml;
    if (!AppendTextElement(node, "Name", Name, level))
        return 0;
    pugi::xml_node prototype = AppendElement(node, "TablePrototype", level);
    if (!prototype || !Prototype.SaveToXML(doc, prototype, level + 1))
        return 0;
    if (!recordlist::Append(doc, node, "Records", Records, level))
        return 0;
    return CloseElement(node, level) ? 1 : 0;
}

int CQuorelTable::LoadFromXML(pugi::xml_node node)
{
    Prototype.clear();
    Records.clear();
    if (!node)
        return 0;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        if (std::strcmp(name, "Name") == 0) {
            Name = platform::xml::ElementText(child);
        } else if (std::strcmp(name, "TablePrototype") == 0) {
            Prototype.LoadFromXML(child);
        } else if (std::strcmp(name, "Records") == 0) {
            recordlist::Read(child, Prototype, Records);
        }
    }
    return 1;
}
