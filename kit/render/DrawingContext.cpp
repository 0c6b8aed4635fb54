/*
 * Builds display lists on demand and keeps them by block handle. Lists depend on the fonts and
 * pictures, so replacing either provider empties the cache. Callers share ownership of a list, so
 * one already handed out outlives invalidate().
 */
#include "kit/render/DrawingContext.h"

#include "kit/render/DisplayListBuilder.h"

namespace kit {

DrawingContext::DrawingContext(std::shared_ptr<Database> database)
    : m_pDatabase(std::move(database)),
      m_pFonts(FontProvider::defaultProvider()),
      m_pPictures(PictureProvider::defaultProvider())
{
}

DrawingContext::~DrawingContext() = default;

void DrawingContext::setPlotStyleTable(std::shared_ptr<const PlotStyleTable> table, const QString& name)
{
    // Cached lists stay, as the builder is not given this table.
    m_pPlotStyle = std::move(table);
    m_strPlotStyleName = name;
}

void DrawingContext::setPictureProvider(std::shared_ptr<PictureProvider> provider)
{
    // Null brings back the default provider, so displayList can dereference the pointer.
    m_pPictures = provider ? std::move(provider) : PictureProvider::defaultProvider();
    invalidate();
}

void DrawingContext::setFontProvider(std::shared_ptr<FontProvider> provider)
{
    m_pFonts = provider ? std::move(provider) : FontProvider::defaultProvider();
    invalidate();
}

std::shared_ptr<const DisplayList> DrawingContext::displayList(const BlockRecord& block)
{
    // Held through the build as well, so threads asking for the same uncached block build it once
    // while the cache is on.
    std::lock_guard lock(m_mutex);
    const std::uint64_t key = block.handle.value();
    if (gsModelEnabled) {
        auto found = m_lists.constFind(key);
        if (found != m_lists.constEnd())
            return found.value();
    }
    if (!m_pDatabase)
        return nullptr;
    DisplayListBuilder builder(*m_pDatabase, *m_pFonts, m_pPictures.get());
    auto list = std::make_shared<const DisplayList>(builder.build(block));
    ++m_builds;
    if (gsModelEnabled)
        m_lists.insert(key, list);
    return list;
}

void DrawingContext::invalidate()
{
    std::lock_guard lock(m_mutex);
    m_lists.clear();
}

} // namespace kit
