#pragma once
// Writes signed values back into a drawing; implemented by the DWG module.
#include <QString>

class CDelvanContex;
class CQuorelCell;
class CQuorelTable;
class CQuorelTableFilter;
class CViewPort;

class CQuorelUpdateHelper {
public:
    CQuorelUpdateHelper() = default;
    virtual ~CQuorelUpdateHelper() = default;
    // Writes one value (a text, or a picture) into one recognised cell: 0 written, -1 failed.
    virtual int WriteCell(CViewPort* viewPort, CQuorelCell* cell, const QString& text, const QString& picturePath,
                          CDelvanContex* contex) = 0;
    // Writes every valued field of the table's records through the table filter's cells:
    // 0, or -1 when any cell write failed.
    virtual int WriteTable(CViewPort* viewPort, CQuorelTableFilter& filter, CQuorelTable* table,
                           CDelvanContex* contex) = 0;
};
