#pragma once
// The layout of a project file (".bom"). Text parts are UTF-16 little-endian without a byte-order
// mark, each line ending in U+000A; binary parts are raw bytes:
//
//   "InfoDelvan1.0\n"
//   per object record k = 1, 2, ...:  "obj<k> <N> <B>\n", N bytes of one zlib stream of the
//                                     object's XML document (L bytes; B = L + L/16 + 512), CR LF
//   at offset P:                      "objlist\n", then per record "%08llu %08llu\n" (handle,
//                                     offset of its "obj" line; handle 0 for the set-name record)
//   last:                             "startobj " and P as "%08ld", without a line end
//
// Each object's XML document is an "Item" element holding "ClassName" (the stored class's name)
// and "Object" (what the object's SaveToXML writes), or, for the configuration-set record,
// "CurrentIndustryName".
#include <QByteArray>
#include <QStringView>
#include <cstdint>

struct ProjectFileFormat {
    static constexpr QStringView kHeader = u"InfoDelvan1.0";
    // A file is a project file when its first token begins with this.
    static constexpr QStringView kHeaderPrefix = u"InfoDelvan";
    static constexpr QStringView kObjectTag = u"obj";
    static constexpr QStringView kTableTag = u"objlist";
    static constexpr QStringView kTrailerTag = u"startobj";

    static constexpr const char* kItemElement = "Item";
    static constexpr const char* kClassNameElement = "ClassName";
    static constexpr const char* kObjectElement = "Object";
    static constexpr const char* kIndustryElement = "CurrentIndustryName";

    // Compression and inflation work in steps of this many bytes.
    static constexpr int kChunk = 32768;
    // Widths the table reader relies on while handles and offsets stay below 100 000 000: a table
    // line, the table's first line, the trailer, and the distance of the trailer's line from the
    // end of the file counted back to the line end before it.
    static constexpr std::int64_t kTableLineBytes = 36;
    static constexpr std::int64_t kTableHeaderBytes = 16;
    static constexpr std::int64_t kTrailerBytes = 34;
    static constexpr std::int64_t kTrailerSearchBytes = 36;
    // Deflate gives at most this many bytes for each compressed byte.
    static constexpr std::int64_t kMaxDeflateRatio = 1032;

    // The B of an object line for an XML document of L bytes.
    static std::int64_t OutputBound(std::int64_t xmlBytes) { return xmlBytes + xmlBytes / 16 + 512; }

    // The text as UTF-16 little-endian bytes.
    static QByteArray Utf16(QStringView text)
    {
        QByteArray bytes;
        bytes.reserve(text.size() * 2);
        for (QChar c : text) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF));
            bytes.append(static_cast<char>(c.unicode() >> 8));
        }
        return bytes;
    }
};
