#pragma once
// A field of a table configuration: a table column (name, label, value type, flag bits) with the
// rectangle, relative to the table's base point, in which its texts are looked for.
#include "core/extraction/CDrawingInfoField.h"
#include "core/model/ZPRect.h"

#include <QString>

class CQuorelField {
public:
    CQuorelField() = default;
    CQuorelField(const QString& name, const QString& label, int type, int flag, const ZPRect& rect)
        : Name(name), Label(label), Type(type), Flag(flag), Rect(rect)
    {
    }

    // 0 when equal, else the FIELD_DIFF_* bits of what differs, the rectangle included (within
    // the plane types' tolerance).
    unsigned long Compare(const CQuorelField& other) const;

    QString Name;
    QString Label;
    int Type = platform::VT_BSTR;
    int Flag = 0;
    ZPRect Rect; // left, top, right, bottom
};
