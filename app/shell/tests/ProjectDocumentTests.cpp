// The project document and its project: filing objects, starting from a configuration set,
// closing in and out of print mode, unused viewports, coverage, views, applying configurations.
#include "app/settings/CBomSetCurSettiingDlg.h"
#include "app/shell/DocumentManager.h"
#include "app/shell/tests/ProjectTestSupport.h"
#include "core/config/CCandidatePaperList.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/CProportionList.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelTable.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CViewPort.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDwgSettingConfig.h"
#include "office/testing/SyntheticProject.h"

#include <QFile>
#include <QListWidget>
#include <functional>

using namespace projecttest;

namespace {

// A document of the manager's kind that counts its sheet arrangements.
class CountingDoc : public CQuorelDelvanDoc {
public:
    // The override replaces the base arrangement instead of calling it, so a test sees only how
    // often an arrangement was requested. Tests that apply several configurations set it back to 0
    // between calls.
    int arrangements = 0;
    void ArrangeDrawings(CReport*) override { ++arrangements; }
};

// A drawing document with n bare viewports, taken by the project; returns the viewports.
std::vector<CViewPort*> AddDrawing(CInfoDelvanProject& project, int n)
{
    // The document stays in a unique_ptr until the viewports are in place, and only then is it
    // released to the project. Each viewport gets its back pointer to the document before it is
    // moved in.
    auto doc = std::make_unique<CDrawingDoc>();
    std::vector<CViewPort*> viewports;
    for (int i = 0; i < n; ++i) {
        auto viewport = std::make_unique<CViewPort>();
        viewport->SetDrawingDoc(doc.get());
        // The raw pointer must be collected before the move on the next line, since the unique_ptr
        // is empty afterwards. It stays usable for as long as the document keeps the viewport.
        viewports.push_back(viewport.get());
        doc->AddViewPort(std::move(viewport), 0);
    }
    // The project takes ownership of the released pointer, and 0 means it was accepted. This is an
    // EXPECT because a gtest ASSERT returns without a value and so cannot stand in a function that
    // returns the viewports.
    EXPECT_EQ(project.AppendQuorelObject(doc.release()), 0);
    return viewports;
}

// Makes one viewport count as shown. The returned pointer is owned by the project and lasts only
// while the project keeps the window.
CDrawingWindow* AddWindow(CInfoDelvanProject& project, CViewPort* viewport)
{
    auto window = std::make_unique<CDrawingWindow>();
    window->SetViewPort(viewport);
    CDrawingWindow* raw = window.get();
    EXPECT_EQ(project.AppendQuorelObject(window.release()), 0);
    return raw;
}

using ProjectDocument = ProjectTest;

} // namespace

// One project receives an object of each kind in turn, so the list checks look at the last element
// and the single-slot checks at the slot itself. The comparisons are by address: filing a copy
// would fail, since the project must adopt the very object it is given.
TEST_F(ProjectDocument, ObjectsAreFiledByTheirClassAndMarkTheDocumentModified)
{
    CQuorelDelvanDoc doc;
    CInfoDelvanProject& project = doc.GetProject();
    struct Case {
        const char* what;
        std::function<CQuorelObject*()> make;
        // Called with the object just appended, after the append has returned. It reads the
        // project through a reference, so it sees the state at the time of the call and not when
        // the table was built.
        std::function<bool(const CQuorelObject*)> filed;
    };
    const std::vector<Case> cases = {
        {"drawing document", [] { return new CDrawingDoc; },
         [&](const CQuorelObject* o) { return project.m_cDrawingDocs.back().get() == o; }},
        {"DWG drawing document", [] { return new CDWGDrawingDoc; },
         [&](const CQuorelObject* o) { return project.m_cDrawingDocs.back().get() == o; }},
        {"drawing window", [] { return new CDrawingWindow; },
         [&](const CQuorelObject* o) { return project.m_cDrawingWindows.back().get() == o; }},
        {"product structure", [] { return new CProductStructure; },
         [&](const CQuorelObject* o) { return project.m_pProductStructure.get() == o; }},
        {"BOM table", [] { return new CBOMTable; },
         [&](const CQuorelObject* o) { return project.m_cBomTables.back().get() == o; }},
        {"extraction configuration", [] { return new CQuorelDelvanConfig; },
         [&](const CQuorelObject* o) { return project.m_pQuorelDelvanConfig.get() == o; }},
        {"BOM definition", [] { return new CBomDefine(QStringLiteral("B")); },
         [&](const CQuorelObject* o) { return project.m_cBomConfig.GetBomDefineFromName(QStringLiteral("B")) == o; }},
        {"print settings", [] { return new CPrintSettingConfig; },
         [&](const CQuorelObject* o) { return project.m_pPrintSettingConfig.get() == o; }},
        {"PDF settings", [] { return new CPdfConvertConfig; },
         [&](const CQuorelObject* o) { return project.m_pPdfConvertConfig.get() == o; }},
        {"drawing forms", [] { return new CPredefineDrawingFormList; },
         [&](const CQuorelObject* o) { return project.m_pPredefineDrawingFormList.get() == o; }},
        {"scales", [] { return new CProportionList; },
         [&](const CQuorelObject* o) { return project.m_pProportionList.get() == o; }},
        {"candidate papers", [] { return new CCandidatePaperList; },
         [&](const CQuorelObject* o) { return project.m_pCandidatePaperList.get() == o; }},
        {"DWG settings", [] { return new CDwgSettingConfig; },
         [&](const CQuorelObject* o) { return project.CustomConfigs().back().get() == o; }},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that the flag seen at the end of the row can only come from
        // this append.
        doc.SetModifiedFlag(false);
        CQuorelObject* object = c.make();
        ASSERT_EQ(project.AppendQuorelObject(object), 0) << c.what;
        EXPECT_TRUE(c.filed(object)) << c.what;
        // The append also registers the object: it must come back with a handle that is not null,
        // and the project must resolve that handle to the same address.
        EXPECT_FALSE(object->RetHandle().IsNull()) << c.what;
        EXPECT_EQ(project.FromHandle(object->RetHandle()), object) << c.what;
        EXPECT_TRUE(doc.IsModified()) << c.what;
    }
    // A second object of a kind the project holds one of replaces the first.
    auto* replacement = new CPrintSettingConfig;
    // The slot holds a unique_ptr, so putting the replacement in destroys the settings object
    // filed by the table above. No pointer to the earlier one may be used from here on.
    ASSERT_EQ(project.AppendQuorelObject(replacement), 0);
    EXPECT_EQ(project.m_pPrintSettingConfig.get(), replacement);

    doc.SetModifiedFlag(false);
    // A viewport belongs to a drawing document and is not filed in the project directly. It lives
    // on the stack here, so a refusal with -1 must also leave ownership alone; a project that kept
    // it would delete a local variable.
    CViewPort stray;
    EXPECT_EQ(project.AppendQuorelObject(&stray), -1);
    EXPECT_EQ(project.AppendQuorelObject(nullptr), -1);
    // A refused append has no side effects: the document stays unmodified and the viewport gets no
    // handle.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(stray.RetHandle().IsNull());
}

// The DWG settings saved into the set's folder must arrive in two places: in an object the project
// owns, registered under a handle, and in the module-wide settings. The value 3 is followed from
// the file to both.
TEST_F(ProjectDocument, InitFromIndustryLoadsTheSetWithItsDwgSettings)
{
    MakeSets({QStringLiteral("Mechanical")});
    CDwgSettingConfig stored;
    stored.SpaceToPrint = 3;
    // Save reports success with 1, unlike InitFromIndustry below, where 0 is success.
    ASSERT_EQ(stored.Save(QStringLiteral("Mechanical")), 1);

    CQuorelDelvanDoc doc;
    CInfoDelvanProject& project = doc.GetProject();
    EXPECT_EQ(project.InitFromIndustry(QStringLiteral("Mechanical")), 0);
    const CDwgSettingConfig* own = CDwgSettingConfig::OfProject(&project);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->SpaceToPrint, 3);
    EXPECT_EQ(project.FromHandle(own->RetHandle()), own);
    EXPECT_EQ(DWGUserPreference::m_cDwgSettingConfig.SpaceToPrint, 3);
    ASSERT_TRUE(project.m_pProductStructure);
    EXPECT_FALSE(project.m_pProductStructure->m_cPrototype.empty());
    EXPECT_FALSE(project.m_pProductStructure->RetHandle().IsNull());
    // The explicit initializer_list type converts the differently typed pointers to their common
    // base, so that one loop can check that each configuration was created.
    for (const CQuorelObject* config :
         std::initializer_list<const CQuorelObject*>{project.m_pQuorelDelvanConfig.get(), project.m_pPrintSettingConfig.get(),
                                                     project.m_pPdfConvertConfig.get(), project.m_pPredefineDrawingFormList.get(),
                                                     project.m_pProportionList.get(), project.m_pCandidatePaperList.get()})
        EXPECT_TRUE(config);

    // Again: the project keeps one DWG settings object, loaded anew.
    EXPECT_EQ(project.InitFromIndustry(QStringLiteral("Mechanical")), 0);
    // Loading a set a second time must not append a second settings object, or a search by class
    // could find the older one.
    EXPECT_EQ(project.CustomConfigs().size(), 1u);
    // Taking over a configuration set is not an edit by the user, so it leaves the modified flag
    // unset.
    EXPECT_FALSE(doc.IsModified());
}

// A set that fails to load gives -1, yet the project must still be usable afterwards. The checks
// go through what stands in for each part.
TEST_F(ProjectDocument, AProjectWhoseSetCannotBeLoadedStillWorks)
{
    MakeSets({QStringLiteral("Mechanical")});
    QFile broken(QDir(GetConfigSetFolder(QStringLiteral("Mechanical"))).filePath(QStringLiteral("QuorelDelvanConfig.xml")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The root element is never closed, so the XML parser rejects the file. Closing the file on
    // the next line writes the bytes out before the set is loaded.
    broken.write("<QuorelTableConfigs><not closed");
    broken.close();

    CQuorelDelvanDoc doc;
    CInfoDelvanProject& project = doc.GetProject();
    EXPECT_EQ(project.InitFromIndustry(QStringLiteral("Mechanical")), -1);
    // Built-in configurations stand in, the product structure exists, and the module-wide DWG
    // settings serve the project.
    ASSERT_TRUE(project.m_pQuorelDelvanConfig);
    // Two table configurations are what the built-in extraction configuration holds. The test for
    // a set name that leaves the folder relies on the same number.
    EXPECT_EQ(project.m_pQuorelDelvanConfig->GetTableConfigsCount(), 2);
    EXPECT_TRUE(project.m_pPrintSettingConfig && project.m_pPdfConvertConfig && project.m_pPredefineDrawingFormList
                && project.m_pProportionList && project.m_pCandidatePaperList);
    EXPECT_FALSE(project.m_pPredefineDrawingFormList->Forms().empty());
    ASSERT_TRUE(project.m_pProductStructure);
    // With no settings object of its own the project yields null here, and Effective falls back to
    // the module-wide object. The next check compares addresses, so a copy with equal values would
    // not pass.
    EXPECT_EQ(CDwgSettingConfig::OfProject(&project), nullptr);
    EXPECT_EQ(&CDwgSettingConfig::Effective(&project), &DWGUserPreference::m_cDwgSettingConfig);
}

// Runs OnNewDocument against different folders of sets. With none or one the choice is made
// without a dialog; with Alpha and Beta the dialog opens even though the current set, Beta, is
// among them. Cancelling the dialog makes the whole call fail.
TEST_F(ProjectDocument, NewProjectTakesItsConfigurationSet)
{
    struct Case {
        const char* what;
        QStringList sets;
        QString current;
        bool dialogShown;
        QString chosen;   // entry picked in the dialog, empty to cancel
        bool created;
        // The set the project must end up with. It can differ from the current one: with only
        // Alpha on disk and Mechanical current, both the project and the preference change to
        // Alpha.
        QString industry;
    };
    const std::vector<Case> cases = {
        {"no set at all: the current set's folder is made", {}, "Mechanical", false, {}, true, "Mechanical"},
        {"only the current set", {"Mechanical"}, "Mechanical", false, {}, true, "Mechanical"},
        {"the current set was deleted: the one left", {"Alpha"}, "Mechanical", false, {}, true, "Alpha"},
        {"several sets: the user picks one", {"Alpha", "Beta"}, "Beta", true, "Alpha", true, "Alpha"},
        {"several sets: cancelled", {"Alpha", "Beta"}, "Beta", true, {}, false, {}},
    };
    for (const Case& c : cases) {
        // The rows share one configuration folder, so the sets of the row before have to go first.
        // Otherwise the row with no set at all would still find some.
        QDir(GetConfigRootFolder()).removeRecursively();
        MakeSets(c.sets);
        MainUserPreference::m_strCurrentIndustry = c.current;
        ScriptedPrompts prompts;
        QStringList listed;
        if (c.dialogShown) {
            const QString chosen = c.chosen;
            // The answer is called while OnNewDocument runs the dialog, so the list it fills by
            // reference is still in scope. It first records the entries offered and then acts as
            // the user would.
            prompts.dialogAnswers.push_back([&listed, chosen](QDialog& dialog) {
                auto& sets = static_cast<CBomSetCurSettiingDlg&>(dialog);
                for (int i = 0; i < sets.ConfigList()->count(); ++i)
                    listed << sets.ConfigList()->item(i)->text();
                if (chosen.isEmpty()) {
                    dialog.reject();
                } else {
                    // The front of the search result is taken without a check, so a row's chosen
                    // name must be one of its sets.
                    sets.ConfigList()->setCurrentItem(sets.ConfigList()->findItems(chosen, Qt::MatchExactly).front());
                    dialog.accept();
                }
                return dialog.result();
            });
        }
        CQuorelDelvanDoc doc;
        EXPECT_EQ(doc.OnNewDocument(), c.created) << c.what;
        // The number of titles shows whether a dialog opened at all: exactly one for the rows with
        // two sets, none for the others.
        EXPECT_EQ(prompts.dialogTitles.size(), c.dialogShown ? 1u : 0u) << c.what;
        if (c.dialogShown) {
            EXPECT_EQ(listed, c.sets) << c.what;
        }
        // A cancelled creation leaves no chosen set, so there is nothing further to compare for
        // that row.
        if (!c.created)
            continue;
        EXPECT_EQ(doc.GetProject().m_strIndustryName, c.industry) << c.what;
        // The picked set also becomes the current one for later projects. In the row where Beta
        // was current and Alpha is picked, the preference must read Alpha afterwards.
        EXPECT_EQ(static_cast<QString>(MainUserPreference::m_strCurrentIndustry), c.industry) << c.what;
        EXPECT_TRUE(QFileInfo(GetConfigSetFolder(c.industry)).isDir()) << c.what;
        EXPECT_TRUE(doc.GetProject().m_pProductStructure) << c.what;
        EXPECT_FALSE(doc.IsModified()) << c.what;
    }
}

// When the current set has no folder, a new project makes one, as the first row of the test above
// shows. A name that climbs out of the root with parent steps must not get that treatment, though
// the project itself is still created.
TEST_F(ProjectDocument, ACurrentSetNameThatLeavesTheConfigurationFolderMakesNoFolder)
{
    MainUserPreference::m_strCurrentIndustry = QStringLiteral("../../outside");
    CQuorelDelvanDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(QDir(GetConfigRootFolder()).exists(QStringLiteral("../../outside")));
    // The project starts from the built-in configurations.
    ASSERT_TRUE(doc.GetProject().m_pQuorelDelvanConfig);
    EXPECT_EQ(doc.GetProject().m_pQuorelDelvanConfig->GetTableConfigsCount(), 2);
}

// The first close request is used up by leaving print mode, and only the second one reaches the
// question about saving. The document is modified from the start, so the absence of a message
// after the first request shows that print mode is dealt with before that question.
TEST_F(ProjectDocument, ClosingInPrintModeOnlyLeavesThePrintMode)
{
    FakeMainFrame frame;
    ScriptedPrompts prompts;
    DocumentManager manager([] { return std::make_unique<CQuorelDelvanDoc>(); });
    FakeSheetView sheet;
    // The factory runs while the manager creates the document and gives it the sheet view as its
    // first view, which is where the document looks for it.
    manager.SetFrameFactory([&sheet](Document& d) { d.AddView(&sheet); });
    auto* doc = static_cast<CQuorelDelvanDoc*>(manager.NewDocument());
    ASSERT_TRUE(doc);
    doc->SetModifiedFlag(true);
    sheet.printMode = true;

    // False means the document stays open and in the manager's list, so the pointer may be used
    // for the second attempt.
    EXPECT_FALSE(manager.CloseDocument(doc));
    EXPECT_EQ(sheet.exits, 1);
    EXPECT_TRUE(prompts.messages.empty());
    ASSERT_EQ(manager.Documents().size(), 1u);

    // Out of print mode the document asks to save; No closes it.
    prompts.buttonAnswers = {QMessageBox::No};
    EXPECT_TRUE(manager.CloseDocument(doc));
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(manager.Documents().empty());
    // The panes are cleared once over both attempts, so the request that only left print mode did
    // not clear them.
    EXPECT_EQ(frame.clearedPanes, 1);
}

// Compares the two reasons to hold a close back. Print mode stops a close only when the main frame
// is not closing itself, while a running extraction refuses it in both situations.
TEST_F(ProjectDocument, ClosingFollowsTheMainFrame)
{
    struct Case {
        const char* what;
        bool frameClosing;
        bool printMode;
        bool busy;
        bool closed;
    };
    const Case cases[] = {
        {"the main frame closes in print mode: leaves it and closes", true, true, false, true},
        {"drawings are being read: refused", false, false, true, false},
        {"the main frame closes while drawings are read: refused", true, false, true, false},
        {"nothing in the way", false, false, false, true},
    };
    for (const Case& c : cases) {
        // The frame is not handed to the document, which has to find it by itself. A new one for
        // each row starts the counters at zero again.
        FakeMainFrame frame;
        frame.closing = c.frameClosing;
        frame.busy = c.busy;
        FakeSheetView sheet;
        sheet.printMode = c.printMode;
        CQuorelDelvanDoc doc;
        doc.AddView(&sheet);
        doc.OnCloseDocument();
        EXPECT_EQ(doc.IsClosed(), c.closed) << c.what;
        EXPECT_EQ(sheet.exits, c.printMode ? 1 : 0) << c.what;
        // The check for a running extraction happens exactly once per close request, also when
        // print mode has to be left as well.
        EXPECT_EQ(frame.busyChecks, 1) << c.what;
        // The view is a local variable that the document does not own, so it is taken out before
        // both go out of scope.
        doc.RemoveView(&sheet);
    }
}

// No main frame exists here, so SaveModified has to work without one. An unmodified document
// passes without a question, a modified one asks.
TEST_F(ProjectDocument, SaveModifiedWithoutAFrameAsksAndCancelKeepsTheDocument)
{
    ScriptedPrompts prompts;
    CQuorelDelvanDoc doc;
    doc.SetTitle(QStringLiteral("P"));
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(prompts.messages.empty());
    doc.SetModifiedFlag(true);
    EXPECT_EQ(doc.DisplayTitle(), QStringLiteral("P*"));
    // Answers are queued before the call that uses them. Cancel returns false, which tells the
    // caller to keep the document open.
    prompts.buttonAnswers = {QMessageBox::Cancel};
    EXPECT_FALSE(doc.SaveModified());
    // Yes with a cancelled save dialog keeps it open too.
    prompts.buttonAnswers = {QMessageBox::Yes};
    EXPECT_FALSE(doc.SaveModified());
    // One save dialog in total: the Yes answer opened it and the earlier Cancel did not. No file
    // was chosen, so the document remains modified.
    EXPECT_EQ(prompts.fileDialogCaptions.size(), 1u);
    EXPECT_TRUE(doc.IsModified());
}

// Four drawings cover the cases: both viewports shown, one of two shown, the only one not shown,
// and no viewports from the start.
TEST_F(ProjectDocument, RemoveUnusedViewPortsDeletesWhatNoWindowShows)
{
    CQuorelDelvanDoc doc;
    CInfoDelvanProject& project = doc.GetProject();
    const auto all = AddDrawing(project, 2);
    const auto some = AddDrawing(project, 2);
    const auto none = AddDrawing(project, 1);
    AddDrawing(project, 0);   // a reference to an output file, never shown
    for (CViewPort* viewport : all)
        AddWindow(project, viewport);
    AddWindow(project, some[1]);
    // Copied before the removal, since the viewport pointer dangles afterwards. The handle is
    // needed later to show that the project's table no longer knows it.
    const CInfoHandle removedHandle = some[0]->RetHandle();

    EXPECT_TRUE(doc.RemoveUnusedViewPorts());
    // Of four drawings three remain. The one whose only viewport was removed goes with it, while
    // the drawing that never had viewports stays and is the last one checked below.
    ASSERT_EQ(project.m_cDrawingDocs.size(), 3u);
    auto doc1 = project.m_cDrawingDocs.begin();
    EXPECT_EQ((*doc1)->GetViewPorts()->size(), 2u);
    ++doc1;
    ASSERT_EQ((*doc1)->GetViewPorts()->size(), 1u);
    EXPECT_EQ((*doc1)->GetViewPorts()->front().get(), some[1]);
    EXPECT_TRUE((*++doc1)->GetViewPorts()->empty());
    EXPECT_EQ(project.FromHandle(removedHandle), nullptr);
    (void)none;

    // Every viewport now has its window: nothing more to remove.
    EXPECT_FALSE(doc.RemoveUnusedViewPorts());
}

// The result is 1 when all viewports of the drawing are covered, -1 when some are and 0 when none
// is. The selection and the sheet list are filled with the same windows, so a difference can only
// come from the window that does not print.
TEST_F(ProjectDocument, CoverageCountsTheViewPortsOfADrawing)
{
    CQuorelDelvanDoc doc;
    CInfoDelvanProject& project = doc.GetProject();
    const auto viewports = AddDrawing(project, 2);
    AddDrawing(project, 0);
    CDrawingWindow* first = AddWindow(project, viewports[0]);
    CDrawingWindow* second = AddWindow(project, viewports[1]);
    const CDrawingDoc* drawing = project.m_cDrawingDocs.front().get();
    const CDrawingDoc* empty = project.m_cDrawingDocs.back().get();

    struct Case {
        const char* what;
        std::vector<CDrawingWindow*> windows;
        bool secondPrints;
        int coverage;
    };
    const Case cases[] = {
        {"every viewport", {first, second}, true, 1},
        {"some viewports", {second}, true, -1},
        {"none", {}, true, 0},
        {"a window that does not print counts only for the selection", {first, second}, false, 1},
    };
    for (const Case& c : cases) {
        second->SetEnablePrint(c.secondPrints ? 1 : 0);
        doc.m_cSelection = c.windows;
        doc.m_cSheetList = c.windows;
        EXPECT_EQ(doc.GetDocCoverage(drawing), c.coverage) << c.what;
        // In the last row both windows are listed but the second does not print, so the sheets
        // cover one viewport of two and give -1, while the selection still gives 1.
        const int sheet = c.secondPrints ? c.coverage : -1;
        EXPECT_EQ(doc.GetDocSheetCoverage(drawing), sheet) << c.what;
        // A drawing without viewports counts as not covered, not as fully covered, whatever is
        // selected. A null drawing gives 0 as well.
        EXPECT_EQ(doc.GetDocCoverage(empty), 0) << c.what;
        EXPECT_EQ(doc.GetDocSheetCoverage(nullptr), 0) << c.what;
    }
}

// The sheet view is recognised only in the first position, whereas the structure view and the BOM
// views are searched for by kind, the latter by name without regard to case.
TEST_F(ProjectDocument, ViewsAreFoundByTheirKind)
{
    CQuorelDelvanDoc doc;
    EXPECT_EQ(doc.GetSheetView(), nullptr);
    FakeStructureView structure;
    FakeSheetView sheet;
    FakeBomView bom(QStringLiteral("Standard Parts"));
    doc.AddView(&structure);
    doc.AddView(&sheet);
    doc.AddView(&bom);
    // The sheet view is always the first view: here it is not.
    EXPECT_EQ(doc.GetSheetView(), nullptr);
    EXPECT_EQ(doc.GetProductStructureView(), &structure);
    EXPECT_EQ(doc.FindUserBomView(QStringLiteral("standard parts")), &bom);
    EXPECT_EQ(doc.FindUserBomView(QStringLiteral("Materials")), nullptr);
    // Removing the structure view moves the sheet view to the front, and from then on it is found.
    doc.RemoveView(&structure);
    EXPECT_EQ(doc.GetSheetView(), &sheet);
    EXPECT_EQ(doc.GetProductStructureView(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Applying configurations

namespace {

// Gives each test a filled project with three drawings and its own DWG settings, and fakes that
// record output lines, messages, view updates and arrangements. Tests copy a configuration, change
// the copy and pass it to ApplyConfigs, then check which of these were touched.
class ApplyConfigs : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        doc.AddView(&structureView);
        SyntheticProject synthetic;
        synthetic.drawings = 3;
        synthetic.detailRows = 2;
        synthetic.bomTables = false;
        synthetic.FillInto(doc.GetProject());
        // ApplyConfigs changes DWG settings only in a project that has some of its own, so the
        // tests on them need this object.
        doc.GetProject().AddCustomConfig(std::make_unique<CDwgSettingConfig>());
        // Cleared last, so that a set flag in a test comes from ApplyConfigs and not from filling
        // the project.
        doc.SetModifiedFlag(false);
    }
    void TearDown() override
    {
        doc.RemoveView(&structureView);
        ProjectTest::TearDown();
    }

    void Apply(CQuorelObject& config)
    {
        // ApplyConfigs takes a list of pointers and copies the values out of them. The
        // configuration stays with the caller and may be a local variable.
        CQuorelObject* configs[] = {&config};
        doc.ApplyConfigs(configs);
    }
    CInfoDelvanProject& Project() { return doc.GetProject(); }
    // Collects the names in project order over drawings, viewports and tables, so two calls can be
    // compared position by position.
    QStringList TableNames()
    {
        QStringList names;
        for (const auto& drawing : Project().m_cDrawingDocs)
            for (const auto& viewport : *drawing->GetViewPorts())
                for (const auto& table : viewport->GetQuorelTables())
                    names << table->Name;
        return names;
    }

    // The document is declared last and so destroyed first, while the frame, the prompts and the
    // view it may use still exist.
    FakeMainFrame frame;
    ScriptedPrompts prompts;
    FakeStructureView structureView;
    CountingDoc doc;
};

} // namespace

// Four unchanged copies go in at once and nothing is announced, marked or arranged. The running
// extraction is still cancelled, once for the whole call and not once per configuration.
TEST_F(ApplyConfigs, EqualConfigurationsChangeNothing)
{
    CQuorelDelvanConfig extraction = *Project().m_pQuorelDelvanConfig;
    CPrintSettingConfig print = *Project().m_pPrintSettingConfig;
    CBOMConfig boms = Project().m_cBomConfig;
    CDwgSettingConfig dwg = *CDwgSettingConfig::OfProject(&Project());
    CQuorelObject* configs[] = {&extraction, &print, &boms, &dwg};
    doc.ApplyConfigs(configs);
    EXPECT_TRUE(frame.output.empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.arrangements, 0);
    EXPECT_EQ(frame.cancels, 1);
}

TEST_F(ApplyConfigs, EachChangedSettingIsCopiedAndAnnounced)
{
    struct Case {
        const char* what;
        // Called only when its row runs, so the copy starts from the project as the earlier rows
        // left it and differs in just one setting.
        std::function<std::unique_ptr<CQuorelObject>()> changed;
        std::function<bool()> copied;
        QString line;
        int arrangements;
    };
    CInfoDelvanProject& project = Project();
    const std::vector<Case> cases = {
        {"print settings, output to a printer",
         [&] {
             auto c = std::make_unique<CPrintSettingConfig>(*project.m_pPrintSettingConfig);
             c->HGap = 7;
             return c;
         },
         [&] { return project.m_pPrintSettingConfig->HGap == 7; }, "打印设置被更新", 1},
        {"PDF settings while the output goes to a printer",
         [&] {
             auto c = std::make_unique<CPdfConvertConfig>(*project.m_pPdfConvertConfig);
             c->LMargin = 33;
             return c;
         },
         [&] { return project.m_pPdfConvertConfig->LMargin == 33; }, "PDF转换配置被更新", 0},
        {"drawing forms",
         [&] {
             auto c = std::make_unique<CPredefineDrawingFormList>(*project.m_pPredefineDrawingFormList);
             c->Forms().pop_back();
             return c;
         },
         [&, forms = project.m_pPredefineDrawingFormList->Forms().size()] {
             return project.m_pPredefineDrawingFormList->Forms().size() == forms - 1;
         },
         "预定义图纸幅面被更改", 0},
        {"scales",
         [&] {
             auto c = std::make_unique<CProportionList>(*project.m_pProportionList);
             c->Proportions().clear();
             return c;
         },
         [&] { return project.m_pProportionList->Proportions().empty(); }, "预定义比例列表被更新", 0},
        {"candidate papers",
         [&] {
             auto c = std::make_unique<CCandidatePaperList>(*project.m_pCandidatePaperList);
             c->Papers().emplace_back();
             return c;
         },
         [&] { return project.m_pCandidatePaperList->Papers().size() == 1; }, "候选纸张列表被更新", 0},
        {"BOM definitions",
         [&] {
             auto c = std::make_unique<CBOMConfig>(project.m_cBomConfig);
             c->RemoveBomDefineAt(0);
             return c;
         },
         [&] { return project.m_cBomConfig.GetBomDefineCount() == 3; }, "汇总配置被更新", 0},
    };
    for (const Case& c : cases) {
        frame.output.clear();
        doc.arrangements = 0;
        doc.SetModifiedFlag(false);
        std::unique_ptr<CQuorelObject> changed = c.changed();
        // The print settings handle is watched in each row. Copying values into the project's
        // object must leave its handle alone, or a lookup through the handle table would no longer
        // reach it.
        const CInfoHandle before = project.m_pPrintSettingConfig->RetHandle();
        Apply(*changed);
        EXPECT_TRUE(c.copied()) << c.what;
        // Exactly one line per changed configuration; a second line would mean that an unchanged
        // one was announced too.
        EXPECT_EQ(frame.Lines(), QStringList{c.line}) << c.what;
        EXPECT_EQ(frame.output.front().code, -1) << c.what;
        EXPECT_TRUE(doc.IsModified()) << c.what;
        EXPECT_EQ(doc.arrangements, c.arrangements) << c.what;
        // The project's copies keep their handles.
        EXPECT_EQ(project.m_pPrintSettingConfig->RetHandle(), before) << c.what;
        EXPECT_EQ(project.FromHandle(before), project.m_pPrintSettingConfig.get()) << c.what;
    }
    // PDF settings rearrange the sheets while the output goes to PDF.
    project.m_nOutputToPDF = 1;
    doc.arrangements = 0;
    CPdfConvertConfig pdf = *project.m_pPdfConvertConfig;
    // The same kind of change gave no arrangement in the table above, where the output went to a
    // printer. With PDF output it gives one.
    pdf.RMargin = 44;
    Apply(pdf);
    EXPECT_EQ(doc.arrangements, 1);
}

// A difference in names alone must not trigger a new extraction. Exchanging the two names is the
// hard case: renaming the first and then searching for the second name would find both tables and
// leave them with equal names.
TEST_F(ApplyConfigs, RenamedTablesAreRenamedInEveryViewPortWithoutExtraction)
{
    CQuorelDelvanConfig renamed = *Project().m_pQuorelDelvanConfig;
    // The two tables exchange their names.
    std::swap(renamed.GetTableConfigAt(0).Name, renamed.GetTableConfigAt(1).Name);
    // Compared for equality and not as a bit test, so the change really is one of names only.
    ASSERT_EQ(Project().m_pQuorelDelvanConfig->Compare(renamed), CONFIG_DIFF_NAMES);
    const QStringList before = TableNames();
    Apply(renamed);
    QStringList expected;
    for (const QString& name : before)
        expected << (name == QStringLiteral("标题栏") ? QStringLiteral("明细表") : QStringLiteral("标题栏"));
    EXPECT_EQ(TableNames(), expected);
    EXPECT_EQ(Project().m_pQuorelDelvanConfig->GetTableConfigAt(0).Name, QStringLiteral("明细表"));
    EXPECT_EQ(frame.Lines(), QStringList{QStringLiteral("信息提取配置被更新")});
    // The structure view is not reset, which shows that the extracted tables were kept and only
    // relabelled.
    EXPECT_EQ(structureView.resets, 0);
    EXPECT_TRUE(doc.IsModified());
}

// Losing a field changes what has to be read from the drawings, so their tables are thrown away
// and each drawing is extracted again. The product structure is emptied and refilled.
TEST_F(ApplyConfigs, ChangedTablesExtractEveryDrawingAgain)
{
    CQuorelDelvanConfig changed = *Project().m_pQuorelDelvanConfig;
    changed.GetTableConfigAt(0).Fields.pop_back();
    ASSERT_TRUE(Project().m_pQuorelDelvanConfig->Compare(changed) & CONFIG_DIFF_TABLE);
    // Kept to show that the same structure object is refilled and not replaced, since views and
    // the handle table may refer to it.
    CProductStructure* structure = Project().m_pProductStructure.get();
    Apply(changed);

    EXPECT_EQ(Project().m_pQuorelDelvanConfig->GetTableConfigAt(0).Fields.size(), changed.GetTableConfigAt(0).Fields.size());
    EXPECT_EQ(structureView.resets, 1);
    EXPECT_EQ(structureView.updates, 1);
    EXPECT_EQ(Project().m_pProductStructure.get(), structure);
    // The library's own drawings have no file to extract from: each succeeds with no tables.
    const QStringList lines = frame.Lines();
    // One line announces the configuration and one more follows for each of the three drawings.
    // The assertion guards the indexing below.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("信息提取配置被更新"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[1 + i], QStringLiteral("/drawings/QD-%1.dwg:   图纸信息提取成功").arg(i));
    EXPECT_TRUE(TableNames().isEmpty());
    // Every window was entered again (without a key now: each gets a unit of its own).
    EXPECT_EQ(structure->m_cUnits.size(), 3u);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ApplyConfigs, DwgSettingsThatChangeTheViewPortsAskToLoadTheDrawingsAgain)
{
    // A reference to the project's own object, so it shows the new values after each Apply.
    CDwgSettingConfig& own = *CDwgSettingConfig::OfProject(&Project());
    CDwgSettingConfig viewports = own;
    viewports.CharacterizeMode = 2;
    Apply(viewports);
    EXPECT_EQ(own.CharacterizeMode, 2);
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The message names the setting that changed, with its old and new value.
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("DWG配置改变后，需要关闭当前项目，并重新加载图纸\n\n"
                                                       "图纸识别: 智能识别 → 使用页面设置"));
    EXPECT_EQ(frame.Lines(), QStringList{QStringLiteral("DWG设置被更新")});

    CDwgSettingConfig output = own;
    output.PlotStyleName = QStringLiteral("mono.ctb");
    Apply(output);
    EXPECT_EQ(own.PlotStyleName, QStringLiteral("mono.ctb"));
    // The plot style has no bearing on which viewports are found, so there is no second message,
    // although the change still adds an output line.
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(frame.output.size(), 2u);
}

TEST_F(ApplyConfigs, TheReloadMessageNamesEachChangedSettingOfSheetsWithItsValues)
{
    CDwgSettingConfig& own = *CDwgSettingConfig::OfProject(&Project());
    const struct {
        std::function<void(CDwgSettingConfig&)> change;
        QStringList named;
    } changes[] = {
        {[](CDwgSettingConfig& c) { c.SpaceToPrint = 2; }, {"打印空间: 模型空间 → 图纸空间"}},
        {[](CDwgSettingConfig& c) { c.SpaceToPrint = 0; }, {"打印空间: 模型空间 → 无"}},
        {[](CDwgSettingConfig& c) { c.UsingCurPageSetting = 0; }, {"页面设置: 当前页面设置 → 所有页面设置"}},
        {[](CDwgSettingConfig& c) {
             c.IsoGutterMargin = QStringLiteral("20");
             c.AnsiFrameSideLimite = QStringLiteral("3");
         },
         {"公制装订边宽度(mm): 25 → 20", "英制图框的最小宽度(inch): 2 → 3"}},
        {[](CDwgSettingConfig& c) { c.AnsiGutterMargin = QStringLiteral("10"); }, {"英制装订边宽度(mm): 15.748 → 10"}},
        {[](CDwgSettingConfig& c) { c.IsoFrameSideLimite = QStringLiteral("40"); }, {"公制图框的最小宽度(mm): 50 → 40"}},
    };
    for (const auto& c : changes) {
        // Back to the defaults before each row, because the old values in the expected lines, such
        // as 25 or 50, are the default ones.
        own = CDwgSettingConfig();
        CDwgSettingConfig changed = own;
        c.change(changed);
        prompts.messages.clear();
        Apply(changed);
        ASSERT_EQ(prompts.messages.size(), 1u) << c.named.join(u' ').toStdString();
        // The text begins with a sentence and an empty line, so dropping two lines leaves one line
        // per changed setting. The row that changes two settings must give exactly two, in that
        // order.
        EXPECT_EQ(prompts.messages[0].text.split(u'\n').mid(2), c.named);
    }
}

// EnsureUsable supplies the built-in configurations but no DWG settings. A change that raises a
// message for the fixture's project therefore has nowhere to go here and produces neither output
// nor a modified flag.
TEST_F(ApplyConfigs, AProjectWithoutDwgSettingsOfItsOwnIsLeftAlone)
{
    CQuorelDelvanDoc bare;
    bare.GetProject().EnsureUsable();
    CDwgSettingConfig settings;
    settings.CharacterizeMode = 2;
    CQuorelObject* configs[] = {&settings};
    bare.ApplyConfigs(configs);
    EXPECT_TRUE(frame.output.empty());
    EXPECT_FALSE(bare.IsModified());
}

TEST_F(ApplyConfigs, NothingIsAppliedWhileTheExtractionDoesNotStop)
{
    // The fake frame now reports that the extraction does not come to rest after the cancel.
    // ApplyConfigs then has to give up before it touches any configuration, since the extraction
    // may still be using them.
    frame.becomesIdle = false;
    CPrintSettingConfig print = *Project().m_pPrintSettingConfig;
    print.HGap = 9;
    Apply(print);
    EXPECT_NE(Project().m_pPrintSettingConfig->HGap, 9);
    EXPECT_TRUE(frame.output.empty());
    EXPECT_EQ(frame.cancels, 1);
}
