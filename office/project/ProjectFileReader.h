#pragma once
// Reads a project file (layout in ProjectFileFormat.h) into the project of a context: through the
// object table when the trailer and the table are sound and name every record, else record after
// record from the header on. Every stored object is re-created by its class name, reads its XML with the context,
// and is handed to the project (CQuorelProject::AppendQuorelObject); the configuration-set record
// goes to the industry handler.
//
// The file is untrusted: every length, count and offset is checked against the bytes there are,
// inflation never writes beyond the bound its record gives (nor beyond kMaxObjectBytes), a table
// is used only when it names each record once, and a record that does not lead on ends the
// sequential read. A
// damaged or unknown record is skipped with one report record, and the other records are still
// read.
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CDelvanContex;

class ProjectFileReader {
public:
    struct Result {
        bool isProjectFile = false;  // the file begins with the header
        bool tableUsed = false;      // read through the table and trailer
        int objectsRead = 0;         // records read and handed on (the set-name record included)
        int recordsDamaged = 0;      // records that could not be inflated or parsed
        int unknownClasses = 0;      // records of a class nobody registered, or not a stored class
        // Something of the file was lost: no usable table, or records skipped.
        bool Damaged() const { return !tableUsed || recordsDamaged > 0 || unknownClasses > 0; }
    };
    using IndustryHandler = std::function<void(const QString& name)>;

    // The bytes must outlive the reader. The context's project takes the objects; its report
    // receives the records about skipped parts and is flushed after each record; its progress
    // meter (if any) shows one step per record.
    ProjectFileReader(QByteArrayView bytes, CDelvanContex& contex);

    void SetIndustryHandler(IndustryHandler handler) { m_industryHandler = std::move(handler); }

    // Reads the whole file. phaseText is the progress meter's text; fileName names the file in
    // report records.
    Result Read(const QString& phaseText, const QString& fileName);

    // True when the file's first token begins with "InfoDelvan".
    static bool HasHeader(QByteArrayView bytes);
    // The inflated bytes of one zlib stream, which must end within the compressed bytes and
    // inflate to at most bound bytes; nothing for a damaged stream or one that would exceed.
    static std::optional<QByteArray> Inflate(QByteArrayView compressed, std::int64_t bound);

private:
    enum class Outcome {
        Read,          // a record was read (or skipped as damaged); the read goes on after it
        TableReached,  // the table begins here: the sequential read is over
        NotARecord,    // nothing readable here: the read stops
    };
    struct TableEntry {
        std::uint64_t handle;
        std::uint64_t offset;
    };

    // The entries of the table; nothing when the trailer or the table is not sound.
    std::optional<std::vector<TableEntry>> ReadTable() const;
    // True when the table names exactly the records between the header and the table, in order.
    bool ListsEveryRecord(const std::vector<TableEntry>& entries, std::int64_t tableOffset) const;
    void ReadByTable(const std::vector<TableEntry>& entries);
    void ReadSequentially();
    // Reads one record at pos; pos moves past what was read.
    Outcome ReadObject(std::int64_t& pos);
    // Parses and hands on the XML of one record.
    void TakeItem(const QByteArray& xml);
    // Counts the current record as lost, with its report record.
    void RecordDamaged();
    void Skipped(int stringId, const QString& text, const QString& detail);
    void FlushReport();

    QByteArrayView m_bytes;
    CDelvanContex& m_contex;
    IndustryHandler m_industryHandler;
    Result m_result;
    QString m_strFileName;
    int m_nRecordNumber = 0;
};
