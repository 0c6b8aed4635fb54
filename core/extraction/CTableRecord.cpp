#include "core/extraction/CTableRecord.h"

#include "platform/Xml.h"

#include <cstring>
#include <string_view>

namespace {

// Indentation between elements is not part of a record: a parsed file has none (the parser drops
// blank text nodes), and a document built in memory must read the same.
bool IsIndentation(pugi::xml_node node)
{
    if (node.type() != pugi::node_pcdata)
        return false;
    return std::string_view(node.value()).find_first_not_of(" \t\r\n") == std::string_view::npos;
}

} // namespace

int CTableRecord::SaveToXML(pugi::xml_document&, pugi::xml_node node, int level) const
{
    for (const platform::Variant& value : *this) {
        platform::Variant text;
        if (value.IsString())
            text = value;
        else if (!value.IsEmpty() && !value.ConvertTo(platform::VT_BSTR, text))
            return 0;
        if (!platform::xml::AppendTextElement(node, "Value", text.String(), level))
            return 0;
    }
    return platform::xml::CloseElement(node, level) ? 1 : 0;
}

int CTableRecord::LoadFromXML(pugi::xml_node node, const CTablePrototype& prototype)
{
    clear();
    if (!node)
        return 0;
    const int fields = prototype.GetSize();
    int position = 0;
    for (pugi::xml_node child = node.first_child(); child && position < fields; child = child.next_sibling()) {
        if (IsIndentation(child))
            continue;
        const int type = prototype[static_cast<std::size_t>(position)].Type;
        ++position;
        if (child.type() != pugi::node_element || std::strcmp(child.name(), "Value") != 0)
            continue;
        platform::Variant value(platform::xml::ElementText(child));
        if (type != platform::VT_BSTR && !value.ChangeType(type))
            return 0;
        push_back(value);
    }
    return 1;
}
