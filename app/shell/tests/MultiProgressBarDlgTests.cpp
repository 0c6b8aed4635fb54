/*
 * Tests the workers' progress dialog on its own, without the program around it. Progress is
 * recorded through Bars(), either by meters on a worker thread or directly, and the labels and
 * bars show it once Refresh or the dialog's timer has run. Cancelling is only reported as a
 * command, and the dialog stays open.
 */
#include "app/shell/CMultiProgressBarDlg.h"
#include "office/pool/CDelvanProgressMeter.h"
#include "platform/testing/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Handles events until the label reads the text or two seconds have passed.
bool WaitForText(const QLabel* label, const QString& text)
{
    QElapsedTimer timer;
    timer.start();
    while (label->text() != text && timer.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return label->text() == text;
}

TEST(MultiProgressBarDlg, OneBarPerWorker)
{
    // The number of bars follows the processors within bounds: none still gives one bar, 3 give 3,
    // and 16 give only 8.
    const std::pair<int, int> cases[] = {{0, 1}, {3, 3}, {16, 8}};
    for (const auto& [processors, bars] : cases) {
        CMultiProgressBarDlg dialog(nullptr, processors);
        EXPECT_EQ(dialog.Bars().GetCount(), bars) << processors;
    }
}

TEST(MultiProgressBarDlg, ShowsWhatTheWorkersMetersRecorded)
{
    CMultiProgressBarDlg dialog(nullptr, 2);
    dialog.show();
    // A worker drives its meter; the dialog is not touched from there.
    std::thread worker([&] {
        CDelvanProgressMeter meter(&dialog.Bars());
        meter.setPrefix(L"assembly.dwg");
        meter.start(L"Delv Information...");
        meter.setLimit(200);
        for (int i = 0; i < 100; ++i)
            meter.meterProgress();
        // The first meter still holds bar 0, so this one gets bar 1, and its stop sets that bar
        // back to ready. The first is never stopped: its bar still stands at 100 of 200 after the
        // thread has ended.
        CDelvanProgressMeter other(&dialog.Bars());
        other.start(L"Reading");
        other.stop();
    });
    // The thread has to be finished before Refresh, so that the values compared below are final.
    worker.join();
    dialog.Refresh();
    EXPECT_EQ(dialog.GetLabel(0)->text(), QStringLiteral("assembly.dwg--Delv Information..."));
    EXPECT_EQ(dialog.GetBar(0)->maximum(), 200);
    EXPECT_EQ(dialog.GetBar(0)->value(), 100);
    EXPECT_EQ(dialog.GetLabel(1)->text(), QStringLiteral("就绪"));
    EXPECT_EQ(dialog.GetBar(1)->value(), 0);

    // The timer brings an ended bar up to date.
    dialog.Bars().EndBar(0);
    EXPECT_TRUE(WaitForText(dialog.GetLabel(0), QStringLiteral("就绪")));
    EXPECT_EQ(dialog.GetBar(0)->value(), 0);
}

TEST(MultiProgressBarDlg, CancelAsksTheMainWindowAndStaysOpen)
{
    CMultiProgressBarDlg dialog(nullptr, 2);
    std::vector<int> commands;
    QObject::connect(&dialog, &CMultiProgressBarDlg::commandSent, [&](int command) { commands.push_back(command); });
    dialog.show();
    dialog.GetCancelButton()->click();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    dialog.close();
    // The button, the Escape key and close() each send the command once, which makes three, and
    // none of them hides the dialog.
    EXPECT_EQ(commands, std::vector<int>(3, ID_CANCEL_TASKS));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
}

TEST(MultiProgressBarDlg, SitsAtTheMainWindowsBottomRight)
{
    QMainWindow window;
    window.setGeometry(100, 80, 1024, 720);
    window.show();
    CMultiProgressBarDlg dialog(nullptr, 4);
    dialog.Bars().StartBar(0, QStringLiteral("gearbox.dwg--Delv Information..."));
    dialog.Bars().SetBarRange(10, 0);
    for (int i = 0; i < 6; ++i)
        dialog.Bars().StepBar(0);
    dialog.PlaceDialog(&window);
    dialog.show();
    dialog.Refresh();
    EXPECT_EQ(dialog.width(), 600);
    // This point lies one pixel beyond the window's last one, which is why it is compared with x
    // plus width; QRect::right() would be one less.
    const QPoint corner = window.mapToGlobal(QPoint(window.width(), window.height()));
    const QRect frame = dialog.frameGeometry();
    EXPECT_EQ(frame.x() + frame.width(), corner.x());
    EXPECT_EQ(frame.y() + frame.height(), corner.y());
    // Every row and the button are inside the dialog, one row below the other.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(dialog.rect().contains(dialog.GetBar(i)->geometry())) << i;
        EXPECT_LT(dialog.GetLabel(i)->geometry().right(), dialog.GetBar(i)->geometry().left()) << i;
        if (i > 0) {
            EXPECT_GT(dialog.GetBar(i)->geometry().top(), dialog.GetBar(i - 1)->geometry().bottom()) << i;
        }
    }
    EXPECT_GT(dialog.GetCancelButton()->geometry().top(), dialog.GetBar(3)->geometry().bottom());
    EXPECT_TRUE(dialog.grab().save(platform::testing::TestHomeDir() + QStringLiteral("/progress-dialog.png")));
}

} // namespace
