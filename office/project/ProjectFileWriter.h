#pragma once
// Writes a project file into a device: the header, one compressed record per stored object and
// for the configuration-set name, then the table of where each record starts and the trailer that
// points to the table (the layout is in ProjectFileFormat.h). The caller decides the order of the
// records.
//
// Each object writes its XML into one document that the writer keeps and empties for the next;
// the text goes to workers that compress it (ProjectFileCompressor) while the next object writes
// its XML, and the records reach the device in the caller's order. At most about kMaxQueuedBytes
// of XML wait to be compressed (a larger record waits alone).
//
// Every step answers false after a failure (the device refused bytes, an object could not write
// its XML, zlib or memory failed) and leaves the reason in ErrorString(); nothing is written after
// a failure. A record still being compressed fails at the latest in Finish().
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CQuorelObject;
class ProjectFileCompressor;
class QIODevice;
namespace pugi {
class xml_document;
}

class ProjectFileWriter {
public:
    static constexpr std::int64_t kMaxQueuedBytes = std::int64_t(64) << 20;

    // Writes from the device's current position, which counts as offset 0. workers: threads that
    // compress the records (0: the caller's own; below 0: as many as the machine suggests).
    explicit ProjectFileWriter(QIODevice& device, int workers = -1);
    ~ProjectFileWriter();

    bool WriteHeader();
    // The object's record ("ClassName" and "Object") and its table entry with its handle.
    bool WriteObject(CQuorelObject& object);
    // The configuration-set record ("CurrentIndustryName"); its table entry has the handle 0.
    bool WriteIndustryRecord(const QString& industry);
    // The records still being compressed, then the table and the trailer, when at least one
    // record was written.
    bool Finish();

    const QString& ErrorString() const { return m_strError; }
    bool Failed() const { return !m_strError.isEmpty(); }
    // Records written or queued.
    int RecordCount() const { return static_cast<int>(m_entries.size() + m_cQueuedHandles.size()); }

    // The XML document of one object record; empty when the object could not write itself.
    static QByteArray ObjectXml(CQuorelObject& object);
    // The XML document of the configuration-set record.
    static QByteArray IndustryXml(const QString& industry);
    // One zlib stream of the bytes at the default level, compressed in steps of 32 KB of input
    // (a sync flush after each step but the last); empty when zlib failed.
    static QByteArray Compress(const QByteArray& xml);
    // The "Item" document of a stored object, built in doc (emptied first) and written out; empty
    // when the object could not write itself.
    static QByteArray ObjectXml(pugi::xml_document& doc, CQuorelObject& object);

private:
    struct Entry {
        std::uint64_t handle;
        std::uint64_t offset;
    };

    // Queues the record of one XML document, and writes the records whose compression is done
    // (waiting while too much XML is queued).
    bool Queue(std::uint64_t handle, QByteArray xml);
    // Writes the compressed records in order: those done, or all when all is true.
    bool WriteCompressed(bool all);
    bool Put(const QByteArray& bytes);
    bool Fail(const QString& reason);

    QIODevice& m_device;
    std::unique_ptr<ProjectFileCompressor> m_pCompressor;
    std::unique_ptr<pugi::xml_document> m_pDocument;
    std::int64_t m_nOffset = 0;
    std::vector<Entry> m_entries;               // records written
    std::deque<std::uint64_t> m_cQueuedHandles; // records queued, not yet written
    QString m_strError;
};
