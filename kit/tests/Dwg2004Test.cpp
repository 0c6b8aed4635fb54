// Files of the page container (2004 and later): decompression and the container's sections.
// (Their objects and entities are read by the sample tests of every version.)
#include "kit/dwg/DwgDecompressor.h"
#include "kit/dwg/DwgFile.h"
#include "kit/dwg/DwgPagedFile.h"
#include "kit/tests/DwgSampleSupport.h"
#include "platform/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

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
    struct Case {
        const char* file;
        std::map<std::string, std::uint64_t> sizes;
        bool bitmapPreview = true;   // the later files keep no bitmap preview
        bool container2007 = false;
    };
    const Case cases[] = {
        {"2004/Line.dwg", {{"AcDb:Header", 578}, {"AcDb:Classes", 1422}, {"AcDb:Handles", 674},
                           {"AcDb:AcDbObjects", 143613}, {"AcDb:Preview", 27311}}},
        {"example_2004.dwg", {{"AcDb:Header", 636}, {"AcDb:Classes", 2645}, {"AcDb:Handles", 2167},
                              {"AcDb:AcDbObjects", 364646}}},
        {"2018/Line.dwg", {{"AcDb:Header", 1529}, {"AcDb:Classes", 2366}, {"AcDb:Handles", 397},
                           {"AcDb:AcDbObjects", 32684}, {"AcDb:Preview", 126}}, false},
        {"example_2018.dwg", {{"AcDb:Header", 870}, {"AcDb:Classes", 4542}, {"AcDb:Handles", 1460},
                              {"AcDb:AcDbObjects", 238919}}, false},
        {"example_2007.dwg", {{"AcDb:Header", 852}, {"AcDb:Classes", 4538}, {"AcDb:Handles", 1739},
                              {"AcDb:AcDbObjects", 417109}, {"AcDb:Preview", 302255}}, true, true},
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
        EXPECT_EQ(c.bitmapPreview, !file.thumbnail().empty());
    }
}

} // namespace
