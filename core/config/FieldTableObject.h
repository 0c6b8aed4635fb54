#pragma once
// Base of the configuration classes whose settings are plain members described by field tables
// (ConfigValues.h). A copy is a new object: it has handle 0 and is not modified, and every setting
// is copied. Assignment copies the settings only: the target keeps its handle and modified flag.
// The XML form is the base part, the fields of the tables in order, then any further elements of
// the class.
#include "core/config/ConfigValues.h"
#include "core/model/CQuorelObject.h"

#include <initializer_list>

namespace config {

template <class Derived>
class FieldTableObject : public CQuorelObject {
protected:
    FieldTableObject() = default;
    FieldTableObject(const FieldTableObject&) : CQuorelObject() {}
    FieldTableObject& operator=(const FieldTableObject&) { return *this; }

    // `more` appends the class's further elements and returns false when it could not. 1, or 0
    // when the document could not take an element.
    template <class More>
    int SaveFieldTables(pugi::xml_document& doc, pugi::xml_node parent, int level,
                        std::initializer_list<FieldTable<Derived>> tables, More more)
    {
        if (!SaveBasePart(doc, parent, level))
            return 0;
        for (FieldTable<Derived> table : tables)
            if (!WriteFields<Derived>(Self(), table, parent, level))
                return 0;
        if (!more())
            return 0;
        return platform::xml::CloseElement(parent, level) ? 1 : 0;
    }

    int SaveFieldTables(pugi::xml_document& doc, pugi::xml_node parent, int level,
                        std::initializer_list<FieldTable<Derived>> tables)
    {
        return SaveFieldTables(doc, parent, level, tables, [] { return true; });
    }

    // Reads the base part and every element a table names; `more` is offered the other children.
    // 0 without a node or on an error of the base part, else 1.
    template <class More>
    int LoadFieldTables(pugi::xml_node node, CDelvanContex* contex, void* data,
                        std::initializer_list<FieldTable<Derived>> tables, More more)
    {
        if (!node)
            return 0;
        int result = 1;
        for (pugi::xml_node child : node.children()) {
            if (LoadBasePart(child, contex, data, result))
                continue;
            bool taken = false;
            for (FieldTable<Derived> table : tables)
                if ((taken = ReadField<Derived>(Self(), table, child)))
                    break;
            if (!taken)
                more(child);
        }
        return result;
    }

    int LoadFieldTables(pugi::xml_node node, CDelvanContex* contex, void* data,
                        std::initializer_list<FieldTable<Derived>> tables)
    {
        return LoadFieldTables(node, contex, data, tables, [](pugi::xml_node) {});
    }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};

} // namespace config
