#include "kit/render/PlotStyleTable.h"

#include "kit/plotstyle/PlotStyleFile.h"

#include <mutex>

namespace kit {

namespace {

std::mutex g_readerMutex;
std::unique_ptr<PlotStyleTable> ReadTableFile(QIODevice& file, const QString&)
{
    return PlotStyleFile::read(file);
}

PlotStyleTable::Reader& InstalledReader()
{
    static PlotStyleTable::Reader reader = ReadTableFile;
    return reader;
}

// The line patterns of plot styles, in multiples of the pattern size: dash, gap, dash, gap...
// (a dot is a dash of one).
const std::vector<double> kLinePatterns[] = {
    {},                                   // 0 solid
    {12, 6},                              // 1 dashed
    {1, 4},                               // 2 dotted
    {12, 4, 1, 4},                        // 3 dash dot
    {6, 6},                               // 4 short dash
    {12, 6},                              // 5 medium dash
    {24, 6},                              // 6 long dash
    {6, 3, 6, 12},                        // 7 short dash x2
    {12, 3, 12, 12},                      // 8 medium dash x2
    {24, 3, 24, 12},                      // 9 long dash x2
    {24, 6, 12, 6},                       // 10 medium long dash
    {12, 4, 4, 4, 4, 4},                  // 11 medium dash short dash short dash
    {24, 4, 6, 4},                        // 12 long dash short dash
    {24, 4, 1, 4, 1, 4},                  // 13 long dash dot dot
    {24, 4, 1, 4},                        // 14 long dash dot
    {12, 4, 1, 4, 6, 4, 1, 4},            // 15 medium dash dot short dash dot
    {1, 12},                              // 16 sparse dot
    {24, 6},                              // 17 ISO dash
    {24, 36},                             // 18 ISO dash space
    {48, 6, 1, 6},                        // 19 ISO long dash dot
    {48, 6, 1, 6, 1, 6},                  // 20 ISO long dash double dot
    {48, 6, 1, 6, 1, 6, 1, 6},            // 21 ISO long dash triple dot
    {1, 6},                               // 22 ISO dot
    {48, 6, 12, 6},                       // 23 ISO long dash short dash
    {48, 6, 12, 6, 12, 6},                // 24 ISO long dash double short dash
    {24, 6, 1, 6},                        // 25 ISO dash dot
    {24, 6, 24, 6, 1, 6},                 // 26 ISO double dash dot
    {24, 6, 1, 6, 1, 6},                  // 27 ISO dash double dot
    {24, 6, 24, 6, 1, 6, 1, 6},           // 28 ISO double dash double dot
    {24, 6, 1, 6, 1, 6, 1, 6},            // 29 ISO dash triple dot
    {24, 6, 24, 6, 1, 6, 1, 6, 1, 6},     // 30 ISO double dash triple dot
};

} // namespace

std::vector<double> PlotStyleTable::linePattern(int linetype, double patternSize)
{
    if (linetype <= 0 || linetype >= static_cast<int>(std::size(kLinePatterns)) || !(patternSize > 0))
        return {};
    std::vector<double> pattern = kLinePatterns[linetype];
    for (double& length : pattern)
        length *= patternSize;
    return pattern;
}

void PlotStyleTable::setReader(Reader reader)
{
    std::lock_guard lock(g_readerMutex);
    InstalledReader() = reader ? std::move(reader) : Reader(ReadTableFile);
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
