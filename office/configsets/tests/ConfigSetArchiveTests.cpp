// Importing configuration-set archives: an exported set comes back under the name inside the
// archive, fills the folder of that set whatever its letter case, and hostile or damaged archives
// change nothing, inside the configuration folder or outside it.
#include "office/configsets/ConfigSetArchive.h"
#include "office/project/CFolderZipper.h"
#include "platform/testing/FileTestSupport.h"
#include "platform/testing/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <map>

namespace {

using filetest::Contents;
using filetest::ReadFile;
using filetest::WriteFile;

QString Folder(const QString& name)
{
    return filetest::FreshFolder(QStringLiteral("cfg-import/") + name);
}

// An archive as another tool may write it: entries (name, contents, is a link) in order, stored
// as given (python's zipfile keeps "..", leading '/' and link modes).
void WriteRawArchive(const QString& path, const std::vector<std::tuple<QString, QByteArray, bool>>& entries)
{
    // The entries arrive as one flat argument list, three arguments each, which the slices with
    // step 3 take apart again. create_system 3 stands for Unix, so the upper 16 bits of
    // external_attr are read as a file mode: 0o120777 is a symbolic link, 0o100644 a plain file. A
    // link's target is its entry's data. ZipInfo stores data uncompressed by default, which the
    // damaged case below relies on.
    QStringList arguments = {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as archive:
    rest = sys.argv[2:]
    for name, data, link in zip(rest[0::3], rest[1::3], rest[2::3]):
        info = zipfile.ZipInfo(name)
        info.create_system = 3
        info.external_attr = (0o120777 if link == '1' else 0o100644) << 16
        archive.writestr(info, data)
)"), path};
    // The contents travel as a command-line argument, so they have to be text.
    for (const auto& [name, data, link] : entries)
        arguments << name << QString::fromUtf8(data) << (link ? QStringLiteral("1") : QStringLiteral("0"));
    QProcess python;
    python.start(QStringLiteral("python3"), arguments);
    // A failed ASSERT leaves this helper, not the test that called it, which goes on and fails at
    // its own checks.
    ASSERT_TRUE(python.waitForFinished(30000) && python.exitCode() == 0) << python.readAllStandardError().toStdString();
}

// A configuration folder with a set "mechanical" and a file that belongs to no set.
void MakeConfigFolder(const QString& config)
{
    // These names differ from the archives' "Mechanical/PrintSettingConfig.xml" in letter case
    // alone. No archive here holds keep.xml, so it shows that filling a set leaves its other files
    // in place.
    WriteFile(config + "/mechanical/printsettingconfig.xml", "<old/>");
    WriteFile(config + "/mechanical/keep.xml", "<keep/>");
    WriteFile(config + "/Electrical/PdfConvertConfig.xml", "<pdf/>");
    WriteFile(config + "/loose.txt", "loose");
}

} // namespace

TEST(ConfigSetArchive, AnExportedSetComesBackUnderTheNameInsideTheArchive)
{
    const QString work = Folder("exported");
    const QString config = work + "/Config";
    MakeConfigFolder(config);
    WriteFile(work + "/export/Mechanical1/PrintSettingConfig.xml", "<print/>");
    WriteFile(work + "/export/Mechanical1/Sub/ScaleList.xml", "<scales/>");
    CFolderZipper zipper;
    ASSERT_EQ(zipper.ZipFolder(work + "/export/Mechanical1", work + "/renamed later.cfg"), 1);
    // Not a zip file at all: if it were unpacked in place of the chosen archive, the import would
    // fail. As `before` is read after this line, the file must also still be there at the end.
    WriteFile(config + "/renamed later.zip", "a stale file of the archive's name");
    const auto before = Contents(config);

    const ConfigSetArchive::Result result = ConfigSetArchive::Import(work + "/renamed later.cfg", config);
    ASSERT_TRUE(result.imported) << result.error.toStdString();
    EXPECT_EQ(result.sets, QStringList{"Mechanical1"});
    EXPECT_EQ(ConfigSetArchive::SetNameOfFile(work + "/renamed later.cfg"), "renamed later");

    auto expected = before;
    // "Mechanical1" matches no existing folder in any letter case, so it becomes a new set beside
    // "mechanical".
    expected["Mechanical1"] = "<folder>";
    expected["Mechanical1/PrintSettingConfig.xml"] = "<print/>";
    expected["Mechanical1/Sub"] = "<folder>";
    expected["Mechanical1/Sub/ScaleList.xml"] = "<scales/>";
    EXPECT_EQ(Contents(config), expected); // nothing else: no copy of the archive, no staging folder
}

TEST(ConfigSetArchive, AnArchiveFillsTheSetFolderWhateverItsLetterCase)
{
    const QString work = Folder("fill");
    const QString config = work + "/Config";
    MakeConfigFolder(config);
    WriteRawArchive(work + "/Mechanical.cfg", {{"Mechanical/", "", false},
                                               {"Mechanical/PrintSettingConfig.xml", "<new/>", false},
                                               {"Mechanical/ScaleList.xml", "<scales/>", false}});
    auto expected = Contents(config);

    const ConfigSetArchive::Result result = ConfigSetArchive::Import(work + "/Mechanical.cfg", config);
    ASSERT_TRUE(result.imported) << result.error.toStdString();
    // The set is reported as the folder on disk is spelled, not as the archive spells it.
    EXPECT_EQ(result.sets, QStringList{"mechanical"});
    // The old file is replaced under its own lower-case name, because the existing spelling is
    // looked up again at each folder level. ScaleList.xml has no counterpart and keeps the
    // archive's spelling.
    expected["mechanical/printsettingconfig.xml"] = "<new/>";
    expected["mechanical/ScaleList.xml"] = "<scales/>";
    EXPECT_EQ(Contents(config), expected);
}

TEST(ConfigSetArchive, HostileAndDamagedArchivesChangeNothing)
{
    // Serves both as the target of an absolute entry name and as that of an absolute link, so
    // anything that gets through turns up here.
    const QString outside = platform::testing::TestHomeDir() + "/cfg-import-outside";
    const struct {
        const char* what;
        std::vector<std::tuple<QString, QByteArray, bool>> entries;
        QString named; // the entry the error names; empty for a damaged archive
    } cases[] = {
        {"climbs out", {{"Mechanical/ok.xml", "<ok/>", false}, {"../x", "evil", false}}, "../x"},
        {"absolute", {{"Mechanical/ok.xml", "<ok/>", false}, {outside + "/x", "evil", false}}, outside + "/x"},
        {"link out", {{"Mechanical/ok.xml", "<ok/>", false}, {"Mechanical/up", "../../..", true}}, "Mechanical/up"},
        {"absolute link", {{"Mechanical/etc", outside.toUtf8(), true}, {"Mechanical/etc/x", "evil", false}},
         "Mechanical/etc"},
        {"damaged", {{"Mechanical/ok.xml", "<ok/>", false}, {"Mechanical/second.xml", QByteArray(4000, 'x'), false}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString work = Folder("hostile");
        // Made anew for each case, so that a file left by one is not blamed on the next.
        QDir(outside).removeRecursively();
        QDir().mkpath(outside);
        const QString config = work + "/nested/Config";
        MakeConfigFolder(config);
        WriteRawArchive(work + "/set.cfg", c.entries);
        if (c.named.isEmpty()) { // spoil the second entry's data: its check sum fails
            QByteArray bytes = ReadFile(work + "/set.cfg");
            const qsizetype data = bytes.indexOf(QByteArray(4000, 'x'));
            // indexOf() gives -1 when the run is not found, and the write below would then hit the
            // wrong byte. The run cannot begin at 0, as a zip entry's header comes before its
            // data.
            ASSERT_GT(data, 0);
            // One byte inside the data changes, so the archive's structure stays readable and the
            // first entry is still good. That entry must not reach the set either.
            bytes[data + 100] = 'y';
            WriteFile(work + "/set.cfg", bytes);
        }
        // Covers the whole work folder: "../x" resolved against Config would land in "nested",
        // which a look at Config alone would miss.
        const auto before = Contents(work);

        const ConfigSetArchive::Result result = ConfigSetArchive::Import(work + "/set.cfg", config);
        EXPECT_FALSE(result.imported);
        EXPECT_FALSE(result.error.isEmpty());
        // For the damaged case `named` is empty and contains() is true of any text, so there the
        // check above is the one that counts.
        EXPECT_TRUE(result.error.contains(c.named)) << result.error.toStdString();
        EXPECT_TRUE(result.sets.isEmpty());
        EXPECT_EQ(Contents(work), before);
        EXPECT_TRUE(QDir(outside).isEmpty());
    }
    // This path lies beside `outside`, not in it, so the check of that folder in the loop does not
    // cover it.
    EXPECT_FALSE(QFileInfo::exists(platform::testing::TestHomeDir() + "/x"));
}

// Archives that unpack to far more than a configuration set holds are refused before anything is
// unpacked, with a message that names the archive and the bound it passes.
TEST(ConfigSetArchive, ArchivesBeyondWhatASetHoldsAreRefused)
{
    QStringList many;
    // Counting from 0 up to and including 1000 gives 1001 entries, one more than the bound.
    for (int i = 0; i <= 1000; ++i)
        many << QStringLiteral("Mechanical/%1.xml:1").arg(i);
    // Each refusal is a part of the expected message, with %1 for the archive's path. 209715200
    // bytes pass the bound for one file and also the 64 MB for all files, and the message about
    // the one file is expected. 4194304 bytes stay below both, but zeros deflate to a few
    // kilobytes, and 200 times that is less than 4 MB; the ratio applies as the total is past 1
    // MB.
    const struct {
        const char* what;
        QStringList entries; // "name:size", each of zeros
        QString refusal;
    } cases[] = {
        {"a bomb", {"Mechanical/ok.xml:100", "Mechanical/PrintSettingConfig.xml:209715200"},
         "\"Mechanical/PrintSettingConfig.xml\" of the archive \"%1\" unpacks to 209715200 bytes, more than the "
         "16777216 bytes"},
        {"more entries than a set holds", many, "\"%1\" holds 1001 entries, more than the 1000"},
        {"packs far better than configuration files do", {"Mechanical/PrintSettingConfig.xml:4194304"},
         "unpacks to 4194304 bytes, more than 200 times its size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString work = Folder("bounds");
        const QString config = work + "/Config";
        MakeConfigFolder(config);
        const QString archive = work + "/set.cfg";
        QProcess python;
        // Deflating is what makes the small archives here possible. The size follows the last
        // colon of an argument, and the zeros are written in pieces of at most 1 MB: 209715200
        // bytes take 200 full pieces, 100 bytes a single short one, after which `left` is negative
        // and the loop ends.
        python.start("python3", QStringList{"-c", R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as archive:
    chunk = bytes(1 << 20)
    for entry in sys.argv[2:]:
        name, size = entry.rsplit(':', 1)
        with archive.open(name, 'w') as file:
            left = int(size)
            while left > 0:
                file.write(chunk[:min(left, len(chunk))])
                left -= len(chunk)
)", archive} + c.entries);
        ASSERT_TRUE(python.waitForFinished(60000) && python.exitCode() == 0)
            << python.readAllStandardError().toStdString();
        // Names and sizes: what a bomb would leave is too much to show.
        const auto listing = [&work]() {
            QStringList found;
            // Hidden is needed to see a left-over staging folder, whose name begins with a dot.
            QDirIterator it(work, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QFileInfo info(it.next());
                found << QDir(work).relativeFilePath(info.filePath()) + ' ' + QString::number(info.size());
            }
            // QDirIterator promises no order, so the lines are sorted before two listings are
            // compared.
            found.sort();
            return found.join('\n').toStdString();
        };
        const std::string before = listing();

        const ConfigSetArchive::Result result = ConfigSetArchive::Import(archive, config);
        EXPECT_FALSE(result.imported);
        // replace() changes the string it is called on, so it works on a copy of the constant
        // case.
        EXPECT_TRUE(result.error.contains(QString(c.refusal).replace("%1", archive))) << result.error.toStdString();
        EXPECT_TRUE(result.sets.isEmpty());
        EXPECT_EQ(listing(), before);
    }
}

TEST(ConfigSetArchive, MissingOrUnusableArgumentsAreRefused)
{
    const QString work = Folder("arguments");
    WriteFile(work + "/file", "x");
    WriteFile(work + "/not-a-zip.cfg", "not a zip archive");
    // Import looks at the archive before the folder, so a file that is no zip is refused by the
    // reader whichever folder goes with it. An empty archive path skips the reader and is refused
    // by the test after it.
    const std::pair<QString, QString> cases[] = {
        {QString(), work + "/Config"},
        {work + "/missing.cfg", work + "/Config"},
        {work + "/not-a-zip.cfg", work + "/Config"},
        {work + "/not-a-zip.cfg", QString()},
        {work + "/not-a-zip.cfg", work + "/file/Config"},
    };
    for (const auto& [archive, config] : cases) {
        const ConfigSetArchive::Result result = ConfigSetArchive::Import(archive, config);
        EXPECT_FALSE(result.imported) << archive.toStdString() << " " << config.toStdString();
        EXPECT_FALSE(result.error.isEmpty());
    }
    // isEmpty() is true of a missing folder as well, so this holds whether Config is absent or has
    // nothing in it.
    EXPECT_TRUE(QDir(work + "/Config").isEmpty());
}
