// xserver-session SHOTS-DIR EXAMPLES-DIR: the program in a real X server with a window manager
// (run-in-xserver starts both), not offscreen. It copies the example project and drawings into a
// fresh folder, starts the program on the copy and works it with real input sent through the X
// server by xdotool at the places of the program's own widgets: a click on a part in
// "产品结构树", the arrow keys, Space on the row's check, the toolbar buttons into the print mode
// and back, Ctrl+A with a batch of drawings chosen in the add-drawings dialog. Each step checks
// what the program did; pictures of the whole screen, as the X server holds it, go into
// SHOTS-DIR. Exit status 0 when every step did what it should, 1 otherwise, 2 for bad arguments.
#include "app/shell/CAddFileDialog.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CMultiProgressBarDlg.h"
#include "app/shell/CQuorelDelvanApp.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/CommandIds.h"
#include "app/shell/DocumentManager.h"
#include "app/testing/RunUntil.h"
#include "app/testing/ScriptedPrompts.h"
#include "app/views/CQuorelDelvanView.h"
#include "app/views/CTreeGridCellCheck.h"
#include "app/views/CTreeGridCtrl.h"
#include "app/views/CTreeNode.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductStructureNode.h"
#include "core/model/CProductUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {

using qdtest::RunUntil;

void Settle(int milliseconds = 300)
{
    RunUntil([] { return false; }, milliseconds);
}

// xdotool with the arguments; false when it fails.
bool Xdo(const QStringList& arguments)
{
    const int status = QProcess::execute(QStringLiteral("xdotool"), arguments);
    if (status != 0)
        std::fprintf(stderr, "xserver-session: xdotool %s: status %d\n", qPrintable(arguments.join(u' ')), status);
    return status == 0;
}

// A left click at a point of the widget, through the X server's pointer.
bool ClickAt(const QWidget& widget, QPoint point)
{
    const QPoint global = widget.mapToGlobal(point);
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()), QString::number(global.y()),
                QStringLiteral("click"), QStringLiteral("1")});
}

// Keys (xdotool's names, such as "Down" or "ctrl+a") to the window that has the focus.
bool PressKeys(const QString& keys)
{
    return Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), keys});
}

// Runs a check between events, at most every 10 ms, on every event of the application: unlike a
// timer's, its turn never waits behind a stream of posted events.
class EveryFewEvents : public QObject {
public:
    explicit EveryFewEvents(std::function<void()> check) : m_check(std::move(check))
    {
        m_since.start();
        qApp->installEventFilter(this);
    }
    ~EveryFewEvents() override { Stop(); }
    void Stop() { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        if (!m_checking && m_since.hasExpired(10)) {
            m_checking = true;
            m_check();
            m_since.start();
            m_checking = false;
        }
        return false;
    }

private:
    std::function<void()> m_check;
    QElapsedTimer m_since;
    bool m_checking = false;
};

class Session {
public:
    Session(CQuorelDelvanApp& app, const QDir& shots) : m_app(app), m_shots(shots) {}

    CMainFrame& Frame() const { return *m_app.MainFrame(); }
    CQuorelDelvanDoc& Doc() const { return *Frame().GetActiveDocument(); }

    CTreeGridCtrl* StructureGrid() const
    {
        auto* view = dynamic_cast<CQuorelDelvanView*>(Doc().GetSheetView());
        if (!view || view->Tabs()->count() == 0)
            return nullptr;
        return const_cast<CTreeGridCtrl*>(view->TabGrid(view->Tabs()->tabText(0)));
    }

    // The screen as the X server shows it, as <n>-<name>.png, once what changed is painted.
    bool Shoot(const QString& name, const QString& shows)
    {
        Settle();
        return ShootNow(name, shows);
    }

    // The screen as it is now.
    bool ShootNow(const QString& name, const QString& shows)
    {
        const QString file = m_shots.filePath(QStringLiteral("%1-%2.png").arg(++m_count, 2, 10, QLatin1Char('0')).arg(name));
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        if (screen.isNull() || !screen.save(file)) {
            std::fprintf(stderr, "xserver-session: cannot write %s\n", qPrintable(file));
            return false;
        }
        std::printf("%s: %s\n", qPrintable(file), qPrintable(shows));
        return true;
    }

    // The first part with a drawing of its own under an assembly: its product-structure row.
    int PartRow(QString* key) const
    {
        const CTreeGridCtrl* grid = StructureGrid();
        if (!grid)
            return -1;
        for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
            const CTreeNode* treeNode = grid->GetRowTreeNode(row);
            const auto* node = treeNode ? treeNode->ItemData<CProductStructureNode>() : nullptr;
            if (node && !node->IsAssembly() && node->GetDesignArchive() && node->m_pUnit) {
                *key = node->m_pUnit->m_strKey;
                return row;
            }
        }
        return -1;
    }

    ScriptedPrompts prompts;
    QString copies;   // the folder of drawings the batch adds

private:
    CQuorelDelvanApp& m_app;
    QDir m_shots;
    int m_count = 0;
};

// A step: empty when it did what it should, else what went wrong.
using Step = QString (*)(Session&);

QString MainWindow(Session& s)
{
    CMainFrame& frame = s.Frame();
    if (!RunUntil([&] { return frame.windowHandle() && frame.windowHandle()->isExposed(); }, 10000))
        return QStringLiteral("the main window was not shown");
    Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(frame.winId())});
    if (!RunUntil([&] { return frame.isActiveWindow(); }, 10000))
        return QStringLiteral("the main window did not become active");
    s.Shoot(QStringLiteral("main-window"), QStringLiteral("the main window with the example project open, as the window manager shows it"));
    return {};
}

QString ClickAPartAndMoveWithTheKeys(Session& s)
{
    CTreeGridCtrl* grid = s.StructureGrid();
    QString key;
    const int row = s.PartRow(&key);
    if (!grid || row < 0)
        return QStringLiteral("no part in the product structure");
    grid->EnsureVisible(row, 1);
    Settle();
    QRect cell;
    if (!grid->GetCellRect(row, 2, cell) || !ClickAt(*grid->viewport(), cell.center()))
        return QStringLiteral("cannot click the row of %1").arg(key);
    if (!RunUntil([&] { return grid->GetFocusCell().row == row && grid->hasFocus(); }, 5000))
        return QStringLiteral("a click on %1 did not put the focus on its row (focus row %2)").arg(key).arg(grid->GetFocusCell().row);
    s.Shoot(QStringLiteral("part-clicked"), QStringLiteral("the part %1 clicked in the product structure, its properties in the panes").arg(key));

    // Down and Up again: the focus follows the keys.
    if (row + 1 < grid->GetRowCount()) {
        PressKeys(QStringLiteral("Down"));
        if (!RunUntil([&] { return grid->GetFocusCell().row == row + 1; }, 5000))
            return QStringLiteral("Down did not move the focus from row %1 (now %2)").arg(row).arg(grid->GetFocusCell().row);
    }
    PressKeys(QStringLiteral("Up"));
    if (!RunUntil([&] { return grid->GetFocusCell().row == row; }, 5000))
        return QStringLiteral("Up did not bring the focus back to row %1 (now %2)").arg(row).arg(grid->GetFocusCell().row);

    // Space checks the row, so that its sheet goes to the print mode.
    CTreeGridCellCheck* check = grid->GetRowCheckCell(row);
    if (!check)
        return QStringLiteral("the row of %1 has no check").arg(key);
    const bool before = check->GetCheck();
    PressKeys(QStringLiteral("space"));
    if (!RunUntil([&] { return check->GetCheck() != before; }, 5000))
        return QStringLiteral("Space did not flip the check of %1").arg(key);
    if (!check->GetCheck())
        PressKeys(QStringLiteral("space"));
    return {};
}

QString PrintModeAndBack(Session& s)
{
    CMainFrame& frame = s.Frame();
    QWidget* pdf = frame.MainToolBar()->widgetForAction(frame.Action(ID_BATCH_PDF));
    if (!pdf || !ClickAt(*pdf, pdf->rect().center()))
        return QStringLiteral("no toolbar button for the PDF batch");
    if (!RunUntil([&] { return frame.IsPrintModeShown(); }, 10000))
        return QStringLiteral("the toolbar button did not open the print mode");
    const QString zoom = frame.ZoomCombo()->currentText();
    s.Shoot(QStringLiteral("print-mode"), QStringLiteral("the print mode of the checked sheet, the zoom combo at %1").arg(zoom));
    if (!zoom.endsWith(u'%'))
        return QStringLiteral("the zoom combo shows no percentage in the print mode (\"%1\")").arg(zoom);

    QWidget* close = frame.PrintToolBar()->widgetForAction(frame.Action(ID_CLOSE_PRINT_MODE));
    if (!close || !ClickAt(*close, close->rect().center()))
        return QStringLiteral("no toolbar button that closes the print mode");
    if (!RunUntil([&] { return !frame.IsPrintModeShown(); }, 10000))
        return QStringLiteral("the close button did not leave the print mode");
    return {};
}

QString AddABatch(Session& s)
{
    CMainFrame& frame = s.Frame();
    const QStringList files = QDir(s.copies).entryList({QStringLiteral("*.dxf")}, QDir::Files, QDir::Name);
    const std::size_t drawingsBefore = s.Doc().GetProject().m_cDrawingDocs.size();
    MainUserPreference::m_strDefaultAddFilePath = s.copies;
    bool shown = false;
    s.prompts.dialogAnswers.push_back([&](QDialog& dialog) {
        // The dialog as its command shows it; the user works it with the mouse and the keys.
        auto& chooser = dynamic_cast<CAddFileDialog&>(dialog);
        chooser.setWindowModality(Qt::ApplicationModal);
        chooser.show();
        shown = RunUntil([&] { return chooser.windowHandle() && chooser.windowHandle()->isExposed(); }, 10000);
        // The folder's files are listed by a thread of the dialog's.
        auto* list = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
        RunUntil([&] { return list && list->model() && list->model()->rowCount(list->rootIndex()) == files.size(); }, 10000);
        Settle();
        if (!list || list->model()->rowCount(list->rootIndex()) == 0)
            return int(QDialog::Rejected);
        // A click on the first file previews it; Ctrl+A chooses them all, Return adds them.
        ClickAt(*list->viewport(), list->visualRect(list->model()->index(0, 0, list->rootIndex())).center());
        RunUntil([&] { return !chooser.PreviewFile().isEmpty(); }, 5000);
        s.Shoot(QStringLiteral("add-drawings"), QStringLiteral("the add-drawings dialog in a folder of %1 drawings, previewing %2")
                                                    .arg(files.size())
                                                    .arg(QFileInfo(chooser.PreviewFile()).fileName()));
        PressKeys(QStringLiteral("ctrl+a"));
        PressKeys(QStringLiteral("Return"));
        RunUntil([&] { return !chooser.isVisible(); }, 10000);
        return chooser.result();
    });
    // The workers' results keep the event loop busy until the batch ends, holding timers back: the
    // progress dialog is looked at between any two events, and taken the first time it names a
    // file with files left to do.
    QString during;
    EveryFewEvents watcher([&] {
        CMultiProgressBarDlg* progress = frame.ProgressDialog();
        if (!during.isEmpty() || !progress || !progress->isVisible())
            return;
        const QProgressBar& total = *progress->GetTotalBar();
        int named = 0;
        int moving = 0;
        for (const QLabel* label : progress->findChildren<QLabel*>())
            named += label->text().endsWith(QStringLiteral(".dxf")) ? 1 : 0;
        for (const QProgressBar* bar : progress->findChildren<QProgressBar*>())
            moving += bar != &total && bar->value() > bar->minimum() ? 1 : 0;
        if (named == 0 || total.value() >= total.maximum())
            return;
        during = QStringLiteral("\"%1\", %2 workers naming their files, %3 bars past their start")
                     .arg(progress->GetTotalLabel()->text())
                     .arg(named)
                     .arg(moving);
        progress->repaint();
        s.ShootNow(QStringLiteral("progress"), QStringLiteral("the progress dialog during the batch: ") + during);
    });
    PressKeys(QStringLiteral("ctrl+a"));
    if (!RunUntil([&] { return !s.prompts.dialogTitles.empty(); }, 10000) || !shown)
        return QStringLiteral("Ctrl+A did not open the add-drawings dialog");
    CMultiProgressBarDlg* progress = frame.ProgressDialog();
    if (!progress)
        return QStringLiteral("no progress dialog for the batch");
    if (!RunUntil([&] { return !progress->isVisible(); }, 180000))
        return QStringLiteral("the batch did not end");
    watcher.Stop();
    if (during.isEmpty())
        return QStringLiteral("the progress dialog never named a file while files were left");
    Settle();
    const std::size_t added = s.Doc().GetProject().m_cDrawingDocs.size() - drawingsBefore;
    s.Shoot(QStringLiteral("after-batch"), QStringLiteral("the main window after adding %1 drawings").arg(added));
    if (added != static_cast<std::size_t>(files.size()))
        return QStringLiteral("%1 of %2 drawings were added").arg(added).arg(files.size());
    return {};
}

struct Named {
    const char* name;
    Step run;
};

constexpr Named kSteps[] = {
    {"the main window opens and is activated", MainWindow},
    {"a click on a part, the arrow keys and Space in the product structure", ClickAPartAndMoveWithTheKeys},
    {"the print mode and back through the toolbar", PrintModeAndBack},
    {"a batch of drawings added with Ctrl+A and its progress", AddABatch},
};

// The examples copied into folder/project, and copies of their drawings into folder/batch
// (copies of each); the copied project's path.
QString CopyExamples(const QDir& examples, const QDir& folder, int copies, QString* batch)
{
    folder.mkpath(QStringLiteral("project"));
    folder.mkpath(QStringLiteral("batch"));
    const QDir project(folder.filePath(QStringLiteral("project")));
    *batch = folder.filePath(QStringLiteral("batch"));
    for (const QString& name : examples.entryList(QDir::Files)) {
        QFile::copy(examples.filePath(name), project.filePath(name));
        if (!name.endsWith(QStringLiteral(".dxf")))
            continue;
        for (int i = 1; i <= copies; ++i)
            QFile::copy(examples.filePath(name), QDir(*batch).filePath(QStringLiteral("%1-%2.dxf").arg(name.chopped(4)).arg(i, 2, 10, QLatin1Char('0'))));
    }
    return project.filePath(QStringLiteral("gear-pump.bom"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication::setOrganizationName(QStringLiteral("Kestrin"));
    QApplication::setApplicationName(QStringLiteral("Quorel Delvan 1.0 Talvex"));
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("QuorelDelvan"));
    if (argc != 3) {
        std::fprintf(stderr, "usage: xserver-session SHOTS-DIR EXAMPLES-DIR\n");
        return 2;
    }
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        std::fprintf(stderr, "xserver-session: runs on an X server only, not on \"%s\"\n", qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    const QDir shots(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(shots.absolutePath());
    QDir work(QDir::home().filePath(QStringLiteral("xserver-session")));
    QString batch;
    const QString project = CopyExamples(QDir(QString::fromLocal8Bit(argv[2])), work, 60, &batch);

    CQuorelDelvanApp::Options options;
    options.languageFolder = QStringLiteral(QD_SOURCE_DIR "/app/res/Language");
    CQuorelDelvanApp app(options);
    Session session(app, QDir(shots.absolutePath()));
    session.copies = batch;
    if (!app.InitInstance({QStringLiteral("QuorelDelvan"), project}) || !app.MainFrame()->GetActiveDocument()) {
        std::fprintf(stderr, "xserver-session: %s did not open\n", qPrintable(project));
        return 1;
    }
    app.MainFrame()->resize(1400, 900);

    int failed = 0;
    for (const Named& step : kSteps) {
        const QString fault = step.run(session);
        std::printf("%s: %s%s\n", fault.isEmpty() ? "ok  " : "FAIL", step.name, fault.isEmpty() ? "" : qPrintable(QStringLiteral(": ") + fault));
        if (!fault.isEmpty()) {
            ++failed;
            session.Shoot(QStringLiteral("failed"), QString::fromUtf8(step.name));
            break;
        }
    }
    for (const ScriptedPrompts::Shown& shown : session.prompts.messages)
        std::printf("message: %s\n", qPrintable(shown.text));
    std::fflush(stdout);
    for (const auto& document : app.Documents()->Documents())
        document->SetModifiedFlag(false);
    app.ExitInstance();
    return failed ? 1 : 0;
}
