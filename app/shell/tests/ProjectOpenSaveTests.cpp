// Opening and saving project files through the document: failed saves keep the old file and the
// modified flag, the save dialog takes new names, the configuration-set name read from a file
// cannot lead out of the configuration folder, and files that are damaged or no projects are
// reported.
#include "app/shell/DocumentManager.h"
#include "app/shell/tests/ProjectTestSupport.h"
#include "core/extraction/CBOMTable.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "dwg/CDwgSettingConfig.h"
#include "office/project/ProjectFileFormat.h"
#include "office/project/ProjectFileWriter.h"
#include "office/testing/SyntheticProject.h"
#include "platform/testing/FileTestSupport.h"
#include "platform/testing/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace projecttest;

using filetest::FileSizeLimit;
using filetest::ReadFile;

namespace {

// Saves and reopens project files, through a CQuorelDelvanDoc alone or through a DocumentManager,
// and compares the bytes on disk, the document's flags and the messages shown. The fixture
// supplies a temporary folder, a fake main frame that collects output lines, and scripted prompts
// that stand in for dialogs and record messages. Test files come from a document's own save
// (SavedProject) or straight from ProjectFileWriter (FileOf), which can produce contents chosen by
// the test. Dialog answers must be queued before the call that opens the dialog, and recorded
// messages are cleared between cases because their number is checked exactly.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // WriteOnly truncates, so a shorter file leaves no tail of a longer one behind; a write of
    // fewer bytes than asked counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class ProjectOpenSave : public ProjectTest {
protected:
    // The base fixture is set up first. An invalid QTemporaryDir has an empty path, which would
    // make PathOf name files in the current directory, so the fatal check keeps the test body from
    // running.
    void SetUp() override
    {
        ProjectTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    // Only composes a path and creates nothing: "missing/project.bom" stays below a folder that
    // does not exist.
    QString PathOf(const QString& name) const { return QDir(folder.path()).filePath(name); }

    // A saved project of two drawings; its path.
    QString SavedProject(const QString& name = QStringLiteral("project.bom"))
    {
        CQuorelDelvanDoc doc;
        SyntheticProject synthetic;
        synthetic.drawings = 2;
        synthetic.FillInto(doc.GetProject());
        const QString path = PathOf(name);
        // EXPECT, because ASSERT needs a function returning void. The path comes back even if the
        // save failed, so callers notice that through the file itself.
        EXPECT_TRUE(doc.WriteProjectFile(path));
        return path;
    }

    // A file of the given objects and set name, written as the program writes them.
    QString FileOf(const QString& name, const std::vector<CQuorelObject*>& objects, const QString& industry)
    {
        // The file is composed in memory and reaches the disk in one write, after Finish has
        // completed it.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ProjectFileWriter writer(buffer);
        writer.WriteHeader();
        // Null and empty differ here: a null name leaves the record out altogether, while an empty
        // but non-null name is still written.
        if (!industry.isNull())
            writer.WriteIndustryRecord(industry);
        for (CQuorelObject* object : objects)
            writer.WriteObject(*object);
        EXPECT_TRUE(writer.Finish());
        const QString path = PathOf(name);
        EXPECT_TRUE(WriteAll(path, buffer.data()));
        return path;
    }

    // Removed with its contents when the fixture goes, which is why a test that takes away the
    // folder's write permission has to give it back.
    QTemporaryDir folder;
    FakeMainFrame frame;
    ScriptedPrompts prompts;
};

} // namespace

TEST_F(ProjectOpenSave, AFailedSaveKeepsTheOldFileAndTheDocumentModified)
{
    const QString path = SavedProject();
    const QByteArray old = ReadFile(path);
    ASSERT_FALSE(old.isEmpty());

    // Both members are functions so that their effects happen when the case runs, not when the
    // table is built: one target changes folder permissions, and a size limit must not exist
    // before the save it is meant for.
    struct Case {
        const char* what;
        std::function<QString()> target;           // the path saved to
        std::function<std::unique_ptr<FileSizeLimit>()> during;
    };
    // For the full disk the limit is half the old file's size. The project being saved has five
    // drawings against the old file's two, so writing is bound to hit the limit partway.
    const std::vector<Case> cases = {
        {"the disk is full", [&] { return path; },
         [&] { return std::make_unique<FileSizeLimit>(static_cast<rlim_t>(old.size() / 2)); }},
        {"the folder does not exist", [&] { return PathOf(QStringLiteral("missing/project.bom")); }, [] { return nullptr; }},
        // A folder in which not even the superuser can make a file.
        {"no file can be made in the folder", [] { return QStringLiteral("/proc/self/project.bom"); }, [] { return nullptr; }},
        {"the folder is read-only", [&] {
             // Runs when the target path is asked for, just before the save; the folder then
             // allows listing and entering but no new or renamed files.
             QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
             return path;
         },
         [] { return nullptr; }},
    };
    for (const Case& c : cases) {
        CQuorelDelvanDoc doc;
        SyntheticProject synthetic;
        synthetic.drawings = 5;   // larger than the old file
        synthetic.FillInto(doc.GetProject());
        doc.SetPathName(c.target(), false);
        // Needed for the save to try anything: an unmodified document that has a path is not
        // written, and no failure would occur.
        doc.SetModifiedFlag(true);
        // access returns 0 if writing is still possible despite the permissions, as for root. The
        // save would then succeed, so the case is skipped after the permissions are restored.
        if (std::string(c.what) == "the folder is read-only" && access(folder.path().toLocal8Bit().constData(), W_OK) == 0) {
            // The user may write anyway (the tests run as the superuser).
            QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            continue;
        }
        prompts.messages.clear();
        // Starts as true, so the check below passes only if OnFileSave really returned false.
        bool saved = true;
        {
            // Held in a named variable so that the limit lasts through the save; the inner block
            // ends it before the checks read files and report.
            const auto limit = c.during();
            saved = doc.OnFileSave();
        }
        // Done for every case, since it changes nothing where the folder was writable; later cases
        // and the folder's removal depend on it.
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(saved) << c.what;
        EXPECT_TRUE(doc.IsModified()) << c.what;
        EXPECT_TRUE(doc.DisplayTitle().endsWith(u'*')) << c.what;
        // Fatal, because the next line indexes the first message.
        ASSERT_EQ(prompts.messages.size(), 1u) << c.what;
        EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("文件保存错误"))) << c.what;
        // Reads the original path, not the case's target, so the cases that save elsewhere also
        // show that the existing project was not touched.
        EXPECT_EQ(ReadFile(path), old) << c.what;
        // No half-written file is left behind.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("project.bom")}) << c.what;
    }
    // The old file still opens.
    CQuorelDelvanDoc reopened;
    EXPECT_TRUE(reopened.OnOpenDocument(path));
    // Two windows are those of the first save; the rejected documents had five drawings.
    EXPECT_EQ(reopened.GetProject().m_cDrawingWindows.size(), 2u);
}

TEST_F(ProjectOpenSave, TheSaveDialogTakesANewFileName)
{
    DocumentManager manager([] { return std::make_unique<CQuorelDelvanDoc>(); });
    // The cast holds because the factory above makes no other document type.
    auto* doc = static_cast<CQuorelDelvanDoc*>(manager.NewDocument());
    ASSERT_TRUE(doc);
    doc->SetModifiedFlag(true);
    const QString title = doc->GetTitle();

    // Save without a path asks for a name; a name without extension gets ".bom".
    prompts.fileAnswers.push_back({PathOf(QStringLiteral("new project"))});
    ASSERT_TRUE(doc->OnFileSave());
    const QString saved = PathOf(QStringLiteral("new project.bom"));
    // Without a path the dialog starts from the document's title; after the first save it starts
    // from the full path, as checked further down.
    EXPECT_EQ(prompts.fileDialogDirs.front(), title);
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(doc->GetPathName(), saved);
    EXPECT_EQ(doc->DisplayTitle(), QStringLiteral("new project.bom"));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(manager.RecentFiles(), QStringList{saved});

    // Save as proposes the current name beside the file and writes the new one.
    doc->SetModifiedFlag(true);
    prompts.fileAnswers.push_back({PathOf(QStringLiteral("copy.bom"))});
    ASSERT_TRUE(doc->OnFileSaveAs());
    EXPECT_EQ(prompts.fileDialogDirs.back(), saved);
    EXPECT_EQ(doc->GetPathName(), PathOf(QStringLiteral("copy.bom")));
    EXPECT_EQ(ReadFile(saved).size(), ReadFile(doc->GetPathName()).size());
    // The newest file comes first and the earlier one stays in the list.
    EXPECT_EQ(manager.RecentFiles(), (QStringList{PathOf(QStringLiteral("copy.bom")), saved}));

    // A cancelled dialog saves nothing and keeps the document modified.
    doc->SetModifiedFlag(true);
    // Both queued answers are used up by now, and a file dialog without an answer counts as
    // cancelled.
    EXPECT_FALSE(doc->OnFileSaveAs());
    EXPECT_TRUE(doc->IsModified());
    // Save of an unmodified document with a path writes nothing.
    doc->SetModifiedFlag(false);
    // Deleting the file makes a write visible: had the save written anything, the file would be
    // there again. The call still reports success.
    QFile::remove(doc->GetPathName());
    EXPECT_TRUE(doc->OnFileSave());
    EXPECT_FALSE(QFileInfo::exists(doc->GetPathName()));
}

TEST_F(ProjectOpenSave, OpeningTakesTheProjectWithItsSetAndBomViews)
{
    CQuorelDelvanDoc original;
    SyntheticProject synthetic;
    synthetic.drawings = 2;
    synthetic.FillInto(original.GetProject());
    original.GetProject().m_strIndustryName = QStringLiteral("Electrical");
    // A BOM table whose definition the project does not hold is read but gets no view.
    original.GetProject().m_cBomTables.back()->SetName(QStringLiteral("orphan"));
    // The renamed table and the removed definition are both the last of their lists. This leaves
    // four tables but only three that can be matched, hence 4 tables and 3 views below.
    original.GetProject().m_cBomConfig.RemoveBomDefineAt(original.GetProject().m_cBomConfig.GetBomDefineCount() - 1);
    const QString path = PathOf(QStringLiteral("electrical.bom"));
    ASSERT_TRUE(original.WriteProjectFile(path));

    DocumentManager manager([] { return std::make_unique<CQuorelDelvanDoc>(); });
    FakeSheetView sheet;
    // The frame factory attaches the sheet while the manager opens the document, so views created
    // during opening are recorded.
    manager.SetFrameFactory([&sheet](Document& d) { d.AddView(&sheet); });
    auto* doc = static_cast<CQuorelDelvanDoc*>(manager.OpenDocument(path));
    ASSERT_TRUE(doc);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(doc->GetProject().m_strIndustryName, QStringLiteral("Electrical"));
    // The preference is converted to QString explicitly so that the comparison works on plain
    // strings.
    EXPECT_EQ(static_cast<QString>(MainUserPreference::m_strCurrentIndustry), QStringLiteral("Electrical"));
    EXPECT_TRUE(QFileInfo(GetConfigSetFolder(QStringLiteral("Electrical"))).isDir());
    EXPECT_EQ(doc->GetProject().m_cBomTables.size(), 4u);
    ASSERT_EQ(sheet.bomViews.size(), 3u);
    for (const auto& [name, table] : sheet.bomViews)
        EXPECT_NE(name, QStringLiteral("orphan"));
    // What was read is what the file holds: nothing to save.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), path);
    // Opening the same path again returns the document already open, and the recent list still
    // names the file once.
    EXPECT_EQ(manager.OpenDocument(path), doc);
    EXPECT_EQ(manager.RecentFiles(), QStringList{path});
    // The sheet is declared after the manager and so destroyed before it; detaching it keeps the
    // manager's document from holding a dangling view.
    doc->RemoveView(&sheet);
}

TEST_F(ProjectOpenSave, HostileSetNamesAreRefused)
{
    const QString root = GetConfigRootFolder();
    const QStringList names = {QStringLiteral(".."), QStringLiteral("../../escaped"), QStringLiteral("a/b"),
                               QStringLiteral("..\\escaped"), QStringLiteral("."), QStringLiteral("")};
    for (const QString& name : names) {
        CDrawingWindow window;
        // Writing through FileOf puts the name into the file unaltered, so the check under test is
        // the one made while reading.
        const QString path = FileOf(QStringLiteral("hostile.bom"), {&window}, name);
        // The notice is expected as the first output line, so lines from the previous name must
        // go.
        frame.output.clear();
        CQuorelDelvanDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path)) << name.toStdString();
        EXPECT_EQ(static_cast<QString>(MainUserPreference::m_strCurrentIndustry), QStringLiteral("Mechanical"))
            << name.toStdString();
        EXPECT_EQ(doc.GetProject().m_strIndustryName, QStringLiteral("Mechanical")) << name.toStdString();
        ASSERT_FALSE(frame.output.empty()) << name.toStdString();
        EXPECT_EQ(frame.output.front().description, QStringLiteral("配置名称“%1”无效，已忽略").arg(name));
        EXPECT_FALSE(QDir(root).exists(QStringLiteral("../../escaped")));
        EXPECT_FALSE(QDir(root).exists(QStringLiteral("a")));
        // On Linux a backslash is an ordinary character in a file name, so this looks for a single
        // folder with that literal name inside the root, not for one above it.
        EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("..\\escaped"))));
    }
}

TEST_F(ProjectOpenSave, FilesThatAreNoProjectsAreNotOpened)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        bool exists = true;
    };
    const Case cases[] = {
        {"a missing file", {}, false},
        {"an empty file", {}},
        {"another kind of file", ProjectFileFormat::Utf16(u"SomethingElse1.0\n")},
        {"a drawing", QByteArray("AC1015") + QByteArray(100, '\0')},
        {"a header and nothing readable", ProjectFileFormat::Utf16(u"InfoDelvan1.0\nobj1 3 3\n") + "abc\r\n"},
    };
    for (const Case& c : cases) {
        const QString path = PathOf(QStringLiteral("not.bom"));
        // All cases share one file name; removing it keeps a case from seeing its predecessor's
        // contents.
        QFile::remove(path);
        if (c.exists) {
            ASSERT_TRUE(WriteAll(path, c.bytes));
        }
        prompts.messages.clear();
        // A new manager per case, so documents or recent files of one case cannot count in the
        // next.
        DocumentManager manager([] { return std::make_unique<CQuorelDelvanDoc>(); });
        EXPECT_EQ(manager.OpenDocument(path), nullptr) << c.what;
        EXPECT_TRUE(manager.Documents().empty()) << c.what;
        ASSERT_EQ(prompts.messages.size(), 1u) << c.what;
        EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("文件打开错误"))) << c.what;
        EXPECT_TRUE(manager.RecentFiles().isEmpty()) << c.what;
    }
}

TEST_F(ProjectOpenSave, ADamagedFileOpensWithWhatCouldBeReadAndAWarning)
{
    const QString path = SavedProject();
    QByteArray bytes = ReadFile(path);
    bytes.chop(200);   // the table and the trailer are lost
    ASSERT_TRUE(WriteAll(path, bytes));
    CQuorelDelvanDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // The drawing windows lie before the cut, so both survive although the end of the file is
    // gone.
    EXPECT_EQ(doc.GetProject().m_cDrawingWindows.size(), 2u);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("项目文件已损坏，部分内容未能读入：%1").arg(path));
    EXPECT_TRUE(frame.Lines().contains(QStringLiteral("项目文件不完整，没有找到对象表")));
}

TEST_F(ProjectOpenSave, AProjectWithoutConfigurationsOrDwgSettingsStillWorks)
{
    // Only drawings and windows: no configurations, no DWG settings, no product structure.
    CQuorelDelvanDoc source;
    SyntheticProject synthetic;
    synthetic.drawings = 2;
    synthetic.bomTables = false;
    synthetic.FillInto(source.GetProject());
    // Borrowed pointers: the source project keeps ownership and must live until FileOf has written
    // them.
    std::vector<CQuorelObject*> objects;
    for (const auto& drawing : source.GetProject().m_cDrawingDocs)
        objects.push_back(drawing.get());
    for (const auto& window : source.GetProject().m_cDrawingWindows)
        objects.push_back(window.get());
    // The null name leaves out the set record, so the reader has to fall back to the set checked
    // below.
    const QString path = FileOf(QStringLiteral("bare.bom"), objects, QString());

    CQuorelDelvanDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    const CInfoDelvanProject& project = doc.GetProject();
    EXPECT_EQ(project.m_strIndustryName, QStringLiteral("Mechanical"));
    EXPECT_TRUE(project.m_pQuorelDelvanConfig && project.m_pPrintSettingConfig && project.m_pPdfConvertConfig
                && project.m_pPredefineDrawingFormList && project.m_pProportionList && project.m_pCandidatePaperList);
    ASSERT_TRUE(project.m_pProductStructure);
    // The structure is built again from the windows.
    EXPECT_EQ(project.m_pProductStructure->m_cUnits.size(), source.GetProject().m_pProductStructure->m_cUnits.size());
    // Unlike the configurations above, absent DWG settings stay absent, so the save that follows
    // must cope with null.
    EXPECT_EQ(CDwgSettingConfig::OfProject(&project), nullptr);
    // It saves, and reads back.
    const QString again = PathOf(QStringLiteral("again.bom"));
    ASSERT_TRUE(doc.WriteProjectFile(again));
    CQuorelDelvanDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(again));
    EXPECT_EQ(reread.GetProject().m_cDrawingWindows.size(), 2u);
}
