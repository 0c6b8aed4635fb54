#pragma once
// The column part shared by the two field kinds, CDrawingInfoField and CQuorelField: name, label,
// value type and flag bits. They are compared, written and read the same way in both.
#include "core/extraction/CDrawingInfoField.h"
#include "core/extraction/XmlValues.h"
#include "platform/LeadingNumber.h"
#include "platform/Xml.h"

#include <QString>
#include <cstring>

namespace fieldcolumn {

// The FIELD_DIFF_* bits of the column members that differ (texts compared with case).
template <class Field>
unsigned long Difference(const Field& a, const Field& b)
{
    unsigned long diff = 0;
    if (a.Label != b.Label)
        diff |= FIELD_DIFF_LABEL;
    if (a.Name != b.Name)
        diff |= FIELD_DIFF_NAME;
    if (a.Type != b.Type)
        diff |= FIELD_DIFF_TYPE;
    if (a.Flag != b.Flag)
        diff |= FIELD_DIFF_FLAG;
    return diff;
}

// Appends "Name", "Label", "Type" and "Flag" to the field's element; false when the document
// could not take them.
template <class Field>
bool Append(const Field& field, pugi::xml_node element, int level)
{
    using namespace platform::xml;
    return AppendTextElement(element, "Name", field.Name, level)
           && AppendTextElement(element, "Label", field.Label, level)
           && AppendTextElement(element, "Type", xmlvalues::WriteInt(field.Type), level)
           && AppendTextElement(element, "Flag", xmlvalues::WriteInt(field.Flag), level);
}

// Reads the element's text into the column member it names; false when it names none.
template <class Field>
bool Read(Field& field, const char* name, const QString& text)
{
    if (std::strcmp(name, "Name") == 0)
        field.Name = text;
    else if (std::strcmp(name, "Label") == 0)
        field.Label = text;
    else if (std::strcmp(name, "Type") == 0)
        field.Type = platform::LeadingInt(text);
    else if (std::strcmp(name, "Flag") == 0)
        field.Flag = platform::LeadingInt(text);
    else
        return false;
    return true;
}

} // namespace fieldcolumn
