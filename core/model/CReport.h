#pragma once
// An ordered list of messages (code, description, two user messages) collected during a piece of
// work and shown by the program. Codes 0 to 600 are errors, above 600 warnings, -1 an information line.
#include <QString>
#include <vector>

struct ReportRecord {
    int code = -1;
    QString description;
    QString userMessage1;
    QString userMessage2;
};

class CReport {
public:
    CReport() = default;
    CReport(const CReport&) = default;
    CReport& operator=(const CReport&) = default;
    virtual ~CReport() = default;

    // Appends a record; false, adding nothing, when the description is null.
    bool addRecord(int code, const QString& description, const QString& message1 = QString(),
                   const QString& message2 = QString());
    unsigned nRecords() const { return static_cast<unsigned>(m_records.size()); }
    // Record fields; the caller keeps i below nRecords().
    int recordCode(unsigned i) const { return m_records[i].code; }
    const QString& recordDesc(unsigned i) const { return m_records[i].description; }
    const QString& recordUserMessage1(unsigned i) const { return m_records[i].userMessage1; }
    const QString& recordUserMessage2(unsigned i) const { return m_records[i].userMessage2; }
    const std::vector<ReportRecord>& records() const { return m_records; }

    void Empty() { m_records.clear(); }
    // Hands the records over to whoever shows them. The base keeps them.
    virtual void Flush() {}
    // Writes every record as a line of right-aligned columns (8, 32, 64, 64 characters);
    // nothing happens when the file cannot be opened.
    void dumpRecords(const QString& fileName) const;

private:
    std::vector<ReportRecord> m_records;
};
