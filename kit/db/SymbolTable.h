#pragma once
// A symbol table: records in stored order, found by name without regard to case.
#include "kit/db/Handle.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace kit {

template <class Record>
class SymbolTable {
public:
    Handle handle;                // the TABLE object's handle

    std::size_t size() const { return m_records.size(); }
    Record* at(std::size_t index) const { return m_records[index].get(); }
    const std::vector<std::unique_ptr<Record>>& records() const { return m_records; }

    Record* find(const QString& name) const
    {
        auto it = m_byName.constFind(name.toCaseFolded());
        return it == m_byName.constEnd() ? nullptr : it.value();
    }

    // Takes the record. A record whose name is already there replaces nothing: both are kept,
    // and look-up finds the first.
    Record* add(std::unique_ptr<Record> record)
    {
        Record* raw = record.get();
        m_records.push_back(std::move(record));
        const QString key = raw->name.toCaseFolded();
        if (!m_byName.contains(key))
            m_byName.insert(key, raw);
        return raw;
    }

    // Gives a record of this table another name and keeps look-up by name right.
    void rename(Record& record, const QString& name)
    {
        const QString oldKey = record.name.toCaseFolded();
        if (m_byName.value(oldKey) == &record) {
            m_byName.remove(oldKey);
            for (const auto& other : m_records)
                if (other.get() != &record && other->name.toCaseFolded() == oldKey) {
                    m_byName.insert(oldKey, other.get());
                    break;
                }
        }
        record.name = name;
        const QString key = name.toCaseFolded();
        if (!m_byName.contains(key))
            m_byName.insert(key, &record);
    }

private:
    std::vector<std::unique_ptr<Record>> m_records;
    QHash<QString, Record*> m_byName;
};

} // namespace kit
