#pragma once
// What a database is drawn through: the database itself (held for as long as the context lives),
// the drawing options of one kind of output (screen or plotted), the fonts and pictures, the
// plot-style table, and the display lists made of the database's blocks. A display list is made
// the first time a block is drawn and then reused by every device drawing through the context,
// until the context is told that the drawing changed; a new plot-style table goes with a new
// context.
//
// Devices of one context may be updated from several threads; the cache is locked inside.
#include "kit/db/Database.h"
#include "kit/render/DisplayList.h"
#include "kit/render/FontProvider.h"
#include "kit/render/PictureProvider.h"
#include "kit/render/PlotStyleTable.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace kit {

class DrawingContext {
public:
    // Bound to the database (holding it), model cache on, white background, no plot generation.
    explicit DrawingContext(std::shared_ptr<Database> database);
    ~DrawingContext();
    DrawingContext(const DrawingContext&) = delete;
    DrawingContext& operator=(const DrawingContext&) = delete;

    const std::shared_ptr<Database>& database() const { return m_pDatabase; }

    // Whether display lists are kept between updates; off, every update makes them afresh.
    bool gsModelEnabled = true;
    std::uint32_t paletteBackground = 0xFFFFFF;
    // Plotted output: lineweights are drawn, non-plotting layers left out and the plot-style
    // table applied.
    bool plotGeneration = false;

    // The plot-style table and the name it was loaded under; null and empty for none.
    void setPlotStyleTable(std::shared_ptr<const PlotStyleTable> table, const QString& name);
    const std::shared_ptr<const PlotStyleTable>& plotStyleTable() const { return m_pPlotStyle; }
    const QString& plotStyleTableName() const { return m_strPlotStyleName; }

    void setFontProvider(std::shared_ptr<FontProvider> provider);
    FontProvider& fontProvider() const { return *m_pFonts; }
    void setPictureProvider(std::shared_ptr<PictureProvider> provider);
    PictureProvider& pictureProvider() const { return *m_pPictures; }

    // The display list of a block (model space, a paper space); made on first use. Null for a
    // block the database does not have.
    std::shared_ptr<const DisplayList> displayList(const BlockRecord& block);
    // Forgets every display list: the drawing changed.
    void invalidate();
    // How many display lists this context has made.
    int displayListBuilds() const { return m_builds.load(); }

private:
    std::shared_ptr<Database> m_pDatabase;
    std::shared_ptr<const PlotStyleTable> m_pPlotStyle;
    QString m_strPlotStyleName;
    std::shared_ptr<FontProvider> m_pFonts;
    std::shared_ptr<PictureProvider> m_pPictures;
    std::mutex m_mutex;
    QHash<std::uint64_t, std::shared_ptr<const DisplayList>> m_lists;
    std::atomic<int> m_builds{0};
};

} // namespace kit
