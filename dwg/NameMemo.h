#pragma once
// Values found under names, the last name remembered apart: a walk meets runs of entities that
// carry the same names, and hashing a name costs more than comparing it.
#include <QHash>
#include <QString>

template <class Value>
class NameMemo {
public:
    // The value under the name; find(name) gives it the first time.
    template <class Find>
    Value Get(const QString& name, const Find& find)
    {
        if (m_bHasLast && name == m_strLastName)
            return m_lastValue;
        auto found = m_cValues.constFind(name);
        if (found == m_cValues.constEnd())
            found = m_cValues.insert(name, find(name));
        m_bHasLast = true;
        m_strLastName = name;
        m_lastValue = found.value();
        return m_lastValue;
    }

private:
    QHash<QString, Value> m_cValues;
    QString m_strLastName;
    Value m_lastValue{};
    bool m_bHasLast = false;
};
