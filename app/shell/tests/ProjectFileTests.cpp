// The project file: its layout read back by an independent decoder, round trips, and damaged or
// hostile files, which must be reported and never crash, hang or allocate without bound.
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

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <zlib.h>

#include <random>

using namespace projecttest;

namespace {

QByteArray Utf16(QStringView text)
{
    return ProjectFileFormat::Utf16(text);
}

// An independent reading of the layout: text lines in UTF-16 little-endian, records of exactly
// N compressed bytes followed by CR LF, the table, the trailer.
struct DecodedRecord {
    qint64 offset = 0;
    int number = 0;
    qint64 compressed = 0;
    qint64 bound = 0;
    QByteArray xml;
};
struct DecodedFile {
    QString header;
    std::vector<DecodedRecord> records;
    qint64 tableOffset = -1;
    std::vector<std::pair<quint64, quint64>> table;
    QByteArray tableBytes;
    QByteArray trailerBytes;
};

QString ReadLine(const QByteArray& bytes, qint64& pos)
{
    QString line;
    while (pos + 1 < bytes.size()) {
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
    uLongf size = static_cast<uLongf>(bound);
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                   static_cast<uLong>(data.size())) != Z_OK)
        return {};
    out.resize(static_cast<qsizetype>(size));
    return out;
}

DecodedFile Decode(const QByteArray& bytes)
{
    DecodedFile file;
    qint64 pos = 0;
    file.header = ReadLine(bytes, pos);
    while (pos < bytes.size()) {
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
        record.number = parts[0].mid(3).toInt();
        record.compressed = parts[1].toLongLong();
        record.bound = parts[2].toLongLong();
        record.xml = Uncompress(bytes.mid(pos, record.compressed), record.bound);
        pos += record.compressed;
        EXPECT_EQ(bytes.mid(pos, 2), QByteArray("\r\n"));
        pos += 2;
        file.records.push_back(record);
    }
    const qint64 tableStart = file.tableOffset;
    for (std::size_t i = 0; i < file.records.size(); ++i) {
        const QStringList parts = ReadLine(bytes, pos).split(u' ');
        if (parts.size() == 2)
            file.table.emplace_back(parts[0].toULongLong(), parts[1].toULongLong());
    }
    file.tableBytes = bytes.mid(tableStart, pos - tableStart);
    file.trailerBytes = bytes.mid(pos);
    return file;
}

QString ClassOf(const QByteArray& xml)
{
    pugi::xml_document doc;
    if (!platform::xml::LoadString(doc, xml))
        return {};
    const pugi::xml_node className = doc.child("Item").child("ClassName");
    return className ? platform::xml::ElementText(className) : QStringLiteral("<industry>");
}

QByteArray Save(CQuorelDelvanDoc& doc)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_TRUE(doc.WriteProjectFile(buffer, &error)) << error.toStdString();
    return buffer.data();
}

// Reads the bytes into the document's project as opening a file does (the set name taken as it
// stands).
ProjectFileReader::Result ReadInto(CQuorelDelvanDoc& doc, const QByteArray& bytes)
{
    CDelvanContex contex;
    contex.SetProject(&doc.GetProject());
    contex.SetReport(std::make_unique<CReport>());
    ProjectFileReader reader(bytes, contex);
    reader.SetIndustryHandler([&doc](const QString& name) { doc.GetProject().m_strIndustryName = name; });
    const ProjectFileReader::Result result = reader.Read(QStringLiteral("reading"), QStringLiteral("test.bom"));
    if (result.objectsRead > 0)
        doc.GetProject().EnsureUsable(&contex);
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

class ProjectFile : public ProjectTest {
protected:
    // A project of two drawings with BOM tables and DWG settings of its own.
    static void Fill(CQuorelDelvanDoc& doc, int drawings = 2, int rows = 3, bool bomTables = true)
    {
        auto settings = std::make_unique<CDwgSettingConfig>();
        settings->SpaceToPrint = 3;
        doc.GetProject().AddCustomConfig(std::move(settings));
        SyntheticProject spec;
        spec.drawings = drawings;
        spec.detailRows = rows;
        spec.bomTables = bomTables;
        spec.FillInto(doc.GetProject());
        doc.GetProject().CustomConfigs().front()->AssignHandle(&doc.GetProject(), 0);
    }

    // One record of the given XML, as the writer lays it out, and a table entry for it.
    struct Crafted {
        QByteArray bytes = Utf16(u"InfoDelvan1.0\n");
        std::vector<std::pair<quint64, qint64>> entries;

        void Record(const QByteArray& xml, quint64 handle = 1)
        {
            const QByteArray compressed = ProjectFileWriter::Compress(xml);
            RawRecord(compressed, ProjectFileFormat::OutputBound(xml.size()), handle);
        }
        void RawRecord(const QByteArray& compressed, qint64 bound, quint64 handle = 1)
        {
            entries.emplace_back(handle, bytes.size());
            bytes += Utf16(QStringLiteral("obj%1 %2 %3\n").arg(entries.size()).arg(compressed.size()).arg(bound));
            bytes += compressed + "\r\n";
        }
        void Text(QStringView text) { bytes += Utf16(text); }
        QByteArray Finished(bool withTable = true) const
        {
            if (!withTable)
                return bytes;
            QByteArray out = bytes;
            const qint64 table = out.size();
            out += Utf16(u"objlist\n");
            for (const auto& [handle, offset] : entries)
                out += Utf16(QString::asprintf("%08llu %08llu\n", handle, static_cast<unsigned long long>(offset)));
            out += Utf16(QString::asprintf("startobj %08lld", static_cast<long long>(table)));
            return out;
        }
    };

    static QByteArray WindowXml()
    {
        CDrawingWindow window;
        window.SetKey(QStringLiteral("QD-7"));
        return ProjectFileWriter::ObjectXml(window);
    }
};

} // namespace

TEST_F(ProjectFile, IsLaidOutAsHeaderRecordsTableAndTrailer)
{
    CQuorelDelvanDoc doc;
    Fill(doc);
    const CInfoDelvanProject& project = doc.GetProject();
    const QByteArray bytes = Save(doc);
    const DecodedFile file = Decode(bytes);

    EXPECT_EQ(bytes.left(28), Utf16(u"InfoDelvan1.0\n"));
    EXPECT_EQ(file.header, QStringLiteral("InfoDelvan1.0"));
    QStringList classes;
    for (std::size_t k = 0; k < file.records.size(); ++k) {
        const DecodedRecord& record = file.records[k];
        EXPECT_EQ(record.number, static_cast<int>(k + 1));
        ASSERT_FALSE(record.xml.isEmpty()) << k;
        EXPECT_EQ(record.bound, record.xml.size() + record.xml.size() / 16 + 512) << k;
        EXPECT_TRUE(record.xml.startsWith("<Item>\n\t<")) << record.xml.left(40).toStdString();
        EXPECT_TRUE(record.xml.endsWith(">\n</Item>")) << record.xml.right(40).toStdString();
        classes << ClassOf(record.xml);
    }
    const QStringList expected = {
        "CQuorelDelvanConfig", "CBomDefine", "CBomDefine", "CBomDefine", "CBomDefine", "CProportionList",
        "CPredefineDrawingFormList", "CCandidatePaperList", "CPrintSettingConfig", "CPdfConvertConfig",
        "CDwgSettingConfig", "<industry>", "CDrawingDoc", "CDrawingDoc", "CDrawingWindow", "CDrawingWindow",
        "CProductStructure", "CBOMTable", "CBOMTable", "CBOMTable", "CBOMTable"};
    EXPECT_EQ(classes, expected);

    // The table: one 36-byte line per record with its handle (0 for the set name) and offset.
    ASSERT_EQ(file.table.size(), file.records.size());
    EXPECT_EQ(file.tableBytes.size(), 16 + 36 * static_cast<qsizetype>(file.records.size()));
    EXPECT_TRUE(file.tableBytes.startsWith(Utf16(u"objlist\n")));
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
    EXPECT_EQ(file.trailerBytes.size(), 34);
    EXPECT_TRUE(bytes.endsWith(file.trailerBytes));
}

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

TEST_F(ProjectFile, ReadsBackEqualAndSavesAgainByteForByte)
{
    CQuorelDelvanDoc doc;
    Fill(doc);
    const QByteArray first = Save(doc);

    CQuorelDelvanDoc loaded;
    const ProjectFileReader::Result result = ReadInto(loaded, first);
    EXPECT_TRUE(result.tableUsed);
    EXPECT_FALSE(result.Damaged());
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
    EXPECT_EQ(ObjectXmls(second), before);
    EXPECT_EQ(second, first);
}

TEST_F(ProjectFile, CompressedBytesHoldingALineEndAreReadWhole)
{
    // Find a window whose compressed record holds CR LF, then read a file of it.
    QByteArray xml;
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
    file.entries.emplace_back(9, 0);
    CQuorelDelvanDoc doc;
    const auto result = ReadInto(doc, file.Finished());
    EXPECT_TRUE(result.tableUsed);
    EXPECT_FALSE(result.Damaged());
    EXPECT_EQ(doc.GetProject().m_cDrawingWindows.size(), 1u);
}

TEST_F(ProjectFile, ATableThatDoesNotNameEveryRecordIsNotTrusted)
{
    struct Case {
        const char* what;
        std::function<void(std::vector<std::pair<quint64, qint64>>&)> damage;
    };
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
    for (qsizetype size = 0; size < bytes.size(); ++size) {
        CQuorelDelvanDoc loaded;
        const auto result = ReadInto(loaded, bytes.left(size));
        ASSERT_TRUE(!result.isProjectFile || result.Damaged()) << "cut at " << size;
    }
}

TEST_F(ProjectFile, RandomDamageIsReportedOrChangesNothing)
{
    CQuorelDelvanDoc doc;
    Fill(doc, 2, 2, true);
    const QByteArray original = Save(doc);
    std::mt19937 random(24);
    int reported = 0;
    for (int trial = 0; trial < 1000; ++trial) {
        QByteArray damaged = original;
        const auto at = [&] { return std::uniform_int_distribution<qsizetype>(0, damaged.size() - 1)(random); };
        switch (trial % 4) {
        case 0:   // a few flipped bytes
            for (int i = 0; i < 1 + trial % 5; ++i)
                damaged[at()] ^= static_cast<char>(1 + random() % 255);
            break;
        case 1: { // a run of zeros
            const qsizetype from = at();
            damaged.replace(from, std::min<qsizetype>(1 + random() % 64, damaged.size() - from), QByteArray(64, '\0').left(1 + random() % 64));
            break;
        }
        case 2: { // bytes lost from the middle
            const qsizetype from = at();
            damaged.remove(from, 1 + random() % 100);
            break;
        }
        default: { // a piece written twice
            const qsizetype from = at();
            damaged.insert(from, damaged.mid(from, 1 + random() % 200));
            break;
        }
        }
        CQuorelDelvanDoc loaded;
        const auto result = ReadInto(loaded, damaged);
        if (!result.isProjectFile || result.Damaged() || result.objectsRead == 0) {
            ++reported;
            continue;
        }
        // Damage that was not reported lost nothing: the project reads as it was saved.
        const std::vector<QByteArray> read = ObjectXmls(Save(loaded));
        const std::vector<QByteArray> saved = ObjectXmls(original);
        ASSERT_EQ(read.size(), saved.size()) << "trial " << trial;
        for (std::size_t i = 0; i < read.size(); ++i)
            ASSERT_EQ(read[i].toStdString(), saved[i].toStdString()) << "trial " << trial << " object " << i;
    }
    EXPECT_GT(reported, 900);
}

TEST_F(ProjectFile, HostileRecordsAreRefusedWithinBounds)
{
    const QByteArray window = WindowXml();
    const QByteArray compressed = ProjectFileWriter::Compress(window);
    // 64 MB of blanks compress to about 64 KB: inflated only as far as the record's bound.
    const QByteArray bomb = ProjectFileWriter::Compress("<Item>" + QByteArray(64 << 20, ' ') + "</Item>");
    struct Case {
        const char* what;
        std::function<QByteArray()> file;
        int windows;
        bool damaged = true;
    };
    const std::vector<Case> cases = {
        {"compressed length beyond the file", [&] {
             Crafted f;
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
             f.RawRecord(bomb, 1000);
             f.Record(window);
             return f.Finished();
         }, 2},
        {"a huge bound for a small stream allocates nothing ahead", [&] {
             Crafted f;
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
             f.bytes += QByteArray(200000, ' ');
             f.Text(u"junk");
             return f.Finished(false);
         }, 0},
        {"a trailer pointing at the trailer itself", [&] {
             Crafted f;
             f.Record(window);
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
             out += Utf16(QString::asprintf("startobj %08lld", 1LL));
             (void)table;
             return out;
         }, 1},
        {"XML that is not an item", [&] {
             Crafted f;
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
        timer.start();
        CQuorelDelvanDoc doc;
        const auto result = ReadInto(doc, c.file());
        EXPECT_TRUE(result.isProjectFile) << c.what;
        EXPECT_EQ(result.Damaged(), c.damaged) << c.what;
        EXPECT_EQ(doc.GetProject().m_cDrawingWindows.size(), static_cast<std::size_t>(c.windows)) << c.what;
        EXPECT_LT(timer.elapsed(), 2000) << c.what;
    }
}

TEST_F(ProjectFile, InflationStopsAtTheBoundItIsGiven)
{
    const QByteArray xml(100000, 'a');
    const QByteArray compressed = ProjectFileWriter::Compress(xml);
    EXPECT_EQ(ProjectFileReader::Inflate(compressed, 100000), xml);
    EXPECT_FALSE(ProjectFileReader::Inflate(compressed, 99999));
    EXPECT_FALSE(ProjectFileReader::Inflate(compressed.left(compressed.size() - 1), 200000));
    EXPECT_FALSE(ProjectFileReader::Inflate(QByteArray(), 200000));
}
