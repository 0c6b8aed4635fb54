#include "core/extraction/CTablePrototype.h"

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
        const int inner = level + 1;
        if (!AppendTextElement(element, "Name", field.Name, inner)
            || !AppendTextElement(element, "Label", field.Label, inner)
            || !AppendTextElement(element, "Type", xmlvalues::WriteInt(field.Type), inner)
            || !AppendTextElement(element, "Flag", xmlvalues::WriteInt(field.Flag), inner)
            || !CloseElement(element, inner))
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
            const char* name = value.name();
            const QString text = platform::xml::ElementText(value);
            if (std::strcmp(name, "Name") == 0)
                field.Name = text;
            else if (std::strcmp(name, "Label") == 0)
                field.Label = text;
            else if (std::strcmp(name, "Type") == 0)
                field.Type = xmlvalues::ReadInt(text);
            else if (std::strcmp(name, "Flag") == 0)
                field.Flag = xmlvalues::ReadInt(text);
        }
        push_back(field);
    }
    return 1;
}
