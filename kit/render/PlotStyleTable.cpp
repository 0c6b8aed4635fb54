#include "kit/render/PlotStyleTable.h"

#include <mutex>

namespace kit {

namespace {

std::mutex g_readerMutex;
PlotStyleTable::Reader& InstalledReader()
{
    static PlotStyleTable::Reader reader;
    return reader;
}

} // namespace

void PlotStyleTable::setReader(Reader reader)
{
    std::lock_guard lock(g_readerMutex);
    InstalledReader() = std::move(reader);
}

std::unique_ptr<PlotStyleTable> PlotStyleTable::read(QIODevice& file, const QString& name)
{
    Reader reader;
    {
        std::lock_guard lock(g_readerMutex);
        reader = InstalledReader();
    }
    return reader ? reader(file, name) : nullptr;
}

} // namespace kit
