/*
 * Lays the session's drawing windows out on sheets and leaves the result in the session's
 * m_cSheets. Arrange() sets the windows' deflation, empties the old sheets and picks one of three
 * ways: a sheet per window for PDF, groups of windows on the candidate papers that match them, or
 * all windows on the project's own paper. The two paper ways run Place(), which hands the windows
 * to the packing helper, and then BuildSheets(), which reads the windows' positions, gathers them
 * into bands and cuts the bands into sheets. That order matters, and so does the paper index they
 * pass on: PaperOf() looks up sizes and margins by it, and -1 means the project's own paper.
 */
#include "office/output/SheetArrangement.h"

#include "office/project/ProjectSession.h"
#include "office/output/CPrintSheet.h"
#include "core/config/CCandidatePaperList.h"
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/model/CArrangeHelper.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Tolerance for comparing lengths, so that rounding neither joins windows that merely touch nor
// drops a band that just fits.
constexpr double kEpsilon = 1e-10;
// Paper sizes, deflation and several margins are set in tenths of the unit used for the layout: a
// PaperWidth of 2100 becomes 210.
constexpr double kTenth = 0.1;
// The length of the printable area when the packing is not to be cut into papers by itself.
constexpr double kUnlimitedLength = 65535.0;
// The length limit of one piece when every band of PLT output goes to a file of its own.
constexpr double kPltPieceLength = 20.0;
// Band sentinels before the first window.
constexpr double kNoLeft = 1e38;
// Left starts huge and right hugely negative, so the first window's edges replace both through min
// and max.
constexpr double kNoRight = -1e38;
// Sizes of a PDF paper above which a window takes the whole paper.
constexpr double kPaperShare = 0.85;
// Lower bound for each PDF margin, used also when the settings ask for no margin.
constexpr double kMinPdfMargin = 0.2;

// Also tells BuildSheets() that a roll sheet holding a single window may be cut to the size used.
constexpr int kCustomPaperSize = 256;

// One paper's margins in the sheet's order.
struct Margins {
    // The order left, bottom, right, top matters: the values are filled in by position.
    double left = 0.0;
    double bottom = 0.0;
    double right = 0.0;
    double top = 0.0;
};

using Rows = std::vector<std::unique_ptr<CWindowRow>>;
using Sheets = std::vector<std::unique_ptr<CPrintSheet>>;

// For bands from MakeBands() this includes the gap down to the next band, because a band's bottom
// is set to the top of the band after it.
double TopToBottom(const CWindowRow& row)
{
    return row.m_dBottom - row.m_dTop;
}

// Sums the first count bands; a count beyond the end is cut to the bands there are.
double TopToBottom(const Rows& rows, std::size_t count)
{
    double length = 0.0;
    for (std::size_t i = 0; i < count && i < rows.size(); ++i)
        length += TopToBottom(*rows[i]);
    return length;
}

// One window that may not rotate is enough to fix the whole band's direction.
bool HoldsFixedWindow(const CWindowRow& row)
{
    return std::any_of(row.m_cWindows.begin(), row.m_cWindows.end(),
                       [](const CDrawingWindow* window) { return !window->CanRotate(); });
}

// The windows that print, in bands: a band takes windows as long as each next one begins above
// the band's lowest bottom.
Rows MakeBands(const std::list<CDrawingWindow*>& sorted, const CInfoDelvanProject* project)
{
    // Expects windows sorted by top. Windows spanning 0 to 10, 4 to 8 and 12 to 20 give two bands:
    // the second starts above 10 and joins the first, the third does not. The first band then runs
    // from 0 to 12 with a gap of 2, the last from 12 to 20 with a gap of 0.
    Rows bands;
    std::unique_ptr<CWindowRow> band;
    double lowest = 0.0;
    double closing = 0.0;
    for (CDrawingWindow* window : sorted) {
        if (!window->EnablePrint())
            continue;
        const ZPRect rect = window->GetRect();
        // A window that only touches the lowest bottom starts a new band.
        if (!band || !(rect.top < lowest - kEpsilon)) {
            if (band) {
                // A band can be closed only now, when the top of the next one is known. The first
                // band starts at 0 and not at its first window, so space above that window counts
                // as part of it.
                band->m_dTop = closing;
                band->m_dBottom = rect.top;
                band->m_dGap = rect.top - lowest;
                closing = rect.top;
                bands.push_back(std::move(band));
            }
            band = std::make_unique<CWindowRow>(0.0, 0.0, kNoLeft, kNoRight, 0.0, project);
            lowest = rect.bottom;
        }
        band->m_cWindows.push_back(window);
        band->m_dLeft = std::min(band->m_dLeft, rect.left);
        band->m_dRight = std::max(band->m_dRight, rect.right);
        // Takes the maximum, because a short window after a tall one must not raise the band's
        // bottom.
        lowest = std::max(lowest, rect.bottom);
    }
    // The last band has no successor, so it ends at its lowest window and has no gap.
    if (band) {
        band->m_dTop = closing;
        band->m_dBottom = lowest;
        band->m_dGap = 0.0;
        bands.push_back(std::move(band));
    }
    return bands;
}

} // namespace

// The values of the paper the windows of one group are laid out on.
struct SheetArrangement::Paper {
    // These defaults describe a custom, cut, unturnable paper without margins until PaperOf()
    // fills them in.
    int sizeId = kCustomPaperSize;
    double width = 0.0;
    double length = 0.0;
    Margins portrait;
    Margins landscape;
    Margins additional;
    bool roll = false;
    bool rotatable = false;

    // Width and length are passed in the same order for both directions; a turned sheet differs by
    // its landscape margins and by the final flag, 0 instead of 1. The additional margins are the
    // same for both.
    std::unique_ptr<CPrintSheet> NewSheet(bool turned) const
    {
        const Margins& m = turned ? landscape : portrait;
        auto sheet = std::make_unique<CPrintSheet>(width, length, m.left, m.bottom, m.right, m.top, turned ? 0 : 1);
        sheet->m_dAddLeftMargin = additional.left;
        sheet->m_dAddBottomMargin = additional.bottom;
        sheet->m_dAddRightMargin = additional.right;
        sheet->m_dAddTopMargin = additional.top;
        return sheet;
    }
};

SheetArrangement::SheetArrangement(ProjectSession& session) : m_session(session) {}

// Widens by 15 at most once, since a raised width falls outside the ranges tested after it: 180
// becomes 195, 200 becomes 215, 297 becomes 312. Widths from 212 to 270 and from 305 up stay as
// they are.
double SheetArrangement::AdjustWidth(double width)
{
    if (width < 390.0 && 270.0 < width && width < 305.0)
        width += 15.0;
    if (width <= 270.0 && 190.0 < width && width < 212.0)
        width += 15.0;
    if (width <= 190.0)
        width += 15.0;
    return width;
}

// Works on a copy, leaving the caller's order alone. The list's sort is stable, so windows at the
// same height keep their order.
void SheetArrangement::SortWindowsByTop(const std::list<CDrawingWindow*>& windows, std::list<CDrawingWindow*>& sorted)
{
    sorted = windows;
    sorted.sort([](const CDrawingWindow* a, const CDrawingWindow* b) { return a->GetPosition().y < b->GetPosition().y; });
}

// Without print settings the answer is false. Place() and BuildSheets() both ask this, so that
// packing and cutting use the same piece length.
bool SheetArrangement::PltFileOutput() const
{
    const CPrintSettingConfig* print = m_session.GetProject().m_pPrintSettingConfig.get();
    return print && print->PrintToPltFile && print->TaskToPLTOption == 0;
}

// Sets the values on each window even when deflation is off or has no settings; the zeros then
// replace what an earlier arrangement left.
void SheetArrangement::Deflate() const
{
    const CInfoDelvanProject& project = m_session.GetProject();
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
    // Generic because the PDF and the print settings are separate types with the same field names.
    const auto take = [&](const auto* settings) {
        if (settings && settings->Deflate) {
            left = settings->LeftDeflate * kTenth;
            right = settings->RightDeflate * kTenth;
            top = settings->TopDeflate * kTenth;
            bottom = settings->BottomDeflate * kTenth;
        }
    };
    if (project.m_nOutputToPDF == 1)
        take(project.m_pPdfConvertConfig.get());
    else
        take(project.m_pPrintSettingConfig.get());
    for (CDrawingWindow* window : m_session.m_cSheetList)
        window->SetDeflate(left, right, top, bottom);
}

// Returns false when there are no print settings or when a window found no candidate paper. The
// old sheets are cleared before anything can fail, and the views are updated in either case, so
// they do not go on showing sheets that are gone.
bool SheetArrangement::Arrange(CReport* report)
{
    const CInfoDelvanProject& project = m_session.GetProject();
    Deflate();
    m_session.m_cSheets.clear();
    bool placed = true;
    if (project.m_nOutputToPDF == 1)
        ArrangeForPdf();
    else if (!project.m_pPrintSettingConfig)
        placed = false;
    else if (project.m_pPrintSettingConfig->PrinterOption)
        placed = ArrangeOnCandidatePapers(report);
    else
        ArrangeOnOwnPaper();
    m_session.UpdateViews();
    // A general record, in addition to those that name the single files in
    // ArrangeOnCandidatePapers(). Missing print settings are told by the return value alone.
    if (!placed && report && project.m_pPrintSettingConfig)
        report->addRecord(WARNCODE_NOT_ARRANGED, CSharedGlobals::ErrorWarningText(WARNCODE_NOT_ARRANGED));
    return placed;
}

// Sorts the windows into one group per candidate paper, then packs and cuts each group by itself.
// A window without a match is reported and left out while the others are still placed. Without a
// paper list no window matches.
bool SheetArrangement::ArrangeOnCandidatePapers(CReport* report)
{
    const CInfoDelvanProject& project = m_session.GetProject();
    const CPrintSettingConfig& print = *project.m_pPrintSettingConfig;
    const CCandidatePaperList* papers = project.m_pCandidatePaperList.get();
    const std::size_t count = papers ? papers->Papers().size() : 0;
    std::vector<std::list<CDrawingWindow*>> groups(count);
    bool placed = true;
    for (CDrawingWindow* window : m_session.m_cSheetList) {
        const ZPSize size = window->GetSize(1);
        // Asks for landscape only when the window is wider than tall and may not be rotated; a
        // window that can rotate fits either way.
        const int landscapeOnly = size.cy < size.cx && !window->CanRotate() ? 1 : 0;
        const int index = papers ? papers->Match(size.cx, size.cy, landscapeOnly, print.AutoFit) : -1;
        if (index < 0 || static_cast<std::size_t>(index) >= count) {
            if (report)
                report->addRecord(WARNCODE_NOT_ARRANGED, CSharedGlobals::ErrorWarningText(WARNCODE_NOT_ARRANGED),
                                  window->GetFileName());
            placed = false;
            continue;
        }
        groups[static_cast<std::size_t>(index)].push_back(window);
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (groups[i].empty())
            continue;
        const CCandidatePaper& paper = papers->Papers()[i];
        double width = paper.GetPrintableWidth(0);
        // The packing is widened only when auto-fit can shrink the result again.
        if (print.AutoFit && print.ArrangeMode == 0)
            width = AdjustWidth(width);
        // Only mode 2 packs to the paper's real length; in the other modes BuildSheets() does the
        // cutting.
        const double length = print.ArrangeMode != 2 ? kUnlimitedLength : paper.GetPrintableLength(0);
        Place(width, length, groups[i], report);
        // The index goes along so that the sheets get this paper's size and margins.
        BuildSheets(static_cast<int>(i), groups[i]);
    }
    return placed;
}

void SheetArrangement::ArrangeOnOwnPaper()
{
    const CInfoDelvanProject& project = m_session.GetProject();
    const CPrintSettingConfig& print = *project.m_pPrintSettingConfig;
    const auto& margins = project.m_cLayoutValues;
    // A PaperWidth of 2100 with margins of 5 on both sides leaves 210 - 10 = 200, which auto-fit
    // then widens to 215 for the packing.
    double width = print.PaperWidth * kTenth - margins[CCandidatePaper::Left].first - margins[CCandidatePaper::Right].first;
    double length =
        print.PaperLength * kTenth - margins[CCandidatePaper::Top].first - margins[CCandidatePaper::Bottom].first;
    if (print.AdditionalMargin) {
        width -= (print.ALMargin + print.ARMargin) * kTenth;
        length -= (print.ATMargin + print.ABMargin) * kTenth;
    }
    // The wider packing relies on the fitting to shrink the bands back into the printable width;
    // without auto-fit nothing would, and windows would reach beyond the paper's margins.
    if (print.AutoFit)
        width = AdjustWidth(width);
    if (print.ArrangeMode != 2)
        length = kUnlimitedLength;
    // Place() needs a list it may change, so it gets a copy and the session's own list keeps its
    // order.
    std::list<CDrawingWindow*> windows(m_session.m_cSheetList.begin(), m_session.m_cSheetList.end());
    Place(width, length, windows, nullptr);
    BuildSheets(-1, windows);
}

// Needs the print settings to exist, which Arrange() has checked. PLT output always packs in
// columns with the fixed piece length, whatever mode and length limit are set.
void SheetArrangement::Place(double width, double length, std::list<CDrawingWindow*>& windows, CReport* report) const
{
    const CPrintSettingConfig& print = *m_session.GetProject().m_pPrintSettingConfig;
    CArrangeHelper helper;
    if (PltFileOutput()) {
        helper.InitSetting(ZPSize(width, length), print.HGap, print.VGap, kPltPieceLength);
        helper.Arrange(&windows, CArrangeHelper::ARRANGE_COLUMN, print.AutoFit, report);
    } else {
        helper.InitSetting(ZPSize(width, length), print.HGap, print.VGap, print.PaperLengthLimit);
        helper.Arrange(&windows, static_cast<CArrangeHelper::ArrangMode>(print.ArrangeMode), print.AutoFit, report);
    }
}

// An index outside the candidate list, such as the -1 of ArrangeOnOwnPaper(), selects the
// project's own paper.
SheetArrangement::Paper SheetArrangement::PaperOf(int paperIndex) const
{
    const CInfoDelvanProject& project = m_session.GetProject();
    const CPrintSettingConfig& print = *project.m_pPrintSettingConfig;
    const CCandidatePaperList* papers = project.m_pCandidatePaperList.get();
    Paper paper;
    // Puts the four sides into the order of Margins, with the source of the values given as a
    // function, so that both kinds of paper share it.
    const auto marginsOf = [](const auto& side, int use) {
        return Margins{side(CCandidatePaper::Left, use), side(CCandidatePaper::Bottom, use),
                       side(CCandidatePaper::Right, use), side(CCandidatePaper::Top, use)};
    };
    if (papers && paperIndex >= 0 && static_cast<std::size_t>(paperIndex) < papers->Papers().size()) {
        const CCandidatePaper& candidate = papers->Papers()[static_cast<std::size_t>(paperIndex)];
        const auto side = [&candidate](int s, int use) { return candidate.Margins[s][use]; };
        paper.sizeId = candidate.SizeId;
        paper.width = candidate.Width * kTenth;
        paper.length = candidate.Length * kTenth;
        paper.portrait = marginsOf(side, CCandidatePaper::Portrait);
        paper.landscape = marginsOf(side, CCandidatePaper::Landscape);
        paper.additional = Margins{candidate.AdditionalMargins[CCandidatePaper::Left],
                                   candidate.AdditionalMargins[CCandidatePaper::Bottom],
                                   candidate.AdditionalMargins[CCandidatePaper::Right],
                                   candidate.AdditionalMargins[CCandidatePaper::Top]};
        // Media type 0 is a roll, which BuildSheets() cuts by a length limit rather than by the
        // paper's length.
        paper.roll = candidate.MediaType == 0;
        paper.rotatable = candidate.CanBeLandscape != 0;
        return paper;
    }
    const auto& layout = project.m_cLayoutValues;
    const auto side = [&layout](int s, int use) { return use ? layout[s].second : layout[s].first; };
    paper.sizeId = print.PaperSize;
    paper.width = print.PaperWidth * kTenth;
    paper.length = print.PaperLength * kTenth;
    paper.portrait = marginsOf(side, CCandidatePaper::Portrait);
    paper.landscape = marginsOf(side, CCandidatePaper::Landscape);
    if (print.AdditionalMargin)
        paper.additional = Margins{print.ALMargin * kTenth, print.ABMargin * kTenth, print.ARMargin * kTenth,
                                   print.ATMargin * kTenth};
    paper.roll = print.MediaType == 0;
    paper.rotatable = print.CanBeLandscape != 0;
    return paper;
}

// Fills sheets with bands from top to bottom, evens out the end of a roll, fits the windows'
// scales and appends the sheets to the session. It does not clear the session's sheets, since it
// runs once for each candidate paper in use.
void SheetArrangement::BuildSheets(int paperIndex, std::list<CDrawingWindow*>& windows)
{
    const CPrintSettingConfig* print = m_session.GetProject().m_pPrintSettingConfig.get();
    if (!print)
        return;
    const Paper paper = PaperOf(paperIndex);
    const bool plt = PltFileOutput();
    const int mode = plt ? 2 : print->ArrangeMode;
    // A PLT piece has its fixed length, a roll its set limit, and a cut paper its length plus two
    // vertical gaps. A limit of practically zero yields no sheets.
    const double maxLength = plt ? kPltPieceLength : paper.roll ? print->PaperLengthLimit : paper.length + 2.0 * print->VGap;
    if (windows.empty() || maxLength < kEpsilon)
        return;

    std::list<CDrawingWindow*> sorted;
    SortWindowsByTop(windows, sorted);
    Rows bands = MakeBands(sorted, &m_session.GetProject());

    const double printableWidth = paper.width - paper.portrait.left - paper.portrait.right;
    Sheets sheets;
    std::unique_ptr<CPrintSheet> sheet = paper.NewSheet(false);
    bool turned = false;
    double used = 0.0;
    for (std::unique_ptr<CWindowRow>& band : bands) {
        const double across = band->GetMaxRight();
        // A wide window that may not be turned on the paper turns the paper instead.
        const bool turn = paper.rotatable && HoldsFixedWindow(*band) && across > printableWidth && across > band->Height();
        // True for the first band only, since each later sheet receives a band as soon as it is
        // made. The sheet prepared as portrait is replaced if this band needs the paper turned.
        if (sheet->m_cRows.empty()) {
            if (turn) {
                sheet = paper.NewSheet(true);
                turned = true;
            }
            used = TopToBottom(*band);
            sheet->m_cRows.push_back(std::move(band));
            continue;
        }
        if (!turn) {
            used += band->Height();
            // On cut paper in mode 2 each band gets a sheet of its own. A turned sheet takes no
            // second band either.
            if ((paper.roll || mode != 2) && used <= maxLength + kEpsilon && !turned) {
                // The gap is added after the test, so it counts only against the next band. With a
                // limit of 100 and 42 used, a band of height 50 and gap 2 fits at 92 and leaves
                // 94; a further band of height 10 would reach 104 and starts a new sheet.
                used += band->m_dGap;
                sheet->m_cRows.push_back(std::move(band));
                continue;
            }
        }
        sheets.push_back(std::move(sheet));
        sheet = paper.NewSheet(turn);
        turned = turn;
        used = TopToBottom(*band);
        sheet->m_cRows.push_back(std::move(band));
    }
    // The sheet is still empty when no window was to be printed, and is then dropped.
    if (!sheet->m_cRows.empty())
        sheets.push_back(std::move(sheet));

    // A short last piece of a roll takes the last bands of the piece before it, while that one
    // stays at least as long as the roll is wide.
    if (paper.roll && !plt) {
        // On a roll 90 wide, let the last piece be 30 long and the one before hold bands of 60, 50
        // and 40. Without the 40 it keeps 110, so that band moves and the last piece becomes 70.
        // Without the 50 it would keep only 60, so the loop stops. Turned sheets are left alone.
        while (sheets.size() >= 2) {
            CPrintSheet& last = *sheets[sheets.size() - 1];
            CPrintSheet& previous = *sheets[sheets.size() - 2];
            if (!last.m_bPortrait || !previous.m_bPortrait || previous.m_cRows.size() < 2
                || !(TopToBottom(last.m_cRows, last.m_cRows.size()) < paper.width)
                || TopToBottom(previous.m_cRows, previous.m_cRows.size() - 1) < paper.width)
                break;
            // Inserted at the front, so the bands stay in their order across the two pieces.
            last.m_cRows.insert(last.m_cRows.begin(), std::move(previous.m_cRows.back()));
            previous.m_cRows.pop_back();
        }
    }

    for (const auto& built : sheets) {
        built->m_nPaperIndex = paperIndex;
        built->FitWindowScales(paper.roll ? 1 : 0);
        // A single window on a custom roll needs no more paper than it uses. The size is asked for
        // after the scales have been fitted.
        if (paper.roll && paper.sizeId == kCustomPaperSize && built->m_cRows.size() == 1
            && built->m_cRows.front()->m_cWindows.size() == 1) {
            double length = 0.0, width = 0.0;
            built->GetUsedSize(length, width);
            built->m_dWidth = width;
            built->m_dLength = length;
        }
    }
    // Puts portrait sheets before turned ones and keeps the order within both kinds. This holds
    // per call, thus per candidate paper.
    std::stable_partition(sheets.begin(), sheets.end(), [](const auto& built) { return built->m_bPortrait != 0; });
    for (auto& built : sheets)
        m_session.m_cSheets.push_back(std::move(built));
}

// Gives each window a sheet of its own, sized to the window plus margins, or to the paper plus
// margins when the window nearly fills it.
void SheetArrangement::ArrangeForPdf()
{
    m_session.m_cSheets.clear();
    // Stands in when the project has no PDF settings, so the code below needs no null checks.
    const CPdfConvertConfig defaults;
    const CPdfConvertConfig* configured = m_session.GetProject().m_pPdfConvertConfig.get();
    const CPdfConvertConfig& pdf = configured ? *configured : defaults;
    Margins margins{kMinPdfMargin, kMinPdfMargin, kMinPdfMargin, kMinPdfMargin};
    if (pdf.HaveMargin)
        margins = Margins{std::max(kMinPdfMargin, pdf.LMargin * kTenth), std::max(kMinPdfMargin, pdf.BMargin * kTenth),
                          std::max(kMinPdfMargin, pdf.RMargin * kTenth), std::max(kMinPdfMargin, pdf.TMargin * kTenth)};
    const double paperWidth = pdf.PaperWidth * kTenth;
    const double paperLength = pdf.PaperLength * kTenth;

    for (CDrawingWindow* window : m_session.m_cSheetList) {
        // Undoes scale and rotation from an earlier arrangement before the window is measured.
        window->SetAutoFitScale(1.0);
        window->SetRotated(0, 0);
        const ZPRect rect = window->GetRect();
        auto band = std::make_unique<CWindowRow>(rect.top, rect.bottom, rect.left, rect.right, 0.0, &m_session.GetProject());
        band->m_cWindows.push_back(window);

        const ZPSize size = window->GetSize(1);
        double width = size.cx;
        double height = size.cy;
        if (pdf.OutputFormSizeOption) {
            const bool portrait = width < height;
            // A landscape window is compared with the paper lying on its side. On paper of 210 by
            // 297 a window 180 wide and 200 high counts as large, since 180 exceeds 0.85 * 210 =
            // 178.5, and takes the full 210 by 297.
            const bool large = portrait ? width > kPaperShare * paperWidth || height > kPaperShare * paperLength
                                        : height > kPaperShare * paperWidth || width > kPaperShare * paperLength;
            if (large) {
                width = portrait ? paperWidth : paperLength;
                height = portrait ? paperLength : paperWidth;
                // Takes off the deflation that Deflate() set on the window, so the area is the
                // paper less those strips.
                if (pdf.Deflate) {
                    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
                    window->GetDeflate(left, right, top, bottom);
                    width -= left + right;
                    height -= top + bottom;
                }
            }
        }
        // The margins go around the area, so full paper 210 wide with the smallest margins makes a
        // page 210.4 wide.
        width += margins.left + margins.right;
        height += margins.top + margins.bottom;

        std::unique_ptr<CPrintSheet> sheet;
        if (width < height) {
            sheet = std::make_unique<CPrintSheet>(width, height, 0.0, 0.0, 0.0, 0.0, 1);
            sheet->m_dAddLeftMargin = margins.left;
            sheet->m_dAddBottomMargin = margins.bottom;
            sheet->m_dAddRightMargin = margins.right;
            sheet->m_dAddTopMargin = margins.top;
        } else {
            // The sheet is given with its shorter side as width and marked as not portrait. The
            // margins turn with it: the window's top margin becomes the sheet's left, its left the
            // bottom, its bottom the right and its right the top. A square area also comes here.
            sheet = std::make_unique<CPrintSheet>(height, width, 0.0, 0.0, 0.0, 0.0, 0);
            sheet->m_dAddLeftMargin = margins.top;
            sheet->m_dAddBottomMargin = margins.left;
            sheet->m_dAddRightMargin = margins.bottom;
            sheet->m_dAddTopMargin = margins.right;
        }
        sheet->m_cRows.push_back(std::move(band));
        sheet->FitWindowScales(0);
        m_session.m_cSheets.push_back(std::move(sheet));
    }
}
