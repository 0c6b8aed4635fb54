#include "core/extraction/CBillRecord.h"

#include "platform/Xml.h"

#include <cstring>

int CBillRecord::SaveToXML(pugi::xml_document& doc, pugi::xml_node node, int level) const
{
    using namespace platform::xml;
    pugi::xml_node values = AppendElement(node, "BillRecord", level);
    if (!values || !m_cRecord.SaveToXML(doc, values, level + 1))
        return 0;
    if (!AppendTextElement(node, "RefObjHandle", m_hRefObject.ToAscii(), level))
        return 0;
    return CloseElement(node, level) ? 1 : 0;
}

int CBillRecord::LoadFromXML(pugi::xml_node node, const CTablePrototype& detailPrototype)
{
    if (!node)
        return 0;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(child.name(), "BillRecord") == 0)
            m_cRecord.LoadFromXML(child, detailPrototype);
        else if (std::strcmp(child.name(), "RefObjHandle") == 0)
            m_hRefObject.InitHandle(platform::xml::ElementText(child));
    }
    return 1;
}
