#pragma once
#include "kit/db/Object.h"

#include <map>
#include <vector>

namespace kit {

// DICTIONARY: named references to other objects, kept sorted by name (ordinal order of the
// names, as the drawing stores them).
class Dictionary : public Object {
public:
    struct Entry {
        QString name;
        Handle object;
    };

    Dictionary() : Object(QStringLiteral("DICTIONARY")) {}

    // The entries in name order (a copy: adding entries does not disturb a walk over them).
    std::vector<Entry> entries() const;
    std::size_t size() const { return m_entries.size(); }

    // The handle under that name (exact case first, then ignoring case); null when absent.
    Handle find(const QString& name) const;

    // Adds or replaces the entry of that name, keeping the order.
    void set(const QString& name, Handle object);
    // Removes the entry of exactly that name; false when there is none.
    bool remove(const QString& name);

    bool hardOwner = false;
    int cloning = 1;

private:
    std::map<QString, Handle> m_entries; // ordinal order of the names
};

} // namespace kit
