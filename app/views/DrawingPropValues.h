#pragma once
// The properties that the selected drawing windows of the sheet view have in common, as the drawing
// properties pane shows and edits them. A mask bit set means the value is the same for every
// selected window and is given; a clear bit leaves its value -1 (numbers) or empty (texts).
#include <QString>

struct DrawingPropValues {
    enum Mask : unsigned {
        FileName = 0x1,
        OriginalSheet = 0x2,
        Width = 0x4,
        Height = 0x8,
        ScalePaper = 0x10,
        ScaleDrawing = 0x20,
        OutputSheet = 0x40,
        OutputScale = 0x80,
        Size = Width | Height,
        Scale = ScalePaper | ScaleDrawing,
    };

    unsigned mask = 0;
    QString fileName;
    QString originalSheet;
    // The frame's size at scale, millimetres.
    double width = -1.0;
    double height = -1.0;
    // The drawing scale: paper units to drawing units.
    double scalePaper = -1.0;
    double scaleDrawing = -1.0;
    QString outputSheet;
    double outputScale = -1.0;
};
