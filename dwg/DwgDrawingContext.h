#pragma once
// What the kit draws a document's database through: the database, held for as long as the
// context lives, and the drawing options of the document's screen or printing output.
#include "kit/db/Database.h"

#include <QString>
#include <cstdint>
#include <memory>

class DwgDrawingContext {
public:
    // A context set up as every document sets its contexts up: bound to the database (holding
    // it), the model cache on, a white background and no plot generation.
    explicit DwgDrawingContext(std::shared_ptr<kit::Database> database) : m_pDatabase(std::move(database)) {}

    const std::shared_ptr<kit::Database>& database() const { return m_pDatabase; }

    bool gsModelEnabled = true;
    std::uint32_t paletteBackground = 0xFFFFFF;
    bool plotGeneration = false;
    // The plot-style table loaded into the context; empty for none.
    QString plotStyleTable;

private:
    std::shared_ptr<kit::Database> m_pDatabase;
};
