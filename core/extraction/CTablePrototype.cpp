#include "core/extraction/CTablePrototype.h"

#include "core/extraction/FieldColumn.h"
#include "platform/Xml.h"

int CTablePrototype::GetFieldIndex(const QString& name) const
{
    for (size_type i = 0; i < size(); ++i)
        if ((*this)[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int CTablePrototype::SaveToXML(pugi::xml_document&, pugi::xml_node node, int level) const
{
    using Field = CDrawingInfoField;
    const bool written = config::WriteItems<Field>(node, "Field", *this, {fieldcolumn::kColumnFields<Field>}, level)
        && platform::xml::CloseElement(node, level);
    return written ? 1 : 0;
}

int CTablePrototype::LoadFromXML(pugi::xml_node node)
{
    clear();
    if (!node)
        return 0;
    using Field = CDrawingInfoField;
    config::ReadItemList<Field>(node, "Field", {fieldcolumn::kColumnFields<Field>},
                                [this](Field field) { push_back(std::move(field)); });
    return 1;
}
