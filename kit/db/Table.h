#pragma once
#include "kit/db/Entity.h"

#include <vector>

namespace kit {

// ACAD_TABLE: kept by its anonymous block (which shows it), its placement and its grid: the
// text of every cell, row by row.
class Table : public Entity {
public:
    Table() : Entity(QStringLiteral("ACAD_TABLE")) {}
    QString blockName;
    Point3 position;
    Point3 direction{1, 0, 0};
    int rows = 0;
    int columns = 0;
    // rows x columns texts, row by row; a cell that another one spans, or that holds a block,
    // has an empty text. Empty when the grid was not read.
    std::vector<QString> cellTexts;

    // The text of a cell; empty outside the grid.
    QString cellText(int row, int column) const
    {
        if (row < 0 || column < 0 || row >= rows || column >= columns)
            return {};
        const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns)
            + static_cast<std::size_t>(column);
        return index < cellTexts.size() ? cellTexts[index] : QString();
    }
};

} // namespace kit
