#include "dwg/tests/SheetTestDrawing.h"

#include "core/config/MainUserPreference.h"
#include "dwg/CDWGDrawingDoc.h"
#include "dwg/CDWGViewPort.h"
#include "dwg/DWGUserPreference.h"

namespace sheettest {

RoadSettings::RoadSettings(int spaces)
    : m_savedSettings(DWGUserPreference::m_cDwgSettingConfig),
      m_savedForms(MainUserPreference::m_cPredefineDrawingFormList),
      m_savedProportions(MainUserPreference::m_cProportionList)
{
    CDwgSettingConfig& settings = DWGUserPreference::m_cDwgSettingConfig;
    settings.CharacterizeMode = 1;
    settings.SpaceToPrint = spaces;
    MainUserPreference::m_cPredefineDrawingFormList.Initial();
    MainUserPreference::m_cProportionList.Initial();
}

RoadSettings::~RoadSettings()
{
    DWGUserPreference::m_cDwgSettingConfig = m_savedSettings;
    MainUserPreference::m_cPredefineDrawingFormList = m_savedForms;
    MainUserPreference::m_cProportionList = m_savedProportions;
}

void Draw(walktest::Drawing& drawing, kit::BlockRecord& into, const Sheet& s)
{
    const double right = s.x + s.w * s.k;
    const double top = s.y + s.h * s.k;
    auto rectangle = [&](double left, double bottom, double r, double t) {
        drawing.Line(into, left, bottom, r, bottom);
        drawing.Line(into, r, bottom, r, t);
        drawing.Line(into, r, t, left, t);
        drawing.Line(into, left, t, left, bottom);
    };
    rectangle(s.x, s.y, right, top);
    if (!s.innerBorder)
        return;
    rectangle(s.InnerLeft(), s.InnerBottom(), s.InnerRight(), s.InnerTop());
    const double blockLeft = s.InnerRight() - 180 * s.k;
    const double blockTop = s.InnerBottom() + 56 * s.k;
    drawing.Line(into, blockLeft, s.InnerBottom(), blockLeft, blockTop);
    drawing.Line(into, blockLeft, blockTop, s.InnerRight(), blockTop);
}

void DrawingNumber(walktest::Drawing& drawing, kit::BlockRecord& into, const Sheet& s, const QString& text)
{
    drawing.Text(into, text, s.InnerRight() - 45 * s.k, s.InnerBottom() + 6 * s.k);
}

void DrawingName(walktest::Drawing& drawing, kit::BlockRecord& into, const Sheet& s, const QString& text)
{
    drawing.Text(into, text, s.InnerRight() - 45 * s.k, s.InnerBottom() + 25 * s.k);
}

std::unique_ptr<CDWGDrawingDoc> DocumentOf(walktest::Drawing& drawing)
{
    auto document = std::make_unique<CDWGDrawingDoc>();
    document->SetDatabase(std::shared_ptr<kit::Database>(std::move(drawing.db)));
    return document;
}

std::vector<CDWGViewPort*> ViewPorts(CDWGDrawingDoc& document)
{
    std::vector<CDWGViewPort*> viewports;
    for (const std::unique_ptr<CViewPort>& viewport : *document.GetViewPorts())
        viewports.push_back(static_cast<CDWGViewPort*>(viewport.get()));
    return viewports;
}

} // namespace sheettest
