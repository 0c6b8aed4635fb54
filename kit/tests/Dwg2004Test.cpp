// Files of the page container (2004 and later): decompression and the container's sections.
// (Their objects and entities are read by the sample tests of every version.)
#include "kit/dwg/DwgDecompressor.h"
#include "kit/dwg/DwgFile.h"
#include "kit/dwg/DwgPagedFile.h"
#include "kit/dwg/DwgSectionPages.h"
#include "kit/tests/DwgSampleSupport.h"
#include "platform/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

namespace {

using namespace dwgtest;

TEST(DwgDecompressor, ExpandsLiteralsAndCopies)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> packed;
        std::size_t maxSize;
        bool ok;
        std::string expanded;
    };
    const Case cases[] = {
        // Literal run of 4 (0x01 + 3), then the end mark.
        {"literal run", {0x01, 'a', 'b', 'c', 'd', 0x11}, 64, true, "abcd"},
        // "abcd", then 5 bytes copied from 2 back (the copy overlaps what it writes) and one
        // literal in the opcode's low bits.
        {"overlapping copy", {0x01, 'a', 'b', 'c', 'd', 0x65, 0x00, 'z', 0x11}, 64, true, "abcdcdcdcz"},
        {"copy before the start", {0x01, 'a', 'b', 'c', 'd', 0x4C, 0xFF, 0x11}, 64, false, ""},
        {"literal past the input", {0x05, 'a', 'b'}, 64, false, ""},
        {"more than allowed", {0x01, 'a', 'b', 'c', 'd', 0x11}, 3, false, ""},
        {"long zero run", {0x00, 0x00, 0x00, 0x00}, 1 << 20, false, ""},
        {"empty", {}, 64, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> out;
        EXPECT_EQ(c.ok, kit::DwgDecompressor::expand(c.packed.data(), c.packed.size(), c.maxSize, out));
        EXPECT_LE(out.size(), c.maxSize);
        if (c.ok && !c.expanded.empty()) {
            EXPECT_EQ(c.expanded, std::string(out.begin(), out.end()));
        }
    }
}

TEST(DwgPagedFile, SectionsComeOutWhole)
{
    QD_REQUIRE_SHARED_DATA();
    // The preview picture the file keeps: a bitmap (its information header is 40 bytes), a PNG
    // picture (2013 on) or none.
    enum class Preview { Bitmap, Png, None };
    struct Case {
        const char* file;
        std::map<std::string, std::uint64_t> sizes;
        Preview preview = Preview::Bitmap;
        bool container2007 = false;
    };
    const Case cases[] = {
        {"2004/Line.dwg", {{"AcDb:Header", 578}, {"AcDb:Classes", 1422}, {"AcDb:Handles", 674},
                           {"AcDb:AcDbObjects", 143613}, {"AcDb:Preview", 27311}}},
        {"example_2004.dwg", {{"AcDb:Header", 636}, {"AcDb:Classes", 2645}, {"AcDb:Handles", 2167},
                              {"AcDb:AcDbObjects", 364646}}},
        {"2018/Line.dwg", {{"AcDb:Header", 1529}, {"AcDb:Classes", 2366}, {"AcDb:Handles", 397},
                           {"AcDb:AcDbObjects", 32684}, {"AcDb:Preview", 126}}, Preview::None},
        {"example_2018.dwg", {{"AcDb:Header", 870}, {"AcDb:Classes", 4542}, {"AcDb:Handles", 1460},
                              {"AcDb:AcDbObjects", 238919}}, Preview::Png},
        {"example_2007.dwg", {{"AcDb:Header", 852}, {"AcDb:Classes", 4538}, {"AcDb:Handles", 1739},
                              {"AcDb:AcDbObjects", 417109}, {"AcDb:Preview", 302255}}, Preview::Bitmap, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        kit::DwgPagedFile paged;
        QString error;
        std::vector<QString> warnings;
        const std::vector<std::uint8_t> bytes = ReadSample(QString::fromLatin1(c.file));
        ASSERT_TRUE(c.container2007 ? paged.parse2007(bytes, error, warnings) : paged.parse(bytes, error, warnings))
            << error.toStdString();
        EXPECT_TRUE(warnings.empty()) << warnings.front().toStdString();
        for (const auto& [name, size] : c.sizes) {
            const kit::DwgPagedSection* section = paged.section(name);
            ASSERT_NE(nullptr, section) << name;
            EXPECT_EQ(size, section->data.size()) << name;
        }
        // The sections keep the framing of the older files, whose check values DwgFile tests:
        // a file read without a single issue had every one of them right.
        kit::DwgFile file;
        ASSERT_TRUE(file.parse(ReadSample(QString::fromLatin1(c.file))));
        for (const auto& issue : file.issues())
            ADD_FAILURE() << issue.message.toStdString();
        const std::vector<std::uint8_t>& picture = file.thumbnail();
        const std::string start(picture.begin(), picture.begin() + std::min<std::size_t>(8, picture.size()));
        switch (c.preview) {
        case Preview::Bitmap: EXPECT_EQ(std::string("\x28\0\0\0", 4), start.substr(0, 4)); break;
        case Preview::Png: EXPECT_EQ(std::string("\x89PNG\r\n\x1A\n"), start); break;
        case Preview::None: EXPECT_TRUE(picture.empty()); break;
        }
    }
}

// `bytes` as the decompressor reads them: one literal run.
std::vector<std::uint8_t> PackedAsLiterals(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> packed;
    const std::size_t n = bytes.size();
    if (n <= 18) {
        packed.push_back(static_cast<std::uint8_t>(n - 3));
    } else {
        // A zero opcode, zero bytes adding 0xFF each, and a closing byte: 0x0F + 3 more.
        std::size_t rest = n - 18;
        packed.push_back(0);
        for (; rest > 255; rest -= 255)
            packed.push_back(0);
        packed.push_back(static_cast<std::uint8_t>(rest));
    }
    packed.insert(packed.end(), bytes.begin(), bytes.end());
    packed.push_back(0x11);
    return packed;
}

// A page container made here: the encrypted file header, the section map as page 1, one data
// page per section (its given bytes as stored, the compression the map claims) and the page map.
struct PagedSection {
    std::string name;
    std::vector<std::uint8_t> stored;
    std::uint64_t size;        // what the section expands to
    std::uint32_t maxPage;     // its pages' size
    bool compressed;
};

std::vector<std::uint8_t> PagedContainer(const std::vector<PagedSection>& sections)
{
    const auto put = [](std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const auto systemPage = [&](std::uint32_t type, const std::vector<std::uint8_t>& data) {
        std::vector<std::uint8_t> page;
        for (const std::uint64_t value : {std::uint64_t(type), std::uint64_t(data.size()), std::uint64_t(data.size()),
                                          std::uint64_t(1), std::uint64_t(0)})
            put(page, value, 4);   // type, expanded and stored size, stored as it is, check value
        page.insert(page.end(), data.begin(), data.end());
        return page;
    };
    constexpr std::uint64_t kPagesStart = 0x100;
    std::vector<std::uint8_t> map;
    put(map, sections.size(), 4);
    map.resize(20, 0);
    std::vector<std::vector<std::uint8_t>> pages;   // from page 2 on
    std::uint64_t address = 0;                      // of the data pages, found below
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const PagedSection& section = sections[i];
        put(map, section.size, 8);
        for (const std::uint64_t value : {std::uint64_t(1), std::uint64_t(section.maxPage), std::uint64_t(0),
                                          std::uint64_t(section.compressed ? 2 : 1), std::uint64_t(i + 1), std::uint64_t(0)})
            put(map, value, 4);
        std::vector<std::uint8_t> name(64, 0);
        std::copy(section.name.begin(), section.name.end(), name.begin());
        map.insert(map.end(), name.begin(), name.end());
        put(map, i + 2, 4);                   // its page: number, stored size, start in the section
        put(map, section.stored.size(), 4);
        put(map, 0, 8);
        pages.push_back(section.stored);
    }
    const std::vector<std::uint8_t> sectionMap = systemPage(0x4163003B, map);
    std::vector<std::uint8_t> file(kPagesStart, 0);
    std::copy_n("AC1018", 6, file.begin());
    std::vector<std::uint8_t> pageMapData;
    put(pageMapData, 1, 4);
    put(pageMapData, sectionMap.size(), 4);
    file.insert(file.end(), sectionMap.begin(), sectionMap.end());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // A data page's header is masked by its address.
        address = file.size();
        const std::uint32_t mask = 0x4164536B ^ static_cast<std::uint32_t>(address);
        std::vector<std::uint8_t> head;
        for (const std::uint32_t value : {0x4163043Bu, std::uint32_t(i + 1), std::uint32_t(pages[i].size()), 0u, 0u, 0u, 0u, 0u})
            put(head, value ^ mask, 4);
        file.insert(file.end(), head.begin(), head.end());
        file.insert(file.end(), pages[i].begin(), pages[i].end());
        put(pageMapData, i + 2, 4);
        put(pageMapData, 32 + pages[i].size(), 4);
    }
    const std::uint64_t pageMapAt = file.size();
    const std::vector<std::uint8_t> pageMap = systemPage(0x41630E3B, pageMapData);
    file.insert(file.end(), pageMap.begin(), pageMap.end());
    std::vector<std::uint8_t> header(0x6C, 0);
    std::copy_n("AcFssFcAJMB", 11, header.begin());
    for (int i = 0; i < 8; ++i)
        header[0x54 + i] = static_cast<std::uint8_t>((pageMapAt - kPagesStart) >> (8 * i));
    header[0x5C] = 1;   // the section map's page
    kit::DwgPagedFile::decryptHeader(header.data(), header.size());   // the same stream encrypts
    std::copy(header.begin(), header.end(), file.begin() + 0x80);
    return file;
}

TEST(DwgPagedFile, APictureStoredInOnePageLargerThanAnyCompressedOneIsRead)
{
    // A preview of 1.5 MB stored as it is in one page: the file itself bounds such a page. A
    // compressed page of that size is more than any drawing expands to.
    std::vector<std::uint8_t> picture(3 << 19);
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<std::uint8_t>(i * 7);
    const auto size = static_cast<std::uint32_t>(picture.size());
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        const std::vector<std::uint8_t> file = PagedContainer({{"AcDb:Preview", picture, size, size, compressed}});
        kit::DwgPagedFile paged;
        QString error;
        std::vector<QString> warnings;
        ASSERT_TRUE(paged.parse(file, error, warnings)) << error.toStdString();
        const kit::DwgPagedSection* preview = paged.section("AcDb:Preview");
        if (compressed) {
            EXPECT_EQ(nullptr, preview);
            ASSERT_EQ(1u, warnings.size());
            EXPECT_EQ(QStringLiteral("section AcDb:Preview claims an impossible size"), warnings[0]);
        } else {
            EXPECT_TRUE(warnings.empty()) << warnings.front().toStdString();
            ASSERT_NE(nullptr, preview);
            EXPECT_EQ(picture, preview->data);
        }
    }
}

// A section kept in the file reads as the section laid out whole would: pages in place, a later
// page over an earlier one, zeros where no page lies, bytes across pages joined, and more pages
// read than are held.
TEST(DwgSectionPages, ReadsWhatTheWholeSectionHolds)
{
    constexpr std::uint32_t kPageSize = 32;
    constexpr std::uint64_t kSize = 300;
    struct Page {
        std::uint64_t start;
        std::uint32_t length;
    };
    // Page 5 is missing; the last is short; the one laid last covers parts of two others.
    const std::vector<Page> pages = {{0, 32}, {32, 32}, {64, 32}, {96, 32}, {128, 32}, {192, 32},
                                     {224, 32}, {256, 32}, {288, 12}, {20, 30}};
    for (const bool compressed : {true, false}) {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        std::vector<std::uint8_t> file(16, 0xEE);
        std::vector<std::uint8_t> whole(kSize, 0);
        std::vector<std::uint64_t> at;
        std::vector<std::uint32_t> packedSize;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            std::vector<std::uint8_t> page(compressed ? kPageSize : pages[i].length);
            for (std::size_t k = 0; k < page.size(); ++k)
                page[k] = static_cast<std::uint8_t>(1 + i * 37 + k);
            const std::vector<std::uint8_t> stored = compressed ? PackedAsLiterals(page) : page;
            at.push_back(file.size());
            packedSize.push_back(static_cast<std::uint32_t>(stored.size()));
            file.insert(file.end(), stored.begin(), stored.end());
            std::copy(page.begin(), page.begin() + pages[i].length, whole.begin() + static_cast<long>(pages[i].start));
        }
        kit::DwgSectionPages section(file, kSize, kPageSize, compressed);
        for (std::size_t i = 0; i < pages.size(); ++i)
            section.addPage(at[i], packedSize[i], pages[i].start, pages[i].length);
        ASSERT_EQ(kSize, section.size());
        std::mt19937 random(7);
        for (int round = 0; round < 2000; ++round) {
            const std::uint64_t offset = random() % (kSize + 5);
            const std::size_t length = 1 + random() % (round % 10 == 0 ? 400 : 40);
            const std::span<const std::uint8_t> read = section.read(offset, length);
            const std::size_t expected = offset >= kSize ? 0 : std::min<std::size_t>(length, kSize - offset);
            ASSERT_EQ(expected, read.size()) << offset << " " << length;
            EXPECT_TRUE(std::equal(read.begin(), read.end(), whole.begin() + static_cast<long>(std::min(offset, kSize))))
                << offset << " " << length;
        }
    }
    // A page that does not expand reads as nothing (the reader checks its pages before).
    const std::vector<std::uint8_t> file = {0x4C, 0xFF, 0x11};
    kit::DwgSectionPages broken(file, 16, 16, true);
    broken.addPage(0, 3, 0, 16);
    EXPECT_TRUE(broken.read(0, 4).empty());
    // A section held whole reads in place.
    kit::DwgSectionPages held(std::vector<std::uint8_t>{1, 2, 3, 4});
    const std::span<const std::uint8_t> tail = held.read(2, 10);
    EXPECT_EQ((std::vector<std::uint8_t>{3, 4}), std::vector<std::uint8_t>(tail.begin(), tail.end()));
}

// The objects section, kept in the file, reads as when it is expanded whole, and says the same of
// damaged copies.
TEST(DwgPagedFile, SectionKeptInFileReadsAsWhenExpanded)
{
    QD_REQUIRE_SHARED_DATA();
    const std::string objects = "AcDb:AcDbObjects";
    std::mt19937 random(4321);
    for (const char* sample : {"2004/Line.dwg", "example_2018.dwg", "real/gearbox_assembly_2018.dwg"}) {
        SCOPED_TRACE(sample);
        const std::vector<std::uint8_t> original = ReadSample(QString::fromLatin1(sample));
        ASSERT_FALSE(original.empty());
        for (int round = 0; round < 40; ++round) {
            std::vector<std::uint8_t> bytes = original;
            // The first round intact, then bytes of the pages changed.
            for (int i = 0; round > 0 && i < 4; ++i)
                bytes[0x100 + random() % (bytes.size() - 0x100)] ^= static_cast<std::uint8_t>(1 + random() % 255);
            kit::DwgPagedFile expanded;
            kit::DwgPagedFile kept;
            kept.keepInFile(objects);
            QString expandedError;
            QString keptError;
            std::vector<QString> expandedWarnings;
            std::vector<QString> keptWarnings;
            const bool ok = expanded.parse(bytes, expandedError, expandedWarnings);
            ASSERT_EQ(ok, kept.parse(bytes, keptError, keptWarnings));
            EXPECT_EQ(expandedError, keptError);
            EXPECT_EQ(expandedWarnings, keptWarnings);
            const kit::DwgPagedSection* whole = expanded.section(objects);
            ASSERT_EQ(whole != nullptr, kept.section(objects) != nullptr);
            if (!whole)
                continue;
            EXPECT_TRUE(kept.section(objects)->data.empty());
            kit::DwgSectionPages pages;
            ASSERT_TRUE(kept.takePages(objects, pages));
            ASSERT_EQ(whole->data.size(), pages.size());
            for (std::size_t at = 0; at < whole->data.size();) {
                const std::size_t length = 1 + random() % (round == 0 ? 70000 : 3000);
                const std::span<const std::uint8_t> read = pages.read(at, length);
                ASSERT_EQ(std::min(length, whole->data.size() - at), read.size());
                ASSERT_TRUE(std::equal(read.begin(), read.end(), whole->data.begin() + static_cast<long>(at))) << at;
                at += read.size();
            }
        }
    }
}

// An entity's fields are read when the reader makes it, long after its record was framed and
// other records' pages were read: they are read from the same bytes.
TEST(DwgFile, EntityFieldsReadLongAfterTheirRecord)
{
    QD_REQUIRE_SHARED_DATA();
    // What is compared of a record: enough that fields read from other bytes differ.
    const auto digest = [](const kit::DwgRecord& record) {
        std::vector<double> values;
        for (const kit::DwgField& field : record.fields) {
            values.push_back(static_cast<double>(field.value.kind));
            values.push_back(static_cast<double>(field.value.integer));
            values.push_back(static_cast<double>(field.value.handle));
            values.push_back(field.value.point.x);
            values.push_back(field.value.point.y);
            values.push_back(static_cast<double>(field.value.text().size() + field.value.array().size()));
        }
        return values;
    };
    for (const char* sample : {"example_2004.dwg", "example_2007.dwg", "example_2018.dwg"}) {
        SCOPED_TRACE(sample);
        const std::vector<std::uint8_t> bytes = ReadSample(QString::fromLatin1(sample));
        kit::DwgFile file;
        ASSERT_TRUE(file.parseInPlace(bytes));
        struct Entity {
            kit::DwgObject object;
            kit::DwgFieldsCursor at;
            bool read = false;
            std::vector<double> fields;
        };
        std::vector<Entity> entities;
        for (const kit::DwgObjectLocation& location : file.objectMap()) {
            Entity entity;
            QString problem;
            if (!file.decodeObject(location, entity.object, problem, entity.at) || !entity.at.type)
                continue;
            kit::DwgRecord now;
            entity.read = file.decodeFields(entity.object, entity.at, now, problem);
            entity.fields = digest(now);
            entities.push_back(std::move(entity));
        }
        ASSERT_GT(entities.size(), 100u);
        // Last first: the pages of the first records were let go long ago.
        for (auto entity = entities.rbegin(); entity != entities.rend(); ++entity) {
            kit::DwgRecord later;
            QString problem;
            EXPECT_EQ(entity->read, file.decodeFields(entity->object, entity->at, later, problem));
            EXPECT_EQ(entity->fields, digest(later)) << entity->object.handle;
        }
    }
}

// A container with one section "AcDb:Test" of `sectionSize` bytes in one page stored
// uncompressed (`stored` its bytes); the section map gives `pageSize` as the section's page size.
std::vector<std::uint8_t> StoredSectionFile(std::uint32_t pageSize, std::uint64_t sectionSize,
                                            const std::vector<std::uint8_t>& stored)
{
    constexpr std::uint32_t kDataPage = 0x4163043B;
    constexpr std::uint32_t kDataPageMask = 0x4164536B;
    const auto put = [](std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const auto systemPage = [&put](std::uint32_t type, const std::vector<std::uint8_t>& data) {
        std::vector<std::uint8_t> page;
        for (const std::uint64_t word : {std::uint64_t(type), std::uint64_t(data.size()), std::uint64_t(data.size()),
                                         std::uint64_t(1), std::uint64_t(0)})
            put(page, word, 4);
        page.insert(page.end(), data.begin(), data.end());
        return page;
    };
    std::vector<std::uint8_t> file(0x100, 0);

    // Page 1: the section's data, behind a header masked with its address.
    const std::uint32_t dataAt = 0x100;
    const std::uint32_t header[8] = {kDataPage, 1, static_cast<std::uint32_t>(stored.size()), 0, 0, 0, 0, 0};
    for (const std::uint32_t word : header)
        put(file, word ^ kDataPageMask ^ dataAt, 4);
    file.insert(file.end(), stored.begin(), stored.end());
    const std::size_t dataPageSize = file.size() - dataAt;

    // Page 2: the section map, one section of one page.
    std::vector<std::uint8_t> sections;
    put(sections, 1, 4);
    sections.resize(20, 0);
    put(sections, sectionSize, 8);
    for (const std::uint64_t word : {std::uint64_t(1), std::uint64_t(pageSize), std::uint64_t(0), std::uint64_t(1),
                                     std::uint64_t(1), std::uint64_t(0)})
        put(sections, word, 4);
    std::vector<std::uint8_t> name(64, 0);
    std::memcpy(name.data(), "AcDb:Test", 9);
    sections.insert(sections.end(), name.begin(), name.end());
    put(sections, 1, 4);
    put(sections, stored.size(), 4);
    put(sections, 0, 8);
    const std::vector<std::uint8_t> sectionMap = systemPage(0x4163003B, sections);
    file.insert(file.end(), sectionMap.begin(), sectionMap.end());

    // Page 3: the page map, pages one after the other from 0x100.
    const std::size_t pageMapAt = file.size();
    std::vector<std::uint8_t> pages;
    std::uint32_t number = 0;
    for (const std::size_t size : {dataPageSize, sectionMap.size(), std::size_t(20 + 3 * 8)}) {
        put(pages, ++number, 4);
        put(pages, size, 4);
    }
    const std::vector<std::uint8_t> pageMap = systemPage(0x41630E3B, pages);
    file.insert(file.end(), pageMap.begin(), pageMap.end());

    std::uint8_t encrypted[0x6C] = {};
    std::memcpy(encrypted, "AcFssFcAJMB", 11);
    for (int i = 0; i < 8; ++i)
        encrypted[0x54 + i] = static_cast<std::uint8_t>((pageMapAt - 0x100) >> (8 * i));
    encrypted[0x5C] = 2; // the section map is page 2
    kit::DwgPagedFile::decryptHeader(encrypted, sizeof encrypted);
    std::memcpy(file.data() + 0x80, encrypted, sizeof encrypted);
    return file;
}

// A page stored uncompressed is copied into its section, as far as the section's page size
// reaches; a page size of 0 copies nothing and leaves the section's zeros.
TEST(DwgPagedFile, StoredPagesFillTheirSectionUpToThePageSize)
{
    const std::vector<std::uint8_t> stored = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        std::uint32_t pageSize;
        std::vector<std::uint8_t> section;
    };
    const Case cases[] = {
        {8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {5, {1, 2, 3, 4, 5, 0, 0, 0}},
        {0, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageSize);
        const std::vector<std::uint8_t> file = StoredSectionFile(c.pageSize, 8, stored);
        kit::DwgPagedFile paged;
        QString error;
        std::vector<QString> warnings;
        ASSERT_TRUE(paged.parse(file, error, warnings)) << error.toStdString();
        const kit::DwgPagedSection* section = paged.section("AcDb:Test");
        ASSERT_NE(nullptr, section);
        EXPECT_EQ(c.section, section->data);
    }
}

} // namespace
