#include "core/model/CResourceString.h"

#include "core/model/CSharedGlobals.h"
#include "platform/StringTable.h"

CResourceString::CResourceString(int id, QString builtIn) : m_builtIn(std::move(builtIn)), m_id(id) {}

const QString& CResourceString::Text() const
{
    if (m_loaded)
        return *m_loaded;
    const platform::StringTable* table = CSharedGlobals::GetResourceInstance();
    QString text = table && table->Contains(m_id) ? table->Text(m_id) : m_builtIn;
    if (text.size() > kMaxLength) {
        qsizetype keep = kMaxLength;
        // Never keep half of a surrogate pair.
        if (text.at(keep - 1).isHighSurrogate())
            --keep;
        text.truncate(keep);
    }
    m_loaded = std::move(text);
    return *m_loaded;
}
