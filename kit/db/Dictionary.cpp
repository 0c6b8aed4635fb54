#include "kit/db/Dictionary.h"

namespace kit {

std::vector<Dictionary::Entry> Dictionary::entries() const
{
    std::vector<Entry> result;
    result.reserve(m_entries.size());
    for (const auto& [name, object] : m_entries)
        result.push_back(Entry{name, object});
    return result;
}

Handle Dictionary::find(const QString& name) const
{
    if (const auto it = m_entries.find(name); it != m_entries.end())
        return it->second;
    for (const auto& [key, object] : m_entries)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return object;
    return Handle();
}

void Dictionary::set(const QString& name, Handle object)
{
    m_entries[name] = object;
}

bool Dictionary::remove(const QString& name)
{
    return m_entries.erase(name) > 0;
}

} // namespace kit
