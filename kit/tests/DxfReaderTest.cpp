/*
 * Feeds DXF data to the reader and checks the database that comes out, or the error. The input is
 * literal text wrapped in a minimal file, output of the writer, bytes from a small binary builder,
 * or a sample drawing. Several tests write the database they have read and read it again, so that
 * a value must survive the writer as well. Entities are then looked up by handle or by their place
 * in the model space. Tests on sample drawings first require the shared data folder; no test
 * depends on state left by another.
 */
#include "kit/db/Entities.h"
#include "kit/dxf/DxfReader.h"
#include "kit/dxf/DxfWriter.h"
#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

#include <limits>

#include <gtest/gtest.h>

namespace {

// Wraps the entities in a file that has just a HEADER and an ENTITIES section. The entities must
// be whole pairs of code line and value line, ending in a newline, because the closing ENDSEC is
// appended directly; a missing newline would join it to the last value.
QByteArray asciiDxf(const char* version, const char* codePage, const QByteArray& entities)
{
    return QByteArray("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\n") + version
        + "\n  9\n$DWGCODEPAGE\n  3\n" + codePage + "\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + entities
        + "  0\nENDSEC\n  0\nEOF\n";
}

// The bytes go in unconverted as the value of group 1, so the caller chooses the encoding. A
// newline among them would shift every later pair of code and value. The handle is fixed at 2A, so
// one file should hold one such entity.
QByteArray textEntity(const QByteArray& bytes)
{
    return "  0\nTEXT\n  5\n2A\n  8\n0\n 10\n1.5\n 20\n2\n 30\n0\n 40\n3.5\n  1\n" + bytes + "\n";
}

// Skips entities of other types. The marker returned when there is no text makes the caller's
// comparison fail with a readable value instead of needing a null check.
QString firstText(const kit::Database& db)
{
    for (const auto& e : db.modelSpace()->entities())
        if (auto* t = dynamic_cast<kit::Text*>(e.get()))
            return t->text;
    return QStringLiteral("<none>");
}

TEST(DxfReader, DecodesStringsByCodePageBefore2007AndUtf8After)
{
    struct Case {
        const char* version;
        const char* codePage;
        QByteArray bytes;
    };
    const QString expected = QStringLiteral("设计 ∅20");
    // Each case spells the same expected string. The \U+ escape takes four hex digits, so
    // "\U+220520" is the sign U+2205 followed by the plain text "20". The \M+5 escapes carry the
    // same byte pairs as the GBK case, C9E8 and BCC6. The last case declares ANSI_936 but holds
    // UTF-8 bytes: for AC1032 the version must decide, not the code page.
    const Case cases[] = {
        {"AC1015", "ANSI_936", QByteArray("\xC9\xE8\xBC\xC6 \\U+220520")},      // GBK
        {"AC1018", "ANSI_936", QByteArray("\\M+5C9E8\\M+5BCC6 \\U+220520")},   // multibyte escapes
        {"AC1032", "ANSI_1252", expected.toUtf8()},                            // UTF-8
        {"AC1032", "ANSI_936", QByteArray("\xE8\xAE\xBE\xE8\xAE\xA1 \\U+220520")},
    };
    // A UTF-8 file may start with a byte-order mark.
    const auto withBom = kit::DxfReader::readBytes("\xEF\xBB\xBF" + asciiDxf("AC1032", "ANSI_1252", textEntity(expected.toUtf8())), nullptr);
    ASSERT_TRUE(withBom);
    EXPECT_EQ(firstText(*withBom), expected);
    for (const Case& c : cases) {
        kit::Error error;
        const auto db = kit::DxfReader::readBytes(asciiDxf(c.version, c.codePage, textEntity(c.bytes)), &error);
        ASSERT_TRUE(db) << c.version << " " << error.description.toStdString();
        EXPECT_EQ(firstText(*db), expected) << c.version << " " << c.codePage;
        // The header keeps the declared name even where the strings were decoded as UTF-8.
        EXPECT_EQ(db->header.codePage, QString::fromLatin1(c.codePage));
    }
}

// The bytes of a literal, zero bytes included.
template <std::size_t N>
QByteArray bytesOf(const char (&literal)[N])
{
    // N counts the zero that ends the literal, hence N - 1. Passing the pointer without a length
    // would stop at the first zero byte: "AC1015" with six zeros after it would give 6 bytes
    // instead of 12.
    return QByteArray(literal, N - 1);
}

TEST(DxfReader, BadInputGivesAnErrorWithCodeAndDescription)
{
    // The last zero is written out because bytesOf drops only the literal's own terminator. The
    // start is thus 22 bytes long: 18 for the name, then CR, LF, 1A and 00.
    const QByteArray binaryStart = bytesOf("AutoCAD Binary DXF\r\n\x1a\0");
    struct Case {
        const char* name;
        QByteArray data;
        kit::ErrorCode code;
    };
    // The truncated cases are well formed up to the point where they stop: a section without its
    // end, a file without EOF, a code without a value. In the binary ones each group code takes
    // two bytes, low byte first. "HEA" lacks its closing zero, and group 10 (0A 00) has two of the
    // eight bytes of its double.
    const Case cases[] = {
        {"empty", QByteArray(), kit::ErrorCode::NotADrawing},
        {"text", QByteArray("hello world\n"), kit::ErrorCode::NotADrawing},
        {"png", bytesOf("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"), kit::ErrorCode::NotADrawing},
        {"dwg", bytesOf("AC1015\0\0\0\0\0\0"), kit::ErrorCode::NotADrawing},
        {"no ENDSEC", QByteArray("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n"), kit::ErrorCode::Truncated},
        {"no EOF", QByteArray("  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n"), kit::ErrorCode::Truncated},
        {"no value", QByteArray("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n"), kit::ErrorCode::Truncated},
        {"bad number", asciiDxf("AC1015", "ANSI_1252", "  0\nLINE\n 10\n1,5\n"), kit::ErrorCode::BadValue},
        {"bad code", asciiDxf("AC1015", "ANSI_1252", "  0\nLINE\nten\n1\n"), kit::ErrorCode::BadGroupCode},
        {"code out of range", asciiDxf("AC1015", "ANSI_1252", "  0\nLINE\n99999\n1\n"), kit::ErrorCode::BadGroupCode},
        {"not a section", QByteArray("  0\nLINE\n  0\nEOF\n"), kit::ErrorCode::UnexpectedStructure},
        {"binary cut", binaryStart + bytesOf("\0\0SECTION\0\x02\0HEA"), kit::ErrorCode::Truncated},
        {"binary cut double", binaryStart + bytesOf("\0\0SECTION\0\x02\0ENTITIES\0\0\0LINE\0\x0a\0\x01\x02"),
         kit::ErrorCode::Truncated},
    };
    // Each case gets a fresh error, so a code left by the previous one cannot make it pass. The
    // checks do not stop the loop, and the name in the message tells which row failed.
    for (const Case& c : cases) {
        kit::Error error;
        EXPECT_EQ(kit::DxfReader::readBytes(c.data, &error), nullptr) << c.name;
        EXPECT_EQ(error.code, c.code) << c.name << ": " << error.description.toStdString();
        EXPECT_FALSE(error.description.isEmpty()) << c.name;
        EXPECT_GE(error.number(), 1);
        EXPECT_LE(error.number(), 600);
    }
    kit::Error error;
    // A path that cannot be found has a code of its own, apart from the NotADrawing given for
    // empty data.
    EXPECT_EQ(kit::DxfReader::readFile(QStringLiteral("/nonexistent/drawing.dxf"), &error), nullptr);
    EXPECT_EQ(error.code, kit::ErrorCode::FileNotFound);
}

// Builds a drawing with a non-ASCII text and a polyline, small enough to be read again hundreds of
// times by the cut and damage tests. Both formats come from the same content.
QByteArray smallDrawing(kit::DxfWriter::Format format)
{
    auto db = kit::Database::createDefault();
    auto text = std::make_unique<kit::Text>();
    text->text = QStringLiteral("图号 QD-1");
    // The database takes over the entity, so its fields are set before the move; the local pointer
    // is null afterwards.
    db->appendEntity(*db->modelSpace(), std::move(text));
    auto polyline = std::make_unique<kit::LwPolyline>();
    polyline->vertices = {{0, 0, 0.5, 0, 0}, {10, 0, 0, 1, 2}, {10, 10, 0, 0, 0}};
    db->appendEntity(*db->modelSpace(), std::move(polyline));
    return kit::DxfWriter::write(*db, format);
}

// Writes a good file, then spoils the LAYOUT record of the model space in its bytes, while the
// layout dictionary still names it. The reader must drop that one entry and keep the rest of the
// drawing.
TEST(DxfReader, ALayoutEntryThatNamesNoLayoutIsLeftOutWithAWarning)
{
    auto db = kit::Database::createDefault();
    db->header.version = QStringLiteral("AC1015");
    auto line = std::make_unique<kit::Line>();
    line->end = {10, 0, 0};
    db->appendEntity(*db->modelSpace(), std::move(line));
    // Taken before writing, since the handle is the key for finding the record in the bytes and is
    // expected again in the warning.
    const kit::Handle model = db->layoutOfBlock(*db->modelSpace())->handle;
    const QByteArray written = kit::DxfWriter::write(*db);
    // Type and handle together pick out this one record; the type alone would also match the other
    // layout. The text must follow the writer's layout of lines exactly, and the check on the
    // position catches a change there.
    const QByteArray record = "  0\nLAYOUT\n  5\n" + model.toString().toLatin1() + "\n";
    const qsizetype at = written.indexOf(record);
    ASSERT_GE(at, 0);
    // The search starts behind the record's opening lines and finds the next group 0. Adding 1
    // steps over the newline that ends the value before it: a match at 500 gives 501, the start of
    // the next record. Removing the bytes from "at" up to "next" therefore leaves whole pairs on
    // both sides.
    const qsizetype next = written.indexOf("\n  0\n", at + record.size()) + 1;

    struct Case {
        const char* what;
        QByteArray data;
        const char* warning;
    };
    // The edits work on copies, because replace and remove change the array in place and the
    // intact bytes are needed again at the end.
    const Case cases[] = {
        // A damaged type name: the record reads as an object of a type the kit does not know.
        {"type name", QByteArray(written).replace(at, record.size(), QByteArray(record).replace("LAYOUT", "LAYOUX")),
         "is a LAYOUX, no layout"},
        {"record missing", QByteArray(written).remove(at, next - at), "is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kit::Error error;
        std::vector<kit::ReadWarning> warnings;
        const auto read = kit::DxfReader::readBytes(c.data, &error, &warnings);
        ASSERT_TRUE(read) << error.description.toStdString();
        // Stops the test unless there is exactly one warning, as the next lines read the first
        // element.
        ASSERT_EQ(1u, warnings.size());
        EXPECT_EQ(warnings[0].message, QStringLiteral("layout \"Model\" left out: its object %1 %2")
                                           .arg(model.toString(), QLatin1String(c.warning)));
        EXPECT_EQ(model, warnings[0].handle);
        // The other layout and the model space's line are read.
        EXPECT_TRUE(read->layoutDictionary()->find(QStringLiteral("Model")).isNull());
        ASSERT_EQ(1u, read->layouts().size());
        EXPECT_EQ(QStringLiteral("Layout1"), read->layouts()[0]->layoutName);
        EXPECT_EQ(1u, read->modelSpace()->entities().size());
    }
    // The intact file reads without warnings.
    std::vector<kit::ReadWarning> warnings;
    // Shows that the warnings above come from the two edits and not from something the writer puts
    // out.
    ASSERT_TRUE(kit::DxfReader::readBytes(written, nullptr, &warnings));
    EXPECT_TRUE(warnings.empty());
}

// Codes 10, 20 and 30 occur in the content, in a leader, in its lines and after the context. The
// reader must follow the nesting of the braces to know which points belong to a leader line.
TEST(DxfReader, MultileadersKeepTheirGroupsAndShowTheirContentAndLeaderLines)
{
    // A multileader's context holds its content and its leaders with their lines; the groups
    // after the context (its style's overrides) hold points and a block handle too.
    const std::vector<std::pair<int, const char*>> groups = {
        {100, "AcDbMLeader"}, {270, "2"}, {300, "CONTEXT_DATA{"}, {40, "1"}, {10, "5"}, {20, "6"}, {30, "0"},
        {290, "0"}, {296, "1"}, {341, "1F"}, {14, "0"}, {24, "0"}, {34, "1"}, {110, "5"}, {120, "6"}, {130, "0"},
        {302, "LEADER{"}, {290, "1"}, {291, "1"}, {10, "4"}, {20, "6"}, {30, "0"},
        {304, "LEADER_LINE{"}, {10, "1"}, {20, "2"}, {30, "0"}, {10, "2"}, {20, "3"}, {30, "0.5"}, {91, "0"}, {305, "}"},
        {304, "LEADER_LINE{"}, {10, "1"}, {20, "9"}, {30, "0"}, {91, "1"}, {305, "}"}, {303, "}"},
        {302, "LEADER{"}, {10, "7"}, {20, "6"}, {30, "0"}, {304, "LEADER_LINE{"}, {10, "9"}, {20, "1"}, {30, "0"},
        {305, "}"}, {303, "}"}, {301, "}"}, {340, "D8"}, {10, "1"}, {20, "1"}, {30, "1"}, {344, "2A"},
    };
    auto db = kit::Database::createDefault();
    db->header.version = QStringLiteral("AC1024");
    auto written = std::make_unique<kit::MLeader>();
    for (const auto& [code, value] : groups)
        written->groups.push_back({code, QString::fromLatin1(value)});
    // The handle is given out on appending and kept here, because the entity's pointer is moved
    // away and the copies read back are found by it.
    const kit::Handle handle = db->appendEntity(*db->modelSpace(), std::move(written))->handle;
    for (auto format : {kit::DxfWriter::Format::Ascii, kit::DxfWriter::Format::Binary}) {
        SCOPED_TRACE(format == kit::DxfWriter::Format::Ascii ? "ASCII" : "binary");
        kit::Error error;
        const auto read = kit::DxfReader::readBytes(kit::DxfWriter::write(*db, format), &error);
        ASSERT_TRUE(read) << error.description.toStdString();
        const auto* leader = read->objectAs<kit::MLeader>(handle);
        ASSERT_TRUE(leader);
        // Group 304 is present, but only with the LEADER_LINE{ marker, which must not be taken for
        // text.
        EXPECT_TRUE(leader->text.isEmpty());
        // The block comes from group 341 inside the context, not from the 2A of group 344 behind
        // it.
        EXPECT_EQ(kit::Handle(0x1F), leader->block);
        // The first leader gives two lines, of two points and one point, and the second leader
        // gives one. The points (5, 6, 0) of the content, (4, 6, 0) and (7, 6, 0) of the leaders
        // and (1, 1, 1) behind the context must not appear.
        const std::vector<std::vector<kit::Point3>> lines = {{{1, 2, 0}, {2, 3, 0.5}}, {{1, 9, 0}}, {{9, 1, 0}}};
        EXPECT_EQ(lines, leader->leaderLines);
        // The groups come back as they were written.
        ASSERT_EQ(groups.size(), leader->groups.size());
        for (std::size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].first, leader->groups[i].code) << i;
            const QString value = QString::fromLatin1(groups[i].second);
            bool number = false;
            // A number may come back spelled differently, above all from the binary format, so it
            // is compared by value; "D8" or "LEADER{" fails to parse and is compared as text.
            const double expected = value.toDouble(&number);
            if (number)
                EXPECT_DOUBLE_EQ(expected, leader->groups[i].value.toDouble()) << i;
            else
                EXPECT_EQ(value, leader->groups[i].value) << i;
        }
    }
}

TEST(DxfReader, EveryCutOfAFileIsAnErrorNeverACrash)
{
    for (auto format : {kit::DxfWriter::Format::Ascii, kit::DxfWriter::Format::Binary}) {
        const QByteArray whole = smallDrawing(format);
        // The uncut file must read first; otherwise the failures below would prove nothing about
        // the cuts.
        ASSERT_TRUE(kit::DxfReader::readBytes(whole, nullptr));
        // The last groups are "0 EOF": any shorter prefix lacks them.
        const qsizetype last = whole.size() - (format == kit::DxfWriter::Format::Ascii ? 2 : 1);
        // Starts with empty input and tries every third length. The bound leaves out cuts that
        // lose just the last byte, the newline or zero after EOF, since the name itself would
        // still be whole.
        for (qsizetype cut = 0; cut < last; cut += 3) {
            kit::Error error;
            // The view ends at the cut, but the byte after it is still the rest of the file and no
            // terminator. A reader that ignored the length would run on into valid data and
            // succeed.
            EXPECT_EQ(kit::DxfReader::readBytes(QByteArrayView(whole.constData(), cut), &error), nullptr) << cut;
            EXPECT_NE(error.code, kit::ErrorCode::Ok) << cut;
        }
    }
}

TEST(DxfReader, DamagedBytesNeverCrash)
{
    for (auto format : {kit::DxfWriter::Format::Ascii, kit::DxfWriter::Format::Binary}) {
        const QByteArray whole = smallDrawing(format);
        // A fixed seed repeats the same damage on each run, so a failing round can be reproduced.
        // It starts over for each format.
        std::uint32_t seed = 12345;
        // Unsigned arithmetic wraps at 32 bits, which keeps the sequence well defined. The lambda
        // stores the new seed and returns it.
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (int round = 0; round < 400; ++round) {
            QByteArray damaged = whole;
            // Every pass draws twice, for a position and for a value. The value uses the top 8
            // bits because the low bits of such a generator repeat after short periods. Positions
            // can coincide, so a round changes at most four bytes.
            for (int i = 0; i < 4; ++i)
                damaged[static_cast<qsizetype>(next() % damaged.size())] = static_cast<char>(next() >> 24);
            kit::Error error;
            const auto db = kit::DxfReader::readBytes(damaged, &error);
            // Damage inside a value may leave a readable file, so both outcomes pass, but a
            // refusal must come with a description. What the loop mainly tests is that each call
            // returns at all.
            EXPECT_TRUE(db || !error.description.isEmpty());
        }
    }
}

// Walks all block records, so texts inside block definitions count as well as those of the model
// space. Attributes are held by their block reference and need a loop of their own. The set drops
// duplicates, so the result tells which texts occur, not how often.
QSet<QString> textsOf(const kit::Database& db)
{
    QSet<QString> texts;
    for (const auto& block : db.blocks.records())
        for (const auto& e : block->entities()) {
            if (auto* t = dynamic_cast<kit::Text*>(e.get()))
                texts.insert(t->text);
            if (auto* r = dynamic_cast<kit::BlockReference*>(e.get()))
                for (const auto& a : r->attributes)
                    texts.insert(a->text);
        }
    return texts;
}

TEST(DxfReader, GbkDrawingAndUtf8DrawingGiveTheSameChineseTexts)
{
    QD_REQUIRE_SHARED_DATA();
    const QString dir = platform::testing::SharedDataDir() + QStringLiteral("/drawings/gb/");
    kit::Error error;
    const auto gbk = kit::DxfReader::readFile(dir + QStringLiteral("assembly_a3_r2000_gbk.dxf"), &error);
    ASSERT_TRUE(gbk) << error.description.toStdString();
    const auto utf8 = kit::DxfReader::readFile(dir + QStringLiteral("part_a4_2018.dxf"), &error);
    ASSERT_TRUE(utf8) << error.description.toStdString();
    EXPECT_EQ(gbk->header.codePage, "ANSI_936");
    EXPECT_EQ(gbk->header.version, "AC1015");
    EXPECT_EQ(utf8->header.version, "AC1032");

    const QSet<QString> gbkTexts = textsOf(*gbk);
    int chinese = 0;
    // The comparison goes one way: each text of the UTF-8 drawing with a character in the range
    // 4E00 to 9FFF must occur in the GBK one, which may hold more. Other texts are skipped, as the
    // two drawings need not share them.
    for (const QString& text : textsOf(*utf8))
        if (text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")))) {
            ++chinese;
            EXPECT_TRUE(gbkTexts.contains(text)) << text.toStdString();
        }
    // Without a minimum, a drawing whose Chinese texts were lost or garbled could pass with
    // nothing compared.
    EXPECT_GE(chinese, 5);
    EXPECT_TRUE(gbkTexts.contains(QStringLiteral("设计")));
}

TEST(DxfReader, ReadsEverySampleDrawing)
{
    QD_REQUIRE_SHARED_DATA();
    QStringList files;
    for (const char* folder : {"/drawings", "/pending"}) {
        // Searches subfolders too. A folder that does not exist simply yields no files.
        QDirIterator it(platform::testing::SharedDataDir() + QLatin1String(folder), {QStringLiteral("*.dxf")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    // An empty list would let the loop below pass without reading anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        kit::Error error;
        const auto db = kit::DxfReader::readFile(file, &error);
        // Ends the test at the first drawing that cannot be read, before the null database is
        // used; drawings after it in the list are not tried.
        ASSERT_TRUE(db) << file.toStdString() << ": " << error.description.toStdString();
        EXPECT_FALSE(db->layouts().empty()) << file.toStdString();
        EXPECT_NE(db->modelSpace(), nullptr) << file.toStdString();
    }
}

} // namespace

namespace {

TEST(DxfReader, OddTypeNamesCannotPoseAsStructure)
{
    // "ENDSEC" followed by a stray carriage return and a name with a zero byte: the first ends
    // the section as a plain ENDSEC would, the second is an entity of an unknown type.
    const QByteArray entities = bytesOf("  0\nLINE\n  8\n0\n  0\nEND\0SEC\n  8\n0\n");
    const auto db = kit::DxfReader::readBytes(asciiDxf("AC1015", "ANSI_1252", entities), nullptr);
    ASSERT_TRUE(db);
    // Two entities show that reading went on past the odd name. Had it been taken for ENDSEC, only
    // the line would be there.
    ASSERT_EQ(db->modelSpace()->entityCount(), 2u);
    // The zero byte has become an underscore, so the name stays distinct from ENDSEC and can be
    // written to a text file.
    EXPECT_EQ(db->modelSpace()->entityAt(1)->typeName(), "END_SEC");
    const auto copy = kit::DxfReader::readBytes(kit::DxfWriter::write(*db), nullptr);
    ASSERT_TRUE(copy);
    // The replaced name must be stable: writing and reading it once more changes nothing.
    EXPECT_EQ(copy->modelSpace()->entityAt(1)->typeName(), "END_SEC");
}

} // namespace

namespace {

// Binary DXF before R13: one-byte group codes, 255 announcing a two-byte code.
class R12Binary {
public:
    // The length 21 covers the literal without its terminator, and the zero that belongs to the
    // file's start is added separately, 22 bytes in all.
    R12Binary() { m_data = QByteArray("AutoCAD Binary DXF\r\n\x1a", 21) + QByteArray(1, '\0'); }
    // The value is followed by a zero byte and so cannot contain one. Like the other two, this
    // returns the builder, so that groups can be chained in file order.
    R12Binary& string(int code, const char* value)
    {
        codeBytes(code);
        m_data += value;
        m_data += '\0';
        return *this;
    }
    // Copies the 8 bytes as they lie in memory. Binary DXF stores numbers low byte first, so this
    // needs a little-endian host.
    R12Binary& real(int code, double value)
    {
        codeBytes(code);
        m_data += QByteArray(reinterpret_cast<const char*>(&value), 8);
        return *this;
    }
    // No type is stored with a value: its size follows from the group code. The code must
    // therefore be one that takes a 16-bit integer, such as 62 or 1070, or all groups after it
    // would be read from the wrong offset. The same holds for codes passed to real and string.
    R12Binary& int16(int code, std::int16_t value)
    {
        codeBytes(code);
        m_data += QByteArray(reinterpret_cast<const char*>(&value), 2);
        return *this;
    }
    const QByteArray& data() const { return m_data; }

private:
    // Code 62 becomes the single byte 3E, while 1001 (hex 3E9) becomes FF E9 03, low byte first.
    // Code 255 itself must take the long form, because a lone FF is the marker.
    void codeBytes(int code)
    {
        if (code < 255) {
            m_data += static_cast<char>(code);
        } else {
            m_data += static_cast<char>(255);
            m_data += static_cast<char>(code & 0xFF);
            m_data += static_cast<char>(code >> 8);
        }
    }
    QByteArray m_data;
};

TEST(DxfReader, ReadsR12BinaryWithOneByteGroupCodes)
{
    R12Binary file;
    // SECTION follows a single zero byte here, where the binary cases of the error table have two.
    // The extended data of the line, codes 1001, 1000 and 1070, uses the three-byte form between
    // short codes; a wrong step there would lose the TEXT behind it. The text's bytes are GBK, to
    // be decoded by the code page of the header.
    file.string(0, "SECTION").string(2, "HEADER").string(9, "$ACADVER").string(1, "AC1009")
        .string(9, "$DWGCODEPAGE").string(3, "ANSI_936").string(0, "ENDSEC")
        .string(0, "SECTION").string(2, "ENTITIES")
        .string(0, "LINE").string(8, "FRAME").int16(62, 3)
        .real(10, 1.5).real(20, 2.5).real(30, 0).real(11, 420).real(21, 297).real(31, 0)
        .string(1001, "ACAD").string(1000, "extended data").int16(1070, 7)
        .string(0, "TEXT").string(8, "0").real(10, 5).real(20, 6).real(30, 0).real(40, 3.5)
        .string(1, "\xC9\xE8\xBC\xC6").int16(72, 1).real(11, 7).real(21, 6).real(31, 0)
        .string(0, "ENDSEC").string(0, "EOF");
    kit::Error error;
    const auto db = kit::DxfReader::readBytes(file.data(), &error);
    ASSERT_TRUE(db) << error.description.toStdString();
    ASSERT_EQ(db->modelSpace()->entityCount(), 2u);
    const auto* line = dynamic_cast<const kit::Line*>(db->modelSpace()->entityAt(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->layer, "FRAME");
    EXPECT_EQ(line->color.index, 3);
    EXPECT_EQ(line->start, (kit::Point3{1.5, 2.5, 0}));
    EXPECT_EQ(line->end, (kit::Point3{420, 297, 0}));
    const auto* text = dynamic_cast<const kit::Text*>(db->modelSpace()->entityAt(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, QStringLiteral("设计"));
    EXPECT_EQ(text->horizontalMode, kit::Text::kCenter);
    // The text is centred by group 72, so its anchor is the second point (7, 6) from groups 11 and
    // 21, not the first point (5, 6).
    EXPECT_EQ(text->anchor(), (kit::Point3{7, 6, 0}));
}

} // namespace

namespace {

// The arc dimension's own subclass repeats groups 70 and 71; they must not overwrite the
// dimension type and attachment read before them.
TEST(DxfReader, ArcDimensionKeepsTypeAndAttachmentOfTheDimensionSubclass)
{
    // Group 70 is 37 under AcDbDimension and 0 under AcDbArcDimension; group 71 is 5 and then 0. A
    // reader that let the last value win would end up with 0 for both.
    const QByteArray entities =
        "  0\nARC_DIMENSION\n  5\n399\n100\nAcDbEntity\n  8\n0\n100\nAcDbDimension\n  2\n*D4\n"
        " 10\n1\n 20\n2\n 30\n0\n 70\n37\n 71\n5\n 42\n2.5\n  3\nISO-25\n100\nAcDbArcDimension\n"
        " 13\n3\n 23\n4\n 33\n0\n 70\n0\n 40\n4.1\n 41\n1.2\n 71\n0\n";
    const auto db = kit::DxfReader::readBytes(asciiDxf("AC1015", "ANSI_1252", entities), nullptr);
    ASSERT_TRUE(db);
    const auto* dim = db->objectAs<kit::Dimension>(kit::Handle(0x399));
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->dimType, 37);
    EXPECT_EQ(dim->attachment, 5);
    EXPECT_EQ(dim->kind(), kit::Dimension::kArc);
    // Group 23 stands in the arc's own subclass, which shows that this part is still read and not
    // skipped as a whole.
    EXPECT_DOUBLE_EQ(dim->defPoint2.y, 4.0);

    // The writer puts them back under the dimension subclass.
    const auto copy = kit::DxfReader::readBytes(kit::DxfWriter::write(*db), nullptr);
    ASSERT_TRUE(copy);
    const auto* again = copy->objectAs<kit::Dimension>(kit::Handle(0x399));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->dimType, 37);
    EXPECT_EQ(again->attachment, 5);
}

TEST(DxfReader, ArcDimensionOfTheSampleDrawing)
{
    QD_REQUIRE_SHARED_DATA();
    kit::Error error;
    const auto db = kit::DxfReader::readFile(
        platform::testing::SharedDataDir() + QStringLiteral("/drawings/example_2000.dxf"), &error);
    ASSERT_TRUE(db) << error.description.toStdString();
    // The same handle and values as in the literal case above, this time within a complete
    // drawing.
    const auto* dim = db->objectAs<kit::Dimension>(kit::Handle(0x399));
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->typeName(), QStringLiteral("ARC_DIMENSION"));
    EXPECT_EQ(dim->dimType, 37);
    EXPECT_EQ(dim->attachment, 5);
}

// A vertex takes the polyline's default widths unless it gives its own, each width separately.
TEST(DxfReader, PolylineVertexWithoutWidthsTakesTheDefaults)
{
    const QByteArray entities =
        "  0\nPOLYLINE\n  5\n40\n  8\n0\n 66\n1\n 10\n0\n 20\n0\n 30\n0\n 70\n0\n 40\n2.5\n 41\n1.5\n"
        "  0\nVERTEX\n  5\n41\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n"
        "  0\nVERTEX\n  5\n42\n  8\n0\n 10\n5\n 20\n0\n 30\n0\n 40\n0\n 41\n3\n"
        "  0\nVERTEX\n  5\n43\n  8\n0\n 10\n9\n 20\n0\n 30\n0\n 41\n0.25\n"
        "  0\nSEQEND\n  5\n44\n  8\n0\n";
    const auto db = kit::DxfReader::readBytes(asciiDxf("AC1009", "ANSI_1252", entities), nullptr);
    ASSERT_TRUE(db);
    const auto* polyline = db->objectAs<kit::Polyline>(kit::Handle(0x40));
    ASSERT_NE(polyline, nullptr);
    ASSERT_EQ(polyline->vertices.size(), 3u);
    // The polyline's defaults are 2.5 and 1.5. The first vertex gives no width and takes both; the
    // second gives 0 and 3, where the zero counts as given; the third gives only the end width
    // 0.25 and keeps 2.5 as its start.
    const struct { double start, end; } expected[] = {{2.5, 1.5}, {0.0, 3.0}, {2.5, 0.25}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(polyline->vertices[i].startWidth, expected[i].start) << i;
        EXPECT_DOUBLE_EQ(polyline->vertices[i].endWidth, expected[i].end) << i;
    }

    // Written back, an explicit zero width stays zero.
    const auto copy = kit::DxfReader::readBytes(kit::DxfWriter::write(*db), nullptr);
    ASSERT_TRUE(copy);
    const auto* again = copy->objectAs<kit::Polyline>(kit::Handle(0x40));
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->vertices.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // If the writer left out the second vertex's zero as if it were unset, the reader would
        // put the polyline's default in its place.
        EXPECT_DOUBLE_EQ(again->vertices[i].startWidth, expected[i].start) << i;
        EXPECT_DOUBLE_EQ(again->vertices[i].endWidth, expected[i].end) << i;
    }
}

} // namespace

namespace {

// Binary groups hold raw doubles, so a file can carry NaN or an infinity directly. The reader is
// expected to replace just the affected coordinate and keep the entity.
TEST(DxfReader, BinaryNonFiniteNumbersReadAsZero)
{
    R12Binary file;
    file.string(0, "SECTION").string(2, "ENTITIES")
        .string(0, "LINE").string(8, "0")
        .real(10, std::numeric_limits<double>::quiet_NaN()).real(20, std::numeric_limits<double>::infinity())
        .real(30, -std::numeric_limits<double>::infinity()).real(11, 4).real(21, 5).real(31, 0)
        .string(0, "ENDSEC").string(0, "EOF");
    kit::Error error;
    const auto db = kit::DxfReader::readBytes(file.data(), &error);
    ASSERT_TRUE(db) << error.description.toStdString();
    const auto* line = dynamic_cast<const kit::Line*>(db->modelSpace()->entityAt(0));
    ASSERT_NE(line, nullptr);
    // A NaN equals nothing, not even itself, so this comparison would also fail if one got
    // through.
    EXPECT_EQ(line->start, (kit::Point3{0, 0, 0}));
    // The finite end point, read after the three bad values, must be unchanged.
    EXPECT_EQ(line->end, (kit::Point3{4, 5, 0}));
}

} // namespace
