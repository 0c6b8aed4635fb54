// The output pane: the lines written for report records and messages, their colours, clearing,
// copying and hiding, and reports flushed from a thread other than the window's.
#include "app/shell/CommandIds.h"
#include "app/shell/tests/FrameTestSupport.h"
#include "core/model/CReport.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <thread>

using namespace frametest;

namespace {

// The colours follow the code behind a line: black for -1, red for the E lines and blue for the W
// lines. The tests compare these exact values.
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(8, 56, 255);

// Looks an entry up by the command id held in the action's data, so the tests depend neither on
// its text nor on its place. An id that no action carries gives nullptr, and the callers use the
// result unchecked, so the id must be in the menu.
QAction* MenuItem(QMenu* menu, int id)
{
    for (QAction* action : menu->actions())
        if (action->data().toInt() == id)
            return action;
    return nullptr;
}

} // namespace

TEST_F(FrameTest, ReportRecordsBecomeLinesColouredByTheirKind)
{
    Start();
    struct Case {
        int code;
        const char* description;
        const char* message1;
        const char* message2;
        const char* line;
        QColor colour;
    };
    // The pair 600 and 601 pins the border between E and W; -1 gives the bare description.
    // Messages are joined with ", ". An empty second message adds nothing, as for 802, but an
    // empty first one keeps its place when the second is filled, so 803 ends in ", , ignored!".
    const Case cases[] = {
        {-1, "图纸信息提取成功", "", "", "图纸信息提取成功", kBlack},
        {0, "未知错误", "", "", "E0:未知错误", kRed},
        {600, "x", "", "", "E600:x", kRed},
        {601, "图纸中不包含任何图框，或者图框不封闭", "", "", "W601:图纸中不包含任何图框，或者图框不封闭", kBlue},
        {1, "文件打开错误", "a.dwg", "read", "E1:文件打开错误, a.dwg, read", kRed},
        {802, "图纸的关键词信息为空", "a.dwg", "", "W802:图纸的关键词信息为空, a.dwg", kBlue},
        {803, "重复添加的档案文件被忽略", "", "ignored!", "W803:重复添加的档案文件被忽略, , ignored!", kBlue},
    };
    CReport report;
    for (const Case& c : cases)
        report.addRecord(c.code, QString::fromUtf8(c.description), QString::fromUtf8(c.message1),
                         QString::fromUtf8(c.message2));
    Frame().OutputReport(report);
    Frame().OutputMessage(606, QStringLiteral("文件a.dwg已经存在,忽略"));
    Frame().OutputMessage(-1, QStringLiteral("任务被取消"));

    const QStringList lines = OutputLines();
    ASSERT_EQ(lines.size(), std::size(cases) + 2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(lines[int(i)], QString::fromUtf8(cases[i].line));
        EXPECT_EQ(OutputColour(int(i)), cases[i].colour) << cases[i].line;
    }
    EXPECT_EQ(lines[7], QStringLiteral("W606:文件a.dwg已经存在,忽略"));
    EXPECT_EQ(OutputColour(7), kBlue);
    EXPECT_EQ(lines[8], QStringLiteral("任务被取消"));
    EXPECT_EQ(OutputColour(8), kBlack);
    EXPECT_EQ(Frame().OutputPane()->FindList()->count(), 0) << "the find tab stays empty";
    EXPECT_EQ(Frame().OutputPane()->Tabs()->tabText(0), QStringLiteral("生成"));
    EXPECT_EQ(Frame().OutputPane()->Tabs()->tabText(1), QStringLiteral("查找"));
}

TEST_F(FrameTest, TheOutputContextMenuClearsCopiesAndHides)
{
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    COutputList* list = frame.OutputPane()->BuildList();
    frame.OutputMessage(1, QStringLiteral("first"));
    frame.OutputMessage(-1, QStringLiteral("second"));
    frame.OutputMessage(601, QStringLiteral("third"));

    QMenu* menu = list->ContextMenu();
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    EXPECT_EQ(texts, (QStringList{"清空(&E)", "复制(&C)", "隐藏(&H)"}));

    // Selected from the bottom up, yet the copied text starts with "first": copying follows the
    // order of the list, not that of the selecting.
    list->item(2)->setSelected(true);
    list->item(0)->setSelected(true);
    // The menu is never opened here, so the signal is emitted by hand before the state of the copy
    // entry is read.
    emit menu->aboutToShow();
    ASSERT_TRUE(MenuItem(menu, ID_EDIT_COPY)->isEnabled());
    MenuItem(menu, ID_EDIT_COPY)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("E1:first\nW601:third"));
    // Emptied so that the next comparison can pass only if Ctrl+Insert copies the text anew.
    QApplication::clipboard()->clear();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("E1:first\nW601:third"));

    MenuItem(menu, ID_EDIT_CLEAR)->trigger();
    EXPECT_EQ(list->count(), 0);
    frame.OutputMessage(-1, QStringLiteral("again"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(OutputColour(0), kBlack) << "the new first line takes its own kind's colour";
    emit menu->aboutToShow();
    EXPECT_FALSE(MenuItem(menu, ID_EDIT_COPY)->isEnabled()) << "nothing selected";

    MenuItem(menu, ID_OUTPUT_HIDE)->trigger();
    EXPECT_FALSE(frame.OutputPane()->isVisibleTo(&frame));
    frame.UpdateCommandStates();
    EXPECT_FALSE(frame.Action(ID_VIEW_OUTPUT)->isChecked());
}

TEST_F(FrameTest, ReportsFlushedOnAnotherThreadReachThePaneOnItsOwn)
{
    Start();
    std::thread worker([this] {
        CReport report;
        report.addRecord(1, QStringLiteral("文件打开错误"), QStringLiteral("a.dwg"));
        Frame().OutputReport(report);
        Frame().OutputMessage(606, QStringLiteral("twice"));
    });
    // Joining without running the event loop proves that both calls return without waiting for the
    // window's thread; if they waited, the join would never end. The worker's report is gone by
    // the time the lines appear.
    worker.join();
    EXPECT_TRUE(OutputLines().isEmpty()) << "no widget is touched from the worker";
    ASSERT_TRUE(RunUntil([this] { return OutputLines().size() == 2; }));
    EXPECT_EQ(OutputLines(), (QStringList{"E1:文件打开错误, a.dwg", "W606:twice"}));
}

TEST_F(FrameTest, TheLastOfManyLinesIsInViewOnceTheEventLoopRuns)
{
    Start();
    Frame().show();
    COutputList* list = Frame().OutputPane()->BuildList();
    for (int i = 0; i < 300; ++i)
        Frame().OutputMessage(-1, QStringLiteral("第%1行").arg(i));
    QCoreApplication::processEvents();
    // The rectangle is in viewport coordinates, so it lies inside the viewport only if the whole
    // last line can be seen.
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    EXPECT_TRUE(list->viewport()->rect().contains(last)) << "the list shows its last line";
    EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
}
