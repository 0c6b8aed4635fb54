#include "office/project/ProjectFileWriter.h"

#include "core/model/CQuorelObject.h"
#include "office/project/ProjectFileFormat.h"
#include "platform/Xml.h"

#include <QIODevice>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

QString Line(const char* format, auto... values)
{
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof buffer, format, values...);
    return QString::fromLatin1(buffer, std::clamp(length, 0, int(sizeof buffer) - 1));
}

// The "Item" document element with the layout of every record: a line feed and a tab before each
// child, a line feed after the last.
pugi::xml_node NewItem(pugi::xml_document& doc)
{
    return doc.append_child(ProjectFileFormat::kItemElement);
}

QByteArray Finished(pugi::xml_document& doc, pugi::xml_node item)
{
    if (!platform::xml::CloseElement(item, 0))
        return {};
    return platform::xml::SaveToBytes(doc);
}

} // namespace

ProjectFileWriter::ProjectFileWriter(QIODevice& device) : m_device(device) {}

bool ProjectFileWriter::Fail(const QString& reason)
{
    if (m_strError.isEmpty())
        m_strError = reason.isEmpty() ? QStringLiteral("write error") : reason;
    return false;
}

bool ProjectFileWriter::Put(const QByteArray& bytes)
{
    if (Failed())
        return false;
    if (m_device.write(bytes) != bytes.size())
        return Fail(m_device.errorString());
    m_nOffset += bytes.size();
    return true;
}

bool ProjectFileWriter::WriteHeader()
{
    return Put(ProjectFileFormat::Utf16(ProjectFileFormat::kHeader) + ProjectFileFormat::Utf16(u"\n"));
}

QByteArray ProjectFileWriter::ObjectXml(CQuorelObject& object)
{
    using namespace platform::xml;
    try {
        pugi::xml_document doc;
        pugi::xml_node item = NewItem(doc);
        const pugi::xml_node className = AppendTextElement(item, ProjectFileFormat::kClassNameElement,
                                                           QString::fromLatin1(object.GetRuntimeClass()->name), 0);
        pugi::xml_node content = AppendElement(item, ProjectFileFormat::kObjectElement, 0);
        if (!item || !className || !content || !object.SaveToXML(doc, content, 1))
            return {};
        return Finished(doc, item);
    } catch (const std::bad_alloc&) {
        return {};
    }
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

bool ProjectFileWriter::WriteObject(CQuorelObject& object)
{
    if (Failed())
        return false;
    const QByteArray xml = ObjectXml(object);
    if (xml.isEmpty())
        return Fail(QStringLiteral("%1 could not be written").arg(QString::fromLatin1(object.GetRuntimeClass()->name)));
    return WriteCompressedObject(object.RetHandle().Value(), xml);
}

bool ProjectFileWriter::WriteIndustryRecord(const QString& industry)
{
    if (Failed())
        return false;
    const QByteArray xml = IndustryXml(industry);
    if (xml.isEmpty())
        return Fail(QStringLiteral("the configuration-set name could not be written"));
    return WriteCompressedObject(0, xml);
}

QByteArray ProjectFileWriter::Compress(const QByteArray& xml)
{
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    QByteArray out;
    try {
        out.reserve(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(xml.size()))) + 64);
        const auto* input = reinterpret_cast<const Bytef*>(xml.constData());
        std::int64_t rest = xml.size();
        char buffer[ProjectFileFormat::kChunk];
        int status = Z_OK;
        // Each step offers at most one chunk of input; the last one finishes the stream.
        while (status == Z_OK) {
            const std::int64_t chunk = std::min<std::int64_t>(rest, ProjectFileFormat::kChunk);
            stream.next_in = const_cast<Bytef*>(input);
            stream.avail_in = static_cast<uInt>(chunk);
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            status = deflate(&stream, chunk == rest ? Z_FINISH : Z_SYNC_FLUSH);
            const std::int64_t consumed = chunk - stream.avail_in;
            input += consumed;
            rest -= consumed;
            out.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
        }
        deflateEnd(&stream);
        return status == Z_STREAM_END ? out : QByteArray();
    } catch (const std::bad_alloc&) {
        deflateEnd(&stream);
        return {};
    }
}

bool ProjectFileWriter::WriteCompressedObject(std::uint64_t handle, const QByteArray& xml)
{
    const QByteArray compressed = Compress(xml);
    if (compressed.isEmpty())
        return Fail(QStringLiteral("compression failed"));
    m_entries.push_back({handle, static_cast<std::uint64_t>(m_nOffset)});
    const QString line = Line("obj%d %lld %lld\n", RecordCount(), static_cast<long long>(compressed.size()),
                              static_cast<long long>(ProjectFileFormat::OutputBound(xml.size())));
    return Put(ProjectFileFormat::Utf16(line)) && Put(compressed) && Put(QByteArrayLiteral("\r\n"));
}

bool ProjectFileWriter::Finish()
{
    if (Failed())
        return false;
    if (m_entries.empty())
        return true;
    const std::int64_t tableOffset = m_nOffset;
    QString table = ProjectFileFormat::kTableTag.toString() + u'\n';
    for (const Entry& entry : m_entries)
        table += Line("%08llu %08llu\n", static_cast<unsigned long long>(entry.handle),
                      static_cast<unsigned long long>(entry.offset));
    table += ProjectFileFormat::kTrailerTag.toString() + Line(" %08lld", static_cast<long long>(tableOffset));
    return Put(ProjectFileFormat::Utf16(table));
}
