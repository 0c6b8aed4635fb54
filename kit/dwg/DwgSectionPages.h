#pragma once
// A section of the page container that stays in the file: its pages are expanded one at a time
// when their bytes are asked for, and only the last few are held.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kit {

class DwgSectionPages {
public:
    DwgSectionPages() = default;
    // A section held whole (the 2007 container expands its sections when the file is parsed).
    explicit DwgSectionPages(std::vector<std::uint8_t> whole);
    // A section of `size` bytes whose pages lie in `file` (which must outlive this object);
    // compressed pages expand to `pageSize` bytes, of which the section uses a part.
    DwgSectionPages(std::span<const std::uint8_t> file, std::uint64_t size, std::uint32_t pageSize, bool compressed);

    // Lays a page over the section: its data lies at `fileAt` (`packed` bytes) and gives the
    // `length` bytes from `start`. A page laid later covers what earlier ones put there, and
    // where no page lies the section reads as zeros. The page must have expanded to at least
    // `length` bytes once already: the section takes it as readable.
    void addPage(std::uint64_t fileAt, std::uint32_t packed, std::uint64_t start, std::uint32_t length);

    std::uint64_t size() const { return m_size; }
    // The bytes from `offset`: `length` of them, fewer at the section's end, none from its end
    // on (and none if a page no longer expands). Valid until the next call: bytes that cross
    // pages are put together in a buffer of the section's.
    std::span<const std::uint8_t> read(std::uint64_t offset, std::size_t length);

private:
    struct Page {
        std::uint64_t fileAt = 0;
        std::uint32_t packed = 0;
        std::uint32_t length = 0;   // what the section uses of it
    };
    // A run of the section that one page gives, from `from` in the page's expanded bytes.
    // Runs are sorted and do not overlap.
    struct Run {
        std::uint64_t start = 0;
        std::uint64_t end = 0;
        std::uint32_t page = 0;
        std::uint32_t from = 0;
    };
    struct Slot {
        std::uint32_t page = kNoPage;
        std::uint64_t used = 0;
        std::vector<std::uint8_t> bytes;
    };
    static constexpr std::uint32_t kNoPage = 0xFFFFFFFF;
    // Objects are read in file order at first, then block by block, which mostly follows it;
    // the blocks of a small drawing jump between pages more, and eight pages cover them.
    static constexpr std::size_t kSlots = 8;

    // The expanded bytes of a page (null if it does not expand).
    const std::uint8_t* pageBytes(std::uint32_t page);
    void layRun(const Run& run);

    std::span<const std::uint8_t> m_file;
    std::uint64_t m_size = 0;
    std::uint32_t m_pageSize = 0;
    bool m_compressed = false;
    std::vector<std::uint8_t> m_whole;
    bool m_isWhole = false;
    std::vector<Page> m_pages;
    std::vector<Run> m_runs;
    std::array<Slot, kSlots> m_slots;
    std::uint64_t m_clock = 0;
    // Where the read before found its bytes.
    std::size_t m_lastSlot = 0;
    std::size_t m_lastRun = 0;
    std::vector<std::uint8_t> m_joined;
};

} // namespace kit
