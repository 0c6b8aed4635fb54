#include "kit/db/Dictionary.h"

#include <algorithm>

namespace kit {

Handle Dictionary::find(const QString& name) const
{
    for (const Entry& e : m_entries)
        if (e.name == name)
            return e.object;
    for (const Entry& e : m_entries)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return e.object;
    return Handle();
}

void Dictionary::set(const QString& name, Handle object)
{
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), name,
                               [](const Entry& e, const QString& n) { return e.name < n; });
    if (it != m_entries.end() && it->name == name)
        it->object = object;
    else
        m_entries.insert(it, Entry{name, object});
}

} // namespace kit
