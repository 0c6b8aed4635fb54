#pragma once
// The page container of 2004 and later DWG files (AC1018, AC1024, AC1027, AC1032): an
// encrypted file header, a page map, a section map, and sections split into compressed pages;
// and its variant in 2007 files (AC1021).
#include "kit/dwg/DwgSectionPages.h"

#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace kit {

struct DwgPagedSection {
    std::string name;          // "AcDb:Header", "AcDb:AcDbObjects", ...
    std::uint64_t size = 0;    // size of the section's data as the section map gives it
    std::vector<std::uint8_t> data;
    // A section kept in the file (DwgPagedFile::keepInFile): its pages, and no `data`.
    bool inFile = false;
    DwgSectionPages pages;
};

class DwgPagedFile {
public:
    // The named section is not expanded by parse: its pages are checked as any other
    // section's, and kept where they lie in the file to be read a page at a time (takePages).
    void keepInFile(const std::string& name) { m_keptInFile.insert(name); }

    // Reads the container of `file`; false with `error` set when it cannot be read. Damaged
    // pages of single sections leave those sections short and add to `warnings`.
    bool parse(std::span<const std::uint8_t> file, QString& error, std::vector<QString>& warnings);
    // The same for the container of 2007 files: Reed-Solomon coded pages (read without
    // correcting them) and their own compression.
    bool parse2007(std::span<const std::uint8_t> file, QString& error, std::vector<QString>& warnings);

    // The named section, or null when the file has none.
    const DwgPagedSection* section(const std::string& name) const;
    const std::map<std::string, DwgPagedSection>& sections() const { return m_sections; }
    // Moves the named section's data out (false when the file has no such section).
    bool takeSection(const std::string& name, std::vector<std::uint8_t>& into);
    // Moves the named section out as pages (a section expanded whole, as those of the 2007
    // container, comes whole); false when the file has no such section.
    bool takePages(const std::string& name, DwgSectionPages& into);

    // Decrypts the 0x6C bytes of the file header kept at 0x80 (the same XOR stream decrypts).
    static void decryptHeader(std::uint8_t* data, std::size_t size);

private:
    std::map<std::string, DwgPagedSection> m_sections;
    std::set<std::string> m_keptInFile;
};

} // namespace kit
