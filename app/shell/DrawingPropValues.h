#pragma once
// The common properties of a set of drawing windows, as the sheet view finds them in its
// selection and the drawing properties pane shows and edits them. A mask bit says that the value
// is the same for every window and is given; values of clear bits are -1 (numbers) or empty.
#include <QString>

#include <vector>

class CDrawingWindow;

struct DrawingPropValues {
    enum : unsigned {
        MASK_FILE_NAME = 0x01,
        MASK_ORIGINAL_SHEET = 0x02,
        MASK_WIDTH = 0x04,
        MASK_HEIGHT = 0x08,
        MASK_SCALE_PAPER = 0x10,
        MASK_SCALE_DRAWING = 0x20,
        MASK_SCALE = MASK_SCALE_PAPER | MASK_SCALE_DRAWING,
        MASK_OUTPUT_SHEET = 0x40,
        MASK_OUTPUT_SCALE = 0x80,
    };

    unsigned mask = 0;
    // Full path of the drawing file.
    QString fileName;
    // Form name of the drawing's frame.
    QString originalSheet;
    // Frame size in millimetres (the viewport's recommended window size).
    double width = -1.0;
    double height = -1.0;
    // Drawing scale: paper : drawing.
    double scalePaper = -1.0;
    double scaleDrawing = -1.0;
    // Form name of the output sheet.
    QString outputSheet;
    // Total output scale (auto-fit times output scale).
    double outputScale = -1.0;

    bool Has(unsigned bits) const { return (mask & bits) == bits; }

    // What the windows have in common: the first window gives the values, every further one that
    // differs clears a property (texts compared exactly, the size as a pair, numbers within
    // 1e-10). No window: mask 0.
    static DrawingPropValues Common(const std::vector<CDrawingWindow*>& windows);
};
