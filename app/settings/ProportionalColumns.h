#pragma once
// Keeps a list's columns in proportion to its width: each column is a number of units, a unit
// being the list's width divided by a fixed count (whole pixels). Follows every resize of the
// list, so that a list laid out while hidden still gets its proportions when shown.
#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QList>
#include <QObject>
#include <QTableView>

#include <algorithm>

class ProportionalColumns : public QObject {
public:
    ProportionalColumns(QTableView* list, QList<double> units, int divisor)
        : QObject(list), m_pList(list), m_units(std::move(units)), m_nDivisor(divisor)
    {
        list->horizontalHeader()->setStretchLastSection(true);
        list->installEventFilter(this);
        Apply();
    }

    void Apply()
    {
        const int unit = std::max(1, m_pList->width() / m_nDivisor);
        for (int column = 0; column < m_units.size(); ++column)
            m_pList->setColumnWidth(column, static_cast<int>(unit * m_units[column]));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_pList && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            Apply();
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView* m_pList;
    QList<double> m_units;
    int m_nDivisor;
};
