/*
 * Caps a table's field count for display: 1000 passes silently, while 1001 gives 1000 and a
 * message, provided an output is current.
 */
#include "app/shell/ShownFields.h"

#include "core/model/CResourceString.h"
#include "office/pool/MainWindowOutput.h"

int ShownFieldCount(const QString& table, int fields)
{
    if (fields <= kMaxShownFields)
        return fields;
    if (MainWindowOutput* output = MainWindowOutput::Current()) {
        const CResourceString text(41700, QStringLiteral("表格“%1”有 %2 个字段，多于 %3 个，只显示前 %3 个"));
        output->OutputMessage(-1, text.Text().arg(table).arg(fields).arg(kMaxShownFields));
    }
    return kMaxShownFields;
}
