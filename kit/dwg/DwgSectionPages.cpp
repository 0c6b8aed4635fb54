#include "kit/dwg/DwgSectionPages.h"

#include "kit/dwg/DwgDecompressor.h"

#include <algorithm>
#include <cstring>

namespace kit {

DwgSectionPages::DwgSectionPages(std::vector<std::uint8_t> whole)
    : m_size(whole.size()), m_whole(std::move(whole)), m_isWhole(true)
{
}

DwgSectionPages::DwgSectionPages(std::span<const std::uint8_t> file, std::uint64_t size, std::uint32_t pageSize,
                                 bool compressed)
    : m_file(file), m_size(size), m_pageSize(pageSize), m_compressed(compressed)
{
}

void DwgSectionPages::addPage(std::uint64_t fileAt, std::uint32_t packed, std::uint64_t start, std::uint32_t length)
{
    if (length == 0 || start >= m_size)
        return;
    length = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, m_size - start));
    m_pages.push_back({fileAt, packed, length});
    layRun({start, start + length, static_cast<std::uint32_t>(m_pages.size() - 1), 0});
}

void DwgSectionPages::layRun(const Run& run)
{
    // Pages come in the order of the section, one after the other.
    if (m_runs.empty() || m_runs.back().end <= run.start) {
        m_runs.push_back(run);
        return;
    }
    // A damaged map: what the new page covers is cut out of the runs laid before.
    std::vector<Run> runs;
    runs.reserve(m_runs.size() + 2);
    for (const Run& r : m_runs) {
        if (r.end <= run.start || r.start >= run.end) {
            runs.push_back(r);
            continue;
        }
        if (r.start < run.start)
            runs.push_back({r.start, run.start, r.page, r.from});
        if (r.end > run.end)
            runs.push_back({run.end, r.end, r.page, r.from + static_cast<std::uint32_t>(run.end - r.start)});
    }
    runs.push_back(run);
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.start < b.start; });
    m_runs = std::move(runs);
}

const std::uint8_t* DwgSectionPages::pageBytes(std::uint32_t page)
{
    const Page& p = m_pages[page];
    if (!m_compressed)
        return m_file.data() + p.fileAt;
    if (m_slots[m_lastSlot].page == page)
        return m_slots[m_lastSlot].bytes.data();
    Slot* slot = &m_slots[0];
    for (Slot& s : m_slots) {
        if (s.page == page) {
            s.used = ++m_clock;
            m_lastSlot = static_cast<std::size_t>(&s - m_slots.data());
            return s.bytes.data();
        }
        if (s.used < slot->used)
            slot = &s;
    }
    // The least recently used slot takes the page.
    slot->page = kNoPage;
    slot->bytes.clear();
    slot->bytes.reserve(m_pageSize);
    if (!DwgDecompressor::expand(m_file.data() + p.fileAt, p.packed, m_pageSize, slot->bytes)
        || slot->bytes.size() < p.length)
        return nullptr;
    slot->page = page;
    slot->used = ++m_clock;
    m_lastSlot = static_cast<std::size_t>(slot - m_slots.data());
    return slot->bytes.data();
}

std::span<const std::uint8_t> DwgSectionPages::read(std::uint64_t offset, std::size_t length)
{
    if (offset >= m_size)
        return {};
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, m_size - offset));
    if (m_isWhole)
        return std::span<const std::uint8_t>(m_whole).subspan(static_cast<std::size_t>(offset), length);
    const std::uint64_t end = offset + length;
    // The run holding `offset`, or the first after it: mostly the run of the read before.
    auto run = m_runs.begin() + static_cast<std::ptrdiff_t>(m_lastRun);
    if (run == m_runs.end() || offset < run->start || offset >= run->end)
        run = std::upper_bound(m_runs.begin(), m_runs.end(), offset,
                               [](std::uint64_t at, const Run& r) { return at < r.end; });
    m_lastRun = static_cast<std::size_t>(run - m_runs.begin());
    if (run != m_runs.end() && run->start <= offset && end <= run->end) {
        const std::uint8_t* page = pageBytes(run->page);
        if (!page)
            return {};
        return {page + run->from + (offset - run->start), length};
    }
    // Across pages, or over a part no page gave.
    m_joined.assign(length, 0);
    for (; run != m_runs.end() && run->start < end; ++run) {
        const std::uint8_t* page = pageBytes(run->page);
        if (!page)
            return {};
        const std::uint64_t from = std::max(offset, run->start);
        const std::uint64_t to = std::min(end, run->end);
        std::memcpy(m_joined.data() + (from - offset), page + run->from + (from - run->start),
                    static_cast<std::size_t>(to - from));
    }
    return m_joined;
}

} // namespace kit
