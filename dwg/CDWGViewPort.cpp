#include "dwg/CDWGViewPort.h"

#include "core/config/ConfigValues.h"
#include "host/CDelvanContex.h"
#include "core/model/CReport.h"
#include "core/model/CSharedGlobals.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGQuorelDelvan.h"
#include "dwg/DwgHandleText.h"
#include "platform/Xml.h"

#include <array>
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

constexpr PaperTurn kPaperTurns[4] = {
    {false, {kLeft, kBottom, kRight, kTop}},    // 0 degrees
    {true, {kTop, kLeft, kBottom, kRight}},     // 90 degrees
    {false, {kLeft, kBottom, kRight, kTop}},    // 180 degrees
    {true, {kBottom, kRight, kTop, kLeft}},     // 270 degrees
};

} // namespace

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
    m_hLayout = m_pLayout ? m_pLayout->handle : kit::Handle();
}

void CDWGViewPort::SetPSet(std::shared_ptr<kit::PlotSettings> settings)
{
    m_pPSet = std::move(settings);
    m_hPSet = m_pPSet ? m_pPSet->handle : kit::Handle();
}

void CDWGViewPort::SetUsingAcadPlotSetting(int flag)
{
    m_bUsingAcadPlotSetting = flag;
    // Without plot settings there is no paper to take the sheet from.
    if (!flag || !m_pPSet)
        return;
    const kit::PlotSettings& settings = *m_pPSet;
    const Margins paper = {settings.marginLeft, settings.marginBottom, settings.marginRight, settings.marginTop};
    const int rotation = settings.plotRotation;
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
    SetProportion(CDrawingProportion(QStringLiteral("1:1"), 1.0, 1.0));
}

int CDWGViewPort::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    using namespace platform::xml;
    pugi::xml_node base = AppendElement(parent, "CViewPort", level);
    if (!base || !CViewPort::SaveToXML(doc, base, level + 1))
        return 0;
    if (!config::AppendInt(parent, "UsingAcadPlotSetting", m_bUsingAcadPlotSetting, level)
        || !AppendTextElement(parent, "LayoutHandle", DwgHandleText::Write(m_hLayout), level)
        || !AppendTextElement(parent, "PSetHandle", DwgHandleText::Write(m_hPSet), level)
        || !config::AppendInt(parent, "HaveOle", m_bHaveOle, level))
        return 0;
    return CloseElement(parent, level) ? 1 : 0;
}

int CDWGViewPort::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    if (!node)
        return 0;
    const auto* doc = platform::RuntimeCast<CDWGDrawingDoc>(GetDrawingDoc());
    const bool open = doc && doc->GetDatabase();
    for (pugi::xml_node child : node.children()) {
        const QString text = platform::xml::ElementText(child);
        if (config::IsElement(child, "CViewPort")) {
            CViewPort::LoadFromXML(child, contex, data);
        } else if (config::IsElement(child, "UsingAcadPlotSetting")) {
            m_bUsingAcadPlotSetting = config::LeadingInt(text);
        } else if (config::IsElement(child, "LayoutHandle")) {
            m_hLayout = DwgHandleText::Read(text);
            if (open)
                m_pLayout = doc->ObjectRef<kit::Layout>(m_hLayout);
        } else if (config::IsElement(child, "PSetHandle")) {
            m_hPSet = DwgHandleText::Read(text);
            if (open)
                m_pPSet = doc->ObjectRef<kit::PlotSettings>(m_hPSet);
        } else if (config::IsElement(child, "HaveOle")) {
            m_bHaveOle = config::LeadingInt(text);
        }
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
        if (CReport* report = contex ? contex->GetReport() : nullptr)
            report->addRecord(WARNCODE_EXTRACTION_FAILED, QString::fromLocal8Bit(e.what()),
                              GetDrawingDoc() ? GetDrawingDoc()->GetFileName() : QString());
        return -1;
    }
}
