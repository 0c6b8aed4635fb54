/*
 * Places one sheet of a DWG drawing, draws it to the screen, a print preview or a plotter, stores
 * it as XML and writes signing values into it. OnDraw takes the document's draw lock and picks the
 * route; the route fetches the display device the document keeps for this page setup, makes it on
 * first use, and aims it through OnShowRect before painting. The sheet's corners are the stored
 * ones or, once a page setup is set and switched on, come from its paper. Signing works under the
 * same lock and ends by invalidating the display lists, so that later draws show the change.
 */
#include "dwg/CDWGViewPort.h"

#include "core/config/ConfigValues.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelFilter.h"
#include "core/extraction/CQuorelTable.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/CViewContex.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGQuorelDelvan.h"
#include "dwg/CDWGQuorelUpdateHelper.h"
#include "dwg/CDwgSettingConfig.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "dwg/DwgHandleText.h"
#include "host/CDelvanContex.h"
#include "kit/db/Database.h"
#include "kit/db/Viewport.h"
#include "kit/render/DrawingContext.h"
#include "kit/render/PlotStyleTable.h"
#include "platform/LeadingNumber.h"
#include "platform/Xml.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>
#include <exception>

QD_IMPLEMENT_RUNTIME_CLASS(CDWGViewPort, CViewPort)

namespace {

// The paper margins in the order left, bottom, right, top.
enum Side { kLeft, kBottom, kRight, kTop };
using Margins = std::array<double, 4>;

// How a plot rotation turns the paper: whether width and height swap, and from which side of
// the unturned paper each side's margin comes.
struct PaperTurn {
    bool swapSides;
    Margins::size_type from[4];   // indexed by Side
};

// Indexed by the plot rotation in quarter turns. In the row for 90 degrees the turned paper's left
// margin is the unturned top margin, its bottom the left, its right the bottom and its top the
// right.
constexpr PaperTurn kPaperTurns[4] = {
    {false, {kLeft, kBottom, kRight, kTop}},    // 0 degrees
    {true, {kTop, kLeft, kBottom, kRight}},     // 90 degrees
    {false, {kLeft, kBottom, kRight, kTop}},    // 180 degrees
    {true, {kBottom, kRight, kTop, kLeft}},     // 270 degrees
};

} // namespace

// The copy shares the layout and page setup objects with the original; neither is cloned, so a
// change made through one viewport's page setup shows in the other.
CDWGViewPort::CDWGViewPort(const CDWGViewPort& other)
    : CViewPort(other),
      m_bUsingAcadPlotSetting(other.m_bUsingAcadPlotSetting),
      m_pLayout(other.m_pLayout),
      m_hLayout(other.m_hLayout),
      m_pPSet(other.m_pPSet),
      m_hPSet(other.m_hPSet),
      m_bHaveOle(other.m_bHaveOle)
{
}

CDWGViewPort::~CDWGViewPort()
{
    m_pPSet.reset();
    m_pLayout.reset();
}

void CDWGViewPort::SetLayout(std::shared_ptr<kit::Layout> layout)
{
    m_pLayout = std::move(layout);
    // Reads the handle from the member, since the parameter has just been moved out. A null layout
    // gives an empty handle, so the handle that SaveToXML writes keeps in step with the pointer.
    m_hLayout = m_pLayout ? m_pLayout->handle : kit::Handle();
}

void CDWGViewPort::SetPSet(std::shared_ptr<kit::PlotSettings> settings)
{
    m_pPSet = std::move(settings);
    m_hPSet = m_pPSet ? m_pPSet->handle : kit::Handle();
}

// Needs SetPSet first: the flag is kept either way, but the corners are computed only when a page
// setup is present at the time of the call. Switching the flag off leaves the corners as they are.
void CDWGViewPort::SetUsingAcadPlotSetting(int flag)
{
    m_bUsingAcadPlotSetting = flag;
    // Without plot settings there is no paper to take the sheet from.
    if (!flag || !m_pPSet)
        return;
    const kit::PlotSettings& settings = *m_pPSet;
    const Margins paper = {settings.marginLeft, settings.marginBottom, settings.marginRight, settings.marginTop};
    const int rotation = settings.plotRotation;
    // A rotation outside 0 to 3 is treated as unturned. Example: paper 210 by 297 with left 5,
    // bottom 10, right 15, top 20 and rotation 1 becomes 297 by 210 with left 20, bottom 5, right
    // 10, top 15, so the corners are (20, 5) and (287, 195).
    const PaperTurn& turn = kPaperTurns[rotation >= 0 && rotation < 4 ? rotation : 0];
    double width = settings.paperWidth;
    double height = settings.paperHeight;
    if (turn.swapSides)
        std::swap(width, height);
    Margins margin{};
    for (std::size_t side = 0; side < margin.size(); ++side)
        margin[side] = paper[turn.from[side]];

    const ZPPoint lowerLeft(margin[kLeft], margin[kBottom]);
    const ZPPoint upperRight(width - margin[kRight], height - margin[kTop]);
    SetLowerLeft(lowerLeft);
    SetInnerLowerLeft(lowerLeft);
    SetUpperRight(upperRight);
    SetInnerUpperRight(upperRight);
    // The corners are now measured on the paper itself, so a scale left from an earlier frame must
    // not apply to them.
    SetProportion(CDrawingProportion(QStringLiteral("1:1"), 1.0, 1.0));
}

// Behind the base part: the page setup it prints with, the handles of its layout and page setup in
// the drawing, and whether it holds OLE objects.
const config::ConfigField<CDWGViewPort> CDWGViewPort::kStoredFields[] = {
    {"UsingAcadPlotSetting", &CDWGViewPort::m_bUsingAcadPlotSetting},
    {"LayoutHandle", config::FieldCodec<CDWGViewPort>{
                         [](const CDWGViewPort& v) { return DwgHandleText::Write(v.m_hLayout); },
                         [](CDWGViewPort& v, const QString& text) { v.m_hLayout = DwgHandleText::Read(text); }}},
    {"PSetHandle", config::FieldCodec<CDWGViewPort>{
                       [](const CDWGViewPort& v) { return DwgHandleText::Write(v.m_hPSet); },
                       [](CDWGViewPort& v, const QString& text) { v.m_hPSet = DwgHandleText::Read(text); }}},
    {"HaveOle", &CDWGViewPort::m_bHaveOle},
};

// The base class writes into a child element of its own, and this class's fields go beside it
// under the parent. LoadFromXML relies on that split. When the base part fails, 0 is returned
// before this class's fields are written.
int CDWGViewPort::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    using namespace platform::xml;
    pugi::xml_node base = AppendElement(parent, "CViewPort", level);
    if (!base || !CViewPort::SaveToXML(doc, base, level + 1))
        return 0;
    return config::SaveFields<CDWGViewPort>(*this, kStoredFields, parent, level);
}

// The viewport must already belong to its document, and the drawing must be open, for the handles
// to be turned into objects here. Otherwise the handles are read and the two pointers stay as they
// were. The page setup flag is read straight into its member, so the corners are not recomputed
// from the paper.
int CDWGViewPort::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    if (!node)
        return 0;
    const auto* doc = platform::RuntimeCast<CDWGDrawingDoc>(GetDrawingDoc());
    const bool open = doc && doc->GetDatabase();
    for (pugi::xml_node child : node.children()) {
        if (platform::xml::IsElement(child, "CViewPort")) {
            CViewPort::LoadFromXML(child, contex, data);
            continue;
        }
        // Must run before the handle is looked up below, because it fills the member that the
        // lookup uses.
        config::ReadField<CDWGViewPort>(*this, kStoredFields, child);
        // In an open drawing the handles name its objects.
        if (open && platform::xml::IsElement(child, "LayoutHandle"))
            m_pLayout = doc->ObjectRef<kit::Layout>(m_hLayout);
        else if (open && platform::xml::IsElement(child, "PSetHandle"))
            m_pPSet = doc->ObjectRef<kit::PlotSettings>(m_hPSet);
    }
    return 1;
}

int CDWGViewPort::DelvInformation(int mode, CQuorelDelvanConfig* config, CDelvanContex* contex)
{
    // The program calls in from another library: a failure becomes a record and the result -1.
    try {
        CDWGQuorelDelvan worker;
        return worker.DelvViewPort(this, mode, config, GetQuorelTables(), contex);
    } catch (const std::exception& e) {
        // Without a context or a report the failure is told by the result alone.
        if (CReport* report = contex ? contex->GetReport() : nullptr)
            report->addRecord(WARNCODE_EXTRACTION_FAILED, QString::fromLocal8Bit(e.what()),
                              GetDrawingDoc() ? GetDrawingDoc()->GetFileName() : QString());
        return -1;
    }
}

// ---- signing ---------------------------------------------------------------------------------

namespace {

// The table of values of a signing text: "[key;value]" pairs in text order, the first key
// starting each record. A pair without ";" or with an empty key is skipped; an opening bracket
// without a closing one ends the text.
CQuorelTable SigningValues(const QString& name, const QString& text)
{
    CQuorelTable values;
    values.Name = name;
    qsizetype at = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('['), at);
        // Text without brackets gives a table without records. Characters between a closing
        // bracket and the next opening one are passed over.
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            break;
        const QString pair = text.mid(open + 1, close - open - 1);
        // The first semicolon splits the pair, so a value may contain more of them: "[Date;1;2]"
        // gives the key "Date" and the value "1;2". A value cannot contain "]", which ends the
        // pair.
        const qsizetype split = pair.indexOf(QLatin1Char(';'));
        // Covers both skipped cases: the index is -1 without a semicolon and 0 when the key is
        // empty.
        if (split > 0)
            values.Add(pair.left(split), pair.mid(split + 1));
        at = close + 1;
    }
    return values;
}

} // namespace

// Lays the table configuration over the sheet, parses the value text into records, and spreads the
// records over the copies of the table found. Returns 0 when the writes succeed or there is
// nothing to write, else the failed write's result; a negative result takes back what was written
// in this call.
int CDWGViewPort::Sign(int, CQuorelTableConfig* table, const QString& value, CDelvanContex* contex)
{
    auto* doc = platform::RuntimeCast<CDWGDrawingDoc>(GetDrawingDoc());
    if (!table)
        return 0;
    // The configured table laid over the sheet: one table filter per copy of it.
    CQuorelDelvanConfig config;
    config.TableConfigs().push_back(*table);
    CQuorelFilter filter;
    // Uses the inner corners and the scale, so the placement of the sheet must be settled before
    // signing.
    filter.InitUsingConfig(GetInnerLowerLeft(), GetInnerUpperRight(), GetProportion().GetScale(), &config,
                           FILTER_MODE_EXTRACT, contex);
    CQuorelTable values = SigningValues(table->Name, value);

    // Held through a pointer because there may be no document to lock. It lives until the function
    // returns, so writing, undoing and invalidating all happen under the lock that drawing also
    // takes.
    std::unique_ptr<SingleThreadGuard> drawing;
    if (doc)
        drawing = std::make_unique<SingleThreadGuard>(doc->GetDrawLock());
    // One helper serves all copies of the table, so Undo after a failure in a later copy also
    // removes what the earlier copies received.
    CDWGQuorelUpdateHelper helper;
    int result = 0;
    const int rows = table->FixItemNum;
    const int copies = filter.GetQuorelTableFilterArraySize();
    // Without a fixed number of rows the records are not split: the whole table goes to the first
    // copy, and a sheet without a copy leaves the result at 0.
    if (rows <= 0) {
        if (copies > 0)
            result = helper.WriteTable(this, filter.GetQuorelTableFilterAt(0), &values, contex);
    } else {
        const auto records = static_cast<qsizetype>(values.Records.size());
        // Copy e takes the records from e * rows on. With 5 rows and 12 records, three copies take
        // records 0 to 4, 5 to 9 and 10 to 11; with two copies the last two records are not
        // written and the result is still 0. The product is formed in the wide type so that it
        // cannot overflow an int.
        for (int e = 0; static_cast<qsizetype>(e) * rows < records && e < copies; ++e) {
            CQuorelTable part;
            part.Name = values.Name;
            part.Prototype = values.Prototype;
            const qsizetype first = static_cast<qsizetype>(e) * rows;
            const qsizetype last = std::min<qsizetype>(first + rows, records);
            part.Records.assign(values.Records.begin() + first, values.Records.begin() + last);
            // Each part carries the name and prototype of the whole table, and a failed part ends
            // the loop.
            result = helper.WriteTable(this, filter.GetQuorelTableFilterAt(e), &part, contex);
            if (result != 0)
                break;
        }
    }
    if (result < 0)
        helper.Undo();
    else if (helper.WroteSomething())
        SetFlage(GetFlage() | VIEWPORT_SIGNED);
    // What the sheets show changed: their display lists are made again.
    if (doc) {
        // Done after a failure too, because writing and undoing both touch the drawing that the
        // display lists were built from.
        for (kit::DrawingContext* context : {doc->GetScreenContext(), doc->GetPrintContext()})
            if (context)
                context->invalidate();
    }
    return result;
}

// ---- drawing ---------------------------------------------------------------------------------

namespace {

// An absolute tolerance, used both for sheet angles in degrees and for the x and y parts of a view
// direction. An angle of 90.001 is therefore not a quarter turn.
constexpr double kAngleTolerance = 1e-10;

// The output task: the view context's, else the user preference's.
int TaskType(const CViewContex* contex)
{
    return contex ? contex->GetTaskType() : MainUserPreference::m_nTaskType.Value();
}

const CDwgSettingConfig& SettingsOf(const CViewContex* contex)
{
    return CDwgSettingConfig::Effective(contex ? contex->GetProject() : nullptr);
}

// Plotting switches the printing context to plot generation for the length of a draw; every way
// out of the draw switches it off again.
class PlotGeneration {
public:
    explicit PlotGeneration(kit::DrawingContext& context) : m_context(context) { m_context.plotGeneration = true; }
    // Sets false and not the earlier value, so two of these must not be nested on one context: the
    // inner one would end plot generation for the outer one.
    ~PlotGeneration() { m_context.plotGeneration = false; }
    // A copy would switch plot generation off when it is destroyed, while the original is still in
    // use.
    PlotGeneration(const PlotGeneration&) = delete;
    PlotGeneration& operator=(const PlotGeneration&) = delete;

private:
    kit::DrawingContext& m_context;
};

// The paper's width and height and its margins (left, bottom, right, top), turned by the plot
// rotation as the sheet of the viewport is.
struct TurnedPaper {
    double width = 0, height = 0;
    Margins margin{};
};

// Uses the same table and the same fallback to rotation 0 as SetUsingAcadPlotSetting. The two must
// change together, or the paper that OnShowRect aims at would differ from the sheet's corners.
TurnedPaper TurnPaper(const kit::PlotSettings& settings)
{
    const Margins paper = {settings.marginLeft, settings.marginBottom, settings.marginRight, settings.marginTop};
    const int rotation = settings.plotRotation;
    const PaperTurn& turn = kPaperTurns[rotation >= 0 && rotation < 4 ? rotation : 0];
    TurnedPaper out;
    out.width = turn.swapSides ? settings.paperHeight : settings.paperWidth;
    out.height = turn.swapSides ? settings.paperWidth : settings.paperHeight;
    for (std::size_t side = 0; side < out.margin.size(); ++side)
        out.margin[side] = paper[turn.from[side]];
    return out;
}

bool Positive(double v)
{
    // Also filters ratios with a zero denominator: 1/0 is infinite and fails the second test,
    // while 0/0 is not a number and fails the first.
    return v > 0 && std::isfinite(v);
}

kit::Point3 Add(const kit::Point3& a, const kit::Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
kit::Point3 Sub(const kit::Point3& a, const kit::Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const kit::Point3& a, const kit::Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
kit::Point3 Scale(const kit::Point3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }

// What a view is placed from: the drawing's saved view of the sheet.
struct SourceView {
    kit::Point3 oldTarget;          // O: the source's own target
    kit::Point3 centre;             // S: the world point at the centre of the source's view
    kit::Point3 direction{0, 0, 1};
    kit::Point3 up{0, 1, 0};
    // Zero means that no saved view supplied a size. OnShowRect then draws nothing, unless the
    // plot type brings a size of its own.
    double fieldWidth = 0, fieldHeight = 0;
    bool perspective = false;
};

// A saved view's centre is given in its display coordinates: from the target, turned by the twist.
kit::Point3 CentreOf(const kit::Point3& target, double cx, double cy, double twist)
{
    // The twist is in radians. With target (100, 50), centre (10, 0) and a twist of a quarter
    // turn, the cosine is 0 and the sine 1, which gives (100, 60). The height stays that of the
    // target.
    const double c = std::cos(twist), s = std::sin(twist);
    return {target.x + cx * c - cy * s, target.y + cx * s + cy * c, target.z};
}

kit::Point3 UpOf(double twist)
{
    // The y axis turned by the same angle as in CentreOf: no twist gives (0, 1, 0), a quarter turn
    // (-1, 0, 0).
    return {-std::sin(twist), std::cos(twist), 0};
}

} // namespace

const kit::IndexPalette::Colors& CDWGViewPort::curPalette()
{
    return kit::IndexPalette::lightBackground();
}

// Gives the address of the slot in the document's entry for this page setup, so that the caller
// can fill it. A null result means there is no document or no entry; a slot that holds null means
// the device is still to be made. The preview and printer lookups below follow the same rule.
std::unique_ptr<kit::DisplayDevice>* CDWGViewPort::ScreenShowDevice()
{
    auto* doc = platform::RuntimeCast<CDWGDrawingDoc>(GetDrawingDoc());
    LayoutDevice* entry = doc ? doc->FindLayoutDevice(m_pPSet.get()) : nullptr;
    return entry ? &entry->screenDevice : nullptr;
}

std::unique_ptr<kit::DisplayDevice>* CDWGViewPort::PreviewDevice()
{
    auto* doc = platform::RuntimeCast<CDWGDrawingDoc>(GetDrawingDoc());
    LayoutDevice* entry = doc ? doc->FindLayoutDevice(m_pPSet.get()) : nullptr;
    return entry ? &entry->previewDevice : nullptr;
}

std::unique_ptr<kit::DisplayDevice>* CDWGViewPort::PrinterDevice()
{
    auto* doc = platform::RuntimeCast<CDWGDrawingDoc>(GetDrawingDoc());
    LayoutDevice* entry = doc ? doc->FindLayoutDevice(m_pPSet.get()) : nullptr;
    return entry ? &entry->printerDevice : nullptr;
}

void CDWGViewPort::ReleaseDispCach()
{
    auto* doc = platform::RuntimeCast<CDWGDrawingDoc>(GetDrawingDoc());
    if (!doc)
        return;
    // A draw keeps references into these slots while it holds this lock, so the devices cannot go
    // away under a running draw.
    SingleThreadGuard guard(doc->GetDrawLock());
    doc->ReleaseScreenDevices(m_pPSet.get());
    doc->ReleasePreviewDevices(m_pPSet.get());
    doc->ReleasePrinterDevices(m_pPSet.get());
}

// Returns 1 when the sheet was drawn, 0 when nothing was drawn, and -1 when no drawing is open.
// The screen route ignores the plot units, the lineweight factor and the colour mode.
int CDWGViewPort::OnDraw(QPainter* painter, const QRect&, const QRect& target, double angle, double unitsPerMillimetre,
                         double lineweightFactor, int colourMode, double leftMargin, double topMargin,
                         double rightMargin, double bottomMargin, CViewContex* contex)
{
    auto* doc = platform::RuntimeCast<CDWGDrawingDoc>(GetDrawingDoc());
    if (!doc || !doc->GetDatabase())
        return -1;
    if (!painter || !painter->isActive() || target.isEmpty())
        return 0;
    SingleThreadGuard guard(doc->GetDrawLock());
    // The kit and Qt may fail on a damaged drawing; the caller only learns that nothing was drawn.
    try {
        if (!CDrawingWindow::IsPrinting(painter))
            return OnPaintDwg(painter, target, angle, colourMode, leftMargin, topMargin, rightMargin, bottomMargin,
                              contex);
        const int taskType = TaskType(contex);
        const CDwgSettingConfig& settings = SettingsOf(contex);
        // Stays empty when the task's own switch is off or the task type is neither 0 nor 1.
        QString plotStyle;
        if (taskType == 0 && settings.UsePlotStyle)
            plotStyle = settings.PlotStyleName;
        else if (taskType == 1 && settings.UsePlotStyleForPDF)
            plotStyle = settings.PlotStyleNameForPDF;
        // Must come before the plot routes, because preparePlotstyles reads the name from the
        // document. An empty name also counts as a change when the document still names a style
        // from an earlier plot.
        if (plotStyle.compare(doc->GetPlotStyleName(), Qt::CaseInsensitive) != 0)
            doc->ChangePlotStyle(plotStyle);
        // A print preview paints into an image; printers and PDF writers are paged devices.
        if (dynamic_cast<const QImage*>(painter->device()))
            return OnPreviewDwg(painter, target, angle, unitsPerMillimetre, lineweightFactor, colourMode, leftMargin,
                                topMargin, rightMargin, bottomMargin, contex);
        return OnPrintDwg(painter, target, angle, unitsPerMillimetre, lineweightFactor, colourMode, leftMargin,
                          topMargin, rightMargin, bottomMargin, contex);
    } catch (...) {
        // By now unwinding has switched plot generation off again, and the draw lock is released
        // on return.
        return 0;
    }
}

int CDWGViewPort::OnPaintDwg(QPainter* painter, const QRect& target, double angle, int, double leftMargin,
                             double topMargin, double rightMargin, double bottomMargin, CViewContex* contex)
{
    if (contex && contex->IsSignaledCancel())
        return 0;
    auto* doc = platform::RuntimeCast<CDWGDrawingDoc>(GetDrawingDoc());
    std::unique_ptr<kit::DisplayDevice>* slot = ScreenShowDevice();
    if (!doc || !slot || !doc->GetScreenContext())
        return 0;
    // The device is made once and kept for later draws. It is built in a local and moved into the
    // slot only when complete, so a failed set-up leaves the slot empty and the next draw tries
    // again.
    if (!*slot) {
        // A shared reference of its own keeps the module alive while the device is being made.
        const std::shared_ptr<kit::DisplayModule> module = g_pGsModule;
        if (!module) {
            // Lets the caller tell a missing display module from the other reasons for a result of
            // 0.
            if (contex)
                contex->SetStatus(-2);
            return 0;
        }
        std::unique_ptr<kit::DisplayDevice> device = module->createDevice();
        if (!device || !m_pLayout || !device->setupLayoutViews(*m_pLayout, *doc->GetScreenContext()))
            return 0;
        kit::IndexPalette::Colors palette = curPalette();
        // The first palette entry and the device background must be the same colour, so both take
        // the active background. They are set only while the device is made; a kept device does
        // not get them again here.
        palette[0] = 0xFF000000u | activeBackground();
        device->setLogicalPalette(palette);
        device->setBackgroundColor(palette[0]);
        *slot = std::move(device);
    }
    kit::DisplayDevice& device = **slot;

    // Widen by one device pixel on the short side, and in proportion on the long side, so that
    // lines on the sheet's edge are not cut in half.
    const QTransform toDevice = painter->deviceTransform();
    // The square root of the determinant is the length scale of the painter's transform. At a
    // scale of 0.25 one device pixel is 4 logical units, so p is 4. A degenerate transform gives 0
    // instead of a division by zero.
    const double deviceScale = std::sqrt(std::fabs(toDevice.determinant()));
    const int p = deviceScale > 0 ? static_cast<int>(1.0 / deviceScale) : 0;
    const double w = target.width(), h = target.height();
    QRect widened = target;
    double r = 1.0;
    // Both sides must grow by the same factor r, or the sheet would be distorted. With 200 by 100
    // and p = 4, r is 1.08 and t is 8, which gives 216 by 108. OnDraw has already turned away
    // empty targets, so the divisor is not zero.
    if (w > h) {
        r = (h + 2.0 * p) / h;
        const int t = static_cast<int>((r - 1.0) * w * 0.5 + 0.5);
        widened.adjust(-t, -p, t, p);
    } else {
        r = (w + 2.0 * p) / w;
        const int t = static_cast<int>((r - 1.0) * h * 0.5 + 0.5);
        widened.adjust(-p, -t, p, t);
    }
    // The target is in logical coordinates and the device works in device pixels, so the widened
    // rectangle is mapped first.
    device.onSize(toDevice.mapRect(QRectF(widened)).toAlignedRect());
    // OnShowRect enlarges the visible field by the same r, so the widened window shows a little
    // more around the sheet at an unchanged scale.
    if (!OnShowRect(device, target, angle, r, leftMargin, topMargin, rightMargin, bottomMargin))
        return 0;
    device.setColorMode(kit::DisplayDevice::kColor);
    device.update(*painter);
    return 1;
}

// Printing and previewing share PlotDwg and differ in the slot they pass. Each keeps its own
// device, so a preview does not resize the printer's.
int CDWGViewPort::OnPrintDwg(QPainter* painter, const QRect& target, double angle, double unitsPerMillimetre,
                             double lineweightFactor, int colourMode, double leftMargin, double topMargin,
                             double rightMargin, double bottomMargin, CViewContex* contex)
{
    std::unique_ptr<kit::DisplayDevice>* slot = PrinterDevice();
    return slot ? PlotDwg(*slot, painter, target, angle, unitsPerMillimetre, lineweightFactor, colourMode, leftMargin,
                          topMargin, rightMargin, bottomMargin, contex)
                : 0;
}

int CDWGViewPort::OnPreviewDwg(QPainter* painter, const QRect& target, double angle, double unitsPerMillimetre,
                               double lineweightFactor, int colourMode, double leftMargin, double topMargin,
                               double rightMargin, double bottomMargin, CViewContex* contex)
{
    std::unique_ptr<kit::DisplayDevice>* slot = PreviewDevice();
    return slot ? PlotDwg(*slot, painter, target, angle, unitsPerMillimetre, lineweightFactor, colourMode, leftMargin,
                          topMargin, rightMargin, bottomMargin, contex)
                : 0;
}

// Makes the slot's device when it is empty, then on each call sets the lineweight scale, the size,
// the view and the colour mode before painting. Those four depend on the painter and the
// arguments, which can change between draws that share a kept device.
int CDWGViewPort::PlotDwg(std::unique_ptr<kit::DisplayDevice>& slot, QPainter* painter, const QRect& target,
                          double angle, double unitsPerMillimetre, double lineweightFactor, int colourMode,
                          double leftMargin, double topMargin, double rightMargin, double bottomMargin,
                          CViewContex* contex)
{
    auto* doc = platform::RuntimeCast<CDWGDrawingDoc>(GetDrawingDoc());
    kit::DrawingContext* context = doc ? doc->GetPrintContext() : nullptr;
    if (!context)
        return 0;
    // Switched on before the device is made, so that both the layout set-up and the update run in
    // plot generation.
    const PlotGeneration plotting(*context);
    if (!slot) {
        const std::shared_ptr<kit::DisplayModule> module = g_pGsModule;
        if (!module)
            return 0;
        std::unique_ptr<kit::DisplayDevice> device = module->createDevice();
        if (!device || !m_pLayout)
            return 0;
        // The plot styles of the layout being drawn, not of whichever layout is active.
        preparePlotstyles(m_pLayout.get(), contex);
        // Needs the plot style table already on the context, hence the call to preparePlotstyles
        // before it. That call is skipped when the slot already holds a device.
        if (!device->setupLayoutViews(*m_pLayout, *context))
            return 0;
        device->setLogicalPalette(curPalette());
        device->setBackgroundColor(0xFF000000u | activeBackground());
        device->setClearScreen(false);
        slot = std::move(device);
    }
    kit::DisplayDevice& device = *slot;
    if (!Positive(unitsPerMillimetre))
        return 0;
    // DWG lineweights are hundredths of a millimetre. At 12 units per millimetre and a factor of 1
    // the scale is 0.12, so a weight of 50 is drawn 6 units wide.
    device.activeView()->setLineweightToDcScale(unitsPerMillimetre * lineweightFactor * 0.01);

    // Widen by a millimetre on each side of the short dimension, and in proportion on the long.
    const QRect area = painter->deviceTransform().mapRect(QRectF(target)).toAlignedRect();
    const double d = unitsPerMillimetre;
    const double w = area.width(), h = area.height();
    if (!(w > 0) || !(h > 0))
        return 0;
    // Twice the units per millimetre on each side of the short dimension, matched by the four in
    // r. With d = 10 and an area of 2000 by 1000, the margin is 20, r is 1.04 and t is 40, which
    // gives 2080 by 1040.
    const int margin = static_cast<int>(2.0 * d);
    QRect widened = area;
    double r = 1.0;
    if (w > h) {
        r = (h + 4.0 * d) / h;
        const int t = static_cast<int>((r - 1.0) * w * 0.5 + 0.5);
        widened.adjust(-t, -margin, t, margin);
    } else {
        r = (w + 4.0 * d) / w;
        const int t = static_cast<int>((r - 1.0) * h * 0.5 + 0.5);
        widened.adjust(-margin, -t, margin, t);
    }
    device.onSize(widened);
    if (!OnShowRect(device, target, angle, r, leftMargin, topMargin, rightMargin, bottomMargin))
        return 0;
    device.setColorMode(colourMode);
    device.update(*painter);
    return 1;
}

// Puts a plot style table on the printing context. The document's chosen file comes first if the
// settings want it and it exists, then the layout's own style sheet. When neither gives a path,
// the context keeps the table it has.
void CDWGViewPort::preparePlotstyles(kit::Layout* layout, CViewContex* contex)
{
    auto* doc = platform::RuntimeCast<CDWGDrawingDoc>(GetDrawingDoc());
    const std::shared_ptr<kit::Database>& db = doc ? doc->GetDatabase() : nullptr;
    kit::DrawingContext* context = doc ? doc->GetPrintContext() : nullptr;
    if (!db || !context)
        return;
    const int taskType = TaskType(contex);
    const CDwgSettingConfig& settings = SettingsOf(contex);
    const bool openedHere = layout == nullptr;
    // A null layout stands for the active one: model space in tile mode, else paper space.
    if (!layout) {
        const kit::BlockRecord* active = db->header.tileMode ? db->modelSpace() : db->paperSpace();
        layout = active ? db->layoutOfBlock(*active) : nullptr;
    }
    if (!layout)
        return;
    QString path;
    const bool wanted = taskType == 1 ? settings.UsePlotStyleForPDF : settings.UsePlotStyle;
    const QString& current = doc->GetPlotStyleName();
    if (wanted && !current.isEmpty() && QFileInfo(current).isFile()) {
        // Only a layout looked up here is switched to plot styles; one handed in by the caller is
        // left unchanged.
        if (openedHere)
            layout->setPlotPlotStyles(true);
        path = current;
    } else if (layout->plotPlotStyles() && !layout->styleSheet.isEmpty()) {
        // The layout may name its style sheet without a usable folder, so the module's file search
        // resolves it. If that finds nothing, the document's current style is tried, even when the
        // settings do not ask for it.
        path = g_cModuleServices.findFile(layout->styleSheet, nullptr, DwgModuleServices::kDefault);
        if (path.isEmpty())
            path = current;
    }
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    std::shared_ptr<const kit::PlotStyleTable> table = kit::PlotStyleTable::read(file, path);
    // A table that cannot be read leaves the one in place.
    if (table)
        context->setPlotStyleTable(std::move(table), path);
}

void CDWGViewPort::setModelLayoutActive()
{
    auto* doc = platform::RuntimeCast<CDWGDrawingDoc>(GetDrawingDoc());
    // Makes model space the active layout, which is also the one preparePlotstyles takes when it
    // is given none.
    if (doc && doc->GetDatabase())
        doc->GetDatabase()->header.tileMode = 1;
}

// Finds the target, direction, up vector and field size, turns them for the sheet's angle and sets
// them on the view. Returns 0 without changing the view when no usable field results. The window's
// margins count in frame placement only; a page setup uses the margins of its paper.
int CDWGViewPort::OnShowRect(kit::DisplayDevice& device, const QRect&, double angle, double widening,
                             double leftMargin, double topMargin, double rightMargin, double bottomMargin)
{
    // A model layout is aimed through its active view, a paper layout through the overall view
    // that holds the whole sheet.
    kit::DisplayView* view = device.isModelLayout() ? device.activeView() : device.overallView();
    auto* doc = platform::RuntimeCast<CDWGDrawingDoc>(GetDrawingDoc());
    const kit::Database* db = doc ? doc->GetDatabase().get() : nullptr;
    if (!view || !db || !Positive(widening))
        return 0;

    kit::Point3 target, direction{0, 0, 1}, up{0, 1, 0};
    double fieldWidth = 0, fieldHeight = 0;
    bool perspective = false;
    // Frame placement also serves a viewport whose page setup flag is on but whose page setup is
    // missing.
    if (!m_bUsingAcadPlotSetting || !m_pPSet) {
        // Frame placement: the sheet's frame less the window's margins, which are millimetres of
        // paper (inches in inch drawings) and become drawing units through the sheet's scale.
        const double s = GetScaleNumerator() / GetScaleDenominator();
        if (!Positive(s))
            return 0;
        const double units = CSharedGlobals::IsInchUnits(CSharedGlobals::GetCurrentUnitsSystem())
            ? CSharedGlobals::kMillimetresPerInch : 1.0;
        // Example: a margin of 10 at a scale of 1:100 gives s = 0.01 and takes 1000 drawing units
        // off the sheet.
        const double left = leftMargin / units / s, right = rightMargin / units / s;
        const double top = topMargin / units / s, bottom = bottomMargin / units / s;
        const ZPPoint& ll = GetLowerLeft();
        const ZPPoint& ur = GetUpperRight();
        // The centre of what the margins leave. A frame from (0, 0) to (42000, 29700) with 1000
        // units off the left alone is centred at x = 21500 and is 41000 wide.
        target = {(ll.x + left + ur.x - right) / 2, (ll.y + bottom + ur.y - top) / 2, 0};
        fieldWidth = ur.x - ll.x - left - right;
        fieldHeight = ur.y - ll.y - top - bottom;
    } else {
        const kit::PlotSettings& ps = *m_pPSet;
        const double k = ps.useStandardScale() ? ps.standardScale
                                               : ps.customScaleNumerator / ps.customScaleDenominator;
        // The scale enters only the layout case below, yet an unusable one stops every plot type.
        if (!Positive(k))
            return 0;
        SourceView source;
        // Looked up only for a plot of a named view. If the name is not found, the active model
        // view or the overall viewport stands in.
        const kit::ViewRecord* named = ps.plotType == kit::PlotSettings::kView ? db->views.find(ps.plotViewName) : nullptr;
        if (named) {
            source.oldTarget = named->target;
            source.centre = CentreOf(named->target, named->center.x, named->center.y, named->twistAngle);
            source.direction = named->direction;
            source.up = UpOf(named->twistAngle);
            source.fieldWidth = named->width;
            source.fieldHeight = named->height;
            source.perspective = (named->viewMode & 1) != 0;
        } else if (device.isModelLayout()) {
            // When the table has no such entry the source keeps its defaults with a zero field,
            // and only plot types that bring their own size can still be drawn.
            const kit::ViewportRecord* active = db->viewports.find(QStringLiteral("*Active"));
            if (active) {
                source.oldTarget = active->target;
                source.centre = CentreOf(active->target, active->center.x, active->center.y, active->twistAngle);
                source.direction = active->direction;
                source.up = UpOf(active->twistAngle);
                source.fieldHeight = active->height;
                source.fieldWidth = active->height * active->aspectRatio;
            }
        } else {
            const kit::Viewport* overall = m_pLayout ? db->overallViewport(*m_pLayout) : nullptr;
            if (!overall)
                return 0;
            source.oldTarget = overall->viewTarget;
            source.centre = CentreOf(overall->viewTarget, overall->viewCenter.x, overall->viewCenter.y, overall->twistAngle);
            source.direction = overall->viewDirection;
            source.up = UpOf(overall->twistAngle);
            source.fieldHeight = overall->viewHeight;
            // The saved view stores a height, so the width follows from the viewport's
            // proportions. A viewport of no height gives 0, and the field check below stops a plot
            // that relies on it.
            source.fieldWidth = overall->height > 0 ? overall->viewHeight * overall->width / overall->height : 0.0;
        }
        // True when the view looks straight along the z axis, from either side.
        const bool plan = std::fabs(source.direction.x) < kAngleTolerance && std::fabs(source.direction.y) < kAngleTolerance;
        direction = source.direction;
        up = source.up;
        perspective = source.perspective;
        // The source's target and field are the starting values; the plot type below replaces
        // those it determines itself.
        target = source.oldTarget;
        fieldWidth = source.fieldWidth;
        fieldHeight = source.fieldHeight;
        // Window placement: corners in the view's plane, centred on the source's own target.
        auto window = [&](double xmin, double ymin, double xmax, double ymax) {
            fieldWidth = xmax - xmin;
            fieldHeight = ymax - ymin;
            target = Add(source.oldTarget, kit::Point3{(xmin + xmax) / 2, (ymin + ymax) / 2, 0});
        };
        switch (ps.plotType) {
        case kit::PlotSettings::kWindow:
            window(ps.windowMin.x, ps.windowMin.y, ps.windowMax.x, ps.windowMax.y);
            break;
        case kit::PlotSettings::kLimits:
            // The limits are a rectangle in the world's xy plane and describe the visible field
            // only in plan view. Any other view falls through to the extents.
            if (plan) {
                window(db->header.limitsMin.x, db->header.limitsMin.y, db->header.limitsMax.x, db->header.limitsMax.y);
                break;
            }
            [[fallthrough]];
        case kit::PlotSettings::kExtents: {
            const kit::BlockRecord* block = m_pLayout ? db->blockOfLayout(*m_pLayout) : nullptr;
            // The extents are those of the display list built for the layout's block, so they need
            // the device's context.
            const auto list = block && device.context() ? device.context()->displayList(*block) : nullptr;
            const kit::DisplayBox box = list ? list->extents() : kit::DisplayBox();
            if (!box.isEmpty()) {
                target = {(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2, 0};
                fieldWidth = box.maxX - box.minX;
                fieldHeight = box.maxY - box.minY;
            } else {
                // Nothing to enclose: the source's own centre and field size are shown instead.
                target = source.centre;
            }
            break;
        }
        case kit::PlotSettings::kDisplay:
        case kit::PlotSettings::kView:
            target = source.centre;
            break;
        case kit::PlotSettings::kLayout: {
            // The printable part of the paper, in paper units at the plot scale.
            const TurnedPaper paper = TurnPaper(ps);
            const double units = ps.paperUnits == kit::PlotSettings::kInches ? CSharedGlobals::kMillimetresPerInch : 1.0;
            // Example: paper 420 wide in millimetres, side margins of 5 and k = 0.5 give a field
            // of 820. With a plot origin of 10 and an image origin of 0 the target is 410 - 20 =
            // 390, so the field's left edge lies at -20 and the drawing moves 10 millimetres right
            // on paper.
            fieldWidth = (paper.width - paper.margin[kLeft] - paper.margin[kRight]) / k / units;
            fieldHeight = (paper.height - paper.margin[kBottom] - paper.margin[kTop]) / k / units;
            target = {fieldWidth / 2 - (ps.paperImageOrigin.x + ps.plotOrigin.x / k) / units,
                      fieldHeight / 2 - (ps.paperImageOrigin.y + ps.plotOrigin.y / k) / units, 0};
            break;
        }
        default:
            break;
        }
        if (ps.plotType != kit::PlotSettings::kView) {
            // Onto the plane through the source's target across the view direction.
            const double len = std::sqrt(Dot(direction, direction));
            // A direction of zero length has no plane, so the target is then left as it is.
            if (len > 0) {
                const kit::Point3 n = Scale(direction, 1.0 / len);
                // Takes away the part of the offset that runs along the view. With direction (0,
                // 0, 1), a source target at the origin and a target of (5, 5, 3), the result is
                // (5, 5, 0). The direction is made unit length first, since saved ones need not
                // be.
                target = Sub(target, Scale(n, Dot(Sub(target, source.oldTarget), n)));
            }
        }
    }
    // One check for both placements. It catches margins larger than the sheet, reversed window
    // corners and a source without a size.
    if (!Positive(fieldWidth) || !Positive(fieldHeight))
        return 0;

    auto near = [](double a, double b) { return std::fabs(a - b) < kAngleTolerance; };
    // On a sheet turned by a quarter the field's width runs along the other axis, so the sides are
    // swapped: 420 by 297 becomes 297 by 420. At 180 degrees they stay, and an angle that is not a
    // multiple of 90 is drawn unturned.
    if (near(angle, 90.0)) {
        up.x = -1; up.y = 0;
        std::swap(fieldWidth, fieldHeight);
    } else if (near(angle, 180.0)) {
        up.x = 0; up.y = -1;
    } else if (near(angle, 270.0)) {
        up.x = 1; up.y = 0;
        std::swap(fieldWidth, fieldHeight);
    }
    // The camera stands at the target plus the direction. The widening must be the factor by which
    // the caller enlarged the device's rectangle, or the sheet would change scale.
    view->setView(Add(target, direction), target, up, fieldWidth * widening, fieldHeight * widening,
                  perspective ? kit::DisplayView::kPerspective : kit::DisplayView::kParallel);
    return 1;
}
