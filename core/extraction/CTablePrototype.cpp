#include "core/extraction/CTablePrototype.h"

#include "core/extraction/FieldColumn.h"
#include "core/extraction/XmlValues.h"
#include "platform/Xml.h"

#include <cstring>

int CTablePrototype::GetFieldIndex(const QString& name) const
{
    for (size_type i = 0; i < size(); ++i)
        if ((*this)[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int CTablePrototype::SaveToXML(pugi::xml_document&, pugi::xml_node node, int level) const
{
    using namespace platform::xml;
    for (const CDrawingInfoField& field : *this) {
        pugi::xml_node element = AppendElement(node, "Field", level);
        if (!element)
            return 0;
        if (!fieldcolumn::Append(field, element, level + 1) || !CloseElement(element, level + 1))
            return 0;
    }
    return CloseElement(node, level) ? 1 : 0;
}

int CTablePrototype::LoadFromXML(pugi::xml_node node)
{
    clear();
    if (!node)
        return 0;
    for (pugi::xml_node element : node.children("Field")) {
        CDrawingInfoField field;
        for (pugi::xml_node value : element.children()) {
            if (value.type() != pugi::node_element)
                continue;
            fieldcolumn::Read(field, value.name(), platform::xml::ElementText(value));
        }
        push_back(field);
    }
    return 1;
}
