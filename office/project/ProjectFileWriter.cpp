/*
 * Writes a project file to a device: header, one compressed record per object, then a table of
 * handles and offsets. Each object is turned into XML on the calling thread and queued at the
 * compressor, and finished records are written in the order they were queued. The caller writes
 * the header first, then the records, and calls Finish last, since records may stay queued until
 * then. The first failure is kept, and later calls give up on it.
 */
#include "office/project/ProjectFileWriter.h"

#include "core/model/CQuorelObject.h"
#include "office/project/ProjectFileCompressor.h"
#include "office/project/ProjectFileFormat.h"
#include "platform/Xml.h"

#include <QIODevice>

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

// The values must match the format's conversions exactly, which is why callers cast them. snprintf
// returns the length it wanted, or a negative value on error, so the clamp keeps the read inside
// the buffer: 200 becomes 127, and -1 becomes 0 and gives an empty string.
QString Line(const char* format, auto... values)
{
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof buffer, format, values...);
    return QString::fromLatin1(buffer, std::clamp(length, 0, int(sizeof buffer) - 1));
}

// Collects what the document writes.
class ByteWriter : public pugi::xml_writer {
public:
    explicit ByteWriter(QByteArray& out) : m_out(out) {}
    void write(const void* data, size_t size) override
    {
        // pugixml may deliver the document in several chunks, so each is appended.
        m_out.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }

private:
    QByteArray& m_out;
};

// The "Item" document element, after emptying the document.
pugi::xml_node NewItem(pugi::xml_document& doc)
{
    doc.reset();
    return doc.append_child(ProjectFileFormat::kItemElement);
}

// The item closed (a line feed after its last child) and the document as UTF-8 text, exactly as
// it stands: no declaration, no indentation beyond its text nodes.
QByteArray Finished(pugi::xml_document& doc, pugi::xml_node item)
{
    // An empty array is the sign of failure that the callers pass up to WriteObject and
    // WriteIndustryRecord.
    if (!platform::xml::CloseElement(item, 0))
        return {};
    QByteArray text;
    ByteWriter writer(text);
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return text;
}

} // namespace

ProjectFileWriter::ProjectFileWriter(QIODevice& device, int workers)
    : m_device(device),
      m_pCompressor(std::make_unique<ProjectFileCompressor>(workers < 0 ? ProjectFileCompressor::DefaultWorkers() : workers)),
      m_pDocument(std::make_unique<pugi::xml_document>())
{
}

ProjectFileWriter::~ProjectFileWriter() = default;

bool ProjectFileWriter::Fail(const QString& reason)
{
    // Only the first reason is kept, and an empty one is replaced so that a failure always leaves
    // a text.
    if (m_strError.isEmpty())
        m_strError = reason.isEmpty() ? QStringLiteral("write error") : reason;
    return false;
}

bool ProjectFileWriter::Put(const QByteArray& bytes)
{
    if (Failed())
        return false;
    // A short write counts as a failure. The offset advances only after a full write, as the table
    // is built from it.
    if (m_device.write(bytes) != bytes.size())
        return Fail(m_device.errorString());
    m_nOffset += bytes.size();
    return true;
}

bool ProjectFileWriter::WriteHeader()
{
    return Put(ProjectFileFormat::Utf16(ProjectFileFormat::kHeader) + ProjectFileFormat::Utf16(u"\n"));
}

QByteArray ProjectFileWriter::ObjectXml(pugi::xml_document& doc, CQuorelObject& object)
{
    using namespace platform::xml;
    try {
        pugi::xml_node item = NewItem(doc);
        const pugi::xml_node className = AppendTextElement(item, ProjectFileFormat::kClassNameElement,
                                                           QString::fromLatin1(object.GetRuntimeClass()->name), 0);
        pugi::xml_node content = AppendElement(item, ProjectFileFormat::kObjectElement, 0);
        if (!item || !className || !content || !object.SaveToXML(doc, content, 1))
            return {};
        QByteArray text = Finished(doc, item);
        // Frees the tree at once, because WriteObject reuses one document for all objects.
        doc.reset();
        return text;
    } catch (const std::bad_alloc&) {
        doc.reset();
        return {};
    }
}

QByteArray ProjectFileWriter::ObjectXml(CQuorelObject& object)
{
    pugi::xml_document doc;
    return ObjectXml(doc, object);
}

QByteArray ProjectFileWriter::IndustryXml(const QString& industry)
{
    using namespace platform::xml;
    try {
        pugi::xml_document doc;
        pugi::xml_node item = NewItem(doc);
        if (!item || !AppendTextElement(item, ProjectFileFormat::kIndustryElement, industry, 0, true))
            return {};
        return Finished(doc, item);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

QByteArray ProjectFileWriter::Compress(const QByteArray& xml)
{
    return ProjectFileCompressor::CompressWhole(xml);
}

bool ProjectFileWriter::WriteObject(CQuorelObject& object)
{
    if (Failed())
        return false;
    QByteArray xml = ObjectXml(*m_pDocument, object);
    if (xml.isEmpty())
        return Fail(QStringLiteral("%1 could not be written").arg(QString::fromLatin1(object.GetRuntimeClass()->name)));
    return Queue(object.RetHandle().Value(), std::move(xml));
}

bool ProjectFileWriter::WriteIndustryRecord(const QString& industry)
{
    if (Failed())
        return false;
    QByteArray xml = IndustryXml(industry);
    if (xml.isEmpty())
        return Fail(QStringLiteral("the configuration-set name could not be written"));
    // The record has no object, so it stands in the table under handle 0.
    return Queue(0, std::move(xml));
}

bool ProjectFileWriter::Queue(std::uint64_t handle, QByteArray xml)
{
    // Handles wait in step with the compressor's queue and are paired again by position in
    // WriteCompressed. True here does not mean that the record has reached the device.
    m_cQueuedHandles.push_back(handle);
    m_pCompressor->Submit(std::move(xml));
    return WriteCompressed(false);
}

bool ProjectFileWriter::WriteCompressed(bool all)
{
    // Beyond the budget the caller waits, unless the newest record is the only one queued.
    const auto mustWait = [this] {
        return m_pCompressor->PendingBytes() > kMaxQueuedBytes && m_pCompressor->Pending() > 1;
    };
    while (!Failed() && m_pCompressor->Pending() > 0 && (all || m_pCompressor->FrontDone() || mustWait())) {
        const std::optional<ProjectFileCompressor::Compressed> record = m_pCompressor->Take();
        if (!record || record->bytes.isEmpty())
            return Fail(QStringLiteral("compression failed"));
        // Noted before the record line is written, so the offset is that of the line, not of the
        // compressed bytes. The push also numbers the record: the first becomes "obj1".
        m_entries.push_back({m_cQueuedHandles.front(), static_cast<std::uint64_t>(m_nOffset)});
        m_cQueuedHandles.pop_front();
        const QString line = Line("obj%d %lld %lld\n", static_cast<int>(m_entries.size()),
                                  static_cast<long long>(record->bytes.size()),
                                  static_cast<long long>(ProjectFileFormat::OutputBound(record->xmlBytes)));
        // The size in the line leaves out the closing CR LF, which is two plain bytes and not
        // UTF-16.
        if (!Put(ProjectFileFormat::Utf16(line)) || !Put(record->bytes) || !Put(QByteArrayLiteral("\r\n")))
            return false;
    }
    return !Failed();
}

bool ProjectFileWriter::Finish()
{
    if (Failed() || !WriteCompressed(true))
        return false;
    if (m_entries.empty())
        return true;
    // Taken after the queue is drained, when no record can move the table any more. Handle 42 at
    // offset 1234 gives the row "00000042 00001234"; longer numbers simply widen it.
    const std::int64_t tableOffset = m_nOffset;
    QString table = ProjectFileFormat::kTableTag.toString() + u'\n';
    for (const Entry& entry : m_entries)
        table += Line("%08llu %08llu\n", static_cast<unsigned long long>(entry.handle),
                      static_cast<unsigned long long>(entry.offset));
    table += ProjectFileFormat::kTrailerTag.toString() + Line(" %08lld", static_cast<long long>(tableOffset));
    return Put(ProjectFileFormat::Utf16(table));
}
