/*
 * Turns text into two-byte codes and later writes the PDF font objects that let a reader turn
 * those codes back into characters. Codes() feeds each character through CodeOf(), which records
 * what was used: the high byte of a basic-plane code, or a new entry for a character beyond that
 * plane. ToUnicodeMap() builds its map from those two records alone, so Write() has to come after
 * the last call of Codes(), or later codes would have no way back to characters. FontProgram()
 * depends on none of this state and yields the same bytes each time.
 */
#include "office/output/PdfTextLayerFont.h"

#include "office/output/PdfFileWriter.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {

// The composite font, its descendant and the descriptor all write this name, so it is kept in one
// place for them to agree.
constexpr const char* kFontName = "/QDSearchableText";
// Codes of characters beyond the basic plane: the surrogate range, never a character's own.
constexpr quint16 kFirstBeyondCode = 0xD800;
// The range holds 0xDFFF - 0xD800 + 1 = 2048 codes, which is the limit of different characters
// beyond the basic plane in one file.
constexpr quint16 kLastBeyondCode = 0xDFFF;
// Stands in for lone surrogates and for characters that find no free code.
constexpr quint16 kReplacement = 0xFFFD;
// Glyph metrics in font units of 1/1000 em.
constexpr int kAscent = 880;
// Ascent and descent together span 880 + 120 = 1000 units, exactly the em that the head table
// declares.
constexpr int kDescent = -120;
// A CMap block holds at most 100 entries.
constexpr int kEntriesPerBlock = 100;

// Pads to four digits but does not cut, so callers must stay within 0xFFFF: 0x41 gives "0041".
QByteArray Hex4(quint32 value)
{
    return QByteArray::number(value, 16).rightJustified(4, '0').toUpper();
}

// Big-endian numbers appended to a table.
class TableBytes {
public:
    // Returns the object itself, so that a table can be written as one chain in the order of its
    // fields.
    TableBytes& U16(quint16 v)
    {
        char b[2];
        qToBigEndian(v, b);
        m_bytes.append(b, 2);
        return *this;
    }
    // The cast keeps the two's complement bits: -120 is stored as 0xFF88.
    TableBytes& S16(qint16 v) { return U16(static_cast<quint16>(v)); }
    TableBytes& U32(quint32 v)
    {
        char b[4];
        qToBigEndian(v, b);
        m_bytes.append(b, 4);
        return *this;
    }
    TableBytes& Zeros(int count)
    {
        m_bytes.append(count, '\0');
        return *this;
    }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Adds the bytes as big-endian 32-bit words, wrapping on overflow as TrueType checksums do. The
// zeros are added to a copy, so the caller's table keeps its real length.
quint32 Checksum(const QByteArray& bytes)
{
    QByteArray padded = bytes;
    while (padded.size() % 4)
        padded.append('\0');
    quint32 sum = 0;
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += qFromBigEndian<quint32>(padded.constData() + i);
    return sum;
}

struct Table {
    // Exactly four characters, since FontProgram() reads them as one 32-bit number.
    const char* tag;
    QByteArray bytes;
};

// The tables of a font of one empty glyph, one em wide, that every character maps to.
std::vector<Table> FontTables()
{
    // The checksum adjustment begins after two 32-bit fields, at byte 8, where FontProgram()
    // patches it. The last but one field, 0, selects the short form of loca offsets, which is why
    // loca below is written with U16.
    const QByteArray head = TableBytes()
                                .U32(0x00010000).U32(0x00010000) // version, revision
                                .U32(0)                          // checksum adjustment, set later
                                .U32(0x5F0F3CF5).U16(0x000B).U16(1000)
                                .Zeros(16)                       // created, modified
                                .S16(0).S16(kDescent).S16(1000).S16(kAscent)
                                .U16(0).U16(8).S16(2).S16(0).S16(0)
                                .Bytes();
    const QByteArray hhea = TableBytes()
                                .U32(0x00010000).S16(kAscent).S16(kDescent).S16(0)
                                .U16(1000).S16(0).S16(0).S16(1000)
                                .S16(1).S16(0).S16(0).Zeros(8).S16(0)
                                .U16(1) // one horizontal metric
                                .Bytes();
    const QByteArray maxp = TableBytes().U32(0x00010000).U16(1).Zeros(8).U16(2).Zeros(16).Bytes();
    const QByteArray hmtx = TableBytes().U16(1000).S16(0).Bytes();
    // One glyph needs two offsets, its start and its end. Both are 0, so the glyph has no outline
    // and glyf can stay empty.
    const QByteArray loca = TableBytes().U16(0).U16(0).Bytes();
    // One segment, the closing one: every character is the blank glyph.
    const QByteArray cmap = TableBytes()
                                .U16(0).U16(1).U16(3).U16(1).U32(12)
                                .U16(4).U16(24).U16(0).U16(2).U16(2).U16(0).U16(0)
                                .U16(0xFFFF).U16(0).U16(0xFFFF).S16(1).U16(0)
                                .Bytes();
    const QByteArray post = TableBytes().U32(0x00030000).U32(0).S16(-100).S16(50).U32(1).Zeros(16).Bytes();
    // Sorted by tag, as the table directory wants them.
    return {{"cmap", cmap}, {"glyf", QByteArray()}, {"head", head}, {"hhea", hhea},
            {"hmtx", hmtx}, {"loca", loca},         {"maxp", maxp}, {"post", post}};
}

} // namespace

// Lays out the directory, then the tables. With the eight tables here the first starts at 12 + 16
// * 8 = 140; cmap takes 36 bytes, so the empty glyf and head both get offset 176, and hhea follows
// at 232 because head's 54 bytes are padded to 56.
QByteArray PdfTextLayerFont::FontProgram()
{
    const std::vector<Table> tables = FontTables();
    const auto count = static_cast<quint16>(tables.size());
    // Finds the largest power of two within the table count, for the directory's search fields: 8
    // tables give power 8 and exponent 3, so the fields are 128, 3 and 0.
    quint16 power = 1, exponent = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++exponent;
    }
    TableBytes directory;
    directory.U32(0x00010000).U16(count).U16(power * 16).U16(exponent).U16(count * 16 - power * 16);
    quint32 offset = 12 + 16u * count;
    QByteArray body;
    qsizetype headAt = -1;
    for (const Table& table : tables) {
        directory.U32(qFromBigEndian<quint32>(table.tag)).U32(Checksum(table.bytes)).U32(offset)
            .U32(static_cast<quint32>(table.bytes.size()));
        if (QByteArrayView(table.tag) == "head")
            headAt = offset;
        // Padding keeps the next table on a four-byte boundary. The directory has already taken
        // the unpadded size, as the format wants.
        QByteArray padded = table.bytes;
        while (padded.size() % 4)
            padded.append('\0');
        body += padded;
        offset += static_cast<quint32>(padded.size());
    }
    QByteArray font = directory.Bytes() + body;
    // Must be summed while the adjustment field is still zero; writing the result into head
    // afterwards makes the whole font sum to the constant. The directory's checksum of head also
    // stays the one taken with the zero field.
    const quint32 adjustment = 0xB1B0AFBAu - Checksum(font);
    qToBigEndian(adjustment, font.data() + headAt + 8);
    return font;
}

// Gives the code for one character and records it for ToUnicodeMap(). Control characters below
// 0x20 become spaces, and lone surrogates become the replacement character, because their own
// values serve as codes for other characters.
quint16 PdfTextLayerFont::CodeOf(char32_t character)
{
    if (character < 0x20 || (character >= 0xD800 && character <= 0xDFFF))
        character = character < 0x20 ? U' ' : kReplacement;
    // Only the high byte is noted, since the map covers whole blocks of 256 codes: 'A' (0x0041)
    // marks block 0x00.
    if (character <= 0xFFFF) {
        m_highBytes[character >> 8] = true;
        return static_cast<quint16>(character);
    }
    if (const auto it = m_beyondPlane.constFind(character); it != m_beyondPlane.constEnd())
        return *it;
    // Entries are not removed, so the size of the hash is the next free position: the first such
    // character gets 0xD800, the second 0xD801.
    const int next = kFirstBeyondCode + static_cast<int>(m_beyondPlane.size());
    // With all 2048 codes given out, further new characters share the replacement. Its block is
    // marked here because this path skips the basic-plane branch above.
    if (next > kLastBeyondCode) {
        m_highBytes[kReplacement >> 8] = true;
        return kReplacement;
    }
    m_beyondPlane.insert(character, static_cast<quint16>(next));
    return static_cast<quint16>(next);
}

// Counts codes, not UTF-16 units: "A" followed by U+1F600 as the first character beyond the plane
// gives "<0041D800>" and a count of 2. An empty text still marks the font as used.
QByteArray PdfTextLayerFont::Codes(const QString& text, int* count)
{
    m_used = true;
    QByteArray codes = "<";
    codes.reserve(2 + 4 * text.size());
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t character = text[i].unicode();
        // Joins a proper pair into one character and skips its second half. A surrogate without
        // its partner goes on alone, and CodeOf() replaces it.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        codes += Hex4(CodeOf(character));
        ++n;
    }
    *count = n;
    return codes + '>';
}

QByteArray PdfTextLayerFont::ToUnicodeMap() const
{
    std::vector<QByteArray> ranges;
    // Each block maps to itself, as in <4E00> <4EFF> <4E00>; a range stays within one high byte,
    // as CMap ranges must. The surrogate blocks are left out because their codes stand for other
    // characters, listed one by one below.
    for (int high = 0; high < 256; ++high)
        if (m_highBytes[high] && (high < 0xD8 || high > 0xDF))
            ranges.push_back('<' + Hex4(high << 8) + "> <" + Hex4((high << 8) | 0xFF) + "> <" + Hex4(high << 8) +
                             ">\n");
    std::vector<std::pair<quint16, char32_t>> singles;
    for (auto it = m_beyondPlane.constBegin(); it != m_beyondPlane.constEnd(); ++it)
        singles.emplace_back(it.value(), it.key());
    // The hash has no fixed order; sorting the pairs, whose first part is the code, lists the
    // codes in ascending order.
    std::sort(singles.begin(), singles.end());

    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /QD-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // The count before each block must equal the lines in it, so the last block states what is
    // left: 130 ranges become blocks of 100 and 30.
    for (std::size_t i = 0; i < ranges.size(); i += kEntriesPerBlock) {
        const std::size_t end = std::min(ranges.size(), i + kEntriesPerBlock);
        map += QByteArray::number(static_cast<qsizetype>(end - i)) + " beginbfrange\n";
        for (std::size_t k = i; k < end; ++k)
            map += ranges[k];
        map += "endbfrange\n";
    }
    for (std::size_t i = 0; i < singles.size(); i += kEntriesPerBlock) {
        const std::size_t end = std::min(singles.size(), i + kEntriesPerBlock);
        map += QByteArray::number(static_cast<qsizetype>(end - i)) + " beginbfchar\n";
        for (std::size_t k = i; k < end; ++k) {
            const char32_t c = singles[k].second;
            // The target is written as UTF-16, so code 0xD800 for U+1F600 becomes <D800>
            // <D83DDE00>.
            const QChar pair[2] = {QChar::highSurrogate(c), QChar::lowSurrogate(c)};
            map += '<' + Hex4(singles[k].first) + "> <" + Hex4(pair[0].unicode()) + Hex4(pair[1].unicode()) + ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

// Numbers for the descendant and the descriptor are reserved first, because the objects refer to
// each other. The two streams are written before the dictionaries that need their numbers.
void PdfTextLayerFont::Write(PdfFileWriter& file, int id) const
{
    const int descendant = file.Reserve();
    const int descriptor = file.Reserve();
    // Length1 is the length of the font program before any compression, so it is taken from the
    // program itself.
    const int program = file.WriteStream(" /Length1 " + QByteArray::number(FontProgram().size()), FontProgram());
    const int toUnicode = file.WriteStream(QByteArray(), ToUnicodeMap());
    file.BeginObject(id);
    file.Write(QByteArray("<< /Type /Font /Subtype /Type0 /BaseFont ") + kFontName + " /Encoding /Identity-H" +
               " /DescendantFonts [" + QByteArray::number(descendant) + " 0 R] /ToUnicode " +
               QByteArray::number(toUnicode) + " 0 R >>");
    file.EndObject();
    file.BeginObject(descendant);
    // With Identity-H each two-byte code is also the CID, and DW with no list of widths makes each
    // of them 1000 units wide.
    file.Write(QByteArray("<< /Type /Font /Subtype /CIDFontType2 /BaseFont ") + kFontName +
               " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>" +
               " /FontDescriptor " + QByteArray::number(descriptor) + " 0 R /DW 1000 /CIDToGIDMap /Identity >>");
    file.EndObject();
    file.BeginObject(descriptor);
    file.Write(QByteArray("<< /Type /FontDescriptor /FontName ") + kFontName + " /Flags 4" +
               " /FontBBox [0 " + QByteArray::number(kDescent) + " 1000 " + QByteArray::number(kAscent) + "]" +
               " /ItalicAngle 0 /Ascent " + QByteArray::number(kAscent) + " /Descent " + QByteArray::number(kDescent) +
               " /CapHeight 700 /StemV 80 /FontFile2 " + QByteArray::number(program) + " 0 R >>");
    file.EndObject();
}
