#pragma once
// Writes signed values into the drawing of a DWG sheet: texts (a multi-line text in a horizontal
// cell, a single-line text running upward in an upright one) and signature pictures (a raster
// image over an image definition), each centred in its cell of the laid-out table, in the
// database the document holds. Nothing is saved to the drawing file.
//
// The helper remembers what it appended, so that a signing that fails can take it out again
// (Undo) and a signing that wrote nothing is told apart (WroteSomething).
#include "host/CQuorelUpdateHelper.h"
#include "kit/db/Handle.h"

#include <QString>

#include <utility>
#include <vector>

class CDWGViewPort;

namespace kit {
class BlockRecord;
class Database;
class Entity;
class RasterImageDef;
class RasterVariables;
} // namespace kit

class CDWGQuorelUpdateHelper : public CQuorelUpdateHelper {
public:
    CDWGQuorelUpdateHelper() = default;
    CDWGQuorelUpdateHelper(const CDWGQuorelUpdateHelper&) = delete;
    CDWGQuorelUpdateHelper& operator=(const CDWGQuorelUpdateHelper&) = delete;

    // One value into one cell: the text, then the picture. 0 written, -1 failed (no drawing, no
    // layout, a text that cannot be made, a picture that cannot be read, an error while writing:
    // the last with a record in the context's report and the context's status -1).
    int WriteCell(CViewPort* viewPort, CQuorelCell* cell, const QString& text, const QString& picturePath,
                  CDelvanContex* contex) override;
    // Every valued field of the table's records into the cells of the laid-out table, at most its
    // fixed number of rows: 0, or -1 when a cell write failed (the other cells are still written).
    int WriteTable(CViewPort* viewPort, CQuorelTableFilter& filter, CQuorelTable* table, CDelvanContex* contex) override;

    // Whether anything was appended to the drawing.
    bool WroteSomething() const { return !m_entities.empty(); }
    // Takes everything this helper appended out of the drawing again: its entities are erased,
    // its image definitions leave the image dictionary, raster variables it made or changed are
    // put back.
    void Undo();

    // The text style used when the drawing has no style "HZ-HS"; empty: the standard style.
    QString m_strTextStyle;
    QString m_strText2;
    QString m_strText3;

private:
    int WriteText(kit::Database& db, kit::BlockRecord& block, const CQuorelCell& cell, const QString& text);
    int WritePicture(kit::Database& db, kit::BlockRecord& block, const CQuorelCell& cell, const QString& path);
    // The definition of the picture under its name, made and read when it is new; null when the
    // picture cannot be read.
    kit::RasterImageDef* DefinitionOf(kit::Database& db, const QString& path);
    QString TextStyleOf(const kit::Database& db) const;

    kit::Database* m_pDatabase = nullptr;
    std::vector<kit::Entity*> m_entities;
    std::vector<std::pair<QString, kit::RasterImageDef*>> m_definitions;
    kit::RasterVariables* m_pMadeVariables = nullptr;
    kit::RasterVariables* m_pChangedVariables = nullptr;
    int m_nSavedUnits = 0, m_nSavedFrame = 0, m_nSavedQuality = 0;
};
