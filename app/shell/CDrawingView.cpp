/*
 * Lists a project's drawing windows in a tree by page, by sheet format or by file, and runs the
 * print, remove and find commands on them. FillTree rebuilds the whole tree for the current list
 * kind; window and file items carry object handles that WindowOf and DrawingOf resolve through the
 * shown document's project. Commands turn items into windows with ScopeOf, change the windows and
 * then call Rearrange, which lays the sheets out anew and refills the tree. Item pointers
 * therefore do not outlive a command that changed something. Ticks mirror the document's
 * selection, while images show the print state.
 */
#include "app/shell/CDrawingView.h"

#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/CViewTree.h"
#include "app/shell/PaneHost.h"
#include "app/shell/PaneIcons.h"
#include "app/shell/SheetSelectionInterface.h"
#include "core/config/CCandidatePaperList.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CResourceString.h"
#include "core/model/CViewPort.h"
#include "core/model/TextUtilities.h"
#include "office/output/CPrintSheet.h"
#include "office/project/MergedDrawings.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One row of a command table: the command number, the string resource for its text, and the
// built-in text handed over with it.
struct CommandText {
    int id;
    int stringId;
    const char16_t* text;
};

// The toolbar's list kinds, in button order.
constexpr CommandText kListKinds[] = {
    {CDrawingView::ID_LIST_BY_PAGE, CDrawingView::ID_LIST_BY_PAGE, u"按页面分类的图纸清单"},
    {CDrawingView::ID_LIST_BY_FORMAT, CDrawingView::ID_LIST_BY_FORMAT, u"按幅面分类的图纸清单"},
    {CDrawingView::ID_LIST_BY_FILE, CDrawingView::ID_LIST_BY_FILE, u"图纸文件清单"},
};

// The context menu (menu item texts are strings 100000 + command).
constexpr CommandText kMenuCommands[] = {
    {CDrawingView::ID_REMOVE, 100000 + CDrawingView::ID_REMOVE, u"移除(&R)"},
    {CDrawingView::ID_NOT_PRINT, 100000 + CDrawingView::ID_NOT_PRINT, u"不打印(&D)"},
    {CDrawingView::ID_ENABLE_PRINT, 100000 + CDrawingView::ID_ENABLE_PRINT, u"允许打印(E)"},
    {CDrawingView::ID_ONLY_NOT_PRINT, 100000 + CDrawingView::ID_ONLY_NOT_PRINT, u"仅不打印(&O)"},
    {CDrawingView::ID_ONLY_PRINT, 100000 + CDrawingView::ID_ONLY_PRINT, u"仅允许打印(&P)"},
    {CDrawingView::ID_FIND, 100000 + CDrawingView::ID_FIND, u"查找(&F)"},
};

QString Text(int id, const char16_t* builtIn)
{
    const CResourceString text(id, QString::fromUtf16(builtIn));
    return text.Text();
}

QString WithoutFolder(const QString& path)
{
    QString name;
    SplitPath(path, &name, nullptr);
    return name;
}

// Item texts are sorted without regard to letter case; equal ones keep their order.
void SortChildren(QTreeWidgetItem* item)
{
    // Taking the items out of the tree loses their expanded state, so callers expand the tree
    // after sorting, not before.
    QList<QTreeWidgetItem*> children = item->takeChildren();
    std::stable_sort(children.begin(), children.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
    });
    item->addChildren(children);
}

bool Contains(const std::vector<CDrawingWindow*>& windows, const CDrawingWindow* window)
{
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// Descends through pages and groups and stops at window items. A window met twice is added once,
// at its first place, so the callers change and count it only once.
void CollectWindows(const QTreeWidgetItem* item, const CDrawingView& pane, std::vector<CDrawingWindow*>& windows)
{
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem* child = item->child(i);
        if (CViewTree::KindOf(child) == CViewTree::Kind::Window) {
            if (CDrawingWindow* window = pane.WindowOf(child); window && !Contains(windows, window))
                windows.push_back(window);
        } else {
            CollectWindows(child, pane, windows);
        }
    }
}

} // namespace

CDrawingView::CDrawingView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DrawingView"));
    m_pTree = new CViewTree(*this, this);
    // Key presses arrive at the tree itself but context menu events at its viewport, so the filter
    // has to sit on both.
    m_pTree->installEventFilter(this);
    m_pTree->viewport()->installEventFilter(this);
    CreateToolBar();
    CreateContextMenu();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pToolBar);
    layout->addWidget(m_pTree, 1);
    setFocusProxy(m_pTree);
    // With no document this leaves just the root item, which CheckAllDrawings and OnEscape look
    // for as the first top-level item.
    FillTree(nullptr);
}

void CDrawingView::CreateToolBar()
{
    m_pToolBar = new QToolBar(this);
    m_pToolBar->setObjectName(QStringLiteral("ClassifyToolBar"));
    m_pToolBar->setIconSize(QSize(16, 16));
    m_pToolBar->setMovable(false);
    m_pToolBar->setFloatable(false);
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (const CommandText& kind : kListKinds) {
        QAction* action = m_pToolBar->addAction(PaneIcons::ToolButton(kind.id), Text(kind.stringId, kind.text));
        action->setToolTip(action->text());
        action->setCheckable(true);
        group->addAction(action);
        const int id = kind.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_actions[id] = action;
    }
    // Has to follow the loop, as it uses the action of each list kind.
    UpdateListButtons();
}

void CDrawingView::CreateContextMenu()
{
    m_pMenu = new QMenu(Text(100000 + 1325, u"编辑"), this);
    m_pMenu->setObjectName(QStringLiteral("DrawingListMenu"));
    for (const CommandText& command : kMenuCommands) {
        QAction* action = m_pMenu->addAction(Text(command.stringId, command.text));
        const int id = command.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_actions[id] = action;
    }
}

QAction* CDrawingView::Action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CDrawingView::UpdateListButtons()
{
    for (const CommandText& kind : kListKinds)
        m_actions[kind.id]->setChecked(kind.id == m_nListKind);
}

CQuorelDelvanDoc* CDrawingView::ShownDocument() const
{
    // Null without a document, and also when the document is of another class.
    return qobject_cast<CQuorelDelvanDoc*>(m_pDocument.data());
}

SheetSelectionInterface* CDrawingView::ActivePrintView() const
{
    return m_pHost ? m_pHost->ActivePrintView() : nullptr;
}

CDrawingWindow* CDrawingView::WindowOf(const QTreeWidgetItem* item) const
{
    const CQuorelDelvanDoc* doc = ShownDocument();
    if (!doc || CViewTree::KindOf(item) != CViewTree::Kind::Window)
        return nullptr;
    // The item holds a handle instead of a pointer, so it must be resolved against the project it
    // was filled from. The result can be null, and callers have to test for it.
    return platform::RuntimeCast<CDrawingWindow>(doc->GetProject().FromHandle(CViewTree::HandleOf(item)));
}

CDrawingDoc* CDrawingView::DrawingOf(const QTreeWidgetItem* item) const
{
    const CQuorelDelvanDoc* doc = ShownDocument();
    if (!doc || CViewTree::KindOf(item) != CViewTree::Kind::File)
        return nullptr;
    return platform::RuntimeCast<CDrawingDoc>(doc->GetProject().FromHandle(CViewTree::HandleOf(item)));
}

// A snapshot in display order, parents before their children. Callers may change ticks and images
// while walking it, but it is worthless once the tree is refilled.
std::vector<QTreeWidgetItem*> CDrawingView::Items() const
{
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it)
        items.push_back(*it);
    return items;
}

// ---------------------------------------------------------------------------------------------
// Filling

void CDrawingView::FillTree(Document* document)
{
    // Stored before anything else, because ShownDocument and the item lookups read it.
    m_pDocument = document;
    // Deletes every item, so pointers taken from the tree earlier must not be used after this.
    m_pTree->clear();
    QTreeWidgetItem* root = nullptr;
    switch (m_nListKind) {
    case ID_LIST_BY_FORMAT:
        root = m_pTree->AddItem(nullptr, CViewTree::Kind::Root, Text(32051, u"图幅清单"), PaneIcons::IMAGE_FORMAT_LIST);
        break;
    case ID_LIST_BY_FILE:
        root = m_pTree->AddItem(nullptr, CViewTree::Kind::Root, Text(32052, u"文件清单"), PaneIcons::IMAGE_GROUP);
        break;
    default:
        root = m_pTree->AddItem(nullptr, CViewTree::Kind::Root, Text(32050, u"页面清单"), PaneIcons::IMAGE_PAGE_LIST);
        break;
    }
    // The root has been added by now, so an empty list still shows its title.
    CQuorelDelvanDoc* doc = ShownDocument();
    if (!doc)
        return;
    switch (m_nListKind) {
    case ID_LIST_BY_FORMAT:
        FillFormatList(*doc, root);
        break;
    case ID_LIST_BY_FILE:
        FillFileList(*doc, root);
        break;
    default:
        FillPageList(*doc, root);
        break;
    }
}

QTreeWidgetItem* CDrawingView::AddWindowItem(QTreeWidgetItem* parent, const CQuorelDelvanDoc& doc,
                                             CDrawingWindow* window, bool fileNameOnly)
{
    QString text;
    // The name is the first of key, declare and file name that is not empty; with fileNameOnly the
    // first two are passed over.
    if (!fileNameOnly) {
        text = window->GetKey();
        if (text.isEmpty())
            text = window->GetDeclare();
    }
    if (text.isEmpty())
        text = WithoutFolder(window->GetFileName());
    // The drawings of the same number that the window's node stands for too are named with it.
    const CProductStructure* structure = doc.GetProject().m_pProductStructure.get();
    // Without a product structure nothing is merged, and the item stands for its own window alone.
    const std::vector<CDrawingWindow*> merged = structure ? MergedDrawings(*structure, window) : std::vector<CDrawingWindow*>();
    QStringList files{QDir::toNativeSeparators(window->GetFileName())};
    for (const CDrawingWindow* other : merged)
        files << QDir::toNativeSeparators(other->GetFileName());
    // A window with key "A-12" that also stands for two merged drawings reads "A-12 (+2)", and its
    // tooltip lists three files, its own first.
    if (!merged.empty())
        text += QStringLiteral(" (+%1)").arg(merged.size());
    const int image = window->EnablePrint() ? PaneIcons::IMAGE_PRINTED : PaneIcons::IMAGE_NOT_PRINTED;
    QTreeWidgetItem* item =
        m_pTree->AddItem(parent, CViewTree::Kind::Window, text, image, window->RetHandle().ToHugeInt());
    item->setToolTip(0, files.join(u'\n'));
    // Ticks come from the document's selection, which is how they survive a refill of the tree.
    CViewTree::SetChecked(item, Contains(doc.m_cSelection, window));
    return item;
}

void CDrawingView::FillFormatList(CQuorelDelvanDoc& doc, QTreeWidgetItem* root)
{
    std::map<QString, QTreeWidgetItem*> groups;
    for (CDrawingWindow* window : doc.m_cSheetList) {
        if (!window)
            continue;
        QString format;
        int lengthened = 0;
        int inexact = 0;
        // Only the format name decides the group; the other two results are not used here.
        window->GetOriginalFormName(format, lengthened, inexact);
        // A format seen for the first time gets a null entry in the map, and the reference lets
        // the new group item be stored straight into it.
        QTreeWidgetItem*& group = groups[format];
        if (!group)
            group = m_pTree->AddItem(root, CViewTree::Kind::Group, format, PaneIcons::IMAGE_GROUP);
        AddWindowItem(group, doc, window, false);
    }
    // First the groups under the root, then the windows inside each group.
    SortChildren(root);
    for (int i = 0; i < root->childCount(); ++i)
        SortChildren(root->child(i));
    m_pTree->expandAll();
}

bool CDrawingView::UsesPaperGroups(const CQuorelDelvanDoc& doc)
{
    const CInfoDelvanProject& project = doc.GetProject();
    // Pages are grouped by paper only with this printer option and while output does not go to
    // PDF. A missing print setting counts as no grouping.
    return project.m_pPrintSettingConfig && project.m_pPrintSettingConfig->PrinterOption == 1
           && project.m_nOutputToPDF == 0;
}

QString CDrawingView::PaperText(const CQuorelDelvanDoc& doc, int paperIndex) const
{
    const CCandidatePaperList* papers = doc.GetProject().m_pCandidatePaperList.get();
    // An index outside the list gives an empty text, and FillPageList then puts the page directly
    // under the root.
    if (!papers || paperIndex < 0 || paperIndex >= static_cast<int>(papers->Papers().size()))
        return QString();
    const CCandidatePaper& paper = papers->Papers()[static_cast<std::size_t>(paperIndex)];
    const QString largestCustom = Text(40058, u"最大自定义纸张");
    // The test is against the localized name, so the resource text has to equal the name stored in
    // the paper list.
    if (paper.Name != largestCustom)
        return paper.Printer + QLatin1Char('_') + paper.Name;
    // The size replaces the paper's name: a width of 2970 and a length of 4200 end the text with
    // "297 X 420".
    return paper.Printer + QLatin1Char('_') + Text(32053, u"自定义")
           + QStringLiteral("%1 X %2").arg(paper.Width / 10).arg(paper.Length / 10);
}

void CDrawingView::FillPageList(CQuorelDelvanDoc& doc, QTreeWidgetItem* root)
{
    int printed = 0;
    for (const auto& sheet : doc.m_cSheets)
        for (const CDrawingWindow* window : sheet->Windows())
            printed += window && window->EnablePrint() ? 1 : 0;
    // With no printable window on any sheet the list stays at its root. As soon as there is one,
    // every sheet gets a page item, and its windows that are not printed appear too.
    if (printed == 0)
        return;
    const QString pageText = Text(32054, u"第%d页");
    const auto pageName = [&pageText](int number) {
        QString text = pageText;
        // The placeholder is replaced as plain text, so a resource string without "%d" is harmless
        // and just shows no number.
        return text.replace(QStringLiteral("%d"), QString::number(number));
    };
    const bool paperGroups = UsesPaperGroups(doc);
    std::map<QString, QTreeWidgetItem*> groups;
    int number = 0;
    for (const auto& sheet : doc.m_cSheets) {
        // Counts every sheet, including those that go into a paper group.
        ++number;
        QTreeWidgetItem* parent = root;
        const QString paper =
            paperGroups && sheet->m_nPaperIndex >= 0 ? PaperText(doc, sheet->m_nPaperIndex) : QString();
        if (!paper.isEmpty()) {
            QTreeWidgetItem*& group = groups[paper];
            if (!group)
                group = m_pTree->AddItem(root, CViewTree::Kind::Group, paper, PaneIcons::IMAGE_PAPER);
            parent = group;
        }
        // Under the root a page keeps its sheet's overall number; in a paper group it is counted
        // within the group. Sheets on papers A, B, A become page 1 of A, page 1 of B and page 2 of
        // A, while a third sheet without paper text would be page 3 under the root. The count must
        // be read before the new item is added.
        const int pageNumber = parent == root ? number : parent->childCount() + 1;
        QTreeWidgetItem* item = m_pTree->AddItem(parent, CViewTree::Kind::Page, pageName(pageNumber), PaneIcons::IMAGE_PAGE);
        for (CDrawingWindow* window : sheet->Windows())
            if (window)
                AddWindowItem(item, doc, window, paperGroups);
    }
    m_pTree->expandItem(root);
    for (QTreeWidgetItem* item : Items())
        if (CViewTree::KindOf(item) != CViewTree::Kind::Window)
            m_pTree->expandItem(item);
}

void CDrawingView::FillFileList(CQuorelDelvanDoc& doc, QTreeWidgetItem* root)
{
    for (const auto& drawing : doc.GetProject().m_cDrawingDocs) {
        // Image and tick have separate sources: the sheet coverage picks the image, the document
        // coverage the tick. Anything but zero counts.
        const int image =
            doc.GetDocSheetCoverage(drawing.get()) != 0 ? PaneIcons::IMAGE_PRINTED : PaneIcons::IMAGE_NOT_PRINTED;
        QTreeWidgetItem* item = m_pTree->AddItem(root, CViewTree::Kind::File, WithoutFolder(drawing->GetFileName()),
                                                 image, drawing->RetHandle().ToHugeInt());
        CViewTree::SetChecked(item, doc.GetDocCoverage(drawing.get()) != 0);
    }
    SortChildren(root);
    m_pTree->expandAll();
}

void CDrawingView::FillDrawingList(CQuorelDelvanDoc* document)
{
    FillTree(document);
}

void CDrawingView::CheckAllDrawings(bool check)
{
    if (QTreeWidgetItem* root = m_pTree->topLevelItem(0))
        m_pTree->CheckItemAndSelect(root, check);
}

void CDrawingView::CheckDrawingWindow(bool check, CDrawingWindow* window)
{
    if (!window)
        return;
    if (m_nListKind == ID_LIST_BY_FILE) {
        const CQuorelDelvanDoc* doc = ShownDocument();
        const CViewPort* viewport = window->GetViewPort();
        const CDrawingDoc* drawing = viewport ? viewport->GetDrawingDoc() : nullptr;
        if (!doc || !drawing)
            return;
        // A file item stands for all windows of its drawing, so its tick is worked out again from
        // the document's coverage and the check argument is ignored. Clearing one window leaves
        // the file ticked while the coverage is not zero.
        for (QTreeWidgetItem* item : Items())
            if (CViewTree::KindOf(item) == CViewTree::Kind::File && DrawingOf(item) == drawing)
                CViewTree::SetChecked(item, doc->GetDocCoverage(drawing) != 0);
        return;
    }
    // No early exit: each item found for the window gets the tick.
    for (QTreeWidgetItem* item : Items())
        if (CViewTree::KindOf(item) == CViewTree::Kind::Window && WindowOf(item) == window)
            CViewTree::SetChecked(item, check);
}

// ---------------------------------------------------------------------------------------------
// Commands

void CDrawingView::OnCommand(int id)
{
    switch (id) {
    case ID_LIST_BY_FORMAT:
    case ID_LIST_BY_PAGE:
    case ID_LIST_BY_FILE:
        if (id != m_nListKind) {
            m_nListKind = id;
            // The new kind is kept even without an active document and then applies at the next
            // fill. The refill takes the host's active document, which need not be the one shown
            // so far.
            if (CQuorelDelvanDoc* doc = m_pHost ? m_pHost->ActiveDocument() : nullptr)
                FillTree(doc);
        }
        // Also needed when the kind is unchanged or the command did not come from a button, so
        // that the checked button always matches the list kind.
        UpdateListButtons();
        break;
    case ID_NOT_PRINT:
    case ID_ENABLE_PRINT:
        SetPrintFlag(id);
        break;
    case ID_ONLY_NOT_PRINT:
    case ID_ONLY_PRINT:
        OnlyPrintFlag(id);
        break;
    case ID_REMOVE:
        RemoveDrawings();
        break;
    case ID_FIND:
        FindDrawing();
        break;
    default:
        break;
    }
}

std::vector<CDrawingWindow*> CDrawingView::WindowsOfDrawing(const CDrawingDoc* drawing,
                                                            const CQuorelDelvanDoc& doc) const
{
    std::vector<CDrawingWindow*> windows;
    for (CDrawingWindow* window : doc.m_cSheetList) {
        const CViewPort* viewport = window ? window->GetViewPort() : nullptr;
        // A null drawing matches nothing, so windows without a viewport are not taken for windows
        // of an unresolved file item.
        if (drawing && viewport && viewport->GetDrawingDoc() == drawing && !Contains(windows, window))
            windows.push_back(window);
    }
    return windows;
}

// Translates an item into the windows a command on it affects, without duplicates. No item, or one
// whose handle no longer resolves, gives an empty list.
std::vector<CDrawingWindow*> CDrawingView::ScopeOf(const QTreeWidgetItem* item, const CQuorelDelvanDoc& doc) const
{
    std::vector<CDrawingWindow*> windows;
    if (!item)
        return windows;
    switch (CViewTree::KindOf(item)) {
    case CViewTree::Kind::Root:
        // Read from the document instead of the tree, because the page list may show no windows at
        // all while the root still stands for every one.
        for (CDrawingWindow* window : doc.m_cSheetList)
            if (window && !Contains(windows, window))
                windows.push_back(window);
        break;
    case CViewTree::Kind::Window:
        if (CDrawingWindow* window = WindowOf(item))
            windows.push_back(window);
        break;
    case CViewTree::Kind::File:
        windows = WindowsOfDrawing(DrawingOf(item), doc);
        break;
    case CViewTree::Kind::Group:
    case CViewTree::Kind::Page:
        CollectWindows(item, *this, windows);
        break;
    }
    return windows;
}

// Works on the ticked items first and falls back to the current item when they changed nothing.
// Any change marks the document modified and rebuilds sheets and tree.
void CDrawingView::SetPrintFlag(int id)
{
    SheetSelectionInterface* view = ActivePrintView();
    CQuorelDelvanDoc* doc = view ? view->SheetDocument() : nullptr;
    // The active sheet view may belong to another project than the tree; its windows must not be
    // changed through these items.
    if (!doc || doc != ShownDocument())
        return;
    const int flag = id == ID_ENABLE_PRINT ? 1 : 0;
    const bool pageList = m_nListKind == ID_LIST_BY_PAGE;
    QTreeWidgetItem* caret = m_pTree->currentItem();
    // In the page list windows are made printable from the root only.
    if (pageList && flag == 1 && CViewTree::KindOf(caret) != CViewTree::Kind::Root)
        return;
    int changed = 0;
    // Ticks of one kind of item are read, the lowest level of the list: files in the file list,
    // windows in the other two.
    const CViewTree::Kind checkedKind =
        m_nListKind == ID_LIST_BY_FILE ? CViewTree::Kind::File : CViewTree::Kind::Window;
    for (QTreeWidgetItem* item : Items()) {
        if (CViewTree::KindOf(item) != checkedKind || !CViewTree::IsChecked(item))
            continue;
        for (CDrawingWindow* window : ScopeOf(item, *doc)) {
            // The page list counts only windows whose flag differs and shows only the printable
            // image.
            if (pageList && window->EnablePrint() == flag)
                continue;
            window->SetEnablePrint(flag);
            ++changed;
        }
        if (!pageList)
            CViewTree::SetImage(item, flag ? PaneIcons::IMAGE_PRINTED : PaneIcons::IMAGE_NOT_PRINTED);
        else if (flag)
            CViewTree::SetImage(item, PaneIcons::IMAGE_PRINTED);
    }
    // Reached when nothing is ticked or, in the page list, when the ticked windows already have
    // the flag. Every window in the current item's scope counts here, even if its flag stays the
    // same: a file with three windows gives 3 and the sheets are arranged again.
    if (changed == 0) {
        for (CDrawingWindow* window : ScopeOf(caret, *doc)) {
            window->SetEnablePrint(flag);
            ++changed;
        }
    }
    if (changed > 0) {
        doc->SetModifiedFlag(true);
        // Refills the tree, so caret and the items of the loop above are gone after this call.
        Rearrange(*doc);
    }
}

// Works in two passes: every window is made printable, then those on the wrong side of the current
// item's scope are switched off. With windows A, B and C and the current item on B, ID_ONLY_PRINT
// leaves just B printable and ID_ONLY_NOT_PRINT leaves A and C. Ticks play no part.
void CDrawingView::OnlyPrintFlag(int id)
{
    SheetSelectionInterface* view = ActivePrintView();
    CQuorelDelvanDoc* doc = view ? view->SheetDocument() : nullptr;
    if (!doc || doc != ShownDocument())
        return;
    int changed = 0;
    const auto set = [&changed](CDrawingWindow* window, int flag) {
        // Counts each switch of a flag, so a window turned on in the first pass and off in the
        // second counts twice.
        if (window->EnablePrint() != flag) {
            window->SetEnablePrint(flag);
            ++changed;
        }
    };
    for (CDrawingWindow* window : doc->m_cSheetList)
        if (window)
            set(window, 1);
    QTreeWidgetItem* caret = m_pTree->currentItem();
    // Without a current item the first pass stands alone and all windows end up printable.
    if (caret) {
        const std::vector<CDrawingWindow*> scope = ScopeOf(caret, *doc);
        for (CDrawingWindow* window : doc->m_cSheetList) {
            if (!window)
                continue;
            const bool inScope = Contains(scope, window);
            // The conditional picks the test: windows inside the scope for "only not print",
            // windows outside it for "only print".
            if (id == ID_ONLY_NOT_PRINT ? inScope : !inScope)
                set(window, 0);
        }
    }
    if (changed > 0) {
        doc->SetModifiedFlag(true);
        Rearrange(*doc);
    }
}

void CDrawingView::Rearrange(CQuorelDelvanDoc& doc)
{
    // Must run before the refill, as the page list is built from the document's sheets.
    doc.ArrangeDrawings(nullptr);
    FillTree(&doc);
}

void CDrawingView::RemoveDrawings()
{
    SheetSelectionInterface* view = ActivePrintView();
    if (!view)
        return;
    // The sheet view decides what is removed; neither the ticks nor the current item are passed to
    // it.
    view->OnRemoveDrawing();
    CQuorelDelvanDoc* doc = view->SheetDocument();
    if (!doc)
        return;
    // Done after the removal and before the new arrangement, which brings the tree in line with
    // the windows that are left.
    doc->RemoveUnusedViewPorts();
    Rearrange(*doc);
}

void CDrawingView::FindDrawing()
{
    // A file item stands for no single window, so there is no one place to scroll to.
    if (m_nListKind == ID_LIST_BY_FILE)
        return;
    ScrollToItemWindow(m_pTree->currentItem());
}

void CDrawingView::ScrollToItemWindow(const QTreeWidgetItem* item)
{
    if (m_nListKind == ID_LIST_BY_FILE)
        return;
    SheetSelectionInterface* view = ActivePrintView();
    CDrawingWindow* window = WindowOf(item);
    if (!view || !window)
        return;
    // The window's upper-left corner, found from its centre as the sheet view's rectangles are.
    const QRect& rect = window->GetLogRectOnScreen();
    // QRect's right() is left + width - 1, hence the + 1. For left 10 and width 5, right is 14,
    // the centre is 25 / 2 = 12, and 12 - 5 / 2 gives 10 again.
    const int left = (rect.left() + rect.right() + 1) / 2 - rect.width() / 2;
    const int top = (rect.top() + rect.bottom() + 1) / 2 - rect.height() / 2;
    view->ScrollToPoint(QPoint(left, top));
}

// ---------------------------------------------------------------------------------------------
// Keys and the context menu

void CDrawingView::OnEscape()
{
    if (SheetSelectionInterface* view = ActivePrintView())
        view->ClearSelection();
    // Unticks from the root down, and does so even when no sheet view is active.
    if (QTreeWidgetItem* root = m_pTree->topLevelItem(0))
        m_pTree->CheckItemAndSelect(root, false);
}

void CDrawingView::ShowContextMenu(const QPoint& point, bool fromMouse)
{
    if (fromMouse) {
        // A right click makes the item under the mouse current, since the commands act on the
        // current item; a click on empty space leaves the current item alone.
        if (QTreeWidgetItem* item = m_pTree->itemAt(point))
            m_pTree->setCurrentItem(item);
    }
    m_pTree->setFocus();
    const bool sheetView = ActivePrintView() != nullptr;
    // Only these two are switched here. The print commands stay enabled and do their own test for
    // an active sheet view when they run.
    Action(ID_REMOVE)->setEnabled(sheetView);
    Action(ID_FIND)->setEnabled(sheetView && m_nListKind != ID_LIST_BY_FILE);
    // Opened from the keyboard there is no useful mouse position, so the menu appears at the
    // middle of the current item. Both points are in viewport coordinates and must be mapped from
    // the viewport, not from the tree.
    const QPoint at = fromMouse ? m_pTree->viewport()->mapToGlobal(point)
                                : m_pTree->viewport()->mapToGlobal(m_pTree->visualItemRect(m_pTree->currentItem()).center());
    m_pMenu->popup(at);
}

bool CDrawingView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pTree && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            OnEscape();
            // Returning true ends the event here, so the tree does not handle Escape as well.
            return true;
        }
    }
    if (watched == m_pTree->viewport() && event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        ShowContextMenu(menuEvent->pos(), menuEvent->reason() != QContextMenuEvent::Keyboard);
        // Keeps the event from travelling on to the parent widgets, which could open a menu of
        // their own.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
