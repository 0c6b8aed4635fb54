#include "office/project/ProjectFileReader.h"

#include "office/project/ProjectFileFormat.h"
#include "host/CDelvanContex.h"
#include "host/CHostAppProgressMeter.h"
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

namespace {

// The longest token the reader looks at; longer runs are read in pieces.
constexpr int kMaxTokenUnits = 64;
// Decimal digits of the largest 64-bit number.
constexpr int kMaxDigits = 20;

// Reading UTF-16 little-endian text anywhere in the bytes (records of odd length put text at odd
// offsets). Every read stays inside the bytes.
class TextCursor {
public:
    TextCursor(QByteArrayView bytes, std::int64_t& pos) : m_bytes(bytes), m_pos(pos) {}

    bool AtEnd() const { return m_pos + 1 >= m_bytes.size(); }

    void SkipSpace()
    {
        while (!AtEnd() && IsSpace(Unit()))
            m_pos += 2;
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

    // The next unsigned decimal number; nothing when there is none or it does not fit 64 bits.
    std::optional<std::uint64_t> Unsigned()
    {
        SkipSpace();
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

    // Moves on by n bytes, at most to the end; false when fewer were left.
    bool Skip(std::int64_t n)
    {
        const std::int64_t left = m_bytes.size() - m_pos;
        m_pos += std::min(n, left);
        return n <= left;
    }

private:
    char16_t Unit() const
    {
        const auto low = static_cast<unsigned char>(m_bytes[m_pos]);
        const auto high = static_cast<unsigned char>(m_bytes[m_pos + 1]);
        return static_cast<char16_t>(low | (high << 8));
    }
    static bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

    QByteArrayView m_bytes;
    std::int64_t& m_pos;
};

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

} // namespace

ProjectFileReader::ProjectFileReader(QByteArrayView bytes, CDelvanContex& contex) : m_bytes(bytes), m_contex(contex) {}

bool ProjectFileReader::HasHeader(QByteArrayView bytes)
{
    std::int64_t pos = 0;
    return TextCursor(bytes, pos).Token().startsWith(ProjectFileFormat::kHeaderPrefix);
}

ProjectFileReader::Result ProjectFileReader::Read(const QString& phaseText, const QString& fileName)
{
    m_result = Result();
    m_strFileName = fileName;
    m_nRecordNumber = 0;
    m_result.isProjectFile = HasHeader(m_bytes);
    if (!m_result.isProjectFile)
        return m_result;

    CHostAppProgressMeter* meter = m_contex.GetProgressMeter();
    const std::wstring phase = phaseText.toStdWString();
    if (meter)
        meter->start(phase.c_str());
    if (const auto entries = ReadTable(); entries && !entries->empty()) {
        m_result.tableUsed = true;
        if (meter)
            meter->setLimit(static_cast<int>(std::min<std::size_t>(entries->size(), INT_MAX)));
        ReadByTable(*entries);
    } else {
        Skipped(40874, QStringLiteral("项目文件不完整，没有找到对象表"), QString());
        if (meter)
            meter->setLimit(50);
        ReadSequentially();
    }
    if (meter)
        meter->stop();
    FlushReport();
    return m_result;
}

std::optional<std::vector<ProjectFileReader::TableEntry>> ProjectFileReader::ReadTable() const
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
    if (!tableOffset || *tableOffset >= static_cast<std::uint64_t>(size - fixedParts))
        return std::nullopt;
    const auto count = (size - static_cast<std::int64_t>(*tableOffset) - fixedParts) / ProjectFileFormat::kTableLineBytes;

    pos = static_cast<std::int64_t>(*tableOffset);
    TextCursor table(m_bytes, pos);
    if (table.Token() != ProjectFileFormat::kTableTag)
        return std::nullopt;
    std::vector<TableEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        const std::optional<std::uint64_t> handle = table.Unsigned();
        const std::optional<std::uint64_t> offset = table.Unsigned();
        if (!handle || !offset)
            return std::nullopt;
        entries.push_back({*handle, *offset});
    }
    if (!ListsEveryRecord(entries, static_cast<std::int64_t>(*tableOffset)))
        return std::nullopt;
    return entries;
}

bool ProjectFileReader::ListsEveryRecord(const std::vector<TableEntry>& entries, std::int64_t tableOffset) const
{
    // The records lie one after the other from the header to the table; a table that names
    // other places (entries lost, moved or repeated) would leave records unread.
    std::vector<std::uint64_t> listed;
    for (const TableEntry& entry : entries)
        if (entry.offset != 0)
            listed.push_back(entry.offset);
    std::int64_t pos = 0;
    TextCursor cursor(m_bytes, pos);
    cursor.Token();
    cursor.Skip(2);
    std::size_t next = 0;
    while (pos < tableOffset) {
        if (next >= listed.size() || listed[next] != static_cast<std::uint64_t>(pos))
            return false;
        ++next;
        if (!cursor.Token().startsWith(ProjectFileFormat::kObjectTag))
            return false;
        const std::optional<std::uint64_t> compressedBytes = cursor.Unsigned();
        if (!compressedBytes || !cursor.Unsigned() || !cursor.Skip(2)
            || *compressedBytes > static_cast<std::uint64_t>(tableOffset - pos))
            return false;
        pos += static_cast<std::int64_t>(*compressedBytes);
        cursor.Skip(2);
    }
    return pos == tableOffset && next == listed.size();
}

void ProjectFileReader::ReadByTable(const std::vector<TableEntry>& entries)
{
    CHostAppProgressMeter* meter = m_contex.GetProgressMeter();
    for (const TableEntry& entry : entries) {
        if (entry.offset != 0) {
            ++m_nRecordNumber;
            std::int64_t pos = static_cast<std::int64_t>(std::min<std::uint64_t>(entry.offset, INT64_MAX));
            if (ReadObject(pos) != Outcome::Read)
                RecordDamaged();
        }
        FlushReport();
        if (meter)
            meter->meterProgress();
    }
}

void ProjectFileReader::ReadSequentially()
{
    CHostAppProgressMeter* meter = m_contex.GetProgressMeter();
    std::int64_t pos = 0;
    TextCursor(m_bytes, pos).Token();
    TextCursor(m_bytes, pos).Skip(2);
    while (pos < m_bytes.size()) {
        const std::int64_t before = pos;
        ++m_nRecordNumber;
        const Outcome outcome = ReadObject(pos);
        FlushReport();
        if (meter)
            meter->meterProgress();
        if (outcome == Outcome::TableReached)
            break;
        if (outcome == Outcome::NotARecord || pos <= before) {
            // Without a readable record line nothing tells where the next record begins; only
            // blanks left over are no loss.
            std::int64_t rest = before;
            if (!TextCursor(m_bytes, rest).Token().isEmpty())
                RecordDamaged();
            break;
        }
    }
}

ProjectFileReader::Outcome ProjectFileReader::ReadObject(std::int64_t& pos)
{
    TextCursor cursor(m_bytes, pos);
    const QString token = cursor.Token();
    if (token == ProjectFileFormat::kTableTag) {
        pos = m_bytes.size();
        return Outcome::TableReached;
    }
    if (!token.startsWith(ProjectFileFormat::kObjectTag))
        return Outcome::NotARecord;
    const std::optional<std::uint64_t> compressedBytes = cursor.Unsigned();
    const std::optional<std::uint64_t> outputBound = cursor.Unsigned();
    if (!compressedBytes || !outputBound || !cursor.Skip(2))
        return Outcome::NotARecord;
    if (*compressedBytes > static_cast<std::uint64_t>(m_bytes.size() - pos)) {
        pos = m_bytes.size();
        return Outcome::NotARecord;
    }
    const QByteArrayView compressed = m_bytes.sliced(pos, static_cast<qsizetype>(*compressedBytes));
    pos += static_cast<std::int64_t>(*compressedBytes);
    cursor.Skip(2);

    const std::int64_t bound = static_cast<std::int64_t>(
        std::min<std::uint64_t>(*outputBound, ProjectFileFormat::kMaxObjectBytes) + ProjectFileFormat::kChunk);
    const std::optional<QByteArray> xml = Inflate(compressed, std::min(bound, ProjectFileFormat::kMaxObjectBytes));
    if (!xml) {
        RecordDamaged();
        return Outcome::Read;
    }
    TakeItem(*xml);
    return Outcome::Read;
}

std::optional<QByteArray> ProjectFileReader::Inflate(QByteArrayView compressed, std::int64_t bound)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    const auto* input = reinterpret_cast<const Bytef*>(compressed.data());
    std::int64_t rest = compressed.size();
    QByteArray out;
    int status = Z_OK;
    try {
        char buffer[ProjectFileFormat::kChunk];
        while (status == Z_OK) {
            if (stream.avail_in == 0) {
                const std::int64_t chunk = std::min<std::int64_t>(rest, ProjectFileFormat::kChunk);
                stream.next_in = const_cast<Bytef*>(input);
                stream.avail_in = static_cast<uInt>(chunk);
                input += chunk;
                rest -= chunk;
            }
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            status = inflate(&stream, Z_SYNC_FLUSH);
            const auto produced = static_cast<std::int64_t>(sizeof buffer - stream.avail_out);
            if (out.size() + produced > bound) {
                status = Z_MEM_ERROR;
                break;
            }
            out.append(buffer, static_cast<qsizetype>(produced));
        }
    } catch (const std::bad_alloc&) {
        status = Z_MEM_ERROR;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

void ProjectFileReader::TakeItem(const QByteArray& xml)
{
    try {
        pugi::xml_document doc;
        const pugi::xml_node item = platform::xml::LoadString(doc, xml) ? doc.child(ProjectFileFormat::kItemElement)
                                                                        : pugi::xml_node();
        const pugi::xml_node first = FirstElement(item);
        if (first && std::strcmp(first.name(), ProjectFileFormat::kIndustryElement) == 0) {
            ++m_result.objectsRead;
            if (m_industryHandler)
                m_industryHandler(platform::xml::ElementText(first));
            return;
        }
        const pugi::xml_node content = NextElement(first);
        if (!content || std::strcmp(content.name(), ProjectFileFormat::kObjectElement) != 0) {
            RecordDamaged();
            return;
        }
        const QString className = platform::xml::ElementText(first);
        std::unique_ptr<platform::RuntimeObject> created(platform::ClassRegistry::Create(className));
        CQuorelObject* object = platform::RuntimeCast<CQuorelObject>(created.get());
        CQuorelProject* project = m_contex.GetProject();
        if (object && project) {
            object->LoadFromXML(content, &m_contex, nullptr);
            if (project->AppendQuorelObject(object) == 0) {
                created.release();
                ++m_result.objectsRead;
                return;
            }
        }
        ++m_result.unknownClasses;
        Skipped(40876, QStringLiteral("项目文件中的对象类型“%1”无法识别，已跳过"), className);
    } catch (const std::bad_alloc&) {
        RecordDamaged();
    }
}

void ProjectFileReader::RecordDamaged()
{
    ++m_result.recordsDamaged;
    Skipped(40872, QStringLiteral("项目文件中的第 %1 个对象已损坏，未能读入"), QString::number(m_nRecordNumber));
}

void ProjectFileReader::Skipped(int stringId, const QString& text, const QString& detail)
{
    CReport* report = m_contex.GetReport();
    if (!report)
        return;
    const CResourceString description(stringId, text);
    const QString line = detail.isNull() ? description.Text() : description.Text().arg(detail);
    report->addRecord(ERRCODE_FILE_OPEN, line, m_strFileName);
}

void ProjectFileReader::FlushReport()
{
    if (CReport* report = m_contex.GetReport())
        report->Flush();
}
