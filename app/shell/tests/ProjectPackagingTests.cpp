// Packaging a project of the GB sample drawings: what the archive holds and how other tools see
// it, opening the unpacked project, drawings of the same name, failures that leave nothing behind
// and a project left as it was, and the packaging dialog with its command.
#include "app/shell/CProjectPackagingDlg.h"
#include "app/shell/ProjectPackagingCommand.h"
#include "app/shell/tests/ProjectTestSupport.h"
#include "app/testing/RecordedDesktop.h"
#include "app/testing/SampleDrawings.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CEngineerArchive.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductUnit.h"
#include "dwg/CDWGDrawingDoc.h"
#include "office/pool/CDelvanProgressMeter.h"
#include "office/pool/CDelvanReport.h"
#include "office/project/ProjectPackager.h"
#include "platform/testing/FileTestSupport.h"
#include "platform/testing/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>

using namespace projecttest;

namespace {

// Packs projects of copied sample drawings into a zip, lists or unpacks it with unzip, and opens
// the unpacked project to see which files its documents name. The fixture's Pack wires a document
// to a report and a progress meter, runs ProjectPackager and keeps its error text; report lines
// are then read from the fake main frame. StateOf snapshots taken before and after packing show
// whether the project came back unchanged, since packing redirects drawing paths for a while.
// Tests fill the document and take the snapshot before packing, and clear the frame's output where
// earlier steps may have written to it. Archive naming is checked on its own without a project,
// and the dialog and command are driven by simulated clicks and queued answers.
const QString kDescription = QStringLiteral("交付给客户的项目\n第二行");

using filetest::FileSizeLimit;
using filetest::ReadFile;
using filetest::RunTool;

// The tests count folder entries exactly, and the failure test asks for the same name once per
// case, so the folder must start empty on every call.
QString Folder(const QString& name)
{
    return filetest::FreshFolder(QStringLiteral("packaging/") + name);
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    // Names such as "other/part.pdf" lie in subfolders that nothing else creates, and opening a
    // file does not create its parent folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Random bytes hardly compress, so an archive of them is about as large as its inputs. The
// full-disk cases rely on this to go over their size limit.
QByteArray RandomBytes(int size)
{
    // Leaving the array uninitialized is fine only because the loop overwrites every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Hidden and system entries are included so that temporary files left behind show up. Sorting is
// case-sensitive by character: "Sheet (3).dxf" precedes "sheet (2).dxf", which precedes
// "sheet.dxf" because a space sorts before a dot.
QStringList EntriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Package folders left in the temporary folder.
QStringList PackageLeftovers()
{
    // Searches the system's temporary folder, not the test's own, so a package folder left by an
    // earlier run counts as well.
    return QDir::temp().entryList({QStringLiteral("~packTemp*")}, QDir::AllEntries | QDir::Hidden);
}

// What the project is in memory: its project file's bytes, its drawings' paths, its flags.
struct ProjectState {
    QByteArray bytes;
    QStringList drawingPaths;
    bool modified = false;
    QString pathName;
    // The defaulted comparison goes member by member, so a field added here takes part in the
    // before-and-after checks without further code.
    bool operator==(const ProjectState&) const = default;
};

// Serializes the document to memory, so taking a snapshot leaves no file on disk. Comparing the
// bytes relies on the writer giving the same output for an unchanged project.
ProjectState StateOf(CQuorelDelvanDoc& doc)
{
    ProjectState state;
    QBuffer buffer(&state.bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(doc.WriteProjectFile(buffer));
    for (const auto& drawing : doc.GetProject().m_cDrawingDocs)
        state.drawingPaths << drawing->GetFileName();
    state.modified = doc.IsModified();
    state.pathName = doc.GetPathName();
    return state;
}

class ProjectPackaging : public ProjectTest {
protected:
    // Preferences are read before the new document is made. Constructing a document is not enough:
    // OnNewDocument has to run before drawings are added, and tests with their own documents call
    // it too.
    void SetUp() override
    {
        ProjectTest::SetUp();
        MainUserPreference::readFromRegistry();
        ASSERT_TRUE(m_doc.OnNewDocument());
    }

    // Copies the named GB sample drawings (file name -> path below folder) and adds the copies.
    void AddGbCopies(const QString& folder, const std::vector<std::pair<QString, QString>>& copies)
    {
        AddGbCopies(m_doc, folder, copies);
    }
    // Static and given the document, so tests can also fill one other than the fixture's. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    static void AddGbCopies(CQuorelDelvanDoc& doc, const QString& folder,
                            const std::vector<std::pair<QString, QString>>& copies)
    {
        for (const auto& [sample, relative] : copies) {
            const QString path = folder + u'/' + relative;
            QDir().mkpath(QFileInfo(path).path());
            // QFile::copy does not overwrite, so two entries with the same relative path would
            // fail here.
            ASSERT_TRUE(QFile::copy(GbSample(sample), path)) << path.toStdString();
            // QFile::copy carries the source's permissions over; this makes the copy writable even
            // if the sample is read-only.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            QString error;
            ASSERT_TRUE(SampleDrawings::AddTo(doc, path, &error)) << error.toStdString();
        }
    }

    // Every GB sample drawing, copied below folder under its own name.
    void AddEveryGbCopy(const QString& folder)
    {
        std::vector<std::pair<QString, QString>> copies;
        // The order of the sample list becomes the order of the project's drawings, and the test
        // of the whole set builds its expected paths from the same list.
        for (const QString& path : SampleDrawings::Gb(platform::testing::SharedDataDir()))
            copies.emplace_back(QFileInfo(path).fileName(), QFileInfo(path).fileName());
        AddGbCopies(folder, copies);
    }

    static QString GbSample(const QString& name)
    {
        return platform::testing::SharedDataDir() + QStringLiteral("/drawings/gb/") + name;
    }

    bool Pack(const QString& location) { return Pack(m_doc, location); }
    // Supplies what packing reports through: the context gets the project, a report and a progress
    // meter, the last two handed over by ownership. The packager lives only for this call, so its
    // error text is copied out before it goes.
    bool Pack(CQuorelDelvanDoc& doc, const QString& location)
    {
        CDelvanContex contex;
        contex.SetProject(&doc.GetProject());
        contex.SetReport(std::make_unique<CDelvanReport>());
        contex.SetProgressMeter(std::make_unique<CDelvanProgressMeter>());
        ProjectPackager packager(doc);
        // The same description goes into every package made here; it is what the test of the
        // unpacked readme.txt compares with.
        const bool packed = packager.Pack(location, kDescription, contex);
        m_strError = packager.ErrorText();
        return packed;
    }

    // The error records written to the output window.
    std::vector<ReportRecord> Errors() const
    {
        std::vector<ReportRecord> errors;
        for (const ReportRecord& record : m_frame.output)
            if (record.code >= 0 && record.code <= 600)
                errors.push_back(record);
        return errors;
    }

    // Opens the project file in a new document; its drawings' paths.
    QStringList OpenedDrawings(const QString& projectFile)
    {
        // The document is separate from the fixture's, so the paths come from the file alone and
        // not from drawings still in memory.
        CQuorelDelvanDoc opened;
        EXPECT_TRUE(opened.OnOpenDocument(projectFile));
        QStringList paths;
        for (const auto& drawing : opened.GetProject().m_cDrawingDocs) {
            paths << drawing->GetFileName();
            // The cast gives null for a document that is no DWG drawing, and a missing database
            // means the file was not read. Both count as failures, but the path is still returned.
            const auto* dwg = platform::RuntimeCast<CDWGDrawingDoc>(drawing.get());
            EXPECT_TRUE(dwg && dwg->GetDatabase()) << "not read: " << drawing->GetFileName().toStdString();
        }
        return paths;
    }

    FakeMainFrame m_frame;
    ScriptedPrompts m_prompts;
    CQuorelDelvanDoc m_doc;
    // Holds the text of the latest Pack, which is what callers print when an assertion fails.
    QString m_strError;
};

} // namespace

// Only a .zip ending, in either case, is taken as the extension: "/out/plant.rev" becomes
// "plant.rev.zip" and its package folder keeps "plant.rev". Locations whose name without .zip is
// empty or only dots, such as "/out/.zip" and "/out/...zip", give an empty archive path, which
// means refusal.
TEST(ProjectPackagerNames, LocationsGiveArchivePackageFolderAndProjectFile)
{
    const QString cwd = QDir::currentPath();
    const struct {
        QString location;
        QString archive;
        QString folder;
    } cases[] = {
        {"/out/plant.rev.zip", "/out/plant.rev.zip", "plant.rev"},
        {"/out/plant:v2.zip", "/out/plant:v2.zip", "plant_v2"}, // as every zip tool reads it
        {"/out/plant.ZIP", "/out/plant.ZIP", "plant"},
        {"/out/plant", "/out/plant.zip", "plant"},       // beside the archive, not in its place
        {"/out/plant.rev", "/out/plant.rev.zip", "plant.rev"},
        {"\\out\\sub\\plant.zip", "/out/sub/plant.zip", "plant"},
        {"/out/../in/plant.zip", "/in/plant.zip", "plant"},
        {"plant.zip", cwd + "/plant.zip", "plant"},
        {"", "", ""},
        {"/out/", "", ""},
        {"/out/.zip", "", ""},
        {"/out/...zip", "", ""},
    };
    for (const auto& c : cases) {
        const QString archive = ProjectPackager::ArchivePath(c.location);
        EXPECT_EQ(archive, c.archive) << c.location.toStdString();
        // A refused location has no archive, so there is no package folder to ask for.
        if (!archive.isEmpty()) {
            EXPECT_EQ(ProjectPackager::PackageFolderName(archive), c.folder) << c.location.toStdString();
        }
    }
    EXPECT_EQ(ProjectPackager::ProjectFileName("plant.bom"), "plant.bom");
    // The title may carry the asterisk of a modified document and an extension in capitals; both
    // are normalized, while the inner ".rev" stays.
    EXPECT_EQ(ProjectPackager::ProjectFileName("plant.rev.BOM*"), "plant.rev.bom");
    EXPECT_EQ(ProjectPackager::ProjectFileName("无标题1"), "无标题1.bom");
}

TEST_F(ProjectPackaging, GbPackageUnpackedWithUnzipOpensWithEveryDrawingAtItsNewPlace)
{
    QD_REQUIRE_SHARED_DATA();
    const QString work = Folder("gb");
    AddEveryGbCopy(work + "/src");
    // The project's path supplies the name plant.bom inside the package, independent of the
    // archive's name plant.rev.zip.
    m_doc.SetPathName(work + "/src/plant.bom", false);
    WriteFile(work + "/src/报表.xlsx", "workbook");
    // Three kinds of entry: a workbook that exists, a null path, and one whose file is gone. Only
    // the first can travel; the missing one gets a single line in the output and is not an error.
    m_doc.m_cWrittenWorkbooks << work + "/src/报表.xlsx" << QString() << work + "/src/deleted.xlsx";
    FakeSheetView otherView; // another view is active: the drawings travel all the same
    m_doc.AddView(&otherView);
    // Taken after the view is attached and before packing, so that only effects of packing can
    // make a difference.
    const ProjectState before = StateOf(m_doc);

    const QString location = work + "/out/plant.rev.zip";
    QDir().mkpath(work + "/out");
    ASSERT_TRUE(Pack(location)) << m_strError.toStdString();
    // The view is a local and the document a fixture member that outlives it, so it must be
    // detached before the test ends.
    m_doc.RemoveView(&otherView);

    EXPECT_EQ(StateOf(m_doc), before);
    EXPECT_EQ(PackageLeftovers(), QStringList());
    EXPECT_EQ(EntriesOf(work + "/out"), QStringList{"plant.rev.zip"});
    const QStringList lines = m_frame.Lines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.front(), "开始项目打包...");
    EXPECT_EQ(lines.back(), "结束项目打包，压缩文件：" + QDir::toNativeSeparators(location));
    EXPECT_TRUE(lines.filter("deleted.xlsx").size() == 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(Errors().empty());

    // Other tools see the package folder with '/' between levels and no leading separator.
    const std::optional<QString> listing = RunTool("unzip", {"-Z1", location});
    // Fatal, since the optional is dereferenced next; it is empty if the tool could not be run or
    // failed.
    ASSERT_TRUE(listing) << "unzip (./dev installs it) could not list the archive";
    const QStringList entries = listing->split(u'\n', Qt::SkipEmptyParts);
    for (const char* expected : {"plant.rev/", "plant.rev/Drawing/", "plant.rev/PDF/", "plant.rev/PLT/", "plant.rev/Doc/",
                                 "plant.rev/ETC/", "plant.rev/readme.txt", "plant.rev/plant.bom",
                                 "plant.rev/Drawing/assembly_a3_r2000_gbk.dxf", "plant.rev/Drawing/fixture_blocks_2010.dxf",
                                 "plant.rev/Drawing/part_a4_2018.dxf", "plant.rev/Drawing/three_sheets_r2000_gbk.dxf",
                                 "plant.rev/Doc/报表.xlsx"})
        EXPECT_TRUE(entries.contains(QString::fromUtf8(expected))) << expected << "\n" << listing->toStdString();
    // Six folders counting the package folder itself, the readme, the project file, four drawings
    // and one workbook make 13. The exact number also shows that the null and the missing workbook
    // left no entry.
    EXPECT_EQ(entries.size(), 13) << listing->toStdString();
    for (const QString& entry : entries) {
        EXPECT_TRUE(entry.startsWith("plant.rev/")) << entry.toStdString();
        EXPECT_FALSE(entry.contains(u'\\')) << entry.toStdString();
    }

    // Unpacked beside the archive, with the originals gone, the project finds every drawing there.
    ASSERT_TRUE(RunTool("unzip", {"-q", location, "-d", work + "/out"}));
    // With the sources deleted, a drawing can only be read if the project file leads to the
    // unpacked copy; a path still pointing to the old place would fail.
    ASSERT_TRUE(QDir(work + "/src").removeRecursively());
    const QString unpacked = work + "/out/plant.rev";
    // The readme starts with the UTF-8 byte order mark, followed by the description with its line
    // break unchanged.
    EXPECT_EQ(ReadFile(unpacked + "/readme.txt"), "\xEF\xBB\xBF" + kDescription.toUtf8());
    EXPECT_EQ(ReadFile(unpacked + "/Doc/报表.xlsx"), "workbook");
    // Drops the lines written while packing, so the error check at the end concerns opening alone.
    m_frame.output.clear();
    const QStringList opened = OpenedDrawings(unpacked + "/plant.bom");
    QStringList expected;
    for (const QString& path : SampleDrawings::Gb(platform::testing::SharedDataDir()))
        expected << unpacked + "/Drawing/" + QFileInfo(path).fileName();
    EXPECT_EQ(opened, expected);
    EXPECT_TRUE(m_prompts.messages.empty());
    EXPECT_TRUE(Errors().empty()) << m_frame.Lines().join('\n').toStdString();
}

TEST_F(ProjectPackaging, DrawingsOfTheSameNameBothTravelAndEachDocumentNamesItsOwnCopy)
{
    QD_REQUIRE_SHARED_DATA();
    const QString work = Folder("same-name");
    // Three different samples end up under one name, the third differing only by its capital
    // letter. The contents therefore tell which copy received which number.
    AddGbCopies(work + "/src", {{"assembly_a3_r2000_gbk.dxf", "a/sheet.dxf"},
                                {"part_a4_2018.dxf", "b/sheet.dxf"},
                                {"three_sheets_r2000_gbk.dxf", "c/Sheet.dxf"}});
    const ProjectState before = StateOf(m_doc);
    const QString location = work + "/out/plant.zip";
    QDir().mkpath(work + "/out");
    ASSERT_TRUE(Pack(location)) << m_strError.toStdString();
    EXPECT_EQ(StateOf(m_doc), before);

    ASSERT_TRUE(RunTool("unzip", {"-q", location, "-d", work + "/out"}));
    const QString drawings = work + "/out/plant/Drawing/";
    // Names that differ only in case are numbered too: the package unpacks whole on any system.
    EXPECT_EQ(EntriesOf(drawings), QStringList({"Sheet (3).dxf", "sheet (2).dxf", "sheet.dxf"}));
    // Numbers follow the order of adding: the first keeps its name, the second gets "(2)", and the
    // third "(3)" with its own capital kept.
    EXPECT_EQ(ReadFile(drawings + "sheet.dxf"), ReadFile(GbSample("assembly_a3_r2000_gbk.dxf")));
    EXPECT_EQ(ReadFile(drawings + "sheet (2).dxf"), ReadFile(GbSample("part_a4_2018.dxf")));
    EXPECT_EQ(ReadFile(drawings + "Sheet (3).dxf"), ReadFile(GbSample("three_sheets_r2000_gbk.dxf")));
    ASSERT_TRUE(QDir(work + "/src").removeRecursively());
    // This document was never given a path, so the project file in the package is named after its
    // title.
    const QString projectFile = work + "/out/plant/" + ProjectPackager::ProjectFileName(m_doc.GetTitle());
    EXPECT_EQ(OpenedDrawings(projectFile),
              QStringList({drawings + "sheet.dxf", drawings + "sheet (2).dxf", drawings + "Sheet (3).dxf"}));
}

TEST_F(ProjectPackaging, OutputFilesGoOnceToTheFolderOfTheirKindAndTheProjectNamesThemThere)
{
    QD_REQUIRE_SHARED_DATA();
    const QString work = Folder("outputs");
    AddGbCopies(work + "/src", {{"part_a4_2018.dxf", "part.dxf"}});
    // Output files are named by documents that the product structure lists as archives, and
    // that the project holds among its documents.
    struct Output {
        int type;
        QString name;
        QByteArray content;
    };
    const Output outputs[] = {
        {ARCHIVE_PDF, "part.pdf", "%PDF-1.4 part.pdf"},
        {ARCHIVE_PLT, "part.plt", "IN;PS420,297;part.plt"},
        {ARCHIVE_PDF, "other/part.pdf", "%PDF-1.4 other/part.pdf"},
        {ARCHIVE_PDF, "part.pdf", "%PDF-1.4 part.pdf"}, // the same file twice travels once
        {ARCHIVE_PDF, "a:b.pdf", "%PDF-1.4 a:b.pdf"},   // stored as other tools read it
        {ARCHIVE_PDF, "fake.pdf", "no PDF at all"},     // not what the program writes: stays out
        {ARCHIVE_PLT, "passwd.plt", "root:x:0:0"},      // likewise
        {0, "part.txt", "part.txt"},                    // no part of the program makes these
        {3, "kind3.bin", "kind3.bin"},                  // other kinds name no file
    };
    // Each output becomes a plain CDrawingDoc with a file name, listed in a product unit's
    // archives and held by the project. The same is done for files that must stay out, so the
    // packager has to tell them apart by kind and content.
    CInfoDelvanProject& project = m_doc.GetProject();
    CProductUnit& unit = *project.m_pProductStructure->m_cUnits.front();
    for (const Output& output : outputs) {
        const QString path = work + "/out-files/" + output.name;
        WriteFile(path, output.content);
        auto document = std::make_unique<CDrawingDoc>();
        document->SetFileName(path);
        // The document gets its handle from the project before it is stored there; the snapshot
        // below writes the project out with these documents in it.
        document->AssignHandle(&project, 0);
        // The unit keeps a plain pointer while the project becomes the owner on the next line.
        // Moving the unique_ptr does not move the document, so the pointer stays valid.
        unit.m_cArchives.emplace_back(document.get(), output.type);
        project.m_cDrawingDocs.push_back(std::move(document));
    }
    const ProjectState before = StateOf(m_doc);
    const QString location = work + "/out/plant.zip";
    QDir().mkpath(work + "/out");
    ASSERT_TRUE(Pack(location)) << m_strError.toStdString();
    EXPECT_EQ(StateOf(m_doc), before);
    const QStringList lines = m_frame.Lines();
    // One line per file left out, no more; packing still succeeds, because files that do not
    // belong are skipped and not treated as failures.
    for (const char* left : {"fake.pdf", "passwd.plt", "part.txt"})
        EXPECT_EQ(lines.filter(QString::fromUtf8(left) + "”不是本程序输出的文件，未打包").size(), 1) << left;
    // An archive of another kind names no output file: its document is no drawing either.
    EXPECT_EQ(lines.filter("kind3.bin”不是项目读入的图纸，未打包").size(), 1);
    EXPECT_EQ(lines.back(), "结束项目打包，压缩文件：" + QDir::toNativeSeparators(location));

    ASSERT_TRUE(RunTool("unzip", {"-q", location, "-d", work + "/out"}));
    const QString package = work + "/out/plant/";
    // Four accepted PDF entries give three files: the repeated path is stored once, the one from
    // other/ becomes "part (2).pdf", and "a:b.pdf" has its colon replaced.
    EXPECT_EQ(EntriesOf(package + "PDF"), QStringList({"a_b.pdf", "part (2).pdf", "part.pdf"}));
    EXPECT_EQ(ReadFile(package + "PDF/part.pdf"), "%PDF-1.4 part.pdf");
    EXPECT_EQ(ReadFile(package + "PDF/part (2).pdf"), "%PDF-1.4 other/part.pdf");
    EXPECT_EQ(EntriesOf(package + "PLT"), QStringList{"part.plt"});
    EXPECT_EQ(EntriesOf(package + "ETC"), QStringList());
    EXPECT_EQ(EntriesOf(package + "Drawing"), QStringList{"part.dxf"});
    EXPECT_EQ(EntriesOf(package + "Doc"), QStringList());

    // The unpacked project names each output file where it is in the package.
    CQuorelDelvanDoc unpacked;
    ASSERT_TRUE(unpacked.OnOpenDocument(package + ProjectPackager::ProjectFileName(m_doc.GetTitle())));
    QStringList named;
    // Drawings are recognized by the cast and left aside; paths are made relative to the package
    // folder so they can be compared as "PDF/part.pdf".
    for (const auto& document : unpacked.GetProject().m_cDrawingDocs)
        if (!platform::RuntimeCast<CDWGDrawingDoc>(document.get()))
            named << QDir(package).relativeFilePath(document->GetFileName());
    for (const char* file : {"PDF/part.pdf", "PLT/part.plt", "PDF/part (2).pdf", "PDF/a_b.pdf"})
        EXPECT_TRUE(named.contains(QString::fromUtf8(file))) << file << " " << named.join(u'|').toStdString();
}

TEST_F(ProjectPackaging, PathsTheProjectNamesButDidNotReadStayOutAndAreSaid)
{
    QD_REQUIRE_SHARED_DATA();
    const QString work = Folder("hostile");
    WriteFile(work + "/secret.txt", "secret");
    // A project file from elsewhere whose drawing records name a file outside and a system file,
    // beside one drawing of its own.
    const QStringList named = {work + "/secret.txt", QStringLiteral("../../../../../etc/passwd")};
    {
        // The maker lives in its own block, so nothing but the written file connects it to the
        // document opened afterwards.
        CQuorelDelvanDoc maker;
        ASSERT_TRUE(maker.OnNewDocument());
        AddGbCopies(maker, work + "/src", {{"part_a4_2018.dxf", "part.dxf"}});
        for (const QString& path : named) {
            // The document gets a name but its file is never read, so the project file records a
            // drawing that has no content behind it.
            auto document = std::make_unique<CDWGDrawingDoc>();
            document->SetFileName(path);
            document->AssignHandle(&maker.GetProject(), 0);
            maker.GetProject().m_cDrawingDocs.push_back(std::move(document));
        }
        QString error;
        ASSERT_TRUE(maker.WriteProjectFile(work + "/src/hostile.bom", &error)) << error.toStdString();
    }
    CQuorelDelvanDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(work + "/src/hostile.bom"));
    // Opening keeps all three records, including those whose files are no drawings; leaving them
    // out is therefore the packager's decision.
    ASSERT_EQ(opened.GetProject().m_cDrawingDocs.size(), 3u);
    // Opening may already have reported on these paths, and the check below wants exactly one line
    // for each from packing.
    m_frame.output.clear();
    const QString location = work + "/out/hostile.zip";
    QDir().mkpath(work + "/out");
    ASSERT_TRUE(Pack(opened, location)) << m_strError.toStdString();

    const std::optional<QString> listing = RunTool("unzip", {"-Z1", location});
    ASSERT_TRUE(listing);
    const QStringList entries = listing->split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(entries.contains("hostile/Drawing/part.dxf")) << listing->toStdString();
    for (const QString& entry : entries) {
        // Checked against full entry names, so neither file may appear in any folder of the
        // package, not just in Drawing.
        EXPECT_FALSE(entry.contains("secret")) << entry.toStdString();
        EXPECT_FALSE(entry.contains("passwd")) << entry.toStdString();
    }
    ASSERT_TRUE(RunTool("unzip", {"-q", location, "-d", work + "/out"}));
    EXPECT_EQ(EntriesOf(work + "/out/hostile/Drawing"), QStringList{"part.dxf"});
    const QStringList lines = m_frame.Lines();
    for (const QString& path : named) {
        // The message repeats the path as the project names it, with "../" steps unresolved, so
        // the user can find the record concerned.
        const QString said = "“" + QDir::toNativeSeparators(path) + "”不是项目读入的图纸，未打包";
        EXPECT_EQ(lines.filter(said).size(), 1) << said.toStdString() << "\n" << lines.join(u'\n').toStdString();
    }
}

TEST_F(ProjectPackaging, NamesTheArchiveStoresOtherwiseAreSaid)
{
    QD_REQUIRE_SHARED_DATA();
    const QString work = Folder("portable");
    AddGbCopies(work + "/src", {{"part_a4_2018.dxf", "part:1.dxf"}});
    // Without a path the title becomes the project file's name, which brings the colon into the
    // package.
    m_doc.SetTitle(QStringLiteral("交付:v2"));
    const QString location = work + "/out/plant.zip";
    QDir().mkpath(work + "/out");
    ASSERT_TRUE(Pack(location)) << m_strError.toStdString();
    const std::optional<QString> listing = RunTool("unzip", {"-Z1", location});
    ASSERT_TRUE(listing);
    const QStringList entries = listing->split(u'\n', Qt::SkipEmptyParts);
    // The drawing is copied under the name the archive keeps, so the project file names it; the
    // project file's own name is changed by the zipper, which says so.
    EXPECT_TRUE(entries.contains("plant/Drawing/part_1.dxf")) << listing->toStdString();
    EXPECT_TRUE(entries.contains("plant/交付_v2.bom")) << listing->toStdString();
    // Exactly one line may mention the original name, and it must give the stored one too, or the
    // user could not match the two.
    const QStringList notes = m_frame.Lines().filter("交付:v2.bom");
    ASSERT_EQ(notes.size(), 1) << m_frame.Lines().join(u'\n').toStdString();
    EXPECT_TRUE(notes[0].contains("交付_v2.bom"));
    ASSERT_TRUE(RunTool("unzip", {"-q", location, "-d", work + "/out"}));
    // Opening shows that the project file names the drawing by its stored name part_1.dxf and not
    // by the original with the colon.
    EXPECT_EQ(OpenedDrawings(work + "/out/plant/交付_v2.bom"), QStringList{work + "/out/plant/Drawing/part_1.dxf"});
}

TEST_F(ProjectPackaging, AFailureIsReportedAndLeavesNothingAtTheLocation)
{
    QD_REQUIRE_SHARED_DATA();
    // Each value picks one way to break packing; the switch below sets it up after the drawings
    // were added, so loading them is not affected.
    enum class Fault { DrawingGone, FullWhileCopying, FullWhileZipping, NoFolderForTheArchive };
    const struct {
        const char* what;
        Fault fault;
        const char* reason; // part of the error text
    } cases[] = {
        {"a drawing that is gone", Fault::DrawingGone, "part_a4_2018.dxf"},
        {"a full disk while copying", Fault::FullWhileCopying, "big.xlsx"},
        {"a full disk while writing the archive", Fault::FullWhileZipping, "plant.zip"},
        {"no folder for the archive", Fault::NoFolderForTheArchive, "plant.zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString work = Folder("failure");
        // A document per case, so drawings and workbooks of one case do not pile up in the next.
        CQuorelDelvanDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        m_frame.output.clear();
        ASSERT_TRUE(QDir().mkpath(work + "/out"));
        QString location = work + "/out/plant.zip";
        // An existing archive shows that a failed attempt neither replaces nor damages what was at
        // the location.
        WriteFile(location, "an older package"); // stays as it was

        AddGbCopies(doc, work + "/src", {{"assembly_a3_r2000_gbk.dxf", "assembly_a3_r2000_gbk.dxf"},
                                    {"part_a4_2018.dxf", "part_a4_2018.dxf"}});
        // Optional, because two cases need no limit, and because the limit must outlast the switch
        // and be lifted before the checks.
        std::optional<FileSizeLimit> limit;
        switch (c.fault) {
        case Fault::DrawingGone:
            // The drawing is already loaded, so the project still lists it; only the copy into the
            // package can fail.
            QFile::remove(work + "/src/part_a4_2018.dxf"); // the first drawing is redirected by then
            break;
        case Fault::FullWhileCopying:
            // The 200000 bytes are written before the limit of 100000 takes effect; the other way
            // round, the test's own write would fail.
            WriteFile(work + "/src/big.xlsx", RandomBytes(200000));
            doc.m_cWrittenWorkbooks << work + "/src/big.xlsx";
            limit.emplace(100000);
            break;
        case Fault::FullWhileZipping: // every file fits, the archive does not
            // Each file of 60000 bytes stays under the limit of 100000, so copying succeeds.
            // Together they are 180000 bytes that hardly compress, so the limit is reached in the
            // archive.
            for (const char* name : {"one.xlsx", "two.xlsx", "three.xlsx"}) {
                WriteFile(work + "/src/" + name, RandomBytes(60000));
                doc.m_cWrittenWorkbooks << work + "/src/" + name;
            }
            limit.emplace(100000);
            break;
        case Fault::NoFolderForTheArchive:
            // plant.zip is a regular file here, so no folder can exist below it, whoever runs the
            // test.
            location = work + "/out/plant.zip/inner/plant.zip";
            break;
        }
        // The limit may already be in force, but the snapshot is written to memory and a file size
        // limit does not touch it.
        const ProjectState before = StateOf(doc);
        const bool packed = Pack(doc, location);
        // Lifted before anything is checked, so that reading back and reporting run under normal
        // conditions.
        limit.reset();

        EXPECT_FALSE(packed);
        EXPECT_TRUE(m_strError.contains(QString::fromLatin1(c.reason))) << m_strError.toStdString();
        // Packing had already pointed drawings to their new places in some cases; equality
        // requires those paths to be put back after a failure as well.
        EXPECT_EQ(StateOf(doc), before);
        EXPECT_EQ(EntriesOf(work + "/out"), QStringList{"plant.zip"});
        EXPECT_EQ(ReadFile(work + "/out/plant.zip"), "an older package");
        EXPECT_EQ(PackageLeftovers(), QStringList());
        const std::vector<ReportRecord> errors = Errors();
        // Fatal, because the first error is examined next. A failure yields one record, not one
        // per file.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].description, "项目打包失败");
        EXPECT_EQ(errors[0].userMessage1, m_strError);
        // The closing line appears after a failure too, but without the archive path that a
        // successful run adds.
        EXPECT_EQ(m_frame.Lines().back(), "结束项目打包");
    }
}

TEST_F(ProjectPackaging, DialogControlsBrowsingAndRefusals)
{
    CProjectPackagingDlg dialog(nullptr, m_doc, "/out/plant.zip");
    EXPECT_EQ(dialog.windowTitle(), "项目打包");
    EXPECT_EQ(dialog.GetLocation(), "/out/plant.zip");
    // The instruction is the empty box's hint, not a description of its own.
    EXPECT_EQ(dialog.GetDescription(), "");
    EXPECT_EQ(dialog.DescriptionEdit()->placeholderText(), "填写关于项目的描述，此内容将保存在项目目录下的readme.txt文件中");
    EXPECT_EQ(dialog.BrowseButton()->text(), "浏览...");
    EXPECT_EQ(dialog.OkButton()->text(), "确定");
    EXPECT_EQ(dialog.CancelButton()->text(), "取消");
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, QStringList({"位置：", "描述："}));

    dialog.show();
    // Sizes are settled only once the window is shown, so the picture and the width checks have to
    // wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The environment variable chooses where the picture goes; without it, the picture lands in
    // the temporary folder.
    const QString picture = qEnvironmentVariable("QD_PACKAGING_DIALOG_PICTURE", QDir::temp().filePath("packaging-dialog.png"));
    EXPECT_TRUE(dialog.grab().save(picture));
    for (QWidget* widget : {static_cast<QWidget*>(dialog.OkButton()), static_cast<QWidget*>(dialog.BrowseButton()),
                            static_cast<QWidget*>(dialog.CancelButton())})
        EXPECT_GE(widget->width(), widget->sizeHint().width());
    // Compared with the one-line location box, so the minimum of three lines holds for whatever
    // font is in use.
    EXPECT_GE(dialog.DescriptionEdit()->height(), 3 * dialog.LocationEdit()->height());

    {
        // Records requests to open a folder while it lives, so the clicks can be checked by what
        // they asked for.
        RecordedDesktop desktop;
        QTest::mouseClick(dialog.BrowseButton(), Qt::LeftButton);
        // Browsing opens the folder that holds the archive, "/out", and not the archive itself,
        // which need not exist yet.
        EXPECT_EQ(desktop.opened, QStringList{"/out"});
        dialog.LocationEdit()->clear();
        QTest::mouseClick(dialog.BrowseButton(), Qt::LeftButton);
        // Still one: with an empty location the button asks the desktop for nothing.
        EXPECT_EQ(desktop.opened.size(), 1);
    }
    // An empty location, or one that names no package, is refused; the dialog stays.
    for (const QString& location : {QString(), QStringLiteral("/out/")}) {
        m_prompts.messages.clear();
        dialog.LocationEdit()->setText(location);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        ASSERT_EQ(m_prompts.messages.size(), 1u);
        EXPECT_EQ(m_prompts.messages[0].text, "failed!");
        EXPECT_TRUE(dialog.isVisible());
    }
    // Refusal comes before packing starts, so not even the opening line of a packaging run was
    // written.
    EXPECT_TRUE(m_frame.output.empty());
}

TEST_F(ProjectPackaging, CommandAsksForTheArchiveThenPacksThroughTheDialog)
{
    QD_REQUIRE_SHARED_DATA();
    const QString work = Folder("command");
    AddGbCopies(work + "/src", {{"part_a4_2018.dxf", "part.dxf"}});
    m_doc.SetPathName(work + "/src/plant.bom", false);
    // The proposal lies beside the project file, with .bom replaced by .zip.
    EXPECT_EQ(ProposedPackagePath(m_doc), work + "/src/plant.zip");

    // Cancelled in the file dialog: no packaging dialog.
    EXPECT_EQ(RunProjectPackaging(nullptr, m_doc), QDialog::Rejected);
    EXPECT_TRUE(m_prompts.dialogTitles.empty());
    ASSERT_EQ(m_prompts.fileDialogDirs.size(), 1u);
    EXPECT_EQ(m_prompts.fileDialogDirs[0], work + "/src/plant.zip");

    // A failure keeps the dialog open with the reason; a second try with a good location packs.
    QDir().mkpath(work + "/out");
    // The folder "missing" is never created, so the first attempt gets through the file dialog but
    // fails while packing.
    m_prompts.fileAnswers.push_back({work + "/missing/plant.zip"});
    bool failedFirst = false;
    // Runs in place of the user while the dialog is open; the value it returns is the dialog's
    // result. Both attempts must happen in here, because the command shows the dialog once.
    m_prompts.dialogAnswers.push_back([&](QDialog& dialog) {
        auto& packaging = static_cast<CProjectPackagingDlg&>(dialog);
        packaging.DescriptionEdit()->setPlainText(kDescription);
        QTest::mouseClick(packaging.OkButton(), Qt::LeftButton);
        // Recorded now and checked after the command returns, since the second attempt changes the
        // dialog's result.
        failedFirst = dialog.result() != QDialog::Accepted && m_prompts.messages.size() == 1 &&
                      m_prompts.messages[0].text.startsWith("项目打包失败\n");
        // The location has no extension, so the archive becomes 交付.zip and its package folder 交付.
        packaging.LocationEdit()->setText(work + "/out/交付");
        QTest::mouseClick(packaging.OkButton(), Qt::LeftButton);
        return dialog.result();
    });
    EXPECT_EQ(RunProjectPackaging(nullptr, m_doc), QDialog::Accepted);
    EXPECT_TRUE(failedFirst);
    // A single title shows that the second attempt used the dialog already open and not a new one.
    EXPECT_EQ(m_prompts.dialogTitles, std::vector<QString>{"项目打包"});
    // The failed attempt left nothing here, and the successful one left only its archive.
    EXPECT_EQ(EntriesOf(work + "/out"), QStringList{"交付.zip"});
    const std::optional<QString> listing = RunTool("unzip", {"-Z1", work + "/out/交付.zip"});
    ASSERT_TRUE(listing);
    EXPECT_TRUE(listing->split(u'\n').contains("交付/Drawing/part.dxf")) << listing->toStdString();
    // The project file keeps the name from the document's path; only the package folder follows
    // the archive's name.
    EXPECT_TRUE(listing->split(u'\n').contains("交付/plant.bom")) << listing->toStdString();
}
