/*
 * Packs files with ZipWriter and unpacks them with ZipReader in scratch folders, then compares the
 * folder trees and contents found on disk. A writer is opened, given its entries and committed,
 * and only the commit puts the archive at its path. A reader is opened once and then asked about
 * entries by index, either to check them or to extract them. Archives that the writer would refuse
 * to make are written with minizip directly, so that the reader meets foreign names, links and
 * paths leading out of the destination.
 */
#include "platform/ZipReader.h"
#include "platform/ZipWriter.h"
#include "platform/testing/FileTestSupport.h"
#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <random>

using platform::ZipReader;
using platform::ZipWriter;

namespace {

using filetest::ReadFile;
using filetest::WriteFile;

QString Folder(const QString& name)
{
    // Tests that loop over cases ask for the same name each time and compare the whole tree
    // afterwards, so they depend on getting the folder empty again.
    return filetest::FreshFolder(QStringLiteral("zip/") + name);
}

// An entry as an archive from elsewhere may hold it: any name, a regular file or a Unix link.
struct RawEntry {
    // Raw bytes and not a QString, because old archives hold names in encodings other than UTF-8.
    QByteArray name;
    // For a link this is the path it points to, which is how zip archives store links.
    QByteArray contents;
    bool symLink = false;
};

// Writes the archive directly with minizip, so that it can hold what our writer never makes.
void WriteRawArchive(const QString& path, const std::vector<RawEntry>& entries)
{
    // The ASSERTs below need a function that returns void, and they leave only this function when
    // one fails.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const RawEntry& entry : entries) {
        zip_fileinfo info{};
        // Seconds, minutes, hours, day, month, year. The month counts from 0, so this is noon on 1
        // January 2024.
        info.tmz_date = {0, 0, 12, 1, 0, 2024};
        // The Unix mode sits in the upper 16 bits of the external attributes: 0120777 marks a
        // symbolic link, 0100644 a regular file.
        info.external_fa = static_cast<uLong>(entry.symLink ? 0120777 : 0100644) << 16;
        // The 3 in the high byte of "version made by" says the archive comes from Unix, without
        // which the mode bits above would carry no such meaning. The flags are 0, so names are not
        // marked as UTF-8 and the reader has to find out their encoding itself.
        ASSERT_EQ(zipOpenNewFileInZip4_64(zip, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                          Z_DEFAULT_STRATEGY, nullptr, 0, (3u << 8) | 30u, 0, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, entry.contents.constData(), static_cast<unsigned>(entry.contents.size())),
                  ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Every file and link below the folder, relative to it.
QStringList Tree(const QString& folder)
{
    // Folders end in '/', links do not, even those to folders. A test can so compare one list and
    // notice any stray file as well as a missing one.
    QStringList found;
    const QDir root(folder);
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const QString&)> walk = [&](const QString& path) {
        // Hidden and System bring in dot files and links whose target is missing, which would
        // otherwise escape the comparison.
        for (const QFileInfo& info : QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                              QDir::NoDotAndDotDot, QDir::Name)) {
            found << root.relativeFilePath(info.filePath()) + (info.isDir() && !info.isSymLink() ? "/" : "");
            // isDir() follows links. Without the second test the walk would leave the folder
            // through a link, or never end on one that points to its own folder.
            if (info.isDir() && !info.isSymLink())
                walk(info.filePath());
        }
    };
    walk(folder);
    return found;
}

// Stops at the first entry that fails, so that the reader's ErrorText still speaks of that entry
// when the caller prints it.
bool ExtractAll(ZipReader& reader, const QString& folder)
{
    QDir().mkpath(folder);
    for (int i = 0; i < static_cast<int>(reader.Entries().size()); ++i) {
        if (!reader.Extract(i, folder))
            return false;
    }
    return true;
}

} // namespace

// Covers a name outside ASCII, an empty file and one large enough to take many buffers, and checks
// that entries keep the order they were added in.
TEST(ZipArchive, EntriesComeBackWithTheirNamesAndContents)
{
    const QString work = Folder("roundtrip");
    WriteFile(work + "/src/a.txt", "alpha");
    WriteFile(work + "/src/零件.dwg", QByteArray(200000, 'x') + "end");
    WriteFile(work + "/src/empty", QByteArray());
    ZipWriter writer;
    ASSERT_TRUE(writer.Open(work + "/out.zip"));
    ASSERT_TRUE(writer.AddFolder("set"));
    ASSERT_TRUE(writer.AddFile(work + "/src/a.txt", "set/a.txt"));
    ASSERT_TRUE(writer.AddFile(work + "/src/零件.dwg", "set/图纸/零件.dwg"));
    ASSERT_TRUE(writer.AddFile(work + "/src/empty", "set/empty"));
    ASSERT_TRUE(writer.Commit()) << writer.ErrorText().toStdString();

    ZipReader reader;
    ASSERT_TRUE(reader.Open(work + "/out.zip"));
    // One folder and three files. No entry was added for the folder 图纸, yet it must exist after
    // extraction, so Extract makes the missing parents of a file.
    ASSERT_EQ(reader.Entries().size(), 4u);
    EXPECT_EQ(reader.Entries()[0].name, "set/");
    EXPECT_TRUE(reader.Entries()[0].isFolder);
    EXPECT_EQ(reader.Entries()[2].name, QString::fromUtf8("set/图纸/零件.dwg"));
    // The size is that of the unpacked file: 200000 times 'x' and the three bytes of "end".
    EXPECT_EQ(reader.Entries()[2].size, 200003);
    ASSERT_TRUE(ExtractAll(reader, work + "/dest")) << reader.ErrorText().toStdString();
    EXPECT_EQ(Tree(work + "/dest"), QStringList({"set/", "set/a.txt", "set/empty", "set/图纸/", "set/图纸/零件.dwg"}));
    EXPECT_EQ(ReadFile(work + "/dest/set/图纸/零件.dwg"), ReadFile(work + "/src/零件.dwg"));
}

// Characters other zip tools misread ('\' they take for a folder separator, those Windows
// forbids, control characters, halves of surrogate pairs) are stored as '_', and each name so
// changed is listed. A second entry of a name stored already is refused: it would be unpacked in
// the place of the first.
TEST(ZipArchive, WrittenNamesArePortable)
{
    const QString work = Folder("portable");
    WriteFile(work + "/a.txt", "alpha");
    // A high surrogate with no low one after it, which has no valid UTF-8 form.
    const QString lone = QString("set/lone") + QChar(0xD800) + ".txt";
    ZipWriter writer;
    ASSERT_TRUE(writer.Open(work + "/out.zip"));
    ASSERT_TRUE(writer.AddFolder("set\\x"));
    // '/' stays as the separator. The five characters after 'c' each become one '_', so
    // "a:b|c*?\"<>.txt" turns into "a_b_c_____.txt".
    ASSERT_TRUE(writer.AddFile(work + "/a.txt", "set\\x/a:b|c*?\"<>.txt"));
    // The emoji is a whole surrogate pair and must pass unchanged, as must the blanks. This name
    // is therefore missing from the list of renamed entries.
    ASSERT_TRUE(writer.AddFile(work + "/a.txt", QString::fromUtf8("set/图纸 1 😀.txt")));
    ASSERT_TRUE(writer.AddFile(work + "/a.txt", "set/tab\t.txt"));
    ASSERT_TRUE(writer.AddFile(work + "/a.txt", lone));
    ASSERT_TRUE(writer.Commit()) << writer.ErrorText().toStdString();
    std::vector<std::pair<QString, QString>> renamed;
    for (const ZipWriter::Renamed& entry : writer.RenamedEntries())
        renamed.emplace_back(entry.given, entry.stored);
    // In the order added, and with the folder's closing '/' on both the given and the stored name.
    EXPECT_EQ(renamed, (std::vector<std::pair<QString, QString>>{{"set\\x/", "set_x/"},
                                                                  {"set\\x/a:b|c*?\"<>.txt", "set_x/a_b_c_____.txt"},
                                                                  {"set/tab\t.txt", "set/tab_.txt"},
                                                                  {lone, "set/lone_.txt"}}));
    ZipReader reader;
    ASSERT_TRUE(reader.Open(work + "/out.zip"));
    QStringList names;
    for (const ZipReader::Entry& entry : reader.Entries())
        names << entry.name;
    EXPECT_EQ(names, QStringList({"set_x/", "set_x/a_b_c_____.txt", QString::fromUtf8("set/图纸 1 😀.txt"),
                                  "set/tab_.txt", "set/lone_.txt"}));

    ZipWriter twice;
    ASSERT_TRUE(twice.Open(work + "/twice.zip"));
    // Stored as "x/a_b", so the next call collides with it although the two given names differ.
    // Duplicates are judged by the stored name.
    ASSERT_TRUE(twice.AddFile(work + "/a.txt", "x/a:b"));
    EXPECT_FALSE(twice.AddFile(work + "/a.txt", "x/a_b"));
    EXPECT_TRUE(twice.ErrorText().contains("x/a_b")) << twice.ErrorText().toStdString();
    // A folder can't take the name of a file already stored either, as the two couldn't exist side
    // by side once unpacked.
    EXPECT_FALSE(twice.AddFolder("x/a_b"));
    // A refused entry spoils the whole archive: Commit fails and nothing appears at the path, even
    // though the first file was added without trouble.
    EXPECT_FALSE(twice.Commit());
    EXPECT_FALSE(QFileInfo::exists(work + "/twice.zip"));
}

TEST(ZipArchive, NamesFromOtherToolsAreRead)
{
    const QString work = Folder("names");
    const QByteArray gbk("\xC5\xE4\xD6\xC3/a.xml"); // 配置 in the Chinese Windows code page
    // "./" stands for the destination itself and must extract without error. A single leading
    // backslash is dropped, and the rest is taken below the destination with backslashes as
    // separators.
    WriteRawArchive(work + "/old.zip",
                    {{"./", ""}, {"\\Mechanical\\PrintSettingConfig.xml", "<print/>"}, {gbk, "<a/>"}});
    ZipReader reader;
    ASSERT_TRUE(reader.Open(work + "/old.zip"));
    ASSERT_TRUE(ExtractAll(reader, work + "/dest")) << reader.ErrorText().toStdString();
    EXPECT_EQ(ReadFile(work + "/dest/Mechanical/PrintSettingConfig.xml"), "<print/>");
    // The entry isn't marked as UTF-8 and its bytes are not valid UTF-8, so the name is read in
    // the Chinese code page.
    EXPECT_EQ(reader.Entries()[2].name, QString::fromUtf8("配置/a.xml"));
    EXPECT_EQ(ReadFile(work + "/dest/" + QString::fromUtf8("配置/a.xml")), "<a/>");
}

// The last entry of each case is the one to be refused, by CheckEntry and by Extract alike, so a
// caller may check an archive before writing anything.
TEST(ZipArchive, EntriesThatWouldLandOutsideAreRefused)
{
    struct Case {
        const char* name;
        std::vector<RawEntry> entries;
    };
    // "a/../../x" starts inside and still ends one level above the destination. The link in
    // "a/b/up" needs three steps to get out: to a, to the destination, then above it.
    const Case cases[] = {
        {"climbs out", {{"ok.txt", "fine"}, {"../x", "evil"}}},
        {"climbs out deeper", {{"a/../../x", "evil"}}},
        {"absolute", {{"/etc/x", "evil"}}},
        {"drive letter", {{"C:/x", "evil"}}},
        {"network path", {{"\\\\server\\share\\x", "evil"}}},
        {"link out", {{"up", "..", true}}},
        {"absolute link", {{"etc", "/etc", true}}},
        {"link out through a folder", {{"a/b/up", "../../..", true}}},
    };
    for (const Case& c : cases) {
        const QString work = Folder("hostile");
        const QString dest = work + "/dest";
        QDir().mkpath(dest);
        WriteRawArchive(work + "/hostile.zip", c.entries);
        ZipReader reader;
        ASSERT_TRUE(reader.Open(work + "/hostile.zip")) << c.name;
        const int last = static_cast<int>(c.entries.size()) - 1;
        EXPECT_FALSE(reader.CheckEntry(last)) << c.name;
        EXPECT_FALSE(reader.Extract(last, dest)) << c.name;
        // The doubled backslashes of the network path are made single before the search, so the
        // text is found whether the message shows the start with one backslash or two.
        EXPECT_TRUE(reader.ErrorText().contains(QString::fromUtf8(c.entries.back().name).replace("\\\\", "\\")))
            << c.name << ": " << reader.ErrorText().toStdString();
        // Looks at the folder above the destination, since that is where "../x" would land. It
        // also shows that no parent folders were made for a refused entry.
        EXPECT_EQ(Tree(work), QStringList({"dest/", "hostile.zip"})) << c.name;
    }
    // An absolute path would land where the tree above doesn't look.
    EXPECT_FALSE(QFileInfo::exists("/etc/x"));
}

TEST(ZipArchive, NothingIsWrittenThroughALinkThatLeadsOutside)
{
    const QString work = Folder("through");
    const QString dest = work + "/dest";
    QDir().mkpath(dest + "/sub");
    QDir().mkpath(work + "/outside");
    // The link is on disk before the archive is opened, so checking the names in the archive can't
    // find it. Extract has to look at the folders that really lie on the way.
    ASSERT_TRUE(QFile::link(work + "/outside", dest + "/out")); // made before, e.g. by an earlier archive
    ASSERT_TRUE(QFile::link(dest + "/sub", dest + "/inner"));   // one that stays inside
    WriteRawArchive(work + "/a.zip", {{"inner/kept.txt", "kept"},     // written through it, inside
                                      {"out/x", "evil"},              // through the link that leads outside
                                      {"out", "replaced"}});          // the link itself is replaced, not followed
    ZipReader reader;
    ASSERT_TRUE(reader.Open(work + "/a.zip"));
    // A link on the way is not refused as such. What counts is where it leads, and this one leads
    // to dest/sub.
    EXPECT_TRUE(reader.Extract(0, dest)) << reader.ErrorText().toStdString();
    EXPECT_EQ(ReadFile(dest + "/sub/kept.txt"), "kept");
    EXPECT_FALSE(reader.Extract(1, dest));
    EXPECT_TRUE(reader.ErrorText().contains("out/x")) << reader.ErrorText().toStdString();
    // Here the link is the last part of the path and not a folder on the way, so it is removed and
    // a regular file takes its place.
    EXPECT_TRUE(reader.Extract(2, dest)) << reader.ErrorText().toStdString();
    EXPECT_FALSE(QFileInfo(dest + "/out").isSymLink());
    EXPECT_EQ(ReadFile(dest + "/out"), "replaced");
    // Neither the refused entry nor the replacement may have reached the folder behind the link.
    EXPECT_TRUE(QDir(work + "/outside").isEmpty());
}

// A link's target names a place only once the links on the way exist: "b" -> "." makes "b/c" ->
// ".." the folder above, although by name it is the folder itself. No link entry is extracted,
// so nothing written later below the folder can follow one out of it.
TEST(ZipArchive, LinkEntriesAreNeverExtracted)
{
    struct Case {
        const char* what;
        std::vector<RawEntry> entries;
        const char* savedLater; // a file the program writes below the folder after extracting
    };
    // In the last case b/c, made through b, would really be dest/c and point to the folder above
    // dest. Then set/file.xml, pointing to ../c/victim, would lead to a file called victim beside
    // dest.
    const Case cases[] = {
        {"a link that stays inside", {{"sub/keep.txt", "keep"}, {"inner", "sub", true}}, "inner/keep.txt"},
        {"a link to the folder itself", {{"b", ".", true}}, "b/x"},
        {"a chain of links through it",
         {{"b", ".", true}, {"b/c", "..", true}, {"set/file.xml", "../c/victim", true}},
         "set/file.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString work = Folder("links");
        const QString dest = work + "/dest";
        QDir().mkpath(dest);
        WriteRawArchive(work + "/links.zip", c.entries);
        ZipReader reader;
        ASSERT_TRUE(reader.Open(work + "/links.zip"));
        for (int i = 0; i < static_cast<int>(c.entries.size()); ++i) {
            const RawEntry& entry = c.entries[static_cast<std::size_t>(i)];
            const QString name = QString::fromUtf8(entry.name);
            // CheckEntry and Extract must agree on each entry, and regular files in the same
            // archive are still extracted.
            EXPECT_EQ(reader.CheckEntry(i), !entry.symLink) << name.toStdString();
            EXPECT_EQ(reader.Extract(i, dest), !entry.symLink) << name.toStdString();
            if (entry.symLink) {
                EXPECT_TRUE(reader.ErrorText().contains(name)) << reader.ErrorText().toStdString();
            }
        }
        for (const QString& path : Tree(dest))
            EXPECT_FALSE(QFileInfo(dest + "/" + path).isSymLink()) << path.toStdString();

        const QString saved = dest + "/" + QString::fromLatin1(c.savedLater);
        // In the first case no link was made, so the folder "inner" has to be created here.
        QDir().mkpath(QFileInfo(saved).path());
        QSaveFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("saved");
        ASSERT_TRUE(file.commit());
        // Searches the whole work folder, so the file is found wherever a link might have sent it.
        EXPECT_EQ(Tree(work).filter("victim"), QStringList());
        EXPECT_FALSE(QFileInfo::exists(work + "/victim"));
    }
}

// The sizes an archive's directory gives are held against each bound, at it and one past it.
TEST(ZipArchive, ArchivesBeyondTheirBoundsAreRefused)
{
    // A fixed seed gives the same bytes on each run, so the packed sizes do not vary.
    std::mt19937 random(11);
    // Random bytes hardly shrink when packed, which keeps the archive about as large as what it
    // unpacks to.
    const auto noise = [&random](qsizetype size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& c : bytes)
            c = static_cast<char>(random());
        return bytes;
    };
    // Names the entries by their position, "set/0", "set/1" and so on; one of the messages below
    // quotes such a name.
    const auto files = [](std::initializer_list<QByteArray> contents) {
        std::vector<RawEntry> entries;
        for (const QByteArray& bytes : contents)
            entries.push_back({"set/" + QByteArray::number(static_cast<int>(entries.size())), bytes});
        return entries;
    };
    // A bound of 0 is switched off. The first set leaves out the ratio, and the second leaves out
    // the three sizes, so that its 20000 bytes are judged by the ratio alone.
    const ZipReader::Bounds sizes{3, 1000, 2500, 0, 0};
    const ZipReader::Bounds ratio{0, 0, 0, 10, 1000};
    const struct {
        const char* what;
        ZipReader::Bounds bounds;
        std::vector<RawEntry> entries;
        const char* refusal; // what the message says; empty when the archive is within its bounds
    } cases[] = {
        {"as many entries as it may hold", sizes, files({"a", "b", "c"}), ""},
        {"one entry more", sizes, files({"a", "b", "c", "d"}), "holds 4 entries, more than the 3 it may hold"},
        {"an entry as large as it may be", sizes, files({noise(1000)}), ""},
        {"an entry one byte larger", sizes, files({noise(1001)}),
         "entry \"set/0\" of the archive \"%1\" unpacks to 1001 bytes, more than the 1000 bytes an entry may have"},
        {"as much as it may unpack to", sizes, files({noise(1000), noise(1000), noise(500)}), ""},
        {"one byte more", sizes, files({noise(1000), noise(1000), noise(501)}),
         "unpacks to 2501 bytes, more than the 2500 bytes it may unpack to"},
        {"little that packs well", ratio, files({QByteArray(1000, '\0')}), ""},
        {"much that packs well", ratio, files({QByteArray(20000, '\0')}), "unpacks to 20000 bytes, more than 10 times its size"},
        {"much that packs badly", ratio, files({noise(20000)}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString work = Folder("bounds");
        WriteRawArchive(work + "/a.zip", c.entries);
        ZipReader reader;
        ASSERT_TRUE(reader.Open(work + "/a.zip"));
        // The path is known only once the folder exists, so the table holds "%1" in its place. An
        // empty text stays empty and still means that the archive is accepted.
        const QString refusal = QString::fromUtf8(c.refusal).replace("%1", work + "/a.zip");
        EXPECT_EQ(reader.CheckBounds(c.bounds), refusal.isEmpty());
        if (!refusal.isEmpty()) {
            EXPECT_TRUE(reader.ErrorText().contains(refusal)) << reader.ErrorText().toStdString();
            // Tested apart from the text above, because most of the expected texts don't contain
            // the path.
            EXPECT_TRUE(reader.ErrorText().contains(work + "/a.zip")) << reader.ErrorText().toStdString();
        }
    }
}

// Writes over an existing archive and to a new path, and fails each in a different way.
TEST(ZipArchive, AFailedArchiveLeavesThePathAsItWas)
{
    const QString work = Folder("failed");
    WriteFile(work + "/archive.zip", "the archive of yesterday");
    WriteFile(work + "/a.txt", "alpha");
    {
        // The block ends the writer's life before the folder is looked at, so anything its
        // destructor does is seen too.
        ZipWriter writer;
        ASSERT_TRUE(writer.Open(work + "/archive.zip"));
        ASSERT_TRUE(writer.AddFile(work + "/a.txt", "a.txt"));
        // A source that can't be read makes the later Commit fail, although a.txt was added before
        // it. An archive lacking a file is not written.
        EXPECT_FALSE(writer.AddFile(work + "/missing.txt", "missing.txt"));
        EXPECT_TRUE(writer.ErrorText().contains("missing.txt"));
        EXPECT_FALSE(writer.Commit());
    }
    {
        // Nothing went wrong with this one, but without Commit the destructor has to discard it.
        ZipWriter abandoned; // dropped without Commit
        ASSERT_TRUE(abandoned.Open(work + "/new.zip"));
        ASSERT_TRUE(abandoned.AddFile(work + "/a.txt", "a.txt"));
    }
    EXPECT_EQ(ReadFile(work + "/archive.zip"), "the archive of yesterday");
    // The exact list also rules out a temporary file left beside the archive by either writer.
    EXPECT_EQ(Tree(work), QStringList({"a.txt", "archive.zip"}));

    ZipWriter nowhere;
    // Open itself fails when the folder is missing; the path's folders are not created.
    EXPECT_FALSE(nowhere.Open(work + "/no/such/folder/x.zip"));
    EXPECT_FALSE(nowhere.ErrorText().isEmpty());
}

TEST(ZipArchive, ADamagedArchiveIsReportedAndLeavesNoHalfFile)
{
    const QString work = Folder("damaged");
    WriteFile(work + "/big.txt", QByteArray(100000, 'q'));
    ZipWriter writer;
    ASSERT_TRUE(writer.Open(work + "/good.zip"));
    ASSERT_TRUE(writer.AddFile(work + "/big.txt", "big.txt"));
    ASSERT_TRUE(writer.Commit());
    QByteArray bytes = ReadFile(work + "/good.zip");
    // A local header has 30 fixed bytes and "big.txt" has 7, so the packed data begin at byte 37.
    const qsizetype data = 30 + 7; // the local header and the name, then the compressed data
    // Overwrites ten bytes from byte 39 on. The headers and the directory at the end stay whole,
    // so the archive still opens and the damage shows only on unpacking.
    for (qsizetype i = data + 2; i < data + 12; ++i)
        bytes[i] = static_cast<char>(0xFF);
    WriteFile(work + "/bad.zip", bytes);
    WriteFile(work + "/text.zip", "not an archive at all");

    ZipReader reader;
    EXPECT_FALSE(reader.Open(work + "/text.zip"));
    EXPECT_FALSE(reader.Open(work + "/missing.zip"));
    EXPECT_FALSE(reader.ErrorText().isEmpty());
    // The same reader is used after two failed attempts, so a failed Open must not keep it from
    // opening a readable archive.
    ASSERT_TRUE(reader.Open(work + "/bad.zip"));
    const QString out = Folder("damaged-out");
    EXPECT_FALSE(reader.Extract(0, out));
    EXPECT_TRUE(reader.ErrorText().contains("big.txt")) << reader.ErrorText().toStdString();
    // Unpacking may break off after part of the file has been written, and that part must not be
    // left in the folder.
    EXPECT_TRUE(Tree(out).isEmpty());
}
