#pragma once
// Sheets with drawing frames as design offices draw them, built in memory for the tests of frame
// recognition and extraction, and the settings those tests run under.
#include "core/config/CPredefineDrawingFormList.h"
#include "core/config/CProportionList.h"
#include "dwg/CDwgSettingConfig.h"
#include "dwg/tests/WalkTestDrawing.h"

#include <memory>
#include <vector>

class CDWGDrawingDoc;
class CDWGViewPort;

namespace sheettest {

// The built-in forms and scales, and the module-wide DWG settings in frame mode for the given
// spaces; everything is put back afterwards.
class RoadSettings {
public:
    explicit RoadSettings(int spaces = 1);
    ~RoadSettings();
    RoadSettings(const RoadSettings&) = delete;
    RoadSettings& operator=(const RoadSettings&) = delete;

private:
    CDwgSettingConfig m_savedSettings;
    CPredefineDrawingFormList m_savedForms;
    CProportionList m_savedProportions;
};

// A sheet of width w and height h drawn at k drawing units per millimetre with its lower-left
// corner at (x, y): the outer border; the inner border 25 from the left and 10 from the other
// sides; the 180 x 56 title block at the inner border's lower-right corner. Lines only.
struct Sheet {
    double x = 0, y = 0;
    double w = 420, h = 297;
    double k = 1;
    bool innerBorder = true;

    double InnerLeft() const { return x + 25 * k; }
    double InnerRight() const { return x + w * k - 10 * k; }
    double InnerBottom() const { return y + 10 * k; }
    double InnerTop() const { return y + h * k - 10 * k; }
};
void Draw(walktest::Drawing& drawing, kit::BlockRecord& into, const Sheet& sheet);

// A text in the built-in title block's field "代号" or "名称" of the sheet.
void DrawingNumber(walktest::Drawing& drawing, kit::BlockRecord& into, const Sheet& sheet, const QString& text);
void DrawingName(walktest::Drawing& drawing, kit::BlockRecord& into, const Sheet& sheet, const QString& text);

// A document over the drawing's database (taken from the drawing).
std::unique_ptr<CDWGDrawingDoc> DocumentOf(walktest::Drawing& drawing);
std::vector<CDWGViewPort*> ViewPorts(CDWGDrawingDoc& document);

} // namespace sheettest
