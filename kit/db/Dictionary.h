#pragma once
#include "kit/db/Object.h"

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

    const std::vector<Entry>& entries() const { return m_entries; }

    // The handle under that name (exact case first, then ignoring case); null when absent.
    Handle find(const QString& name) const;

    // Adds or replaces the entry of that name, keeping the order.
    void set(const QString& name, Handle object);

    bool hardOwner = false;
    int cloning = 1;

private:
    std::vector<Entry> m_entries;
};

} // namespace kit
