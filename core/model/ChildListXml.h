#pragma once
// A list of child objects as stored objects write it: one element holding an element per child,
// each filled by the child's SaveToXML one level deeper, then the list's closing indentation.
#include "platform/Xml.h"

#include <memory>

namespace childlist {

template <class T>
T& Child(T& item)
{
    return item;
}

template <class T>
T& Child(const std::unique_ptr<T>& item)
{
    return *item;
}

// Appends the element `listName` with an element `itemName` per child (held by value or by
// std::unique_ptr); false when the document or a child's SaveToXML could not take them.
template <class Children>
bool Append(pugi::xml_document& doc, pugi::xml_node parent, const char* listName, const char* itemName,
            const Children& children, int level)
{
    using namespace platform::xml;
    pugi::xml_node list = AppendElement(parent, listName, level);
    if (!list)
        return false;
    for (const auto& child : children) {
        pugi::xml_node element = AppendElement(list, itemName, level + 1);
        if (!element || !Child(child).SaveToXML(doc, element, level + 2))
            return false;
    }
    return static_cast<bool>(CloseElement(list, level + 1));
}

} // namespace childlist
