// The set manager driven through its buttons and list: sets are listed, made, renamed, made
// current and deleted on disk; names that are no plain set names are refused; sets are exported
// and imported as ".cfg" archives, and hostile archives unpack nothing.
#include "app/settings/CBomAllSettingDlg.h"
#include "app/settings/CBomSettingDlg.h"
#include "app/settings/CRenameDlg.h"
#include "app/settings/tests/SettingsTestSupport.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "core/config/CProportionList.h"
#include "platform/ZipReader.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace settingstest;

namespace {

// Fixture for tests that drive the dialog by mouse. A click runs the whole handler, nested dialogs
// and message boxes included, before it returns, so a test queues its answers in prompts first and
// checks lists, messages and folders afterwards. Messages pile up in prompts until a test clears
// them.
class SetManager : public SettingsTest {
protected:
    ScriptedPrompts prompts;
    // Stands in for the main window and its loading pool: cancel, becomesIdle and busy set how the
    // pool behaves, while cancels and busyMessages count what the dialog asked of it.
    TestFrame frame;

    // Selects exactly the entry, as a click on it does.
    static void Select(CBomSettingDlg& dialog, const QString& name)
    {
        // The size check below fails both for a missing entry and for one listed twice. A failed
        // ASSERT leaves only this helper, not the test that called it, so later failures in the
        // same test may just follow from this one.
        QListWidget* list = dialog.ConfigList();
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // visualItemRect is in viewport coordinates, so the click has to go to the viewport and
        // not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
        ASSERT_EQ(list->selectedItems(), found);
    }
    static void Click(CBomSettingDlg& dialog, int id)
    {
        QPushButton* button = dialog.Button(id);
        ASSERT_TRUE(button);
        // A disabled button would swallow the click without a trace. Failing here names the button
        // instead of leaving a puzzling mismatch further on.
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The name prompt answers with the text (and records what it proposed).
    void AnswerName(const QString& text, QString* proposed = nullptr)
    {
        // The answer is stored now and runs only when the prompt opens, so the string behind
        // proposed must outlive the next click. The reference cast throws if a dialog of another
        // type opens at that point.
        prompts.dialogAnswers.push_back([text, proposed](QDialog& dialog) {
            auto& prompt = dynamic_cast<CRenameDlg&>(dialog);
            // Has to be read before setText below overwrites the proposal.
            if (proposed)
                *proposed = prompt.NameEdit()->text();
            prompt.NameEdit()->setText(text);
            prompt.accept();
            // Hands back the result the dialog really ended with rather than a fixed "accepted".
            return prompt.result();
        });
    }
    // Texts in the order they were shown. Tests compare the whole list, so a surplus message fails
    // as surely as a missing one.
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const ScriptedPrompts::Shown& shown : prompts.messages)
            texts << shown.text;
        return texts;
    }
};

TEST_F(SetManager, ListsTheCurrentSetOnceWithEveryFolderAndKeepsItFromDeletion)
{
    MakeSets({"Electric", "mechanical", "Civil"});
    // A plain file next to the set folders must not turn up as a set.
    ASSERT_TRUE(WriteAll(QDir(Root()).filePath("loose.xml"), "<x/>"));
    CBomSettingDlg dialog({});
    dialog.show();
    // "mechanical" is the current set's folder spelled otherwise: one set, listed once.
    EXPECT_EQ(dialog.Entries(), (QStringList{"Civil", "Electric", "Mechanical"}));
    EXPECT_EQ(dialog.CurrentLabel()->text(), QStringLiteral("当前配置：\tMechanical"));
    // The dialog opens with the current set selected, which is why the buttons checked next have a
    // definite state before any click.
    ASSERT_EQ(dialog.ConfigList()->selectedItems().size(), 1);
    EXPECT_EQ(dialog.ConfigList()->selectedItems().front()->text(), "Mechanical");
    // The current set can neither be made current again nor deleted, but it can still be modified.
    EXPECT_FALSE(dialog.Button(CBomSettingDlg::IDC_SET_CURRENT)->isEnabled());
    EXPECT_FALSE(dialog.Button(CBomSettingDlg::IDC_DELETE)->isEnabled());
    EXPECT_TRUE(dialog.Button(CBomSettingDlg::IDC_MODIFY)->isEnabled());

    Select(dialog, "Civil");
    EXPECT_TRUE(dialog.Button(CBomSettingDlg::IDC_SET_CURRENT)->isEnabled());
    EXPECT_TRUE(dialog.Button(CBomSettingDlg::IDC_DELETE)->isEnabled());
    // Two entries: nothing that needs one.
    QTest::mouseClick(dialog.ConfigList()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      dialog.ConfigList()->visualItemRect(dialog.ConfigList()->item(1)).center());
    // The selection is now "Civil" and "Electric". Neither is the current set, so it is the number
    // of selected entries that switches these buttons off, not the rule that protects the current
    // set.
    for (int id : {CBomSettingDlg::IDC_SET_CURRENT, CBomSettingDlg::IDC_DELETE, CBomSettingDlg::IDC_MODIFY,
                   CBomSettingDlg::IDC_RENAME})
        EXPECT_FALSE(dialog.Button(id)->isEnabled()) << id;
}

TEST_F(SetManager, NewSetIsMadeAndEditedAtOnce)
{
    MakeSets({"配置1"});
    CBomSettingDlg dialog({});
    dialog.show();
    // The first proposal is taken but exists: refused, nothing made.
    QString proposed;
    AnswerName(QStringLiteral("配置1"), &proposed);
    Click(dialog, CBomSettingDlg::IDC_NEW);
    EXPECT_EQ(proposed, QStringLiteral("配置1"));
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("配置1  已经存在")});
    // One title only: a refused name neither brings the prompt back nor goes on to the settings
    // dialog.
    EXPECT_EQ(prompts.dialogTitles, std::vector<QString>{QStringLiteral("新建配置")});

    // The next proposal counts on; the new set opens in the all-settings dialog, whose OK fills it.
    AnswerName(QStringLiteral("Civil"), &proposed);
    // The click on "new" opens two dialogs in turn, and answers are used in the order they were
    // pushed. The name therefore has to be queued before this one.
    prompts.dialogAnswers.push_back([](QDialog& settings) {
        EXPECT_EQ(dynamic_cast<CBomAllSettingDlg&>(settings).SetName(), "Civil");
        settings.accept();
        return settings.result();
    });
    Click(dialog, CBomSettingDlg::IDC_NEW);
    EXPECT_EQ(proposed, QStringLiteral("配置2"));
    // The new entry goes to the end of the list instead of being sorted in: by name, "Civil" would
    // stand before "配置1".
    EXPECT_EQ(dialog.Entries().last(), "Civil");
    EXPECT_EQ(dialog.ConfigList()->selectedItems().front()->text(), "Civil");
    // OK writes these three although no control was touched, so a new set does not stay an empty
    // folder.
    for (const char* file : {"DwgSettingConfig.xml", "PredefineDrawingFormList.xml", "ProportionList.xml"})
        EXPECT_TRUE(QFileInfo(QDir(SetFolder("Civil")).filePath(file)).isFile()) << file;
    // Pages that were never shown wrote nothing.
    for (const char* file : {"QuorelDelvanConfig.xml", "PrintSettingConfig.xml", "PdfConvertConfig.xml", "BOMs"})
        EXPECT_FALSE(QFileInfo::exists(QDir(SetFolder("Civil")).filePath(file))) << file;
}

TEST_F(SetManager, NamesThatAreNoPlainSetNamesOrASecondSpellingAreRefused)
{
    MakeSets({"Mechanical", "Electric"});
    // Names and contents of everything below the configuration folder. Comparing against it after
    // a refusal shows that nothing was made, moved or rewritten on the way.
    const auto before = TreeOf(Root());
    // Two kinds of refusal with different texts: a name that could not be a single folder name is
    // quoted as not valid, while a clash with an existing set, compared without regard to case, is
    // reported as already there.
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"", "“”不是有效的配置名称"},
        {"..", "“..”不是有效的配置名称"},
        {".", "“.”不是有效的配置名称"},
        {"../Outside", "“../Outside”不是有效的配置名称"},
        {"a/b", "“a/b”不是有效的配置名称"},
        {"a\\b", "“a\\b”不是有效的配置名称"},
        {"MECHANICAL", "MECHANICAL  已经存在"},
        {"electric", "electric  已经存在"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ways of entering a name must apply the same rules, so the eight names give sixteen
        // runs. Just one of them, renaming "Electric" to "electric", is allowed.
        for (const int button : {CBomSettingDlg::IDC_NEW, CBomSettingDlg::IDC_RENAME}) {
            // A new dialog for each run reads the list from disk again, so no run depends on what
            // the one before left on screen.
            CBomSettingDlg dialog({});
            dialog.show();
            prompts.messages.clear();
            // Rename acts on this entry. That makes "MECHANICAL" a clash with another set, whereas
            // "electric" is only the set's own name in other letters; for a new set, both are
            // clashes.
            Select(dialog, "Electric");
            AnswerName(QString::fromUtf8(c.name));
            Click(dialog, button);
            if (button == CBomSettingDlg::IDC_RENAME && QString::fromUtf8(c.name) == "electric") {
                // A set may change the case of its own name.
                EXPECT_TRUE(prompts.messages.empty());
                EXPECT_TRUE(QFileInfo(SetFolder("electric")).isDir());
                // Puts the old spelling back, so that a case added after this one still finds
                // "Electric" and still matches the snapshot.
                ASSERT_TRUE(QDir(Root()).rename("electric", "Electric"));
                continue;
            }
            EXPECT_EQ(MessageTexts(), QStringList{QString::fromUtf8(c.message)}) << button;
            EXPECT_EQ(dialog.Entries(), (QStringList{"Electric", "Mechanical"})) << button;
            EXPECT_EQ(TreeOf(Root()), before) << button;
        }
    }
    // This path lies beside the configuration folder, where the snapshot does not reach, so it
    // needs a check of its own.
    EXPECT_FALSE(QFileInfo::exists(QDir(Root()).filePath("../Outside")));
}

TEST_F(SetManager, RenameMovesTheFolderAndTheCurrentSetFollows)
{
    MakeSets({"Mechanical", "Electric"});
    // The file shows later that the folder moved with its contents and was not merely replaced by
    // an empty one under the new name.
    ASSERT_TRUE(WriteAll(QDir(SetFolder("Mechanical")).filePath("ProportionList.xml"), "<ProportionList/>"));
    CQuorelDelvanDoc doc;
    doc.GetProject().m_strIndustryName = "Mechanical";
    // Here the dialog is given a project to work on; with {} it has none.
    CBomSettingDlg dialog({&doc, {&doc}});
    dialog.show();
    Select(dialog, "Mechanical");
    AnswerName("Main");
    Click(dialog, CBomSettingDlg::IDC_RENAME);
    EXPECT_EQ(dialog.Entries(), (QStringList{"Electric", "Main"}));
    EXPECT_FALSE(QFileInfo::exists(SetFolder("Mechanical")));
    EXPECT_EQ(ReadAll(QDir(SetFolder("Main")).filePath("ProportionList.xml")), "<ProportionList/>");
    // The preference and the project each store the set's name. Both must follow the rename, or
    // one would go on naming a folder that is gone.
    EXPECT_EQ(static_cast<QString>(MainUserPreference::m_strCurrentIndustry), "Main");
    EXPECT_EQ(doc.GetProject().m_strIndustryName, "Main");
    EXPECT_EQ(dialog.CurrentLabel()->text(), QStringLiteral("当前配置：\tMain"));

    // Another set: neither the preference nor the project changes.
    Select(dialog, "Electric");
    AnswerName("Power");
    Click(dialog, CBomSettingDlg::IDC_RENAME);
    EXPECT_TRUE(QFileInfo(SetFolder("Power")).isDir());
    EXPECT_EQ(static_cast<QString>(MainUserPreference::m_strCurrentIndustry), "Main");
    EXPECT_EQ(doc.GetProject().m_strIndustryName, "Main");
}

TEST_F(SetManager, MakeCurrentWaitsForThePoolThenReloadsTheProjectOrTheProcess)
{
    MakeSets({"Mechanical", "Electric"});
    // A list with the single scale 1:3, saved into "Electric" only. It serves as a marker:
    // whichever object compares equal to it, with a result of 0, has been loaded from that set.
    CProportionList scales;
    scales.Proportions().clear();
    scales.Proportions().push_back(CDrawingProportion());
    scales.Proportions().back().Name = "1:3";
    scales.Proportions().back().Paper = 1;
    scales.Proportions().back().Drawing = 3;
    ASSERT_EQ(scales.Save("Electric"), 1);

    // No project: the process-wide objects take the set; the pool was cancelled first.
    {
        bool replacedBeforeCancel = false;
        // Runs at the moment the dialog asks the pool to stop. If the process-wide list already
        // equals the marker by then, it was replaced while loading could still be going on.
        // Returning true lets the switch go ahead.
        frame.cancel = [&] {
            replacedBeforeCancel = MainUserPreference::m_cProportionList.Compare(scales) == 0;
            return true;
        };
        CBomSettingDlg dialog({});
        dialog.show();
        Select(dialog, "Electric");
        // A double click on an entry does the same as the "set current" button. The entry is
        // selected first, so its position can be taken from the selection.
        QTest::mouseDClick(dialog.ConfigList()->viewport(), Qt::LeftButton, {},
                           dialog.ConfigList()->visualItemRect(dialog.ConfigList()->selectedItems().front()).center());
        // Exactly one cancel: the clicks that make up the double click must not start the switch
        // twice.
        EXPECT_EQ(frame.cancels, 1);
        EXPECT_FALSE(replacedBeforeCancel);
        EXPECT_EQ(MainUserPreference::m_cProportionList.Compare(scales), 0u);
        EXPECT_EQ(static_cast<QString>(MainUserPreference::m_strCurrentIndustry), "Electric");
        EXPECT_EQ(dialog.CurrentLabel()->text(), QStringLiteral("当前配置：\tElectric"));
        // "Electric" is now the current set, so the same two buttons go off that were off for the
        // old one, without the list being clicked again.
        EXPECT_FALSE(dialog.Button(CBomSettingDlg::IDC_SET_CURRENT)->isEnabled());
        EXPECT_FALSE(dialog.Button(CBomSettingDlg::IDC_DELETE)->isEnabled());
    }
    // With an active project only the project's copies change.
    {
        // Undoes the first block. Without resetting both the name and the list, the inequality
        // checked below would fail whatever the dialog did.
        MainUserPreference::m_strCurrentIndustry = "Mechanical";
        MainUserPreference::m_cProportionList.Initial();
        CQuorelDelvanDoc doc;
        doc.GetProject().m_strIndustryName = "Mechanical";
        doc.GetProject().EnsureUsable();
        CBomSettingDlg dialog({&doc, {&doc}});
        dialog.show();
        Select(dialog, "Electric");
        Click(dialog, CBomSettingDlg::IDC_SET_CURRENT);
        EXPECT_EQ(doc.GetProject().m_strIndustryName, "Electric");
        EXPECT_EQ(doc.GetProject().m_pProportionList->Compare(scales), 0u);
        // The process-wide list still holds its initial scales, so switching a project's set does
        // not leak into the rest of the process.
        EXPECT_NE(MainUserPreference::m_cProportionList.Compare(scales), 0u);
        // The switch changes the project, so the document has to count as modified.
        EXPECT_TRUE(doc.IsModified());
    }
    // A pool that stays busy: one busy message, nothing changes.
    {
        // The hook returns true and would let the switch go ahead. With it removed, the two flags
        // below describe a pool that does not stop.
        frame.cancel = nullptr;
        frame.becomesIdle = false;
        frame.busy = true;
        MainUserPreference::m_strCurrentIndustry = "Mechanical";
        prompts.messages.clear();
        CBomSettingDlg dialog({});
        dialog.show();
        Select(dialog, "Electric");
        Click(dialog, CBomSettingDlg::IDC_SET_CURRENT);
        // The frame counts the message and prompts records its text; together they show that the
        // user is told once and not once per attempt.
        EXPECT_EQ(frame.busyMessages, 1);
        EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("加载图纸的过程中，该功能不可用！")});
        EXPECT_EQ(static_cast<QString>(MainUserPreference::m_strCurrentIndustry), "Mechanical");
        // The list was last reset in the block before and never took the marker's scales there, so
        // it would equal the marker only if this refused switch had loaded it.
        EXPECT_NE(MainUserPreference::m_cProportionList.Compare(scales), 0u);
    }
}

TEST_F(SetManager, DeleteAsksFirstAndRemovesTheFolder)
{
    MakeSets({"Mechanical", "Old"});
    // A file in a subfolder makes the deletion prove that it removes the folder with everything
    // below it.
    ASSERT_TRUE(WriteAll(QDir(SetFolder("Old")).filePath("BOMs/a.xml"), "<BomDefine/>"));
    CBomSettingDlg dialog({});
    dialog.show();
    Select(dialog, "Old");
    prompts.buttonAnswers = {QMessageBox::Cancel};
    Click(dialog, CBomSettingDlg::IDC_DELETE);
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("确定要删除 “Old” 配置吗？注：此选项不可恢复！")});
    EXPECT_TRUE(QFileInfo(SetFolder("Old")).isDir());

    // Cancel left "Old" selected and its button enabled, so the second click needs no new
    // selection.
    prompts.buttonAnswers = {QMessageBox::Ok};
    Click(dialog, CBomSettingDlg::IDC_DELETE);
    EXPECT_FALSE(QFileInfo::exists(SetFolder("Old")));
    EXPECT_EQ(dialog.Entries(), QStringList{"Mechanical"});
    // With the deleted entry gone, the selection moves to a remaining set instead of staying
    // empty.
    EXPECT_EQ(dialog.ConfigList()->selectedItems().front()->text(), "Mechanical");
    // The current set cannot be deleted, not even by calling the handler.
    dialog.OnDeleteConfig();
    // Click could not have tested this, since the button is disabled for the current set. The
    // handler has to refuse by itself.
    EXPECT_TRUE(QFileInfo(SetFolder("Mechanical")).isDir());
}

TEST_F(SetManager, ExportedSetsImportAsNewSetsAndNothingElseInTheTargetChanges)
{
    MakeSets({"Mechanical"});
    ASSERT_TRUE(WriteAll(QDir(SetFolder("Mechanical")).filePath("PrintSettingConfig.xml"), "<PrintSettingConfig/>"));
    // A subfolder and a file name outside ASCII, both of which must survive the way into the
    // archive and back.
    ASSERT_TRUE(WriteAll(QDir(SetFolder("Mechanical")).filePath("BOMs/零件.xml"), "<BomDefine/>"));
    QTemporaryDir target;
    // A folder that takes the third export's name: it is neither merged into nor removed.
    ASSERT_TRUE(WriteAll(QDir(target.path()).filePath("Mechanical2/keep.txt"), "mine"));

    CBomSettingDlg dialog({});
    dialog.show();
    // The same set goes three times into the same folder, and each round looks for a free name:
    // first "Mechanical", then "Mechanical1" since the first archive exists, then "Mechanical3"
    // since the second archive takes 1 and the folder takes 2.
    for (int round = 0; round < 3; ++round) {
        prompts.directoryAnswers.push_back(target.path());
        Click(dialog, CBomSettingDlg::IDC_EXPORT);
    }
    EXPECT_EQ(prompts.fileDialogCaptions.front(), QStringLiteral("选择配置文件的导出路径"));
    const QString shown = QDir::toNativeSeparators(target.path() + u'/');
    EXPECT_EQ(MessageTexts(), (QStringList{QStringLiteral("成功导出配置文件：“Mechanical”到路径“%1”下").arg(shown),
                                           QStringLiteral("成功导出配置文件：“Mechanical1”到路径“%1”下").arg(shown),
                                           QStringLiteral("成功导出配置文件：“Mechanical3”到路径“%1”下").arg(shown)}));
    const auto exported = TreeOf(target.path());
    QStringList names;
    for (const auto& [name, contents] : exported)
        names << name;
    // Folders end in "/" in this listing. As the list is complete, it also shows that no temporary
    // file stays behind in the target.
    EXPECT_EQ(names, (QStringList{"Mechanical.cfg", "Mechanical1.cfg", "Mechanical2/", "Mechanical2/keep.txt", "Mechanical3.cfg"}));
    EXPECT_EQ(ReadAll(QDir(target.path()).filePath("Mechanical2/keep.txt")), "mine");
    // The folder inside the archive carries the archive's number, not the name of the set it came
    // from. That is why importing it later makes a new set instead of filling "Mechanical".
    platform::ZipReader reader;
    ASSERT_TRUE(reader.Open(QDir(target.path()).filePath("Mechanical1.cfg")));
    for (const platform::ZipReader::Entry& entry : reader.Entries())
        EXPECT_TRUE(entry.name.startsWith("Mechanical1/")) << entry.name.toStdString();
    reader.Close();

    // A stale archive in the configuration folder under the name an import would have used.
    ASSERT_TRUE(WriteAll(QDir(Root()).filePath("Mechanical1.zip"), "stale"));
    prompts.messages.clear();
    prompts.fileAnswers.push_back({QDir(target.path()).filePath("Mechanical1.cfg")});
    Click(dialog, CBomSettingDlg::IDC_IMPORT);
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("成功导入配置文件：“Mechanical1”到Vantor配置目录")});
    EXPECT_EQ(dialog.Entries(), (QStringList{"Mechanical", "Mechanical1"}));
    // Same relative names and same contents, so the round trip lost nothing, including the file
    // under BOMs.
    EXPECT_EQ(TreeOf(SetFolder("Mechanical1")), TreeOf(SetFolder("Mechanical")));
    // The import neither read this file as its own working copy nor overwrote or removed it.
    EXPECT_EQ(ReadAll(QDir(Root()).filePath("Mechanical1.zip")), "stale");

    // An archive renamed after export fills the set named inside it, which the list shows.
    ASSERT_TRUE(QFile::rename(QDir(target.path()).filePath("Mechanical3.cfg"), QDir(target.path()).filePath("Renamed.cfg")));
    prompts.messages.clear();
    prompts.fileAnswers.push_back({QDir(target.path()).filePath("Renamed.cfg")});
    Click(dialog, CBomSettingDlg::IDC_IMPORT);
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("成功导入配置文件：“Mechanical3”到Vantor配置目录")});
    EXPECT_EQ(dialog.Entries(), (QStringList{"Mechanical", "Mechanical1", "Mechanical3"}));
    EXPECT_FALSE(QFileInfo::exists(SetFolder("Renamed")));

    // Export all into an empty folder: one archive per set, named after it.
    QTemporaryDir all;
    // Clearing matters because the message list is compared as a whole below.
    prompts.messages.clear();
    prompts.directoryAnswers.push_back(all.path());
    Click(dialog, CBomSettingDlg::IDC_EXPORT_ALL);
    // The target is empty, so no name needs a further number, and a single folder answer serves
    // all three archives.
    EXPECT_EQ(QDir(all.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"Mechanical.cfg", "Mechanical1.cfg", "Mechanical3.cfg"}));
    // One message for the whole run, not one for each set.
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("成功导出全部配置文件到路径“%1”下").arg(QDir::toNativeSeparators(all.path() + u'/'))});
}

TEST_F(SetManager, HostileArchivesAreRefusedAndUnpackNothing)
{
    MakeSets({"Mechanical"});
    QTemporaryDir work;
    const QByteArray xml("<PrintSettingConfig/>");
    std::vector<RawEntry> tooMany;
    // The loop includes 1000 and so makes 1001 entries, one more than allowed.
    for (int i = 0; i <= 1000; ++i)
        tooMany.push_back({"Good/" + QByteArray::number(i) + ".xml", xml});
    // Several rows put a harmless "Good/a.xml" before the bad entry: an import that unpacked while
    // still checking would leave it on disk. The link row would write through "Good/into" into
    // "Mechanical". The large file has 16 * 1024 * 1024 + 1 = 16777217 bytes, one over the limit.
    // "%1" stands for the archive's path, filled in when the message is checked.
    const struct {
        const char* what;
        std::vector<RawEntry> entries;
        const char* says = ""; // part of the reason given
    } cases[] = {
        {"an entry that climbs out", {{"Good/a.xml", xml}, {"../Outside/a.xml", xml}}},
        {"an entry that climbs out inside", {{"Good/../../Outside/a.xml", xml}}},
        {"an absolute entry", {{"Good/a.xml", xml}, {"/tmp/Outside/a.xml", xml}}},
        {"a link to another set", {{"Good/", ""}, {"Good/into", "../Mechanical", true}, {"Good/into/PrintSettingConfig.xml", xml}}},
        {"a file beside the sets", {{"Good/a.xml", xml}, {"a.xml", xml}}},
        {"a file in place of a set's folder", {{"Good/a.xml", xml}, {"Mechanical", xml}}},
        {"no set at all", {}},
        {"more entries than a set holds", tooMany, "holds 1001 entries, more than the 1000 it may hold"},
        {"a file larger than a configuration file may be",
         {{"Good/a.xml", xml}, {"Good/PrintSettingConfig.xml", QByteArray(16 * 1024 * 1024 + 1, ' ')}},
         "\"Good/PrintSettingConfig.xml\" of the archive \"%1\" unpacks to 16777217 bytes, more than the 16777216 bytes"},
    };
    const auto before = TreeOf(Root());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = QDir(work.path()).filePath("hostile.cfg");
        // The entries are written as given, since an export would not produce names like these.
        WriteRawZip(archive, c.entries);
        CBomSettingDlg dialog({});
        dialog.show();
        prompts.messages.clear();
        prompts.fileAnswers.push_back({archive});
        Click(dialog, CBomSettingDlg::IDC_IMPORT);
        // ASSERT rather than EXPECT, because front() below needs a message to exist.
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_TRUE(prompts.messages.front().text.startsWith(QStringLiteral("无法导入配置文件")))
            << prompts.messages.front().text.toStdString();
        EXPECT_TRUE(prompts.messages.front().text.contains(QString::fromUtf8(c.says).replace("%1", archive)))
            << prompts.messages.front().text.toStdString();
        // The whole configuration folder is unchanged, so not even the entries that were fine in
        // themselves were unpacked.
        EXPECT_EQ(TreeOf(Root()), before);
        EXPECT_EQ(dialog.Entries(), QStringList{"Mechanical"});
    }
    // This and the next path lie outside the configuration folder, where the comparison above
    // cannot see them.
    EXPECT_FALSE(QFileInfo::exists("/tmp/Outside/a.xml"));
    EXPECT_FALSE(QFileInfo::exists(QDir(Root()).filePath("../Outside")));

    // A set spelled otherwise fills the set that exists: no second spelling appears.
    const QString other = QDir(work.path()).filePath("other.cfg");
    WriteRawZip(other, {{"mechanical/PrintSettingConfig.xml", xml}});
    {
        CBomSettingDlg dialog({});
        prompts.messages.clear();
        prompts.fileAnswers.push_back({other});
        dialog.OnImportConfig();
        // The message names the folder's spelling, not the one in the archive.
        EXPECT_EQ(prompts.messages.front().text, QStringLiteral("成功导入配置文件：“Mechanical”到Vantor配置目录"));
        EXPECT_EQ(ListConfigSets(), QStringList{"Mechanical"});
        EXPECT_EQ(dialog.Entries(), QStringList{"Mechanical"});
        // The existing set really took the archive's file; the import did not just report success.
        EXPECT_EQ(ReadAll(QDir(SetFolder("Mechanical")).filePath("PrintSettingConfig.xml")), xml);
    }

    // Not a zip archive at all.
    const QString text = QDir(work.path()).filePath("text.cfg");
    ASSERT_TRUE(WriteAll(text, "just text"));
    CBomSettingDlg dialog({});
    prompts.messages.clear();
    prompts.fileAnswers.push_back({text});
    dialog.OnImportConfig();
    // Only the number of messages is checked here. What matters is that the user is told and no
    // set appears.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(ListConfigSets(), QStringList{"Mechanical"});
}

TEST_F(SetManager, ASetNameFromAProjectFileIsCheckedAndSpelledAsItsFolder)
{
    MakeSets({"Mechanical"});
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("p.bom");
    // A name that matches a folder takes the folder's spelling, so "mechanical" becomes
    // "Mechanical". One that is no plain set name is dropped for the process's current set, here
    // "Other".
    const struct {
        const char* stored;
        const char* taken;
    } cases[] = {{"mechanical", "Mechanical"}, {"..", "Other"}, {"../Outside", "Other"}, {"Mechanical", "Mechanical"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            CQuorelDelvanDoc doc;
            doc.GetProject().m_strIndustryName = QString::fromUtf8(c.stored);
            doc.GetProject().EnsureUsable();
            ASSERT_TRUE(doc.WriteProjectFile(path));
        }
        // Set only after the file is written. "Other" has no folder and is never stored in the
        // file, so finding it in the loaded project proves that it came from the preference.
        MainUserPreference::m_strCurrentIndustry = "Other";
        CQuorelDelvanDoc loaded;
        ASSERT_TRUE(loaded.OnOpenDocument(path));
        EXPECT_EQ(loaded.GetProject().m_strIndustryName, QString::fromUtf8(c.taken));
        // Opening the project makes no folder, neither for the stored name nor for "Other".
        EXPECT_EQ(ListConfigSets(), QStringList{"Mechanical"});
        CBomSettingDlg dialog({&loaded, {&loaded}});
        // The dialog lists the project's set exactly once, even when it has no folder, as with
        // "Other".
        EXPECT_EQ(dialog.Entries().count(QString::fromUtf8(c.taken)), 1);
    }
}

} // namespace
