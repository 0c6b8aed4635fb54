// The project file: its layout read back by an independent decoder, round trips, and damaged or
// hostile files, which must be reported and never crash, hang or allocate without bound.
#include "office/project/ProjectFileCompressor.h"
#include "office/project/ProjectFileFormat.h"
#include "office/project/ProjectFileReader.h"
#include "office/project/ProjectFileWriter.h"
#include "app/shell/tests/ProjectTestSupport.h"
#include "office/testing/SyntheticProject.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "host/CDelvanContex.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CViewPort.h"
#include "dwg/CDwgSettingConfig.h"
#include "core/config/CCandidatePaperList.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/CProportionList.h"
#include "core/model/CInfoHandle.h"
#include "platform/Xml.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <zlib.h>

#include <random>

using namespace projecttest;

namespace {

// Encoding goes through the program's own routine, while ReadLine below decodes by hand, so an
// encoding mistake would still show up when a saved file is decoded.
QByteArray Utf16(QStringView text)
{
    return ProjectFileFormat::Utf16(text);
}

// An independent reading of the layout: text lines in UTF-16 little-endian, records of exactly
// N compressed bytes followed by CR LF, the table, the trailer.
struct DecodedRecord {
    qint64 offset = 0;
    int number = 0;
    // The byte count as the record line states it, not a measured one.
    qint64 compressed = 0;
    qint64 bound = 0;
    QByteArray data;   // the compressed bytes
    // Empty when the data does not inflate within the bound, which the layout test treats as a
    // failure.
    QByteArray xml;
};
struct DecodedFile {
    QString header;
    std::vector<DecodedRecord> records;
    // Stays at -1 when no table tag is found.
    qint64 tableOffset = -1;
    // Handle and offset of each table line, in file order, so that entry k belongs to record k.
    std::vector<std::pair<quint64, quint64>> table;
    QByteArray tableBytes;
    QByteArray trailerBytes;
};

// Moves pos past the line end and returns the text without it. At the end of the data it returns
// what it has collected, and a last odd byte is left unread.
QString ReadLine(const QByteArray& bytes, qint64& pos)
{
    QString line;
    while (pos + 1 < bytes.size()) {
        // The low byte comes first, so the bytes 6F 00 give 'o'. The casts to unsigned char keep
        // bytes of 80 hex and above from being sign-extended.
        const char16_t unit = static_cast<unsigned char>(bytes[pos]) | (static_cast<unsigned char>(bytes[pos + 1]) << 8);
        pos += 2;
        if (unit == u'\n')
            return line;
        line.append(QChar(unit));
    }
    return line;
}

QByteArray Uncompress(const QByteArray& data, qint64 bound)
{
    QByteArray out(bound, '\0');
    // An in-out value for zlib: the room available on entry, the inflated length on return. A
    // stream that needs more than the bound makes the call fail, and the result is then empty.
    uLongf size = static_cast<uLongf>(bound);
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                   static_cast<uLong>(data.size())) != Z_OK)
        return {};
    out.resize(static_cast<qsizetype>(size));
    return out;
}

// Walks the file from front to back by the byte counts in the record lines and reads the table
// only afterwards. It does not use the trailer's offset, so the tests can compare that offset with
// the place where the table was really found.
DecodedFile Decode(const QByteArray& bytes)
{
    DecodedFile file;
    qint64 pos = 0;
    file.header = ReadLine(bytes, pos);
    while (pos < bytes.size()) {
        // Remembered before the line is read, because table and trailer store the offset of the
        // line's first byte and not of the data after it.
        const qint64 start = pos;
        const QString line = ReadLine(bytes, pos);
        if (line == u"objlist") {
            file.tableOffset = start;
            break;
        }
        const QStringList parts = line.split(u' ');
        EXPECT_EQ(parts.size(), 3) << line.toStdString();
        if (parts.size() != 3 || !parts[0].startsWith(u"obj"))
            return file;
        DecodedRecord record;
        record.offset = start;
        // Drops the three letters of the tag, so "obj12" gives 12.
        record.number = parts[0].mid(3).toInt();
        record.compressed = parts[1].toLongLong();
        record.bound = parts[2].toLongLong();
        record.data = bytes.mid(pos, record.compressed);
        record.xml = Uncompress(record.data, record.bound);
        // Skips by the stated length. Searching for the next CR LF would go wrong, as compressed
        // bytes can contain that pair.
        pos += record.compressed;
        EXPECT_EQ(bytes.mid(pos, 2), QByteArray("\r\n"));
        pos += 2;
        file.records.push_back(record);
    }
    const qint64 tableStart = file.tableOffset;
    // Reads as many table lines as there were records. A line that does not split in two is left
    // out, so the sizes differ and the layout test notices.
    for (std::size_t i = 0; i < file.records.size(); ++i) {
        const QStringList parts = ReadLine(bytes, pos).split(u' ');
        if (parts.size() == 2)
            file.table.emplace_back(parts[0].toULongLong(), parts[1].toULongLong());
    }
    file.tableBytes = bytes.mid(tableStart, pos - tableStart);
    file.trailerBytes = bytes.mid(pos);
    return file;
}

// The record with the set name has no ClassName element and is reported as "<industry>". XML that
// cannot be parsed gives an empty string.
QString ClassOf(const QByteArray& xml)
{
    pugi::xml_document doc;
    if (!platform::xml::LoadString(doc, xml))
        return {};
    const pugi::xml_node className = doc.child("Item").child("ClassName");
    return className ? platform::xml::ElementText(className) : QStringLiteral("<industry>");
}

// Writes into memory. If the writer fails, the expectation reports its error text and the caller
// goes on with whatever was written.
QByteArray Save(CQuorelDelvanDoc& doc)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_TRUE(doc.WriteProjectFile(buffer, &error)) << error.toStdString();
    return buffer.data();
}

// Reads the bytes into the document's project as opening a file does (the set name taken as it
// stands), within the limits given; the report's lines go to lines when it is given.
ProjectFileReader::Result ReadInto(CQuorelDelvanDoc& doc, const QByteArray& bytes,
                                   const ProjectFileReader::Limits& limits = {}, QStringList* lines = nullptr)
{
    CDelvanContex contex;
    contex.SetProject(&doc.GetProject());
    // The reader's complaints are collected in this report, which belongs to the context and is
    // gone when the function returns. That is why the lines are copied out below.
    contex.SetReport(std::make_unique<CReport>());
    ProjectFileReader reader(bytes, contex);
    reader.SetLimits(limits);
    reader.SetIndustryHandler([&doc](const QString& name) { doc.GetProject().m_strIndustryName = name; });
    const ProjectFileReader::Result result = reader.Read(QStringLiteral("reading"), QStringLiteral("test.bom"));
    // Missing configurations are filled in only when something was read, so a file that yields
    // nothing leaves the project as it was.
    if (result.objectsRead > 0)
        doc.GetProject().EnsureUsable(&contex);
    if (lines)
        for (const ReportRecord& record : contex.GetReport()->records())
            *lines << record.description;
    return result;
}

// Each stored object of the project, in file order, as its record's XML.
std::vector<QByteArray> ObjectXmls(const QByteArray& file)
{
    std::vector<QByteArray> xmls;
    for (const DecodedRecord& record : Decode(file).records)
        xmls.push_back(record.xml);
    return xmls;
}

// Provides the two ways to get test files: Fill with Save for a real project, and Crafted for
// files whose lines, counts and table can be made to disagree.
class ProjectFile : public ProjectTest {
protected:
    // A project of two drawings with BOM tables and DWG settings of its own.
    static void Fill(CQuorelDelvanDoc& doc, int drawings = 2, int rows = 3, bool bomTables = true)
    {
        auto settings = std::make_unique<CDwgSettingConfig>();
        settings->SpaceToPrint = 3;
        doc.GetProject().AddCustomConfig(std::move(settings));
        SyntheticProject synthetic;
        synthetic.drawings = drawings;
        synthetic.detailRows = rows;
        synthetic.bomTables = bomTables;
        synthetic.FillInto(doc.GetProject());
        // The settings were added before the synthetic objects and get their handle only now,
        // after those have theirs. The layout test compares this handle with the table.
        doc.GetProject().CustomConfigs().front()->AssignHandle(&doc.GetProject(), 0);
    }

    // One record of the given XML, as the writer lays it out, and a table entry for it.
    struct Crafted {
        QByteArray bytes = Utf16(u"InfoDelvan1.0\n");
        // Handle and line offset per record. Tests edit this list before calling Finished to get a
        // table that contradicts the records.
        std::vector<std::pair<quint64, qint64>> entries;

        void Record(const QByteArray& xml, quint64 handle = 1)
        {
            const QByteArray compressed = ProjectFileWriter::Compress(xml);
            RawRecord(compressed, ProjectFileFormat::OutputBound(xml.size()), handle);
        }
        // The record line claims the compressed bytes' length changed by countError.
        void RawRecord(const QByteArray& compressed, qint64 bound, quint64 handle = 1, int countError = 0)
        {
            // The entry goes in before any bytes are added: the current size is then the offset of
            // the record line, and the new number of entries is the record's number counted from
            // 1.
            entries.emplace_back(handle, bytes.size());
            bytes += Utf16(QStringLiteral("obj%1 %2 %3\n").arg(entries.size()).arg(compressed.size() + countError).arg(bound));
            bytes += compressed + "\r\n";
        }
        // Adds text without a table entry, for lines that are broken on purpose.
        void Text(QStringView text) { bytes += Utf16(text); }
        // Works on a copy and leaves the crafted file as it is, so one file can be finished both
        // with and without a table.
        QByteArray Finished(bool withTable = true) const
        {
            if (!withTable)
                return bytes;
            // The table's offset is the size before the tag is added, and the trailer repeats it.
            // A reader finds the table from the end of the file through this number.
            QByteArray out = bytes;
            const qint64 table = out.size();
            out += Utf16(u"objlist\n");
            for (const auto& [handle, offset] : entries)
                out += Utf16(QString::asprintf("%08llu %08llu\n", handle, static_cast<unsigned long long>(offset)));
            out += Utf16(QString::asprintf("startobj %08lld", static_cast<long long>(table)));
            return out;
        }
    };

    // A window with a key but no viewport, which is enough for a record that reads back as one
    // window.
    static QByteArray WindowXml()
    {
        CDrawingWindow window;
        window.SetKey(QStringLiteral("QD-7"));
        return ProjectFileWriter::ObjectXml(window);
    }
};

} // namespace

// Checks the saved bytes against the hand-written decoder, from the header through record order
// and table to the trailer. The fixed widths matter, since a reader can locate the trailer only by
// its known length at the end of the file.
TEST_F(ProjectFile, IsLaidOutAsHeaderRecordsTableAndTrailer)
{
    CQuorelDelvanDoc doc;
    Fill(doc);
    const CInfoDelvanProject& project = doc.GetProject();
    const QByteArray bytes = Save(doc);
    const DecodedFile file = Decode(bytes);

    // Fourteen characters with the line end, at two bytes each, make 28 bytes.
    EXPECT_EQ(bytes.left(28), Utf16(u"InfoDelvan1.0\n"));
    EXPECT_EQ(file.header, QStringLiteral("InfoDelvan1.0"));
    QStringList classes;
    for (std::size_t k = 0; k < file.records.size(); ++k) {
        const DecodedRecord& record = file.records[k];
        EXPECT_EQ(record.number, static_cast<int>(k + 1));
        ASSERT_FALSE(record.xml.isEmpty()) << k;
        // The bound grows with the XML: 1600 bytes give 1600 + 100 + 512 = 2212. Short records
        // thus still have 512 bytes to spare.
        EXPECT_EQ(record.bound, record.xml.size() + record.xml.size() / 16 + 512) << k;
        EXPECT_TRUE(record.xml.startsWith("<Item>\n\t<")) << record.xml.left(40).toStdString();
        EXPECT_TRUE(record.xml.endsWith(">\n</Item>")) << record.xml.right(40).toStdString();
        classes << ClassOf(record.xml);
    }
    // The order is part of the format. The configurations come first, then the set name, the
    // drawings before the windows that show their viewports, and the product structure before the
    // BOM tables.
    const QStringList expected = {
        "CQuorelDelvanConfig", "CBomDefine", "CBomDefine", "CBomDefine", "CBomDefine", "CProportionList",
        "CPredefineDrawingFormList", "CCandidatePaperList", "CPrintSettingConfig", "CPdfConvertConfig",
        "CDwgSettingConfig", "<industry>", "CDrawingDoc", "CDrawingDoc", "CDrawingWindow", "CDrawingWindow",
        "CProductStructure", "CBOMTable", "CBOMTable", "CBOMTable", "CBOMTable"};
    EXPECT_EQ(classes, expected);

    // The table: one 36-byte line per record with its handle (0 for the set name) and offset.
    ASSERT_EQ(file.table.size(), file.records.size());
    // The tag line is 8 characters or 16 bytes. An entry is 8 digits, a blank, 8 digits and a line
    // end, 18 characters or 36 bytes.
    EXPECT_EQ(file.tableBytes.size(), 16 + 36 * static_cast<qsizetype>(file.records.size()));
    EXPECT_TRUE(file.tableBytes.startsWith(Utf16(u"objlist\n")));
    // Collected from the project in the order in which the records are written, so the comparison
    // below can go by index.
    std::vector<quint64> handles;
    handles.push_back(project.m_pQuorelDelvanConfig->RetHandle().Value());
    for (int i = 0; i < project.m_cBomConfig.GetBomDefineCount(); ++i)
        handles.push_back(project.m_cBomConfig.GetBomDefineAt(i)->RetHandle().Value());
    const std::vector<const CQuorelObject*> configs = {
        project.m_pProportionList.get(),      project.m_pPredefineDrawingFormList.get(),
        project.m_pCandidatePaperList.get(),  project.m_pPrintSettingConfig.get(),
        project.m_pPdfConvertConfig.get(),    project.CustomConfigs().front().get()};
    for (const CQuorelObject* config : configs)
        handles.push_back(config->RetHandle().Value());
    // The set name is not an object and has no handle, so its place in the table holds 0.
    handles.push_back(0);
    for (const auto& d : project.m_cDrawingDocs)
        handles.push_back(d->RetHandle().Value());
    for (const auto& w : project.m_cDrawingWindows)
        handles.push_back(w->RetHandle().Value());
    handles.push_back(project.m_pProductStructure->RetHandle().Value());
    for (const auto& t : project.m_cBomTables)
        handles.push_back(t->RetHandle().Value());
    for (std::size_t k = 0; k < file.records.size(); ++k) {
        EXPECT_EQ(file.table[k].first, handles[k]) << k;
        EXPECT_EQ(file.table[k].second, static_cast<quint64>(file.records[k].offset)) << k;
    }
    EXPECT_EQ(file.trailerBytes, Utf16(QString::asprintf("startobj %08lld", static_cast<long long>(file.tableOffset))));
    // "startobj", a blank and 8 digits are 17 characters, hence 34 bytes. Tests further down use
    // this number to reach into the trailer.
    EXPECT_EQ(file.trailerBytes.size(), 34);
    EXPECT_TRUE(bytes.endsWith(file.trailerBytes));
}

// The list is that of a full project without drawings, windows and BOM tables. The product
// structure is written even when it has nothing to show.
TEST_F(ProjectFile, ANewProjectWithoutDrawingsHoldsItsConfigurationsAndStructure)
{
    CQuorelDelvanDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    QStringList classes;
    for (const QByteArray& xml : ObjectXmls(Save(doc)))
        classes << ClassOf(xml);
    const QStringList expected = {
        "CQuorelDelvanConfig", "CBomDefine", "CBomDefine", "CBomDefine", "CBomDefine", "CProportionList",
        "CPredefineDrawingFormList", "CCandidatePaperList", "CPrintSettingConfig", "CPdfConvertConfig",
        "CDwgSettingConfig", "<industry>", "CProductStructure"};
    EXPECT_EQ(classes, expected);
}

// Reading and saving again must give the same bytes, which requires that handles, order and XML
// text all survive. The checks in between narrow down what went wrong when the bytes differ.
TEST_F(ProjectFile, ReadsBackEqualAndSavesAgainByteForByte)
{
    CQuorelDelvanDoc doc;
    Fill(doc);
    const QByteArray first = Save(doc);

    CQuorelDelvanDoc loaded;
    const ProjectFileReader::Result result = ReadInto(loaded, first);
    EXPECT_TRUE(result.tableUsed);
    EXPECT_FALSE(result.Damaged());
    // One for each record, the set name included: 10 configuration objects, the DWG settings, the
    // set name, 2 drawings, 2 windows, the structure and 4 BOM tables.
    EXPECT_EQ(result.objectsRead, 21);
    const CInfoDelvanProject& a = doc.GetProject();
    const CInfoDelvanProject& b = loaded.GetProject();
    EXPECT_EQ(b.m_strIndustryName, a.m_strIndustryName);
    // Every stored object comes back under its handle (the list of BOM definitions is no object
    // of the file: its definitions are).
    EXPECT_EQ(b.HandleTable().Count(), a.HandleTable().Count() - 1);
    for (const auto& [handle, object] : a.HandleTable().Entries()) {
        if (object == &a.m_cBomConfig)
            continue;
        const CQuorelObject* other = b.FromHandle(static_cast<std::int64_t>(handle));
        ASSERT_TRUE(other) << handle;
        // Handles alone could match by chance after a mix-up, so the class behind each handle is
        // compared as well.
        EXPECT_STREQ(other->GetRuntimeClass()->name, object->GetRuntimeClass()->name) << handle;
    }
    // Windows show the viewports of the same handles; the tree holds the same units.
    auto window = b.m_cDrawingWindows.begin();
    for (const auto& original : a.m_cDrawingWindows) {
        ASSERT_TRUE((*window)->GetViewPort());
        EXPECT_EQ((*window)->GetViewPort()->RetHandle(), original->GetViewPort()->RetHandle());
        ++window;
    }
    EXPECT_EQ(b.m_pProductStructure->m_cUnits.size(), a.m_pProductStructure->m_cUnits.size());
    const std::vector<QByteArray> before = ObjectXmls(first);
    const QByteArray second = Save(loaded);
    // The XML is compared before the raw bytes, because a difference there points to the object
    // concerned.
    EXPECT_EQ(ObjectXmls(second), before);
    EXPECT_EQ(second, first);
}

// A record must be taken by its byte count. A reader that looked for CR LF to find the end of the
// data would cut such a record short.
TEST_F(ProjectFile, CompressedBytesHoldingALineEndAreReadWhole)
{
    // Find a window whose compressed record holds CR LF, then read a file of it.
    QByteArray xml;
    // A fixed seed makes the search find the same window in each run.
    std::mt19937 random(1);
    for (int i = 0; i < 10000 && xml.isEmpty(); ++i) {
        CDrawingWindow window;
        QString declare;
        for (int c = 0; c < 200; ++c)
            declare.append(QChar(char16_t(u'A' + random() % 26)));
        window.SetDeclare(declare);
        const QByteArray candidate = ProjectFileWriter::ObjectXml(window);
        if (ProjectFileWriter::Compress(candidate).contains("\r\n"))
            xml = candidate;
    }
    ASSERT_FALSE(xml.isEmpty());
    Crafted file;
    file.Record(xml);
    // Both ways of reading are tried: through the table, and from record to record, where the end
    // of the data decides where the next line is looked for.
    for (const bool withTable : {true, false}) {
        CQuorelDelvanDoc doc;
        const auto result = ReadInto(doc, file.Finished(withTable));
        EXPECT_EQ(result.recordsDamaged, 0) << withTable;
        EXPECT_EQ(doc.GetProject().m_cDrawingWindows.size(), 1u) << withTable;
    }
}

TEST_F(ProjectFile, TableEntriesAtOffsetZeroAreSkipped)
{
    Crafted file;
    file.Record(WindowXml(), 7);
    // Handle 9 has no record behind it. Offset 0 lies in the header, so such an entry means
    // "nothing stored" and neither costs a record nor discredits the table.
    file.entries.emplace_back(9, 0);
    CQuorelDelvanDoc doc;
    const auto result = ReadInto(doc, file.Finished());
    EXPECT_TRUE(result.tableUsed);
    EXPECT_FALSE(result.Damaged());
    EXPECT_EQ(doc.GetProject().m_cDrawingWindows.size(), 1u);
}

// A table that names one broken record line, followed by a long run of blanks, a hundred thousand
// times: the line is looked at once (the reading ends; it took hours when each entry was).
TEST_F(ProjectFile, APlaceTheTableNamesOftenIsReadOnce)
{
    Crafted file;
    file.Record(WindowXml(), 7);
    const qint64 broken = file.bytes.size();
    // The line has no end of its own, so finding out that it is broken means running over 200,000
    // blanks. Repeated for 100,000 entries that would be 20 thousand million characters.
    file.Text(QStringLiteral("obj2") + QString(200'000, u' '));
    for (int i = 0; i < 100'000; ++i)
        file.entries.emplace_back(8, broken);
    CQuorelDelvanDoc doc;
    const auto result = ReadInto(doc, file.Finished());
    // Entries that name the same place again disqualify the table, and the reading record after
    // record then reports the broken place a single time.
    EXPECT_FALSE(result.tableUsed);
    ASSERT_EQ(result.skipped.size(), 1u);
    EXPECT_EQ(result.skipped[0].offset, broken);
    EXPECT_EQ(doc.GetProject().m_cDrawingWindows.size(), 1u);
}

// The table is accepted only if it names the records one for one and in file order. If a partly
// wrong table were followed, the records it leaves out would be lost without a word.
TEST_F(ProjectFile, ATableThatDoesNotNameEveryRecordIsNotTrusted)
{
    struct Case {
        const char* what;
        std::function<void(std::vector<std::pair<quint64, qint64>>&)> damage;
    };
    // In the row with the repeated entry the second entry names record 1 again, so record 2 is
    // named nowhere. In the last row the offset is two characters too far, inside the record line.
    const Case cases[] = {
        {"the last entry lost", [](auto& entries) { entries.pop_back(); }},
        {"a middle entry lost", [](auto& entries) { entries.erase(entries.begin() + 1); }},
        {"an entry repeated", [](auto& entries) { entries[1] = entries[0]; }},
        {"entries in another order", [](auto& entries) { std::swap(entries[0], entries[2]); }},
        {"an entry pointing into a record", [](auto& entries) { entries[1].second += 4; }},
    };
    for (const Case& c : cases) {
        Crafted file;
        for (int i = 0; i < 3; ++i)
            file.Record(WindowXml(), 10 + i);
        // Only the table is changed. The records themselves stay whole, which is why all three
        // must still be found.
        c.damage(file.entries);
        CQuorelDelvanDoc doc;
        const auto result = ReadInto(doc, file.Finished());
        EXPECT_FALSE(result.tableUsed) << c.what;
        EXPECT_TRUE(result.Damaged()) << c.what;
        // Read record after record instead, every record is found once.
        EXPECT_EQ(result.recordsDamaged, 0) << c.what;
        EXPECT_EQ(doc.GetProject().m_cDrawingWindows.size(), 3u) << c.what;
    }
}

TEST_F(ProjectFile, ADamagedTrailerFallsBackToReadingRecordAfterRecord)
{
    CQuorelDelvanDoc doc;
    Fill(doc, 1, 2, false);
    QByteArray bytes = Save(doc);
    bytes[bytes.size() - 34] = 'x';   // "startobj" becomes "xtartobj"
    CQuorelDelvanDoc loaded;
    const auto result = ReadInto(loaded, bytes);
    EXPECT_FALSE(result.tableUsed);
    // The file counts as damaged although no record was lost, so the user hears about it even when
    // everything could be read.
    EXPECT_TRUE(result.Damaged());
    EXPECT_EQ(result.recordsDamaged, 0);
    EXPECT_EQ(ObjectXmls(Save(loaded)), ObjectXmls(Save(doc)));
}

TEST_F(ProjectFile, EveryTruncationIsReported)
{
    CQuorelDelvanDoc doc;
    Fill(doc, 1, 2, false);
    const QByteArray bytes = Save(doc);
    ASSERT_GT(bytes.size(), 1000);
    // Cuts the file at each possible length from 0 on and reads it each time. The work grows with
    // the square of the size, so the project is kept small.
    for (qsizetype size = 0; size < bytes.size(); ++size) {
        CQuorelDelvanDoc loaded;
        const auto result = ReadInto(loaded, bytes.left(size));
        // Two outcomes are accepted: what is left is no longer recognised as a project file, as
        // when the header is cut, or it is read and marked as damaged.
        ASSERT_TRUE(!result.isProjectFile || result.Damaged()) << "cut at " << size;
    }
}

namespace {

// Damage of one of four kinds (by trial): a few flipped bytes, a run of zeros, bytes lost from the
// middle, a piece written twice. Returns how many records it can reach at most.
int DamageAtRandom(QByteArray& damaged, std::mt19937& random, int trial)
{
    // Picks a position in the bytes as they are at that moment. The array must not be empty.
    const auto at = [&] { return std::uniform_int_distribution<qsizetype>(0, damaged.size() - 1)(random); };
    switch (trial % 4) {
    case 0: { // a few flipped bytes
        // Between one and five flips, depending on the trial: trial 0 makes one, trial 4 five,
        // trial 8 four.
        const int flips = 1 + trial % 5;
        for (int i = 0; i < flips; ++i)
            damaged[at()] ^= static_cast<char>(1 + random() % 255);
        // Each flipped byte lies in one record at most, so the number of flips bounds the number
        // of records hit.
        return flips;
    }
    case 1: { // a run of zeros
        const qsizetype from = at();
        // The length replaced and the number of zeros are drawn separately, so the file may also
        // grow or shrink a little and move what follows. The minimum keeps the replaced piece
        // within the file.
        damaged.replace(from, std::min<qsizetype>(1 + random() % 64, damaged.size() - from), QByteArray(64, '\0').left(1 + random() % 64));
        return 2;
    }
    case 2: { // bytes lost from the middle
        const qsizetype from = at();
        damaged.remove(from, 1 + random() % 100);
        return 2;
    }
    default: { // a piece written twice
        const qsizetype from = at();
        damaged.insert(from, damaged.mid(from, 1 + random() % 200));
        return 2;
    }
    }
}

// Reads the damaged bytes: either the damage is reported or the project reads as it was saved.
// True when it was reported.
bool ReportedOrUnchanged(const QByteArray& damaged, const std::vector<QByteArray>& saved, int trial,
                         ProjectFileReader::Result* out = nullptr)
{
    // Works on a new document, so nothing from an earlier trial can hide a loss.
    CQuorelDelvanDoc loaded;
    const auto result = ReadInto(loaded, damaged);
    if (out)
        *out = result;
    if (!result.isProjectFile || result.Damaged() || result.objectsRead == 0)
        return true;
    // Damage that was not reported lost nothing: the project reads as it was saved.
    const std::vector<QByteArray> read = ObjectXmls(Save(loaded));
    EXPECT_EQ(read.size(), saved.size()) << "trial " << trial;
    // Goes only as far as both lists reach. A different number of objects has already been
    // reported by the line above.
    for (std::size_t i = 0; i < std::min(read.size(), saved.size()); ++i)
        EXPECT_EQ(read[i].toStdString(), saved[i].toStdString()) << "trial " << trial << " object " << i;
    return false;
}

} // namespace

// Some damage may go unreported, but only if the project then saves the same objects as before.
// What must not happen is a silent change.
TEST_F(ProjectFile, RandomDamageIsReportedOrChangesNothing)
{
    CQuorelDelvanDoc doc;
    Fill(doc, 2, 2, true);
    const QByteArray original = Save(doc);
    const std::vector<QByteArray> saved = ObjectXmls(original);
    std::mt19937 random(24);
    int reported = 0;
    for (int trial = 0; trial < 1000; ++trial) {
        QByteArray damaged = original;
        DamageAtRandom(damaged, random, trial);
        if (ReportedOrUnchanged(damaged, saved, trial))
            ++reported;
        // Stops at the first bad trial, whose number together with the fixed seed is enough to
        // repeat it.
        ASSERT_FALSE(HasFailure()) << "trial " << trial;
    }
    // Guards the test itself: if the reader stopped noticing damage that happens to be harmless to
    // the objects, the trials would still pass one by one, but this count would drop.
    EXPECT_GT(reported, 900);
}

// Files beyond what the fuzzer is given (64 KB): damage reaches only the records it touches.
TEST_F(ProjectFile, RandomDamageToALargeFileCostsOnlyTheRecordsItTouches)
{
    CQuorelDelvanDoc doc;
    Fill(doc, 60, 20, true);
    const QByteArray original = Save(doc);
    // Makes sure the project really is beyond 64 KB, in case the synthetic data ever gets smaller.
    ASSERT_GT(original.size(), 64 * 1024);
    const std::vector<QByteArray> saved = ObjectXmls(original);
    const int records = static_cast<int>(saved.size());
    std::mt19937 random(61);
    for (int trial = 0; trial < 200; ++trial) {
        QByteArray damaged = original;
        const int reach = DamageAtRandom(damaged, random, trial);
        ProjectFileReader::Result result;
        // When the header itself is hit the file is not read at all, so the count of objects says
        // nothing about reach.
        if (ReportedOrUnchanged(damaged, saved, trial, &result) && result.isProjectFile) {
            // With three flipped bytes, a file of 200 records must still give at least 197.
            EXPECT_GE(result.objectsRead + reach, records) << "trial " << trial;
        }
        ASSERT_FALSE(HasFailure()) << "trial " << trial;
    }
}

// Each file states something that is not so about its lengths, its table or its contents. The
// reader must still recognise the file, report damage where there is some, keep the sound windows
// and finish quickly.
TEST_F(ProjectFile, HostileRecordsAreRefusedWithinBounds)
{
    const QByteArray window = WindowXml();
    // One sound stream shared by several rows, so that in them only the line around it is wrong.
    const QByteArray compressed = ProjectFileWriter::Compress(window);
    // 64 MB of blanks compress to about 64 KB: inflated only as far as the record's bound.
    const QByteArray bomb = ProjectFileWriter::Compress("<Item>" + QByteArray(64 << 20, ' ') + "</Item>");
    struct Case {
        const char* what;
        std::function<QByteArray()> file;
        int windows;
        // One row sets this to false: there a stated bound is absurd, but the stream itself is in
        // order.
        bool damaged = true;
    };
    const std::vector<Case> cases = {
        {"compressed length beyond the file", [&] {
             Crafted f;
             // The stated length reaches far past the end of the file, so it must be compared with
             // what is left before any bytes are taken.
             f.Text(u"obj1 999999999999999 100\n");
             f.bytes += compressed + "\r\n";
             return f.Finished(false);
         }, 0},
        {"numbers that do not fit 64 bits", [&] {
             Crafted f;
             f.Text(u"obj1 99999999999999999999999 99999999999999999999999\n");
             return f.Finished(false);
         }, 0},
        // The reading goes on at the next record line: the sound record after it is read.
        {"a record line without numbers", [&] {
             Crafted f;
             f.Text(u"obj1 -5 x\n");
             f.Record(window);
             return f.Finished(false);
         }, 1},
        {"a stream inflating beyond its bound (B + 32 KB)", [&] {
             Crafted f;
             f.RawRecord(compressed, 10);   // small, fits the 32 KB every record gets
             // With a bound of 1000 the reader may inflate 1000 + 32,768 = 33,768 bytes, and the
             // stream holds 64 MB. It must stop there and go on to the last record, so two windows
             // are read.
             f.RawRecord(bomb, 1000);
             f.Record(window);
             return f.Finished();
         }, 2},
        {"a huge bound for a small stream allocates nothing ahead", [&] {
             Crafted f;
             // The bound is a ceiling and not a size to reserve. Adding the 32 KB allowance to
             // this largest value must not overflow either, so the record is read as usual.
             f.RawRecord(compressed, std::numeric_limits<qint64>::max());
             return f.Finished();
         }, 1, false},
        {"garbage where the stream should be", [&] {
             Crafted f;
             f.RawRecord(QByteArray(300, 'Z'), 5000);
             f.Record(window);
             return f.Finished();
         }, 1},
        {"a stream cut short", [&] {
             Crafted f;
             f.RawRecord(compressed.left(compressed.size() / 2), 5000);
             return f.Finished(false);
         }, 0},
        {"blanks and a token after the header", [&] {
             Crafted f;
             // These are single bytes, so each pair reads as one UTF-16 character that is not a
             // blank. No line end follows for the whole stretch.
             f.bytes += QByteArray(200000, ' ');
             f.Text(u"junk");
             return f.Finished(false);
         }, 0},
        {"a trailer pointing at the trailer itself", [&] {
             Crafted f;
             f.Record(window);
             // The offset is that of a table tag with no entry after it. The table is found but
             // does not name the record, so the file is read record after record.
             const qint64 at = f.bytes.size();
             f.Text(QString::asprintf("objlist\nstartobj %08lld", static_cast<long long>(at)));
             return f.bytes;
         }, 1},
        {"a table longer than its file allows", [&] {
             Crafted f;
             f.Record(window);
             QByteArray out = f.bytes;
             const qint64 table = out.size();
             out += Utf16(u"objlist\n");
             out += Utf16(QString::asprintf("%08d %08lld\n", 1, static_cast<long long>(f.entries[0].second)));
             // The entry itself is right, but the trailer gives offset 1, which lies inside the
             // header. No table is found there and the window is read without one.
             out += Utf16(QString::asprintf("startobj %08lld", 1LL));
             (void)table;
             return out;
         }, 1},
        {"XML that is not an item", [&] {
             Crafted f;
             // The five records before the last fail at different steps: wrong root element, no
             // Object element, unknown class, a class the project does not file, and text that is
             // not XML. None of them may keep the sound window from being read.
             f.Record("<Other><ClassName>CDrawingWindow</ClassName><Object/></Other>");
             f.Record("<Item><ClassName>CDrawingWindow</ClassName></Item>");
             f.Record("<Item><ClassName>NoSuchClass</ClassName><Object/></Item>");
             f.Record("<Item><ClassName>CViewPort</ClassName><Object/></Item>");
             f.Record("not xml at all <<<");
             f.Record(window);
             return f.Finished();
         }, 1},
    };
    for (const Case& c : cases) {
        QElapsedTimer timer;
        // Started before the row's file is built, so the two seconds cover crafting and reading.
        // The large stream was compressed beforehand and is not included.
        timer.start();
        CQuorelDelvanDoc doc;
        const auto result = ReadInto(doc, c.file());
        EXPECT_TRUE(result.isProjectFile) << c.what;
        EXPECT_EQ(result.Damaged(), c.damaged) << c.what;
        EXPECT_EQ(doc.GetProject().m_cDrawingWindows.size(), static_cast<std::size_t>(c.windows)) << c.what;
        EXPECT_LT(timer.elapsed(), 2000) << c.what;
    }
}

// The bound is exact: 100,000 bytes fit a bound of 100,000, and 99,999 is refused altogether
// instead of returning a shortened text.
TEST_F(ProjectFile, InflationStopsAtTheBoundItIsGiven)
{
    const QByteArray xml(100000, 'a');
    const QByteArray compressed = ProjectFileWriter::Compress(xml);
    EXPECT_EQ(ProjectFileReader::Inflate(compressed, 100000), xml);
    EXPECT_FALSE(ProjectFileReader::Inflate(compressed, 99999));
    // Only the last byte is missing. That byte belongs to the checksum at the end of a zlib
    // stream, so a stream counts as whole only when its end was reached and verified.
    EXPECT_FALSE(ProjectFileReader::Inflate(compressed.left(compressed.size() - 1), 200000));
    EXPECT_FALSE(ProjectFileReader::Inflate(QByteArray(), 200000));
}

namespace {

using Skip = ProjectFileReader::Skip;

// A project of three drawings with their windows, detail lists and BOM tables, as saved.
class DamagedProjectFile : public ProjectFile {
protected:
    // Saves the project once, decodes it and notes the class of each record. The tests then damage
    // copies at offsets taken from the decoded file.
    void SetUp() override
    {
        ProjectFile::SetUp();
        CQuorelDelvanDoc doc;
        Fill(doc, 3, 2, true);
        saved = Save(doc);
        file = Decode(saved);
        for (const DecodedRecord& record : file.records)
            classes << ClassOf(record.xml);
    }

    // The saved records laid out again (with the table when asked); record `damaged` claims a
    // length off by countError.
    QByteArray Relaid(bool withTable, std::size_t damaged = SIZE_MAX, int countError = 0) const
    {
        // Without a count error the result has the saved layout, so the offsets of the decoded
        // records apply to it as well. A count error can change the number of digits, as from 99
        // to 100, and shift the later records by two bytes.
        Crafted out;
        for (std::size_t k = 0; k < file.records.size(); ++k)
            out.RawRecord(file.records[k].data, file.records[k].bound, file.table[k].first,
                          k == damaged ? countError : 0);
        return out.Finished(withTable);
    }

    // Windows among the first n records.
    std::size_t WindowsAmong(std::size_t n) const
    {
        return static_cast<std::size_t>(std::count(classes.cbegin(), classes.cbegin() + static_cast<qsizetype>(n),
                                                   QStringLiteral("CDrawingWindow")));
    }
    int Records() const { return static_cast<int>(file.records.size()); }

    QByteArray saved;
    DecodedFile file;
    // Parallel to the decoded records: entry k is the class of record k.
    QStringList classes;
};

// The index counts from 0 and the record numbers in the file from 1, so the text shows the number
// that appears in the record line.
std::string Describe(const char* what, std::size_t record)
{
    return std::string(what) + " at record " + std::to_string(record + 1);
}

} // namespace

// Tries both errors on each record in turn, with and without a table. The reader must find the
// next record line although the count leads it one byte astray.
TEST_F(DamagedProjectFile, ACountOffByOneCostsOnlyItsOwnRecord)
{
    struct Case {
        bool withTable;
        int countError;
    };
    const Case cases[] = {{true, -1}, {true, 1}, {false, -1}, {false, 1}};
    for (const Case& c : cases) {
        for (std::size_t k = 0; k < file.records.size(); ++k) {
            const std::string what = Describe(c.countError < 0 ? "count - 1" : "count + 1", k)
                                     + (c.withTable ? "" : " without a table");
            CQuorelDelvanDoc loaded;
            const auto result = ReadInto(loaded, Relaid(c.withTable, k, c.countError));
            ASSERT_EQ(result.skipped.size(), 1u) << what;
            // The skipped record is named by its number in the file, one more than its index.
            EXPECT_EQ(result.skipped[0].number, static_cast<int>(k + 1)) << what;
            EXPECT_EQ(result.skipped[0].reason, Skip::Damaged) << what;
            EXPECT_EQ(result.objectsRead, Records() - 1) << what;
            // A wrong count does not discredit the table, whose offsets still point at the record
            // lines.
            EXPECT_EQ(result.tableUsed, c.withTable) << what;
            // The comparison yields 1 when the damaged record is itself a window, so exactly that
            // one is missing from the expected number.
            EXPECT_EQ(loaded.GetProject().m_cDrawingWindows.size(),
                      WindowsAmong(file.records.size()) - (classes[static_cast<qsizetype>(k)] == "CDrawingWindow"))
                << what;
        }
    }
}

// Records before the cut must all be read, and the one that was cut must be counted. Cuts inside
// the table or trailer cost no record at all.
TEST_F(DamagedProjectFile, ATruncatedFileKeepsEveryRecordBeforeTheCut)
{
    struct Cut {
        std::string what;
        qint64 at;
        std::size_t whole;   // records before the cut
        bool recordCut;      // the cut falls inside a record
    };
    std::vector<Cut> cuts;
    for (std::size_t k = 0; k < file.records.size(); ++k) {
        const DecodedRecord& record = file.records[k];
        // Four bytes are two characters, so only "ob" is left of the record's line.
        cuts.push_back({Describe("cut in the line", k), record.offset + 4, k, true});
        // Forty bytes allow for a record line of up to 20 characters, and half of the compressed
        // length on top puts the cut near the middle of the data.
        cuts.push_back({Describe("cut in the data", k), record.offset + 40 + record.compressed / 2, k, true});
    }
    // Past the tag and two whole entries, then five bytes into the third.
    cuts.push_back({"cut in the table", file.tableOffset + 16 + 36 * 2 + 5, file.records.size(), false});
    // Ten bytes are five characters, so the trailer's offset keeps only its first digits.
    cuts.push_back({"cut in the trailer", saved.size() - 10, file.records.size(), false});
    for (const Cut& cut : cuts) {
        CQuorelDelvanDoc loaded;
        const auto result = ReadInto(loaded, saved.left(cut.at));
        EXPECT_FALSE(result.tableUsed) << cut.what;
        EXPECT_TRUE(result.Damaged()) << cut.what;
        EXPECT_EQ(result.objectsRead, static_cast<int>(cut.whole)) << cut.what;
        EXPECT_EQ(result.recordsDamaged, cut.recordCut ? 1 : 0) << cut.what;
        EXPECT_EQ(loaded.GetProject().m_cDrawingWindows.size(), WindowsAmong(cut.whole)) << cut.what;
    }
}

// The table only repeats what the record lines say, so any damage to it must be reported and must
// not cost an object.
TEST_F(DamagedProjectFile, ADamagedTableCostsNoRecord)
{
    const qint64 table = file.tableOffset;
    // The start of the second entry: 16 bytes of tag line and one entry of 36 bytes further on.
    const qint64 secondLine = table + 16 + 36;
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
    };
    // The numbers reach into fixed-width text. In an entry, 18 bytes skip the handle and its
    // blank, and 14 more reach the last digit of the offset. Four bytes before the end of the file
    // is the second to last digit of the trailer's offset. Digits are replaced by different
    // digits, so the damage cannot turn out to be none.
    const Case cases[] = {
        {"the table's tag", [&](QByteArray& b) { b[table] = 'x'; }},
        {"a digit of the trailer's offset", [&](QByteArray& b) { b[b.size() - 4] = b[b.size() - 4] == '1' ? '2' : '1'; }},
        {"a letter in an offset", [&](QByteArray& b) { b[secondLine + 18 + 14] = 'x'; }},
        {"an offset naming another place", [&](QByteArray& b) { b[secondLine + 18 + 14] = b[secondLine + 18 + 14] == '1' ? '3' : '1'; }},
        {"the table zeroed", [&](QByteArray& b) { b.replace(table, b.size() - 34 - table, QByteArray(b.size() - 34 - table, '\0')); }},
        {"the table and trailer lost", [&](QByteArray& b) { b.truncate(table); }},
    };
    for (const Case& c : cases) {
        QByteArray damaged = saved;
        c.damage(damaged);
        CQuorelDelvanDoc loaded;
        const auto result = ReadInto(loaded, damaged);
        EXPECT_FALSE(result.tableUsed) << c.what;
        EXPECT_TRUE(result.Damaged()) << c.what;
        // Nothing is listed as skipped: the damage is that of the table, and no record is blamed
        // for it.
        EXPECT_TRUE(result.skipped.empty()) << c.what;
        EXPECT_EQ(result.objectsRead, Records()) << c.what;
        EXPECT_EQ(loaded.GetProject().m_cDrawingWindows.size(), 3u) << c.what;
    }
    // Without a table a wrong count still costs only its own record: the reading goes on at the
    // next record line.
    const std::size_t middle = file.records.size() / 2;
    QByteArray both = Relaid(true, middle, 1);
    // The last occurrence is the table's own tag, so the record with the wrong count has to be
    // passed without any help from a table.
    both[both.lastIndexOf(Utf16(u"objlist"))] = 'x';
    CQuorelDelvanDoc loaded;
    const auto result = ReadInto(loaded, both);
    ASSERT_EQ(result.skipped.size(), 1u);
    EXPECT_EQ(result.skipped[0].number, static_cast<int>(middle + 1));
    EXPECT_EQ(result.objectsRead, Records() - 1);
}

TEST_F(DamagedProjectFile, ARecordWhoseLineIsLostIsNamedAndTheOthersRead)
{
    // The line's first characters overwritten; a table's tag there is no table (the file's
    // table is at its end).
    struct Case {
        QStringView text;
        bool withTable;
    };
    const Case cases[] = {{u"xyz", true}, {u"xyz", false}, {u"objlist ", true}};
    // The third row writes a table tag where a record line was. Taking it for the real table would
    // end the reading there and lose the records after it.
    for (const auto& [text, withTable] : cases) {
        for (std::size_t k = 0; k < file.records.size(); ++k) {
            QByteArray damaged = Relaid(withTable);
            // The overwritten piece has the same length as its replacement, at two bytes a
            // character, so all offsets stay valid.
            damaged.replace(file.records[k].offset, 2 * text.size(), Utf16(text));
            CQuorelDelvanDoc loaded;
            const auto result = ReadInto(loaded, damaged);
            const std::string what = Describe(withTable ? "line lost" : "line lost without a table", k) + " to "
                                     + text.toString().toStdString();
            ASSERT_EQ(result.skipped.size(), 1u) << what;
            // The number can no longer be read from the line, so it has to come from the record's
            // place in the file.
            EXPECT_EQ(result.skipped[0].number, static_cast<int>(k + 1)) << what;
            EXPECT_EQ(result.skipped[0].offset, file.records[k].offset) << what;
            // The table still names every record where it is.
            EXPECT_EQ(result.tableUsed, withTable) << what;
            EXPECT_EQ(result.objectsRead, Records() - 1) << what;
        }
    }
}

// Two records with the same handle cannot both be kept, as a handle stands for one object. The
// first one wins, wherever the second stands, and the second is reported by number and handle.
TEST_F(DamagedProjectFile, ARecordRepeatedUnderItsHandleIsReadOnceAndNamed)
{
    struct Case {
        const char* what;
        QString className;
        bool right;   // the repeated record follows the one it repeats at once, else it comes last
    };
    const Case cases[] = {
        {"a window repeated at once", "CDrawingWindow", true},
        {"a drawing repeated at the end", "CDrawingDoc", false},
        {"the product structure repeated at the end", "CProductStructure", false},
        {"a BOM table repeated at once", "CBOMTable", true},
    };
    for (const Case& c : cases) {
        // The first record of the class. By the order of writing that is record 16 for the window,
        // whose repetition becomes record 17, and record 13 for the drawing, whose repetition
        // comes last as record 24.
        const auto repeated = static_cast<std::size_t>(classes.indexOf(c.className));
        Crafted out;
        int duplicateNumber = 0;
        for (std::size_t k = 0; k < file.records.size(); ++k) {
            const DecodedRecord& record = file.records[k];
            out.RawRecord(record.data, record.bound, file.table[k].first);
            if (k == repeated && c.right) {
                out.RawRecord(record.data, record.bound, file.table[k].first);
                // Taken right after the record was added, when the number of entries equals the
                // number in its line.
                duplicateNumber = static_cast<int>(out.entries.size());
            }
        }
        if (!c.right) {
            out.RawRecord(file.records[repeated].data, file.records[repeated].bound, file.table[repeated].first);
            duplicateNumber = static_cast<int>(out.entries.size());
        }
        CQuorelDelvanDoc loaded;
        QStringList lines;
        const auto result = ReadInto(loaded, out.Finished(), {}, &lines);
        // The table names the repeated record as well, so it is complete and stays in use. The
        // damage reported is the duplicate alone.
        EXPECT_TRUE(result.tableUsed) << c.what;
        EXPECT_TRUE(result.Damaged()) << c.what;
        EXPECT_EQ(result.duplicates, 1) << c.what;
        ASSERT_EQ(result.skipped.size(), 1u) << c.what;
        EXPECT_EQ(result.skipped[0].number, duplicateNumber) << c.what;
        EXPECT_EQ(result.skipped[0].reason, Skip::Duplicate) << c.what;
        const QString handle = CInfoHandle(static_cast<std::int64_t>(file.table[repeated].first)).ToAscii();
        ASSERT_EQ(lines.size(), 1) << c.what;
        EXPECT_TRUE(lines[0].contains(QString::number(duplicateNumber)) && lines[0].contains(handle))
            << lines[0].toStdString();
        // The objects of the first record are those the project keeps, whole.
        const CInfoDelvanProject& project = loaded.GetProject();
        // The repeated record is not counted as read, so the number is that of the file before the
        // repetition.
        EXPECT_EQ(result.objectsRead, Records()) << c.what;
        EXPECT_EQ(project.m_cDrawingWindows.size(), 3u) << c.what;
        EXPECT_EQ(project.m_cDrawingDocs.size(), 3u) << c.what;
        EXPECT_EQ(project.m_cBomTables.size(), 4u) << c.what;
        // Reading the drawing a second time must not replace or remove the viewports of the first,
        // or the windows would lose what they show.
        for (const auto& window : project.m_cDrawingWindows)
            EXPECT_TRUE(window->GetViewPort()) << c.what;
        EXPECT_EQ(ObjectXmls(Save(loaded)), ObjectXmls(saved)) << c.what;
    }
}

namespace {

// The XML of a window record with `extra` inside its "Object" (which the window does not read).
QByteArray WindowWith(const QByteArray& extra, quint64 handle = 0x500)
{
    // The handle stands in the XML as upper-case hexadecimal digits, so the default gives "500".
    return "<Item>\n\t<ClassName>CDrawingWindow</ClassName>\n\t<Object>\n\t\t<CQuorelObject>\n\t\t\t<ObjHandle>"
           + QByteArray::number(handle, 16).toUpper() + "</ObjHandle>\n\t\t</CQuorelObject>" + extra
           + "\n\t</Object>\n</Item>";
}

QByteArray Repeated(const QByteArray& piece, qint64 times)
{
    QByteArray out;
    // The length is known beforehand, and reserving it avoids repeated growth for the pieces that
    // run into megabytes.
    out.reserve(piece.size() * times);
    for (qint64 i = 0; i < times; ++i)
        out += piece;
    return out;
}

QByteArray Nested(int depth)
{
    return Repeated("<n>", depth) + Repeated("</n>", depth);
}

// Tags and attributes; the windows' XML here has no attributes.
qint64 Markup(const QByteArray& xml)
{
    // Each opening bracket counts, closing tags included: "<a/>" counts one and "<n></n>" two.
    return xml.count('<');
}

// A file of window records with the XMLs given, padded with zero bytes before its table to
// fileBytes when that is larger.
QByteArray WindowFile(const std::vector<QByteArray>& xmls, qint64 fileBytes = 0)
{
    QByteArray bytes = Utf16(u"InfoDelvan1.0\n");
    std::vector<qint64> offsets;
    for (const QByteArray& xml : xmls) {
        const QByteArray compressed = ProjectFileWriter::Compress(xml);
        offsets.push_back(bytes.size());
        bytes += Utf16(QStringLiteral("obj%1 %2 %3\n").arg(offsets.size()).arg(compressed.size()).arg(ProjectFileFormat::OutputBound(xml.size())));
        bytes += compressed + "\r\n";
    }
    // The bytes still to come: the tag line, 36 per entry and the trailer of 34. They are taken
    // off the padding, so that the finished file has exactly the requested size.
    const qint64 tableBytes = 16 + 36 * static_cast<qint64>(offsets.size()) + 34;
    bytes += QByteArray(std::max<qint64>(0, fileBytes - bytes.size() - tableBytes), '\0');
    const qint64 table = bytes.size();
    bytes += Utf16(u"objlist\n");
    // The table holds handles in decimal, so 0x500 appears as 00001280. Entry k gets 0x500 + k,
    // which the callers match by giving their windows consecutive handles.
    for (std::size_t k = 0; k < offsets.size(); ++k)
        bytes += Utf16(QString::asprintf("%08llu %08lld\n", 0x500ULL + k, static_cast<long long>(offsets[k])));
    bytes += Utf16(QString::asprintf("startobj %08lld", static_cast<long long>(table)));
    return bytes;
}

} // namespace

// Every limit, with a file just within it (read whole) and one just beyond it (the record or the
// rest left out, with a line naming the file and the limit).
TEST_F(ProjectFile, LimitsHoldJustBeyondThemAndNotWithin)
{
    using Limits = ProjectFileReader::Limits;
    // Limits too large to reach in a test are lowered one at a time.
    const auto lowered = [](auto Limits::*limit, auto value) {
        // Takes a pointer to the member to change and leaves the other limits at their defaults,
        // so no other limit can be the one that is hit.
        Limits limits;
        limits.*limit = value;
        return limits;
    };
    const Limits real;
    const QByteArray base = WindowWith({});
    struct Case {
        const char* what;
        Limits limits;
        // Called twice, with false and true. The flag is added to a count as 0 or 1, so in most
        // rows the two files differ by a single unit.
        std::function<QByteArray(bool beyond)> file;
        QString limitShown;
        bool rest = false;   // beyond, the records from the one over the limit on are not read
    };
    // The counts allow for what surrounds them. Item and Object are two levels, so 62 nested
    // elements reach 64. For the file totals, 200,000 bytes allow 40,000,000 bytes of XML, exactly
    // what both windows have together, while 199,999 bytes allow only 39,999,800. In the same way
    // 700,000 bytes allow 1,400,000 nodes and one byte less allows 1,399,998.
    const std::vector<Case> cases = {
        {"fields of a table", real,
         [](bool beyond) { return WindowFile({WindowWith("<TablePrototype>" + Repeated("<Field/>", 1000 + beyond) + "</TablePrototype>")}); },
         "1000"},
        {"values of a record", real,
         [](bool beyond) { return WindowFile({WindowWith("<Record>" + Repeated("<Value>1</Value>", 1000 + beyond) + "</Record>")}); },
         "1000"},
        // A title block of 100,000 fields, as a hostile file holds in 42 KB.
        {"100,000 fields of a table", real,
         [](bool beyond) { return WindowFile({WindowWith("<TablePrototype>" + Repeated("<Field/>", beyond ? 100'000 : 1000) + "</TablePrototype>")}); },
         "1000"},
        {"nesting", real, [](bool beyond) { return WindowFile({WindowWith(Nested(62 + beyond))}); }, "64"},
        {"rows", lowered(&Limits::maxRows, 100),
         [](bool beyond) { return WindowFile({WindowWith("<Records>" + Repeated("<Record/>", 100 + beyond) + "</Records>")}); },
         "100"},
        {"XML of one record", lowered(&Limits::maxRecordXmlBytes, std::int64_t(1) << 20),
         [&](bool beyond) { return WindowFile({WindowWith(QByteArray((1 << 20) - base.size() + beyond, ' '))}); },
         "1"},
        {"XML nodes of one record", lowered(&Limits::maxRecordMarkup, std::int64_t(5000)),
         [&](bool beyond) { return WindowFile({WindowWith(Repeated("<a/>", 5000 - Markup(base) + beyond))}); },
         "5000"},
        {"records", lowered(&Limits::maxRecords, 4),
         [](bool beyond) {
             std::vector<QByteArray> windows;
             // Each window has a handle of its own, since equal ones would be skipped as
             // duplicates before the limit is reached.
             for (int i = 0; i < 4 + beyond; ++i)
                 windows.push_back(WindowWith({}, 0x500 + i));
             return WindowFile(windows);
         },
         "4", true},
        // The file's totals, 200 bytes of XML and 2 nodes per byte of the file: a small file
        // with a large record, padded to the size that allows just that much, or a byte less.
        {"XML of the file", real,
         [&](bool beyond) {
             const QByteArray big = WindowWith(QByteArray(40'000'000 - 2 * base.size(), ' '), 0x501);
             return WindowFile({base, big}, 200'000 - beyond);
         },
         QString::number(199'999 * 200.0 / (1 << 20), 'g', 6), true},
        {"XML nodes of the file", real,
         [&](bool beyond) {
             const QByteArray big = WindowWith(Repeated("<a/>", 1'400'000 - 2 * Markup(base)), 0x501);
             return WindowFile({base, big}, 700'000 - beyond);
         },
         "1399998", true},
    };
    for (const Case& c : cases) {
        for (const bool beyond : {false, true}) {
            const QByteArray bytes = c.file(beyond);
            CQuorelDelvanDoc doc;
            QStringList lines;
            const auto result = ReadInto(doc, bytes, c.limits, &lines);
            const std::string what = std::string(c.what) + (beyond ? " beyond" : " within");
            ASSERT_TRUE(result.isProjectFile) << what;
            const qsizetype records = bytes.count(Utf16(u"obj")) - 2;   // not "objlist" nor "startobj"
            if (!beyond) {
                EXPECT_FALSE(result.Damaged()) << what << ": " << lines.join(u'\n').toStdString();
                EXPECT_EQ(result.objectsRead, records) << what;
                EXPECT_EQ(doc.GetProject().m_cDrawingWindows.size(), static_cast<std::size_t>(records)) << what;
                continue;
            }
            EXPECT_TRUE(result.Damaged()) << what;
            // The two kinds of limit are reported differently: a total for the file ends the
            // reading and sets a flag, while a limit of one record only adds to the count of
            // records left out.
            EXPECT_EQ(result.limitReached, c.rest) << what;
            EXPECT_EQ(result.overLimit, c.rest ? 0 : 1) << what;
            // The last record is the one beyond the limit.
            EXPECT_EQ(result.objectsRead, records - 1) << what;
            // The file name and the limit must stand in the same line, so that the message can be
            // understood by itself.
            const bool named = std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
                return line.contains(QStringLiteral("test.bom")) && line.contains(c.limitShown);
            });
            EXPECT_TRUE(named) << what << ": " << lines.join(u'\n').toStdString();
        }
    }
}

// The stored file pins the format down over time. A change in layout, XML text or compression
// shows here even if the reader and the writer still agree with each other.
TEST_F(ProjectFile, TheExampleProjectSavesByteForByteAsItWasMade)
{
    QFile example(QStringLiteral(QD_SOURCE_DIR "/examples/gear-pump.bom"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QByteArray made = example.readAll();
    CQuorelDelvanDoc doc;
    const auto result = ReadInto(doc, made);
    ASSERT_FALSE(result.Damaged());
    EXPECT_EQ(Save(doc), made);
}

namespace {

// The stream as the layout defines it, from a stream of its own: steps of 32 KB of input, 32 KB
// of output space each, a sync flush after each step but the last.
QByteArray ReferenceCompress(const QByteArray& xml)
{
    // The value initialisation sets zlib's allocator fields to null, which makes deflateInit use
    // the default allocation functions.
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, Z_DEFAULT_COMPRESSION), Z_OK);
    QByteArray out;
    const auto* input = reinterpret_cast<const Bytef*>(xml.constData());
    qint64 rest = xml.size();
    char buffer[32768];
    int status = Z_OK;
    while (status == Z_OK) {
        // For an empty text the chunk is 0 and equals the rest, so the first step already finishes
        // the stream and yields a valid empty one.
        const qint64 chunk = std::min<qint64>(rest, sizeof buffer);
        stream.next_in = const_cast<Bytef*>(input);
        stream.avail_in = static_cast<uInt>(chunk);
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        // The flush mode is part of the format, since each sync flush adds bytes to the output.
        // Finishing is asked for as soon as the chunk covers all that is left, and the loop ends
        // when deflate reports the end of the stream.
        status = deflate(&stream, chunk == rest ? Z_FINISH : Z_SYNC_FLUSH);
        // Advances only by what deflate has taken. When the 32 KB of output fill up first, the
        // remaining input is offered again in the next step.
        input += chunk - stream.avail_in;
        rest -= chunk - stream.avail_in;
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
    }
    deflateEnd(&stream);
    EXPECT_EQ(status, Z_STREAM_END);
    return out;
}

// The file as a writer that builds a document per object and compresses each record with a
// stream of its own lays it out.
QByteArray ReferenceFile(CQuorelDelvanDoc& doc)
{
    QByteArray file = Utf16(u"InfoDelvan1.0\n");
    std::vector<std::pair<quint64, qint64>> entries;
    const auto record = [&](quint64 handle, const QByteArray& xml) {
        const QByteArray compressed = ReferenceCompress(xml);
        entries.emplace_back(handle, file.size());
        // The bound is written out here instead of using the program's function, so a change of
        // the formula is noticed.
        file += Utf16(QStringLiteral("obj%1 %2 %3\n").arg(entries.size()).arg(compressed.size()).arg(xml.size() + xml.size() / 16 + 512));
        file += compressed + "\r\n";
    };
    const auto object = [&](CQuorelObject* o) {
        pugi::xml_document xml;
        pugi::xml_node item = xml.append_child("Item");
        platform::xml::AppendTextElement(item, "ClassName", QString::fromLatin1(o->GetRuntimeClass()->name), 0);
        pugi::xml_node content = platform::xml::AppendElement(item, "Object", 0);
        // The element is filled by the object itself, at indentation level 1 below the item.
        EXPECT_TRUE(o->SaveToXML(xml, content, 1));
        platform::xml::CloseElement(item, 0);
        record(o->RetHandle().Value(), platform::xml::SaveToBytes(xml));
    };
    CInfoDelvanProject& p = doc.GetProject();
    object(p.m_pQuorelDelvanConfig.get());
    for (int i = 0; i < p.m_cBomConfig.GetBomDefineCount(); ++i)
        object(p.m_cBomConfig.GetBomDefineAt(i));
    for (CQuorelObject* config : std::initializer_list<CQuorelObject*>{
             p.m_pProportionList.get(), p.m_pPredefineDrawingFormList.get(), p.m_pCandidatePaperList.get(),
             p.m_pPrintSettingConfig.get(), p.m_pPdfConvertConfig.get()})
        object(config);
    for (const auto& config : p.CustomConfigs())
        object(config.get());
    pugi::xml_document industry;
    pugi::xml_node item = industry.append_child("Item");
    platform::xml::AppendTextElement(item, "CurrentIndustryName", p.m_strIndustryName, 0, true);
    platform::xml::CloseElement(item, 0);
    // Handle 0 marks the record as the set name. It sits between the configurations and the
    // drawings.
    record(0, platform::xml::SaveToBytes(industry));
    for (const auto& d : p.m_cDrawingDocs)
        object(d.get());
    for (const auto& w : p.m_cDrawingWindows)
        object(w.get());
    object(p.m_pProductStructure.get());
    for (const auto& t : p.m_cBomTables)
        object(t.get());
    const qint64 table = file.size();
    file += Utf16(u"objlist\n");
    for (const auto& [handle, offset] : entries)
        file += Utf16(QString::asprintf("%08llu %08llu\n", handle, static_cast<unsigned long long>(offset)));
    file += Utf16(QString::asprintf("startobj %08lld", static_cast<long long>(table)));
    return file;
}

} // namespace

// Records are compressed on workers, long ones in runs side by side: the bytes are those of one
// stream fed step by step, whatever the text (incompressible runs fall back to that stream).
TEST(ProjectFileCompressor, GivesTheBytesOfOneStreamFedStepByStep)
{
    std::mt19937 random(58);
    // Makes texts that compress very differently, because the compressor chooses between runs side
    // by side and a single stream according to what it meets.
    const auto text = [&](qsizetype size, int kind) {
        QByteArray bytes(size, Qt::Uninitialized);
        std::uint32_t r = 0;
        for (qsizetype i = 0; i < size; ++i) {
            // A new random number is drawn for every fourth byte and shifted down in between, so
            // each byte gets eight bits of its own from one 32-bit draw.
            r = i % 4 ? r >> 8 : static_cast<std::uint32_t>(random());
            switch (kind) {
            // The literal has 23 characters and its terminating zero, so the pattern repeats after
            // 24 bytes.
            case 0: bytes[i] = "<Value>QD-12</Value>\n\t\t"[i % 24]; break;  // repetitive XML
            case 1: bytes[i] = static_cast<char>('a' + r % 26); break;          // letters
            case 2: bytes[i] = static_cast<char>(r); break;                     // incompressible
            default: bytes[i] = i < size / 2 ? 'x' : static_cast<char>(r);     // both
            }
        }
        return bytes;
    };
    const qsizetype step = 32768;
    // The sizes lie just below, at and just above one step of 32 KB and 64 steps of 2 MB, where an
    // error by one in the division would show. The last is a long text that ends in the middle of
    // a step.
    const qsizetype sizes[] = {0, 1, step - 1, step, step + 1, 64 * step - 1, 64 * step, 64 * step + 1, 160 * step + 123};
    ProjectFileCompressor workers(4);
    // With no workers the same calls must still give the same results in the same order.
    ProjectFileCompressor callers(0);
    std::vector<QByteArray> expected;
    for (int kind = 0; kind < 4; ++kind) {
        for (const qsizetype size : sizes) {
            const QByteArray xml = text(size, kind);
            expected.push_back(ReferenceCompress(xml));
            EXPECT_EQ(ProjectFileWriter::Compress(xml), expected.back()) << kind << " " << size;
            // All 36 texts are submitted before the first result is taken, so short records finish
            // while long ones are still being worked on.
            workers.Submit(xml);
            callers.Submit(xml);
        }
    }
    // Results must come back in the order of submission, whichever finished first. The file's
    // offsets depend on that order.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto fromWorkers = workers.Take();
        const auto fromCaller = callers.Take();
        ASSERT_TRUE(fromWorkers && fromCaller) << i;
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print megabytes of binary data on a
        // failure.
        EXPECT_TRUE(fromWorkers->bytes == expected[i]) << i;
        EXPECT_TRUE(fromCaller->bytes == expected[i]) << i;
    }
    // Once everything has been taken, a further call returns nothing instead of waiting.
    EXPECT_FALSE(workers.Take());
}

// The file is that of a writer with a document per object and a stream per record, for a project
// whose product structure and BOM tables are cut into runs; read back, it saves again the same.
TEST_F(ProjectFile, IsWrittenAsADocumentAndAStreamPerRecordWouldWriteIt)
{
    CQuorelDelvanDoc doc;
    // Three hundred drawings make the product structure and the BOM tables large enough to be
    // written in several runs.
    Fill(doc, 300, 20, true);
    const QByteArray saved = Save(doc);
    qsizetype largest = 0;
    for (const DecodedRecord& record : Decode(saved).records)
        largest = std::max(largest, record.xml.size());
    // Checks that at least one record exceeds 2 MB of XML. With smaller records the comparison
    // would pass without the runs having been used.
    ASSERT_GT(largest, 2 << 20);
    EXPECT_TRUE(saved == ReferenceFile(doc));

    CQuorelDelvanDoc loaded;
    const auto result = ReadInto(loaded, saved);
    EXPECT_FALSE(result.Damaged());
    EXPECT_TRUE(Save(loaded) == saved);
}
