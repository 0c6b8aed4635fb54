#include "core/extraction/CQuorelDelvan.h"

#include "core/extraction/CQuorelTable.h"
#include "core/model/CViewPort.h"

int CQuorelDelvan::ResolveSysProperty(CViewPort* viewPort, std::vector<std::unique_ptr<CQuorelTable>>& tables,
                                      CDelvanContex* contex)
{
    if (!viewPort)
        return 0;
    for (const std::unique_ptr<CQuorelTable>& table : tables) {
        if (!table)
            continue;
        for (int f = 0; f < table->Prototype.GetSize(); ++f) {
            const CDrawingInfoField& field = table->Prototype.GetAt(f);
            if ((field.Flag & FIELD_SYSTEM) == 0)
                continue;
            for (CTableRecord& record : table->Records) {
                if (record.GetSize() <= f)
                    record.resize(static_cast<std::size_t>(f) + 1, platform::Variant(QString()));
                // The viewport leaves the value alone when it cannot work it out.
                platform::Variant value = record.GetAt(f);
                if (viewPort->GetSysProperty(field.Name, value, contex) == 0)
                    record.GetAt(f) = value;
            }
        }
    }
    return 0;
}
