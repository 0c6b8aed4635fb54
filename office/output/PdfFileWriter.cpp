/*
 * Writes a PDF file strictly forwards while counting the bytes that reach the device. BeginObject
 * notes the count as each object's position, and Finish turns these positions into the
 * cross-reference table, so output that bypasses Write would shift the entries after it. A failed
 * write sets a flag that silences the later ones, which lets callers check once, at Finish. The
 * static helpers format values and depend on no state.
 */
#include "office/output/PdfFileWriter.h"

#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

PdfFileWriter::PdfFileWriter(QIODevice* out) : m_out(out)
{
    m_offsets.push_back(0); // object 0 heads the free list
    // A binary comment after the header tells transfer programs the file is not text.
    Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

void PdfFileWriter::Write(const QByteArray& bytes)
{
    if (!m_good)
        return;
    // A short write counts as a failure too. The offset counts from the writer's own first byte,
    // so the device has to start out empty.
    if (m_out->write(bytes) != bytes.size()) {
        m_good = false;
        return;
    }
    m_offset += bytes.size();
}

void PdfFileWriter::Write(const char* text)
{
    // Wraps the text without copying it and stops at the first zero byte, so binary data has to go
    // through the other overload.
    Write(QByteArray::fromRawData(text, static_cast<qsizetype>(std::strlen(text))));
}

int PdfFileWriter::Reserve()
{
    m_offsets.push_back(-1);
    return static_cast<int>(m_offsets.size()) - 1;
}

int PdfFileWriter::BeginObject(int id)
{
    if (id <= 0)
        id = Reserve();
    // Noted before the header goes out, since the table must point at the object's number itself.
    m_offsets[static_cast<std::size_t>(id)] = m_offset;
    Write(QByteArray::number(id) + " 0 obj\n");
    return id;
}

void PdfFileWriter::EndObject()
{
    Write("\nendobj\n");
}

int PdfFileWriter::WriteStream(const QByteArray& entries, const QByteArray& data, int id)
{
    const QByteArray packed = Deflate(data);
    // Even empty data deflates to a few bytes of zlib framing, so an empty result can only mean
    // that compression failed.
    if (packed.isEmpty())
        m_good = false;
    id = BeginObject(id);
    Write("<<" + entries + " /Filter /FlateDecode /Length " + QByteArray::number(packed.size()) + ">>\nstream\n");
    Write(packed);
    Write("\nendstream");
    EndObject();
    return id;
}

bool PdfFileWriter::Finish(int catalog, int info)
{
    // A number still at -1 was reserved but never written, and the table could not point anywhere
    // for it.
    for (qint64 offset : m_offsets)
        if (offset < 0)
            m_good = false;
    const qint64 table = m_offset;
    QByteArray xref = "xref\n0 " + QByteArray::number(static_cast<qsizetype>(m_offsets.size())) + "\n";
    xref += "0000000000 65535 f \n";
    // Readers find entries by their position, so each has to be exactly 20 bytes: 10 digits, a
    // space, 5 digits, a space, the letter, a space and the line feed.
    for (std::size_t i = 1; i < m_offsets.size(); ++i)
        xref += QByteArray::number(m_offsets[i]).rightJustified(10, '0') + " 00000 n \n";
    xref += "trailer\n<< /Size " + QByteArray::number(static_cast<qsizetype>(m_offsets.size())) + " /Root " +
            QByteArray::number(catalog) + " 0 R /Info " + QByteArray::number(info) + " 0 R >>\nstartxref\n" +
            QByteArray::number(table) + "\n%%EOF\n";
    Write(xref);
    return m_good;
}

QByteArray PdfFileWriter::TextString(const QString& text)
{
    QByteArray out = "<FEFF";
    out.reserve(5 + 4 * text.size() + 1);
    // Each UTF-16 unit becomes four hex digits: "A" is 0x41, padded to 0041, and the whole string
    // reads <FEFF0041>.
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

QByteArray PdfFileWriter::Name(const QByteArray& name)
{
    QByteArray out = "/";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes outside the visible ASCII range, the delimiters and # itself become # and two hex
        // digits: "A B" gives /A#20B.
        if (byte < 0x21 || byte > 0x7E || QByteArrayView("#()<>[]{}/%").contains(c))
            out += '#' + QByteArray::number(byte, 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}

void PdfFileWriter::AppendNumber(std::string& out, double value, int decimals)
{
    // Written by hand: a page holds hundreds of thousands of numbers, and the library's
    // conversions of floating-point numbers cost several times this.
    static constexpr long long kScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    decimals = std::clamp(decimals, 0, 8);
    if (!std::isfinite(value))
        value = 0;
    // Readers take numbers of this size and most far beyond; a page is smaller.
    value = std::clamp(value, -1e9, 1e9);
    const long long scale = kScales[decimals];
    // With the value clamped to 1e9 and at most 8 decimals, the product stays within 1e17, which
    // fits a long long. Example: -2.05 with 4 decimals gives -20500, so whole is 2 and fraction
    // 500.
    long long scaled = std::llround(value * static_cast<double>(scale));
    // The sign is taken after rounding, so a tiny negative value comes out as 0 and not as -0.
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    char digits[24];
    int n = 0;
    long long whole = scaled / scale;
    long long fraction = scaled % scale;
    do {
        digits[n++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    while (n > 0)
        out += digits[--n];
    if (fraction == 0)
        return;
    int places = decimals;
    // Each zero dropped takes one place with it: 500 of 4 places becomes 5 of 2, which the loop
    // below pads to 05, giving -2.05.
    while (fraction % 10 == 0) {
        fraction /= 10;
        --places;
    }
    out += '.';
    for (int i = places - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    out.append(digits, static_cast<std::size_t>(places));
}

void PdfFileWriter::AppendNumber(QByteArray& out, double value, int decimals)
{
    std::string text;
    AppendNumber(text, value, decimals);
    out.append(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray PdfFileWriter::Deflate(const QByteArray& data)
{
    // The fastest level: pages of drawings are long runs of similar operators, which the first
    // level packs nearly as tight as the default at a fraction of its time.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray packed(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                  static_cast<uLong>(data.size()), Z_BEST_SPEED) != Z_OK)
        return {};
    packed.truncate(static_cast<qsizetype>(size));
    return packed;
}
