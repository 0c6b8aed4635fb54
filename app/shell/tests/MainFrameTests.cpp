// The main frame as the user meets it: its menus, toolbars and panes in both modes, the command
// routing and the items' states, the busy test, the print mode's alignment, the tab veto while
// output runs, the BOM definition items and help.
#include "app/shell/BasicSheetView.h"
#include "app/shell/BasicStructureView.h"
#include "app/shell/CChildFrame.h"
#include "app/shell/CommandIds.h"
#include "app/shell/DockPane.h"
#include "app/shell/tests/FrameTestSupport.h"
#include "app/views/CTableOutputDlg.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/extraction/CBomDefine.h"
#include "office/testing/PoolTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>
#include <QToolBar>
#include <QTest>
#include <QToolButton>

using namespace frametest;

namespace {

// Takes every action of the menu bar without asking whether it is visible, unlike the two helpers
// below. The print mode's comparison therefore passes only when the normal mode's menus are off
// the bar, not merely hidden.
QStringList MenuTitles(const CMainFrame& frame)
{
    QStringList titles;
    for (const QAction* action : frame.menuBar()->actions())
        titles << action->text();
    return titles;
}

// The command ids of a menu's or toolbar's items in order, 0 for a separator; hidden places and
// items are left out.
std::vector<int> ItemIds(const QList<QAction*>& actions)
{
    std::vector<int> ids;
    for (const QAction* action : actions) {
        if (!action->isVisible())
            continue;
        // An action whose data holds no number also comes out as 0, because QVariant::toInt gives
        // 0 for it, so a 0 where no separator is expected points to an item without a command id.
        ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    }
    return ids;
}

// Separators are dropped here, so a comparison with this list checks the items and their order but
// not their grouping; ItemIds is the one that shows the groups.
QStringList ItemTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (action->isVisible() && !action->isSeparator())
            texts << action->text();
    return texts;
}

// A sheet view that records its BOM tabs and can say that its output is running.
class RecordingSheetView : public BasicSheetView {
public:
    bool outputRunning = false;
    // The pointers are kept only to be compared with those of GetBomDefineAt; the view does not
    // own the definitions.
    std::vector<CBomDefine*> bomViews;
    bool IsOutputRunning() const override { return outputRunning; }
    void NewBomView(CBomDefine* definition) override { bomViews.push_back(definition); }
};

// Gives null when the active sheet view is of another type, as for a project that got its view
// before the factory was replaced. The tests therefore create a new project between
// UseRecordingSheetViews and this call.
RecordingSheetView* RecordingViewOf(CMainFrame& frame)
{
    return dynamic_cast<RecordingSheetView*>(frame.GetActivePrintView());
}

void UseRecordingSheetViews(CMainFrame& frame)
{
    frame.SetSheetViewFactory([](CQuorelDelvanDoc& document) -> QWidget* {
        auto* view = new RecordingSheetView;
        // Both views are registered with the document, because the structure page is a view in its
        // own right: the routing test finds it as the active view, with the sheet view next on the
        // route.
        document.AddView(view);
        document.AddView(view->StructureView());
        return view;
    });
}

struct PaneExpectation {
    int id;
    const char* title;
    bool normalMode;   // visible in the normal mode; the print mode shows the others
};

// One table serves both modes: the normal mode's test compares with normalMode itself, the print
// mode's test with its opposite. The output pane is the exception, since the print mode's test
// skips it, so its false there is not checked.
constexpr PaneExpectation kPanes[] = {
    {CMainFrame::PANE_OUTPUT, "任务信息输出", true},
    {CMainFrame::PANE_BROWSER, "图纸浏览", true},
    {CMainFrame::PANE_NODE_PROPERTIES, "节点属性", true},
    {CMainFrame::PANE_INFORMATION, "信息浏览", true},
    {CMainFrame::PANE_DRAWING_LIST, "图纸列表", false},
    {CMainFrame::PANE_DRAWING_PROPERTIES, "图纸属性", false},
};

} // namespace

// The menus and the toolbar are compared as whole lists in order, so an item, a separator or a new
// place for one has to be entered here too. The ids are compared where the grouping matters, the
// texts where the wording does.
TEST_F(FrameTest, TheNormalModeShowsItsMenusToolbarAndPanes)
{
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    ASSERT_TRUE(Doc()) << "the program starts with a new project";
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("无标题1"));

    EXPECT_EQ(MenuTitles(frame), (QStringList{"项目/产品", "业务", "设置", "帮助(&H)"}));
    // The menus stand in the order of the titles checked above: 0 is the project menu, 1 the work
    // menu, 2 the settings and 3 the help.
    const std::vector<QMenu*>& menus = frame.NormalMenus();
    EXPECT_EQ(ItemTexts(menus[0]), (QStringList{"新建(&N)", "打开(&O)", "关闭(&C)", "保存(&S)", "另存为(&A)...",
                                                "项目打包(&B)", "退出(&X)"}));
    // Sent by hand in place of opening the menu, so that the definitions' items are up to date
    // before they are read.
    emit menus[1]->aboutToShow();
    // The built-in BOM definitions of the new project stand between find and signing.
    std::vector<int> work = {ID_ADD_DRAWINGS, ID_FIND, 0};
    const int definitions = Doc()->GetProject().m_cBomConfig.GetBomDefineCount();
    ASSERT_GT(definitions, 0);
    // The ids count from one above ID_BOM_DEFINITION_FIRST, so the definition at index 0 has the
    // offset 1. With two definitions the menu holds the offsets 1 and 2 between the two
    // separators.
    for (int n = 1; n <= definitions; ++n)
        work.push_back(ID_BOM_DEFINITION_FIRST + n);
    work.insert(work.end(), {0, ID_SIGN_DRAWINGS, 0, ID_REPORT_OUTPUT, 0, ID_BATCH_PDF, ID_BATCH_PLT});
    EXPECT_EQ(ItemIds(menus[1]->actions()), work);
    EXPECT_EQ(ItemTexts(menus[3]), (QStringList{"关于 VantorBOM(&A)...", "VantorBOM 帮助(&H)"}));
    EXPECT_EQ(Action(ID_ADD_DRAWINGS)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_EQ(Action(ID_HELP_CONTENTS)->shortcut(), QKeySequence(Qt::Key_F1));

    // isVisibleTo asks whether the widget would show if the frame were shown. It tells a toolbar
    // or pane hidden by the mode from one that is merely not on the screen yet.
    EXPECT_TRUE(frame.MainToolBar()->isVisibleTo(&frame));
    EXPECT_FALSE(frame.PrintToolBar()->isVisibleTo(&frame));
    EXPECT_EQ(frame.MainToolBar()->windowTitle(), QStringLiteral("标准"));
    EXPECT_EQ(ItemIds(frame.MainToolBar()->actions()),
              (std::vector<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_ADD_DRAWINGS, ID_FIND, 0, ID_SETTINGS, 0,
                                ID_BATCH_PDF, ID_BATCH_PLT, 0, ID_VIEW_OUTPUT, ID_VIEW_BROWSER, 0, ID_HELP_CONTENTS}));
    EXPECT_EQ(Action(ID_VIEW_OUTPUT)->iconText(), QStringLiteral("任务信息输出"));
    EXPECT_EQ(Action(ID_VIEW_OUTPUT)->statusTip(), QStringLiteral("显示任务信息输出窗口"));
    EXPECT_EQ(Action(ID_BATCH_PLT)->toolTip(), QStringLiteral("批量打印/输出PLT"));

    for (const PaneExpectation& pane : kPanes) {
        EXPECT_EQ(frame.Pane(pane.id)->windowTitle(), QString::fromUtf8(pane.title));
        EXPECT_EQ(frame.Pane(pane.id)->isVisibleTo(&frame), pane.normalMode) << pane.title;
    }
    EXPECT_EQ(frame.dockWidgetArea(frame.Pane(CMainFrame::PANE_OUTPUT)), Qt::BottomDockWidgetArea);
    EXPECT_EQ(frame.dockWidgetArea(frame.Pane(CMainFrame::PANE_INFORMATION)), Qt::RightDockWidgetArea);
    EXPECT_EQ(frame.dockWidgetArea(frame.Pane(CMainFrame::PANE_DRAWING_LIST)), Qt::LeftDockWidgetArea);
    // Qt leaves the pane that is asked about out of the list, so 2 stands for a group of three
    // tabs.
    EXPECT_EQ(frame.tabifiedDockWidgets(frame.Pane(CMainFrame::PANE_BROWSER)).size(), 2);
    SaveScreenshot(frame, QStringLiteral("main-frame-normal.png"));
}

// Walks through one whole round: the PDF command saves the project's alignment and sets its own,
// and the close command puts the saved one back. A second round with the PLT command then shows
// that nothing is left over from the first.
TEST_F(FrameTest, BatchPdfEntersThePrintModeAndItsCloseCommandLeavesIt)
{
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    CPrintSettingConfig& settings = *Doc()->GetProject().m_pPrintSettingConfig;
    // Any value other than the 4 that the PDF command sets would do. Here 1 is saved, 4 takes its
    // place while the print mode lasts, and 1 comes back at the close, so each of the three steps
    // can be seen.
    settings.AlignMode = 1;

    Action(ID_BATCH_PDF)->trigger();
    EXPECT_TRUE(frame.IsPrintModeShown());
    EXPECT_TRUE(Doc()->GetSheetView()->IsInPrintMode());
    EXPECT_EQ(Doc()->GetProject().m_nOutputToPDF, 1);
    EXPECT_EQ(MainUserPreference::m_nTaskType.Value(), 1);
    EXPECT_EQ(settings.AlignMode, 4);
    EXPECT_EQ(frame.SavedAlignMode(Doc()), 1);
    EXPECT_EQ(MenuTitles(frame), (QStringList{"文件", "设置", "帮助(&H)"}));
    EXPECT_EQ(ItemTexts(frame.PrintMenus()[0]), (QStringList{"输出(&P)", "预览(&O)", "关闭(&C)"}));
    EXPECT_FALSE(frame.MainToolBar()->isVisibleTo(&frame));
    EXPECT_TRUE(frame.PrintToolBar()->isVisibleTo(&frame));
    EXPECT_EQ(frame.PrintToolBar()->windowTitle(), QStringLiteral("PDF"));
    EXPECT_EQ(frame.AlignButton()->text(), QStringLiteral("对齐方式"));
    EXPECT_EQ(ItemTexts(frame.AlignButton()->menu()),
              (QStringList{"正中对齐", "左上对齐", "左下对齐", "右上对齐", "右下对齐"}));
    QStringList zoom;
    for (int i = 0; i < frame.ZoomCombo()->count(); ++i)
        zoom << frame.ZoomCombo()->itemText(i);
    // The toolbar's zooms, and the zoom that fits the first sheet in its place among them when it
    // is none of them.
    QStringList zooms{"10%", "20%", "30%", "50%", "100%"};
    const QString fitted = frame.ZoomCombo()->currentText();
    if (!zooms.contains(fitted)) {
        qsizetype place = 0;
        // Finds the first zoom that is not smaller than the fitted one, with the percent sign cut
        // off for the comparison. For 42% the loop passes 10, 20 and 30 and stops at 50, so 42%
        // goes in at index 3. A fitted zoom above 100% runs to the end and is appended, which is
        // why the size is tested first.
        while (place < zooms.size() && zooms[place].chopped(1).toInt() < fitted.chopped(1).toInt())
            ++place;
        zooms.insert(place, fitted);
    }
    EXPECT_EQ(zoom, zooms);
    for (const PaneExpectation& pane : kPanes) {
        if (pane.id == CMainFrame::PANE_OUTPUT)
            continue;
        EXPECT_EQ(frame.Pane(pane.id)->isVisibleTo(&frame), !pane.normalMode) << pane.title;
    }
    // The sheet view's commands: only its close is built so far.
    EXPECT_TRUE(Action(ID_CLOSE_PRINT_MODE)->isEnabled());
    SaveScreenshot(frame, QStringLiteral("main-frame-print.png"));

    Action(ID_CLOSE_PRINT_MODE)->trigger();
    EXPECT_FALSE(frame.IsPrintModeShown());
    EXPECT_FALSE(Doc()->GetSheetView()->IsInPrintMode());
    EXPECT_EQ(MenuTitles(frame), (QStringList{"项目/产品", "业务", "设置", "帮助(&H)"}));
    EXPECT_EQ(settings.AlignMode, 1);
    // The value -1 says that no alignment is kept for this project. If the 1 stayed behind,
    // leaving the print mode the next time would write it over whatever the user had chosen since.
    EXPECT_EQ(frame.SavedAlignMode(Doc()), -1);
    EXPECT_FALSE(Action(ID_CLOSE_PRINT_MODE)->isEnabled());

    // A batch print afterwards finds no stale alignment to put back.
    settings.AlignMode = 3;
    Action(ID_BATCH_PLT)->trigger();
    EXPECT_TRUE(frame.IsPrintModeShown());
    EXPECT_EQ(Doc()->GetProject().m_nOutputToPDF, 0);
    EXPECT_EQ(MainUserPreference::m_nTaskType.Value(), 0);
    Action(ID_CLOSE_PRINT_MODE)->trigger();
    // The 3 differs both from the 1 put back in the first round and from the 4 of the PDF command,
    // so finding it here shows that neither was written in the second round.
    EXPECT_EQ(settings.AlignMode, 3);
}

// Both batch commands enter the print mode even with an empty sheet list. The reason is then given
// twice, as a line in the output pane and as writing on the paper, and the line names the command
// that was used.
TEST_F(FrameTest, ABatchWithNothingCheckedSaysWhatToCheck)
{
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    struct Case {
        int command;
        const char* named; // the command the text tells the user to give again
    };
    for (const Case& c : {Case{ID_BATCH_PDF, "批量输出PDF"}, Case{ID_BATCH_PLT, "批量打印/输出PLT"}}) {
        SCOPED_TRACE(c.named);
        // Only the lines added from here on are searched, so the second command cannot pass on a
        // line left by the first.
        const auto before = OutputLines().size();
        Action(c.command)->trigger();
        ASSERT_TRUE(frame.IsPrintModeShown());
        ASSERT_TRUE(Doc()->m_cSheetList.empty());
        const QString said = QStringLiteral("没有要输出的图纸：请在“产品结构树”中勾选图纸（勾选装配体时其零件一并勾选），再点“%1”")
                                 .arg(QString::fromUtf8(c.named));
        EXPECT_TRUE(OutputLines().mid(before).contains(said)) << OutputLines().mid(before).join(u'\n').toStdString();
        // The empty paper says it too: grey writing on its upper half.
        QWidget* view = dynamic_cast<QWidget*>(Doc()->GetSheetView());
        ASSERT_TRUE(view);
        // Handles the events still waiting after the mode change, so that the picture taken next
        // shows the view as it has settled.
        QCoreApplication::processEvents();
        const QImage shown = view->grab().toImage();
        // Counts the pixels that have exactly the writing's grey. Smoothed edges of the letters
        // have other shades and do not count, so the test asks for a modest number of pixels
        // rather than an exact one, and needs no knowledge of the font.
        int writing = 0;
        for (int y = 0; y < shown.height() / 2; ++y)
            for (int x = 0; x < shown.width(); ++x)
                writing += QColor(shown.pixel(x, y)) == QColor(0x60, 0x60, 0x60);
        EXPECT_GT(writing, 100);
        SaveScreenshot(frame, QStringLiteral("main-frame-nothing-checked.png"));
        Action(ID_CLOSE_PRINT_MODE)->trigger();
    }
}

// Two projects are open at once, one in the print mode with a saved alignment of 2 and one that
// never entered it. A single saved value shared by the frame would be written into the wrong
// project here.
TEST_F(FrameTest, TheSavedAlignmentBelongsToItsOwnProject)
{
    Start();
    CMainFrame& frame = Frame();
    CQuorelDelvanDoc* first = Doc();
    first->GetProject().m_pPrintSettingConfig->AlignMode = 2;
    Action(ID_BATCH_PDF)->trigger();
    ASSERT_TRUE(frame.IsPrintModeShown());

    Action(ID_FILE_NEW)->trigger();
    CQuorelDelvanDoc* second = Doc();
    ASSERT_NE(second, first);
    EXPECT_FALSE(frame.IsPrintModeShown()) << "the new project's tab is in the normal mode";
    second->GetProject().m_pPrintSettingConfig->AlignMode = 0;
    // The second project has nothing saved, so leaving the print mode must not touch its
    // alignment. Had the first project's value been used, the 0 would have become 2.
    frame.ExitPrintMode(second);
    EXPECT_EQ(second->GetProject().m_pPrintSettingConfig->AlignMode, 0);

    // The subwindows are listed in the order of their creation, so the front one belongs to the
    // project the program started with.
    frame.MdiArea()->setActiveSubWindow(frame.MdiArea()->subWindowList().front());
    ASSERT_EQ(Doc(), first);
    EXPECT_TRUE(frame.IsPrintModeShown()) << "switching back to a project in print mode shows the print mode";
    Action(ID_CLOSE_PRINT_MODE)->trigger();
    EXPECT_EQ(first->GetProject().m_pPrintSettingConfig->AlignMode, 2);
}

// The table gives each command's state with a project open and without one. Commands that need a
// document turn off when it closes, those of the frame and the application stay on, and those
// without a handler are off in both columns. The id 20001 is the item of the first BOM definition.
TEST_F(FrameTest, ItemsAreEnabledByWhoHandlesThemAndCheckedByTheirState)
{
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    struct Case {
        int id;
        bool withProject;
        bool withoutProject;
    };
    const Case cases[] = {
        {ID_FILE_NEW, true, true},          {ID_FILE_OPEN, true, true},        {ID_FILE_CLOSE, true, false},
        {ID_FILE_SAVE, true, false},        {ID_FILE_SAVE_AS, true, false},    {ID_ADD_DRAWINGS, true, false},
        {ID_FIND, false, false},            {ID_SIGN_DRAWINGS, false, false},  {ID_BATCH_PDF, true, true},
        {ID_SETTINGS, true, true},          {ID_APP_ABOUT, true, true},        {ID_HELP_CONTENTS, true, true},
        {ID_FILE_PRINT, false, false},      {ID_CLOSE_PRINT_MODE, false, false}, {20001, true, false},
        {ID_FILE_MRU_FILE1, false, false},
    };
    // Called by hand for the first round only. The second round has no such call, so closing the
    // project must itself bring the states up to date.
    frame.UpdateCommandStates();
    for (const Case& c : cases)
        EXPECT_EQ(Action(c.id)->isEnabled(), c.withProject) << c.id;

    // Focus, view changes and opening menus bring the states up to date; so does the idle timer.
    m_app->Documents()->CloseDocument(Doc());
    ASSERT_FALSE(Doc());
    for (const Case& c : cases)
        EXPECT_EQ(Action(c.id)->isEnabled(), c.withoutProject) << c.id;

    EXPECT_TRUE(Action(ID_VIEW_OUTPUT)->isChecked());
    Action(ID_VIEW_OUTPUT)->trigger();
    EXPECT_FALSE(frame.Pane(CMainFrame::PANE_OUTPUT)->isVisibleTo(&frame));
    EXPECT_FALSE(Action(ID_VIEW_OUTPUT)->isChecked());
    Action(ID_VIEW_OUTPUT)->trigger();
    EXPECT_TRUE(frame.Pane(CMainFrame::PANE_OUTPUT)->isVisibleTo(&frame));
    EXPECT_TRUE(Action(ID_VIEW_OUTPUT)->isChecked());

    // The preference is compared only as zero or not zero, so the check holds whichever way it
    // stood before. The second run of the command at the end switches it back again.
    const int shown = MainUserPreference::m_nShowPrintOptionDlg.Value();
    frame.RouteCommand(ID_SHOW_PRINT_OPTIONS);
    EXPECT_EQ(MainUserPreference::m_nShowPrintOptionDlg.Value() != 0, shown == 0);
    EXPECT_EQ(Action(ID_SHOW_PRINT_OPTIONS)->isChecked(), shown == 0);
    frame.RouteCommand(ID_SHOW_PRINT_OPTIONS);
}

TEST_F(FrameTest, StandardShortcutsWorkAndCommandsWithoutAHandlerAreDisabled)
{
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    frame.activateWindow();
    // Key presses reach the shortcuts only while the window is active, so without this wait the
    // key checks below would depend on timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // The menus' own shortcuts where they name one, the desktop's standard keys for the others.
    struct Case {
        int id;
        QList<QKeySequence> shortcuts;
    };
    const Case cases[] = {
        {ID_FILE_NEW, {QKeySequence(Qt::CTRL | Qt::Key_N)}},
        {ID_FILE_OPEN, QKeySequence::keyBindings(QKeySequence::Open)},
        {ID_FILE_SAVE, QKeySequence::keyBindings(QKeySequence::Save)},
        {ID_FILE_PRINT, QKeySequence::keyBindings(QKeySequence::Print)},
        {ID_ADD_DRAWINGS, {QKeySequence(Qt::CTRL | Qt::Key_A)}},
        {ID_HELP_CONTENTS, {QKeySequence(Qt::Key_F1)}},
        {ID_FILE_SAVE_AS, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Action(c.id)->shortcuts(), c.shortcuts) << c.id;
        EXPECT_EQ(CMainFrame::ShortcutsOf(c.id), c.shortcuts) << c.id;
    }
    // Guards the comparison above, which two empty lists would also pass, and the save key sent
    // below, which would then be no key at all.
    EXPECT_FALSE(QKeySequence::keyBindings(QKeySequence::Save).isEmpty());

    // The keys reach their commands: save asks where to save the changed new project, open what
    // to open.
    Doc()->SetModifiedFlag(true);
    QTest::keySequence(&frame, QKeySequence::Save);
    ASSERT_EQ(prompts.fileDialogCaptions.size(), 1u) << "save";
    QTest::keySequence(&frame, QKeySequence::Open);
    // The captions add up over the test, so 2 means that the open key asked exactly once after the
    // save key had asked once.
    ASSERT_EQ(prompts.fileDialogCaptions.size(), 2u) << "open";

    // Commands nobody handles are shown disabled in their menus and on the toolbar, and their
    // shortcuts do nothing.
    for (const int id : {ID_FIND, ID_SIGN_DRAWING, ID_PLT_PDF_SETTINGS, ID_WATERMARK_SETTINGS, ID_FORM_LIST_SETTINGS,
                         ID_SCALE_LIST_SETTINGS}) {
        EXPECT_FALSE(frame.CommandStateOf(id).enabled) << id;
        EXPECT_FALSE(Action(id)->isEnabled()) << id;
        EXPECT_FALSE(frame.RouteCommand(id)) << id;
    }
    EXPECT_EQ(Action(ID_FIND)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    QTest::keyClick(&frame, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(prompts.fileDialogCaptions.size(), 2u);
    EXPECT_TRUE(prompts.messages.empty());
    // A modified project asks to be saved when it is closed; clearing the flag keeps that question
    // from coming up once the checks are done.
    Doc()->SetModifiedFlag(false);
}

// A command goes along the route until someone returns true. The test puts a taker in at the view,
// at the frame and at the application in turn, and ends with a command that nobody takes.
TEST_F(FrameTest, CommandsGoToTheViewThenTheDocumentThenTheFrameThenTheApplication)
{
    Start();
    CMainFrame& frame = Frame();
    // A view that takes the add-drawings command before its document.
    struct TakingView : BasicSheetView {
        int taken = 0;
        bool OnCommand(int id) override
        {
            // Everything but the one command goes on to the base class, so the view otherwise
            // behaves like the ordinary one. Returning true ends the route, which keeps the
            // document from opening its dialog.
            if (id != ID_ADD_DRAWINGS)
                return BasicSheetView::OnCommand(id);
            ++taken;
            return true;
        }
        bool UpdateCommandUI(int id, CommandState& state) override
        {
            if (id == ID_ADD_DRAWINGS) {
                // The check mark serves as a sign by which the test knows that the state came from
                // this view and not from the document behind it.
                state.checked = true;
                return true;
            }
            return BasicSheetView::UpdateCommandUI(id, state);
        }
    };
    TakingView* view = nullptr;
    // The function writes through a reference to the local pointer, so each call replaces it with
    // the view just made. The pointer is null until the new project below has been created, and
    // the test asserts on it before using it.
    frame.SetSheetViewFactory([&view](CQuorelDelvanDoc& document) -> QWidget* {
        view = new TakingView;
        document.AddView(view);
        document.AddView(view->StructureView());
        return view;
    });
    Action(ID_FILE_NEW)->trigger();
    ASSERT_TRUE(view);
    // The structure page is the active view; the sheet view comes next on the route.
    EXPECT_EQ(frame.GetActiveView(), static_cast<DocumentView*>(view->StructureView()));
    EXPECT_TRUE(frame.CommandStateOf(ID_ADD_DRAWINGS).checked);
    EXPECT_TRUE(frame.RouteCommand(ID_ADD_DRAWINGS));
    EXPECT_EQ(view->taken, 1);
    EXPECT_TRUE(prompts.dialogTitles.empty()) << "the document's dialog was not opened";

    // A part of the program takes over a frame command that did nothing.
    int settingsRuns = 0;
    frame.Commands().Add(ID_SETTINGS, [&settingsRuns] { ++settingsRuns; });
    Action(ID_SETTINGS)->trigger();
    EXPECT_EQ(settingsRuns, 1);

    // The application's new command is reached through all of them.
    const std::size_t projects = m_app->Documents()->Documents().size();
    EXPECT_TRUE(frame.RouteCommand(ID_FILE_NEW));
    EXPECT_EQ(m_app->Documents()->Documents().size(), projects + 1);
    // A command nobody handles is refused.
    EXPECT_FALSE(frame.RouteCommand(ID_SIGN_DRAWINGS));
}

// The busy test has to come before anything else the batch commands do. The test therefore looks
// at everything they would change: the mode of the frame and of the view, the alignment, its saved
// copy and the task type.
TEST_F(FrameTest, BatchCommandsWhileDrawingsAreReadShowTheBusyMessageAndChangeNothing)
{
    pooltest::FakeDrawings drawings;
    drawings.Set(QStringLiteral("held.dwg"), pooltest::Outcome::Hold);
    Start(drawings.Factory());
    CMainFrame& frame = Frame();
    ASSERT_EQ(Doc()->AddDrawingFiles({QStringLiteral("/nowhere/held.dwg")}, false), 1);
    frame.StartTasks();
    // Waits until the fake drawing is really being held in its reading. Without this the commands
    // could come before the work has begun, and the busy test would have nothing to find.
    ASSERT_TRUE(drawings.WaitHolding(1));
    CPrintSettingConfig& settings = *Doc()->GetProject().m_pPrintSettingConfig;
    settings.AlignMode = 1;
    // The task type is a user preference and not part of the project, so its value is noted here
    // instead of being assumed.
    const int taskType = MainUserPreference::m_nTaskType.Value();

    for (const int id : {ID_BATCH_PDF, ID_BATCH_PLT}) {
        // Emptied in each round, so that a size of 1 means one message from this command alone.
        prompts.messages.clear();
        Action(id)->trigger();
        ASSERT_EQ(prompts.messages.size(), 1u) << id;
        EXPECT_EQ(prompts.messages[0].text, QStringLiteral("加载图纸的过程中，该功能不可用！"));
        EXPECT_FALSE(frame.IsPrintModeShown());
        EXPECT_FALSE(Doc()->GetSheetView()->IsInPrintMode());
        EXPECT_EQ(settings.AlignMode, 1);
        EXPECT_EQ(MainUserPreference::m_nTaskType.Value(), taskType);
        EXPECT_EQ(frame.SavedAlignMode(Doc()), -1);
    }
    // Closing the project is refused the same way.
    prompts.messages.clear();
    EXPECT_FALSE(m_app->Documents()->CloseDocument(Doc()));
    ASSERT_EQ(prompts.messages.size(), 1u);

    // Lets the held reading go and waits for its end, so that no work is still running when the
    // test finishes. The one drawing in the project also shows that the refused commands did not
    // disturb the batch.
    drawings.ReleaseHolds();
    ASSERT_TRUE(WaitForBatch());
    EXPECT_EQ(Doc()->GetProject().m_cDrawingDocs.size(), 1u);
}

// The same print mode meets two kinds of closing. The project's close command is used up by
// leaving the mode, while closing the window has to go through to the documents.
TEST_F(FrameTest, ClosingTheProjectInThePrintModeOnlyLeavesItButClosingTheProgramClosesIt)
{
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    Action(ID_BATCH_PDF)->trigger();
    ASSERT_TRUE(frame.IsPrintModeShown());

    Action(ID_FILE_CLOSE)->trigger();
    EXPECT_FALSE(frame.IsPrintModeShown());
    ASSERT_EQ(m_app->Documents()->Documents().size(), 1u) << "the project stays open";

    Action(ID_BATCH_PDF)->trigger();
    ASSERT_TRUE(frame.IsPrintModeShown());
    Doc()->SetModifiedFlag(true);
    // Answers the question whether to save with no, so the changes are dropped and the close can
    // go on. The single message counted at the end also shows that leaving the print mode asked
    // nothing of its own.
    prompts.buttonAnswers = {QMessageBox::No};
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(m_app->Documents()->Documents().empty());
    ASSERT_EQ(prompts.messages.size(), 1u) << "the modified project asked to be saved";
}

TEST_F(FrameTest, AProgramWhoseCloseWasCancelledIsNotClosing)
{
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    Doc()->SetModifiedFlag(true);
    prompts.buttonAnswers = {QMessageBox::Cancel};
    EXPECT_FALSE(frame.close());
    // The frame must take back its closing state when the user cancels. If it stayed set, the
    // close command in the print mode below would be taken for the program's end and would close
    // the project as well.
    EXPECT_FALSE(frame.IsClosing());
    EXPECT_EQ(m_app->Documents()->Documents().size(), 1u);

    // The print mode's close therefore still only leaves the print mode.
    Action(ID_BATCH_PDF)->trigger();
    Action(ID_FILE_CLOSE)->trigger();
    EXPECT_EQ(m_app->Documents()->Documents().size(), 1u);
}

// The view only claims that its output runs; nothing is printed. The frame asks the view about it
// when another subwindow is activated, and has to bring the printing project back to the front.
TEST_F(FrameTest, SwitchingProjectsIsRefusedWhileOutputRuns)
{
    Start();
    CMainFrame& frame = Frame();
    UseRecordingSheetViews(frame);
    Action(ID_FILE_NEW)->trigger();
    CQuorelDelvanDoc* printing = Doc();
    RecordingSheetView* view = RecordingViewOf(frame);
    ASSERT_TRUE(view);
    view->outputRunning = true;

    QMdiSubWindow* other = frame.MdiArea()->subWindowList().front();
    frame.MdiArea()->setActiveSubWindow(other);
    EXPECT_EQ(Doc(), printing);
    // Going back to the printing project activates a subwindow too, so a count of 1 also shows
    // that this second change does not bring up the message again.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("正在打印中，暂时不能切换窗口！"));

    // The same activation as before, with only the flag changed, now goes through. The count of
    // messages stays at 1, so the switch is silent.
    view->outputRunning = false;
    frame.MdiArea()->setActiveSubWindow(other);
    EXPECT_NE(Doc(), printing);
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(FrameTest, TheBomDefinitionsOfTheActiveProjectBecomeMenuItems)
{
    Start();
    CMainFrame& frame = Frame();
    UseRecordingSheetViews(frame);
    Action(ID_FILE_NEW)->trigger();
    CBOMConfig& boms = Doc()->GetProject().m_cBomConfig;
    // Fills the list up to 17, one more than the menu's 16 offsets up to the first dead item need.
    // The names follow the count: with 5 definitions present the first one added is number 6 and
    // the last is number 17, whatever number the project starts with.
    while (boms.GetBomDefineCount() < 17)
        boms.AddBomDefine(std::make_unique<CBomDefine>(QStringLiteral("汇总%1").arg(boms.GetBomDefineCount() + 1)));

    QMenu* work = frame.NormalMenus()[1];
    emit work->aboutToShow();
    QStringList names;
    for (const QAction* action : work->actions())
        if (action->data().toInt() > ID_BOM_DEFINITION_FIRST && action->isVisible())
            names << action->text();
    ASSERT_EQ(names.size(), 17);
    EXPECT_EQ(names[0], boms.GetBomDefineAt(0)->Name);
    EXPECT_EQ(names[16], QStringLiteral("汇总17"));
    EXPECT_TRUE(Action(ID_BOM_DEFINITION_FIRST + 15)->isEnabled());
    EXPECT_FALSE(Action(ID_BOM_DEFINITION_FIRST + 16)->isEnabled()) << "the items from 20016 on do nothing";
    // Ends the opening begun by hand above, so that the command below is given with the menu
    // closed.
    emit work->aboutToHide();

    // The offset is one higher than the index, so the item with the offset 2 has to hand over the
    // definition at index 1.
    Action(ID_BOM_DEFINITION_FIRST + 2)->trigger();
    ASSERT_EQ(RecordingViewOf(frame)->bomViews.size(), 1u);
    EXPECT_EQ(RecordingViewOf(frame)->bomViews[0], boms.GetBomDefineAt(1));

    // Without a project the menu holds no definitions.
    m_app->Documents()->CloseAllDocuments();
    emit work->aboutToShow();
    // An item may still be in the menu as long as it is hidden, so the check asks for both its
    // visibility and its id.
    for (const QAction* action : work->actions())
        EXPECT_FALSE(action->isVisible() && action->data().toInt() > ID_BOM_DEFINITION_FIRST);
}

TEST_F(FrameTest, HelpOpensTheHelpPageWithTheDesktop)
{
    Start();
    Action(ID_HELP_CONTENTS)->trigger();
    ASSERT_EQ(desktop.opened.size(), 1);
    // Both sides are brought to their canonical form, so two spellings of the same path, through a
    // link or with dots in it, compare as equal.
    EXPECT_EQ(QFileInfo(desktop.opened[0]).canonicalFilePath(),
              QFileInfo(LanguageFolder() + QStringLiteral("/Help.html")).canonicalFilePath());
}

// Calls the frame directly in the order that a piece of work keeps: start with its text, then the
// limit, the steps and the stop. After the stop the text is back at ready and the bar is hidden.
TEST_F(FrameTest, TheStatusBarShowsTheProgressOfWorkOnThisThread)
{
    Start();
    CMainFrame& frame = Frame();
    frame.OnProgressStart(QStringLiteral("正在读入文件a.bom"));
    frame.OnProgressSetLimit(10);
    EXPECT_EQ(frame.StatusText()->text(), QStringLiteral("正在读入文件a.bom"));
    EXPECT_EQ(frame.StatusProgress()->width(), 240);
    EXPECT_EQ(frame.StatusProgress()->maximum(), 10);
    for (int step = 1; step <= 4; ++step) {
        frame.OnProgressStep();
        EXPECT_EQ(frame.StatusProgress()->value(), step) << "a limit of 10 redraws at every step";
    }
    frame.OnProgressStop();
    EXPECT_EQ(frame.StatusText()->text(), QStringLiteral("就绪"));
    EXPECT_FALSE(frame.StatusProgress()->isVisibleTo(&frame));
}

TEST_F(FrameTest, ReportAndPackagingCommandsWorkOnTheActiveProject)
{
    Start();
    QStringList checked;
    // The answer runs in place of the user: it reads the checked tables while the dialog still
    // exists and then rejects it, so no report is written. The cast to a reference throws if a
    // different dialog comes up, which fails the test.
    prompts.dialogAnswers.push_back([&checked](QDialog& dialog) {
        checked = dynamic_cast<CTableOutputDlg&>(dialog).CheckedTables();
        return int(QDialog::Rejected);
    });
    Action(ID_REPORT_OUTPUT)->trigger();
    ASSERT_EQ(prompts.dialogTitles.size(), 1u);
    EXPECT_EQ(prompts.dialogTitles[0], QStringLiteral("报表输出"));
    EXPECT_EQ(checked, QStringList{"产品结构树"}) << "from the main frame every table of the sheet view";

    // Packaging asks where to write the archive first; no answer, no dialog.
    Action(ID_PROJECT_PACKAGING)->trigger();
    ASSERT_EQ(prompts.fileDialogCaptions.size(), 1u);
    EXPECT_EQ(prompts.fileDialogCaptions[0], QStringLiteral("项目打包"));
    // Still the one title of the report dialog, so packaging stopped at the unanswered file
    // question.
    EXPECT_EQ(prompts.dialogTitles.size(), 1u);

    // With no project left both commands must end without asking anything, so the two counts stay
    // where they were.
    m_app->Documents()->CloseAllDocuments();
    for (const int id : {ID_REPORT_OUTPUT, ID_PROJECT_PACKAGING})
        Action(id)->trigger();
    EXPECT_EQ(prompts.dialogTitles.size(), 1u) << "nothing without a project";
    EXPECT_EQ(prompts.fileDialogCaptions.size(), 1u);
}

// Only checks which dialog the command opens. The routing test adds a handler of its own for the
// same command, whereas here the program's own handling is in place.
TEST_F(FrameTest, TheSettingsCommandRunsTheSetManager)
{
    Start();
    Action(ID_SETTINGS)->trigger();
    ASSERT_EQ(prompts.dialogTitles.size(), 1u);
    EXPECT_EQ(prompts.dialogTitles[0], QStringLiteral("信息提取及汇总表配置管理器"));
}
