#include "core/model/CQuorelArchive.h"

#include "platform/Xml.h"

QD_IMPLEMENT_RUNTIME_CLASS(CQuorelArchive, CQuorelObject)

int CQuorelArchive::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    if (!SaveBasePart(doc, parent, level))
        return 0;
    return platform::xml::CloseElement(parent, level) ? 1 : 0;
}

int CQuorelArchive::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    int result = 1;
    for (pugi::xml_node child : node.children())
        LoadBasePart(child, contex, data, result);
    return result;
}
