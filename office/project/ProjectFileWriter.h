#pragma once
// Writes a project file into a device: the header, one compressed record per stored object and
// for the configuration-set name, then the table of where each record starts and the trailer that
// points to the table (the layout is in ProjectFileFormat.h). The caller decides the order of the
// records. Every step answers false after a failure (the device refused bytes, an object could
// not write its XML, memory ran out) and leaves the reason in ErrorString(); nothing is written
// after a failure.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class CQuorelObject;
class QIODevice;

class ProjectFileWriter {
public:
    // Writes from the device's current position, which counts as offset 0.
    explicit ProjectFileWriter(QIODevice& device);

    bool WriteHeader();
    // The object's record ("ClassName" and "Object") and its table entry with its handle.
    bool WriteObject(CQuorelObject& object);
    // The configuration-set record ("CurrentIndustryName"); its table entry has the handle 0.
    bool WriteIndustryRecord(const QString& industry);
    // The table and the trailer, when at least one record was written.
    bool Finish();

    const QString& ErrorString() const { return m_strError; }
    bool Failed() const { return !m_strError.isEmpty(); }
    int RecordCount() const { return static_cast<int>(m_entries.size()); }

    // The XML document of one object record; empty when the object could not write itself.
    static QByteArray ObjectXml(CQuorelObject& object);
    // The XML document of the configuration-set record.
    static QByteArray IndustryXml(const QString& industry);
    // One zlib stream of the bytes at the default level, compressed in steps of 32 KB of input
    // (a sync flush after each step but the last); empty when zlib failed.
    static QByteArray Compress(const QByteArray& xml);

private:
    struct Entry {
        std::uint64_t handle;
        std::uint64_t offset;
    };

    // The record of one XML document, with its table entry.
    bool WriteCompressedObject(std::uint64_t handle, const QByteArray& xml);
    bool Put(const QByteArray& bytes);
    bool Fail(const QString& reason);

    QIODevice& m_device;
    std::int64_t m_nOffset = 0;
    std::vector<Entry> m_entries;
    QString m_strError;
};
