// Differences between a set's files and a project's copies, and bringing them into open projects:
// through the set manager's OK and its choice of projects, through the project-configuration
// dialog, with the extraction pool cancelled and waited for first; the GB sample drawings of an
// open project are extracted again when the extraction configuration changes.
#include "app/settings/ApplyConfigDifferences.h"
#include "app/settings/CApplyConfigsDlg.h"
#include "app/settings/CBomSettingDlg.h"
#include "app/settings/CModifyCurConfig.h"
#include "app/settings/tests/SettingsTestSupport.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/testing/SampleDrawings.h"
#include "core/config/CCandidatePaperList.h"
#include "core/extraction/CQuorelTable.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CViewPort.h"
#include "office/pool/CDelvanTask.h"
#include "office/pool/CDelvanThreadPool.h"
#include "office/pool/CMyDelvanContex.h"
#include "office/pool/ExtractionIdleWait.h"
#include "office/pool/TaskNotifications.h"
#include "platform/testing/TestSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace settingstest;

namespace {

// Checks how a change in a set's files is detected against the copies an open project holds, and
// how it is brought into that project. A test usually makes the sets, starts projects that copy
// them, changes the set's files afterwards, and then lets a dialog apply the difference. That
// order is essential: a project started after the change would already contain it and differ in
// nothing. The `frame` member receives the request to cancel extraction, so tests can count the
// requests and look at the project's state at the moment of cancelling.
class ConfigApplication : public SettingsTest {
protected:
    ScriptedPrompts prompts;
    // `cancels` counts the requests, and a function put into `cancel` answers them in the test's
    // place, returning true when the pool has become idle.
    TestFrame frame;

    // A project document started from the set, with the title given.
    static std::unique_ptr<CQuorelDelvanDoc> Project(const QString& set, const QString& title)
    {
        auto doc = std::make_unique<CQuorelDelvanDoc>();
        doc->SetTitle(title);
        doc->GetProject().m_strIndustryName = set;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns a pointer.
        EXPECT_GE(doc->GetProject().InitFromIndustry(set), 0);
        // Cleared so that `IsModified()` later reports only what applying a configuration did.
        doc->SetModifiedFlag(false);
        return doc;
    }
    static void ChangePrintSettings(const QString& set, int hGap)
    {
        CPrintSettingConfig print;
        // Everything else keeps its default. The default gap is 2, as later checks show, so
        // callers pass another number to produce a difference.
        print.HGap = hGap;
        ASSERT_EQ(print.Save(set), 1);
    }
};

TEST_F(ConfigApplication, EachChangedFileGivesItsBit)
{
    MakeSets({"Mechanical"});
    const auto doc = Project("Mechanical", "P.bom");
    EXPECT_EQ(GetConfigDifferences("Mechanical", doc.get()), 0u);
    // A missing document or an empty set name gives a bit of its own, which keeps "cannot be
    // compared" apart from 0, "no differences".
    EXPECT_EQ(GetConfigDifferences("Mechanical", nullptr), unsigned(kConfigDiffNoDocument));
    EXPECT_EQ(GetConfigDifferences(QString(), doc.get()), unsigned(kConfigDiffNoDocument));

    const struct {
        unsigned bit;
        const char* file;
        std::function<void()> change;
    } parts[] = {
        {kConfigDiffExtraction, "QuorelDelvanConfig.xml", [] {
             // Each change starts from the built-in or default content and alters a single thing,
             // so the saved file differs from the project's copy in one respect only.
             CQuorelDelvanConfig c;
             c.Initial(1);
             c.TableConfigs()[0].Name = "封面";
             c.Save("Mechanical");
         }},
        {kConfigDiffBom, "BOMs", [] {
             CBOMConfig c;
             c.Initial(1);
             c.RemoveBomDefineAt(0);
             c.Save("Mechanical");
         }},
        {kConfigDiffPrint, "PrintSettingConfig.xml", [] { ChangePrintSettings("Mechanical", 9); }},
        {kConfigDiffPdf, "PdfConvertConfig.xml", [] {
             CPdfConvertConfig c;
             c.LMargin = 20;
             c.Save("Mechanical");
         }},
        {kConfigDiffForms, "PredefineDrawingFormList.xml", [] {
             CPredefineDrawingFormList c;
             c.Initial();
             c.Forms()[0].StaplingMargin = 5;
             c.Save("Mechanical");
         }},
        {kConfigDiffProportions, "ProportionList.xml", [] {
             CProportionList c;
             c.Initial();
             c.Proportions().pop_back();
             c.Save("Mechanical");
         }},
        {kConfigDiffPapers, "CandidatePaperList.xml", [] {
             CCandidatePaperList c;
             c.Papers().push_back(CCandidatePaper());
             c.Save("Mechanical");
         }},
        {kConfigDiffDwg, "DwgSettingConfig.xml", [] {
             CDwgSettingConfig c;
             c.ExplodeProxyEnt = 1;
             c.Save("Mechanical");
         }},
    };
    for (const auto& part : parts) {
        SCOPED_TRACE(part.file);
        part.change();
        // Compared for equality, not masked: the change must raise its own bit and no other.
        EXPECT_EQ(GetConfigDifferences("Mechanical", doc.get()), part.bit);
        QDir set(SetFolder("Mechanical"));
        // The file is removed again so that the next part starts without differences; a set
        // lacking the file counts as having the built-in values. BOMs is a folder and needs the
        // recursive removal.
        ASSERT_TRUE(part.bit == kConfigDiffBom ? QDir(set.filePath(part.file)).removeRecursively() : set.remove(part.file));
    }

    // A project without DWG settings of its own never gets their bit.
    CDwgSettingConfig dwg;
    dwg.CharacterizeMode = 2;
    ASSERT_EQ(dwg.Save("Mechanical"), 1);
    CQuorelDelvanDoc bare;
    bare.GetProject().m_strIndustryName = "Mechanical";
    // `Initial` is used here where `Project()` uses `InitFromIndustry`; a project started this way
    // has no DWG settings of its own.
    ASSERT_GE(bare.GetProject().Initial("Mechanical"), 0);
    bare.GetProject().EnsureUsable();
    // Masked, since only the DWG bit matters for this project. The next check shows that the same
    // file does raise the bit for a project that has such settings.
    EXPECT_EQ(GetConfigDifferences("Mechanical", &bare) & kConfigDiffDwg, 0u);
    EXPECT_EQ(GetConfigDifferences("Mechanical", doc.get()), unsigned(kConfigDiffDwg));
}

TEST_F(ConfigApplication, TheManagersOkAppliesTheChangedSetsToTheProjectsKept)
{
    MakeSets({"Mechanical", "Electric"});
    for (const char* choice : {"as offered", "all", "cancel"}) {
        SCOPED_TRACE(choice);
        // The sets are rebuilt in each pass. Otherwise the new projects would copy the gaps 7 and
        // 8 saved by the previous pass and there would be nothing to apply.
        QDir(SetFolder("Mechanical")).removeRecursively();
        QDir(SetFolder("Electric")).removeRecursively();
        MakeSets({"Mechanical", "Electric"});
        const auto active = Project("Electric", "B.bom");
        const auto other = Project("Mechanical", "A.bom");
        const auto unchanged = Project("Mechanical", "C.bom");
        ChangePrintSettings("Mechanical", 7);
        ChangePrintSettings("Electric", 8);
        // Given the same gap as the changed file, this project no longer differs and must not be
        // offered, although its set was changed.
        unchanged->GetProject().m_pPrintSettingConfig->HGap = 7;

        // The answer is queued before the manager runs, because the choice of projects opens
        // inside `OnOKClicked()`. A dialog of another type would make the reference cast throw.
        prompts.dialogAnswers.push_back([choice](QDialog& dialog) {
            auto& apply = dynamic_cast<CApplyConfigsDlg&>(dialog);
            QTableWidget* rows = apply.ProjectList();
            EXPECT_EQ(rows->rowCount(), 2);
            EXPECT_EQ(rows->item(0, 0)->text(), "A.bom");
            EXPECT_EQ(rows->item(0, 1)->text(), "Mechanical");
            EXPECT_EQ(rows->item(1, 0)->text(), "B.bom");
            // The active project, B.bom, is the red row and the only one checked at first; A.bom
            // joins only through the select-all button.
            EXPECT_EQ(apply.RedRow(), 1);
            EXPECT_EQ(rows->item(1, 0)->foreground().color(), QColor(255, 0, 0));
            EXPECT_EQ(rows->item(0, 0)->checkState(), Qt::Unchecked);
            EXPECT_EQ(rows->item(1, 0)->checkState(), Qt::Checked);
            if (QString(choice) == "cancel") {
                apply.reject();
                return apply.result();
            }
            if (QString(choice) == "all")
                QTest::mouseClick(Control<QPushButton>(apply, CApplyConfigsDlg::IDC_SELECT_ALL), Qt::LeftButton);
            apply.accept();
            return apply.result();
        });
        // Reset so that each pass counts its own cancel requests.
        frame.cancels = 0;
        CBomSettingDlg manager({active.get(), {other.get(), active.get(), unchanged.get()}});
        manager.OnOKClicked();
        // The manager closes as accepted in all three passes: cancelling the choice of projects
        // only means that no project is changed.
        EXPECT_EQ(manager.result(), QDialog::Accepted);
        EXPECT_TRUE(prompts.dialogAnswers.empty());
        const bool applied = QString(choice) != "cancel";
        const bool all = QString(choice) == "all";
        // Expected gaps of the active and the other project: 8 and 2 as offered, 8 and 7 with all
        // selected, 2 and 2 after Cancel.
        EXPECT_EQ(active->GetProject().m_pPrintSettingConfig->HGap, applied ? 8 : 2);
        EXPECT_EQ(other->GetProject().m_pPrintSettingConfig->HGap, all ? 7 : 2);
        EXPECT_EQ(active->IsModified(), applied);
        EXPECT_FALSE(unchanged->IsModified());
        // Every project applied to had the pool cancelled and waited for.
        if (applied)
            EXPECT_GE(frame.cancels, all ? 2 : 1);
        else
            EXPECT_EQ(frame.cancels, 0);
    }

    // Nothing changed: the manager closes without asking.
    const auto project = Project("Mechanical", "A.bom");
    // The project was started after the last change and has copied the gap of 7, so it matches its
    // set.
    CBomSettingDlg manager({project.get(), {project.get()}});
    manager.OnOKClicked();
    EXPECT_EQ(manager.result(), QDialog::Accepted);
    // One choice dialog was opened in each of the three passes; a question from this last manager
    // would make it four.
    EXPECT_TRUE(prompts.dialogTitles.size() == 3u);
}

TEST_F(ConfigApplication, ProjectsOfTheSameTitleAreOfferedByTheirPathsAndAppliedApart)
{
    MakeSets({"Mechanical"});
    QTemporaryDir folder;
    const auto first = Project("Mechanical", "plant.bom");
    const auto second = Project("Mechanical", "plant.bom");
    // Title and file name are the same for both projects, so only the folder can tell them apart
    // in the list.
    first->SetPathName(folder.filePath("a/plant.bom"), false);
    second->SetPathName(folder.filePath("b/plant.bom"), false);
    ChangePrintSettings("Mechanical", 9);

    QStringList offered;
    prompts.dialogAnswers.push_back([&offered](QDialog& dialog) {
        auto& apply = dynamic_cast<CApplyConfigsDlg&>(dialog);
        for (int row = 0; row < apply.ProjectList()->rowCount(); ++row)
            offered << apply.ProjectList()->item(row, 0)->text();
        apply.accept();
        return apply.result();
    });
    // `second` is the active project although it stands last in the list, so being first in the
    // list cannot be what gets a project checked.
    CBomSettingDlg manager({second.get(), {first.get(), second.get()}});
    manager.OnOKClicked();
    EXPECT_EQ(offered, (QStringList{QDir::toNativeSeparators(folder.filePath("a/plant.bom")),
                                    QDir::toNativeSeparators(folder.filePath("b/plant.bom"))}));
    // Only the active project, checked as offered, takes the changed set.
    EXPECT_EQ(second->GetProject().m_pPrintSettingConfig->HGap, 9);
    EXPECT_NE(first->GetProject().m_pPrintSettingConfig->HGap, 9);
    EXPECT_FALSE(first->IsModified());
}

// A project of the GB sample drawings, read through the DWG module as adding drawings does.
class GbProject : public ConfigApplication {
protected:
    // Detail rows of every sheet, and whether every sheet still has its title block.
    static std::pair<int, bool> Extracted(const CQuorelDelvanDoc& doc)
    {
        // The title result starts as true and, once one sheet lacks a filled title block, stays
        // false. A sheet without a detail list simply adds no rows; a document without sheets
        // gives {0, true}.
        int rows = 0;
        bool titles = true;
        for (const auto& drawing : doc.GetProject().m_cDrawingDocs)
            for (const std::unique_ptr<CViewPort>& viewport : *drawing->GetViewPorts()) {
                if (const CQuorelTable* list = viewport->GetQuorelTableFromName(QStringLiteral("明细表")))
                    rows += static_cast<int>(list->Records.size());
                const CQuorelTable* title = viewport->GetQuorelTableFromName(QStringLiteral("标题栏"));
                titles = titles && title && !title->Records.empty();
            }
        return {rows, titles};
    }
};

TEST_F(GbProject, ChangingTheExtractionConfigurationExtractsTheDrawingsAgain)
{
    QD_REQUIRE_SHARED_DATA();
    MainUserPreference::readFromRegistry();
    CQuorelDelvanDoc doc;
    doc.SetTitle("gb.bom");
    ASSERT_TRUE(doc.OnNewDocument());
    // The rest of the test edits the files of Mechanical, so the new document must belong to that
    // set.
    ASSERT_EQ(doc.GetProject().m_strIndustryName, "Mechanical");
    for (const QString& path : SampleDrawings::Gb(platform::testing::SharedDataDir())) {
        QString error;
        ASSERT_TRUE(SampleDrawings::AddTo(doc, path, &error)) << error.toStdString();
    }
    // The starting point: 9 detail rows over all sheets and a title block on each. The last check
    // must arrive at the same pair.
    ASSERT_EQ(Extracted(doc), (std::pair<int, bool>{9, true}));

    // The set's detail list is switched off.
    CQuorelDelvanConfig changed;
    changed.Initial(1);
    CQuorelTableConfig* details = changed.GetQuorelTableConfig(QStringLiteral("明细表"));
    ASSERT_TRUE(details);
    // The bit is added to the existing flags. As everything else keeps its initial value, only the
    // extraction bit may show up in the differences.
    details->Flag |= TABLE_SWITCHED_OFF;
    ASSERT_EQ(changed.Save("Mechanical"), 1);
    EXPECT_EQ(GetConfigDifferences("Mechanical", &doc), unsigned(kConfigDiffExtraction));

    // The pool is cancelled and waited for while the project still holds its old configuration.
    bool oldConfigurationAtCancel = false;
    // A non-zero result of `Compare` means the project does not yet hold the changed
    // configuration. Replacing the configuration before cancelling would leave the flag false.
    frame.cancel = [&] {
        oldConfigurationAtCancel = doc.GetProject().m_pQuorelDelvanConfig->Compare(changed) != 0;
        return true;
    };
    // The dialog is accepted as offered, which is enough because the active project is already
    // checked.
    prompts.dialogAnswers.push_back(Accept());
    CBomSettingDlg manager({&doc, {&doc}});
    manager.OnOKClicked();
    EXPECT_GE(frame.cancels, 1);
    EXPECT_TRUE(oldConfigurationAtCancel);
    EXPECT_EQ(doc.GetProject().m_pQuorelDelvanConfig->Compare(changed), 0u);
    // Switching off the detail list takes its 9 rows away, while the title blocks have to survive
    // the new extraction.
    EXPECT_EQ(Extracted(doc), (std::pair<int, bool>{0, true}));
    EXPECT_TRUE(frame.Lines().contains(QStringLiteral("信息提取配置被更新")));
    EXPECT_EQ(GetConfigDifferences("Mechanical", &doc), 0u);

    // And back: the detail lists come back from the drawings.
    ASSERT_TRUE(QFile::remove(QDir(SetFolder("Mechanical")).filePath("QuorelDelvanConfig.xml")));
    // With the file gone the set has its built-in configuration again, which differs from the
    // project's copy in the switched-off flag. The differences are applied directly here, without
    // a manager or a choice of projects.
    ASSERT_TRUE(ApplyConfigDifferences(&doc, "Mechanical", GetConfigDifferences("Mechanical", &doc)));
    EXPECT_EQ(Extracted(doc), (std::pair<int, bool>{9, true}));
}

TEST_F(ConfigApplication, TheProjectConfigurationDialogAsksAppliesAndSwitches)
{
    MakeSets({"Mechanical", "Electric"});
    const auto doc = Project("Mechanical", "A.bom");
    // Each block opens a new dialog on the same project, so the project's state carries over from
    // block to block while the dialog's does not.
    const auto Open = [&] { return std::make_unique<CModifyCurConfig>(OpenProjects{doc.get(), {doc.get()}}); };
    {
        const auto dialog = Open();
        QStringList entries;
        for (int i = 0; i < dialog->Sets()->count(); ++i)
            entries << dialog->Sets()->itemText(i);
        // Besides the sets there is an entry for the project's own configuration, and that entry
        // is selected when the dialog opens.
        EXPECT_EQ(entries, (QStringList{"Electric", "Mechanical", "当前配置(Mechanical)"}));
        EXPECT_EQ(dialog->Sets()->currentText(), "当前配置(Mechanical)");
        // Its own set without differences: closes without a question, touching nothing.
        dialog->accept();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_EQ(frame.cancels, 0);
    }
    ChangePrintSettings("Mechanical", 7);
    {
        // With differences it asks; No keeps it open with nothing changed, Yes applies.
        const auto dialog = Open();
        // The same dialog object is accepted twice. After No it must still be usable and the
        // project's gap still 2; after Yes the gap becomes the set's 7.
        prompts.buttonAnswers = {QMessageBox::No};
        dialog->accept();
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages.front().text, QStringLiteral("是否将此配置应用于当前项目"));
        EXPECT_EQ(doc->GetProject().m_pPrintSettingConfig->HGap, 2);
        prompts.buttonAnswers = {QMessageBox::Yes};
        dialog->accept();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(doc->GetProject().m_pPrintSettingConfig->HGap, 7);
        EXPECT_GE(frame.cancels, 1);
    }
    {
        // Another set whose files match the project: nothing to apply, yet the switch replaces the
        // project's copies only once the pool is idle.
        ChangePrintSettings("Electric", 7);
        CProportionList scales;
        scales.Initial();
        // One scale fewer marks this list as the one of Electric, so the comparison after the
        // switch can tell it from the list the project held before.
        scales.Proportions().pop_back();
        ASSERT_EQ(scales.Save("Electric"), 1);
        const auto dialog = Open();
        dialog->Sets()->setCurrentText("Electric");
        frame.cancels = 0;
        QString setAtCancel;
        // Records which set the project names at the moment of cancelling. It must still be
        // Mechanical, which proves that the switch comes after the wait.
        frame.cancel = [&] {
            setAtCancel = doc->GetProject().m_strIndustryName;
            return true;
        };
        prompts.buttonAnswers = {QMessageBox::Yes};
        dialog->accept();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_GE(frame.cancels, 1);
        EXPECT_EQ(setAtCancel, "Mechanical");
        EXPECT_EQ(doc->GetProject().m_strIndustryName, "Electric");
        // The switch changes the process-wide current set as well as the project's own set name.
        EXPECT_EQ(static_cast<QString>(MainUserPreference::m_strCurrentIndustry), "Electric");
        EXPECT_EQ(doc->GetProject().m_pProportionList->Compare(scales), 0u);
        EXPECT_EQ(GetConfigDifferences("Electric", doc.get()), 0u);
    }
    {
        // A pool that stays busy: one busy message, the dialog stays open, nothing switches.
        frame.cancel = nullptr;
        // The earlier cancel function was dropped because it refers to `setAtCancel`, a local of
        // the block just left, and reports success. These two flags now describe a pool that does
        // not become idle.
        frame.becomesIdle = false;
        frame.busy = true;
        prompts.messages.clear();
        const auto dialog = Open();
        dialog->Sets()->setCurrentText("Mechanical");
        prompts.buttonAnswers = {QMessageBox::Yes};
        dialog->accept();
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(frame.busyMessages, 1);
        EXPECT_EQ(prompts.messages.size(), 2u);   // the question and the busy message
        EXPECT_EQ(doc->GetProject().m_strIndustryName, "Electric");
    }
}

// Receives the pool's notifications on the user-interface thread and lets every task go.
class FreeingSink : public TaskNotifications {
public:
    // Both counters are read by the test after the last delivery: `finished` against the number of
    // submitted tasks, `cancelled` for exactly one notice of the whole cancel.
    int finished = 0;
    int cancelled = 0;
    void OnTaskFinished(CDelvanTask& task) override
    {
        ++finished;
        // The task's context is released as soon as its end is reported, as this receiver has no
        // use for the extracted result.
        task.FreeContex();
    }
    void OnTasksAllFinished(TaskReceiver*) override {}
    void OnTasksCancelled(TaskReceiver*) override { ++cancelled; }
};

TEST_F(ConfigApplication, ARunningBatchOfTheSampleDrawingsIsCancelledAndWaitedFor)
{
    QD_REQUIRE_SHARED_DATA();
    MainUserPreference::readFromRegistry();
    // The sink and the receiver object are declared before the pool and therefore destroyed after
    // it, so the pool never outlives what it notifies.
    FreeingSink sink;
    QObject ui;
    CDelvanThreadPool pool;
    pool.SetNotifications(&sink, &ui);
    ASSERT_EQ(pool.Start(2), 0);
    ASSERT_EQ(pool.BeginBatch(nullptr), 0);
    const QString folder = platform::testing::SharedDataDir() + QStringLiteral("/drawings/gb/");
    // Five rounds of three drawings make 15 tasks, the number that the count of finished tasks is
    // compared with at the end.
    for (int round = 0; round < 5; ++round)
        for (const char* name : {"assembly_a3_r2000_gbk.dxf", "three_sheets_r2000_gbk.dxf", "fixture_blocks_2010.dxf"}) {
            auto contex = std::make_unique<CMyDelvanContex>();
            contex->SetReport(std::make_unique<CReport>());
            // The context, with its report already set, moves into the task. The task object
            // itself ends with this iteration, before `Kick()`, so `Submit` has to hand over what
            // the pool needs.
            CDelvanTask task(folder + QString::fromLatin1(name), std::move(contex));
            ASSERT_GE(task.Submit(pool), 0);
        }
    pool.Kick();
    // The batch must still be running here, or the cancel below would have nothing to stop.
    ASSERT_FALSE(pool.IsIdle());

    // The main frame's cancel: the pool's own cancel, then the counted wait that hands the
    // workers' notifications to this thread.
    ExtractionIdleWait wait;
    // The pool is cancelled before the wait begins; in the other order the wait would sit through
    // the whole batch. The wait polls the first function and uses the second to deliver
    // notifications.
    frame.cancel = [&] {
        pool.Cancel();
        return wait.Run([&] { return pool.IsIdle(); }, [&] { pool.DeliverNotifications(); });
    };
    // The call goes through the frame to the function set above and answers with the outcome of
    // its wait.
    EXPECT_TRUE(CancelExtractionAndWaitForIdle());
    EXPECT_TRUE(pool.IsIdle());
    // Staying below the limit shows that the wait ended because the pool became idle and not
    // because the ticks ran out; its timer must be stopped by then as well.
    EXPECT_LT(wait.Ticks(), ExtractionIdleWait::kMaxTicks);
    EXPECT_FALSE(wait.TimerActive());
    // Notifications still queued are delivered before the counters are read, since a late cancel
    // notice would otherwise be missed.
    pool.DeliverNotifications();
    EXPECT_EQ(sink.cancelled, 1);
    // Fewer than 15 finished tasks prove that the batch was cut short and did not merely run to
    // its end during the wait.
    EXPECT_LT(sink.finished, 15);
    pool.StopNotifications();
}

} // namespace
