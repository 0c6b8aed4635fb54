/*
 * Lays bands of drawing windows on one page and paints that page on a screen or a printer.
 * FitWindowScales picks a scale for each band, applies it and hands over to AlignRows, which
 * stores the band offsets. Measuring and drawing read those stored values, so fitting has to run
 * again after the bands, margins or orientation change. Both drawing paths place a window alike:
 * its position relative to its band, times the band's scale, plus the band's offset and a page
 * origin. Screen positions are cut to whole pixels, while printer positions stay fractional.
 */
#include "office/output/CPrintSheet.h"

#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/DeviceGeometry.h"
#include "office/project/CInfoDelvanProject.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

using device::FromLTRB;
using device::Trunc;

// A length in tenths of a millimetre that only floating-point noise puts above a whole number is
// that number.
constexpr double kTenthsNoise = 1e-6;

// The values are those of the print settings' AlignMode and arrive as a plain int, so renumbering
// them would change the meaning of the settings.
enum AlignMode : int { kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3, kCentre = 4 };

// What the sheet takes from its document's settings.
struct OutputSettings {
    bool autoFit = false;
    bool pdfTask = false;
    int alignMode = kTopLeft;
    const CPrintSettingConfig* print = nullptr;
    const CPdfConvertConfig* pdf = nullptr;
};

// The config pointers are borrowed from the project and are valid only as long as it keeps them.
// Without a project, or without print settings, the defaults stand: no auto-fit and top-left
// alignment.
OutputSettings SettingsOf(const CInfoDelvanProject* owner)
{
    OutputSettings settings;
    if (!owner)
        return settings;
    const CInfoDelvanProject& project = *owner;
    settings.print = project.m_pPrintSettingConfig.get();
    settings.pdf = project.m_pPdfConvertConfig.get();
    settings.pdfTask = project.m_nOutputToPDF == 1;
    if (settings.print) {
        settings.autoFit = settings.print->AutoFit != 0;
        settings.alignMode = settings.print->AlignMode;
    }
    return settings;
}

} // namespace

// The margins come in the order left, bottom, right, top; all are doubles, so a swapped pair
// compiles unnoticed. The additional margins start at 0 and have to be assigned afterwards, before
// fitting.
CPrintSheet::CPrintSheet(double width, double length, double leftMargin, double bottomMargin, double rightMargin,
                         double topMargin, int portrait)
    : m_dWidth(width), m_dLength(length), m_bPortrait(portrait), m_dLeftMargin(leftMargin),
      m_dBottomMargin(bottomMargin), m_dRightMargin(rightMargin), m_dTopMargin(topMargin)
{
}

CPrintSheet::~CPrintSheet()
{
    Clear();
}

// The additional margins and m_nPaperIndex keep their values. Once the bands are gone Project()
// returns null, so later calls run on default settings.
void CPrintSheet::Clear()
{
    m_dWidth = m_dLength = 0.0;
    m_dLeftMargin = m_dBottomMargin = m_dRightMargin = m_dTopMargin = 0.0;
    m_bPortrait = 1;
    m_dUsedLeft = m_dUsedTop = m_dUsedRight = m_dUsedBottom = 0.0;
    m_nScreenX = m_nScreenY = 0;
    m_cRows.clear();
}

// A 210 mm paper with printer margins of 5 mm and additional margins of 10 mm on both sides leaves
// 210 - 15 - 15 = 180 mm.
double CPrintSheet::GetPrintableWidth() const
{
    return m_dWidth - (m_dAddLeftMargin + m_dLeftMargin) - (m_dAddRightMargin + m_dRightMargin);
}

double CPrintSheet::GetPrintableLength() const
{
    return m_dLength - (m_dAddTopMargin + m_dTopMargin) - (m_dAddBottomMargin + m_dBottomMargin);
}

const CInfoDelvanProject* CPrintSheet::Project() const
{
    return m_cRows.empty() ? nullptr : m_cRows.front()->m_pProject;
}

std::vector<CDrawingWindow*> CPrintSheet::Windows() const
{
    std::vector<CDrawingWindow*> windows;
    for (const auto& row : m_cRows)
        windows.insert(windows.end(), row->m_cWindows.begin(), row->m_cWindows.end());
    return windows;
}

// ---------------------------------------------------------------------------------------------
// Fitting and alignment

void CPrintSheet::FitWindowScales(int grow)
{
    if (m_cRows.empty())
        return;
    const OutputSettings settings = SettingsOf(Project());
    const bool fit = settings.autoFit || settings.pdfTask;

    // The extremes across are searched over all bands, while top and bottom are read from the
    // first and last band, which relies on m_cRows being ordered along the sheet. The last band's
    // gap is taken off because nothing follows it.
    m_dUsedLeft = m_cRows.front()->m_dLeft;
    m_dUsedRight = m_cRows.front()->m_dRight;
    for (const auto& row : m_cRows) {
        m_dUsedLeft = std::min(m_dUsedLeft, row->m_dLeft);
        m_dUsedRight = std::max(m_dUsedRight, row->m_dRight);
    }
    m_dUsedTop = m_cRows.front()->m_dTop;
    m_dUsedBottom = m_cRows.back()->m_dBottom - m_cRows.back()->m_dGap;

    const double printableWidth = GetPrintableWidth();
    for (const auto& row : m_cRows) {
        // Across the sheet a portrait sheet holds the band's width, a landscape one its height.
        const double across = m_bPortrait ? row->Width() : row->Height();
        // Each band gets its own factor and is not enlarged: with 200 mm printable, a 400 mm band
        // gets 0.5 and a 150 mm band stays at 1.0. The scale is assigned afresh rather than
        // multiplied, so the factor of an earlier fit does not carry over.
        row->m_dScale = fit && across > printableWidth ? printableWidth / across : 1.0;
    }

    // The sum is what the bands take along the sheet after the width fit, gaps included. The gaps
    // are also summed alone because they are not scaled.
    double sum = 0.0;
    double gaps = 0.0;
    for (const auto& row : m_cRows) {
        sum += (m_bPortrait ? row->Height() : row->Width()) * row->m_dScale + row->m_dGap;
        gaps += row->m_dGap;
    }
    sum -= m_cRows.back()->m_dGap;
    gaps -= m_cRows.back()->m_dGap;

    // A growing sheet takes its length from the bands, so they need no shrinking. AlignRows below
    // already sees the new m_dLength.
    if (grow) {
        m_dLength = sum + m_dTopMargin + m_dBottomMargin;
    } else if (fit && GetPrintableLength() < sum) {
        // Only the drawings shrink, so the gaps are taken out of both sides of the ratio. Two 120
        // mm bands with a 10 mm gap need 250 mm; with 200 mm printable the factor is (200 - 10) /
        // (250 - 10) = 0.79, and 190 mm of bands plus the gap fill the 200 mm exactly.
        const double factor = (GetPrintableLength() - gaps) / (sum - gaps);
        for (const auto& row : m_cRows)
            row->m_dScale *= factor;
    }

    for (const auto& row : m_cRows)
        row->ApplyScale();
    // Aligning comes last because the spare room is computed from the final m_dScale of each band.
    AlignRows(settings.alignMode);
}

void CPrintSheet::AlignRows(int mode)
{
    if (m_cRows.empty())
        return;
    const double along = m_bPortrait ? GetPrintableLength() : GetPrintableWidth();
    const double across = m_bPortrait ? GetPrintableWidth() : GetPrintableLength();
    double extents = 0.0;
    for (const auto& row : m_cRows)
        extents += row->Extent();
    // Room left along the sheet once the last gap is dropped. With 277 mm available, extents of
    // 110 and 110 and a last gap of 10, it is 277 - 210 = 67 mm: the bottom modes start at 67,
    // centre at 33.5. It turns negative when the bands are too long, and then those modes start
    // before the printable area.
    const double free = along - (extents - m_cRows.back()->m_dGap);

    double start = 0.0;
    if (mode == kBottomLeft || mode == kBottomRight)
        start = free;
    else if (mode == kCentre)
        start = free / 2.0;
    // The bands move as one block along the sheet, but across it each is aligned by its own spare
    // width, so bands of different widths end up flush right or centred individually.
    for (const auto& row : m_cRows) {
        const double spare = across - row->Width() * row->m_dScale;
        double offset = 0.0;
        if (mode == kTopRight || mode == kBottomRight)
            offset = spare;
        else if (mode == kCentre)
            offset = spare / 2.0;
        row->m_ptOffset = ZPPoint(offset, start);
        start += row->Extent();
    }
}

// The offsets count as used paper, so a centred or bottom-aligned band needs the room in front of
// it too. Without bands the result is the margins alone.
void CPrintSheet::GetUsedSize(double& length, double& width) const
{
    double a = 0.0;
    double b = 0.0;
    for (std::size_t i = 0; i < m_cRows.size(); ++i) {
        const CWindowRow& row = *m_cRows[i];
        const double along = row.Height() * row.m_dScale + row.m_ptOffset.y;
        const double across = row.Width() * row.m_dScale + row.m_ptOffset.x;
        // The first band sets the maxima instead of competing with 0, so a negative value is kept.
        a = i == 0 ? along : std::max(a, along);
        b = i == 0 ? across : std::max(b, across);
    }
    // In landscape the extent along the layout becomes the paper's width and the one across
    // becomes its length.
    if (m_bPortrait) {
        width = m_dAddLeftMargin + m_dLeftMargin + b + m_dAddRightMargin + m_dRightMargin;
        length = m_dAddTopMargin + m_dTopMargin + a + m_dAddBottomMargin + m_dBottomMargin;
    } else {
        width = m_dAddBottomMargin + m_dBottomMargin + a + m_dAddTopMargin + m_dTopMargin;
        length = m_dAddRightMargin + m_dRightMargin + b + m_dAddLeftMargin + m_dLeftMargin;
    }
    // The length has no such cap, so it can exceed m_dLength.
    width = std::min(width, m_dWidth);
}

void CPrintSheet::GetUsedSizeTenths(int& width, int& length) const
{
    double usedLength = 0.0;
    double usedWidth = 0.0;
    // GetUsedSize takes length before width, the reverse of this method's own parameters.
    GetUsedSize(usedLength, usedWidth);
    // The noise is removed before rounding up: 210.00000000001 mm gives 2100, while 210.01 mm
    // gives 2101.
    width = Trunc(std::ceil(usedWidth * 10.0 - kTenthsNoise));
    length = Trunc(std::ceil(usedLength * 10.0 - kTenthsNoise));
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CPrintSheet::ScreenOrigin(double& x, double& y) const
{
    // Screen positions start at the paper's corner, so the printer margins count here as well as
    // the additional ones; in landscape the top margin lies on the left.
    if (m_bPortrait) {
        x = m_dAddLeftMargin + m_dLeftMargin;
        y = m_dTopMargin + m_dAddTopMargin;
    } else {
        x = m_dTopMargin + m_dAddTopMargin;
        y = m_dAddRightMargin + m_dRightMargin;
    }
}

void CPrintSheet::PrinterOrigin(double& x, double& y) const
{
    // The page origin already lies at the corner of the printable area, so adding the printer
    // margins would shift everything twice.
    if (m_bPortrait) {
        x = m_dAddLeftMargin;
        y = m_dAddTopMargin;
    } else {
        x = m_dAddTopMargin;
        y = m_dAddRightMargin;
    }
}

template <class Visit>
void CPrintSheet::ForEachScreenWindow(int x, int y, double s, Visit visit) const
{
    double originX = 0.0;
    double originY = 0.0;
    ScreenOrigin(originX, originY);
    for (const auto& row : m_cRows) {
        // Origin and offset are paper millimetres and take only the screen scale; positions inside
        // the band also take the band's scale. With x = 100, s = 4, origin 5, no offset and band
        // scale 0.5, bandX is 120, and a window 20 mm from the band's left edge starts at 20 * 2 +
        // 120 = 160.
        const double bandX = (originX + row->m_ptOffset.x) * s + x;
        const double bandY = (originY + row->m_ptOffset.y) * s + y;
        const double scale = row->m_dScale * s;
        for (CDrawingWindow* window : row->m_cWindows) {
            const ZPRect rect = window->GetRect();
            // Each edge is truncated by itself, so two windows of a band that share an edge also
            // share its pixel.
            const QRect screen = FromLTRB(Trunc((rect.left - row->m_dLeft) * scale + bandX),
                                          Trunc((rect.top - row->m_dTop) * scale + bandY),
                                          Trunc((rect.right - row->m_dLeft) * scale + bandX),
                                          Trunc((rect.bottom - row->m_dTop) * scale + bandY));
            visit(window, screen, scale);
        }
    }
}

QRect CPrintSheet::PaperRect(int x, int y, double s) const
{
    return FromLTRB(x, y, Trunc(x + DisplayedWidth() * s), Trunc(y + DisplayedHeight() * s));
}

void CPrintSheet::DrawOnScreen(int colourMode, int showProperties, CViewContex* contex, int x, int y, double s,
                               QPainter* dc)
{
    // The position is recorded before the painter is checked, so it is updated even when nothing
    // is drawn.
    m_nScreenX = x;
    m_nScreenY = y;
    if (!dc)
        return;
    const int grow = Trunc(2.0 * s);
    // The visible area is widened by 2 mm, and the fills below are cut to it, so at high zoom they
    // do not span the whole enlarged paper.
    const QRect visible = device::ClipBox(dc).adjusted(-grow, -grow, grow, grow);
    const QRect paper = PaperRect(x, y, s);
    const int shadowOffset = Trunc(10.0 * s);
    // The shadow goes first, 10 mm right and down, so that the white paper covers all of it but
    // the protruding edge.
    dc->fillRect(paper.translated(shadowOffset, shadowOffset) & visible, Qt::black);
    const QRect paperShown = paper & visible;
    dc->fillRect(paperShown, Qt::white);
    if (paperShown.isEmpty())
        return;

    const double across = m_bPortrait ? m_dWidth : m_dLength;
    const double along = m_bPortrait ? m_dLength : m_dWidth;
    const double leftMargin = m_bPortrait ? m_dLeftMargin : m_dTopMargin;
    const double topMargin = m_bPortrait ? m_dTopMargin : m_dLeftMargin;
    const double rightMargin = m_bPortrait ? m_dRightMargin : m_dBottomMargin;
    const double bottomMargin = m_bPortrait ? m_dBottomMargin : m_dRightMargin;
    // Rounding goes outward, floor on the near edges and ceil on the far ones, before the 2 mm are
    // added. The rectangle is built relative to the paper and moved to (x, y) at the end. The
    // additional margins do not narrow it.
    const QRect printable = FromLTRB(Trunc(std::floor(leftMargin * s)) - grow, Trunc(std::floor(topMargin * s)) - grow,
                                     Trunc(std::ceil((across - rightMargin) * s)) + grow,
                                     Trunc(std::ceil((along - bottomMargin) * s)) + grow)
                                .translated(x, y);

    dc->save();
    // Intersecting keeps a clip the caller has already set, and the outer restore brings that clip
    // back.
    dc->setClipRect(printable, Qt::IntersectClip);
    ForEachScreenWindow(x, y, s, [&](CDrawingWindow* window, const QRect& screen, double scale) {
        // A window's drawing ends without a clip region: each one starts from the sheet's.
        dc->save();
        window->Draw(dc, screen.left(), screen.top(), scale, 1.0, 1.0, colourMode, showProperties, contex);
        dc->restore();
    });
    dc->restore();
}

void CPrintSheet::DrawWindowTexts(int x, int y, double s, QPainter* dc)
{
    m_nScreenX = x;
    m_nScreenY = y;
    if (!dc)
        return;
    const int grow = Trunc(2.0 * s);
    // The same 2 mm tolerance as in DrawOnScreen; a sheet outside the clip box is skipped. No
    // printable-area clip is set here, so a text may run past the margins.
    if (!PaperRect(x, y, s).intersects(device::ClipBox(dc).adjusted(-grow, -grow, grow, grow)))
        return;
    ForEachScreenWindow(x, y, s, [dc](CDrawingWindow* window, const QRect& screen, double scale) {
        dc->save();
        window->DispMessage(dc, screen.left(), screen.top(), scale);
        dc->restore();
    });
}

// Shares the traversal with DrawOnScreen, so for equal arguments the stored rectangles match what
// is drawn. It leaves m_nScreenX and m_nScreenY alone.
void CPrintSheet::UpdateScreenRects(int x, int y, double s)
{
    ForEachScreenWindow(x, y, s,
                        [](CDrawingWindow* window, const QRect& screen, double) { window->SetLogRectOnScreen(screen); });
}

void CPrintSheet::DrawOnPrinter(QPainter* dc, int colourMode, CViewContex* contex, double precision)
{
    if (!dc)
        return;
    const OutputSettings settings = SettingsOf(Project());
    const CPrintSettingConfig* print = settings.print;
    const CPdfConvertConfig* pdf = settings.pdf;
    // A negative factor means that no line scale is set; 0 counts as set. The setting works in
    // steps of 0.02, so 50 gives 1.0 and 25 gives 0.5. PDF output reads the PDF settings and does
    // not fall back to the print settings.
    double lineFactor = -1.0;
    if (settings.pdfTask && pdf && pdf->LineWithScale >= 0)
        lineFactor = pdf->LineWithScale * 0.02;
    else if (!settings.pdfTask && print && print->LineWithScale >= 0)
        lineFactor = print->LineWithScale * 0.02;
    const int settingsPrecision = settings.pdfTask ? (pdf ? pdf->PrintPrecision : 0) : (print ? print->PrintPrecision : 0);
    // A configured precision changes only the units value handed to Draw; positions and scale
    // below keep using the caller's precision.
    const double unitsPerMillimetre = settingsPrecision > 0 ? settingsPrecision : precision;

    double originX = 0.0;
    double originY = 0.0;
    PrinterOrigin(originX, originY);
    for (const auto& row : m_cRows) {
        const double scale = row->m_dScale * precision;
        const double bandX = originX + row->m_ptOffset.x;
        const double bandY = originY + row->m_ptOffset.y;
        for (CDrawingWindow* window : row->m_cWindows) {
            const ZPRect rect = window->GetRect();
            const double x = (rect.left - row->m_dLeft) * scale + precision * bandX;
            const double y = (rect.top - row->m_dTop) * scale + precision * bandY;
            // Without a set factor lines thin out with the drawing: an auto-fit scale of 0.8 in a
            // band scaled by 0.5 gives 0.4. The cap at 1.0 keeps enlarged windows from getting
            // heavier lines.
            const double weight =
                lineFactor >= 0.0 ? lineFactor : std::min(1.0, window->GetAutoFitScale() * row->m_dScale);
            dc->save();
            window->Draw(dc, x, y, scale, unitsPerMillimetre, weight, colourMode, 0, contex);
            dc->restore();
        }
    }
}
