/*
 * Checks that folders packed by CFolderZipper come out the same through the unzip tool, that
 * archives made by the zip tool unpack the same through CFolderZipper, and that the folder helpers
 * copy, delete and create as callers expect. Each test takes a working folder of its own name,
 * builds a small tree in it, runs the code and compares the result on disk, mostly as a map from
 * path to contents. The functions under test return 1 for success and 0 for failure, with the
 * reason in GetLastError for the zipper. The zip and unzip tools must be installed, because they
 * stand as the independent judge of the archive format.
 */
#include "office/project/CFolderZipper.h"
#include "office/project/FolderHelpers.h"
#include "platform/testing/FileTestSupport.h"
#include "platform/ZipWriter.h"
#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <unistd.h>

namespace {

using filetest::Contents;
using filetest::ReadFile;
using filetest::RunTool;
using filetest::WriteFile;

// Two tests call this again with the same name on each round of a loop and then check for an empty
// destination, so the folder must come back without the files of the round before. Give a new test
// a name that no other test uses.
QString Folder(const QString& name)
{
    return filetest::FreshFolder(QStringLiteral("zipper/") + name);
}

// A package-like tree with nested folders and Chinese names.
void MakePlantTree(const QString& root)
{
    WriteFile(root + "/plant/readme.txt", "项目描述");
    // Much longer than the other files and made of one repeated byte, so the round trip also
    // covers an entry that isn't just a few bytes long.
    WriteFile(root + "/plant/Drawing/a.dwg", QByteArray(50000, 'a'));
    WriteFile(root + "/plant/Drawing/零件图 01.dwg", "drawing two");
    WriteFile(root + "/plant/PDF/子目录/总装配图.pdf", "%PDF");
    WriteFile(root + "/plant/plant.bom", "<project/>");
    // No file path implies this folder, so it survives a round trip only if the archive carries an
    // entry for the folder itself.
    QDir().mkpath(root + "/plant/ETC");
}

} // namespace

TEST(CFolderZipper, PackagesUnpackWithTheUnzipToolAsTheyWere)
{
    const QString work = Folder("package");
    MakePlantTree(work + "/src");
    CFolderZipper zipper;
    ASSERT_EQ(zipper.ZipFolder(work + "/src/plant", work + "/plant.zip"), 1) << zipper.GetLastError().toStdString();

    // With -Z1 unzip prints bare entry names, one to a line, which is why splitting at line ends
    // gives the list of entries.
    const std::optional<QString> names = RunTool("unzip", {"-Z1", work + "/plant.zip"});
    ASSERT_TRUE(names) << "unzip (./dev installs it) could not list the archive";
    const QStringList entries = names->split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(entries.contains("plant/Drawing/a.dwg"));
    EXPECT_TRUE(entries.contains(QString::fromUtf8("plant/PDF/子目录/总装配图.pdf")));
    EXPECT_TRUE(entries.contains("plant/ETC/")); // empty folders travel too
    for (const QString& entry : entries) {
        // The packed folder's own name leads each entry, so unpacking makes one folder, plant,
        // instead of spilling its contents into the destination.
        EXPECT_TRUE(entry.startsWith("plant/")) << entry.toStdString();
        EXPECT_FALSE(entry.contains(u'\\')) << entry.toStdString();
    }

    ASSERT_TRUE(RunTool("unzip", {"-q", work + "/plant.zip", "-d", work + "/unzipped"}));
    // The comparison starts at src, not src/plant, because the archive holds the plant level too.
    // Contents lists folders as well as files, so a lost ETC would show here.
    EXPECT_EQ(Contents(work + "/unzipped"), Contents(work + "/src"));
}

TEST(CFolderZipper, AFolderGivenWithATrailingSeparatorKeepsItsName)
{
    const QString work = Folder("trailing");
    MakePlantTree(work + "/src");
    CFolderZipper zipper;
    // The text after the last separator is empty here. A root name taken from it would lose
    // "plant", and the entry looked for below would not be plant/readme.txt.
    ASSERT_EQ(zipper.ZipFolder(work + "/src/plant/", work + "/plant.zip"), 1);
    const std::optional<QString> names = RunTool("unzip", {"-Z1", work + "/plant.zip"});
    ASSERT_TRUE(names);
    EXPECT_TRUE(names->split(u'\n').contains("plant/readme.txt")) << names->toStdString();
}

TEST(CFolderZipper, ArchivesOfTheZipToolUnpackIntoANewFolderChain)
{
    const QString work = Folder("from-zip");
    MakePlantTree(work + "/src");
    // The last argument is the folder the tool runs in. Naming "plant" relative to it keeps the
    // working path out of the entry names, so the unpacked tree can be compared with src.
    ASSERT_TRUE(RunTool("zip", {"-q", "-r", work + "/plant.zip", "plant"}, work + "/src"))
        << "zip (./dev installs it) could not make the archive";
    CFolderZipper zipper;
    // None of out, new and level exists yet, so this passes only when UnzipToFolder makes the
    // whole chain itself.
    ASSERT_EQ(zipper.UnzipToFolder(work + "/out/new/level", work + "/plant.zip"), 1)
        << zipper.GetLastError().toStdString();
    EXPECT_EQ(Contents(work + "/out/new/level"), Contents(work + "/src"));
}

TEST(CFolderZipper, HostileArchivesExtractNothingAndSayWhy)
{
    // The second name goes down one level and up two, so it ends one above the destination
    // although it begins like an ordinary entry. A test of the first characters alone would let it
    // through.
    const std::pair<const char*, const char*> hostile[] = {
        {"climbs out", "../x"},
        {"climbs out of a folder", "plant/../../x"},
        {"absolute", "/etc/x"},
    };
    for (const auto& [what, name] : hostile) {
        const QString work = Folder("hostile");
        WriteFile(work + "/payload", "evil");
        platform::ZipWriter writer;
        ASSERT_TRUE(writer.Open(work + "/hostile.zip"));
        // The ordinary entry comes first on purpose: code that checked and wrote entry by entry
        // would have put it on disk before reaching the refused name.
        ASSERT_TRUE(writer.AddFile(work + "/payload", "plant/harmless.txt"));
        ASSERT_TRUE(writer.AddFile(work + "/payload", QString::fromLatin1(name)));
        ASSERT_TRUE(writer.Commit());

        CFolderZipper zipper;
        EXPECT_EQ(zipper.UnzipToFolder(work + "/dest/inner", work + "/hostile.zip"), 0) << what;
        EXPECT_TRUE(zipper.GetLastError().contains(QString::fromLatin1(name))) << what << ": "
                                                                               << zipper.GetLastError().toStdString();
        // Checked before anything is written: not even the harmless entry is there.
        EXPECT_TRUE(QDir(work + "/dest/inner").isEmpty()) << what;
        // Seen from dest/inner, both "../x" and "plant/../../x" lead to dest/x. The next line
        // looks one level higher still.
        EXPECT_FALSE(QFileInfo::exists(work + "/dest/x")) << what;
        EXPECT_FALSE(QFileInfo::exists(work + "/x")) << what;
    }
    // This relies on a machine that has no /etc/x of its own, since the test neither makes nor
    // removes one.
    EXPECT_FALSE(QFileInfo::exists("/etc/x"));
}

// Link entries, as the zip tool stores links with -y, are refused before anything is written,
// wherever they lead: after "b" -> ".", "c" -> ".." and "set/file.xml" -> "../c/victim", a save of
// set/file.xml would write beside the folder.
TEST(CFolderZipper, ArchivesWithLinksExtractNothing)
{
    const std::pair<const char*, std::vector<std::pair<QString, QString>>> cases[] = {
        {"a link inside", {{"plant/again", "readme.txt"}}},
        {"a chain of links out", {{"b", "."}, {"c", ".."}, {"set/file.xml", "../c/victim"}}},
    };
    for (const auto& [what, links] : cases) {
        SCOPED_TRACE(what);
        const QString work = Folder("links");
        WriteFile(work + "/src/plant/readme.txt", "text");
        QStringList names = {"plant"};
        for (const auto& [link, target] : links) {
            // The link's parent must exist before symlink is called: "set/file.xml" needs the
            // folder set, which nothing else here makes.
            QDir().mkpath(QFileInfo(work + "/src/" + link).path());
            // symlink stores the target text as given and doesn't ask whether it exists, so the
            // relative targets reach the archive unchanged, and "../c/victim" may point at
            // nothing.
            ASSERT_EQ(::symlink(target.toUtf8().constData(), QFile::encodeName(work + "/src/" + link).constData()), 0);
            names << link;
        }
        // The -y switch is essential: without it zip follows the links and stores what they lead
        // to, and the archive would hold no link entry to refuse.
        ASSERT_TRUE(RunTool("zip", QStringList{"-q", "-r", "-y", work + "/links.zip"} + names, work + "/src"));

        CFolderZipper zipper;
        EXPECT_EQ(zipper.UnzipToFolder(work + "/dest", work + "/links.zip"), 0);
        EXPECT_TRUE(zipper.GetLastError().contains("link")) << zipper.GetLastError().toStdString();
        EXPECT_TRUE(QDir(work + "/dest").isEmpty());
        // The destination folder itself is made even though the archive is refused; what must not
        // appear is anything beside it. The expected names are in the sorted order entryList
        // returns.
        EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"dest", "links.zip", "src"}));
    }
}

// Names that other zip tools misread or cannot make are stored as portable names, each change is
// said, and no file is left out: a backslash, which tools of other systems take for a folder
// separator, the other characters those systems forbid, and names that are no UTF-8 text (taken
// as the Chinese Windows code page when they read as it, else as Latin-1).
TEST(CFolderZipper, NamesOtherToolsMisreadAreStoredPortably)
{
    const QString work = Folder("names");
    const QByteArray root = QFile::encodeName(work + "/src/plant");
    // The names on disk are bytes, because QString can't hold a name that isn't valid text.
    // "caf\xE9.txt" shows the last fallback: in the Chinese code page E9 opens a two-byte
    // character, but the full stop after it (2E) is below the range of second bytes (from 40), so
    // the name is read as Latin-1.
    const std::pair<QByteArray, QString> files[] = { // the name's bytes below plant, the entry's name
        {"..\\..\\..\\evil.dwg", ".._.._.._evil.dwg"},
        {"a:b?.txt", "a_b_ (2).txt"}, // "a_b_.txt" is taken, by a name that keeps it
        {"a_b_.txt", "a_b_.txt"},
        {"tab\there.txt", "tab_here.txt"},
        {"\xC1\xE3\xBC\xFE.dwg", QString::fromUtf8("零件.dwg")},
        {"caf\xE9.txt", QString::fromUtf8("café.txt")},
        {"dir\\name/inner.txt", "dir_name/inner.txt"},
        {"\xC1\xE3/\xBC\xFE.txt", QString::fromUtf8("零/件.txt")},
        {"零件图 01.dwg", QString::fromUtf8("零件图 01.dwg")},
    };
    std::map<std::string, std::string> expected;
    for (const auto& [onDisk, stored] : files) {
        // On this platform a filesystem path keeps the bytes it is given, so the names that aren't
        // UTF-8 reach the disk unaltered.
        const std::filesystem::path path((root + "/" + onDisk).toStdString());
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "contents of " << onDisk.toStdString();
        // Each file's contents repeat its name on disk, so a mix-up shows: "a:b?.txt" turns into
        // "a_b_.txt", gives way to the file already called that and becomes "a_b_ (2).txt", and
        // the text tells which is which.
        expected[("plant/" + stored).toStdString()] = "contents of " + onDisk.toStdString();
    }
    expected["plant"] = "<folder>";
    expected["plant/零"] = "<folder>";
    expected["plant/dir_name"] = "<folder>";

    CFolderZipper zipper;
    ASSERT_EQ(zipper.ZipFolder(work + "/src/plant", work + "/plant.zip"), 1) << zipper.GetLastError().toStdString();
    ASSERT_TRUE(RunTool("unzip", {"-q", work + "/plant.zip", "-d", work + "/unzipped"}));
    EXPECT_EQ(Contents(work + "/unzipped"), expected);

    // One line for each name that changed, with the name it was given and the name it got.
    const QStringList notes = zipper.GetNotes();
    // Notes go by single name, not by path: a renamed folder and a renamed file inside it get one
    // each. Bytes that aren't UTF-8 are shown as \x escapes. Of the nine files, "a_b_.txt" and the
    // last one keep their names, and the file in dir\name changes only through its folder, which
    // leaves eight notes.
    const std::pair<QString, QString> changes[] = {
        {"..\\..\\..\\evil.dwg", ".._.._.._evil.dwg"}, {"a:b?.txt", "a_b_ (2).txt"},
        {"tab\there.txt", "tab_here.txt"},           {"\\xC1\\xE3\\xBC\\xFE.dwg", QString::fromUtf8("零件.dwg")},
        {"caf\\xE9.txt", QString::fromUtf8("café.txt")}, {"dir\\name", "dir_name"},
        {"\\xC1\\xE3", QString::fromUtf8("零")},       {"\\xBC\\xFE.txt", QString::fromUtf8("件.txt")},
    };
    EXPECT_EQ(notes.size(), std::size(changes)) << notes.join('\n').toStdString();
    for (const auto& [given, stored] : changes) {
        // The quotation marks belong to the search, so a name can't match as part of a longer one.
        EXPECT_EQ(notes.filter("\"" + given + "\"").filter("\"" + stored + "\"").size(), 1)
            << given.toStdString() << "\n" << notes.join('\n').toStdString();
    }

    // Names that need no change are stored as they are, and nothing is said of them.
    MakePlantTree(work + "/plain");
    // The same zipper is used again on purpose: the notes of the run before must be gone when a
    // new one starts.
    EXPECT_EQ(zipper.ZipFolder(work + "/plain/plant", work + "/plain.zip"), 1);
    EXPECT_TRUE(zipper.GetNotes().isEmpty()) << zipper.GetNotes().join('\n').toStdString();
}

TEST(CFolderZipper, AFailedZipLeavesNothingNewAtTheLocation)
{
    const QString work = Folder("failed");
    MakePlantTree(work + "/src");
    // The link's target doesn't exist, so the folder lists the file but opening it fails, for the
    // superuser too.
    ASSERT_TRUE(QFile::link(work + "/nowhere", work + "/src/plant/Drawing/broken.dwg")); // cannot be read

    CFolderZipper zipper;
    EXPECT_EQ(zipper.ZipFolder(work + "/src/plant", work + "/out/plant.zip"), 0);
    EXPECT_TRUE(zipper.GetLastError().contains("broken.dwg")) << zipper.GetLastError().toStdString();

    WriteFile(work + "/old/plant.zip", "an older package");
    EXPECT_EQ(zipper.ZipFolder(work + "/src/plant", work + "/old/plant.zip"), 0);
    EXPECT_EQ(ReadFile(work + "/old/plant.zip"), "an older package");
    // Hidden is included so that a temporary file left behind under a dotted name would be found
    // as well.
    EXPECT_EQ(QDir(work + "/old").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"plant.zip"});

    if (geteuid() != 0) { // the superuser reads every file
        // The broken link has to go first, or it could be the file that stops the run and the
        // error need not name a.dwg.
        QFile::remove(work + "/src/plant/Drawing/broken.dwg");
        QFile::setPermissions(work + "/src/plant/Drawing/a.dwg", QFileDevice::WriteOwner);
        EXPECT_EQ(zipper.ZipFolder(work + "/src/plant", work + "/out/plant.zip"), 0);
        EXPECT_TRUE(zipper.GetLastError().contains("a.dwg")) << zipper.GetLastError().toStdString();
    }
    // Covers both attempts at this location, the one stopped by the link and the one stopped by
    // the permissions.
    EXPECT_FALSE(QFileInfo::exists(work + "/out/plant.zip"));
}

TEST(CFolderZipper, MissingArgumentsFail)
{
    const QString work = Folder("arguments");
    WriteFile(work + "/a/file.txt", "x");
    CFolderZipper zipper;
    EXPECT_EQ(zipper.ZipFolder(QString(), work + "/a.zip"), 0);
    EXPECT_EQ(zipper.ZipFolder(work + "/a", QString()), 0);
    EXPECT_EQ(zipper.ZipFolder(work + "/missing", work + "/a.zip"), 0);
    EXPECT_FALSE(zipper.GetLastError().isEmpty());
    EXPECT_EQ(zipper.UnzipToFolder(QString(), work + "/a.zip"), 0);
    EXPECT_EQ(zipper.UnzipToFolder(work + "/out", QString()), 0);
    EXPECT_EQ(zipper.UnzipToFolder(work + "/out", work + "/missing.zip"), 0);
    // file.txt is an ordinary file, so no folder can be made below it.
    EXPECT_EQ(zipper.UnzipToFolder(work + "/a/file.txt/out", work + "/a.zip"), 0); // no folder can be made there
    EXPECT_EQ(zipper.UnzipToFolder(work + "/out", work + "/a/file.txt"), 0);        // not an archive
    EXPECT_FALSE(zipper.GetLastError().isEmpty());
}

TEST(FolderHelpers, CopyPathToNumbersTakenNames)
{
    const QString work = Folder("copy");
    WriteFile(work + "/src/a.xls", "book");
    WriteFile(work + "/src/README", "readme");
    WriteFile(work + "/src/.settings", "dot");
    WriteFile(work + "/src/plant.rev.dwg", "dwg");
    WriteFile(work + "/src/Doc/sheet.xls", "sheet");
    QDir().mkpath(work + "/to");

    // The rows build on each other and their order matters: the third a.xls finds both "a.xls" and
    // "a (2).xls" taken and gets 3. The number goes before the last extension only, as in
    // "plant.rev (2).dwg"; a leading dot starts no extension, so ".settings" gets it at the end,
    // as a folder does.
    const std::pair<QString, QString> copies[] = {
        {"a.xls", "a.xls"},         {"a.xls", "a (2).xls"},         {"a.xls", "a (3).xls"},
        {"README", "README"},       {"README", "README (2)"},       {".settings", ".settings"},
        {".settings", ".settings (2)"}, {"plant.rev.dwg", "plant.rev.dwg"}, {"plant.rev.dwg", "plant.rev (2).dwg"},
        {"Doc", "Doc"},             {"Doc", "Doc (2)"},
    };
    for (const auto& [source, copy] : copies) {
        QString copyPath;
        EXPECT_EQ(CopyPathTo(work + "/src/" + source, work + "/to", &copyPath), 1) << source.toStdString();
        EXPECT_EQ(copyPath, work + "/to/" + copy);
        EXPECT_EQ(ReadFile(work + "/to/" + copy), ReadFile(work + "/src/" + source)) << copy.toStdString();
    }
    // The Doc rows copy folders, so the file inside is read to show that the numbered copy has its
    // contents too.
    EXPECT_EQ(ReadFile(work + "/to/Doc (2)/sheet.xls"), "sheet");

    // A destination that is no folder is the copy's own path; missing levels are made.
    EXPECT_EQ(CopyPathTo(work + "/src/a.xls", work + "/new/level/b.xls"), 1);
    EXPECT_EQ(ReadFile(work + "/new/level/b.xls"), "book");
    // The same call now finds b.xls taken, so the numbering also applies when the destination
    // names the copy itself.
    EXPECT_EQ(CopyPathTo(work + "/src/a.xls", work + "/new/level/b.xls"), 1);
    EXPECT_EQ(ReadFile(work + "/new/level/b (2).xls"), "book");

    EXPECT_EQ(CopyPathTo(work + "/src/missing.xls", work + "/to"), 0);
    // The destination lies inside the source, so a copy would keep meeting its own output while
    // walking the tree.
    EXPECT_EQ(CopyPathTo(work + "/src", work + "/src/Doc"), 0); // never into itself
    EXPECT_FALSE(QFileInfo::exists(work + "/src/Doc/src"));
}

TEST(FolderHelpers, DeleteFolderTreeRemovesAllBelowButNeverFollowsLinks)
{
    const QString work = Folder("delete");
    MakePlantTree(work);
    WriteFile(work + "/keep/precious.txt", "keep");
    // One link lies inside the tree to be deleted and the other, on the next line, is itself the
    // path to delete. In both cases only the link may go, and precious.txt behind it must stay.
    ASSERT_TRUE(QFile::link(work + "/keep", work + "/plant/Drawing/link-to-keep"));
    ASSERT_TRUE(QFile::link(work + "/keep", work + "/keep-link"));

    EXPECT_EQ(DeleteFolderTree(work + "/plant/"), 1);
    EXPECT_FALSE(QFileInfo::exists(work + "/plant"));
    EXPECT_EQ(DeleteFolderTree(work + "/keep-link"), 1);
    EXPECT_FALSE(QFileInfo(work + "/keep-link").isSymLink());
    EXPECT_EQ(ReadFile(work + "/keep/precious.txt"), "keep");

    EXPECT_EQ(DeleteFolderTree(work + "/plant"), 0); // gone already
    // Qt takes an empty path for the current folder, so an empty argument must be turned away
    // before any deleting starts.
    EXPECT_EQ(DeleteFolderTree(QString()), 0);       // never the current folder
    EXPECT_EQ(DeleteFolderTree(work + "/keep/precious.txt"), 0);
    EXPECT_TRUE(QFileInfo::exists(work + "/keep/precious.txt"));
}

TEST(FolderHelpers, CreateDirectoryChainMakesEveryMissingLevel)
{
    const QString work = Folder("chain");
    WriteFile(work + "/file", "x");
    EXPECT_EQ(CreateDirectoryChain(work + "/a/b/c"), 1);
    EXPECT_TRUE(QFileInfo(work + "/a/b/c").isDir());
    // A backslash is an ordinary name character on this platform, so finding a/b/d as nested
    // folders shows that it was taken as a separator.
    EXPECT_EQ(CreateDirectoryChain(work + "\\a\\b\\d"), 1); // either separator
    EXPECT_TRUE(QFileInfo(work + "/a/b/d").isDir());
    // A chain that is already there counts as success, so callers may ask for a folder without
    // checking first.
    EXPECT_EQ(CreateDirectoryChain(work + "/a/b/c"), 1);     // there already
    EXPECT_EQ(CreateDirectoryChain(work + "/file/below"), 0);
    EXPECT_EQ(FolderExists(work + "/a/b"), 1);
    // The path exists but is a file, so 1 from FolderExists means a folder and not just that
    // something has that name.
    EXPECT_EQ(FolderExists(work + "/file"), 0);
    EXPECT_EQ(FolderExists(work + "/none"), 0);
}
