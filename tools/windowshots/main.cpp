// shots DIR [PROJECT]: starts the program offscreen as a user starts it, opens the project (the
// gear-pump example of the source tree by default) and writes a picture of the main window in
// each of its states into DIR, one PNG file per state, with one line per picture on the standard
// output saying what it shows. The states are a table: a new state is one more entry.
#include "app/settings/CAllsetTabCtrl.h"
#include "app/settings/CBomAllSettingDlg.h"
#include "app/shell/CAddFileDialog.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CQuorelDelvanApp.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/CommandIds.h"
#include "app/shell/DockPane.h"
#include "app/shell/DocumentManager.h"
#include "app/shell/ProductStructureViewInterface.h"
#include "app/shell/SheetViewInterface.h"
#include "app/testing/RunUntil.h"
#include "app/testing/ScriptedPrompts.h"
#include "app/views/CQuorelDelvanView.h"
#include "app/views/CTreeGridCtrl.h"
#include "app/views/CUserBomView.h"
#include "app/shell/CBrowserView.h"
#include "app/shell/CDrawingBrowserBar.h"
#include "office/preview/CDrawingPreviewRenderer.h"
#include "app/shell/CQuorelTableViewBar.h"
#include "core/extraction/CBOMConfig.h"
#include "core/extraction/CBomDefine.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductStructureNode.h"
#include "core/model/CProductUnit.h"
#include "core/model/CResourceString.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

using qdtest::RunUntil;

// Lets the event loop lay out and paint what changed.
void Settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class Session {
public:
    Session(CQuorelDelvanApp& app, QDir folder) : m_app(app), m_folder(std::move(folder)) {}

    CMainFrame& Frame() const { return *m_app.MainFrame(); }
    CQuorelDelvanDoc& Doc() const { return *Frame().GetActiveDocument(); }
    CQuorelDelvanView* SheetView() const { return dynamic_cast<CQuorelDelvanView*>(Doc().GetSheetView()); }

    // Writes the picture of the widget as <n>-<name>.png; false when it cannot be written.
    bool Save(QWidget& widget, const QString& name, const QString& shows)
    {
        Settle();
        const QString file = m_folder.filePath(QStringLiteral("%1-%2.png").arg(++m_count, 2, 10, QLatin1Char('0')).arg(name));
        if (!widget.grab().save(file)) {
            std::fprintf(stderr, "shots: cannot write %s\n", qPrintable(file));
            return false;
        }
        std::printf("%s: %s\n", qPrintable(file), qPrintable(shows));
        return true;
    }

    // The sheet a user looks at first: a part's drawing that an assembly lists, else the first.
    CDrawingWindow* PartWindow(QString* key) const
    {
        const CProductStructure& structure = *Doc().GetProject().m_pProductStructure;
        std::function<CProductStructureNode*(CProductStructureNode*)> find = [&](CProductStructureNode* node) {
            for (CProductStructureNode* child = node->m_pFirstChild; child; child = child->m_pNextCousin) {
                if (node != &structure.m_cRootNode && child->GetDesignArchive())
                    return child;
                if (CProductStructureNode* found = find(child))
                    return found;
            }
            return static_cast<CProductStructureNode*>(nullptr);
        };
        if (CProductStructureNode* part = find(const_cast<CProductStructureNode*>(&structure.m_cRootNode))) {
            *key = part->m_pUnit ? part->m_pUnit->m_strKey : QString();
            return part->GetDesignArchive();
        }
        const auto& windows = Doc().GetProject().m_cDrawingWindows;
        if (windows.empty())
            return nullptr;
        *key = windows.front()->GetKey();
        return windows.front().get();
    }

    // The product-structure tab's tree grid; null while the page has none.
    CTreeGridCtrl* StructureGrid() const
    {
        CQuorelDelvanView* view = SheetView();
        if (!view || view->Tabs()->count() == 0)
            return nullptr;
        return const_cast<CTreeGridCtrl*>(view->TabGrid(view->Tabs()->tabText(0)));
    }

    ScriptedPrompts prompts;

private:
    CQuorelDelvanApp& m_app;
    QDir m_folder;
    int m_count = 0;
};

// ---- The states

// Clicks the product-structure row that shows text, as a user selects it: whether it was there.
bool SelectRow(Session& s, const QString& text)
{
    CTreeGridCtrl* grid = s.StructureGrid();
    if (!grid || text.isEmpty())
        return false;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row) {
        for (int col = 0; col < grid->GetColumnCount(); ++col) {
            if (grid->GetItemText(row, col) != text)
                continue;
            grid->EnsureVisible(row, col);
            QRect rect;
            if (!grid->GetCellRect(row, col, rect))
                return false;
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            return true;
        }
    }
    return false;
}

bool ProductStructure(Session& s)
{
    QString key;
    CDrawingWindow* part = s.PartWindow(&key);
    QString shows = QStringLiteral("the product-structure page");
    if (part && SelectRow(s, key))
        shows += QStringLiteral(" with the part %1 selected").arg(key);
    else
        shows += QStringLiteral(" (no part to select)");
    // The panes the selection fills share one dock place with the browser: each in front once.
    s.Frame().Pane(CMainFrame::PANE_NODE_PROPERTIES)->raise();
    bool saved = s.Save(s.Frame(), QStringLiteral("product-structure"),
                        shows + QStringLiteral(", the node-properties pane in front with its file, sheet and title block"));

    // The information pane lists the tables other than the title block: a part has none, so its
    // assembly is selected, whose detail list the pane shows.
    s.Frame().Pane(CMainFrame::PANE_INFORMATION)->raise();
    CProductStructure& structure = *s.Doc().GetProject().m_pProductStructure;
    const CProductStructureNode* node = part ? structure.FindNode(nullptr, key, 1, 1) : nullptr;
    const CProductStructureNode* assembly = node ? node->m_pParent : nullptr;
    const QString assemblyKey = assembly && assembly->m_pUnit ? assembly->m_pUnit->m_strKey : QString();
    QString information = QStringLiteral("the product-structure page");
    if (SelectRow(s, assemblyKey))
        information += QStringLiteral(" with the assembly %1 selected").arg(assemblyKey);
    QString table;
    if (CQuorelTableViewBar* pane = s.Frame().InformationPane())
        table = pane->Combo()->currentText();
    saved = s.Save(s.Frame(), QStringLiteral("information"),
                   information + QStringLiteral(", the information pane in front showing its table \"%1\"").arg(table)) && saved;
    // The part again, for the browser.
    SelectRow(s, key);
    return saved;
}

bool Browser(Session& s)
{
    QString key;
    CDrawingWindow* part = s.PartWindow(&key);
    if (!part)
        return s.Save(s.Frame(), QStringLiteral("browser"), QStringLiteral("the browser pane, empty: the project has no sheet"));
    s.Frame().Pane(CMainFrame::PANE_BROWSER)->raise();
    s.Frame().PreviewDrawingWindow(part);
    // The preview is drawn on a thread of its own: the picture waits for it ("等待..." until then).
    const CDrawingBrowserBar* browser = s.Frame().BrowserPane();
    const bool drawn = browser && browser->View() && RunUntil([browser, part] {
        const CDrawingPreviewRenderer& renderer = browser->View()->Renderer();
        return renderer.CurrentWindow() == part && renderer.IsReady() && !renderer.IsWaiting() && !renderer.Picture().isNull();
    }, 20000);
    if (!drawn)
        std::fprintf(stderr, "shots: the browser pane did not finish drawing %s\n", qPrintable(key));
    return s.Save(s.Frame(), QStringLiteral("browser"), QStringLiteral("the browser pane showing the sheet of %1").arg(key)) && drawn;
}

bool SummaryBom(Session& s)
{
    const CBOMConfig& boms = s.Doc().GetProject().m_cBomConfig;
    // The standard parts' list: the built-in detail list has every column it sums (the materials
    // list also needs a weight column).
    int definition = -1;
    for (int i = 0; i < boms.GetBomDefineCount(); ++i)
        if (boms.GetBomDefineAt(i)->Name == QStringLiteral("标准件清单"))
            definition = i;
    if (definition < 0)
        definition = boms.GetBomDefineCount() > 1 ? 1 : 0;
    if (boms.GetBomDefineCount() == 0)
        return true;
    s.Frame().RouteCommand(ID_BOM_DEFINITION_FIRST + 1 + definition);
    int rows = 0;
    if (auto* bom = dynamic_cast<CUserBomView*>(s.Frame().GetActiveView()))
        rows = bom->Grid()->GetRowCount() - bom->Grid()->GetFixedRowCount();
    const bool saved = s.Save(s.Frame(), QStringLiteral("summary-bom"),
                              QStringLiteral("the summary-BOM tab \"%1\" with %2 rows")
                                  .arg(boms.GetBomDefineAt(definition)->Name)
                                  .arg(rows));
    if (CQuorelDelvanView* view = s.SheetView())
        view->Tabs()->setCurrentIndex(0);
    return saved;
}

bool PrintMode(Session& s)
{
    CQuorelDelvanDoc& doc = s.Doc();
    // The sheets checked in the product structure go to the output; with none checked, all of them.
    if (CTreeGridCtrl* grid = s.StructureGrid())
        grid->SetAllChecks(true);
    const auto* structure = dynamic_cast<ProductStructureViewInterface*>(doc.GetProductStructureView());
    if (!structure || structure->CheckedDesignWindows().empty())
        for (const auto& window : doc.GetProject().m_cDrawingWindows)
            doc.m_cSheetList.push_back(window.get());
    s.Frame().Action(ID_BATCH_PDF)->trigger();
    QComboBox* zoom = s.Frame().ZoomCombo();
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("30%")));
    s.Frame().RouteCommand(ID_ZOOM);
    const bool saved = s.Save(s.Frame(), QStringLiteral("print-mode"),
                              QStringLiteral("the print mode of a PDF batch: %1 sheets arranged on %2 papers")
                                  .arg(doc.m_cSheetList.size())
                                  .arg(doc.m_cSheets.size()));
    s.Frame().Action(ID_CLOSE_PRINT_MODE)->trigger();
    return saved;
}

bool AllSettings(Session& s)
{
    CBomAllSettingDlg dialog(QString(), &s.Frame());
    dialog.show();
    dialog.resize(dialog.sizeHint().expandedTo(QSize(820, 600)));
    bool saved = true;
    for (int tab = 0; tab < dialog.TabCtrl()->count(); ++tab) {
        dialog.TabCtrl()->setCurrentIndex(tab);
        const QString label = dialog.TabCtrl()->tabText(tab);
        saved = s.Save(dialog, QStringLiteral("settings-%1").arg(tab + 1),
                       QStringLiteral("the all-settings dialog on its page \"%1\"").arg(label)) && saved;
    }
    dialog.reject();
    return saved;
}

bool AddDrawings(Session& s)
{
    const CResourceString filter(195, QString());
    CAddFileDialog dialog(&s.Frame(), filter.Text());
    QString file;
    for (const auto& drawing : s.Doc().GetProject().m_cDrawingDocs) {
        if (QFileInfo::exists(drawing->GetFileName())) {
            file = drawing->GetFileName();
            break;
        }
    }
    if (!file.isEmpty())
        dialog.setDirectory(QFileInfo(file).absolutePath());
    dialog.resize(960, 560);
    dialog.show();
    // The folder's files are listed by a thread of the dialog's.
    RunUntil([] { return false; }, 700);
    if (!file.isEmpty()) {
        // As a click on the file does: it becomes current and is previewed.
        dialog.selectFile(file);
        emit dialog.currentChanged(file);
    }
    const bool saved = s.Save(dialog, QStringLiteral("add-drawings"),
                              file.isEmpty() ? QStringLiteral("the add-drawings dialog")
                                             : QStringLiteral("the add-drawings dialog previewing %1").arg(QFileInfo(file).fileName()));
    dialog.reject();
    return saved;
}

struct State {
    const char* name;
    bool (*take)(Session&);
};

constexpr State kStates[] = {
    {"product structure with a part selected", ProductStructure},
    {"browser pane showing the part's sheet", Browser},
    {"summary-BOM view", SummaryBom},
    {"print mode with the sheets arranged", PrintMode},
    {"all-settings dialog, every page", AllSettings},
    {"add-drawings dialog with a preview", AddDrawings},
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setOrganizationName(QStringLiteral("Kestrin"));
    QApplication::setApplicationName(QStringLiteral("Quorel Delvan 1.0 Talvex"));
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("QuorelDelvan"));
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: shots DIR [PROJECT]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.absolutePath())) {
        std::fprintf(stderr, "shots: cannot make %s\n", argv[1]);
        return 1;
    }
    const QString project = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(QD_SOURCE_DIR "/examples/gear-pump.bom");

    CQuorelDelvanApp::Options options;
    options.languageFolder = QStringLiteral(QD_SOURCE_DIR "/app/res/Language");
    CQuorelDelvanApp app(options);
    Session session(app, QDir(folder.absolutePath()));
    if (!app.InitInstance({QStringLiteral("QuorelDelvan"), project}))
        return 1;
    if (!app.MainFrame()->GetActiveDocument() || QDir::cleanPath(app.MainFrame()->GetActiveDocument()->GetPathName())
                                                     != QDir::cleanPath(QFileInfo(project).absoluteFilePath())) {
        std::fprintf(stderr, "shots: %s did not open\n", qPrintable(project));
        return 1;
    }
    CMainFrame& frame = *app.MainFrame();
    frame.resize(1400, 900);
    frame.show();
    Settle();
    for (const ScriptedPrompts::Shown& shown : session.prompts.messages)
        std::fprintf(stderr, "shots: message on opening: %s\n", qPrintable(shown.text));

    int failed = 0;
    for (const State& state : kStates) {
        if (!state.take(session)) {
            std::fprintf(stderr, "shots: no picture of the %s\n", state.name);
            ++failed;
        }
    }
    app.Documents()->Documents().front()->SetModifiedFlag(false);
    app.ExitInstance();
    return failed ? 1 : 0;
}
