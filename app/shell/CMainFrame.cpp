/*
 * Runs the main window: it builds menus, toolbars and dock panes, keeps a tabbed child window for
 * each open project and switches the layout between normal and print mode. User input arrives as a
 * command number, which RouteCommand offers to the active view, its sheet view, the document, the
 * frame and the application in turn; the same route decides whether a command is enabled. The
 * batch commands put the checked windows into the document's sheet list and enter print mode, and
 * ExitPrintMode empties it again. Drawings are extracted by a pool whose notices drive the
 * progress dialog. Create must succeed before the frame is used.
 */
#include "app/shell/CMainFrame.h"

#include "app/shell/BasicSheetView.h"
#include "app/shell/BasicStructureView.h"
#include "app/shell/CChildFrame.h"
#include "app/shell/CDrawingBrowserBar.h"
#include "app/shell/CDrawingView.h"
#include "app/shell/CGeneralProperViewBar.h"
#include "app/shell/CPropertiesWnd.h"
#include "app/shell/CQuorelTableViewBar.h"
#include "app/shell/ProjectWindowTitles.h"
#include "app/shell/PrinterChoice.h"
#include "app/shell/CMultiProgressBarDlg.h"
#include "office/pool/ExtractionService.h"
#include "app/shell/COutputWnd.h"
#include "app/shell/CQuorelDelvanApp.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/CommandIds.h"
#include "app/shell/CommandTexts.h"
#include "app/shell/DesktopOpener.h"
#include "app/shell/DockPane.h"
#include "app/shell/DocumentManager.h"
#include "app/shell/DrawingPreviewPane.h"
#include "app/shell/GeneralPropertiesPane.h"
#include "app/shell/MainFrameMenus.h"
#include "app/shell/MainFramePaneHost.h"
#include "app/shell/ProductStructureViewInterface.h"
#include "app/shell/ProjectPackagingCommand.h"
#include "app/shell/SheetViewInterface.h"
#include "app/shell/UserPrompts.h"
#include "app/views/ReportOutputCommand.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/MainUserPreference.h"
#include "core/config/RegistryPaths.h"
#include "core/extraction/CBOMConfig.h"
#include "core/extraction/CBomDefine.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "platform/RegistryStore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabBar>
#include <QThread>
#include <QToolBar>
#include <QToolButton>

namespace {

// How long the user-interface thread waits for a cancelled batch to end.
constexpr int kCancelPatienceMs = 30000;
// Four times a second the timer asks for the state of the commands again, which catches changes
// that no signal reports to the frame.
constexpr int kIdleUpdateMs = 250;
constexpr int kStatusProgressWidth = 240;
// Written into the saved pane state and compared by restoreState, which refuses a state with
// another number. Raise it when stored layouts no longer fit the panes and toolbars.
constexpr int kLayoutVersion = 1;
constexpr int kRegistryRoom = 2049;

// Commands whose items are checked while their state is.
constexpr int kCheckableCommands[] = {ID_VIEW_OUTPUT, ID_VIEW_BROWSER, ID_SHOW_PRINT_OPTIONS, ID_SHOW_ALL_PROPERTIES,
                                      ID_SHOW_DRAWING_LIST};
// Commands whose menu texts name no shortcut take the desktop's standard keys (the accelerator
// table gives the new project Ctrl+N and output Ctrl+P, both standard as well). A command without
// a handler (find, signing) has none: its items are disabled and its shortcut does nothing.
struct StandardShortcut {
    int id;
    QKeySequence::StandardKey key;
};
constexpr StandardShortcut kStandardShortcuts[] = {
    {ID_FILE_NEW, QKeySequence::New},
    {ID_FILE_OPEN, QKeySequence::Open},
    {ID_FILE_SAVE, QKeySequence::Save},
    {ID_FILE_PRINT, QKeySequence::Print},
};

// The layout values are read and written under this one key, so StoredBytes and StoreBytes stay in
// step.
QString WorkspaceKey()
{
    QString root;
    getFullRegistryKestrinSoftRoot(root, kRegistryRoom);
    return root + QStringLiteral("\\Workspace");
}

QByteArray StoredBytes(const QString& name)
{
    const auto value = platform::RegistryStore::User().QueryValue(WorkspaceKey(), name);
    // A missing value and one of another registry type both give empty bytes, which RestoreLayout
    // takes as nothing stored.
    if (!value || value->type != platform::RegistryType::String)
        return {};
    return QByteArray::fromBase64(value->text.toLatin1());
}

void StoreBytes(const QString& name, const QByteArray& bytes)
{
    // Binary window state is kept as Base64 text, because the value is written as a registry
    // string; StoredBytes decodes it again.
    platform::RegistryStore::User().SetValue(WorkspaceKey(), name,
                                             platform::RegistryValue::String(QString::fromLatin1(bytes.toBase64())));
}

// SheetViewInterface is not a widget type itself, hence the cross cast; it gives null for a null
// sheet or for one that is no widget, and the callers test for that.
QWidget* AsWidget(SheetViewInterface* sheet)
{
    return dynamic_cast<QWidget*>(sheet);
}

} // namespace

CMainFrame::CMainFrame(CQuorelDelvanApp& app) : CMainFrame(app, Options()) {}

CMainFrame::CMainFrame(CQuorelDelvanApp& app, Options options) : m_app(app), m_options(std::move(options))
{
    // The default factory, used until SetSheetViewFactory replaces it. A factory also has to
    // register its views with the document, as CreateChildFrame does not do it: here both the
    // sheet view and the structure view inside it are added.
    m_fnMakeSheetView = [](CQuorelDelvanDoc& document) -> QWidget* {
        auto* view = new BasicSheetView;
        document.AddView(view);
        document.AddView(view->StructureView());
        return view;
    };
}

// The child widgets are deleted by the Qt base classes after this body and after the frame's own
// members are gone. Signals sent during that time would reach a half-destroyed frame, so the
// connections are cut first and m_bDestroying stops the handlers that test it.
CMainFrame::~CMainFrame()
{
    // The windows closing below tell the frame nothing any more.
    disconnect(qApp, nullptr, this, nullptr);
    if (m_pMdiArea)
        m_pMdiArea->disconnect(this);
    m_bDestroying = true;
    // Another frame may have been installed meanwhile, so the global pointers are cleared only if
    // they still point to this one.
    if (MainFrameInterface::Current() == this)
        MainFrameInterface::Install(nullptr);
    if (MainWindowOutput::Current() == this)
        MainWindowOutput::Install(nullptr);
    m_cIdleUpdate.stop();
    // The pool goes before the progress dialog, because its notices, such as OnTaskEnded, use the
    // dialog. Both go before Qt deletes the frame's children, of which the dialog is one.
    m_pExtraction.reset();
    m_pProgressDlg.reset();
}

// ---------------------------------------------------------------------------------------------
// Creation

bool CMainFrame::Create()
{
    setObjectName(QStringLiteral("MainFrame"));
    setAcceptDrops(true);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);

    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setViewMode(QMdiArea::TabbedView);
    m_pMdiArea->setDocumentMode(true);
    m_pMdiArea->setTabsClosable(true);
    m_pMdiArea->setTabShape(QTabWidget::Rounded);
    setCentralWidget(m_pMdiArea);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);

    // The order matters: the align button in the toolbar takes the menu made by CreateMenus, and
    // ShowModeLayout below needs the menus, both toolbars and the panes. The actions made on the
    // way get no state yet, because m_bReady is still false.
    AddFrameCommands();
    CreateMenus();
    CreateToolBars();
    CreateStatusBar();
    CreatePanes();

    if (DocumentManager* documents = m_app.Documents()) {
        connect(documents, &DocumentManager::documentRemoved, this, &CMainFrame::OnDocumentRemoved);
        connect(documents, &DocumentManager::recentFilesChanged, this, &CMainFrame::UpdateCommandStates);
    }

    m_pExtraction = std::make_unique<ExtractionService>(m_options.acceptHelpers);
    // A negative result means that the pool did not start. The frame is then left not ready and is
    // not installed as the current one, and the caller gets false.
    if (m_pExtraction->Start(m_options.processors, this) < 0) {
        m_pExtraction.reset();
        return false;
    }
    m_pExtraction->SetListener(this);
    MainFrameInterface::Install(this);
    MainWindowOutput::Install(this);

    // Set before ShowModeLayout, whose closing UpdateCommandStates returns at once while the flag
    // is false. From here on Action also gives new actions their state when it makes them.
    m_bReady = true;
    ShowModeLayout(false);
    connect(&m_cIdleUpdate, &QTimer::timeout, this, &CMainFrame::UpdateCommandStates);
    m_cIdleUpdate.start(kIdleUpdateMs);
    connect(qApp, &QApplication::focusChanged, this, &CMainFrame::UpdateCommandStates);
    return true;
}

// Returns the one action of a command, making it on first use. Menus, toolbars and shortcuts of
// both modes share it, so a single setEnabled or setChecked shows everywhere.
QAction* CMainFrame::Action(int id)
{
    if (const auto it = m_actions.find(id); it != m_actions.end())
        return it->second;
    auto* action = new QAction(this);
    const QString menuText = CommandTexts::MenuText(id);
    // A command without a menu text is labelled with its tool tip, so a toolbar-only command still
    // has a name.
    action->setText(menuText.isEmpty() ? CommandTexts::ToolTip(id) : menuText);
    action->setIconText(CommandTexts::ToolTip(id));
    action->setToolTip(CommandTexts::ToolTip(id));
    action->setStatusTip(CommandTexts::StatusTip(id));
    action->setIcon(MainFrameMenus::CommandIcon(id, *style()));
    action->setData(id);
    action->setShortcuts(ShortcutsOf(id));
    action->setCheckable(std::find(std::begin(kCheckableCommands), std::end(kCheckableCommands), id)
                         != std::end(kCheckableCommands));
    // The action holds no behaviour of its own: the trigger goes through the route, where the
    // active view gets the command before the frame does.
    connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
    // The frame holds every action, so that its shortcut works in either mode.
    addAction(action);
    m_actions[id] = action;
    // Actions for recent files and BOM definitions can be made while a menu opens, long after
    // Create. They get their state here rather than waiting for the next update.
    if (m_bReady && !m_bDestroying) {
        const CommandState state = CommandStateOf(id);
        action->setEnabled(state.enabled);
        action->setChecked(action->isCheckable() && state.checked);
    }
    return action;
}

// Builds one menu from its list of command numbers. Two of the numbers stand for runs of items
// that vary, and for those only a hidden separator is placed, carrying the number as its data.
QMenu* CMainFrame::CreatePopup(const PopupLayout& layout)
{
    auto* menu = new QMenu(MainFrameMenus::Title(layout), this);
    for (const int id : layout.items) {
        if (id == MainFrameMenus::kSeparator) {
            menu->addSeparator();
        } else if (id == MainFrameMenus::kRecentFiles || id == ID_BOM_DEFINITION_FIRST) {
            // A place for items made when the menu opens, with a separator after them.
            QAction* place = menu->addSeparator();
            // FillRecentFiles and FillBomDefinitions find their place by this number, insert in
            // front of it and show the separator when there is something to set apart.
            place->setData(id);
            place->setVisible(false);
        } else {
            menu->addAction(Action(id));
        }
    }
    // The items are filled in before the states are updated, so that new ones are covered. Both
    // fill methods return without a change when the menu has no place for them.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        FillRecentFiles(menu);
        FillBomDefinitions(menu);
        UpdateCommandStates();
    });
    return menu;
}

void CMainFrame::CreateMenus()
{
    for (const PopupLayout& layout : MainFrameMenus::NormalMenu())
        m_normalMenus.push_back(CreatePopup(layout));
    for (const PopupLayout& layout : MainFrameMenus::PrintMenu())
        m_printMenus.push_back(CreatePopup(layout));
    m_pAlignMenu = new QMenu(this);
    for (const int id : MainFrameMenus::AlignMenu())
        m_pAlignMenu->addAction(Action(id));
    connect(m_pAlignMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
}

void CMainFrame::CreateToolBars()
{
    const CResourceString standard(158, QStringLiteral("标准"));
    m_pMainToolBar = new QToolBar(standard.Text(), this);
    m_pMainToolBar->setObjectName(QStringLiteral("ToolBar127"));
    m_pPrintToolBar = new QToolBar(QStringLiteral("PDF"), this);
    m_pPrintToolBar->setObjectName(QStringLiteral("ToolBar345"));
    m_pPrintToolBar->setAllowedAreas(Qt::TopToolBarArea);
    for (QToolBar* bar : {m_pMainToolBar, m_pPrintToolBar}) {
        bar->setIconSize(QSize(32, 32));
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        addToolBar(Qt::TopToolBarArea, bar);
    }
    // Normal and print mode have a toolbar each; ShowModeLayout shows one and hides the other, and
    // both draw on the shared actions.
    for (const int id : MainFrameMenus::MainToolBar()) {
        if (id == MainFrameMenus::kSeparator)
            m_pMainToolBar->addSeparator();
        else
            m_pMainToolBar->addAction(Action(id));
    }
    for (const int id : MainFrameMenus::PrintToolBar()) {
        if (id == MainFrameMenus::kSeparator) {
            m_pPrintToolBar->addSeparator();
        } else if (id == ID_ALIGN_MENU) {
            m_pAlignButton = new QToolButton(m_pPrintToolBar);
            // The default action gives the button its text and icon. With InstantPopup a click
            // opens the menu instead of triggering that action, so the command ID_ALIGN_MENU is
            // not sent by the button.
            m_pAlignButton->setDefaultAction(Action(ID_ALIGN_MENU));
            m_pAlignButton->setMenu(m_pAlignMenu);
            m_pAlignButton->setPopupMode(QToolButton::InstantPopup);
            m_pAlignButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            m_pAlignButton->setIconSize(QSize(32, 32));
            m_pPrintToolBar->addWidget(m_pAlignButton);
        } else if (id == ID_ZOOM) {
            m_pZoomCombo = new QComboBox(m_pPrintToolBar);
            for (const char* item : MainFrameMenus::ZoomItems())
                m_pZoomCombo->addItem(QString::fromLatin1(item));
            m_pZoomCombo->setCurrentIndex(0);
            m_pZoomCombo->setMinimumWidth(100);
            m_pZoomCombo->setToolTip(CommandTexts::ToolTip(ID_ZOOM));
            // The combo box is no QAction, so its choice is sent into the route by hand. The
            // signal activated comes from the user's choice and not from setCurrentIndex, so
            // setting the text from code runs no command.
            connect(m_pZoomCombo, &QComboBox::activated, this, [this] { RouteCommand(ID_ZOOM); });
            m_pPrintToolBar->addWidget(m_pZoomCombo);
        } else {
            m_pPrintToolBar->addAction(Action(id));
        }
    }
}

void CMainFrame::CreateStatusBar()
{
    const CResourceString ready(168, QStringLiteral("就绪"));
    m_pStatusText = new QLabel(ready.Text(), this);
    m_pStatusProgress = new QProgressBar(this);
    m_pStatusProgress->setTextVisible(false);
    // Width 0 and hidden until a limit is set, so that the status text has the whole bar.
    // OnProgressStop returns to this state.
    m_pStatusProgress->setFixedWidth(0);
    m_pStatusProgress->hide();
    statusBar()->addWidget(m_pStatusText, 1);
    statusBar()->addPermanentWidget(m_pStatusProgress);
}

void CMainFrame::CreatePanes()
{
    m_pOutput = new COutputWnd(this);
    auto* browser = new DockPane(PANE_BROWSER, 164, QStringLiteral("图纸浏览"), this);
    auto* node = new DockPane(PANE_NODE_PROPERTIES, 178, QStringLiteral("节点属性"), this);
    auto* information = new DockPane(PANE_INFORMATION, 125, QStringLiteral("信息浏览"), this);
    auto* list = new DockPane(PANE_DRAWING_LIST, 40066, QStringLiteral("图纸列表"), this);
    auto* properties = new DockPane(PANE_DRAWING_PROPERTIES, 40718, QStringLiteral("图纸属性"), this);
    // The panes are found by their number from here on. ShowModeLayout and TogglePane use the
    // result of Pane without a null test, so the panes they name have to be entered here.
    for (DockPane* pane : {static_cast<DockPane*>(m_pOutput), browser, node, information, list, properties})
        m_panes[pane->Id()] = pane;

    // Made before the pane contents, which get a plain pointer to it and reach the active view and
    // document through it.
    m_pPaneHost = std::make_unique<MainFramePaneHost>(*this);
    auto* browserBar = new CDrawingBrowserBar;
    browserBar->SetHost(m_pPaneHost.get());
    browser->SetContent(browserBar);
    node->SetContent(new CGeneralProperViewBar);
    information->SetContent(new CQuorelTableViewBar);
    auto* drawingList = new CDrawingView;
    drawingList->SetHost(m_pPaneHost.get());
    list->SetContent(drawingList);
    auto* drawingProperties = new CPropertiesWnd;
    drawingProperties->SetHost(m_pPaneHost.get());
    properties->SetContent(drawingProperties);

    addDockWidget(Qt::BottomDockWidgetArea, m_pOutput);
    addDockWidget(Qt::RightDockWidgetArea, browser);
    // Node properties and information become tabs behind the browser pane, and raise below brings
    // the browser back to the front. On the left the drawing list stands above the drawing
    // properties.
    tabifyDockWidget(browser, node);
    tabifyDockWidget(browser, information);
    addDockWidget(Qt::LeftDockWidgetArea, list);
    splitDockWidget(list, properties, Qt::Vertical);
    browser->raise();
    // These are the starting sizes; RestoreLayout replaces them when a stored layout can be read.
    resizeDocks({m_pOutput}, {150}, Qt::Vertical);
    resizeDocks({browser, list}, {400, 200}, Qt::Horizontal);
    resizeDocks({list, properties}, {400, 300}, Qt::Vertical);
}

// Fills the frame's own command table. The second function of an entry reports its state, and
// OnCommand and UpdateCommandUI look the entries up when the route reaches the frame.
void CMainFrame::AddFrameCommands()
{
    m_cCommands.Add(
        ID_VIEW_OUTPUT, [this] { TogglePane(PANE_OUTPUT); },
        [this](CommandState& state) { state.checked = Pane(PANE_OUTPUT)->isVisibleTo(this); });
    m_cCommands.Add(
        ID_VIEW_BROWSER, [this] { TogglePane(PANE_BROWSER); },
        [this](CommandState& state) { state.checked = Pane(PANE_BROWSER)->isVisibleTo(this); });
    m_cCommands.Add(
        ID_SHOW_PRINT_OPTIONS,
        [] { MainUserPreference::m_nShowPrintOptionDlg = MainUserPreference::m_nShowPrintOptionDlg.Value() != 0 ? 0 : 1; },
        [](CommandState& state) { state.checked = MainUserPreference::m_nShowPrintOptionDlg.Value() != 0; });
    m_cCommands.Add(ID_BATCH_PDF, [this] { OnBatchPdf(); });
    m_cCommands.Add(ID_BATCH_PLT, [this] { OnBatchPlt(); });
    m_cCommands.Add(ID_HELP_CONTENTS, [this] { OnHelp(); });
    m_cCommands.Add(ID_CANCEL_TASKS, [this] { OnCancelTasks(); });
    m_cCommands.Add(ID_STOP_PREVIEW, [this] { StopPreview(); });
    // The range starts one above ID_BOM_DEFINITION_FIRST, since that number itself marks the place
    // in the menu. One handler serves the whole range and works out the definition from the
    // number.
    m_cCommands.AddRange(
        ID_BOM_DEFINITION_FIRST + 1, ID_BOM_DEFINITION_LAST, [this](int id) { OnOpenBomView(id); },
        [this](int, CommandState& state) { state.enabled = GetActivePrintView() != nullptr; });
    m_cCommands.Add(ID_REPORT_OUTPUT, [this] { OnReportOutput(); });
    m_cCommands.Add(ID_PROJECT_PACKAGING, [this] { OnProjectPackaging(); });
    // The configuration-set dialog comes from the settings part (CommandModules.cpp); until it
    // registers, the command does nothing.
    m_cCommands.Add(ID_SETTINGS, nullptr);
}

// A shortcut named in the command's text wins; the standard keys are the fallback. keyBindings can
// give several sequences for one command, depending on the desktop, and none if the desktop
// defines none.
QList<QKeySequence> CMainFrame::ShortcutsOf(int id)
{
    const QKeySequence named = CommandTexts::Shortcut(id);
    if (!named.isEmpty())
        return {named};
    for (const StandardShortcut& shortcut : kStandardShortcuts)
        if (shortcut.id == id)
            return QKeySequence::keyBindings(shortcut.key);
    return {};
}

void CMainFrame::SetSheetViewFactory(SheetViewFactory factory)
{
    // An empty factory is ignored, so m_fnMakeSheetView stays callable for CreateChildFrame.
    if (factory)
        m_fnMakeSheetView = std::move(factory);
}

DockPane* CMainFrame::Pane(int id) const
{
    const auto it = m_panes.find(id);
    return it == m_panes.end() ? nullptr : it->second;
}

namespace {

// Gives null both for a missing pane and for one with contents of another type, so the callers
// need a single test.
template <class Contents>
Contents* PaneContents(const DockPane* pane)
{
    return pane ? dynamic_cast<Contents*>(pane->Control()) : nullptr;
}

} // namespace

CDrawingView* CMainFrame::DrawingListPane() const
{
    return PaneContents<CDrawingView>(Pane(PANE_DRAWING_LIST));
}

CPropertiesWnd* CMainFrame::DrawingPropertiesPane() const
{
    return PaneContents<CPropertiesWnd>(Pane(PANE_DRAWING_PROPERTIES));
}

CDrawingBrowserBar* CMainFrame::BrowserPane() const
{
    return PaneContents<CDrawingBrowserBar>(Pane(PANE_BROWSER));
}

CGeneralProperViewBar* CMainFrame::NodePropertiesPane() const
{
    return PaneContents<CGeneralProperViewBar>(Pane(PANE_NODE_PROPERTIES));
}

CQuorelTableViewBar* CMainFrame::InformationPane() const
{
    return PaneContents<CQuorelTableViewBar>(Pane(PANE_INFORMATION));
}

// ---------------------------------------------------------------------------------------------
// Layout and modes

void CMainFrame::RestoreLayout()
{
    const QByteArray geometry = StoredBytes(QStringLiteral("MainFrameGeometry"));
    // Nothing stored and a geometry Qt cannot read both lead to the default size.
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        resize(1280, 860);
    const QByteArray panes = StoredBytes(QStringLiteral("MainFramePanes"));
    if (!panes.isEmpty())
        restoreState(panes, kLayoutVersion);
    // The stored state also holds which panes and toolbars were visible when it was saved,
    // possibly in the other mode. Applying the mode again afterwards puts that right.
    ShowModeLayout(m_bPrintModeShown);
}

void CMainFrame::SaveLayout() const
{
    StoreBytes(QStringLiteral("MainFrameGeometry"), saveGeometry());
    StoreBytes(QStringLiteral("MainFramePanes"), saveState(kLayoutVersion));
}

// Switches menus, toolbars and panes to one mode. It sets the visibility of the panes it names and
// so overrides what the user had toggled there; the output pane is not touched and keeps its state
// in both modes.
void CMainFrame::ShowModeLayout(bool printMode)
{
    m_bPrintModeShown = printMode;
    // The menu bar is emptied without deleting the menus: they belong to the frame and are put
    // back at the next change of mode.
    menuBar()->clear();
    for (QMenu* menu : printMode ? m_printMenus : m_normalMenus)
        menuBar()->addMenu(menu);
    m_pMainToolBar->setVisible(!printMode);
    m_pPrintToolBar->setVisible(printMode);
    for (const int id : {PANE_INFORMATION, PANE_NODE_PROPERTIES, PANE_BROWSER})
        Pane(id)->setVisible(!printMode);
    for (const int id : {PANE_DRAWING_LIST, PANE_DRAWING_PROPERTIES})
        Pane(id)->setVisible(printMode);
    if (!printMode)
        Pane(PANE_BROWSER)->raise();
    UpdateCommandStates();
}

void CMainFrame::TogglePane(int id)
{
    DockPane* pane = Pane(id);
    if (pane->isVisibleTo(this)) {
        pane->hide();
    } else {
        pane->show();
        // A pane among tabs can be shown and still lie behind another one, so it is also brought
        // to the front.
        pane->raise();
    }
}

void CMainFrame::FillRecentFiles(QMenu* menu)
{
    QAction* place = nullptr;
    for (QAction* action : menu->actions())
        if (action->isSeparator() && action->data().toInt() == MainFrameMenus::kRecentFiles)
            place = action;
    if (!place)
        return;
    // The items of the last opening are taken out first. The actions themselves live on in
    // m_actions and are given new texts below.
    for (int id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE4; ++id)
        menu->removeAction(Action(id));
    const QStringList files = m_app.Documents() ? m_app.Documents()->RecentFiles() : QStringList();
    // The list may be longer than the four command numbers; the files beyond them are left out.
    for (int i = 0; i < files.size() && i <= ID_FILE_MRU_FILE4 - ID_FILE_MRU_FILE1; ++i) {
        QAction* action = Action(ID_FILE_MRU_FILE1 + i);
        QString path = QDir::toNativeSeparators(files[i]);
        // The number becomes the access key, and an ampersand in the path is doubled so that the
        // menu shows it. The second file "A&B.prj" gives "&2 A&&B.prj".
        action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(path.replace(u'&', QStringLiteral("&&"))));
        action->setToolTip(files[i]);
        menu->insertAction(place, action);
    }
    place->setVisible(!files.isEmpty());
}

void CMainFrame::FillBomDefinitions(QMenu* menu)
{
    QAction* place = nullptr;
    // actions() returns a copy of the list, so removing items from the menu inside the loop does
    // not disturb the loop. The place is recognised as a separator, and definition items by a
    // number above its own.
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() && action->data().toInt() == ID_BOM_DEFINITION_FIRST)
            place = action;
        else if (action->data().toInt() > ID_BOM_DEFINITION_FIRST && action->data().toInt() < ID_BOM_DEFINITION_FIRST + 1000)
            menu->removeAction(action);
    }
    if (!place)
        return;
    // Without an active sheet view the count is 0: old items are gone, none are added and the
    // separator is hidden.
    const CInfoDelvanProject* project = GetActivePrintView() ? GetActiveProject() : nullptr;
    const int count = project ? project->m_cBomConfig.GetBomDefineCount() : 0;
    for (int n = 1; n <= count; ++n) {
        // Items count from 1 and definitions from 0: item ID_BOM_DEFINITION_FIRST + 3 carries the
        // name of definition 2. OnOpenBomView does the same sum backwards.
        QAction* action = Action(ID_BOM_DEFINITION_FIRST + n);
        QString name = project->m_cBomConfig.GetBomDefineAt(n - 1)->Name;
        action->setText(name.replace(u'&', QStringLiteral("&&")));
        menu->insertAction(place, action);
    }
    place->setVisible(count > 0);
}

// ---------------------------------------------------------------------------------------------
// Routing

std::vector<CommandTarget*> CMainFrame::Route() const
{
    std::vector<CommandTarget*> route;
    if (CChildFrame* child = ActiveChild()) {
        SheetViewInterface* sheet = child->SheetView();
        DocumentView* view = sheet ? sheet->GetActiveView() : nullptr;
        if (view)
            route.push_back(view);
        // The sheet view can be its own active view; it is then entered once, so that it is not
        // asked twice.
        if (sheet && static_cast<DocumentView*>(sheet) != view)
            route.push_back(sheet);
        if (CQuorelDelvanDoc* document = child->Document())
            route.push_back(document);
    }
    route.push_back(const_cast<CMainFrame*>(this));
    route.push_back(&m_app);
    return route;
}

bool CMainFrame::RouteCommand(int id)
{
    // The state is asked for again at this moment, since the one shown by the action may be up to
    // a timer tick old. A disabled command is refused here even if it comes from the zoom box or
    // the progress dialog.
    if (!CommandStateOf(id).enabled)
        return false;
    for (CommandTarget* target : Route()) {
        // The first target that handles the command ends the search. The states are updated at
        // once, because the command may have changed them; false means that no target took it.
        if (target->OnCommand(id)) {
            UpdateCommandStates();
            return true;
        }
    }
    return false;
}

// The first target that knows the command decides its state, even if the answer is disabled; outer
// targets are not asked then. A command nobody knows is disabled and unchecked.
CommandState CMainFrame::CommandStateOf(int id)
{
    for (CommandTarget* target : Route()) {
        CommandState state;
        if (target->UpdateCommandUI(id, state))
            return state;
    }
    return CommandState{false, false};
}

void CMainFrame::UpdateCommandStates()
{
    if (!m_bReady || m_bDestroying)
        return;
    for (const auto& [id, action] : m_actions) {
        const CommandState state = CommandStateOf(id);
        action->setEnabled(state.enabled);
        if (action->isCheckable())
            action->setChecked(state.checked);
    }
    // The zoom box is a plain widget that no action updates, so its state is set here.
    if (m_pZoomCombo)
        m_pZoomCombo->setEnabled(CommandStateOf(ID_ZOOM).enabled);
    if (m_pAlignButton) {
        const auto& items = MainFrameMenus::AlignMenu();
        // The button is enabled as long as one item of its menu is. This has to follow the loop
        // above, which sets the state of the button's default action, and the button takes over
        // that state.
        m_pAlignButton->setEnabled(std::any_of(items.begin(), items.end(),
                                               [this](int id) { return CommandStateOf(id).enabled; }));
    }
}

bool CMainFrame::OnCommand(int id)
{
    return m_cCommands.Dispatch(id);
}

bool CMainFrame::UpdateCommandUI(int id, CommandState& state)
{
    return m_cCommands.UpdateState(id, state);
}

// ---------------------------------------------------------------------------------------------
// Project windows

CChildFrame* CMainFrame::CreateChildFrame(CQuorelDelvanDoc& document)
{
    QWidget* view = m_fnMakeSheetView(document);
    // The child does not close its project itself: the function given here asks the document
    // manager, and false, also without a manager, tells the child that the project was not closed.
    auto* child = new CChildFrame(document, view, [this](CQuorelDelvanDoc& closing) {
        DocumentManager* documents = m_app.Documents();
        return documents && documents->CloseDocument(&closing);
    });
    m_pMdiArea->addSubWindow(child);
    connect(&document, &Document::titleChanged, this, &CMainFrame::UpdateTitles);
    connect(&document, &Document::pathNameChanged, this, &CMainFrame::UpdateTitles);
    child->showMaximized();
    // Made active before UpdateTitles, which takes the frame's own title from the active child.
    m_pMdiArea->setActiveSubWindow(child);
    UpdateTitles();
    return child;
}

CChildFrame* CMainFrame::ActiveChild() const
{
    // currentSubWindow still names the window while the program is in the background, where
    // activeSubWindow would give null. A child without a document, such as one whose project was
    // just removed, does not count as active.
    auto* child = qobject_cast<CChildFrame*>(m_pMdiArea ? m_pMdiArea->currentSubWindow() : nullptr);
    return child && child->Document() ? child : nullptr;
}

CChildFrame* CMainFrame::ChildOf(const Document* document) const
{
    for (QMdiSubWindow* window : m_pMdiArea->subWindowList())
        if (auto* child = qobject_cast<CChildFrame*>(window); child && child->Document() == document)
            return child;
    return nullptr;
}

CQuorelDelvanDoc* CMainFrame::GetActiveDocument() const
{
    CChildFrame* child = ActiveChild();
    return child ? child->Document() : nullptr;
}

DocumentView* CMainFrame::GetActiveView() const
{
    SheetViewInterface* sheet = GetActivePrintView();
    return sheet ? sheet->GetActiveView() : nullptr;
}

SheetViewInterface* CMainFrame::GetActivePrintView() const
{
    CChildFrame* child = ActiveChild();
    return child ? child->SheetView() : nullptr;
}

CInfoDelvanProject* CMainFrame::GetActiveProject() const
{
    CQuorelDelvanDoc* document = GetActiveDocument();
    return document ? &document->GetProject() : nullptr;
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window)
{
    if (m_bRevertingTab || m_bDestroying)
        return;
    // Changed further below only for a real window. Qt also reports null, for instance when the
    // program loses the focus, and the remembered window has to outlast that for the comparison to
    // work.
    QMdiSubWindow* previous = m_pLastActiveWindow;
    if (window && previous && previous != window) {
        const auto* previousChild = qobject_cast<CChildFrame*>(previous);
        if (previousChild && previousChild->SheetView() && previousChild->SheetView()->IsOutputRunning()) {
            // Set before the message, because both the dialog and the return to the old window can
            // send this signal again. Without the flag the handler would run inside itself.
            m_bRevertingTab = true;
            const CResourceString refused(40746, QStringLiteral("正在打印中，暂时不能切换窗口！"));
            ShowMessage(refused.Text(), QMessageBox::Ok, QMessageBox::Warning, QMessageBox::NoButton, this);
            m_pMdiArea->setActiveSubWindow(previous);
            m_bRevertingTab = false;
            return;
        }
    }
    if (window) {
        m_pLastActiveWindow = window;
        // A tab shows its project's window whole, also after another window was closed.
        if (!window->isMaximized())
            window->showMaximized();
        OnChangeActiveTab();
    }
    UpdateTitles();
    UpdateCommandStates();
}

void CMainFrame::OnChangeActiveTab()
{
    SheetViewInterface* sheet = GetActivePrintView();
    if (!sheet)
        return;
    const bool printMode = sheet->IsInPrintMode();
    // The layout is rebuilt only when the mode differs. Doing it at each change of tab would bring
    // back panes the user had hidden.
    if (printMode != m_bPrintModeShown)
        ShowModeLayout(printMode);
}

void CMainFrame::OnDocumentRemoved(Document* document)
{
    // Entries are keyed by address. One left behind could be taken for that of a later document
    // created at the same place.
    m_savedAlignModes.erase(static_cast<const CQuorelDelvanDoc*>(document));
    // The preview lets go of the project's windows before they go.
    if (auto* project = qobject_cast<CQuorelDelvanDoc*>(document); project && BrowserPane())
        BrowserPane()->ForgetProject(&project->GetProject());
    // The child lets go of the document before ActiveChild is asked below, so the project being
    // removed is not found as the active one again.
    if (CChildFrame* child = ChildOf(document))
        child->Release();
    // The project last active before becomes the active one.
    if (!ActiveChild()) {
        const QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
        // The activation history runs from the oldest to the latest, hence the walk from the end.
        // Windows without a document are passed over.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (const auto* child = qobject_cast<CChildFrame*>(*it); child && child->Document()) {
                m_pMdiArea->setActiveSubWindow(*it);
                break;
            }
        }
    }
    UpdateTitles();
    UpdateCommandStates();
}

void CMainFrame::UpdateTitles()
{
    if (m_bDestroying)
        return;
    // Every tab is labelled anew: a project opened or closed may make other labels need their
    // folders, or no longer need them.
    std::vector<CChildFrame*> children;
    std::vector<project_window_titles::Project> projects;
    for (QMdiSubWindow* window : m_pMdiArea->subWindowList()) {
        auto* child = qobject_cast<CChildFrame*>(window);
        const CQuorelDelvanDoc* document = child ? child->Document() : nullptr;
        if (!document)
            continue;
        children.push_back(child);
        projects.push_back({document->GetTitle(), document->GetPathName(), document->IsModified(), document->IsRecovered()});
    }
    // Both vectors were filled in the same loop, so label i belongs to child i. The labels are
    // worked out together, since whether one needs its folder depends on the others.
    const QStringList labels = project_window_titles::Labels(projects);
    QString activeLabel;
    for (std::size_t i = 0; i < children.size(); ++i) {
        children[i]->setWindowTitle(labels[static_cast<qsizetype>(i)]);
        if (children[i] == ActiveChild())
            activeLabel = labels[static_cast<qsizetype>(i)];
    }
    // Without an active project the label is empty, and so is the frame's title.
    setWindowTitle(activeLabel);
    auto* tabs = m_pMdiArea->findChild<QTabBar*>();
    if (!tabs)
        return;
    const QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList();
    // Tab i is matched with window i, which relies on the tabs standing in creation order, the
    // default order of subWindowList. Making the tabs movable would break this match.
    for (int i = 0; i < tabs->count() && i < windows.size(); ++i) {
        const auto* child = qobject_cast<CChildFrame*>(windows[i]);
        if (!child || !child->Document())
            continue;
        const CQuorelDelvanDoc* document = child->Document();
        tabs->setTabToolTip(i, document->GetPathName().isEmpty() ? document->GetTitle()
                                                                 : QDir::toNativeSeparators(document->GetPathName()));
    }
}

// ---------------------------------------------------------------------------------------------
// Print mode

int CMainFrame::SavedAlignMode(const CQuorelDelvanDoc* document) const
{
    const auto it = m_savedAlignModes.find(document);
    // -1 means that nothing is saved for the document, which ExitPrintMode also tells apart from a
    // real mode by its sign.
    return it == m_savedAlignModes.end() ? -1 : it->second;
}

// The common start of both batch commands: mode 1 is PDF output, and any other mode sets both PDF
// flags to 0. False means that nothing was changed and the caller has to stop.
bool CMainFrame::BeginBatchOutput(int outputMode)
{
    SheetViewInterface* sheet = GetActivePrintView();
    CQuorelDelvanDoc* document = GetActiveDocument();
    // The busy test comes last, so its message appears only with a project at hand. When it
    // succeeds it has also stopped the preview.
    if (!sheet || !document || !CheckNotBusy())
        return false;
    // EnterPrintMode reads the checked windows from this view, so it is noted before the output
    // mode is switched.
    m_pPrevActiveView = GetActiveView();
    sheet->SetOutputMode(outputMode);
    MainUserPreference::m_nTaskType = outputMode == 1 ? 1 : 0;
    document->GetProject().m_nOutputToPDF = outputMode == 1 ? 1 : 0;
    return true;
}

void CMainFrame::OnBatchPdf()
{
    if (!BeginBatchOutput(1))
        return;
    CQuorelDelvanDoc* document = GetActiveDocument();
    if (CPrintSettingConfig* settings = document->GetProject().m_pPrintSettingConfig.get()) {
        // A second batch PDF before the print mode ends keeps the alignment saved first.
        m_savedAlignModes.emplace(document, settings->AlignMode);
        // Applies to the batch only: ExitPrintMode writes the saved mode back.
        settings->AlignMode = 4;
    }
    // The second name is tried only if the first cannot be selected. Print mode is entered in
    // either case.
    if (!m_app.SelectPrinterByName(QStringLiteral("PDFCreator")))
        m_app.SelectPrinterByName(QStringLiteral("Adobe PDF"));
    EnterPrintMode();
}

void CMainFrame::OnBatchPlt()
{
    if (!BeginBatchOutput(2))
        return;
    CInfoDelvanProject& project = GetActiveDocument()->GetProject();
    // The settings are completed only when they name no printer, and the name is read after that
    // so that a printer filled in here counts.
    if (project.m_pPrintSettingConfig && project.m_pPrintSettingConfig->PrinterName.isEmpty() && m_fnFillPrinterSettings)
        m_fnFillPrinterSettings();
    const QString printer = project.m_pPrintSettingConfig ? project.m_pPrintSettingConfig->PrinterName : QString();
    if (printer.isEmpty()) {
        // A machine without printers: said once here, plot files still possible.
        const bool plt = project.m_pPrintSettingConfig && project.m_pPrintSettingConfig->PrintToPltFile;
        const QString text = printer_choice::MissingPrinterText(printer, plt);
        if (!text.isEmpty())
            OutputMessage(plt ? -1 : ERRCODE_UNKNOWN, text);
    } else if (!m_app.QueryPrinterLimits(project) || !m_app.SelectPrinterByName(printer)) {
        const CResourceString failed(40880, QStringLiteral("打印机“%1”无法使用，未能读取它的纸张和页边距"));
        OutputMessage(ERRCODE_UNKNOWN, failed.Text().arg(printer));
    }
    EnterPrintMode();
}

void CMainFrame::EnterPrintMode()
{
    SheetViewInterface* sheet = GetActivePrintView();
    CQuorelDelvanDoc* document = GetActiveDocument();
    // Taken over and cleared before the first return, so that a later call cannot use a view from
    // an earlier batch.
    DocumentView* previous = m_pPrevActiveView;
    m_pPrevActiveView = nullptr;
    if (!sheet || !document)
        return;
    // Only the product structure has check boxes to read. From another view nothing is added, and
    // the sheet list stays as it is.
    if (auto* structure = dynamic_cast<ProductStructureViewInterface*>(previous)) {
        for (CDrawingWindow* window : structure->CheckedDesignWindows()) {
            window->ReleaseDispCach();
            document->m_cSheetList.push_back(window);
        }
    }
    // The sheets are laid out before the mode changes, since ZoomToFirstSheet below needs a first
    // sheet in place. An empty list is reported but does not stop the change of mode.
    document->ArrangeDrawings(nullptr);
    if (document->m_cSheetList.empty())
        OutputMessage(-1, printer_choice::NothingCheckedText(document->GetProject().m_nOutputToPDF == 1));
    ShowModeLayout(true);
    // The first sheet is fitted into the window once its panes and toolbars have taken their
    // places.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    sheet->ZoomToFirstSheet();
    if (QWidget* view = AsWidget(sheet))
        view->update();
}

// Ends print mode for the given document, or for the active one when null is passed. It restores
// the alignment, the layout and the empty sheet list, in that order.
void CMainFrame::ExitPrintMode(CQuorelDelvanDoc* document)
{
    CQuorelDelvanDoc* active = GetActiveDocument();
    if (!document)
        document = active;
    if (!document)
        return;
    if (const auto it = m_savedAlignModes.find(document); it != m_savedAlignModes.end()) {
        if (it->second >= 0 && document->GetProject().m_pPrintSettingConfig)
            document->GetProject().m_pPrintSettingConfig->AlignMode = it->second;
        // Removing the entry lets the next batch PDF save the mode anew, as emplace in OnBatchPdf
        // does not replace an existing one.
        m_savedAlignModes.erase(it);
    }
    // The layout belongs to the active window. For a project in the background it is left alone,
    // and OnChangeActiveTab adapts it when that project's tab is chosen.
    if (document == active)
        ShowModeLayout(false);
    // The windows belong to the project and outlive the list, so what they hold for display is
    // released before the list forgets them.
    for (CDrawingWindow* window : document->m_cSheetList)
        if (window)
            window->ReleaseDispCach();
    document->m_cSheetList.clear();
    if (QWidget* view = AsWidget(document->GetSheetView()))
        view->update();
}

void CMainFrame::OnReportOutput()
{
    SheetViewInterface* sheet = GetActivePrintView();
    CQuorelDelvanDoc* document = GetActiveDocument();
    if (!sheet || !document)
        return;
    ReportSource source = ReportSourceOf(*document);
    // The product structure is found among the tabs by its label, so this text has to be the same
    // string resource as the tab's.
    const CResourceString productLabel(kProductStructureTabStringId, QStringLiteral("产品结构树"));
    source.tables = ReportTablesFromTabs(sheet->TabLabels(), sheet->TabGrid(productLabel.Text()),
                                         [sheet](const QString& label) { return sheet->TabGrid(label); });
    source.activeTable = sheet->ActiveTabLabel();
    RunReportOutput(this, ReportOrigin::MainFrame, source);
}

void CMainFrame::OnProjectPackaging()
{
    if (!GetActivePrintView() || !GetActiveDocument())
        return;
    RunProjectPackaging(this, *GetActiveDocument());
}

void CMainFrame::OnOpenBomView(int id)
{
    CQuorelDelvanDoc* document = GetActiveDocument();
    if (!GetActivePrintView() || !document)
        return;
    CBOMConfig& boms = document->GetProject().m_cBomConfig;
    // The number FIRST + 3 gives index 2. The range registered for the command can be larger than
    // the number of definitions, so the index is checked against the count.
    const int index = id - ID_BOM_DEFINITION_FIRST - 1;
    if (index < 0 || index >= boms.GetBomDefineCount())
        return;
    if (SheetViewInterface* sheet = document->GetSheetView())
        sheet->NewBomView(boms.GetBomDefineAt(index));
}

// ---------------------------------------------------------------------------------------------
// Busy test, batches and the pool's messages

CDelvanThreadPool* CMainFrame::GetPool() const
{
    return m_pExtraction ? &m_pExtraction->Pool() : nullptr;
}

// The gate for commands that must not run beside the extraction. When it returns true the preview
// has been stopped as well, so calling it is more than a question.
bool CMainFrame::CheckNotBusy()
{
    CDelvanThreadPool* pool = GetPool();
    // Without a pool nothing can be running, which counts as idle.
    if (!pool || pool->IsIdle()) {
        StopPreview();
        return true;
    }
    const CResourceString busy(40745, QStringLiteral("加载图纸的过程中，该功能不可用！"));
    ShowMessage(busy.Text(), QMessageBox::Ok, QMessageBox::Warning, QMessageBox::NoButton, this);
    return false;
}

bool CMainFrame::CancelExtractionAndWait()
{
    CDelvanThreadPool* pool = GetPool();
    if (!pool || pool->IsIdle())
        return true;
    pool->Cancel();
    // The workers' messages are handled here meanwhile, so that they and this wait never wait for
    // each other; a worker that does not come back within the limit is not waited for further.
    QDeadlineTimer deadline(kCancelPatienceMs);
    // The loop handles the pool's notices itself, as the event loop does not run while this method
    // waits. The pause of 2 ms keeps it from using a whole processor.
    while (!pool->IsIdle()) {
        // False tells the caller that workers are still busy, so what they use must not be
        // released yet.
        if (deadline.hasExpired())
            return false;
        pool->DeliverNotifications();
        QThread::msleep(2);
    }
    // Notices may have come in between the last delivery and the moment the pool became idle; they
    // are handled before the caller goes on.
    pool->DeliverNotifications();
    return true;
}

// The dialog is made at the first need and then kept: the end of a batch hides it and resets its
// bars, and the next batch shows the same one.
CMultiProgressBarDlg* CMainFrame::PrepareProgressDialog()
{
    if (!m_pProgressDlg) {
        m_pProgressDlg = std::make_unique<CMultiProgressBarDlg>(this, m_options.processors);
        connect(m_pProgressDlg.get(), &CMultiProgressBarDlg::commandSent, this, [this](int id) { RouteCommand(id); });
        m_pProgressDlg->PlaceDialog(this);
    }
    return m_pProgressDlg.get();
}

void CMainFrame::StartTasks()
{
    if (m_pExtraction)
        m_pExtraction->StartTasks();
}

void CMainFrame::OnCancelTasks()
{
    if (CDelvanThreadPool* pool = GetPool())
        pool->Cancel();
}

TaskProgressBars* CMainFrame::PrepareProgressBars()
{
    return &PrepareProgressDialog()->Bars();
}

void CMainFrame::OnTaskEnded()
{
    // Results can arrive without a dialog, which is created only when progress is wanted; there is
    // then nothing to count.
    if (m_pProgressDlg) {
        m_pProgressDlg->Bars().TaskEnded();
        m_pProgressDlg->RefreshWhenDue();
    }
}

void CMainFrame::OnTasksStarting(bool pending)
{
    // A new batch: the dialog is painted before the workers' results keep the event loop busy.
    if (pending && !PrepareProgressDialog()->isVisible())
        m_pProgressDlg->ShowPainted();
}

void CMainFrame::OnTasksAllFinished()
{
    if (m_pProgressDlg) {
        // Hidden before the bars are reset, so the user does not see them jump back.
        m_pProgressDlg->hide();
        m_pProgressDlg->Bars().EndBatch();
    }
    UpdateCommandStates();
    emit tasksAllFinished();
}

void CMainFrame::OnTasksCancelled()
{
    const CResourceString cancelled(163, QStringLiteral("任务被取消"));
    OutputMessage(-1, cancelled.Text());
    if (m_pProgressDlg) {
        m_pProgressDlg->hide();
        m_pProgressDlg->Bars().EndBatch();
    }
}

// ---------------------------------------------------------------------------------------------
// Output pane and status bar

bool CMainFrame::OnUiThread() const
{
    return QThread::currentThread() == thread();
}

void CMainFrame::OutputReport(const CReport& report)
{
    if (!OnUiThread()) {
        // Widgets belong to the user-interface thread: the lines go there.
        QMetaObject::invokeMethod(
            this, [this, copy = CReport(report)] { OutputReport(copy); }, Qt::QueuedConnection);
        return;
    }
    // Held over the whole report, so that its lines stay together in the pane.
    SingleThreadGuard lock(m_csOutput);
    for (const ReportRecord& record : report.records())
        m_pOutput->AddLine(
            COutputWnd::LineOfRecord(record.code, record.description, record.userMessage1, record.userMessage2),
            COutputWnd::KindOfCode(record.code));
}

void CMainFrame::OutputMessage(int code, const QString& text)
{
    if (!OnUiThread()) {
        QMetaObject::invokeMethod(this, [this, code, text] { OutputMessage(code, text); }, Qt::QueuedConnection);
        return;
    }
    SingleThreadGuard lock(m_csOutput);
    m_pOutput->AddLine(COutputWnd::LineOfCode(code, text), COutputWnd::KindOfCode(code));
}

void CMainFrame::OnProgressStart(const QString& text)
{
    if (!OnUiThread()) {
        QMetaObject::invokeMethod(this, [this, text] { OnProgressStart(text); }, Qt::QueuedConnection);
        return;
    }
    m_pStatusText->setText(text);
    // The bar's space is reserved now, but the bar itself stays hidden until OnProgressSetLimit
    // knows the number of steps.
    m_pStatusProgress->setFixedWidth(kStatusProgressWidth);
    // Painted at once, because the work that follows may hold this thread and no paint event would
    // be handled until it ends.
    m_pStatusText->repaint();
}

void CMainFrame::OnProgressStop()
{
    if (!OnUiThread()) {
        QMetaObject::invokeMethod(this, [this] { OnProgressStop(); }, Qt::QueuedConnection);
        return;
    }
    const CResourceString ready(168, QStringLiteral("就绪"));
    m_pStatusProgress->hide();
    m_pStatusProgress->setFixedWidth(0);
    m_pStatusText->setText(ready.Text());
}

void CMainFrame::OnProgressStep()
{
    if (!OnUiThread()) {
        QMetaObject::invokeMethod(this, [this] { OnProgressStep(); }, Qt::QueuedConnection);
        return;
    }
    // The work runs on this thread: the bar is drawn at once, only when it grew visibly.
    if (m_cStatusProgress.Step()) {
        m_pStatusProgress->setValue(m_cStatusProgress.Shown());
        m_pStatusProgress->repaint();
    }
}

void CMainFrame::OnProgressSetLimit(int steps)
{
    if (!OnUiThread()) {
        QMetaObject::invokeMethod(this, [this, steps] { OnProgressSetLimit(steps); }, Qt::QueuedConnection);
        return;
    }
    m_cStatusProgress.SetLimit(steps);
    // At least 1 as the upper end: with a range of 0 to 0 a QProgressBar shows a moving busy bar
    // instead of an empty one.
    m_pStatusProgress->setRange(0, std::max(steps, 1));
    m_pStatusProgress->setValue(0);
    m_pStatusProgress->setFixedWidth(kStatusProgressWidth);
    m_pStatusProgress->show();
    m_pStatusProgress->repaint();
}

// ---------------------------------------------------------------------------------------------
// Panes

void CMainFrame::ClearGeneralProperties()
{
    DockPane* pane = Pane(PANE_NODE_PROPERTIES);
    // The pane is reached through the interface rather than through its class, so other contents
    // that implement GeneralPropertiesPane would work here too.
    if (auto* properties = pane ? dynamic_cast<GeneralPropertiesPane*>(pane->Control()) : nullptr)
        properties->ClearProperties();
}

bool CMainFrame::PreviewDrawingWindow(CDrawingWindow* window)
{
    DockPane* pane = Pane(PANE_BROWSER);
    // Nothing is drawn for a hidden pane; false tells the caller that no preview was started.
    if (!pane || !pane->isVisible())
        return false;
    auto* preview = dynamic_cast<DrawingPreviewPane*>(pane->Control());
    return preview && preview->PreviewDrawingWindow(window);
}

void CMainFrame::StopPreview()
{
    DockPane* pane = Pane(PANE_BROWSER);
    // Unlike the start of a preview this does not ask for visibility, as a preview may still be
    // running after its pane was hidden.
    if (auto* preview = pane ? dynamic_cast<DrawingPreviewPane*>(pane->Control()) : nullptr)
        preview->StopPreview();
}

// ---------------------------------------------------------------------------------------------
// Help, drops and closing

QString CMainFrame::HelpFilePath()
{
    const CQuorelDelvanApp* app = CQuorelDelvanApp::Current();
    // Without an application object the folder is put together here. The two parts are joined with
    // no separator between them, so GetAppFolder has to end in one.
    const QString folder = app ? app->LanguageFolder() : CQuorelDelvanApp::GetAppFolder() + QStringLiteral("Language");
    return QDir(folder).filePath(QStringLiteral("Help.html"));
}

void CMainFrame::OnHelp()
{
    const QString path = HelpFilePath();
    // A missing help file makes the command do nothing.
    if (QFileInfo(path).isFile())
        DesktopOpener::Open(path);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // One local file is enough to accept the drag; dropEvent then leaves out web addresses and
    // other entries that are not local.
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    event->acceptProposedAction();
    OnDropFiles(paths);
}

// Sorts the dropped files in two groups: drawings join the project whose product structure is the
// active view, and the rest are opened as documents.
void CMainFrame::OnDropFiles(const QStringList& paths)
{
    auto* structure = dynamic_cast<ProductStructureViewInterface*>(GetActiveView());
    auto* document = structure ? dynamic_cast<CQuorelDelvanDoc*>(structure->GetDocument()) : nullptr;
    QStringList drawings;
    QStringList others;
    // Without a product structure in front document is null, so drawings too go to the second
    // group. With one, a drawing and a project file dropped together are added and opened
    // respectively.
    for (const QString& path : paths)
        (document && CQuorelDelvanDoc::IsDrawingFileName(path) ? drawings : others) << path;
    if (!drawings.isEmpty() && m_pExtraction) {
        document->AddDrawingBatch(drawings, false);
        // The batch is entered in the document first, so that the structure view shows the new
        // drawings when it is updated.
        structure->UpdateStructure();
    }
    if (DocumentManager* documents = m_app.Documents())
        for (const QString& path : others)
            documents->OpenDocument(path);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Set before the documents close, so that code asking during that time finds the program
    // closing; it is taken back below if a project stays open.
    m_bClosing = 1;
    DocumentManager* documents = m_app.Documents();
    if (documents && !documents->CloseAllDocuments()) {
        // The user kept a project open: the program goes on, and is not closing any more.
        m_bClosing = 0;
        event->ignore();
        return;
    }
    // Saved only once closing is certain, while the panes and toolbars still exist.
    SaveLayout();
    if (m_pProgressDlg)
        m_pProgressDlg->hide();
    event->accept();
}
