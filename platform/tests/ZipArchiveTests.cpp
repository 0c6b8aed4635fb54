#include "platform/ZipReader.h"
#include "platform/ZipWriter.h"
#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <minizip/zip.h>

using platform::ZipReader;
using platform::ZipWriter;

namespace {

QString Folder(const QString& name)
{
    const QString path = platform::testing::TestHomeDir() + "/zip/" + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An entry as an archive from elsewhere may hold it: any name, a regular file or a Unix link.
struct RawEntry {
    QByteArray name;
    QByteArray contents;
    bool symLink = false;
};

// Writes the archive directly with minizip, so that it can hold what our writer never makes.
void WriteRawArchive(const QString& path, const std::vector<RawEntry>& entries)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const RawEntry& entry : entries) {
        zip_fileinfo info{};
        info.tmz_date = {0, 0, 12, 1, 0, 2024};
        info.external_fa = static_cast<uLong>(entry.symLink ? 0120777 : 0100644) << 16;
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
    QStringList found;
    const QDir root(folder);
    std::function<void(const QString&)> walk = [&](const QString& path) {
        for (const QFileInfo& info : QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                              QDir::NoDotAndDotDot, QDir::Name)) {
            found << root.relativeFilePath(info.filePath()) + (info.isDir() && !info.isSymLink() ? "/" : "");
            if (info.isDir() && !info.isSymLink())
                walk(info.filePath());
        }
    };
    walk(folder);
    return found;
}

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
    ASSERT_EQ(reader.Entries().size(), 4u);
    EXPECT_EQ(reader.Entries()[0].name, "set/");
    EXPECT_TRUE(reader.Entries()[0].isFolder);
    EXPECT_EQ(reader.Entries()[2].name, QString::fromUtf8("set/图纸/零件.dwg"));
    EXPECT_EQ(reader.Entries()[2].size, 200003);
    ASSERT_TRUE(ExtractAll(reader, work + "/dest")) << reader.ErrorText().toStdString();
    EXPECT_EQ(Tree(work + "/dest"), QStringList({"set/", "set/a.txt", "set/empty", "set/图纸/", "set/图纸/零件.dwg"}));
    EXPECT_EQ(ReadFile(work + "/dest/set/图纸/零件.dwg"), ReadFile(work + "/src/零件.dwg"));
}

TEST(ZipArchive, NamesFromOtherToolsAreRead)
{
    const QString work = Folder("names");
    const QByteArray gbk("\xC5\xE4\xD6\xC3/a.xml"); // 配置 in the Chinese Windows code page
    WriteRawArchive(work + "/old.zip",
                    {{"./", ""}, {"\\Mechanical\\PrintSettingConfig.xml", "<print/>"}, {gbk, "<a/>"}});
    ZipReader reader;
    ASSERT_TRUE(reader.Open(work + "/old.zip"));
    ASSERT_TRUE(ExtractAll(reader, work + "/dest")) << reader.ErrorText().toStdString();
    EXPECT_EQ(ReadFile(work + "/dest/Mechanical/PrintSettingConfig.xml"), "<print/>");
    EXPECT_EQ(reader.Entries()[2].name, QString::fromUtf8("配置/a.xml"));
    EXPECT_EQ(ReadFile(work + "/dest/" + QString::fromUtf8("配置/a.xml")), "<a/>");
}

TEST(ZipArchive, EntriesThatWouldLandOutsideAreRefused)
{
    struct Case {
        const char* name;
        std::vector<RawEntry> entries;
    };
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
        EXPECT_TRUE(reader.ErrorText().contains(QString::fromUtf8(c.entries.back().name).replace("\\\\", "\\")))
            << c.name << ": " << reader.ErrorText().toStdString();
        EXPECT_EQ(Tree(work), QStringList({"dest/", "hostile.zip"})) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists("/etc/x"));
}

TEST(ZipArchive, NothingIsWrittenThroughALinkThatLeadsOutside)
{
    const QString work = Folder("through");
    const QString dest = work + "/dest";
    QDir().mkpath(dest + "/sub");
    QDir().mkpath(work + "/outside");
    ASSERT_TRUE(QFile::link(work + "/outside", dest + "/out")); // made before, e.g. by an earlier archive
    WriteRawArchive(work + "/a.zip", {{"inner", "sub", true},        // a link that stays inside: allowed
                                      {"inner/kept.txt", "kept"},     // written through it, inside
                                      {"out/x", "evil"},              // through the link that leads outside
                                      {"out", "replaced"}});          // the link itself is replaced, not followed
    ZipReader reader;
    ASSERT_TRUE(reader.Open(work + "/a.zip"));
    EXPECT_TRUE(reader.Extract(0, dest)) << reader.ErrorText().toStdString();
    EXPECT_TRUE(reader.Extract(1, dest)) << reader.ErrorText().toStdString();
    EXPECT_EQ(ReadFile(dest + "/sub/kept.txt"), "kept");
    EXPECT_FALSE(reader.Extract(2, dest));
    EXPECT_TRUE(reader.ErrorText().contains("out/x")) << reader.ErrorText().toStdString();
    EXPECT_TRUE(reader.Extract(3, dest)) << reader.ErrorText().toStdString();
    EXPECT_FALSE(QFileInfo(dest + "/out").isSymLink());
    EXPECT_EQ(ReadFile(dest + "/out"), "replaced");
    EXPECT_TRUE(QDir(work + "/outside").isEmpty());
}

TEST(ZipArchive, AFailedArchiveLeavesThePathAsItWas)
{
    const QString work = Folder("failed");
    WriteFile(work + "/archive.zip", "the archive of yesterday");
    WriteFile(work + "/a.txt", "alpha");
    {
        ZipWriter writer;
        ASSERT_TRUE(writer.Open(work + "/archive.zip"));
        ASSERT_TRUE(writer.AddFile(work + "/a.txt", "a.txt"));
        EXPECT_FALSE(writer.AddFile(work + "/missing.txt", "missing.txt"));
        EXPECT_TRUE(writer.ErrorText().contains("missing.txt"));
        EXPECT_FALSE(writer.Commit());
    }
    {
        ZipWriter abandoned; // dropped without Commit
        ASSERT_TRUE(abandoned.Open(work + "/new.zip"));
        ASSERT_TRUE(abandoned.AddFile(work + "/a.txt", "a.txt"));
    }
    EXPECT_EQ(ReadFile(work + "/archive.zip"), "the archive of yesterday");
    EXPECT_EQ(Tree(work), QStringList({"a.txt", "archive.zip"}));

    ZipWriter nowhere;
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
    const qsizetype data = 30 + 7; // the local header and the name, then the compressed data
    for (qsizetype i = data + 2; i < data + 12; ++i)
        bytes[i] = static_cast<char>(0xFF);
    WriteFile(work + "/bad.zip", bytes);
    WriteFile(work + "/text.zip", "not an archive at all");

    ZipReader reader;
    EXPECT_FALSE(reader.Open(work + "/text.zip"));
    EXPECT_FALSE(reader.Open(work + "/missing.zip"));
    EXPECT_FALSE(reader.ErrorText().isEmpty());
    ASSERT_TRUE(reader.Open(work + "/bad.zip"));
    const QString out = Folder("damaged-out");
    EXPECT_FALSE(reader.Extract(0, out));
    EXPECT_TRUE(reader.ErrorText().contains("big.txt")) << reader.ErrorText().toStdString();
    EXPECT_TRUE(Tree(out).isEmpty());
}
