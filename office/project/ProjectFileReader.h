#pragma once
// Reads a project file (layout in ProjectFileFormat.h) into the project of a context. Every stored
// object is re-created by its class name, reads its XML with the context, and is handed to the
// project (CQuorelProject::AppendQuorelObject); the configuration-set record goes to the industry
// handler.
//
// The file is untrusted. The records are found one after the other from the header on, each
// checked on its own: its line, its length (the CR LF must follow its bytes, and it must end
// before the next record the table names) and its zlib stream, which must fill the record exactly
// and pass its checksum. The table's offsets are where records begin: a record whose length is
// wrong cannot hide the ones after it. A record that fails is skipped and named, and the reading
// goes on at the next record line found after it (or the next one the table names), so damage to
// one record costs no other. The table counts as used when it is whole and names exactly the
// records found. Records of the same handle as one read before are skipped with a warning.
//
// Memory and time stay bounded whatever the file claims (Limits): the XML a record and the whole
// file inflate to, the XML's nodes and nesting, the records, and the fields and rows of a table.
// A record over a limit of its own is skipped; once the file's totals are spent the rest is not
// read. Each such case gives a report record naming the file and the limit.
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

class CDelvanContex;

class ProjectFileReader {
public:
    struct Limits {
        // XML of the whole file: at most this many bytes per byte of the file, but never fewer
        // than minXmlBytes nor more than maxXmlBytes; one record at most maxRecordXmlBytes.
        std::int64_t xmlPerFileByte = 200;
        std::int64_t minXmlBytes = std::int64_t(16) << 20;
        std::int64_t maxXmlBytes = std::int64_t(2) << 30;
        std::int64_t maxRecordXmlBytes = std::int64_t(512) << 20;
        // Markup ('<' and attributes, an upper bound of the XML's nodes and attributes) of the
        // whole file, per byte of the file, with a floor and a ceiling; of one record. A saved
        // project holds about one per byte; a node of a document takes some 64 bytes, so that a
        // file of 4 MB parses to no more than about 600 MB.
        std::int64_t markupPerFileByte = 2;
        std::int64_t minMarkup = 1'000'000;
        std::int64_t maxMarkup = 128'000'000;
        std::int64_t maxRecordMarkup = 32'000'000;
        int maxDepth = 64;             // elements within elements, "Item" counted
        int maxRecords = 1'000'000;    // records of one file
        int maxFields = 1000;          // "Field" or "Value" elements of one element
        int maxRows = 2'000'000;       // elements of one element
    };

    enum class Skip {
        Damaged,       // unreadable: its line, length or stream is broken, or its XML is no item
        UnknownClass,  // a class nobody registered, or not a stored class
        Duplicate,     // the handle of a record read before
        OverLimit,     // beyond one of the limits
    };
    // The limits a file can reach (for the report's texts).
    enum class Limit { RecordXml, TotalXml, RecordMarkup, TotalMarkup, Depth, Fields, Rows, Records };

    struct SkippedRecord {
        int number = 0;              // 1 for the first record of the file, counted in file order
        std::int64_t offset = 0;     // of its record line, or of the unreadable bytes
        Skip reason = Skip::Damaged;
    };

    struct Result {
        bool isProjectFile = false;  // the file begins with the header
        bool tableUsed = false;      // the table is whole and names exactly the records found
        int objectsRead = 0;         // records read and handed on (the set-name record included)
        int recordsDamaged = 0;      // records that could not be read (Skip::Damaged)
        int unknownClasses = 0;      // Skip::UnknownClass
        int duplicates = 0;          // Skip::Duplicate
        int overLimit = 0;           // Skip::OverLimit
        bool limitReached = false;   // a total was spent: the rest of the file was not read
        std::vector<SkippedRecord> skipped;   // in file order
        // Something of the file was lost or left out: no usable table, or records skipped.
        bool Damaged() const { return !tableUsed || !skipped.empty() || limitReached; }
    };
    using IndustryHandler = std::function<void(const QString& name)>;

    // The bytes must outlive the reader. The context's project takes the objects; its report
    // receives the records about skipped parts and is flushed after each record; its progress
    // meter (if any) shows one step per record.
    ProjectFileReader(QByteArrayView bytes, CDelvanContex& contex);

    void SetIndustryHandler(IndustryHandler handler) { m_industryHandler = std::move(handler); }
    void SetLimits(const Limits& limits) { m_limits = limits; }

    // Reads the whole file. phaseText is the progress meter's text; fileName names the file in
    // report records.
    Result Read(const QString& phaseText, const QString& fileName);

    // True when the file's first token begins with "InfoDelvan".
    static bool HasHeader(QByteArrayView bytes);
    // The inflated bytes of one zlib stream, which must fill the compressed bytes exactly and
    // inflate to at most bound bytes; nothing for a damaged stream or one that would exceed.
    static std::optional<QByteArray> Inflate(QByteArrayView compressed, std::int64_t bound);

private:
    struct Slot;
    struct Decoded;
    class Decoder;
    struct Table;

    std::optional<Table> ReadTable() const;
    // Where the records are, from the header to the table (or the end), in file order.
    std::vector<Slot> FindRecords(const std::optional<Table>& table, bool& tableMatches) const;
    void ReadRecords(const std::vector<Slot>& records);
    // Hands on one decoded record; false when a total is spent and reading must stop.
    bool Take(const Slot& slot, Decoded& decoded);
    void TakeObject(const Slot& slot, const QString& className, const Decoded& decoded);

    // Counts the record as skipped, with its report record; detail is the class name, the handle
    // or the limit.
    void Skipped(const Slot& slot, Skip reason, const QString& detail = QString());
    // A total is spent: the records from this one on are not read.
    void RestNotRead(const Slot& slot, Limit limit);
    QString LimitText(Limit limit) const;
    void Report(const QString& line);
    void FlushReport();

    QByteArrayView m_bytes;
    CDelvanContex& m_contex;
    IndustryHandler m_industryHandler;
    Limits m_limits;
    Result m_result;
    QString m_strFileName;
    std::int64_t m_nXmlBytesLeft = 0;
    std::int64_t m_nMarkupLeft = 0;
    std::unordered_set<std::uint64_t> m_cHandlesRead;   // of the objects taken
};
