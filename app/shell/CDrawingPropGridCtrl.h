#pragma once
// The grid of the drawing properties pane: the common properties of the drawing windows selected
// in the sheet view (file, original sheet, frame size, drawing scale, output sheet, output
// scale). The drawing scale, the output sheet and the output scale are edited here and handed
// back to the sheet view, which changes the selected windows.
#include "app/shell/PropertyGrid.h"

class PaneHost;
struct DrawingPropValues;

class CDrawingPropGridCtrl : public PropertyGrid {
    Q_OBJECT
public:
    // Item numbers of the properties.
    enum : int {
        PROP_FILE_NAME = 0,
        PROP_ORIGINAL_SHEET = 1,
        PROP_WIDTH = 2,
        PROP_HEIGHT = 3,
        PROP_SCALE = 4,
        PROP_OUTPUT_SHEET = 5,
        PROP_OUTPUT_SCALE = 6,
    };

    // The seven properties, the scale and output sheet offering the user's scales and drawing
    // forms of the current units system; disabled until a selection is shown.
    explicit CDrawingPropGridCtrl(QWidget* parent = nullptr);

    // The main frame, asked for the active sheet view when a value is edited; not owned.
    void SetHost(PaneHost* host) { m_pHost = host; }

    // Shows the values: a property whose mask bit is clear shows "*多种*". Null: every property
    // empty and the editable ones disabled.
    void SetDrawingPropValues(const DrawingPropValues* values);
    // The user changed a property: the drawing scale is read as a scale ("比例格式输入错误" when it
    // cannot be, and nothing changes), the output sheet taken as typed, the output scale read as a
    // number; the active sheet view gets the change.
    void OnPropertyChanged(int data, const QString& text);

    // The options of the scale and output sheet properties, from the user's lists for the units
    // system. Taken again whenever values are shown, as the current units may have changed.
    void FillOptions(int unitsSystem);

private:
    PaneHost* m_pHost = nullptr;
    // The values shown, put back when an edit cannot be taken.
    QString m_strShownScale;
};
