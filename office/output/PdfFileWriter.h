#pragma once
// The object layer of a PDF file (version 1.4) written front to back into a device: numbered
// objects, streams compressed with zlib at the fastest level, the cross-reference table and the
// trailer. Objects may be written in any order; a number can be reserved before its object is
// written (the page tree that every page names, the resources written at the end).
#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

class QIODevice;

class PdfFileWriter {
public:
    // The device is not owned and must stay open for writing until Finish.
    explicit PdfFileWriter(QIODevice* out);

    // A new object number; its object is written later with BeginObject or WriteStream.
    int Reserve();
    // Starts the reserved object (a new one for 0) and returns its number; Write its body, then
    // EndObject.
    int BeginObject(int id = 0);
    void Write(const QByteArray& bytes);
    void Write(const char* text);
    void EndObject();
    // An object holding a stream: dictionary entries (without /Length and /Filter) and the data,
    // deflated. Returns its number (a new one for 0).
    int WriteStream(const QByteArray& entries, const QByteArray& data, int id = 0);

    // The cross-reference table and the trailer naming the catalog and the information
    // dictionary. False when anything could not be written or an object was reserved and never
    // written.
    bool Finish(int catalog, int info);
    bool IsGood() const { return m_good; }

    // Texts and numbers as PDF writes them.
    static QByteArray TextString(const QString& text);       // <FEFF...> (UTF-16BE)
    static QByteArray Name(const QByteArray& name);         // /Name, delimiters escaped
    // At most decimals (up to 8) digits after the point, no trailing zeros, no exponent.
    static void AppendNumber(std::string& out, double value, int decimals);
    static void AppendNumber(QByteArray& out, double value, int decimals);
    static QByteArray Deflate(const QByteArray& data);

private:
    QIODevice* m_out;
    qint64 m_offset = 0;
    std::vector<qint64> m_offsets; // by object number; -1 while reserved
    bool m_good = true;
};
