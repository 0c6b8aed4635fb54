#pragma once
// The column part shared by the two field kinds, CDrawingInfoField and CQuorelField: name, label,
// value type and flag bits. They are compared, written and read the same way in both (their
// field table).
#include "core/config/ConfigValues.h"
#include "core/extraction/CDrawingInfoField.h"

#include <QString>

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

// The column members as the files hold them: "Name", "Label", "Type" and "Flag".
template <class Field>
inline const config::ConfigField<Field> kColumnFields[] = {
    {"Name", &Field::Name},
    {"Label", &Field::Label},
    {"Type", &Field::Type},
    {"Flag", &Field::Flag},
};

} // namespace fieldcolumn
