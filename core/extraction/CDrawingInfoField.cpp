#include "core/extraction/CDrawingInfoField.h"

#include "core/extraction/FieldColumn.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"

namespace {

// The label of a system field from the system field table: its string's text, else the built-in
// label. Names are matched exactly; an unknown name gives no label.
QString SystemFieldLabel(const QString& name)
{
    for (int i = 0; i < CSharedGlobals::GetSysFieldsCount(); ++i) {
        const _tagSysField field = CSharedGlobals::GetSysFieldAt(i);
        if (field.name != name)
            continue;
        const QString builtIn = field.label.toString();
        const QString text = CResourceString(field.stringId, builtIn).Text();
        return text.isEmpty() ? builtIn : text;
    }
    return QString();
}

} // namespace

CDrawingInfoField::CDrawingInfoField(const QString& name, const QString& label, int type, int flag)
    : Name(name), Label(label), Type(type), Flag(flag)
{
    if ((flag & FIELD_SYSTEM) && Label.isEmpty())
        Label = SystemFieldLabel(name);
}

unsigned long CDrawingInfoField::Compare(const CDrawingInfoField& other) const
{
    return fieldcolumn::Difference(*this, other);
}
