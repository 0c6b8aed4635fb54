/*
 * Shows one project either as bottom tabs (the structure page first, parts-list pages after it)
 * or, in print mode, as a scrollable canvas of print sheets. RecalcExtents turns the sheets'
 * millimetres into pixels with the current zoom, sets the canvas size and then the windows' screen
 * rectangles, which mouse selection and painting rely on; a change of zoom, mode or layout has to
 * pass through it. The selection and the list of windows for output live in the document and are
 * shared with its layout code. Edits change the selected windows, have the document arrange the
 * sheets again and then refresh the property pane. A one-shot flag, set by mouse and key handlers,
 * decides whether a selection change is also written to the drawing list.
 */
#include "app/views/CQuorelDelvanView.h"

#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/CommandIds.h"
#include "app/shell/MainFrameInterface.h"
#include "app/shell/PrinterChoice.h"
#include "office/pool/MainWindowOutput.h"
#include "app/shell/PrinterRoutines.h"
#include "app/shell/UserBomViewInterface.h"
#include "app/shell/UserPrompts.h"
#include "office/output/CPrintSheet.h"
#include "app/views/CRemoveFileDlg.h"
#include "app/views/CTreeGridCtrl.h"
#include "app/views/COutputPDFInfoDlg.h"
#include "app/views/PdfPrinter.h"
#include "app/views/SheetCanvas.h"
#include "app/views/SheetViewPanes.h"
#include "core/config/CCandidatePaperList.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/MainUserPreference.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CBomDefine.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/CViewContex.h"
#include "core/model/CViewPort.h"
#include "core/model/DeviceGeometry.h"
#include "platform/LeadingNumber.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

using device::Trunc;

// Serves both as the tolerance for comparing two lengths or scales and as the smallest size or
// scale an edit accepts.
constexpr double kEpsilon = 1e-10;
// The gap above, between and below the sheets, and the room beside the empty paper, millimetres.
constexpr double kSheetGap = 20.0;
constexpr double kEmptyPaperRoom = 150.0;
// Paper sizes in the settings are kept in tenths of a millimetre, while sheets are laid out in
// millimetres: a stored 8410 becomes 841.0.
constexpr double kTenth = 0.1;

// Ties an alignment command to the number OnAlign stores as AlignMode in the print settings. The
// modes are saved values, so reordering the table is harmless but renumbering it changes the
// meaning of projects already set.
struct AlignCommand {
    int id;
    int mode;
};
constexpr AlignCommand kAlignCommands[] = {
    {ID_ALIGN_CENTER, 4}, {ID_ALIGN_TOP_LEFT, 0}, {ID_ALIGN_BOTTOM_LEFT, 2}, {ID_ALIGN_TOP_RIGHT, 1},
    {ID_ALIGN_BOTTOM_RIGHT, 3},
};

// OnCommand runs the commands of this table and UpdateCommandUI answers for the same ones, so an
// entry added here is dispatched and given a state together.
struct ViewCommand {
    int id;
    void (CQuorelDelvanView::*run)();
};
constexpr ViewCommand kViewCommands[] = {
    {ID_CLOSE_PRINT_MODE, &CQuorelDelvanView::OnClosePrintMode},
    {CQuorelDelvanView::ID_DELETE_TAB, &CQuorelDelvanView::OnDeleteTab},
    {ID_SHOW_ALL_PROPERTIES, &CQuorelDelvanView::OnShowAllProperties},
    {ID_SHOW_DRAWING_LIST, &CQuorelDelvanView::OnShowDrawingList},
    {ID_ZOOM, &CQuorelDelvanView::OnZoomCombo},
    {ID_REMOVE_DRAWING, &CQuorelDelvanView::OnRemoveDrawing},
    {ID_FILE_PRINT, &CQuorelDelvanView::OnFilePrint},
    {ID_FILE_PRINT_PREVIEW, &CQuorelDelvanView::OnFilePrintPreview},
};

// Right and bottom outside the rectangle, as the screen rectangles are kept.
int Right(const QRect& r)
{
    // One more than QRect::right(), which names the last pixel inside: left 10 and width 5 give 15
    // here and 14 there.
    return r.left() + r.width();
}
int Bottom(const QRect& r)
{
    return r.top() + r.height();
}

// The four edges of a rectangle, each a little wider than a line: what an outline drawn on the
// rectangle, just inside or just outside it covers.
std::vector<QRect> OutlineOf(const QRect& r)
{
    // Strips six pixels wide are centred on the edges. For a rectangle at 0,0 of 100 by 50 the top
    // strip starts at -3,-3 and is 106 by 6. Invalidating four strips spares the drawing inside
    // from being painted again.
    const int reach = 3;
    const int l = r.left() - reach, t = r.top() - reach, rr = Right(r) + reach, b = Bottom(r) + reach;
    return {QRect(l, t, rr - l, 2 * reach), QRect(l, Bottom(r) - reach, rr - l, 2 * reach),
            QRect(l, t, 2 * reach, b - t), QRect(Right(r) - reach, t, 2 * reach, b - t)};
}

bool Differs(double a, double b)
{
    return std::fabs(a - b) > kEpsilon;
}

} // namespace

CQuorelDelvanView::CQuorelDelvanView(CQuorelDelvanDoc& document, SheetViewPages pages, QWidget* parent)
    : QWidget(parent), m_cPages(std::move(pages))
{
    // Joining the document comes before any page is made, because AddPage asks Document() and
    // registers a page's view only when it gets one.
    document.AddView(this);
    m_pFaces = new QStackedWidget(this);
    m_pTabs = new QTabWidget(m_pFaces);
    m_pTabs->setTabPosition(QTabWidget::South);
    m_pTabs->setDocumentMode(true);
    m_pCanvas = new SheetCanvas(*this, m_pFaces);
    m_pFaces->addWidget(m_pTabs);
    m_pFaces->addWidget(m_pCanvas);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pFaces);

    m_pTabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pTabs->tabBar(), &QWidget::customContextMenuRequested, this, &CQuorelDelvanView::OnTabContextMenu);
    // Menu 343 of the tabs.
    m_pTabMenu = new QMenu(QStringLiteral("视图控制"), this);
    // The action carries no tab index; OnDeleteTab takes the tab that OnTabContextMenu noted when
    // the menu was opened.
    m_pTabMenu->addAction(QStringLiteral("删除(&D)"), this, &CQuorelDelvanView::OnDeleteTab);

    // The page maker may be absent or return null; the placeholder then takes its place. Tab 0 has
    // to be the structure page, since the loops over parts-list tabs start at 1 and neither the
    // tab menu nor deletion accepts index 0.
    m_pStructurePage = m_cPages.structure ? m_cPages.structure(document) : nullptr;
    if (!m_pStructurePage)
        m_pStructurePage = SheetViewPages::Placeholders().structure(document);
    AddPage(m_pStructurePage, CResourceString(40725, QStringLiteral("产品结构树")).Text());

    connect(&document, &Document::updateAllViews, this, [this] { OnDocumentUpdated(); });
    // Without this connection m_pHovered could go on pointing at a window the document has
    // deleted, and the next overlay painting would use it.
    connect(&document, &CQuorelDelvanDoc::drawingWindowsDeleting, this, &CQuorelDelvanView::OnWindowsDeleting);
    ShowFace();
}

CQuorelDelvanView::~CQuorelDelvanView()
{
    // A batch still running ends without calling back into a view half taken down.
    m_pPdfPrinter.reset();
    m_cOrientations.clear();
}

CQuorelDelvanDoc* CQuorelDelvanView::Document() const
{
    // The cast is unchecked and holds because the constructor takes a CQuorelDelvanDoc. A view
    // without a document gives null, which callers have to test.
    return static_cast<CQuorelDelvanDoc*>(GetDocument());
}

void CQuorelDelvanView::AddPage(QWidget* page, const QString& label)
{
    m_pTabs->addTab(page, label);
    // A page that is no DocumentView still gets its tab but is not registered with the document.
    if (auto* view = dynamic_cast<DocumentView*>(page); view && Document())
        Document()->AddView(view);
}

void CQuorelDelvanView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_bInitialised)
        OnInitialUpdate();
    // The enclosing MDI window is looked for when the view is shown, as the view may not have been
    // placed inside one at construction. Until it is found each show searches again; once found,
    // the signal is not connected a second time.
    if (!m_pProjectWindow) {
        for (QWidget* above = parentWidget(); above; above = above->parentWidget()) {
            if (auto* window = qobject_cast<QMdiSubWindow*>(above)) {
                m_pProjectWindow = window;
                connect(window, &QMdiSubWindow::windowStateChanged, this, &CQuorelDelvanView::OnWindowStateChanged);
                break;
            }
        }
    }
}

void CQuorelDelvanView::OnWindowStateChanged(Qt::WindowStates before, Qt::WindowStates now)
{
    // The signal also reports minimising and maximising, so just a change of the active bit goes
    // on to OnActivateView.
    const bool wasActive = before.testFlag(Qt::WindowActive);
    const bool isActive = now.testFlag(Qt::WindowActive);
    if (isActive == wasActive)
        return;
    const QMdiArea* area = m_pProjectWindow ? m_pProjectWindow->mdiArea() : nullptr;
    // The second argument is true when this window lost activity to another project window. When
    // the whole application or the last window loses it, the argument is false and OnActivateView
    // clears the shared state.
    OnActivateView(isActive, !isActive && area && area->activeSubWindow() && area->activeSubWindow() != m_pProjectWindow);
}

// ---------------------------------------------------------------------------------------------
// Modes, zoom and extents

void CQuorelDelvanView::SetOutputMode(int mode)
{
    // The mode is stored first because the tests below, the visible face and the extents all
    // follow from it.
    m_nOutputMode = mode;
    if (!IsInPrintMode()) {
        // The sheet list goes with the print mode; so does what was selected on it.
        m_pHovered = nullptr;
        m_bTracking = m_bBandDrawn = false;
        if (CQuorelDelvanDoc* doc = Document())
            doc->m_cSelection.clear();
    }
    ShowFace();
    // Extents differ between the modes, so they are computed after the switch; this also gives the
    // windows their screen rectangles before the first mouse move in print mode.
    RecalcExtents();
}

void CQuorelDelvanView::ShowFace()
{
    m_pFaces->setCurrentWidget(IsInPrintMode() ? static_cast<QWidget*>(m_pCanvas) : m_pTabs);
}

void CQuorelDelvanView::OnInitialUpdate()
{
    // Set at once so that showEvent does not run the initial update again when a caller has
    // already done so.
    m_bInitialised = true;
    if (CQuorelDelvanDoc* doc = Document()) {
        const CInfoDelvanProject& project = doc->GetProject();
        if (const CPrintSettingConfig* print = project.m_pPrintSettingConfig.get()) {
            // With PrinterOption 1 the widest candidate paper decides the first zoom instead of
            // the set paper, as long as the list yields one. Wider paper starts smaller: a width
            // of 8410 gives 0.2 and one of 4200 gives 0.3.
            int width = print->PaperWidth;
            if (print->PrinterOption == 1 && project.m_pCandidatePaperList) {
                const CCandidatePaperList& papers = *project.m_pCandidatePaperList;
                const int widest = papers.MaxWidthPaper(1);
                if (widest >= 0)
                    width = papers.Papers()[static_cast<std::size_t>(widest)].Width;
            }
            m_dZoom = width >= 8410 ? 0.2 : width >= 4200 ? 0.3 : width >= 297 ? 0.5 : 1.0;
        }
    }
    // The pages make what their updates use whether the project has print settings or not.
    for (int i = 0; i < m_pTabs->count(); ++i)
        if (auto* page = dynamic_cast<DocumentView*>(m_pTabs->widget(i)))
            page->OnInitialUpdate();
    RecalcExtents();
}

double CQuorelDelvanView::PixelsPerMillimetre() const
{
    // At 96 dots per inch and zoom 0.5 a millimetre takes about 1.89 pixels. The horizontal
    // resolution serves for both directions, so sheets keep their proportions.
    return logicalDpiX() / 25.4 * m_dZoom;
}

bool CQuorelDelvanView::EmptyPaper(double& width, double& length) const
{
    const CQuorelDelvanDoc* doc = Document();
    const CPrintSettingConfig* print = doc ? doc->GetProject().m_pPrintSettingConfig.get() : nullptr;
    if (!print)
        return false;
    // The set paper is filled in first and stays as the result when PrinterOption is 1 but
    // MaxWidthPaper finds no candidate, which it tells by a negative index. Without print settings
    // the function returns false and leaves both arguments untouched.
    width = print->PaperWidth * kTenth;
    length = print->PaperLength * kTenth;
    const CCandidatePaperList* papers = doc->GetProject().m_pCandidatePaperList.get();
    if (print->PrinterOption == 1 && papers) {
        const int widest = papers->MaxWidthPaper(1);
        if (widest >= 0) {
            const CCandidatePaper& paper = papers->Papers()[static_cast<std::size_t>(widest)];
            width = paper.Width * kTenth;
            length = paper.Length * kTenth;
            return true;
        }
    }
    return true;
}

template <class Visit>
void CQuorelDelvanView::ForEachSheetPosition(double s, Visit visit) const
{
    // Sheets are centred on the canvas width and stacked with a gap between them. At 2 pixels per
    // millimetre the first sheet starts at y 40; if it is 100 mm high, the next starts at 40 + 240
    // = 280. The total size must already be set, and the document must exist. Painting and
    // RecalcExtents share this walk so that what is drawn and what the mouse hits agree.
    const int totalWidth = m_pCanvas->TotalSize().width();
    int y = Trunc(kSheetGap * s);
    for (const auto& sheet : Document()->m_cSheets) {
        const int x = Trunc((totalWidth - s * sheet->DisplayedWidth()) / 2.0);
        visit(*sheet, x, y);
        y += Trunc((sheet->DisplayedHeight() + kSheetGap) * s);
    }
}

void CQuorelDelvanView::RecalcExtents()
{
    const CQuorelDelvanDoc* doc = Document();
    if (!doc)
        return;
    const double s = PixelsPerMillimetre();
    double width = 0.0;
    // Starts with the gap above the first sheet; each sheet then adds its height and the gap below
    // it. Two sheets of 100 mm make 20 + 120 + 120 = 260 mm. The width is that of the widest
    // sheet.
    double height = kSheetGap;
    if (IsInPrintMode()) {
        if (!doc->m_cSheets.empty()) {
            for (const auto& sheet : doc->m_cSheets) {
                height += sheet->DisplayedHeight() + kSheetGap;
                width = std::max(width, sheet->DisplayedWidth());
            }
        } else if (double paperWidth = 0, paperLength = 0; EmptyPaper(paperWidth, paperLength)) {
            const CPrintSettingConfig& print = *doc->GetProject().m_pPrintSettingConfig;
            const bool candidate = print.PrinterOption == 1 && doc->GetProject().m_pCandidatePaperList
                                   && doc->GetProject().m_pCandidatePaperList->MaxWidthPaper(1) >= 0;
            // The paper with its gaps above and below, and room beside it for the print settings'.
            width = candidate ? paperWidth : paperWidth + kEmptyPaperRoom;
            height = paperLength + 2 * kSheetGap;
        }
    }
    // The scroll steps follow the total size: a tenth of it for the larger step and a hundredth
    // for the smaller.
    const QSize total(Trunc(width * s), Trunc(height * s));
    const QSize page = total / 10;
    m_pCanvas->SetScrollSizes(total, page, page / 10);
    // Has to come after SetScrollSizes, because the horizontal centring reads the canvas's total
    // size. Doing it here lets HitTestWindow work before the canvas has been painted.
    if (IsInPrintMode())
        ForEachSheetPosition(s, [s](CPrintSheet& sheet, int x, int y) { sheet.UpdateScreenRects(x, y, s); });
}

void CQuorelDelvanView::SetZoom(double zoom)
{
    // Written as a negation so that a zoom that is not a number is refused along with zero and
    // negative ones; any of them would spoil the ratio below.
    if (!(zoom > 0.0))
        return;
    // The scroll position grows with the zoom, so the same part of the sheet stays at the top
    // left: position 300 at zoom 0.5 becomes 600 at zoom 1.0. It must be read before RecalcExtents
    // changes the canvas size and be set afterwards.
    const double ratio = zoom / m_dZoom;
    const QPoint position = m_pCanvas->ScrollPosition();
    m_dZoom = zoom;
    RecalcExtents();
    m_pCanvas->SetScrollPosition(QPoint(Trunc(position.x() * ratio), Trunc(position.y() * ratio)));
    // The windows have moved under the mouse, so the hovered one may no longer be there; the next
    // mouse move finds it again.
    SetHovered(nullptr);
    m_pCanvas->Invalidate();
}

void CQuorelDelvanView::ScrollToPoint(const QPoint& point)
{
    const QSize total = m_pCanvas->TotalSize();
    const QSize client = m_pCanvas->viewport()->size();
    // Zero when the canvas fits into the viewport, which leaves nothing to scroll in that
    // direction.
    const int maxX = std::max(0, total.width() - client.width());
    const int maxY = std::max(0, total.height() - client.height());
    // The point's share of the total becomes the same share of the scroll range. With a total of
    // 1000, a viewport of 200 and x 500 the result is 400, which puts the point in the middle; a
    // point at either end scrolls fully to that end without overshooting.
    const int x = total.width() > 0 ? Trunc(static_cast<double>(point.x()) / total.width() * maxX) : 0;
    const int y = total.height() > 0 ? Trunc(static_cast<double>(point.y()) / total.height() * maxY) : 0;
    m_pCanvas->SetScrollPosition(QPoint(std::clamp(x, 0, maxX), std::clamp(y, 0, maxY)));
    m_pCanvas->Invalidate();
}

double CQuorelDelvanView::FittingZoom(double sheetWidth, double sheetHeight, QSize window, double dotsPerInch)
{
    // A size or resolution that is missing, or a viewport not yet laid out, gives the neutral zoom
    // 1.0 instead of a division by zero.
    if (!(sheetWidth > 0.0) || !(sheetHeight > 0.0) || window.isEmpty() || !(dotsPerInch > 0.0))
        return 1.0;
    // The gap above and below the sheet, as painted, and as much beside it.
    const double perMillimetre = dotsPerInch / 25.4;
    const double across = window.width() / ((sheetWidth + 2 * kSheetGap) * perMillimetre);
    const double down = window.height() / ((sheetHeight + 2 * kSheetGap) * perMillimetre);
    // Rounded down to a whole percent so that the sheet does not outgrow the window, and kept at 1
    // % or more. A sheet of 210 by 297 mm in a window of 800 by 600 at 96 dots per inch allows
    // 0.846 across and 0.471 down, so the zoom is 0.47.
    const double percent = std::floor(std::min(across, down) * 100.0);
    return std::max(percent, 1.0) / 100.0;
}

void CQuorelDelvanView::ZoomToFirstSheet()
{
    const CQuorelDelvanDoc* doc = Document();
    if (!doc || !IsInPrintMode())
        return;
    double width = 0.0;
    double height = 0.0;
    // The first sheet alone decides, even when later ones are larger. Without sheets the empty
    // paper is fitted, and without print settings the zoom stays as it is.
    if (!doc->m_cSheets.empty()) {
        width = doc->m_cSheets.front()->DisplayedWidth();
        height = doc->m_cSheets.front()->DisplayedHeight();
    } else if (!EmptyPaper(width, height)) {
        return;
    }
    SetZoom(FittingZoom(width, height, m_pCanvas->viewport()->size(), logicalDpiX()));
    // SetZoom carries the old scroll position over, so the return to the top has to follow it. The
    // combo is updated separately because SetZoom does not touch it.
    m_pCanvas->SetScrollPosition(QPoint(0, 0));
    ShowZoomInCombo();
}

void CQuorelDelvanView::ShowZoomInCombo()
{
    if (!m_pZoomCombo)
        return;
    // Truncated: 0.3 shows as 30 %, never rounded up.
    const auto percent = static_cast<unsigned>(m_dZoom * 100.0 + 1e-9);
    // A zoom of 0.29 times 100 comes out just below 29 in floating point; the small addend before
    // the truncation keeps it at 29 %.
    const QString text = QStringLiteral("%1%").arg(percent);
    int item = m_pZoomCombo->findText(text);
    if (item < 0) {
        // One item of the combo's own is kept for a zoom it does not offer, in order among the
        // others.
        constexpr int kAddedRole = Qt::UserRole + 1;
        // Walks backwards so that removing an item does not shift those still to be looked at. The
        // role marks the inserted item, which leaves the combo's own choices alone.
        for (int i = m_pZoomCombo->count() - 1; i >= 0; --i)
            if (m_pZoomCombo->itemData(i, kAddedRole).toBool())
                m_pZoomCombo->removeItem(i);
        item = 0;
        // Finds the first item whose zoom is not smaller, which relies on the combo listing its
        // zooms in ascending order. With 25 %, 50 % and 100 % in the list, 47 % goes in at index
        // 1.
        while (item < m_pZoomCombo->count() && ZoomFromText(m_pZoomCombo->itemText(item)) < m_dZoom)
            ++item;
        m_pZoomCombo->insertItem(item, text);
        m_pZoomCombo->setItemData(item, true, kAddedRole);
    }
    m_pZoomCombo->setCurrentIndex(item);
}

void CQuorelDelvanView::SetZoomCombo(QComboBox* combo)
{
    m_pZoomCombo = combo;
}

double CQuorelDelvanView::ZoomFromText(const QString& text)
{
    // The percent sign is optional: "50%" and "50" both give 0.5. Empty text counts as 5 %, so a
    // missing combo leads OnZoomCombo to 0.05.
    QString number = text.trimmed();
    if (number.isEmpty())
        number = QStringLiteral("5%");
    if (number.endsWith(u'%'))
        number.chop(1);
    return platform::LeadingDouble(number) / 100.0;
}

void CQuorelDelvanView::OnZoomCombo()
{
    const double zoom = ZoomFromText(m_pZoomCombo ? m_pZoomCombo->currentText() : QString());
    // Choosing the zoom already in force does nothing, which saves a new layout and repaint.
    // SetZoom turns away text that yields no positive number.
    if (Differs(zoom, m_dZoom))
        SetZoom(zoom);
}

void CQuorelDelvanView::OnActivateView(bool activate, bool otherViewActivated)
{
    ShowZoomInCombo();
    SheetViewPanes* panes = SheetViewPanes::Current();
    // When another project's view takes over, nothing is cleared here, since its own activation
    // fills the list. If no other view follows, the shared print settings and the list are emptied
    // so that they do not go on showing this project.
    if (activate) {
        FillDrawingList();
    } else if (!otherViewActivated) {
        CSharedGlobals::SetCurrentPrintConfig(nullptr);
        if (panes)
            panes->FillDrawingList(nullptr);
    }
}

void CQuorelDelvanView::OnDocumentUpdated()
{
    // Pending output jobs are given up when the document's SheetLayouts value no longer equals the
    // one in m_nJobLayout. An update that leaves the value alone lets them go on.
    if (!m_cJobs.empty() && Document() && Document()->SheetLayouts() != m_nJobLayout)
        AbandonOutput();
    RecalcExtents();
    m_pCanvas->Invalidate();
    // The sheets were laid out again (entering the print mode too): the drawing list shows them,
    // when it shows this project.
    const QMdiArea* area = m_pProjectWindow ? m_pProjectWindow->mdiArea() : nullptr;
    // A view outside any MDI area counts as the one shown; inside an area, a project in the
    // background must not overwrite the list of the active one.
    if (IsInPrintMode() && (!area || area->activeSubWindow() == m_pProjectWindow))
        FillDrawingList();
}

void CQuorelDelvanView::OnWindowsDeleting(const std::vector<CDrawingWindow*>& windows)
{
    // Just the pointer is dropped, without asking the old window for its outline as SetHovered
    // would.
    if (std::find(windows.begin(), windows.end(), m_pHovered) != windows.end())
        m_pHovered = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Tabs

void CQuorelDelvanView::AddUserBomView(const QString& name, CBomDefine* definition, CBOMTable* table)
{
    CQuorelDelvanDoc* doc = Document();
    QWidget* page = doc && m_cPages.userBom ? m_cPages.userBom(*doc) : nullptr;
    if (!page)
        return;
    // Takes the name as given and shows a table that already exists, without making the label
    // unique and without summing; NewBomView does both. A page without the parts-list interface
    // stays as a plain tab.
    AddPage(page, name);
    if (auto* bom = dynamic_cast<UserBomViewInterface*>(page)) {
        bom->SetBomDefine(definition);
        bom->SetBomTable(table);
    }
}

DocumentView* CQuorelDelvanView::GetActiveView()
{
    // The canvas belongs to this view, so in print mode it answers itself; it also does so when
    // the current tab holds no DocumentView.
    if (IsInPrintMode())
        return this;
    auto* page = dynamic_cast<DocumentView*>(m_pTabs->currentWidget());
    return page ? page : this;
}

QStringList CQuorelDelvanView::TabLabels() const
{
    QStringList labels;
    for (int i = 0; i < m_pTabs->count(); ++i)
        labels << m_pTabs->tabText(i);
    return labels;
}

QString CQuorelDelvanView::ActiveTabLabel() const
{
    return m_pTabs->tabText(m_pTabs->currentIndex());
}

const CTreeGridCtrl* CQuorelDelvanView::TabGrid(const QString& label) const
{
    for (int i = 0; i < m_pTabs->count(); ++i)
        if (m_pTabs->tabText(i) == label)
            return m_pTabs->widget(i)->findChild<const CTreeGridCtrl*>();
    return nullptr;
}

QString CQuorelDelvanView::UniqueTabLabel(const QString& name) const
{
    QStringList labels;
    // The structure tab at 0 is left out, so its label does not block a name.
    for (int i = 1; i < m_pTabs->count(); ++i)
        labels << m_pTabs->tabText(i);
    // A name is taken when it occurs anywhere inside a label, not just when it equals one: with a
    // tab "BOM2" open, "BOM" is taken.
    const auto taken = [&labels](const QString& candidate) {
        return std::any_of(labels.begin(), labels.end(),
                           [&candidate](const QString& label) { return label.contains(candidate); });
    };
    if (!taken(name))
        return name;
    // The number after the name in labels of the name and digits only; the name alone counts 0.
    qint64 highest = 0;
    qsizetype characters = 0;
    for (const QString& label : labels) {
        characters += label.size();
        if (!label.startsWith(name) || label.size() == name.size())
            continue;
        const QString rest = label.mid(name.size());
        if (!std::all_of(rest.begin(), rest.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        // Digits too long for 64 bits fail the conversion and do not count towards the highest
        // number. With "BOM" and "BOM3" open the search starts at 4 and returns "BOM4"; if "BOM4x"
        // is open as well, it goes on to "BOM5".
        bool ok = false;
        const qint64 number = rest.toLongLong(&ok);
        if (ok)
            highest = std::max(highest, number);
    }
    // A label holds at most as many names with a number as it has characters, so one of that many
    // numbers in a row, and one more, is free.
    qint64 number = highest + 1;
    for (qsizetype step = 0; step <= characters; ++step, ++number) {
        const QString candidate = name + QString::number(number);
        if (!taken(candidate))
            return candidate;
    }
    return name + QString::number(number);
}

void CQuorelDelvanView::NewBomView(CBomDefine* definition)
{
    CQuorelDelvanDoc* doc = Document();
    if (!definition || !doc || !m_cPages.userBom)
        return;
    // The definition's own tab, when it is open, is summed again in place: one tab per definition.
    for (int tab = 1; tab < m_pTabs->count(); ++tab) {
        // The definition's tab is recognised by a label equal to its name. A tab that was given a
        // number is not matched here.
        auto* shown = dynamic_cast<UserBomViewInterface*>(m_pTabs->widget(tab));
        if (!shown || m_pTabs->tabText(tab) != definition->Name)
            continue;
        m_pTabs->setCurrentIndex(tab);
        shown->SetBomDefine(definition);
        shown->Resummarise();
        return;
    }
    const QString label = UniqueTabLabel(definition->Name);
    QWidget* page = m_cPages.userBom(*doc);
    if (!page)
        return;
    AddPage(page, label);
    auto* bom = dynamic_cast<UserBomViewInterface*>(m_pTabs->widget(m_pTabs->count() - 1));
    if (!bom)
        return;
    bom->SetBomDefine(definition);
    std::unique_ptr<CBOMTable> table;
    try {
        table = std::make_unique<CBOMTable>();
    } catch (const std::bad_alloc&) {
        CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
        CReport report;
        report.addRecord(ERRCODE_OUT_OF_MEMORY, CSharedGlobals::ErrorWarningText(ERRCODE_OUT_OF_MEMORY),
                         QStringLiteral("CQuorelDelvanView::NewBomView"));
        if (MainWindowOutput* output = MainWindowOutput::Current())
            output->OutputReport(report);
        return;
    }
    // The table bears the tab's label, number included, so that tab and table keep the same name.
    table->SetName(label);
    // release() below gives up the pointer's ownership, so the plain address is kept first for the
    // page. A result other than 0 from AppendQuorelObject means the table was not taken, and it is
    // then not shown.
    CBOMTable* shown = table.get();
    if (doc->GetProject().AppendQuorelObject(table.release()) != 0)
        return;
    // The page needs both its definition and its table before Summarise is called, so the order of
    // these steps matters.
    bom->SetBomTable(shown);
    m_pTabs->setCurrentIndex(m_pTabs->count() - 1);
    bom->Summarise();
}

void CQuorelDelvanView::OnTabContextMenu(const QPoint& point)
{
    const int tab = m_pTabs->tabBar()->tabAt(point);
    // tabAt gives -1 beside the tabs, and 0 is the structure page; neither gets a menu.
    if (tab <= 0)
        return;
    m_nContextTab = tab;
    m_pTabMenu->popup(m_pTabs->tabBar()->mapToGlobal(point));
}

void CQuorelDelvanView::OnDeleteTab()
{
    const int tab = m_nContextTab;
    if (tab <= 0 || tab >= m_pTabs->count())
        return;
    // Reset before the deletion, so that a repeated command cannot remove the tab that has moved
    // to the same index.
    m_nContextTab = 0;
    // The left neighbour is made current first: deleting tab 3 shows tab 2, and deleting tab 1
    // shows the structure page. QTabWidget::removeTab merely detaches the page, hence the explicit
    // delete after it.
    m_pTabs->setCurrentIndex(tab < 2 ? 0 : tab - 1);
    QWidget* page = m_pTabs->widget(tab);
    m_pTabs->removeTab(tab);
    delete page;
}

// ---------------------------------------------------------------------------------------------
// Commands

bool CQuorelDelvanView::OnCommand(int id)
{
    // True means the command belongs to this view, even when its handler found nothing to do;
    // false leaves it to the caller.
    for (const ViewCommand& command : kViewCommands) {
        if (command.id == id) {
            (this->*command.run)();
            return true;
        }
    }
    for (const AlignCommand& command : kAlignCommands) {
        if (command.id == id) {
            OnAlign(command.mode);
            return true;
        }
    }
    return false;
}

bool CQuorelDelvanView::UpdateCommandUI(int id, CommandState& state)
{
    const bool handled = std::any_of(std::begin(kViewCommands), std::end(kViewCommands),
                                     [id](const ViewCommand& c) { return c.id == id; })
                         || std::any_of(std::begin(kAlignCommands), std::end(kAlignCommands),
                                        [id](const AlignCommand& c) { return c.id == id; });
    if (!handled)
        return false;
    // The states repeat the handlers' own conditions: removing and aligning wait until a running
    // output ends, and printing also needs print mode and at least one sheet.
    if (id == ID_CLOSE_PRINT_MODE)
        state.enabled = IsInPrintMode();
    else if (id == ID_FILE_PRINT || id == ID_FILE_PRINT_PREVIEW)
        state.enabled = IsInPrintMode() && !m_bOutputRunning && Document() && !Document()->m_cSheets.empty();
    else if (id == ID_REMOVE_DRAWING
             || std::any_of(std::begin(kAlignCommands), std::end(kAlignCommands),
                            [id](const AlignCommand& c) { return c.id == id; }))
        state.enabled = !m_bOutputRunning;
    else if (id == ID_SHOW_ALL_PROPERTIES)
        state.checked = m_bShowProperties != 0;
    else if (id == ID_SHOW_DRAWING_LIST)
        state.checked = SheetViewPanes::Current() && SheetViewPanes::Current()->IsDrawingListVisible();
    return true;
}

void CQuorelDelvanView::OnClosePrintMode()
{
    if (m_nOutputMode <= 0)
        return;
    // The view leaves the mode before the main frame is told, so whatever the frame asks of the
    // view during ExitPrintMode already sees the tabs.
    SetOutputMode(OUTPUT_NONE);
    if (MainFrameInterface* frame = MainFrameInterface::Current())
        frame->ExitPrintMode(Document());
}

void CQuorelDelvanView::OnShowAllProperties()
{
    m_bShowProperties = m_bShowProperties ? 0 : 1;
    m_pCanvas->Invalidate();
}

void CQuorelDelvanView::OnShowDrawingList()
{
    if (SheetViewPanes* panes = SheetViewPanes::Current())
        panes->ShowDrawingList(!panes->IsDrawingListVisible());
}

void CQuorelDelvanView::OnAlign(int alignMode)
{
    CQuorelDelvanDoc* doc = Document();
    if (!doc || m_bOutputRunning)
        return;
    // The modified flag is set just for a real change of the mode, but the sheets are arranged
    // again in either case. The user preference takes the mode too, even if the project has no
    // print settings.
    if (CPrintSettingConfig* print = doc->GetProject().m_pPrintSettingConfig.get(); print && print->AlignMode != alignMode) {
        print->AlignMode = alignMode;
        // A PDF batch puts the alignment it found back when it ends: nothing to save then.
        if (m_nOutputMode != OUTPUT_PDF)
            doc->SetModifiedFlag(true);
    }
    doc->ArrangeDrawings(nullptr);
    MainUserPreference::m_cPrintSettingConfig.AlignMode = alignMode;
}

void CQuorelDelvanView::FillDrawingList()
{
    if (SheetViewPanes* panes = SheetViewPanes::Current())
        panes->FillDrawingList(Document());
}

// ---------------------------------------------------------------------------------------------
// Painting

void CQuorelDelvanView::OnDraw(QPainter& dc)
{
    CQuorelDelvanDoc* doc = Document();
    if (!doc || !IsInPrintMode())
        return;
    CInfoDelvanProject& project = doc->GetProject();
    CViewContex contex;
    contex.SetProject(&project);
    contex.SetTaskType(project.m_nOutputToPDF);
    contex.SetReport(std::make_unique<CReport>());
    dc.setBackground(Qt::white);
    dc.setBackgroundMode(Qt::TransparentMode);

    const double s = PixelsPerMillimetre();
    // Output to PDF takes the colour mode of the PDF settings, other output that of the print
    // settings; when the settings concerned are missing it stays 0.
    int colourMode = 0;
    if (project.m_nOutputToPDF == 1 && project.m_pPdfConvertConfig)
        colourMode = project.m_pPdfConvertConfig->ColorMode;
    else if (project.m_nOutputToPDF != 1 && project.m_pPrintSettingConfig)
        colourMode = project.m_pPrintSettingConfig->ColorMode;

    if (!doc->m_cSheets.empty()) {
        ForEachSheetPosition(s, [&](CPrintSheet& sheet, int x, int y) {
            // The rectangles are renewed with the very position used for drawing, so the grips
            // below and later hit tests match what is on the screen.
            sheet.UpdateScreenRects(x, y, s);
            sheet.DrawOnScreen(colourMode, m_bShowProperties, &contex, x, y, s, &dc);
            if (m_bShowProperties)
                sheet.DrawWindowTexts(x, y, s, &dc);
        });
        // Grips are drawn after all the sheets so that no neighbouring sheet covers them.
        for (const CDrawingWindow* window : doc->m_cSelection)
            window->DrawGrip(&dc, 1);
        return;
    }
    double width = 0.0, length = 0.0;
    if (!EmptyPaper(width, length))
        return;
    // A temporary sheet without margins stands on the canvas where the first real one would:
    // centred, with one gap above. The hint is added when no window is chosen for output, not
    // merely when no sheet has been laid out.
    CPrintSheet paper(width, length, 0.0, 0.0, 0.0, 0.0, 1);
    const int x = Trunc((m_pCanvas->TotalSize().width() - s * width) / 2.0);
    const int y = Trunc(kSheetGap * s);
    paper.DrawOnScreen(colourMode, 0, &contex, x, y, s, &dc);
    if (doc->m_cSheetList.empty())
        DrawNothingChecked(dc, QRect(x, y, Trunc(width * s), Trunc(length * s)));
}

void CQuorelDelvanView::DrawNothingChecked(QPainter& dc, const QRect& paper) const
{
    // On the upper part of the paper as far as it shows, in the view's own font: what to check to
    // have something to put out.
    const QRect shown = paper.intersected(m_pCanvas->viewport()->rect().translated(-m_pCanvas->LogicalOrigin()));
    // Margin and letter size follow the visible part of the paper. If 600 pixels show, the margin
    // is 30, the room 540 wide and the font 18 pixels high. Half of the height is cut off at the
    // bottom to keep the text in the upper part, and a room under 20 pixels gets no text.
    const int margin = std::clamp(shown.width() / 20, 8, 40);
    const QRect room = shown.adjusted(margin, margin, -margin, -shown.height() / 2);
    if (room.width() < 20 || room.height() < 20)
        return;
    dc.save();
    QFont font = this->font();
    font.setPixelSize(std::clamp(room.width() / 30, 12, 20));
    dc.setFont(font);
    dc.setPen(QColor(0x60, 0x60, 0x60));
    dc.drawText(room, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                printer_choice::NothingCheckedText(m_nOutputMode == OUTPUT_PDF));
    dc.restore();
}

void CQuorelDelvanView::DrawOverlays(QPainter& dc)
{
    if (!IsInPrintMode())
        return;
    if (m_pHovered)
        m_pHovered->Hilight(&dc);
    if (!m_bBandDrawn)
        return;
    // Drawn inverting what lies below, dotted while the band is dragged to the left.
    dc.save();
    // Not every paint engine supports raster operations; where they are missing the band is drawn
    // as a plain white line.
    if (dc.paintEngine() && dc.paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    dc.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::white);
    pen.setCosmetic(true);
    pen.setWidth(1);
    pen.setStyle(m_ptCorner.x() < m_ptAnchor.x() ? Qt::DotLine : Qt::SolidLine);
    dc.setPen(pen);
    dc.setBrush(Qt::NoBrush);
    // A band dragged up or to the left has negative extents, which normalized() turns into a
    // proper rectangle.
    dc.drawRect(QRect(m_ptAnchor, m_ptCorner).normalized());
    dc.restore();
}

void CQuorelDelvanView::Repaint()
{
    m_pCanvas->Invalidate();
}

void CQuorelDelvanView::InvalidateGrips(const CDrawingWindow* window)
{
    // Without a painter DrawGrip draws nothing here and hands the grips' rectangles to the
    // callback. One pixel more on each side covers the edges of their outlines.
    if (window)
        window->DrawGrip(nullptr, 0, [this](const QRect& grip) { m_pCanvas->Invalidate(grip.adjusted(-1, -1, 1, 1)); });
}

void CQuorelDelvanView::SetHovered(CDrawingWindow* window)
{
    if (window == m_pHovered)
        return;
    // Both outlines are invalidated, the old one to vanish and the new one to appear. Either
    // pointer may be null.
    for (CDrawingWindow* outlined : {m_pHovered, window})
        if (outlined)
            for (const QRect& edge : OutlineOf(outlined->GetLogRectOnScreen()))
                m_pCanvas->Invalidate(edge);
    m_pHovered = window;
}

// ---------------------------------------------------------------------------------------------
// Selection

bool CQuorelDelvanView::IsSelected(const CDrawingWindow* window) const
{
    const CQuorelDelvanDoc* doc = Document();
    return doc && std::find(doc->m_cSelection.begin(), doc->m_cSelection.end(), window) != doc->m_cSelection.end();
}

CDrawingWindow* CQuorelDelvanView::HitTestWindow(const QPoint& point) const
{
    const CQuorelDelvanDoc* doc = Document();
    if (!doc)
        return nullptr;
    // Where windows overlap, the first one in the document's list wins. Windows not meant for
    // printing cannot be hit.
    for (CDrawingWindow* window : doc->m_cSheetList)
        if (window->EnablePrint() && window->GetLogRectOnScreen().contains(point))
            return window;
    return nullptr;
}

void CQuorelDelvanView::RepaintAfterSelection()
{
    // While m_bTreeDriven is set the property pane is left alone. With the properties shown the
    // whole canvas is painted again; otherwise the grips invalidated by the caller are enough.
    if (!m_bTreeDriven)
        RefreshSelectionProperties();
    if (m_bShowProperties)
        Repaint();
}

void CQuorelDelvanView::SelectWindow(CDrawingWindow* window, bool clearOthers)
{
    CQuorelDelvanDoc* doc = Document();
    if (!doc || !window) {
        m_bTreeSync = false;
        return;
    }
    std::vector<CDrawingWindow*>& selection = doc->m_cSelection;
    // Returns when the selection would not change, which also keeps a window from being entered
    // twice. If the window is one of three selected and the others are to go, the work goes on and
    // leaves it alone in the list.
    if (IsSelected(window) && (!clearOthers || selection.size() == 1)) {
        m_bTreeSync = false;
        return;
    }
    // The drawing list is followed just when a user action on the canvas set m_bTreeSync. The flag
    // is cleared on each way out, so a call that did not set it leaves the list's checks as they
    // are.
    SheetViewPanes* panes = m_bTreeSync ? SheetViewPanes::Current() : nullptr;
    if (clearOthers) {
        // The grips have to be invalidated while the windows are still in the selection. In the
        // pane all checks go first, and the one for the new window is set afterwards.
        for (const CDrawingWindow* selected : selection)
            InvalidateGrips(selected);
        selection.clear();
        if (panes)
            panes->CheckAllDrawings(false);
    }
    selection.push_back(window);
    InvalidateGrips(window);
    if (panes)
        panes->CheckDrawingWindow(true, window);
    m_bTreeSync = false;
    RepaintAfterSelection();
}

void CQuorelDelvanView::DeselectWindow(CDrawingWindow* window)
{
    CQuorelDelvanDoc* doc = Document();
    if (!doc)
        return;
    std::vector<CDrawingWindow*>& selection = doc->m_cSelection;
    if (const auto it = std::find(selection.begin(), selection.end(), window); it != selection.end()) {
        // A window that is not selected skips this block, but the flag is still cleared below so
        // that it cannot affect a later call.
        InvalidateGrips(window);
        selection.erase(it);
        if (SheetViewPanes* panes = SheetViewPanes::Current(); panes && m_bTreeSync)
            panes->CheckDrawingWindow(false, window);
    }
    m_bTreeSync = false;
    RepaintAfterSelection();
}

void CQuorelDelvanView::SelectAll()
{
    CQuorelDelvanDoc* doc = Document();
    if (!doc)
        return;
    // Takes over the document's list as a whole, windows that are not enabled for printing
    // included, in place of whatever was selected.
    doc->m_cSelection = doc->m_cSheetList;
    Repaint();
    RefreshSelectionProperties();
    if (SheetViewPanes* panes = SheetViewPanes::Current(); panes && m_bTreeSync)
        panes->CheckAllDrawings(true);
    m_bTreeSync = false;
}

void CQuorelDelvanView::ClearSelection()
{
    CQuorelDelvanDoc* doc = Document();
    if (!doc)
        return;
    for (const CDrawingWindow* selected : doc->m_cSelection)
        InvalidateGrips(selected);
    // The property pane is refreshed just when something was selected, whereas the drawing list is
    // unchecked even if the selection was already empty.
    if (!doc->m_cSelection.empty()) {
        doc->m_cSelection.clear();
        RefreshSelectionProperties();
    }
    if (SheetViewPanes* panes = SheetViewPanes::Current(); panes && m_bTreeSync)
        panes->CheckAllDrawings(false);
    m_bTreeSync = false;
    if (m_bShowProperties)
        Repaint();
}

bool CQuorelDelvanView::SelectInBand(const QPoint& anchor, const QPoint& end, bool add)
{
    CQuorelDelvanDoc* doc = Document();
    if (!doc)
        return false;
    const int left = std::min(anchor.x(), end.x());
    const int right = std::max(anchor.x(), end.x());
    const int top = std::min(anchor.y(), end.y());
    const int bottom = std::max(anchor.y(), end.y());
    // Dragged to the right (or straight down) a window must lie wholly inside the band; dragged to
    // the left touching it is enough.
    const bool wholly = !(end.x() < anchor.x());
    // An example: a window from x 40 to 60 and a band between 50 and 100. Dragged from 100 to 50
    // the band catches it, as 60 reaches past 50; dragged from 50 to 100 it does not, as 40 lies
    // outside. Edges that just meet count as touching.
    bool caught = false;
    for (CDrawingWindow* window : doc->m_cSheetList) {
        const QRect& r = window->GetLogRectOnScreen();
        // An empty rectangle belongs to a window without a place on the sheets; such windows are
        // passed over.
        if (!window->EnablePrint() || r.isEmpty())
            continue;
        const bool touches = r.left() <= right && Right(r) >= left && r.top() <= bottom && Bottom(r) >= top;
        const bool inside = r.left() >= left && Right(r) <= right && r.top() >= top && Bottom(r) <= bottom;
        if (!(wholly ? inside : touches))
            continue;
        // Counts a window in the band even if it already has the wanted state, so the result tells
        // whether the band met anything, not whether the selection changed.
        caught = true;
        if (add && !IsSelected(window)) {
            doc->m_cSelection.push_back(window);
            InvalidateGrips(window);
        } else if (!add && IsSelected(window)) {
            InvalidateGrips(window);
            std::erase(doc->m_cSelection, window);
        }
    }
    // Refreshed once after the loop, because comparing the whole selection for each window caught
    // would be wasted work.
    if (caught)
        RefreshSelectionProperties();
    return caught;
}

void CQuorelDelvanView::SelectWindowsOfDrawing(CDrawingDoc* drawing, bool select)
{
    CQuorelDelvanDoc* doc = Document();
    if (!doc || !drawing)
        return;
    for (const std::unique_ptr<CViewPort>& viewport : *drawing->GetViewPorts()) {
        // The selection calls may change the sheet list's neighbours: walk a copy.
        const std::vector<CDrawingWindow*> windows = doc->m_cSheetList;
        for (CDrawingWindow* window : windows) {
            // Windows are matched by the viewport they show, and those already in the wanted state
            // are skipped. With select true the others stay selected, so several drawings can be
            // chosen one after another.
            if (window->GetViewPort() != viewport.get() || IsSelected(window) == select)
                continue;
            if (select)
                SelectWindow(window, false);
            else
                DeselectWindow(window);
        }
    }
}

DrawingPropValues CQuorelDelvanView::SelectionProperties() const
{
    DrawingPropValues values;
    const CQuorelDelvanDoc* doc = Document();
    if (!doc || doc->m_cSelection.empty())
        return values;
    struct Properties {
        QString file, original, output;
        ZPSize size;
        double numerator = 0.0, denominator = 0.0, scale = 0.0;
    };
    // Sizes and scales keep their initial values when a window has no viewport. The scale reported
    // is the product of both factors: an automatic fit of 0.5 with an output scale of 0.8 reads as
    // 0.4.
    const auto read = [](const CDrawingWindow& window) {
        Properties p;
        p.file = window.GetFileName();
        int lengthened = 0, inexact = 0;
        window.GetOriginalFormName(p.original, lengthened, inexact);
        window.GetOutputFormName(p.output, lengthened, inexact);
        if (const CViewPort* viewport = window.GetViewPort()) {
            p.size = viewport->GetRecomendDrawingWindowSize(1);
            p.numerator = viewport->GetScaleNumerator();
            p.denominator = viewport->GetScaleDenominator();
        }
        p.scale = window.GetAutoFitScale() * window.GetOutputScale();
        return p;
    };
    // Each property is compared with that of the first window, and one difference rules it out for
    // good. The mask tells which values hold for the whole selection: two windows of one file on
    // different output sheets give the FileName bit but not OutputSheet.
    const Properties first = read(*doc->m_cSelection.front());
    bool file = true, original = true, size = true, scale = true, output = true, outputScale = true;
    for (std::size_t i = 1; i < doc->m_cSelection.size(); ++i) {
        const Properties other = read(*doc->m_cSelection[i]);
        file = file && other.file == first.file;
        original = original && other.original == first.original;
        size = size && !Differs(other.size.cx, first.size.cx) && !Differs(other.size.cy, first.size.cy);
        scale = scale && !Differs(other.numerator, first.numerator) && !Differs(other.denominator, first.denominator);
        output = output && other.output == first.output;
        outputScale = outputScale && !Differs(other.scale, first.scale);
    }
    if (file) {
        values.mask |= DrawingPropValues::FileName;
        values.fileName = first.file;
    }
    if (original) {
        values.mask |= DrawingPropValues::OriginalSheet;
        values.originalSheet = first.original;
    }
    if (size) {
        values.mask |= DrawingPropValues::Size;
        values.width = first.size.cx;
        values.height = first.size.cy;
    }
    if (scale) {
        values.mask |= DrawingPropValues::Scale;
        values.scalePaper = first.numerator;
        values.scaleDrawing = first.denominator;
    }
    if (output) {
        values.mask |= DrawingPropValues::OutputSheet;
        values.outputSheet = first.output;
    }
    if (outputScale) {
        values.mask |= DrawingPropValues::OutputScale;
        values.outputScale = first.scale;
    }
    return values;
}

void CQuorelDelvanView::RefreshSelectionProperties()
{
    SheetViewPanes* panes = SheetViewPanes::Current();
    const CQuorelDelvanDoc* doc = Document();
    if (!panes || !doc)
        return;
    // Null tells the pane that nothing is selected, unlike values with an empty mask, which mean
    // that the selected windows have nothing in common.
    if (doc->m_cSelection.empty()) {
        panes->SetDrawingPropValues(nullptr);
        return;
    }
    const DrawingPropValues values = SelectionProperties();
    panes->SetDrawingPropValues(&values);
}

// ---------------------------------------------------------------------------------------------
// Editing

void CQuorelDelvanView::ApplyEditedProperties(const DrawingPropValues& values)
{
    CQuorelDelvanDoc* doc = Document();
    // The sheets of a running output stay as they are until it ends.
    if (!doc || m_bOutputRunning)
        return;
    bool changed = false;
    // The call stands before "|| changed" so that it is made whatever came before; the other way
    // round, an earlier change would skip the later edits.
    if ((values.mask & DrawingPropValues::Scale) == DrawingPropValues::Scale)
        changed = SetDrawingScale(values.scalePaper, values.scaleDrawing) || changed;
    if (values.mask & DrawingPropValues::OutputSheet) {
        double a = 0.0, b = 0.0;
        // A sheet name that QueryFormSize does not know, or one without a size, changes nothing.
        if (CSharedGlobals::QueryFormSize(values.outputSheet, a, b) && a >= kEpsilon)
            changed = SetOutputSheet(a, b) || changed;
    }
    if ((values.mask & DrawingPropValues::OutputScale) && values.outputScale >= kEpsilon)
        changed = SetOutputScale(values.outputScale) || changed;
    // Arranging waits until all the edits are in, so one layout covers them and the pane shows the
    // values that came out of it.
    if (changed) {
        doc->SetModifiedFlag(true);
        doc->ArrangeDrawings(nullptr);
        RefreshSelectionProperties();
    }
}

bool CQuorelDelvanView::SetOutputSheet(double a, double b)
{
    // Sorted into short and long side, so the order in which the form gives its sides does not
    // matter. Windows that already have both lengths are skipped.
    const double s = std::min(a, b);
    const double l = std::max(a, b);
    bool resized = false;
    for (CDrawingWindow* window : Document()->m_cSelection) {
        if (!Differs(window->GetShort(0), s) && !Differs(window->GetLonger(0), l))
            continue;
        const CViewPort* viewport = window->GetViewPort();
        if (!viewport)
            continue;
        const double fw = viewport->GetUpperRight().x - viewport->GetLowerLeft().x;
        const double fh = viewport->GetUpperRight().y - viewport->GetLowerLeft().y;
        if (fw < kEpsilon || fh < kEpsilon)
            continue;
        // The largest size of the frame's proportions on the sheet, the longer sides together.
        const double r = fw / fh;
        ZPSize size;
        // On a sheet of 210 by 297 a frame of 400 by 200 has r 2; 297 is less than 420, so the
        // length limits it to 297 by 148.5. A frame of 300 by 250 has r 1.2; 252 is less than 297,
        // so the height limits it to 252 by 210. Upright frames work the same way with the sides
        // exchanged.
        if (fw > fh)
            size = l < s * r ? ZPSize(l, l / r) : ZPSize(s * r, s);
        else
            size = s < l * r ? ZPSize(s, s / r) : ZPSize(l * r, l);
        // The size was worked out for the unturned frame, while a rotated window stores its sides
        // exchanged.
        if (window->IsRotated())
            size = ZPSize(size.cy, size.cx);
        window->SetSize(size);
        resized = true;
    }
    return resized;
}

bool CQuorelDelvanView::SetOutputScale(double scale)
{
    bool changed = false;
    for (CDrawingWindow* window : Document()->m_cSelection) {
        // Windows that already have the scale are left alone, so the result is true just when a
        // new layout is needed.
        if (Differs(window->GetOutputScale(), scale)) {
            window->SetOutputScale(scale);
            changed = true;
        }
    }
    return changed;
}

bool CQuorelDelvanView::SetDrawingScale(double numerator, double denominator)
{
    CQuorelDelvanDoc* doc = Document();
    std::vector<CViewPort*> rescaled;
    for (CDrawingWindow* window : doc->m_cSelection) {
        CViewPort* viewport = window->GetViewPort();
        // The scale belongs to the viewport, which several windows may share. Once the first of
        // them has set it, the others find no difference and are skipped.
        if (!viewport
            || (!Differs(viewport->GetScaleNumerator(), numerator) && !Differs(viewport->GetScaleDenominator(), denominator)))
            continue;
        viewport->SetScaleNumerator(numerator);
        viewport->SetScaleDenominator(denominator);
        if (std::find(rescaled.begin(), rescaled.end(), viewport) == rescaled.end())
            rescaled.push_back(viewport);
    }
    bool resized = false;
    // Every window of the project that shows a rescaled sheet takes its new size, chosen for
    // output or not.
    for (CViewPort* viewport : rescaled) {
        for (const auto& window : doc->GetProject().m_cDrawingWindows) {
            if (window->GetViewPort() != viewport)
                continue;
            // Has to follow the setting of the scale, since the recommended size is asked of the
            // rescaled viewport. A true result means that at least one window was resized.
            ZPSize size = viewport->GetRecomendDrawingWindowSize(1);
            if (window->IsRotated())
                size = ZPSize(size.cy, size.cx);
            window->SetSize(size);
            resized = true;
        }
    }
    return resized;
}

int CQuorelDelvanView::RemoveSelectedWindows(bool confirm)
{
    CQuorelDelvanDoc* doc = Document();
    // The result has three values: -1 when there was nothing to remove or an output is running, 0
    // when the user declined, and 1 after the removal.
    if (!doc || doc->m_cSelection.empty() || m_bOutputRunning)
        return -1;
    if (confirm) {
        CRemoveFileDlg dialog(this);
        if (UserPrompts::Current().RunDialog(dialog) != CRemoveFileDlg::IDYES)
            return 0;
        // The wish not to be asked again is kept just when the removal was confirmed.
        CSharedGlobals::SetNeedRemoveConfirm(dialog.NotAgain() ? 0 : 1);
    }
    // A copy is handed over, because deleting windows may alter the document's selection while the
    // list is being walked. The grips are invalidated beforehand, as the windows cannot be asked
    // for them afterwards.
    const std::vector<CDrawingWindow*> removed = doc->m_cSelection;
    for (const CDrawingWindow* window : removed)
        InvalidateGrips(window);
    m_pHovered = nullptr;
    doc->DeleteDrawingWindows(removed);
    // Emptied before the layout and the property refresh, which must not meet pointers to deleted
    // windows.
    doc->m_cSelection.clear();
    doc->RemoveUnusedViewPorts();
    doc->ArrangeDrawings(nullptr);
    RefreshSelectionProperties();
    return 1;
}

void CQuorelDelvanView::OnRemoveDrawing()
{
    CQuorelDelvanDoc* doc = Document();
    if (!doc || m_bOutputRunning)
        return;
    const int removed = RemoveSelectedWindows(CSharedGlobals::GetNeedRemoveConfirm() != 0);
    // Tests for -1 exactly: a user who declined the question gets 0, and the hovered window then
    // stays as well.
    if (removed == -1 && m_pHovered) {
        // Nothing selected: the window under the mouse leaves the output but stays in the project.
        std::erase(doc->m_cSheetList, m_pHovered);
        m_pHovered = nullptr;
        doc->RemoveUnusedViewPorts();
        doc->ArrangeDrawings(nullptr);
    }
    FillDrawingList();
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

void CQuorelDelvanView::OnLButtonDown(const QPoint& point)
{
    if (!IsInPrintMode())
        return;
    // Pressing the button selects nothing yet. The release decides between a click and a band, by
    // whether a band was drawn in between.
    m_bTracking = true;
    m_ptAnchor = m_ptCorner = point;
    m_bBandDrawn = false;
    m_pCanvas->setFocus(Qt::MouseFocusReason);
}

void CQuorelDelvanView::OnMouseMove(const QPoint& point, Qt::MouseButtons buttons)
{
    if (!IsInPrintMode())
        return;
    if ((buttons & Qt::LeftButton) && m_bTracking) {
        // A move counts once both coordinates differ from the last corner, so a drawn band has
        // width and height. A slight slip along one axis therefore remains a click.
        if (point.x() == m_ptCorner.x() || point.y() == m_ptCorner.y())
            return;
        const auto invalidateBand = [this] {
            for (const QRect& edge : OutlineOf(QRect(m_ptAnchor, m_ptCorner).normalized()))
                m_pCanvas->Invalidate(edge);
        };
        // The old outline is invalidated before the corner moves and the new one after it;
        // otherwise traces of the old band would stay on the canvas.
        if (m_bBandDrawn)
            invalidateBand();
        m_ptCorner = point;
        m_bBandDrawn = true;
        invalidateBand();
        return;
    }
    // Hovering pauses while a button is held, so the outline does not jump about during a drag.
    if (buttons == Qt::NoButton)
        SetHovered(HitTestWindow(point));
}

void CQuorelDelvanView::OnLButtonUp(const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    if (!m_bTracking)
        return;
    m_bTracking = false;
    const bool control = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (m_bBandDrawn) {
        for (const QRect& edge : OutlineOf(QRect(m_ptAnchor, m_ptCorner).normalized()))
            m_pCanvas->Invalidate(edge);
        m_bBandDrawn = false;
        bool add = true;
        // Shift alone takes the windows in the band out of the selection, Control adds them, also
        // together with Shift, and without either the band replaces the selection.
        if (!control && shift) {
            add = false;
        } else if (!control) {
            m_bTreeSync = true;
            ClearSelection();
        }
        SelectInBand(m_ptAnchor, point, add);
        return;
    }
    CDrawingWindow* window = HitTestWindow(point);
    // A click beside the windows keeps the selection; Escape clears it.
    if (!window)
        return;
    // Set immediately before the call that uses it, because the selection functions clear it
    // again. This is what makes the drawing list follow a click.
    m_bTreeSync = true;
    if (control)
        SelectWindow(window, false);
    else if (shift)
        DeselectWindow(window);
    else
        SelectWindow(window, true);
}

void CQuorelDelvanView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!IsInPrintMode())
        return;
    if (key == Qt::Key_Escape) {
        m_bTreeSync = true;
        ClearSelection();
    } else if (key == Qt::Key_Delete) {
        // Leaves m_bTreeSync alone, since OnRemoveDrawing fills the drawing list anew instead of
        // changing single checks.
        OnRemoveDrawing();
    } else if (key == Qt::Key_A && (modifiers & Qt::ControlModifier)) {
        m_bTreeSync = true;
        SelectAll();
    }
}

void CQuorelDelvanView::OnWheelScrolled()
{
    // Scrolling moves the sheets under a resting mouse, so the outline goes until the next mouse
    // move looks up the window there.
    SetHovered(nullptr);
}
