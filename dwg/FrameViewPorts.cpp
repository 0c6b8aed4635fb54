#include "dwg/FrameViewPorts.h"

#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/CProportionList.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/SingleThreadSection.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/CDwgSettingConfig.h"
#include "dwg/DWGFileModule.h"
#include "dwg/EntityWalk.h"
#include "geometry/CBooleanPath.h"
#include "geometry/CFragment.h"
#include "geometry/COle2Frame.h"
#include "geometry/CPathList.h"
#include "host/CDelvanContex.h"
#include "kit/db/Database.h"
#include "kit/db/Entities.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kFragmentTolerance = 0.0001;
constexpr double kFrameRatio = 0.1;
// Boxes of recognised loops are taken a hair inside their lines.
constexpr double kShrink = 0.0001 + 1e-9;
// A block reference's box is taken a little further in, so that a frame that is the outline of
// the reference itself is not counted as lying inside it.
constexpr double kGroupShrink = 0.0002 + 1e-9;
constexpr double kGroupViewPortShrink = 0.0001;
constexpr double kMinSide = 0.0001;
constexpr double kEvenGap = 1e-9;
constexpr double kMaxGapShare = 0.2;        // of the frame side the gap lies across
constexpr double kMaxMarginShare = 0.25;    // of the shorter frame side, for matching forms
constexpr double kExactForm = 0.0001;
// A gap on every side alike is no binding margin: the stapling margin divided by it gives a scale
// only when the sheet then matches a form this closely. Otherwise an A3 drawn with 10 mm all round
// would pass for an A0 at 2.5:1.
constexpr double kEvenGapFormError = 0.01;
constexpr double kTiny = 1e-10;
constexpr int kSpaceModel = 1;
constexpr int kSpacePaper = 2;

bool IsModelName(const QString& name)
{
    return name.compare(QLatin1String("Model"), Qt::CaseInsensitive) == 0;
}

CExtents Shrunk(const CExtents& box, double by)
{
    return CExtents(box.MinX() + by, box.MaxX() - by, box.MinY() + by, box.MaxY() - by, box.MinZ() + by,
                    box.MaxZ() - by);
}

double Width(const CExtents& box)
{
    return box.MaxX() - box.MinX();
}

double Height(const CExtents& box)
{
    return box.MaxY() - box.MinY();
}

// The borders of one identified frame: its outer border, the inner border it was measured
// against (the outer border again when it has none) and its binding margin.
struct FrameBorders {
    CExtents outer;
    CExtents inner;
    double margin = 0.0;
    bool marginOneSided = false; // the margin is a one-sided gap, the binding margin
};

// Among the loops inside the frame, the highest (byWidth false) or widest one; the first keeps a
// tie. Null when the frame holds no loop.
const CBooleanPath* LargestInnerLoop(const CPathList& shape, bool byWidth)
{
    const CBooleanPath* best = nullptr;
    double bestSize = 0.0;
    for (int k = 1; k < shape.Count(); ++k) {
        const CBooleanPath* path = shape.Path(k);
        const double size = byWidth ? Width(path->Extents()) : Height(path->Extents());
        if (!best || size > bestSize) {
            best = path;
            bestSize = size;
        }
    }
    return best;
}

// The gap on one axis between the frame and a loop inside it: the larger of its two sides, and
// whether it can be a binding margin (on one side only, and narrow against the frame side it
// lies across).
struct Gap {
    double size;
    bool fits;
};

Gap GapOf(double low, double high, double side)
{
    const double size = std::max(low, high);
    const bool oneSided = high > low || std::fabs(high - low) > kEvenGap;
    return {size, oneSided && size / side < kMaxGapShare};
}

// Measures the binding margin against the chosen loop, the larger gap first; true when a gap was
// accepted as margin. Without acceptance the margin is the larger gap.
bool MeasureMargin(const CExtents& frame, const CExtents& loop, double& margin)
{
    const Gap across = GapOf(loop.MinX() - frame.MinX(), frame.MaxX() - loop.MaxX(), Width(frame));
    const Gap upright = GapOf(loop.MinY() - frame.MinY(), frame.MaxY() - loop.MaxY(), Height(frame));
    const bool acrossFirst = across.size > upright.size;
    const Gap& first = acrossFirst ? across : upright;
    const Gap& second = acrossFirst ? upright : across;
    margin = first.size;
    if (first.fits)
        return true;
    if (second.fits) {
        margin = second.size;
        return true;
    }
    return false;
}

FrameBorders MeasureFrame(const CPathList& shape)
{
    FrameBorders borders;
    borders.outer = Shrunk(shape.Path(0)->Extents(), kShrink);
    borders.inner = borders.outer;
    // The tallest loop inside is the inner border on most sheets; the widest is tried when the
    // tallest leaves no one-sided gap.
    for (bool byWidth : {false, true}) {
        const CBooleanPath* loop = LargestInnerLoop(shape, byWidth);
        if (!loop)
            break;
        borders.inner = Shrunk(loop->Extents(), kShrink);
        borders.marginOneSided = MeasureMargin(borders.outer, borders.inner, borders.margin);
        if (borders.marginOneSided)
            break;
    }
    return borders;
}

// Paper units per drawing unit from the binding margin against the drawing forms of the units
// system, or 0 when no form gives an acceptable scale.
double ScaleFromForms(const FrameBorders& frame, const FrameSettings& settings)
{
    const double w = Width(frame.outer);
    const double h = Height(frame.outer);
    const double shorter = std::min(w, h);
    const double margin = frame.margin;
    if (!settings.forms || !settings.proportions || margin <= kMinSide || margin / shorter > kMaxMarginShare)
        return 0.0;
    const bool anyUnit = settings.unitsSystem != PAPER_INCH && settings.unitsSystem != PAPER_MILLIMETER;
    double best = 0.0;
    double bestError = 0.0;
    for (const CPredefineDrawingForm& form : settings.forms->Forms()) {
        if (!anyUnit && form.Unit != settings.unitsSystem)
            continue;
        if (std::fabs(form.StaplingMargin) < kMinSide || std::fabs(form.Width) < kMinSide)
            continue;
        const double s = form.StaplingMargin / margin;
        if (s < kTiny || !settings.proportions->IsProportionValid(s, settings.unitsSystem))
            continue;
        const double error = std::fabs(s * shorter - form.Width) / form.Width;
        if (best == 0.0 || error < bestError) {
            best = s;
            bestError = error;
            if (error < kExactForm)
                break;
        }
    }
    if (best < kTiny || !(settings.minFormSize < best * w && settings.minFormSize < best * h))
        return 0.0;
    if (!frame.marginOneSided && !(bestError < kEvenGapFormError))
        return 0.0;
    return best;
}

// The X scale of the block reference that the handle names; the fallback for the null handle or
// a handle that names no block reference. A mirrored reference scales like its mirror image.
double ReferenceScale(const kit::Database& database, std::int64_t handle, double fallback)
{
    if (handle == 0)
        return fallback;
    const auto* reference = database.objectAs<kit::BlockReference>(kit::Handle(static_cast<std::uint64_t>(handle)));
    return reference ? std::fabs(reference->scale.x) : fallback;
}

bool OverlapsViewportEntity(const CFragment& fragment, const CExtents& box)
{
    for (int i = 0; i < fragment.m_cOleFrameArray.Size(); ++i) {
        auto* frame = static_cast<COle2Frame*>(fragment.m_cOleFrameArray[i]);
        if (!frame)
            continue;
        CExtents extents;
        frame->UpdateExtents(0, 0, extents, nullptr);
        if (box.Overlap(extents, 1))
            return true;
    }
    return false;
}

std::unique_ptr<CDWGViewPort> NewViewPort(const CExtents& outer, const CExtents& inner, double drawing, bool haveOle)
{
    auto viewport = std::make_unique<CDWGViewPort>();
    viewport->SetLowerLeft(ZPPoint(outer.MinX(), outer.MinY()));
    viewport->SetUpperRight(ZPPoint(outer.MaxX(), outer.MaxY()));
    viewport->SetInnerLowerLeft(ZPPoint(inner.MinX(), inner.MinY()));
    viewport->SetInnerUpperRight(ZPPoint(inner.MaxX(), inner.MaxY()));
    viewport->SetProportion(CDrawingProportion(QStringLiteral("1:1"), 1.0, drawing));
    viewport->SetHaveOle(haveOle ? 1 : 0);
    return viewport;
}

// The viewports of one layout, linked to the document and added to it together, in reading
// order as if added one by one.
class LayoutViewPorts {
public:
    LayoutViewPorts(CDWGDrawingDoc& document, const std::shared_ptr<kit::Layout>& layout, const FrameSettings& settings)
        : m_rDocument(document), m_rLayout(layout), m_rSettings(settings)
    {
    }
    LayoutViewPorts(const LayoutViewPorts&) = delete;
    LayoutViewPorts& operator=(const LayoutViewPorts&) = delete;

    CDWGDrawingDoc& Document() const { return m_rDocument; }
    // Hands the viewports made so far to the document.
    void AddToDocument() { m_rDocument.AddViewPorts(std::move(m_cMade), 1); }

    void Add(std::unique_ptr<CDWGViewPort> viewport)
    {
        if (m_rSettings.proportions)
            m_rSettings.proportions->NormalizeProportion(viewport->GetProportion(), m_rSettings.unitsSystem);
        viewport->SetDrawingDoc(&m_rDocument);
        viewport->SetLayout(m_rLayout);
        viewport->SetPSet(m_rLayout);
        m_cMade.push_back(std::move(viewport));
    }

private:
    CDWGDrawingDoc& m_rDocument;
    const std::shared_ptr<kit::Layout>& m_rLayout;
    const FrameSettings& m_rSettings;
    std::vector<std::unique_ptr<CViewPort>> m_cMade;
};

// A frame that lies inside a block reference, kept so that the reference's viewport can take its
// inner border.
struct FrameInGroup {
    const CPathList* group;
    FrameBorders borders;
};

// One viewport over an outermost block reference's frame lines, at the reference's X scale. Its
// inner border is that of the largest frame identified inside the reference, so that its tables
// are found where the reference draws them; without such a frame, the reference's box.
void NewDWGViewPortFromGroup(const CPathList& group, const std::vector<FrameInGroup>& frames,
                             const CFragment& fragment, LayoutViewPorts& made)
{
    const CExtents box = Shrunk(group.Extents(), kGroupViewPortShrink);
    if (Width(box) < kMinSide || Height(box) < kMinSide)
        return;
    CExtents inner = box;
    double largest = -1.0;
    for (const FrameInGroup& frame : frames) {
        const double area = Width(frame.borders.outer) * Height(frame.borders.outer);
        if (frame.group == &group && area > largest) {
            largest = area;
            inner = frame.borders.inner;
        }
    }
    const double drawing = ReferenceScale(*made.Document().GetDatabase(), group.ID(), 1.0);
    made.Add(NewViewPort(box, inner, drawing, OverlapsViewportEntity(fragment, box)));
}

// The outermost block references whose boxes hold the frame.
std::vector<const CPathList*> EnclosingGroups(const CGeoObjectArray& groups, const CExtents& frame)
{
    std::vector<const CPathList*> enclosing;
    for (int g = 0; g < groups.Size(); ++g) {
        const auto* group = static_cast<const CPathList*>(groups[g]);
        if (group->ID() != 0 && Shrunk(group->Extents(), kGroupShrink).Contain(frame, 1))
            enclosing.push_back(group);
    }
    return enclosing;
}

// The outermost groups borrowed from the fragment, given back however the caller leaves.
class OutermostGroups {
public:
    ~OutermostGroups() { m_cGroups.RemoveAll(); }
    CGeoObjectArray m_cGroups;
};

} // namespace

FrameSettings FrameSettings::Of(CDelvanContex* contex)
{
    const CQuorelProject* project = contex ? contex->GetProject() : nullptr;
    FrameSettings settings;
    settings.unitsSystem = CSharedGlobals::GetCurrentUnitsSystem();
    settings.minFrameLineLength = MinFrameLineLengthOf(CDwgSettingConfig::Effective(contex), settings.unitsSystem);
    const CPrintSettingConfig& print = project && project->m_pPrintSettingConfig
                                           ? *project->m_pPrintSettingConfig
                                           : MainUserPreference::m_cPrintSettingConfig;
    settings.minFormSize = print.MinFormSize * 0.1;
    if (CSharedGlobals::IsInchUnits(settings.unitsSystem))
        settings.minFormSize /= CSharedGlobals::kMillimetresPerInch;
    settings.forms = project && project->m_pPredefineDrawingFormList ? project->m_pPredefineDrawingFormList.get()
                                                                     : &MainUserPreference::m_cPredefineDrawingFormList;
    settings.proportions = project && project->m_pProportionList ? project->m_pProportionList.get()
                                                                 : &MainUserPreference::m_cProportionList;
    return settings;
}

int NewFrameViewPorts(CDWGDrawingDoc& document, CDelvanContex* contex)
{
    const std::shared_ptr<kit::Database>& database = document.GetDatabase();
    if (!database)
        return 0;
    const CDwgSettingConfig& dwgSettings = CDwgSettingConfig::Effective(contex);
    const FrameSettings settings = FrameSettings::Of(contex);
    {
        // Files are accepted on several workers at once; the process-wide value is written under
        // the module's lock. The walks below measure with their own copy.
        SingleThreadGuard lock(g_cModuleLock);
        CSharedGlobals::SetMinFrameLineLength(settings.minFrameLineLength);
    }

    const kit::Dictionary* layouts = database->layoutDictionary();
    if (!layouts)
        return 0;
    for (const kit::Dictionary::Entry& entry : layouts->entries()) {
        const bool model = IsModelName(entry.name);
        if (!(dwgSettings.SpaceToPrint & (model ? kSpaceModel : kSpacePaper)))
            continue;
        std::shared_ptr<kit::Layout> layout = document.ObjectRef<kit::Layout>(entry.object);
        if (!layout)
            continue;
        CFragment fragment(kFragmentTolerance, nullptr);
        // A layout without a block of its own has nothing to recognise.
        if (!WalkLayoutEntities(&fragment, nullptr, *database, *layout, ACCEPT_FRAME_LINES, nullptr, contex,
                                settings.minFrameLineLength)
                 .isOk())
            continue;
        if (contex && contex->GetStatus() == DELV_CANCELLED)
            return 0;
        if (const GeoStatus status = fragment.IdentifyFrames(contex, kFrameRatio); status != GEO_OK)
            return status;
        if (const int result = NewFrameViewPortsOfLayout(fragment, document, layout, settings); result != 0)
            return result;
    }
    return 0;
}

int NewFrameViewPortsOfLayout(CFragment& fragment, CDWGDrawingDoc& document,
                              const std::shared_ptr<kit::Layout>& layout, const FrameSettings& settings)
{
    OutermostGroups outermost;
    if (const GeoStatus status = fragment.GroupInfo(outermost.m_cGroups); status != GEO_OK)
        return status;
    const CGeoObjectArray& groups = outermost.m_cGroups;

    LayoutViewPorts made(document, layout, settings);
    int count = 0;
    std::vector<const CPathList*> enclosing;
    std::vector<FrameInGroup> framesInGroups;
    for (int i = 0; i < fragment.ShapArraySize(); ++i) {
        const CPathList* shape = fragment.Shape(i);
        if (!shape || shape->Count() == 0)
            continue;
        const FrameBorders borders = MeasureFrame(*shape);
        const double w = Width(borders.outer);
        const double h = Height(borders.outer);
        if (w < kMinSide || h < kMinSide)
            continue;
        const std::vector<const CPathList*> inGroups = EnclosingGroups(groups, borders.outer);
        for (const CPathList* group : inGroups) {
            if (std::find(enclosing.begin(), enclosing.end(), group) == enclosing.end())
                enclosing.push_back(group);
            framesInGroups.push_back({group, borders});
        }
        if (!inGroups.empty())
            continue;
        double drawing = 1.0;
        if (const double s = ScaleFromForms(borders, settings); s > 0.0)
            drawing = 1.0 / s;
        else
            drawing = ReferenceScale(*document.GetDatabase(), shape->Path(0)->ID(), 1.0);
        made.Add(NewViewPort(borders.outer, borders.inner, drawing, OverlapsViewportEntity(fragment, borders.outer)));
        ++count;
    }

    for (const CPathList* group : enclosing) {
        NewDWGViewPortFromGroup(*group, framesInGroups, fragment, made);
        ++count;
    }
    if (count == 0) {
        for (int g = 0; g < groups.Size(); ++g) {
            NewDWGViewPortFromGroup(*static_cast<const CPathList*>(groups[g]), framesInGroups, fragment, made);
            ++count;
        }
    }
    if (count == 0) {
        CExtents loose;
        fragment.GroupExtends(0, loose);
        const CExtents box = Shrunk(loose, kShrink);
        if (Width(box) > kMinSide && Height(box) > kMinSide)
            made.Add(NewViewPort(box, box, 1.0, fragment.m_cOleFrameArray.Size() > 0));
    }
    made.AddToDocument();
    return 0;
}
