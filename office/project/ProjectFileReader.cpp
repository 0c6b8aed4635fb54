#include "office/project/ProjectFileReader.h"

#include "office/project/ProjectFileFormat.h"
#include "host/CDelvanContex.h"
#include "host/CHostAppProgressMeter.h"
#include "core/model/CInfoHandle.h"
#include "core/model/CQuorelObject.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "platform/RuntimeClass.h"
#include "platform/Xml.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_set>

namespace {

// The longest token the reader looks at; longer runs are read in pieces.
constexpr int kMaxTokenUnits = 64;
// Decimal digits of the largest 64-bit number.
constexpr int kMaxDigits = 20;

std::int64_t SaturatingAdd(std::uint64_t a, std::int64_t b)
{
    return a > static_cast<std::uint64_t>(INT64_MAX - b) ? INT64_MAX : static_cast<std::int64_t>(a) + b;
}

// Reading UTF-16 little-endian text anywhere in the bytes (records of odd length put text at odd
// offsets). Every read stays inside [0, end).
class TextCursor {
public:
    TextCursor(QByteArrayView bytes, std::int64_t& pos, std::int64_t end = -1)
        : m_bytes(bytes), m_pos(pos), m_end(end < 0 ? bytes.size() : end)
    {
    }

    bool AtEnd() const { return m_pos + 1 >= m_end; }
    char16_t Unit() const
    {
        const auto low = static_cast<unsigned char>(m_bytes[m_pos]);
        const auto high = static_cast<unsigned char>(m_bytes[m_pos + 1]);
        return static_cast<char16_t>(low | (high << 8));
    }

    void SkipSpace()
    {
        while (!AtEnd() && IsSpace(Unit()))
            m_pos += 2;
    }
    // Skips blanks within a line (spaces and tabs); true when there was one.
    bool SkipBlanks()
    {
        const std::int64_t start = m_pos;
        while (!AtEnd() && (Unit() == u' ' || Unit() == u'\t'))
            m_pos += 2;
        return m_pos > start;
    }
    // True, moving past it, when the text comes next.
    bool Take(QStringView text)
    {
        std::int64_t pos = m_pos;
        for (QChar c : text) {
            if (pos + 1 >= m_end)
                return false;
            const auto unit = static_cast<char16_t>(static_cast<unsigned char>(m_bytes[pos])
                                                    | (static_cast<unsigned char>(m_bytes[pos + 1]) << 8));
            if (unit != c.unicode())
                return false;
            pos += 2;
        }
        m_pos = pos;
        return true;
    }

    // The next blank-delimited token (at most kMaxTokenUnits units of it); empty at the end.
    QString Token()
    {
        SkipSpace();
        QString token;
        while (!AtEnd() && !IsSpace(Unit()) && token.size() < kMaxTokenUnits) {
            token.append(QChar(Unit()));
            m_pos += 2;
        }
        return token;
    }

    // The unsigned decimal number that begins here; nothing when there is none or it does not
    // fit 64 bits.
    std::optional<std::uint64_t> Digits()
    {
        std::uint64_t value = 0;
        int digits = 0;
        while (!AtEnd() && Unit() >= u'0' && Unit() <= u'9') {
            const std::uint64_t digit = Unit() - u'0';
            if (++digits > kMaxDigits || value > (UINT64_MAX - digit) / 10)
                return std::nullopt;
            value = value * 10 + digit;
            m_pos += 2;
        }
        if (digits == 0)
            return std::nullopt;
        return value;
    }
    // The next unsigned decimal number after blanks of any kind.
    std::optional<std::uint64_t> Unsigned()
    {
        SkipSpace();
        return Digits();
    }

    // Moves on by n bytes, at most to the end; false when fewer were left.
    bool Skip(std::int64_t n)
    {
        const std::int64_t left = m_end - m_pos;
        m_pos += std::min(n, left);
        return n <= left;
    }

    static bool IsSpace(char16_t c)
    {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
    }

private:
    QByteArrayView m_bytes;
    std::int64_t& m_pos;
    std::int64_t m_end;
};

// A record line "obj<k> <N> <B>" and its line end.
struct RecordLine {
    std::int64_t dataStart = 0;
    std::uint64_t compressedBytes = 0;
    std::uint64_t outputBound = 0;
};

std::optional<RecordLine> ParseRecordLine(QByteArrayView bytes, std::int64_t pos, std::int64_t end)
{
    TextCursor cursor(bytes, pos, end);
    if (!cursor.Take(ProjectFileFormat::kObjectTag) || !cursor.Digits() || !cursor.SkipBlanks())
        return std::nullopt;
    const std::optional<std::uint64_t> compressedBytes = cursor.Digits();
    if (!compressedBytes || !cursor.SkipBlanks())
        return std::nullopt;
    const std::optional<std::uint64_t> outputBound = cursor.Digits();
    if (!outputBound || !cursor.Take(u"\n"))
        return std::nullopt;
    return RecordLine{pos, *compressedBytes, *outputBound};
}

// The table's first line: "objlist" and a blank or the end.
bool IsTableTag(QByteArrayView bytes, std::int64_t pos)
{
    TextCursor cursor(bytes, pos);
    return cursor.Take(ProjectFileFormat::kTableTag) && (cursor.AtEnd() || TextCursor::IsSpace(cursor.Unit()));
}

// The first record line or table tag in [from, to); to when there is none.
std::int64_t NextMark(QByteArrayView bytes, std::int64_t from, std::int64_t to)
{
    static constexpr char kTag[] = {'o', 0, 'b', 0, 'j', 0};
    const char* data = bytes.data();
    for (std::int64_t pos = from; pos + 6 <= to;) {
        const void* found = std::memchr(data + pos, 'o', static_cast<std::size_t>(to - pos - 5));
        if (!found)
            break;
        pos = static_cast<const char*>(found) - data;
        if (std::memcmp(data + pos, kTag, sizeof kTag) == 0
            && (ParseRecordLine(bytes, pos, to) || IsTableTag(bytes.first(to), pos)))
            return pos;
        ++pos;
    }
    return to;
}

// The CR LF that ends a record's bytes.
bool IsLineEnd(QByteArrayView bytes, std::int64_t pos)
{
    return bytes[pos] == '\r' && bytes[pos + 1] == '\n';
}

// True when the bytes hold nothing but blanks and zeros (no lost text or data).
bool IsBlankRun(QByteArrayView bytes, std::int64_t from, std::int64_t to)
{
    for (std::int64_t pos = from; pos < to; ++pos) {
        const char c = bytes[pos];
        if (c != 0 && c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

// True when the bytes hold what is left of a table: its trailer tag, or one of its lines
// ("%08llu %08llu" and a line end).
bool IsTableRemnant(QByteArrayView bytes, std::int64_t from, std::int64_t to)
{
    const QByteArray trailerTag = ProjectFileFormat::Utf16(ProjectFileFormat::kTrailerTag);
    const QByteArrayView text = bytes.sliced(from, to - from);
    if (text.indexOf(trailerTag) >= 0)
        return true;
    constexpr std::int64_t kLineBytes = ProjectFileFormat::kTableLineBytes;
    for (qsizetype end = text.indexOf(QByteArrayView("\n\0", 2)); end >= 0; end = text.indexOf(QByteArrayView("\n\0", 2), end + 1)) {
        if (end + 2 < kLineBytes)
            continue;
        std::int64_t pos = from + end + 2 - kLineBytes;
        TextCursor line(bytes, pos, from + end + 2);
        const std::int64_t start = pos;
        if (line.Digits() && pos == start + 16 && line.SkipBlanks() && line.Digits() && line.Take(u"\n"))
            return true;
    }
    return false;
}

// The first child element of the node.
pugi::xml_node FirstElement(pugi::xml_node node)
{
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element)
            return child;
    return {};
}

pugi::xml_node NextElement(pugi::xml_node node)
{
    for (pugi::xml_node next = node.next_sibling(); next; next = next.next_sibling())
        if (next.type() == pugi::node_element)
            return next;
    return {};
}

// The handle of a stored object's XML ("Object", whose base part holds "ObjHandle").
std::uint64_t HandleOf(pugi::xml_node content)
{
    pugi::xml_node handle = content.child("CQuorelObject").child("ObjHandle");
    if (!handle)
        handle = content.child("ObjHandle");
    return handle ? CInfoHandle(platform::xml::ElementText(handle)).Value() : 0;
}

// A share of the file's size (per byte of the file), within a floor and a ceiling.
std::int64_t PerFileByte(std::int64_t fileBytes, std::int64_t perByte, std::int64_t floor, std::int64_t ceiling)
{
    const std::int64_t relative = perByte > 0 && fileBytes > INT64_MAX / perByte ? INT64_MAX : fileBytes * perByte;
    return std::clamp(relative, floor, std::max(floor, ceiling));
}

std::int64_t FileXmlBytes(const ProjectFileReader::Limits& limits, std::int64_t fileBytes)
{
    return PerFileByte(fileBytes, limits.xmlPerFileByte, limits.minXmlBytes, limits.maxXmlBytes);
}

std::int64_t FileMarkup(const ProjectFileReader::Limits& limits, std::int64_t fileBytes)
{
    return PerFileByte(fileBytes, limits.markupPerFileByte, limits.minMarkup, limits.maxMarkup);
}

// What the reader learns of an XML text before it is parsed: its markup ('<' and attributes, an
// upper bound of the nodes and attributes a document of it holds), and whether it stays within
// the nesting and the elements per element (rows, and fields: "Field" or "Value") the limits
// allow. The text is read as XML is written: tags, comments, CDATA sections and processing
// instructions; a document type declaration is refused (no project file holds one).
struct XmlShape {
    std::int64_t markup = 0;
    std::optional<ProjectFileReader::Limit> exceeded;
    bool refused = false;
};

bool IsFieldName(const char* name, const char* end)
{
    const std::size_t length = static_cast<std::size_t>(end - name);
    return length == 5 && (std::memcmp(name, "Field", 5) == 0 || std::memcmp(name, "Value", 5) == 0);
}

// The first byte after the text `what` found in [from, end), or null.
const char* After(const char* from, const char* end, std::string_view what)
{
    const std::string_view rest(from, static_cast<std::size_t>(end - from));
    const std::size_t at = rest.find(what);
    return at == std::string_view::npos ? nullptr : from + at + what.size();
}

XmlShape Measure(QByteArrayView xml, const ProjectFileReader::Limits& limits, std::int64_t maxMarkup)
{
    using Limit = ProjectFileReader::Limit;
    struct Counts {
        int rows = 0;
        int fields = 0;
    };
    XmlShape shape;
    std::vector<Counts> open(1);   // the elements around the text, the document first
    const char* end = xml.data() + xml.size();
    for (const char* p = xml.data(); p && p < end;) {
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
        if (!p || p + 1 >= end)
            break;
        if (++shape.markup > maxMarkup) {
            shape.exceeded = Limit::RecordMarkup;
            return shape;
        }
        const char* q = p + 1;
        if (*q == '/') {
            if (open.size() > 1)
                open.pop_back();
            p = After(q, end, ">");
            continue;
        }
        if (*q == '?') {
            p = After(q, end, "?>");
            continue;
        }
        if (*q == '!') {
            const std::string_view rest(q, static_cast<std::size_t>(end - q));
            if (rest.substr(0, 3) == "!--")
                p = After(q + 3, end, "-->");
            else if (rest.substr(0, 8) == "![CDATA[")
                p = After(q + 8, end, "]]>");
            else
                shape.refused = true;
            if (shape.refused)
                return shape;
            continue;
        }
        // A start tag: one more element of the element around it.
        const char* name = q;
        while (q < end && *q != ' ' && *q != '\t' && *q != '\r' && *q != '\n' && *q != '/' && *q != '>')
            ++q;
        Counts& parent = open.back();
        if (++parent.rows > limits.maxRows) {
            shape.exceeded = Limit::Rows;
            return shape;
        }
        if (IsFieldName(name, q) && ++parent.fields > limits.maxFields) {
            shape.exceeded = Limit::Fields;
            return shape;
        }
        open.emplace_back();
        if (static_cast<int>(open.size()) - 1 > limits.maxDepth) {
            shape.exceeded = Limit::Depth;
            return shape;
        }
        // Its attributes (quoted values may hold '>'), up to its end; "/>" closes it at once.
        char quote = 0;
        for (; q < end; ++q) {
            const char c = *q;
            if (quote) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                ++shape.markup;
            } else if (c == '>') {
                break;
            }
        }
        if (q >= end)
            break;
        if (q[-1] == '/')
            open.pop_back();
        p = q + 1;
    }
    if (shape.markup > maxMarkup)
        shape.exceeded = Limit::RecordMarkup;
    return shape;
}

} // namespace

// Where one record is: its line, or bytes that hold no readable record line.
struct ProjectFileReader::Slot {
    int number = 0;
    std::int64_t offset = 0;
    bool sound = false;   // a record line whose length checks: its bytes can be decoded
    std::int64_t dataStart = 0;
    std::int64_t dataBytes = 0;
    std::uint64_t outputBound = 0;
};

struct ProjectFileReader::Table {
    std::int64_t offset = 0;
    std::vector<std::uint64_t> offsets;   // of the entries, in table order (entries at 0 left out)
    bool whole = false;                   // every entry was read
};

// One record decoded: inflated, counted and parsed, or why not.
struct ProjectFileReader::Decoded {
    enum class Status { Parsed, Damaged, OverLimit };
    Status status = Status::Damaged;
    Limit limit = Limit::RecordXml;
    std::int64_t xmlBytes = 0;   // inflated, also when the record failed
    std::int64_t markup = 0;
    QByteArray xml;              // the text the document points into
    pugi::xml_document doc;
};

// Turns a record's bytes into a checked XML document, within the limits of one record. It reads
// nothing but the bytes it is given.
class ProjectFileReader::Decoder {
public:
    Decoder(const Limits& limits, std::int64_t fileBytes) : m_limits(limits)
    {
        m_xmlCap = std::min(m_limits.maxRecordXmlBytes, FileXmlBytes(limits, fileBytes));
        m_markupCap = std::min(m_limits.maxRecordMarkup, FileMarkup(limits, fileBytes));
    }

    void Decode(QByteArrayView compressed, std::uint64_t outputBound, Decoded& out) const
    {
        // A sound stream never outgrows its record's bound, nor what deflate can give per byte.
        const std::int64_t formatBound = std::min(
            SaturatingAdd(outputBound, ProjectFileFormat::kChunk),
            SaturatingAdd(static_cast<std::uint64_t>(compressed.size()) * ProjectFileFormat::kMaxDeflateRatio, 1024));
        const std::int64_t capacity = std::min(formatBound, m_xmlCap);
        const InflateResult inflated = InflateInto(compressed, capacity, out.xml);
        out.xmlBytes = inflated.produced;
        if (inflated.status == InflateStatus::Full) {
            Fail(out, capacity < formatBound ? Decoded::Status::OverLimit : Decoded::Status::Damaged, Limit::RecordXml);
            return;
        }
        if (inflated.status != InflateStatus::Done) {
            Fail(out, Decoded::Status::Damaged, Limit::RecordXml);
            return;
        }
        // The text is measured before it is parsed, so that no document beyond the limits is
        // ever built.
        const XmlShape shape = Measure(out.xml, m_limits, m_markupCap);
        out.markup = shape.markup;
        if (shape.refused) {
            Fail(out, Decoded::Status::Damaged, Limit::RecordXml);
            return;
        }
        if (shape.exceeded) {
            Fail(out, Decoded::Status::OverLimit, *shape.exceeded);
            return;
        }
        try {
            if (!out.doc.load_buffer_inplace(out.xml.data(), static_cast<std::size_t>(out.xml.size()),
                                             // UTF-8, as the writer writes it and as Measure reads it
                                             platform::xml::ParseFlags(), pugi::encoding_utf8)) {
                Fail(out, Decoded::Status::Damaged, Limit::RecordXml);
                return;
            }
        } catch (const std::bad_alloc&) {
            Fail(out, Decoded::Status::Damaged, Limit::RecordXml);
            return;
        }
        out.status = Decoded::Status::Parsed;
    }

    enum class InflateStatus { Done, Full, Damaged };
    struct InflateResult {
        InflateStatus status = InflateStatus::Damaged;
        std::int64_t produced = 0;
    };
    // Inflates one zlib stream that must fill the compressed bytes exactly into at most capacity
    // bytes, in one buffer of that size (never touched beyond what is written).
    static InflateResult InflateInto(QByteArrayView compressed, std::int64_t capacity, QByteArray& out)
    {
        InflateResult result;
        z_stream stream{};
        if (capacity < 0 || capacity >= INT32_MAX * std::int64_t(4) || inflateInit(&stream) != Z_OK)
            return result;
        try {
            out = QByteArray(static_cast<qsizetype>(capacity), Qt::Uninitialized);
        } catch (const std::bad_alloc&) {
            inflateEnd(&stream);
            return result;
        }
        auto* input = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
        auto* output = reinterpret_cast<Bytef*>(out.data());
        std::int64_t inputLeft = compressed.size();
        std::int64_t outputLeft = capacity;
        int status = Z_OK;
        // zlib counts in 32 bits: the buffers are offered in pieces.
        constexpr std::int64_t kPiece = std::int64_t(1) << 30;
        while (status == Z_OK) {
            if (stream.avail_in == 0 && inputLeft > 0) {
                stream.next_in = input;
                stream.avail_in = static_cast<uInt>(std::min(inputLeft, kPiece));
                input += stream.avail_in;
                inputLeft -= stream.avail_in;
            }
            if (stream.avail_out == 0 && outputLeft > 0) {
                stream.next_out = output;
                stream.avail_out = static_cast<uInt>(std::min(outputLeft, kPiece));
                output += stream.avail_out;
                outputLeft -= stream.avail_out;
            }
            const uInt inBefore = stream.avail_in;
            const uInt outBefore = stream.avail_out;
            status = inflate(&stream, Z_NO_FLUSH);
            if (status == Z_BUF_ERROR && stream.avail_out == 0 && outputLeft == 0) {
                result.status = InflateStatus::Full;
                break;
            }
            if (status == Z_OK && stream.avail_in == inBefore && stream.avail_out == outBefore) {
                // No progress: the input ran out before the stream ended, or the output is full.
                if (stream.avail_out == 0 && outputLeft == 0)
                    result.status = InflateStatus::Full;
                break;
            }
        }
        result.produced = static_cast<std::int64_t>(stream.total_out);
        if (status == Z_STREAM_END)
            result.status = stream.avail_in == 0 && inputLeft == 0 ? InflateStatus::Done : InflateStatus::Damaged;
        inflateEnd(&stream);
        if (result.status == InflateStatus::Done)
            out.truncate(static_cast<qsizetype>(result.produced));
        else
            out = QByteArray();
        return result;
    }

private:
    static void Fail(Decoded& out, Decoded::Status status, Limit limit)
    {
        out.status = status;
        out.limit = limit;
        out.doc.reset();
        out.xml = QByteArray();
    }

    const Limits& m_limits;
    std::int64_t m_xmlCap = 0;
    std::int64_t m_markupCap = 0;
};

namespace {

// The limits as report texts: string id, built-in text, whether the value is shown in MB, and the
// value that holds for a file of that many bytes.
struct LimitDescription {
    ProjectFileReader::Limit limit;
    int stringId;
    const char16_t* text;
    bool megabytes;
    std::int64_t (*value)(const ProjectFileReader::Limits& limits, std::int64_t fileBytes);
};
using Limits = ProjectFileReader::Limits;
using Limit = ProjectFileReader::Limit;
constexpr LimitDescription kLimitTexts[] = {
    {Limit::RecordXml, 40863, u"每个对象解压后不超过 %1 MB", true,
     [](const Limits& l, std::int64_t file) { return std::min(l.maxRecordXmlBytes, FileXmlBytes(l, file)); }},
    {Limit::TotalXml, 40864, u"解压后总计不超过 %1 MB", true,
     [](const Limits& l, std::int64_t file) { return FileXmlBytes(l, file); }},
    {Limit::RecordMarkup, 40865, u"每个对象的 XML 节点不超过 %1 个", false,
     [](const Limits& l, std::int64_t file) { return std::min(l.maxRecordMarkup, FileMarkup(l, file)); }},
    {Limit::TotalMarkup, 40866, u"XML 节点总计不超过 %1 个", false,
     [](const Limits& l, std::int64_t file) { return FileMarkup(l, file); }},
    {Limit::Depth, 40867, u"XML 嵌套不超过 %1 层", false,
     [](const Limits& l, std::int64_t) { return std::int64_t(l.maxDepth); }},
    {Limit::Fields, 40868, u"每个表的字段不超过 %1 个", false,
     [](const Limits& l, std::int64_t) { return std::int64_t(l.maxFields); }},
    {Limit::Rows, 40859, u"每个表的行数不超过 %1 行", false,
     [](const Limits& l, std::int64_t) { return std::int64_t(l.maxRows); }},
    {Limit::Records, 40858, u"对象总数不超过 %1 个", false,
     [](const Limits& l, std::int64_t) { return std::int64_t(l.maxRecords); }},
};

} // namespace

ProjectFileReader::ProjectFileReader(QByteArrayView bytes, CDelvanContex& contex) : m_bytes(bytes), m_contex(contex) {}

bool ProjectFileReader::HasHeader(QByteArrayView bytes)
{
    std::int64_t pos = 0;
    return TextCursor(bytes, pos).Token().startsWith(ProjectFileFormat::kHeaderPrefix);
}

std::optional<QByteArray> ProjectFileReader::Inflate(QByteArrayView compressed, std::int64_t bound)
{
    QByteArray out;
    if (Decoder::InflateInto(compressed, bound, out).status != Decoder::InflateStatus::Done)
        return std::nullopt;
    return out;
}

ProjectFileReader::Result ProjectFileReader::Read(const QString& phaseText, const QString& fileName)
{
    m_result = Result();
    m_strFileName = fileName;
    m_result.isProjectFile = HasHeader(m_bytes);
    if (!m_result.isProjectFile)
        return m_result;
    m_nXmlBytesLeft = FileXmlBytes(m_limits, m_bytes.size());
    m_nMarkupLeft = FileMarkup(m_limits, m_bytes.size());

    CHostAppProgressMeter* meter = m_contex.GetProgressMeter();
    const std::wstring phase = phaseText.toStdWString();
    if (meter)
        meter->start(phase.c_str());
    const std::optional<Table> table = ReadTable();
    bool tableMatches = false;
    const std::vector<Slot> records = FindRecords(table, tableMatches);
    m_result.tableUsed = tableMatches;
    if (!tableMatches)
        Report(CResourceString(40874, QStringLiteral("项目文件不完整，没有找到对象表")).Text());
    if (meter)
        meter->setLimit(table ? static_cast<int>(std::min<std::size_t>(table->offsets.size(), INT_MAX)) : 50);
    ReadRecords(records);
    if (meter)
        meter->stop();
    FlushReport();
    return m_result;
}

std::optional<ProjectFileReader::Table> ProjectFileReader::ReadTable() const
{
    const std::int64_t size = m_bytes.size();
    const std::int64_t fixedParts = ProjectFileFormat::kTableHeaderBytes + ProjectFileFormat::kTrailerBytes;
    if (size < fixedParts)
        return std::nullopt;
    std::int64_t pos = size - ProjectFileFormat::kTrailerSearchBytes;
    TextCursor trailer(m_bytes, pos);
    if (!trailer.Token().startsWith(ProjectFileFormat::kTrailerTag))
        return std::nullopt;
    const std::optional<std::uint64_t> tableOffset = trailer.Unsigned();
    if (!tableOffset || *tableOffset >= static_cast<std::uint64_t>(size - fixedParts)
        || !IsTableTag(m_bytes, static_cast<std::int64_t>(*tableOffset)))
        return std::nullopt;
    Table table;
    table.offset = static_cast<std::int64_t>(*tableOffset);
    const std::int64_t count = (size - table.offset - fixedParts) / ProjectFileFormat::kTableLineBytes;
    pos = table.offset;
    TextCursor cursor(m_bytes, pos);
    cursor.Token();
    table.offsets.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        const std::optional<std::uint64_t> handle = cursor.Unsigned();
        const std::optional<std::uint64_t> offset = cursor.Unsigned();
        if (!handle || !offset)
            return table;
        if (*offset != 0)
            table.offsets.push_back(*offset);
    }
    table.whole = true;
    return table;
}

std::vector<ProjectFileReader::Slot> ProjectFileReader::FindRecords(const std::optional<Table>& table,
                                                                    bool& tableMatches) const
{
    std::int64_t bodyStart = 0;
    TextCursor header(m_bytes, bodyStart);
    header.Token();
    header.Skip(2);
    const std::int64_t bodyEnd = table ? table->offset : m_bytes.size();

    // The places the table names that hold a record line: a record never reaches beyond the next.
    // Each place is looked at once, however often the table names it.
    std::vector<std::int64_t> anchors;
    if (table) {
        std::vector<std::uint64_t> offsets = table->offsets;
        std::sort(offsets.begin(), offsets.end());
        offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
        for (std::uint64_t offset : offsets)
            if (offset >= static_cast<std::uint64_t>(bodyStart) && offset < static_cast<std::uint64_t>(bodyEnd)
                && ParseRecordLine(m_bytes, static_cast<std::int64_t>(offset), bodyEnd))
                anchors.push_back(static_cast<std::int64_t>(offset));
    }

    std::vector<Slot> records;
    auto nextAnchor = anchors.cbegin();
    for (std::int64_t pos = bodyStart; pos < bodyEnd;) {
        while (nextAnchor != anchors.cend() && *nextAnchor <= pos)
            ++nextAnchor;
        const std::int64_t limit = nextAnchor != anchors.cend() ? *nextAnchor : bodyEnd;
        if (!table && IsTableTag(m_bytes, pos))
            break;
        if (const std::optional<RecordLine> line = ParseRecordLine(m_bytes, pos, limit)) {
            Slot slot{static_cast<int>(records.size()) + 1, pos};
            const std::int64_t room = limit - line->dataStart - 2;
            slot.sound = room >= 0 && line->compressedBytes <= static_cast<std::uint64_t>(room)
                         && IsLineEnd(m_bytes, line->dataStart + static_cast<std::int64_t>(line->compressedBytes));
            if (slot.sound) {
                slot.dataStart = line->dataStart;
                slot.dataBytes = static_cast<std::int64_t>(line->compressedBytes);
                slot.outputBound = line->outputBound;
                pos = slot.dataStart + slot.dataBytes + 2;
            } else {
                pos = NextMark(m_bytes, line->dataStart, limit);
            }
            records.push_back(slot);
            continue;
        }
        // Bytes that hold no record line: a record lost, unless it is the end of a file whose
        // table could not be found, which no record follows. (A table tag here, before the table,
        // is such bytes too: the search goes on after it.)
        const std::int64_t next = NextMark(m_bytes, pos + 1, limit);
        const bool tableLeft = !table && next == bodyEnd && IsTableRemnant(m_bytes, pos, next);
        if (!IsBlankRun(m_bytes, pos, next) && !tableLeft)
            records.push_back(Slot{static_cast<int>(records.size()) + 1, pos});
        pos = next;
    }

    // The table is trusted when it is whole, in file order, and names every record found.
    tableMatches = table && table->whole && table->offsets.size() == records.size()
                   && std::is_sorted(table->offsets.cbegin(), table->offsets.cend());
    for (std::size_t i = 0; tableMatches && i < records.size(); ++i)
        tableMatches = table->offsets[i] == static_cast<std::uint64_t>(records[i].offset);
    return records;
}

void ProjectFileReader::ReadRecords(const std::vector<Slot>& records)
{
    CHostAppProgressMeter* meter = m_contex.GetProgressMeter();
    const Decoder decoder(m_limits, m_bytes.size());
    for (const Slot& slot : records) {
        bool goOn = true;
        if (slot.number > m_limits.maxRecords) {
            RestNotRead(slot, Limit::Records);
            goOn = false;
        } else if (!slot.sound) {
            Skipped(slot, Skip::Damaged);
        } else {
            Decoded decoded;
            decoder.Decode(m_bytes.sliced(slot.dataStart, slot.dataBytes), slot.outputBound, decoded);
            goOn = Take(slot, decoded);
        }
        FlushReport();
        if (meter)
            meter->meterProgress();
        if (!goOn)
            break;
    }
}

bool ProjectFileReader::Take(const Slot& slot, Decoded& decoded)
{
    // The file's totals are spent in file order.
    m_nXmlBytesLeft -= decoded.xmlBytes;
    m_nMarkupLeft -= decoded.markup;
    if (m_nXmlBytesLeft < 0 || m_nMarkupLeft < 0) {
        RestNotRead(slot, m_nXmlBytesLeft < 0 ? Limit::TotalXml : Limit::TotalMarkup);
        return false;
    }
    if (decoded.status == Decoded::Status::OverLimit) {
        Skipped(slot, Skip::OverLimit, LimitText(decoded.limit));
        return true;
    }
    if (decoded.status != Decoded::Status::Parsed) {
        Skipped(slot, Skip::Damaged);
        return true;
    }
    try {
        const pugi::xml_node item = decoded.doc.child(ProjectFileFormat::kItemElement);
        const pugi::xml_node first = FirstElement(item);
        if (first && std::strcmp(first.name(), ProjectFileFormat::kIndustryElement) == 0) {
            ++m_result.objectsRead;
            if (m_industryHandler)
                m_industryHandler(platform::xml::ElementText(first));
            return true;
        }
        const pugi::xml_node content = NextElement(first);
        if (!content || std::strcmp(content.name(), ProjectFileFormat::kObjectElement) != 0) {
            Skipped(slot, Skip::Damaged);
            return true;
        }
        TakeObject(slot, platform::xml::ElementText(first), decoded);
    } catch (const std::bad_alloc&) {
        Skipped(slot, Skip::Damaged);
    }
    return true;
}

void ProjectFileReader::TakeObject(const Slot& slot, const QString& className, const Decoded& decoded)
{
    const pugi::xml_node content = NextElement(FirstElement(decoded.doc.child(ProjectFileFormat::kItemElement)));
    std::unique_ptr<platform::RuntimeObject> created(platform::ClassRegistry::Create(className));
    CQuorelObject* object = platform::RuntimeCast<CQuorelObject>(created.get());
    CQuorelProject* project = m_contex.GetProject();
    if (!object || !project) {
        Skipped(slot, Skip::UnknownClass, className);
        return;
    }
    // A record read twice would give the project a second object under one handle; it is left
    // out before it reads anything, so it cannot disturb the objects of the first.
    const std::uint64_t handle = HandleOf(content);
    if (handle != 0 && m_cHandlesRead.count(handle)) {
        Skipped(slot, Skip::Duplicate, CInfoHandle(static_cast<std::int64_t>(handle)).ToAscii());
        return;
    }
    object->LoadFromXML(content, &m_contex, nullptr);
    if (project->AppendQuorelObject(object) != 0) {
        Skipped(slot, Skip::UnknownClass, className);
        return;
    }
    created.release();
    ++m_result.objectsRead;
    if (handle != 0)
        m_cHandlesRead.insert(handle);
}

void ProjectFileReader::Skipped(const Slot& slot, Skip reason, const QString& detail)
{
    m_result.skipped.push_back({slot.number, slot.offset, reason});
    const QString number = QString::number(slot.number);
    switch (reason) {
    case Skip::Damaged:
        ++m_result.recordsDamaged;
        Report(CResourceString(40872, QStringLiteral("项目文件中的第 %1 个对象已损坏，未能读入")).Text().arg(number));
        break;
    case Skip::UnknownClass:
        ++m_result.unknownClasses;
        Report(CResourceString(40876, QStringLiteral("项目文件中的对象类型“%1”无法识别，已跳过")).Text().arg(detail));
        break;
    case Skip::Duplicate:
        ++m_result.duplicates;
        Report(CResourceString(40860, QStringLiteral("项目文件中的第 %1 个对象与前面的对象句柄相同（%2），已跳过"))
                   .Text()
                   .arg(number, detail));
        break;
    case Skip::OverLimit:
        ++m_result.overLimit;
        Report(CResourceString(40861, QStringLiteral("项目文件“%1”超出限制（%2），第 %3 个对象未能读入"))
                   .Text()
                   .arg(m_strFileName, detail, number));
        break;
    }
}

QString ProjectFileReader::LimitText(Limit limit) const
{
    for (const LimitDescription& entry : kLimitTexts) {
        if (entry.limit != limit)
            continue;
        const std::int64_t value = entry.value(m_limits, m_bytes.size());
        const QString shown = entry.megabytes ? QString::number(static_cast<double>(value) / (1 << 20), 'g', 6)
                                              : QString::number(value);
        return CResourceString(entry.stringId, QString::fromUtf16(entry.text)).Text().arg(shown);
    }
    return {};
}

void ProjectFileReader::RestNotRead(const Slot& slot, Limit limit)
{
    m_result.limitReached = true;
    Report(CResourceString(40862, QStringLiteral("项目文件“%1”超出限制（%2），从第 %3 个对象起未能读入"))
               .Text()
               .arg(m_strFileName, LimitText(limit), QString::number(slot.number)));
}

void ProjectFileReader::Report(const QString& line)
{
    if (CReport* report = m_contex.GetReport())
        report->addRecord(ERRCODE_FILE_OPEN, line, m_strFileName);
}

void ProjectFileReader::FlushReport()
{
    if (CReport* report = m_contex.GetReport())
        report->Flush();
}
